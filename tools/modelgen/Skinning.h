#pragma once

#include <vector>

#include "Math3.h"
#include "graphics/Ms3dFile.h"

namespace pelra::modelgen {

// Plays an animation file the way the game does: key times in frames, keys
// unwrapped, linear interpolation, each joint's key applied after its bind
// transform and its parent's result.
class PoseEvaluator {
public:
    explicit PoseEvaluator(const ms3d::File& animation);

    // The largest key time in frames.
    double Length() const { return length; }
    // Each joint's final transform at a frame (beyond the length: frame 0).
    std::vector<Affine> Finals(double frame) const;
    // The mesh's vertices moved by their bones at a frame; a vertex without
    // a bone keeps its position.
    std::vector<V3> Skin(const ms3d::File& mesh, double frame) const;

private:
    struct Key {
        double time;
        V3 value;
    };
    struct Track {
        int parent = -1;
        Affine relative;
        Affine absolute;
        std::vector<Key> rotations;
        std::vector<Key> positions;
    };

    static V3 Sample(const std::vector<Key>& keys, double frame);

    std::vector<Track> tracks;
    double length = 0.0;
};

// The vertices as stored.
std::vector<V3> StoredPositions(const ms3d::File& mesh);

}  // namespace pelra::modelgen
