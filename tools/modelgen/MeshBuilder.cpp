/*
 * Turns a model's parts into a flat-shaded ms3d mesh. PartFaces places each part's polygons in
 * model space and triangulates them. BuildMesh sorts the resulting faces into buckets by colour,
 * following the colour list. For each colour in use it makes one material and one group, giving
 * each distinct pattern a skin index in order of first use. Triangle corners go through
 * VertexTable, which merges corners with the same rounded position and bone into one shared
 * vertex. Any count beyond the format's limits, or any unknown name, ends the build through Fail.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

#include "ToolRun.h"
#include "Patterns.h"

namespace pelra::modelgen {

namespace {

// Limits enforced below: 32767 vertices or triangles, 255 groups and 8 skins.
constexpr std::size_t largestElementCount = 32767;
constexpr std::size_t largestGroupCount = 255;
constexpr std::size_t skinCount = 8;

using tools::Fail;

Vec3 ToVec3(V3 v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

using VertexKey = std::tuple<long long, long long, long long, int>;

// Shares vertices between triangles. A vertex is keyed by its position rounded to millionths plus
// its bone, so corners at the same spot but on different bones stay separate.
class VertexTable {
public:
    explicit VertexTable(ms3d::File& file) : file(file) {}

    std::uint16_t Add(V3 p, int bone) {
        // For example, 0.1234564 rounds to 123456 and 0.1234566 to 123457, so these two corners do
        // not merge.
        auto q = [](double v) { return std::llround(v * 1e6); };
        const VertexKey key{q(p.x), q(p.y), q(p.z), bone};
        const auto found = index.find(key);
        if (found != index.end()) return Count(found->second);
        // The check comes before the push, which keeps every index within 32767 and within
        // std::uint16_t.
        if (file.vertices.size() >= largestElementCount) Fail("more than 32767 vertices");
        ms3d::Vertex vertex;
        vertex.position = ToVec3(p);
        vertex.bone = static_cast<std::int8_t>(bone);
        file.vertices.push_back(vertex);
        const auto added = static_cast<std::uint16_t>(file.vertices.size() - 1);
        index.emplace(key, added);
        return Count(added);
    }

private:
    std::uint16_t Count(std::uint16_t i) {
        ms3d::Vertex& vertex = file.vertices[i];
        // Each use of the vertex adds one, stopping at 255.
        if (vertex.referenceCount < 255) ++vertex.referenceCount;
        return i;
    }

    ms3d::File& file;
    std::map<VertexKey, std::uint16_t> index;
};

// Each channel is scaled and then capped at 1; alpha is always 1.
std::array<float, 4> Rgba(const std::array<double, 3>& c, double scale) {
    return {static_cast<float>(std::min(1.0, c[0] * scale)), static_cast<float>(std::min(1.0, c[1] * scale)),
            static_cast<float>(std::min(1.0, c[2] * scale)), 1.0f};
}

ms3d::Material MakeMaterial(const ColorSource& color, int skin, const std::string& skinBase) {
    ms3d::Material material;
    // A skin index above 0 is put in front of the name. For example, colour "red" on skin 2 gives
    // "2red", while skin 0 or no skin gives "red".
    material.name = (skin > 0 ? std::to_string(skin) : std::string()) + color.name;
    if (material.name.size() > 31) Fail("colour name '" + color.name + "' is too long for a material");
    // A pattern darkens on average; the colour is lifted so that the
    // textured surface shows the colour as written.
    const double lift = skin >= 0 ? 1.0 / PaintPattern(color.pattern, 32).Mean() : 1.0;
    material.ambient = Rgba(color.color, lift);
    material.diffuse = Rgba(color.color, lift);
    material.specular = Rgba({color.specular, color.specular, color.specular}, 1.0);
    material.emissive = Rgba(color.emissive, 1.0);
    material.shininess = static_cast<float>(color.shininess);
    material.transparency = 1.0f;
    if (skin >= 0) material.texture = SkinFileName(skinBase, static_cast<std::size_t>(skin));
    return material;
}

// Returns the first colour with that name. The reference points into model.colors, which BuildMesh
// relies on.
const ColorSource& FindColor(const ModelSource& model, const std::string& name) {
    for (const ColorSource& color : model.colors) {
        if (color.name == name) return color;
    }
    Fail("unknown colour '" + name + "'");
}

// The faces of one part in model space.
std::vector<Face> PartFaces(const PartSource& part, const ColorSource& color, const Affine& jointTransform) {
    // A point p of the part ends up at joint × (R·p + at), with R built from the part's angles in
    // degrees as Rz·Ry·Rx.
    const Affine place = jointTransform * Rotation(Radians(part.rotate), part.at);
    std::vector<Polygon> placed;
    for (Polygon polygon : part.polygons) {
        // UVs are projected in the part's own frame, before placing, so the texture does not shift
        // as the part is moved.
        ProjectUv(polygon, color.tile);
        placed.push_back(Transformed(polygon, place));
    }
    return Triangulate(placed);
}

ms3d::Triangle MakeTriangle(const Face& face, VertexTable& vertices, int bone, std::size_t group) {
    ms3d::Triangle triangle;
    for (std::size_t c = 0; c < 3; ++c) {
        triangle.vertices[c] = vertices.Add(face.corners[c], bone);
        triangle.normals[c] = ToVec3(face.normal);
        triangle.s[c] = static_cast<float>(face.uv[c][0]);
        // The t coordinate is stored as 1 - v.
        triangle.t[c] = static_cast<float>(1.0 - face.uv[c][1]);  // stored flipped; the game flips it back
    }
    // Fits in 8 bits because groups stop at 255, giving indices 0 to 254.
    triangle.group = static_cast<std::uint8_t>(group);
    return triangle;
}

}  // namespace

std::string SkinFileName(const std::string& base, std::size_t index) {
    return base + (index == 0 ? std::string() : std::to_string(index)) + ".bmp";
}

MeshResult BuildMesh(const ModelSource& model, const Skeleton& skeleton, const std::string& skinFile) {
    MeshResult result;
    ms3d::File& file = result.file;
    VertexTable vertices(file);
    std::map<std::string, std::size_t> groupOfColor;
    std::vector<std::vector<std::pair<Face, int>>> facesByColor(model.colors.size());
    for (const PartSource& part : model.parts) {
        const int bone = skeleton.Index(part.joint);
        if (bone < 0) Fail("a part names unknown joint '" + part.joint + "'");
        const ColorSource& color = FindColor(model, part.color);
        // The colour's position in model.colors, taken by pointer difference; this works because
        // FindColor returns an element of that vector.
        const auto slot = static_cast<std::size_t>(&color - model.colors.data());
        for (const Face& face : PartFaces(part, color, skeleton.Absolute(static_cast<std::size_t>(bone)))) {
            facesByColor[slot].emplace_back(face, bone);
        }
    }
    // Groups follow the order of the colour list, not the order of the parts. A colour no part
    // uses gets no material and no group.
    for (std::size_t c = 0; c < model.colors.size(); ++c) {
        if (facesByColor[c].empty()) continue;
        const ColorSource& color = model.colors[c];
        int skin = -1;
        // The pattern "none" gives an untextured material.
        if (color.pattern != "none") {
            if (!IsPattern(color.pattern)) Fail("colour '" + color.name + "' names unknown pattern '" + color.pattern + "'");
            auto found = std::find(result.patterns.begin(), result.patterns.end(), color.pattern);
            if (found == result.patterns.end()) {
                // At most 8 distinct patterns; colours that share a pattern share its skin index.
                if (result.patterns.size() == skinCount) Fail("more than 8 patterns in one model");
                result.patterns.push_back(color.pattern);
                found = result.patterns.end() - 1;
            }
            skin = static_cast<int>(found - result.patterns.begin());
        }
        // Drops the last four characters of the skin file name; for example, "hero.bmp" gives
        // "hero".
        const std::string base = skinFile.substr(0, skinFile.size() - 4);
        file.materials.push_back(MakeMaterial(color, skin, base));
        if (file.groups.size() == largestGroupCount) Fail("more than 255 groups");
        ms3d::Group group;
        group.name = file.materials.back().name;
        // Materials and groups are added in step, so group i uses material i.
        group.material = static_cast<std::int8_t>(file.materials.size() - 1);
        // The index this group will have once it is pushed after the loop; its triangles use that
        // index before then.
        const std::size_t groupIndex = file.groups.size();
        for (const auto& [face, bone] : facesByColor[c]) {
            if (file.triangles.size() >= largestElementCount) Fail("more than 32767 triangles");
            // A triangle's index is taken before it is added, so it equals its position in the
            // list.
            group.triangles.push_back(static_cast<std::uint16_t>(file.triangles.size()));
            file.triangles.push_back(MakeTriangle(face, vertices, bone, groupIndex));
        }
        file.groups.push_back(group);
    }
    // Reached when every part has no polygons.
    if (file.triangles.empty()) Fail("the model has no triangles");
    return result;
}

}  // namespace pelra::modelgen
