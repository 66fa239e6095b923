#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Math3.h"
#include "Solids.h"

namespace pelra::modelgen {

// A named surface: a colour tinting a grey pattern ("none" for a flat,
// untextured colour).
struct ColorSource {
    std::string name;
    std::array<double, 3> color{1.0, 1.0, 1.0};
    std::string pattern = "plain";
    double tile = 0.5;  // world units per pattern repeat
    double specular = 0.1;
    double shininess = 8.0;
    std::array<double, 3> emissive{0.0, 0.0, 0.0};
};

struct JointSource {
    std::string name;
    std::string parent;  // empty for a root
    V3 position;         // bind position relative to the parent
    V3 rotation;         // bind rotation in degrees
};

// A solid attached to a joint (the first joint when the source names none;
// a model without joints gets one, "root", at the origin), in the joint's
// own frame: the primitive's polygons are turned by rotate (degrees) and
// moved by at.
struct PartSource {
    std::string joint;
    std::string color;
    std::vector<Polygon> polygons;
    V3 at;
    V3 rotate;
};

// A joint's change from its bind pose: rotation in degrees, position offset.
struct JointOffset {
    V3 rotation;
    V3 position;
};

using Pose = std::map<std::string, JointOffset>;

struct KeySource {
    double time = 0.0;                // seconds from the start
    std::vector<std::string> poses;   // summed in order; "mirror:NAME" mirrors a pose
    Pose offsets;                     // added to the poses
};

struct AnimationSource {
    std::string name;
    double fps = 10.0;  // frames per second in the file
    std::vector<KeySource> keys;
};

struct DescriptionSource {
    std::string title;
    std::vector<std::string> lines;
};

struct ModelSource {
    std::filesystem::path sourcePath;
    std::string stem;  // path below the model folder, without extension
    std::string name;
    bool listed = true;  // named in the model list; tile models are not
    double scale = 1.0;
    bool cullFace = true;
    std::optional<double> alphaTest;
    std::optional<std::string> blendMode;
    double blendValue = 1.0;
    std::optional<std::string> detailPattern;
    double detailScale = 4.0;
    double inventorySize = 1.0;
    std::optional<DescriptionSource> description;
    int patternSize = 64;
    std::vector<ColorSource> colors;
    std::vector<JointSource> joints;
    std::vector<PartSource> parts;
    std::map<std::string, Pose> poses;
    std::vector<AnimationSource> animations;
};

// The name of the joint on the other side: "l_" and "r_" prefixes swap;
// other names stay.
std::string MirrorName(const std::string& name);

// A pose reflected across the plane x = 0.
Pose MirroredPose(const Pose& pose);

// Reads one source file with its chain of bases. Returns nothing for an
// abstract source (a base for others). The stem is the file's path below
// root without ".json". Throws with a message naming the problem.
std::optional<ModelSource> LoadModelSource(const std::filesystem::path& file, const std::filesystem::path& root);

}  // namespace pelra::modelgen
