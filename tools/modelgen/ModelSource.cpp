/*
 * Turns a model's JSON source, with its chain of bases and any included sources, into a
 * ModelSource. LoadMerged reads a file and recursively merges it over its base, so ReadModel only
 * ever sees one flat document. ReadModel then reads its members in a fixed order: colours, joints,
 * parts, poses and animations. Mirrored joints, parts and pose entries are made by reflecting
 * across x = 0, with MirrorName swapping the l_ and r_ prefixes. Reading errors are rethrown with
 * the file, part index or animation name added.
 */
#include "ModelSource.h"

#include <cctype>
#include <fstream>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ToolRun.h"

namespace pelra::modelgen {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

using tools::Fail;

V3 ReadV3(const Json& value, const std::string& what) {
    // get<double> throws for a non-number, so only an array of exactly three numbers passes.
    if (!value.is_array() || value.size() != 3) Fail(what + " must be three numbers");
    return {value[0].get<double>(), value[1].get<double>(), value[2].get<double>()};
}

V3 OptionalV3(const Json& object, const char* key) {
    // A missing key gives a default-constructed V3, and the key name is what an error message
    // shows.
    return object.contains(key) ? ReadV3(object.at(key), key) : V3{};
}

std::array<double, 2> ReadPair(const Json& value, const std::string& what) {
    if (!value.is_array() || value.size() != 2) Fail(what + " must be two numbers");
    return {value[0].get<double>(), value[1].get<double>()};
}

std::array<double, 3> ReadColor(const Json& value, const std::string& what) {
    const V3 v = ReadV3(value, what);
    for (double c : {v.x, v.y, v.z}) {
        // Each component is checked separately, so [1.2, 0, 0] fails on its first value.
        if (c < 0.0 || c > 1.0) Fail(what + " components must lie from 0 to 1");
    }
    return {v.x, v.y, v.z};
}

Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) Fail("cannot read '" + file.string() + "'");
    try {
        return Json::parse(in);
    } catch (const std::exception& error) {
        // Parse errors are reported again with the file's path, so the message shows which source
        // in a base chain is broken.
        Fail("'" + file.string() + "': " + error.what());
    }
}

// The member, or an empty object (which also iterates as an empty list)
// when the source leaves it out.
const Json& Member(const Json& json, const char* key) {
    // A single static object is shared by every caller, so the returned reference stays valid
    // after the call.
    static const Json nothing = Json::object();
    return json.contains(key) ? json.at(key) : nothing;
}

// Lays a source over its base: joints and parts add to the base's, colours
// and poses replace the base's entries of the same name, animations replace
// the base's animation of the same name or add to the list; anything else
// replaces the base's value.
Json Merge(Json base, const Json& own) {
    // The base's own "abstract" flag is dropped here, so a source is abstract only when its own
    // file says so.
    base.erase("abstract");
    for (const auto& [key, value] : own.items()) {
        // "base" is skipped so the merged result never points at a base that has already been
        // merged in.
        if (key == "base") continue;
        if ((key == "joints" || key == "parts") && base.contains(key)) {
            // The base's joints or parts come first and the source's are appended, so a base with
            // [a, b] and a source with [c] give [a, b, c].
            for (const Json& item : value) base[key].push_back(item);
        } else if ((key == "colors" || key == "poses") && base.contains(key)) {
            for (const auto& [name, item] : value.items()) base[key][name] = item;
        } else if (key == "animations" && base.contains(key)) {
            for (const Json& animation : value) {
                bool replaced = false;
                for (Json& old : base[key]) {
                    // The loop does not stop at the first match, so every base animation with that
                    // name is replaced.
                    if (old.at("name") == animation.at("name")) {
                        old = animation;
                        replaced = true;
                    }
                }
                if (!replaced) base[key].push_back(animation);
            }
        } else {
            // A list or map that the base lacks also ends up here, copied in whole.
            base[key] = value;
        }
    }
    return base;
}

Json LoadMerged(const fs::path& file, std::set<fs::path>& seen) {
    // Canonical paths let two spellings of the same file be recognised as one. The set is shared
    // along the chain, so A based on B based on A fails.
    const fs::path canonical = fs::weakly_canonical(file);
    if (!seen.insert(canonical).second) Fail("'" + file.string() + "' is its own base");
    Json own = ReadJson(file);
    // Includes name files beside the source that names them.
    if (own.contains("parts")) {
        for (Json& part : own.at("parts")) {
            if (part.contains("include")) {
                // This path is rewritten before merging because, once merged, the part may sit in
                // a source in another folder.
                part["include"] = (file.parent_path() / part.at("include").get<std::string>()).lexically_normal().string();
            }
        }
    }
    if (!own.contains("base")) return own;
    const fs::path basePath = file.parent_path() / own.at("base").get<std::string>();
    return Merge(LoadMerged(basePath, seen), own);
}

ColorSource ReadColorSource(const std::string& name, const Json& value) {
    // The cast to unsigned char keeps std::isalpha defined for bytes above 127.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) {
        Fail("colour name '" + name + "' must begin with a letter");
    }
    ColorSource color;
    color.name = name;
    if (value.is_array()) {
        // The short form, a bare [r, g, b] array, keeps the defaults for pattern, tile, specular,
        // shininess and emissive.
        color.color = ReadColor(value, "colour '" + name + "'");
        return color;
    }
    color.color = ReadColor(value.at("color"), "colour '" + name + "'");
    color.pattern = value.value("pattern", color.pattern);
    color.tile = value.value("tile", color.tile);
    color.specular = value.value("specular", color.specular);
    color.shininess = value.value("shininess", color.shininess);
    if (value.contains("emissive")) color.emissive = ReadColor(value.at("emissive"), "emissive of '" + name + "'");
    // Writing it as a negated test also rejects NaN, which the tile value is later divided into.
    if (!(color.tile > 0.0)) Fail("colour '" + name + "' needs a positive tile");
    return color;
}

JointSource ReadJoint(const Json& value) {
    JointSource joint;
    joint.name = value.at("name").get<std::string>();
    joint.parent = value.value("parent", std::string());
    joint.position = OptionalV3(value, "position");
    joint.rotation = OptionalV3(value, "rotation");
    return joint;
}

JointSource MirroredJoint(const JointSource& joint) {
    JointSource twin = joint;
    // A parent without a prefix stays the same: l_arm under spine becomes r_arm, still under
    // spine.
    twin.name = MirrorName(joint.name);
    twin.parent = MirrorName(joint.parent);
    twin.position.x = -joint.position.x;
    // Reflecting across x = 0 keeps the x rotation and negates the y and z rotations, which
    // matches MirroredPose.
    twin.rotation = {joint.rotation.x, -joint.rotation.y, -joint.rotation.z};
    // The check comes after the copy so the error names the joint as written in the source.
    if (twin.name == joint.name) Fail("joint '" + joint.name + "' is mirrored but has no l_ or r_ prefix");
    return twin;
}

// The unit step along an axis name, for centring a prism on its origin.
V3 AxisStep(const std::string& axis) {
    // Only "-x", "-y" and "-z" are negative. Any other letter falls through to z, so "-y" gives
    // (0, -1, 0) and "w" gives (0, 0, 1).
    const double sign = axis.size() == 2 && axis[0] == '-' ? -1.0 : 1.0;
    const char letter = axis.back();
    return letter == 'x' ? V3{sign, 0, 0} : letter == 'y' ? V3{0, sign, 0} : V3{0, 0, sign};
}

std::vector<Polygon> Moved(std::vector<Polygon> polygons, V3 offset) {
    for (Polygon& polygon : polygons) {
        for (V3& p : polygon.corners) p = p + offset;
    }
    return polygons;
}

std::vector<Polygon> ReadBox(const Json& value) {
    BoxShape box;
    if (value.contains("size")) {
        const V3 centre = OptionalV3(value, "center");
        // Example: size [2, 4, 2] with center [0, 2, 0] gives min (-1, 0, -1) and max (1, 4, 1).
        const V3 half = ReadV3(value.at("size"), "box size") * 0.5;
        box.min = centre - half;
        box.max = centre + half;
    } else {
        box.min = ReadV3(value.at("min"), "box min");
        box.max = ReadV3(value.at("max"), "box max");
    }
    if (value.contains("top")) box.topScale = ReadPair(value.at("top"), "box top");
    if (value.contains("shift")) box.topShift = ReadPair(value.at("shift"), "box shift");
    return MakeBox(box);
}

std::vector<Polygon> ReadRound(const Json& value, bool cylinder) {
    const std::string axis = value.value("axis", std::string("y"));
    const double length = value.at("length").get<double>();
    std::vector<Polygon> polygons;
    if (cylinder) {
        const double radius = value.at("radius").get<double>();
        // Without radiusEnd both ends share one radius, which makes a straight cylinder.
        polygons = MakeCylinder(value.value("sides", 8), radius, value.value("radiusEnd", radius), length, axis,
                                value.value("phase", 0.0));
    } else {
        Profile profile;
        for (const Json& point : value.at("profile")) profile.push_back(ReadPair(point, "profile point"));
        polygons = MakePrism(profile, axis, length, value.value("endScale", 1.0));
    }
    V3 offset = OptionalV3(value, "from");
    // With axis y, length 2 and from (0, 1, 0), centring subtracts (0, 1, 0), so the shape runs
    // from y = -1 to y = 1 around the origin.
    if (value.value("centered", false)) offset = offset - AxisStep(axis) * (length / 2.0);
    return Moved(polygons, offset);
}

std::vector<Polygon> ReadPrimitive(const Json& part) {
    // When a part names several primitives, box is checked first, then cylinder, then prism.
    if (part.contains("box")) return ReadBox(part.at("box"));
    if (part.contains("cylinder")) return ReadRound(part.at("cylinder"), true);
    if (part.contains("prism")) return ReadRound(part.at("prism"), false);
    Fail("a part needs a box, cylinder or prism");
}

PartSource MirroredPart(const PartSource& part) {
    PartSource twin = part;
    twin.joint = MirrorName(part.joint);
    twin.at.x = -part.at.x;
    twin.rotate = {part.rotate.x, -part.rotate.y, -part.rotate.z};
    twin.polygons.clear();
    // The twin keeps the same colour, while its polygons are reflected by MirroredX.
    for (const Polygon& polygon : part.polygons) twin.polygons.push_back(MirroredX(polygon));
    return twin;
}

void ReadParts(const Json& list, ModelSource& model, int depth);

// The parts of another source, placed on one joint of this model: each keeps
// its shape and colour (colours this model lacks are taken over), turned and
// moved into place by the including part's rotate and at.
std::vector<PartSource> IncludedParts(const Json& value, ModelSource& model, const std::string& joint, int depth) {
    // The depth counts nested includes and guards against an include chain that never ends.
    if (depth > 8) Fail("includes nest too deep");
    // Each include gets a fresh set, so the same file may be included several times. Cycles
    // through bases are still caught within each load.
    std::set<fs::path> seen;
    const Json included = LoadMerged(value.at("include").get<std::string>(), seen);
    ModelSource inner;
    // The single root joint gives the included parts a default joint to read against. Every part
    // is moved onto the including joint afterwards anyway.
    inner.joints.push_back({"root", "", {}, {}});
    for (const auto& [name, color] : Member(included, "colors").items()) {
        inner.colors.push_back(ReadColorSource(name, color));
    }
    ReadParts(Member(included, "parts"), inner, depth + 1);
    for (const ColorSource& color : inner.colors) {
        bool known = false;
        // A colour the model already has keeps the model's version. An included colour of the same
        // name is dropped.
        for (const ColorSource& own : model.colors) known = known || own.name == color.name;
        if (!known) model.colors.push_back(color);
    }
    const Affine place = Rotation(Radians(OptionalV3(value, "rotate")), OptionalV3(value, "at"));
    std::vector<PartSource> parts;
    for (const PartSource& part : inner.parts) {
        PartSource moved = part;
        moved.joint = joint;
        moved.at = {};
        moved.rotate = {};
        // The part's own rotate and at are applied first, then the including part's placement.
        // Both are baked into the polygons, which is why at and rotate are cleared.
        const Affine own = place * Rotation(Radians(part.rotate), part.at);
        for (Polygon& polygon : moved.polygons) polygon = Transformed(polygon, own);
        parts.push_back(moved);
    }
    return parts;
}

std::vector<PartSource> ReadPart(const Json& value, ModelSource& model, int depth) {
    // front() needs at least one joint, which ReadModel and IncludedParts both ensure before
    // reading parts.
    const std::string joint = value.contains("joint") ? value.at("joint").get<std::string>() : model.joints.front().name;
    if (value.contains("include")) return IncludedParts(value, model, joint, depth);
    PartSource part;
    part.joint = joint;
    part.color = value.at("color").get<std::string>();
    part.polygons = ReadPrimitive(value);
    part.at = OptionalV3(value, "at");
    part.rotate = OptionalV3(value, "rotate");
    return {part};
}

void ReadParts(const Json& list, ModelSource& model, int depth) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& value = list[i];
        try {
            for (const PartSource& part : ReadPart(value, model, depth)) {
                model.parts.push_back(part);
                // A mirror flag on an include mirrors each included part, and each twin is placed
                // right after its original.
                if (value.value("mirror", false)) model.parts.push_back(MirroredPart(part));
            }
        } catch (const std::exception& error) {
            // The error shows the part's index and the first 80 characters of its JSON to locate
            // it in the source.
            Fail("part " + std::to_string(i) + " (" + value.dump().substr(0, 80) + "): " + error.what());
        }
    }
}

JointOffset ReadOffset(const Json& value, const std::string& what) {
    // The bare-array form is a rotation only, and its position stays at the default.
    if (value.is_array()) return {ReadV3(value, what), {}};
    return {OptionalV3(value, "rot"), OptionalV3(value, "pos")};
}

// A pose; with "symmetric": true, each l_ or r_ joint's change is also
// given, mirrored, to its twin unless the twin has its own.
Pose ReadPose(const Json& value) {
    Pose pose;
    for (const auto& [joint, offset] : value.items()) {
        if (joint != "symmetric") pose[joint] = ReadOffset(offset, "pose of '" + joint + "'");
    }
    if (value.value("symmetric", false)) {
        // emplace leaves existing entries alone, so {"l_arm": [0, 10, 0], "symmetric": true} adds
        // r_arm [0, -10, 0] unless r_arm is given. Unprefixed joints mirror onto themselves and
        // are also left alone.
        for (const auto& [joint, offset] : MirroredPose(pose)) pose.emplace(joint, offset);
    }
    return pose;
}

KeySource ReadKey(const Json& value) {
    KeySource key;
    key.time = value.at("time").get<double>();
    if (value.contains("pose")) {
        const Json& poses = value.at("pose");
        // "pose" may be a single name or a list of names.
        if (poses.is_string()) {
            key.poses.push_back(poses.get<std::string>());
        } else {
            for (const Json& name : poses) key.poses.push_back(name.get<std::string>());
        }
    }
    if (value.contains("rot")) {
        // A joint named under both rot and pos gets both fields in the same offset.
        for (const auto& [joint, rotation] : value.at("rot").items()) key.offsets[joint].rotation = ReadV3(rotation, joint);
    }
    if (value.contains("pos")) {
        for (const auto& [joint, position] : value.at("pos").items()) key.offsets[joint].position = ReadV3(position, joint);
    }
    return key;
}

AnimationSource ReadAnimation(const Json& value) {
    AnimationSource animation;
    animation.name = value.at("name").get<std::string>();
    try {
        if (value.contains("fps")) {
            animation.fps = value.at("fps").get<double>();
        } else {
            // "speed" is ten frames per second per unit, so a speed of 1.5 gives 15 fps.
            animation.fps = 10.0 * value.at("speed").get<double>();
        }
        if (!(animation.fps > 0.0)) Fail("needs a positive speed or fps");
        for (const Json& key : value.at("keys")) animation.keys.push_back(ReadKey(key));
        if (animation.keys.empty()) Fail("has no keys");
        // Looping appends a copy of the first key at the given length, so the animation ends in
        // the pose it starts in. A looping animation must therefore state its length.
        if (value.value("loop", false)) {
            const double length = value.at("length").get<double>();
            KeySource closing = animation.keys.front();
            closing.time = length;
            animation.keys.push_back(closing);
        }
    } catch (const std::exception& error) {
        Fail("animation '" + animation.name + "': " + error.what());
    }
    return animation;
}

void ReadDescription(const Json& json, ModelSource& model) {
    if (json.contains("alphaTest")) model.alphaTest = json.at("alphaTest").get<double>();
    if (json.contains("textureBlend")) {
        // A textureBlend object must name its mode. Its value defaults to 1.
        model.blendMode = json.at("textureBlend").at("mode").get<std::string>();
        model.blendValue = json.at("textureBlend").value("value", 1.0);
    }
    if (json.contains("detailMap")) {
        // A detailMap object must name its pattern. Its scale keeps the ModelSource default when
        // left out.
        model.detailPattern = json.at("detailMap").at("pattern").get<std::string>();
        model.detailScale = json.at("detailMap").value("scale", model.detailScale);
    }
    if (json.contains("description")) {
        DescriptionSource description;
        description.title = json.at("description").at("title").get<std::string>();
        const Json& text = json.at("description");
        if (text.contains("lines")) {
            for (const Json& line : text.at("lines")) description.lines.push_back(line.get<std::string>());
        }
        model.description = description;
    }
}

ModelSource ReadModel(const Json& json) {
    ModelSource model;
    // json.value keeps the struct's default when a key is missing, but throws when the key has the
    // wrong type.
    model.name = json.value("name", model.name);
    model.listed = json.value("list", model.listed);
    model.scale = json.value("scale", model.scale);
    model.cullFace = json.value("cullFace", model.cullFace);
    model.inventorySize = json.value("inventorySize", model.inventorySize);
    model.patternSize = json.value("patternSize", model.patternSize);
    ReadDescription(json, model);
    for (const auto& [name, value] : Member(json, "colors").items()) {
        model.colors.push_back(ReadColorSource(name, value));
    }
    for (const Json& value : Member(json, "joints")) {
        model.joints.push_back(ReadJoint(value));
        if (value.value("mirror", false)) model.joints.push_back(MirroredJoint(model.joints.back()));
    }
    // Joints are settled before parts are read, because a part without a joint takes the first
    // one.
    if (model.joints.empty()) model.joints.push_back({"root", "", {}, {}});
    ReadParts(Member(json, "parts"), model, 0);
    for (const auto& [name, value] : Member(json, "poses").items()) model.poses[name] = ReadPose(value);
    for (const Json& value : Member(json, "animations")) model.animations.push_back(ReadAnimation(value));
    return model;
}

}  // namespace

std::string MirrorName(const std::string& name) {
    // rfind with position 0 only matches at the start, so this is a prefix test: "l_hand" becomes
    // "r_hand" and "left" stays "left".
    if (name.rfind("l_", 0) == 0) return "r_" + name.substr(2);
    if (name.rfind("r_", 0) == 0) return "l_" + name.substr(2);
    return name;
}

Pose MirroredPose(const Pose& pose) {
    Pose mirrored;
    for (const auto& [joint, offset] : pose) {
        // Rotation x is kept while y and z are negated, and position x is negated, the same
        // reflection MirroredJoint uses.
        mirrored[MirrorName(joint)] = {{offset.rotation.x, -offset.rotation.y, -offset.rotation.z},
                                       {-offset.position.x, offset.position.y, offset.position.z}};
    }
    return mirrored;
}

std::optional<ModelSource> LoadModelSource(const fs::path& file, const fs::path& root) {
    std::set<fs::path> seen;
    const Json json = LoadMerged(file, seen);
    // Only the file's own "abstract" counts, because Merge erases the base's flag.
    if (json.value("abstract", false)) return std::nullopt;
    try {
        ModelSource model = ReadModel(json);
        model.sourcePath = file;
        fs::path relative = fs::relative(file, root);
        // Example: root/chars/guard.json below root gives the stem "chars/guard". generic_string
        // uses forward slashes on every platform.
        relative.replace_extension();
        model.stem = relative.generic_string();
        if (model.name.empty()) model.name = model.stem;
        return model;
    } catch (const std::exception& error) {
        Fail("'" + file.string() + "': " + error.what());
    }
}

}  // namespace pelra::modelgen
