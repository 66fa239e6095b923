/*
 * Validates a list of joints once at construction and caches each joint's parent index and its
 * bind transform in model space. Each absolute transform is the parent's absolute times the
 * joint's own rotation and position. Parents must come earlier in the list, so one forward pass
 * can fill every entry.
 */
#include "Skeleton.h"

#include <stdexcept>

#include "engine/FileIO.h"

namespace pelra::modelgen {

Skeleton::Skeleton(const std::vector<JointSource>& list) : joints(list) {
    if (joints.size() > largestCount) throw std::runtime_error("more than 127 joints");
    for (std::size_t i = 0; i < joints.size(); ++i) {
        const JointSource& joint = joints[i];
        if (!NameIsSet(joint.name) || joint.name.size() > longestName) {
            throw std::runtime_error("joint name '" + joint.name + "' must have 2 to 31 characters");
        }
        // Index returns the first match, so a repeated name finds the earlier joint, whose index
        // differs from i.
        if (Index(joint.name) != static_cast<int>(i)) throw std::runtime_error("joint '" + joint.name + "' is given twice");
        const int parent = joint.parent.empty() ? -1 : Index(joint.parent);
        // Requiring parent < i also rules out a joint naming itself, and it guarantees that
        // absolutes[parent] is already filled.
        if (!joint.parent.empty() && (parent < 0 || parent >= static_cast<int>(i))) {
            throw std::runtime_error("joint '" + joint.name + "' names parent '" + joint.parent +
                                     "', which is not an earlier joint");
        }
        parents.push_back(parent);
        const Affine relative = Rotation(Radians(joint.rotation), joint.position);
        absolutes.push_back(parent < 0 ? relative : absolutes[static_cast<std::size_t>(parent)] * relative);
    }
}

int Skeleton::Index(const std::string& name) const {
    for (std::size_t i = 0; i < joints.size(); ++i) {
        if (joints[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace pelra::modelgen
