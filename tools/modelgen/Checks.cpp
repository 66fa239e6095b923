/*
 * Checks a mesh or animation file and collects every problem as a sentence in one list instead of
 * stopping at the first. CheckMesh runs four independent passes over the file: counts, triangles,
 * groups and joints. CheckAnimation first checks the animation as a full mesh. It then compares
 * the animation's joints with the model's, index by index, and checks each joint's keys.
 * CheckModel applies both checks to a built model and labels each sentence with the file it
 * belongs to.
 */
#include "Checks.h"

#include <cmath>

namespace pelra::modelgen {

namespace {

// Half a turn in radians, the largest step allowed between two rotation keys on any one axis.
constexpr double pi = 3.14159265358;

// Exact comparison with no tolerance, so an animation's bind pose has to hold the very same stored
// floats as the model's.
bool SameVec(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Each empty section adds its own sentence, so all four can be reported together.
void CheckCounts(const ms3d::File& file, std::vector<std::string>& problems) {
    if (file.vertices.empty()) problems.push_back("there are no vertices");
    if (file.triangles.empty()) problems.push_back("there are no triangles");
    if (file.groups.empty()) problems.push_back("there are no groups");
    if (file.materials.empty()) problems.push_back("there are no materials");
}

// Counts are gathered first so that the second loop can judge each triangle on its own. For
// example, a triangle with group 2 that is listed in groups 2 and 3 gets listed 2 and inOwn 1. A
// triangle listed only in group 1 gets listed 1 and inOwn 0. Both are reported.
void CheckTriangles(const ms3d::File& file, std::vector<std::string>& problems) {
    // How often each triangle is listed, and how often in its own group.
    std::vector<std::size_t> listed(file.triangles.size(), 0), inOwn(file.triangles.size(), 0);
    for (std::size_t g = 0; g < file.groups.size(); ++g) {
        for (std::uint16_t t : file.groups[g].triangles) {
            // Out-of-range indices are skipped here to stay inside the arrays; CheckGroups reports
            // them.
            if (t >= file.triangles.size()) continue;
            ++listed[t];
            if (file.triangles[t].group == g) ++inOwn[t];
        }
    }
    for (std::size_t i = 0; i < file.triangles.size(); ++i) {
        const ms3d::Triangle& triangle = file.triangles[i];
        const std::string which = "triangle " + std::to_string(i);
        // Each corner is checked on its own, so a triangle with two bad corners gives the same
        // sentence twice.
        for (std::size_t c = 0; c < 3; ++c) {
            if (triangle.vertices[c] >= file.vertices.size()) problems.push_back(which + " names a vertex out of range");
            const Vec3 n = triangle.normals[c];
            // Allows 1e-3 of error in length. For example, (0.6, 0.8, 0) has length 1 and passes,
            // while (1, 1, 0) has length about 1.414 and is reported.
            if (std::fabs(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) - 1.0) > 1e-3) {
                problems.push_back(which + " has a normal that is not of unit length");
            }
        }
        // The listing counts only mean something when the triangle's group exists, so they are
        // checked only in the else branch.
        if (triangle.group >= file.groups.size()) {
            problems.push_back(which + " names a group out of range");
        } else if (listed[i] != 1 || inOwn[i] != 1) {
            problems.push_back(which + " is not listed once, in its own group");
        }
    }
}

void CheckGroups(const ms3d::File& file, std::vector<std::string>& problems) {
    for (const ms3d::Group& group : file.groups) {
        if (group.triangles.empty()) problems.push_back("group '" + group.name + "' is empty");
        for (std::uint16_t t : group.triangles) {
            if (t >= file.triangles.size()) problems.push_back("group '" + group.name + "' names a triangle out of range");
        }
        // Accepts -1 as well as 0 up to the material count minus one.
        if (group.material >= static_cast<int>(file.materials.size()) || group.material < -1) {
            problems.push_back("group '" + group.name + "' names a material out of range");
        }
    }
}

void CheckJoints(const ms3d::File& file, std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < file.vertices.size(); ++i) {
        // Accepts -1 and any index below the joint count; any other value is reported.
        const int bone = file.vertices[i].bone;
        if (bone < -1 || bone >= static_cast<int>(file.joints.size())) {
            problems.push_back("vertex " + std::to_string(i) + " names a bone that does not exist");
        }
    }
    for (std::size_t i = 0; i < file.joints.size(); ++i) {
        const ms3d::Joint& joint = file.joints[i];
        // Names longer than 31 characters are reported, whether the joint's own name or its
        // parent's.
        if (joint.name.size() > 31 || joint.parent.size() > 31) problems.push_back("joint '" + joint.name + "' has a long name");
        if (joint.parent.empty()) continue;
        bool earlier = false;
        // Only joints before this one are searched. A parent that is named later, by the joint
        // itself, or by no joint at all gets the same sentence.
        for (std::size_t p = 0; p < i; ++p) earlier = earlier || file.joints[p].name == joint.parent;
        if (!earlier) problems.push_back("joint '" + joint.name + "' comes before its parent '" + joint.parent + "'");
    }
}

void CheckKeys(const ms3d::Joint& joint, std::vector<std::string>& problems) {
    const std::string which = "joint '" + joint.name + "'";
    if (joint.rotationKeys.empty()) problems.push_back(which + " has no rotation keys, so it would not follow its parent");
    // Walks both key lists through pointers. Written as !(later > earlier), the test also reports
    // equal times and NaN times.
    for (const auto* keys : {&joint.rotationKeys, &joint.positionKeys}) {
        for (std::size_t k = 1; k < keys->size(); ++k) {
            if (!((*keys)[k].time > (*keys)[k - 1].time)) problems.push_back(which + " has key times that do not rise");
        }
    }
    // Compares each axis on its own. For example, stepping from 170° to -170° is a change of about
    // 5.93 radians, which is more than pi, so it is reported.
    for (std::size_t k = 1; k < joint.rotationKeys.size(); ++k) {
        const Vec3 a = joint.rotationKeys[k - 1].value, b = joint.rotationKeys[k].value;
        if (std::fabs(a.x - b.x) > pi || std::fabs(a.y - b.y) > pi || std::fabs(a.z - b.z) > pi) {
            problems.push_back(which + " turns by more than half a turn between two keys");
        }
    }
}

}  // namespace

std::vector<std::string> CheckMesh(const ms3d::File& file) {
    std::vector<std::string> problems;
    CheckCounts(file, problems);
    CheckTriangles(file, problems);
    CheckGroups(file, problems);
    CheckJoints(file, problems);
    return problems;
}

std::vector<std::string> CheckAnimation(const ms3d::File& model, const ms3d::File& animation) {
    std::vector<std::string> problems = CheckMesh(animation);
    if (animation.joints.size() != model.joints.size()) {
        problems.push_back("the animation has " + std::to_string(animation.joints.size()) + " joints, the model " +
                           std::to_string(model.joints.size()));
        // Returns early because the loop below indexes the animation's joints by the model's joint
        // count.
        return problems;
    }
    if (animation.vertices.size() != model.vertices.size()) problems.push_back("the animation's vertices differ");
    // Written as !(fps > 0), this also catches zero, negative and NaN rates.
    if (!(animation.fps > 0.0f)) problems.push_back("the animation has no frame rate");
    for (std::size_t i = 0; i < model.joints.size(); ++i) {
        const ms3d::Joint& a = animation.joints[i];
        const ms3d::Joint& m = model.joints[i];
        if (a.name != m.name || a.parent != m.parent || !SameVec(a.position, m.position) ||
            !SameVec(a.rotation, m.rotation)) {
            problems.push_back("joint " + std::to_string(i) + " ('" + a.name + "') differs from the model's ('" + m.name + "')");
        }
        // Keys are checked for every joint, even one whose bind pose differs.
        CheckKeys(a, problems);
    }
    return problems;
}

std::vector<std::string> CheckModel(const BuiltModel& model) {
    std::vector<std::string> problems;
    // Model problems carry the stem; animation problems carry stem_name, the same name as that
    // animation's output file.
    for (const std::string& problem : CheckMesh(model.mesh)) problems.push_back(model.stem + ": " + problem);
    for (const BuiltAnimation& animation : model.animations) {
        for (const std::string& problem : CheckAnimation(model.mesh, animation.file)) {
            problems.push_back(model.stem + "_" + animation.name + ": " + problem);
        }
    }
    return problems;
}

}  // namespace pelra::modelgen
