#pragma once

#include <vector>

#include "ModelSource.h"
#include "Skeleton.h"
#include "graphics/Ms3dFile.h"

namespace pelra::modelgen {

// The skeleton as stored in a model file: names, parents, bind rotation
// (radians) and position; no keys.
std::vector<ms3d::Joint> BindJoints(const Skeleton& skeleton);

// Sums a key's poses and offsets into one change per joint. Throws on an
// unknown pose or joint.
Pose ResolveKey(const ModelSource& model, const Skeleton& skeleton, const KeySource& key);

// One animation file: the model's mesh and joints, each joint keyed at every
// key time. Key times are written so that the first key falls on frame 1,
// where the game starts playing. Throws when key times do not rise from 0 or
// when a joint turns by half a turn or more between two keys (the game
// would unwrap such a step the wrong way).
ms3d::File BuildAnimation(const ms3d::File& mesh, const ModelSource& model, const Skeleton& skeleton,
                          const AnimationSource& animation);

// The animation's length in frames as the game computes it.
double AnimationLength(const ms3d::File& animation);

}  // namespace pelra::modelgen
