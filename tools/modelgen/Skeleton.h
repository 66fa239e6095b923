#pragma once

#include <string>
#include <vector>

#include "Math3.h"
#include "ModelSource.h"

namespace pelra::modelgen {

// The joints of a model in file order, each with its bind transform in
// model space.
class Skeleton {
public:
    // Throws when a name repeats, is too long, or a parent is not an earlier
    // joint (the game evaluates joints in order, parents first).
    explicit Skeleton(const std::vector<JointSource>& joints);

    std::size_t Size() const { return joints.size(); }
    const JointSource& Joint(std::size_t index) const { return joints[index]; }
    // The joint's index, or -1.
    int Index(const std::string& name) const;
    // The joint's parent index, or -1 for a root.
    int Parent(std::size_t index) const { return parents[index]; }
    const Affine& Absolute(std::size_t index) const { return absolutes[index]; }

    static constexpr std::size_t largestCount = 127;  // bone indices are signed bytes
    static constexpr std::size_t longestName = 31;

private:
    std::vector<JointSource> joints;
    std::vector<int> parents;
    std::vector<Affine> absolutes;
};

}  // namespace pelra::modelgen
