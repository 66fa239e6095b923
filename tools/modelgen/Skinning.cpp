/*
 * Turns an animation file into per-joint tracks of bind transforms and keyframes, evaluates them
 * at a frame, and moves mesh vertices with the result. The constructor converts key times from
 * seconds to frames and links each joint to its parent by name. It also records the largest key
 * time as the length. Finals samples each track and chains the results from parent to child in
 * list order. Skin calls Finals, then carries each vertex from its bone's bind pose into that
 * bone's final transform.
 */
#include "Skinning.h"

#include <algorithm>
#include <cmath>

namespace pelra::modelgen {

namespace {

V3 FromVec3(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

PoseEvaluator::PoseEvaluator(const ms3d::File& animation) {
    const double fps = animation.fps;
    for (std::size_t i = 0; i < animation.joints.size(); ++i) {
        const ms3d::Joint& joint = animation.joints[i];
        Track track;
        // A parent name that matches no joint leaves parent at -1, so the joint is treated as a
        // root.
        for (std::size_t p = 0; p < animation.joints.size(); ++p) {
            if (animation.joints[p].name == joint.parent) {
                track.parent = static_cast<int>(p);
                break;
            }
        }
        track.relative = Rotation(FromVec3(joint.rotation), FromVec3(joint.position));
        track.absolute = track.parent >= 0 && track.parent < static_cast<int>(i)
                             ? tracks[static_cast<std::size_t>(track.parent)].absolute * track.relative
                             : track.relative;
        for (const ms3d::Keyframe& key : joint.rotationKeys) track.rotations.push_back({key.time * fps, FromVec3(key.value)});
        for (const ms3d::Keyframe& key : joint.positionKeys) track.positions.push_back({key.time * fps, FromVec3(key.value)});
        // Where consecutive rotation keys differ by more than pi on an axis, the later one gets a
        // full turn added. Keys are visited in order, so each is compared with its predecessor as
        // already adjusted.
        for (std::size_t k = 1; k < track.rotations.size(); ++k) {
            double* previous[3] = {&track.rotations[k - 1].value.x, &track.rotations[k - 1].value.y,
                                   &track.rotations[k - 1].value.z};
            double* current[3] = {&track.rotations[k].value.x, &track.rotations[k].value.y, &track.rotations[k].value.z};
            for (int axis = 0; axis < 3; ++axis) {
                if (std::fabs(*previous[axis] - *current[axis]) > 3.14159265358) *current[axis] += 2.0 * 3.14159265358;
            }
        }
        for (const auto* keys : {&track.rotations, &track.positions}) {
            for (const Key& key : *keys) length = std::max(length, key.time);
        }
        tracks.push_back(track);
    }
}

V3 PoseEvaluator::Sample(const std::vector<Key>& keys, double frame) {
    if (keys.empty()) return {};
    // Finds the first key at or after the frame; past the last key the last value holds, and
    // before the first the first value holds. With keys at 0 and 10 and frame 4, next is 1 and f
    // is 0.4.
    std::size_t next = 0;
    while (next < keys.size() && keys[next].time < frame) ++next;
    if (next == keys.size()) return keys.back().value;
    if (next == 0) return keys.front().value;
    const Key& before = keys[next - 1];
    const Key& after = keys[next];
    const double span = after.time - before.time;
    // Two keys at the same time would give a zero span, so the earlier key's value is used instead
    // of dividing by zero.
    const double f = span > 0.0 ? (frame - before.time) / span : 0.0;
    return before.value + (after.value - before.value) * f;
}

std::vector<Affine> PoseEvaluator::Finals(double frame) const {
    if (frame > length) frame = 0.0;
    std::vector<Affine> finals;
    for (const Track& track : tracks) {
        if (track.rotations.empty() && track.positions.empty()) {
            finals.push_back(track.absolute);
            continue;
        }
        const Affine key = Rotation(Sample(track.rotations, frame), Sample(track.positions, frame));
        const Affine relativeFinal = track.relative * key;
        // A parent's entry is read from the finals already built in this loop, which relies on
        // parents preceding their children.
        finals.push_back(track.parent >= 0 ? finals[static_cast<std::size_t>(track.parent)] * relativeFinal : relativeFinal);
    }
    return finals;
}

std::vector<V3> PoseEvaluator::Skin(const ms3d::File& mesh, double frame) const {
    const std::vector<Affine> finals = Finals(frame);
    std::vector<V3> positions;
    for (const ms3d::Vertex& vertex : mesh.vertices) {
        const V3 p = FromVec3(vertex.position);
        if (vertex.bone < 0 || static_cast<std::size_t>(vertex.bone) >= tracks.size()) {
            positions.push_back(p);
            continue;
        }
        const auto bone = static_cast<std::size_t>(vertex.bone);
        // Expresses the vertex in the bone's bind frame by removing the bind translation and
        // undoing its rotation, then places it with the bone's final transform.
        const V3 local = RotateBack(tracks[bone].absolute, p - tracks[bone].absolute.t);
        positions.push_back(Apply(finals[bone], local));
    }
    return positions;
}

std::vector<V3> StoredPositions(const ms3d::File& mesh) {
    std::vector<V3> positions;
    for (const ms3d::Vertex& vertex : mesh.vertices) positions.push_back(FromVec3(vertex.position));
    return positions;
}

}  // namespace pelra::modelgen
