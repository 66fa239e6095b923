/*
 * Turns a model's source animations into ms3d files that share the mesh and skeleton.
 * BuildAnimation checks the key times and resolves each key into per-joint offsets with
 * ResolveKey, which sums named poses (optionally mirrored) and the key's own offsets. It then
 * writes one rotation key and one position key per joint for each source key. Rotations are
 * checked in degrees and converted to radians on output, and AnimationLength sets the frame count
 * from the latest key.
 */
#include "AnimationBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ToolRun.h"

namespace pelra::modelgen {

namespace {

using tools::Fail;

// Narrows each double component to float.
Vec3 ToVec3(V3 v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

void AddPose(Pose& total, const Pose& pose, const Skeleton& skeleton) {
    for (const auto& [joint, offset] : pose) {
        if (skeleton.Index(joint) < 0) Fail("unknown joint '" + joint + "'");
        // operator[] starts a joint at a zero offset the first time it appears, so later poses add
        // to that.
        JointOffset& sum = total[joint];
        sum.rotation = sum.rotation + offset.rotation;
        sum.position = sum.position + offset.position;
    }
}

void CheckTimes(const AnimationSource& animation) {
    if (animation.keys.front().time != 0.0) Fail("the first key must be at time 0");
    for (std::size_t i = 1; i < animation.keys.size(); ++i) {
        // Written as not-greater so that a NaN time also fails.
        if (!(animation.keys[i].time > animation.keys[i - 1].time)) Fail("key times must rise");
    }
}

void CheckStep(V3 from, V3 to, const std::string& joint, double time) {
    // Each axis is checked on its own, in degrees: 170 to -170 is a step of -340 and fails,
    // although the shortest turn is 20.
    for (double step : {to.x - from.x, to.y - from.y, to.z - from.z}) {
        if (std::fabs(step) >= 180.0) {
            Fail("joint '" + joint + "' turns by half a turn or more before time " + std::to_string(time));
        }
    }
}

}  // namespace

std::vector<ms3d::Joint> BindJoints(const Skeleton& skeleton) {
    std::vector<ms3d::Joint> joints;
    for (std::size_t i = 0; i < skeleton.Size(); ++i) {
        const JointSource& source = skeleton.Joint(i);
        ms3d::Joint joint;
        joint.name = source.name;
        joint.parent = source.parent;
        joint.rotation = ToVec3(Radians(source.rotation));
        joint.position = ToVec3(source.position);
        joints.push_back(joint);
    }
    return joints;
}

Pose ResolveKey(const ModelSource& model, const Skeleton& skeleton, const KeySource& key) {
    Pose total;
    for (const std::string& reference : key.poses) {
        // A "mirror:" prefix, seven characters long, selects the mirrored form of the named pose.
        const bool mirrored = reference.rfind("mirror:", 0) == 0;
        const std::string name = mirrored ? reference.substr(7) : reference;
        const auto found = model.poses.find(name);
        if (found == model.poses.end()) Fail("unknown pose '" + name + "'");
        AddPose(total, mirrored ? MirroredPose(found->second) : found->second, skeleton);
    }
    // The key's own offsets are added last, on top of all the listed poses.
    AddPose(total, key.offsets, skeleton);
    return total;
}

ms3d::File BuildAnimation(const ms3d::File& mesh, const ModelSource& model, const Skeleton& skeleton,
                          const AnimationSource& animation) {
    try {
        CheckTimes(animation);
        ms3d::File file = mesh;
        file.joints = BindJoints(skeleton);
        file.fps = static_cast<float>(animation.fps);
        std::vector<V3> previous(skeleton.Size());
        for (std::size_t k = 0; k < animation.keys.size(); ++k) {
            const KeySource& key = animation.keys[k];
            const Pose pose = ResolveKey(model, skeleton, key);
            // The time is key.time plus one frame: at 30 fps a key at 0 lands at 1/30 s (frame 1),
            // and a key at 2 s lands at 61/30 s (frame 61).
            const float time = static_cast<float>((1.0 + key.time * animation.fps) / animation.fps);
            for (std::size_t j = 0; j < skeleton.Size(); ++j) {
                const auto found = pose.find(skeleton.Joint(j).name);
                // A joint that no pose mentions gets a zero-offset key, so every joint has a key
                // at every time.
                const JointOffset offset = found == pose.end() ? JointOffset{} : found->second;
                // The first key has no predecessor, so only later keys are compared with previous.
                if (k > 0) CheckStep(previous[j], offset.rotation, skeleton.Joint(j).name, key.time);
                previous[j] = offset.rotation;
                file.joints[j].rotationKeys.push_back({time, ToVec3(Radians(offset.rotation))});
                file.joints[j].positionKeys.push_back({time, ToVec3(offset.position)});
            }
        }
        file.totalFrames = static_cast<std::int32_t>(std::ceil(AnimationLength(file)));
        return file;
    } catch (const std::exception& error) {
        // Failures from the steps above are caught here and thrown again with the animation's name
        // in front.
        Fail("animation '" + animation.name + "': " + error.what());
    }
}

double AnimationLength(const ms3d::File& animation) {
    double length = 0.0;
    for (const ms3d::Joint& joint : animation.joints) {
        for (const auto* keys : {&joint.rotationKeys, &joint.positionKeys}) {
            // A key's frame is its time times fps; the largest over all keys, rounded up in
            // BuildAnimation, becomes totalFrames.
            for (const ms3d::Keyframe& key : *keys) length = std::max(length, static_cast<double>(key.time) * animation.fps);
        }
    }
    return length;
}

}  // namespace pelra::modelgen
