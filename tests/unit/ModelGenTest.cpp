/*
 * Tests the model generator, which turns JSON model sources into ms3d meshes, animation files,
 * pattern skins, and the description and list texts the game reads. The first tests cover the
 * building blocks: solids that must be convex and wound outward, and tiling patterns. Next come
 * loading sources, with mirrored joints, bases and includes, followed by BuildModel,
 * BuildAnimation and the consistency checks. Written output is read back through ms3d::Read.
 * ModelGenContent builds the shipped catalogue once per suite behind a static pointer, and
 * ModelGenInGame compares the game's own loader and skinning with PoseEvaluator frame by frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimationBuilder.h"
#include "Catalogue.h"
#include "Checks.h"
#include "MeshBuilder.h"
#include "ModelBuild.h"
#include "ModelSource.h"
#include "Patterns.h"
#include "Skeleton.h"
#include "Skinning.h"
#include "Solids.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"
#include "graphics/Model.h"
#include "graphics/Ms3dFile.h"

namespace pelra::modelgen {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The shipped model sources sit in the "models" folder under the directory named by the
// PELRA_CONTENT_DIR macro.
const fs::path contentRoot = fs::path(PELRA_CONTENT_DIR) / "models";

// Averages every corner, each face contributing three. Two faces, for example, divide the summed
// corners by 6. Callers must pass at least one face, or the divisor is zero.
V3 Centroid(const std::vector<Face>& faces) {
    V3 sum;
    for (const Face& face : faces) {
        for (const V3& p : face.corners) sum = sum + p;
    }
    return sum * (1.0 / (3.0 * static_cast<double>(faces.size())));
}

// For a convex solid: every triangle winds counter-clockwise seen from
// outside (its corners' cross product points the way of its normal) and
// every corner of the solid lies on the inner side of every triangle.
void ExpectOutwardConvex(const std::vector<Face>& faces) {
    // The assertion returns before Centroid is called, so an empty list never reaches its
    // division.
    ASSERT_FALSE(faces.empty());
    const V3 centre = Centroid(faces);
    for (const Face& face : faces) {
        const V3 winding = Cross(face.corners[1] - face.corners[0], face.corners[2] - face.corners[0]);
        // A positive dot product between the corners' cross product and the stored normal means
        // the corners run counter-clockwise seen from the side the normal faces.
        EXPECT_GT(Dot(winding, face.normal), 0.0);
        EXPECT_NEAR(Length(face.normal), 1.0, 1e-9);
        EXPECT_GT(Dot(face.normal, face.corners[0] - centre), 0.0);
        for (const Face& other : faces) {
            // The 1e-9 tolerance lets corners on the triangle's own plane pass, since a triangle's
            // own corners give zero.
            for (const V3& p : other.corners) EXPECT_LE(Dot(face.normal, p - face.corners[0]), 1e-9);
        }
    }
}

// Rounded normal components are joined without separators, so "0-10" is the normal (0, -1, 0).
// Each of the six axis directions must carry exactly two triangles.
TEST(ModelGenSolids, BoxHasTwelveOutwardCounterClockwiseTriangles) {
    const std::vector<Face> faces = Triangulate(MakeBox({{-1, 0, -2}, {3, 1, 2}}));
    ASSERT_EQ(faces.size(), 12u);
    ExpectOutwardConvex(faces);
    std::map<std::string, int> sides;
    for (const Face& face : faces) {
        const V3 n = face.normal;
        sides[std::to_string(std::lround(n.x)) + std::to_string(std::lround(n.y)) + std::to_string(std::lround(n.z))]++;
    }
    EXPECT_EQ(sides, (std::map<std::string, int>{{"-100", 2}, {"100", 2}, {"0-10", 2}, {"010", 2}, {"00-1", 2}, {"001", 2}}));
}

TEST(ModelGenSolids, CollapsedTopMakesAWedgeWithoutEmptyTriangles) {
    BoxShape wedge{{0, 0, 0}, {1, 1, 1}, {1.0, 0.0}, {0.0, -0.5}};
    const std::vector<Face> faces = Triangulate(MakeBox(wedge));
    // Bottom and back (2 each), the slope (2), the two triangular ends (1 each).
    EXPECT_EQ(faces.size(), 8u);
    ExpectOutwardConvex(faces);
    for (const Face& face : faces) {
        // Every triangle must have area, so the collapsed edge cannot leave zero-area slivers
        // behind.
        EXPECT_GT(Length(Cross(face.corners[1] - face.corners[0], face.corners[2] - face.corners[0])), 1e-9);
    }
}

// With 7 sides, the mantle gives 14 triangles and each 7-sided cap gives 5, for 24 = 4 × 7 - 4.
// The cone with a second radius of 0 gives 5 mantle triangles plus 3 for its 5-sided cap, for 8 =
// 2 × 5 - 2.
TEST(ModelGenSolids, CylindersPointOutwardAlongEveryAxis) {
    for (const std::string axis : {"x", "y", "z", "-x", "-y", "-z"}) {
        SCOPED_TRACE(axis);
        const std::vector<Face> cylinder = Triangulate(MakeCylinder(7, 0.5, 0.3, 2.0, axis, 10.0));
        EXPECT_EQ(cylinder.size(), 4u * 7u - 4u);
        ExpectOutwardConvex(cylinder);
        const std::vector<Face> cone = Triangulate(MakeCylinder(5, 0.5, 0.0, 1.0, axis, 0.0));
        EXPECT_EQ(cone.size(), 2u * 5u - 2u);
        ExpectOutwardConvex(cone);
    }
}

// The furthest corner, measured along the axis direction, must be the length of 2.0 away, so "-x"
// reaches to x = -2 rather than +2.
TEST(ModelGenSolids, NegativeAxisRunsTheOtherWay) {
    for (const auto& [axis, along] : std::vector<std::pair<std::string, V3>>{{"-x", {-1, 0, 0}}, {"-y", {0, -1, 0}}, {"-z", {0, 0, -1}}}) {
        const std::vector<Face> faces = Triangulate(MakeCylinder(4, 0.1, 0.1, 2.0, axis, 0.0));
        double reach = 0.0;
        for (const Face& face : faces) {
            for (const V3& p : face.corners) reach = std::max(reach, Dot(p, along));
        }
        EXPECT_NEAR(reach, 2.0, 1e-9) << axis;
    }
}

// Clockwise order, the dent at (1, 0.5), and the unknown axis "w" must each throw, while a
// counter-clockwise triangle extruded along y builds a valid solid.
TEST(ModelGenSolids, PrismRefusesProfilesThatAreNotConvexAndCounterClockwise) {
    const Profile clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Profile dented{{0, 0}, {2, 0}, {1, 0.5}, {2, 2}, {0, 2}};
    EXPECT_THROW(MakePrism(clockwise, "z", 1.0, 1.0), std::runtime_error);
    EXPECT_THROW(MakePrism(dented, "z", 1.0, 1.0), std::runtime_error);
    EXPECT_THROW(MakePrism({{0, 0}, {1, 0}, {0, 1}}, "w", 1.0, 1.0), std::runtime_error);
    ExpectOutwardConvex(Triangulate(MakePrism({{0, 0}, {1, 0}, {0, 1}}, "y", 0.5, 0.5)));
}

// Reflecting in x also reverses winding, so the outward check passes only if MirroredX restores
// the corner order. The box spans x 0.5..1.5, so its mirror lies at negative x.
TEST(ModelGenSolids, MirroredSolidStaysOutward) {
    std::vector<Polygon> mirrored;
    for (const Polygon& polygon : MakeBox({{0.5, 0, 0}, {1.5, 1, 2}, {0.5, 1.0}, {0.2, 0.0}})) {
        mirrored.push_back(MirroredX(polygon));
    }
    const std::vector<Face> faces = Triangulate(mirrored);
    ExpectOutwardConvex(faces);
    EXPECT_LT(Centroid(faces).x, 0.0);
}

TEST(ModelGenSolids, TextureCoordinatesFollowTheFacesMainAxis) {
    Polygon top{{{0, 1, 0}, {0, 1, 2}, {2, 1, 2}, {2, 1, 0}}, {}};
    // A face lying in the plane y = 1 projects through x and z. With a tile of 0.5, the corner (2,
    // 1, 2) maps to (4, 4).
    ProjectUv(top, 0.5);
    ASSERT_EQ(top.uv.size(), 4u);
    EXPECT_DOUBLE_EQ(top.uv[2][0], 4.0);  // x / tile
    EXPECT_DOUBLE_EQ(top.uv[2][1], 4.0);  // z / tile
}

// For every named pattern at 32 × 32, each value must lie in 0..1 and the mean must exceed 0.5.
// The seam check compares column 0 with column 31 on each row against the largest neighbour step
// inside a row.
TEST(ModelGenPatterns, PatternsTileAndStayInRange) {
    for (const std::string& name : PatternNames()) {
        SCOPED_TRACE(name);
        const Pattern pattern = PaintPattern(name, 32);
        ASSERT_EQ(pattern.values.size(), 32u * 32u);
        for (double v : pattern.values) {
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
        }
        EXPECT_GT(pattern.Mean(), 0.5);
        // Opposite edges meet: the step across the seam is no larger than
        // the largest step inside the picture.
        double inside = 0.0, seam = 0.0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 1; x < 32; ++x) inside = std::max(inside, std::fabs(pattern.At(x, y) - pattern.At(x - 1, y)));
            seam = std::max(seam, std::fabs(pattern.At(0, y) - pattern.At(31, y)));
        }
        EXPECT_LE(seam, inside + 1e-9);
    }
    // Both an unknown pattern name and the size 48 must be refused.
    EXPECT_THROW(PaintPattern("marble", 32), std::runtime_error);
    EXPECT_THROW(PaintPattern("plain", 48), std::runtime_error);
}

// A small two-joint arm written to a temporary source folder.
class ModelGenSource : public ::testing::Test {
protected:
    // Creates any missing parent folders first, so nested names such as "a/b.json" can be written.
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((folder.path / name).parent_path());
        std::ofstream(folder.path / name) << text;
    }

    // LoadModelSource returns no value for an abstract source, as gun.json shows below. This
    // helper turns that case into an exception so the calling test fails.
    ModelSource Load(const std::string& name) {
        auto source = LoadModelSource(folder.path / name, folder.path);
        if (!source) throw std::runtime_error("abstract");
        return *source;
    }

    // The body joint has a left upper and lower arm marked mirror, so loading adds right copies.
    // Colours show three forms: a pattern, a bare colour array, and the pattern "none". The "wave"
    // animation gives a speed and a length instead of fps, and "point" applies a pose with the
    // "mirror:" prefix.
    static constexpr const char* arm = R"({
      "name": "TEST_ARM",
      "colors": { "sleeve": { "color": [0.5, 0.4, 0.3], "pattern": "cloth" }, "hand": [0.9, 0.7, 0.6],
                  "dark": { "color": [0.1, 0.1, 0.1], "pattern": "none" } },
      "joints": [
        { "name": "body", "position": [0, 1, 0] },
        { "name": "l_upper", "parent": "body", "position": [0.3, 0, 0], "mirror": true },
        { "name": "l_lower", "parent": "l_upper", "position": [0, -0.5, 0], "mirror": true }
      ],
      "parts": [
        { "joint": "body", "color": "dark", "box": { "min": [-0.2, -0.5, -0.1], "max": [0.2, 0.2, 0.1] } },
        { "joint": "l_upper", "color": "sleeve", "box": { "min": [-0.05, -0.5, -0.05], "max": [0.05, 0, 0.05] }, "mirror": true },
        { "joint": "l_lower", "color": "hand", "cylinder": { "axis": "-y", "sides": 5, "radius": 0.04, "length": 0.4 }, "mirror": true }
      ],
      "poses": { "raise": { "symmetric": true, "l_upper": [-90, 0, 0] }, "lift": { "body": { "pos": [0, 0.25, 0] } },
                 "reach": { "l_upper": [-90, 0, 0] } },
      "animations": [
        { "name": "wave", "speed": 2.0, "loop": true, "length": 1.0, "keys": [
          { "time": 0, "pose": [] }, { "time": 0.5, "pose": ["raise", "lift"], "rot": { "l_lower": [0, 0, 20] } } ] },
        { "name": "point", "fps": 10, "keys": [ { "time": 0, "pose": "mirror:reach" } ] }
      ]
    })";

    TempFolder folder;
};

// Three joints become five: each mirrored joint's copy directly follows it, takes the "r_" name,
// the mirrored parent and a negated x, so r_upper sits at x = -0.3. The three parts likewise
// become five.
TEST_F(ModelGenSource, MirroredJointsFollowTheirParentsAndPartsUseThem) {
    Write("arm.json", arm);
    const ModelSource source = Load("arm.json");
    ASSERT_EQ(source.joints.size(), 5u);
    EXPECT_EQ(source.joints[1].name, "l_upper");
    EXPECT_EQ(source.joints[2].name, "r_upper");
    EXPECT_EQ(source.joints[4].name, "r_lower");
    EXPECT_EQ(source.joints[4].parent, "r_upper");
    EXPECT_DOUBLE_EQ(source.joints[2].position.x, -0.3);
    ASSERT_EQ(source.parts.size(), 5u);
    EXPECT_EQ(source.parts[2].joint, "r_upper");
    EXPECT_EQ(source.stem, "arm");
    EXPECT_EQ(source.name, "TEST_ARM");
}

// Checks the built mesh: every vertex bone is in 0..4, every triangle names existing vertices and
// groups, and each parent joint comes before its children.
TEST_F(ModelGenSource, BuiltModelIsConsistent) {
    Write("arm.json", arm);
    const BuiltModel model = BuildModel(Load("arm.json"));
    EXPECT_TRUE(CheckModel(model).empty());
    const ms3d::File& mesh = model.mesh;
    ASSERT_EQ(mesh.joints.size(), 5u);
    for (const ms3d::Vertex& vertex : mesh.vertices) {
        EXPECT_GE(vertex.bone, 0);
        EXPECT_LT(vertex.bone, 5);
    }
    for (const ms3d::Triangle& triangle : mesh.triangles) {
        for (std::uint16_t v : triangle.vertices) EXPECT_LT(v, mesh.vertices.size());
        EXPECT_LT(triangle.group, mesh.groups.size());
    }
    for (std::size_t j = 0; j < mesh.joints.size(); ++j) {
        if (mesh.joints[j].parent.empty()) continue;
        bool earlier = false;
        for (std::size_t p = 0; p < j; ++p) earlier = earlier || mesh.joints[p].name == mesh.joints[j].parent;
        EXPECT_TRUE(earlier) << mesh.joints[j].name;
    }
    // One group per colour, in the colours' order; the flat colour has no texture.
    ASSERT_EQ(mesh.groups.size(), 3u);
    // Materials follow the colours' order. The cloth pattern becomes skin 0, "arm.bmp". The bare
    // colour array for hand still gets skin 1, "arm1.bmp". Only the "none" pattern leaves the
    // material untextured.
    EXPECT_EQ(mesh.materials[0].name, "sleeve");
    EXPECT_EQ(mesh.materials[0].texture, "arm.bmp");
    EXPECT_EQ(mesh.materials[1].name, "1hand");  // second pattern: skin 1
    EXPECT_EQ(mesh.materials[1].texture, "arm1.bmp");
    EXPECT_TRUE(mesh.materials[2].texture.empty());
    ASSERT_EQ(model.skins.size(), 2u);
    EXPECT_EQ(model.skins[1].stem, "arm1");
}

// Each animation file repeats the mesh's joints, in the same order and with the same parents, and
// gives each joint at least one rotation key.
TEST_F(ModelGenSource, AnimationFilesCarryTheModelsJointsInOrderWithKeysFromFrameOne) {
    Write("arm.json", arm);
    const BuiltModel model = BuildModel(Load("arm.json"));
    ASSERT_EQ(model.animations.size(), 2u);
    for (const BuiltAnimation& animation : model.animations) {
        ASSERT_EQ(animation.file.joints.size(), model.mesh.joints.size());
        for (std::size_t j = 0; j < model.mesh.joints.size(); ++j) {
            EXPECT_EQ(animation.file.joints[j].name, model.mesh.joints[j].name);
            EXPECT_EQ(animation.file.joints[j].parent, model.mesh.joints[j].parent);
            EXPECT_FALSE(animation.file.joints[j].rotationKeys.empty());
        }
        EXPECT_TRUE(CheckAnimation(model.mesh, animation.file).empty());
    }
    const ms3d::File& wave = model.animations[0].file;
    // For "wave", with speed 2.0, the test expects 20 fps. Key time 0 becomes frame 1, time 0.5 ×
    // 20 becomes frame 11, and the loop-closing copy of the first key lands at frame 21, which is
    // also the length.
    EXPECT_FLOAT_EQ(wave.fps, 20.0f);
    const auto& keys = wave.joints[1].rotationKeys;
    ASSERT_EQ(keys.size(), 3u);  // the loop closes with the first key
    EXPECT_NEAR(keys[0].time * wave.fps, 1.0, 1e-5);
    EXPECT_NEAR(keys[1].time * wave.fps, 11.0, 1e-5);
    EXPECT_NEAR(keys[2].time * wave.fps, 21.0, 1e-5);
    EXPECT_NEAR(keys[1].value.x, -pi / 2.0, 1e-6);
    EXPECT_NEAR(keys[2].value.x, 0.0, 1e-6);
    EXPECT_NEAR(AnimationLength(wave), 21.0, 1e-4);
    // The mirrored pose lands on the other arm.
    const ms3d::File& point = model.animations[1].file;
    // The reach pose turns only l_upper, but its "mirror:" form lands on r_upper (joint 2) and
    // leaves l_upper (joint 1) unturned.
    EXPECT_NEAR(point.joints[2].rotationKeys[0].value.x, -pi / 2.0, 1e-6);
    EXPECT_NEAR(point.joints[1].rotationKeys[0].value.x, 0.0, 1e-6);
}

TEST_F(ModelGenSource, PlayedAnimationMovesTheArmLikeTheGame) {
    Write("arm.json", arm);
    const BuiltModel model = BuildModel(Load("arm.json"));
    // Evaluated at frame 1, the bind pose must reproduce the mesh's stored positions.
    const PoseEvaluator bind(model.mesh);
    const std::vector<V3> stored = StoredPositions(model.mesh);
    const std::vector<V3> rest = bind.Skin(model.mesh, 1.0);
    for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_NEAR(Length(rest[i] - stored[i]), 0.0, 1e-6);
    // At frame 11 the arms point forward (+z) and the body is lifted by 0.25:
    // the left elbow joint, 0.5 below the shoulder at rest, is 0.5 ahead.
    const PoseEvaluator wave(model.animations[0].file);
    const std::vector<Affine> finals = wave.Finals(11.0);
    // Joint 3 is l_lower. Its x stays at the shoulder's 0.3. The lift raises the body from 1 to
    // 1.25, and turning -90° about x swings the elbow's 0.5 drop forward to z = 0.5.
    EXPECT_NEAR(finals[3].t.x, 0.3, 1e-6);
    EXPECT_NEAR(finals[3].t.y, 1.25, 1e-6);
    EXPECT_NEAR(finals[3].t.z, 0.5, 1e-6);
    // Half way it is turned 45 degrees; beyond the end it shows frame 0.
    EXPECT_NEAR(wave.Finals(6.0)[3].t.z, 0.5 * std::sin(pi / 4.0), 1e-6);
    EXPECT_NEAR(wave.Finals(25.0)[3].t.z, 0.0, 1e-6);
}

// gun.json is abstract and only serves as an include. armed.json takes arm.json as its base: parts
// and colours are appended, an animation with a known name replaces the base's in place, and a new
// one is appended. The redefined "raise" pose replaces the base pose, so its mirrored entry for
// r_upper is gone.
TEST_F(ModelGenSource, BasesMergeAndIncludesPlaceTheirParts) {
    Write("gun.json", R"({ "abstract": true, "colors": { "steel": [0.5, 0.5, 0.5] },
        "parts": [ { "color": "steel", "box": { "min": [0, 0, 0], "max": [0.1, 0.1, 0.4] } } ] })");
    Write("armed.json", R"({ "base": "arm.json", "name": "TEST_ARMED",
        "parts": [ { "joint": "r_lower", "include": "gun.json", "rotate": [90, 0, 0], "at": [0, -0.4, 0] } ],
        "poses": { "raise": { "l_upper": [-45, 0, 0] } },
        "animations": [ { "name": "point", "fps": 5, "keys": [ { "time": 0, "pose": "raise" } ] },
                        { "name": "shoot", "fps": 5, "keys": [ { "time": 0, "pose": "raise" } ] } ] })");
    Write("arm.json", arm);
    EXPECT_FALSE(LoadModelSource(folder.path / "gun.json", folder.path).has_value());
    const ModelSource armed = Load("armed.json");
    EXPECT_EQ(armed.name, "TEST_ARMED");
    ASSERT_EQ(armed.parts.size(), 6u);
    EXPECT_EQ(armed.parts.back().joint, "r_lower");
    EXPECT_EQ(armed.parts.back().color, "steel");
    EXPECT_EQ(armed.colors.back().name, "steel");
    ASSERT_EQ(armed.animations.size(), 3u);
    EXPECT_EQ(armed.animations[1].name, "point");  // replaced in place
    EXPECT_DOUBLE_EQ(armed.animations[1].fps, 5.0);
    EXPECT_EQ(armed.animations[2].name, "shoot");
    EXPECT_DOUBLE_EQ(armed.poses.at("raise").at("l_upper").rotation.x, -45.0);
    EXPECT_EQ(armed.poses.at("raise").count("r_upper"), 0u);
    // The gun's far end (z 0.4 in its own frame) is turned to point down the forearm.
    const BuiltModel model = BuildModel(armed);
    double lowest = 10.0;
    for (const V3& p : StoredPositions(model.mesh)) lowest = std::min(lowest, p.y);
    // The shoulder is at height 1. The elbow is 0.5 lower, the forearm cylinder reaches 0.4
    // further down, and the gun placed at -0.4 turns its 0.4 length downward, so the lowest point
    // is at 1 - 0.5 - 0.4 - 0.4 = -0.3.
    EXPECT_NEAR(lowest, 1.0 - 0.5 - 0.4 - 0.4, 1e-6);
}

// A parent listed after its child and a repeated name must both throw, as must the single joint
// named "b". A parent listed before its child is accepted.
TEST(ModelGenSkeleton, RefusesAParentAfterItsChild) {
    EXPECT_THROW(Skeleton({{"arm", "body", {}, {}}, {"body", "", {}, {}}}), std::runtime_error);
    EXPECT_THROW(Skeleton({{"body", "", {}, {}}, {"body", "", {}, {}}}), std::runtime_error);
    EXPECT_THROW(Skeleton({{"b", "", {}, {}}}), std::runtime_error);
    EXPECT_NO_THROW(Skeleton({{"body", "", {}, {}}, {"arm", "body", {}, {}}}));
}

// Four refusals are tested: a 180° turn between two keys, two keys at the same time, a first key
// at 0.5 instead of 0, and a pose name that does not exist.
TEST(ModelGenAnimation, RefusesHalfTurnsBetweenKeysAndFallingTimes) {
    ModelSource model;
    model.joints = {{"body", "", {}, {}}};
    model.poses["spun"]["body"].rotation = {0, 180, 0};
    const Skeleton skeleton(model.joints);
    ms3d::File mesh;
    AnimationSource spin{"spin", 10.0, {{0.0, {}, {}}, {1.0, {"spun"}, {}}}};
    EXPECT_THROW(BuildAnimation(mesh, model, skeleton, spin), std::runtime_error);
    AnimationSource backwards{"back", 10.0, {{0.0, {}, {}}, {0.0, {}, {}}}};
    EXPECT_THROW(BuildAnimation(mesh, model, skeleton, backwards), std::runtime_error);
    AnimationSource late{"late", 10.0, {{0.5, {}, {}}}};
    EXPECT_THROW(BuildAnimation(mesh, model, skeleton, late), std::runtime_error);
    AnimationSource unknown{"unknown", 10.0, {{0.0, {"missing"}, {}}}};
    EXPECT_THROW(BuildAnimation(mesh, model, skeleton, unknown), std::runtime_error);
}

// The broken mesh has the following faults. With 3 vertices, triangle 0 names vertex 7. One normal
// has length 2. The group lists only triangle 0, so triangle 1 is not listed. The group names
// material 3 when there is 1 material. Vertex 2 names bone 4 with only 2 joints. "child" comes
// before its parent "root".
TEST(ModelGenChecks, FindBrokenIndicesBonesAndJointOrder) {
    ms3d::File file;
    file.vertices.resize(3);
    file.vertices[2].bone = 4;
    ms3d::Triangle triangle;
    triangle.vertices = {0, 1, 7};
    triangle.normals = {Vec3{0, 0, 1}, Vec3{0, 0, 1}, Vec3{0, 0, 2}};
    triangle.group = 0;
    file.triangles = {triangle, triangle};
    ms3d::Group group;
    group.name = "g";
    group.triangles = {0};
    group.material = 3;
    file.groups = {group};
    file.materials.resize(1);
    ms3d::Joint child;
    child.name = "child";
    child.parent = "root";
    ms3d::Joint root;
    root.name = "root";
    file.joints = {child, root};
    const std::vector<std::string> problems = CheckMesh(file);
    auto mentions = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("triangle 0 names a vertex out of range"));
    EXPECT_TRUE(mentions("normal that is not of unit length"));
    EXPECT_TRUE(mentions("triangle 1 is not listed once"));
    EXPECT_TRUE(mentions("names a material out of range"));
    EXPECT_TRUE(mentions("vertex 2 names a bone"));
    EXPECT_TRUE(mentions("comes before its parent"));

    ms3d::File animation = file;
    // Swapping the two joints makes the animation's joint order differ from the mesh's. Neither
    // joint has any keys, so both are also reported for lacking rotation keys.
    std::swap(animation.joints[0], animation.joints[1]);
    const std::vector<std::string> animationProblems = CheckAnimation(file, animation);
    EXPECT_TRUE(std::any_of(animationProblems.begin(), animationProblems.end(),
                            [](const std::string& p) { return p.find("differs from the model's") != std::string::npos; }));
    EXPECT_TRUE(std::any_of(animationProblems.begin(), animationProblems.end(),
                            [](const std::string& p) { return p.find("has no rotation keys") != std::string::npos; }));
}

TEST(ModelGenDescription, WritesTheKeywordsTheGameReads) {
    ModelSource source;
    source.name = "UNIT_TEST";
    source.scale = 1.5;
    source.cullFace = false;
    source.alphaTest = 0.5;
    source.inventorySize = 2.5;
    source.description = DescriptionSource{"Title", {"First line.", "Second line."}};
    source.animations = {{"idle", 10.0, {}}, {"walk", 10.0, {}}};
    // The expected text shows the layout: name and scale under [MODEL_BASEDATA], then FALSE for
    // culling, then TRUE and the threshold for alpha testing. A blank line closes both the
    // description block and the animation block.
    EXPECT_EQ(DescriptionText(source),
              "[MODEL_BASEDATA]\nUNIT_TEST\n1.5\n[MODEL_CULLFACE]\nFALSE\n[MODEL_ALPHATEST]\nTRUE\n0.5\n"
              "[MODEL_INVENTORYSIZE]\n2.5\n[MODEL_DESCRIPTION]\nTitle\nFirst line.\nSecond line.\n\n"
              "[MODEL_ANIMATION]\nidle\nwalk\n\n");
    // The two description lines are accepted, while three lines and five lines must both throw.
    source.description->lines.push_back("x");
    EXPECT_THROW(DescriptionText(source), std::runtime_error);
    source.description->lines = {"a1", "b2", "c3", "d4", "e5"};
    EXPECT_THROW(DescriptionText(source), std::runtime_error);
    EXPECT_EQ(ModelListText({"a/b", "c"}), "[MODEL_FILENAME]\na/b\nc\n\n");
}

// The animation file takes the model's stem, an underscore and the animation name. "a/b" with
// "c_dd" and "a/b_c" with "dd" therefore both produce "a/b_c_dd.ms3d", and the catalogue must
// refuse the clash.
TEST_F(ModelGenSource, CatalogueRefusesSharedNamesAndClashingFiles) {
    Write("a/b.json", R"({ "name": "ONE", "parts": [ { "color": "c", "box": { "size": [1, 1, 1] } } ], "colors": { "c": [1, 1, 1] },
        "animations": [ { "name": "c_dd", "fps": 10, "keys": [ { "time": 0 } ] } ] })");
    Write("a/b_c.json", R"({ "name": "TWO", "parts": [ { "color": "c", "box": { "size": [1, 1, 1] } } ], "colors": { "c": [1, 1, 1] },
        "animations": [ { "name": "dd", "fps": 10, "keys": [ { "time": 0 } ] } ] })");
    try {
        BuildCatalogue(LoadCatalogue(folder.path));
        FAIL() << "the clash was not found";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("both write 'a/b_c_dd.ms3d'"), std::string::npos) << error.what();
    }
    // Without the clashing animation, the two sources still share the name ONE, which must be
    // refused as well.
    Write("a/b_c.json", R"({ "name": "ONE", "parts": [ { "color": "c", "box": { "size": [1, 1, 1] } } ], "colors": { "c": [1, 1, 1] } })");
    EXPECT_THROW(BuildCatalogue(LoadCatalogue(folder.path)), std::runtime_error);
}

TEST_F(ModelGenSource, WrittenFilesReadBackThroughTheGamesCodec) {
    Write("src/arm.json", arm);
    const BuiltModel model = BuildModel(Load("src/arm.json"));
    WriteCatalogue({model}, folder.path / "model");
    for (const std::string& file : OutputFiles(model)) EXPECT_TRUE(fs::exists(folder.path / "model" / file)) << file;
    // The stem is the source's path relative to the loaded root, so it keeps its "src/" folder.
    EXPECT_EQ(folder.Read("model/loadmodel.ini"), "[MODEL_FILENAME]\nsrc/arm\n\n");

    std::string problem;
    std::FILE* stream = std::fopen((folder.path / "model/src/arm_wave.ms3d").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    const std::optional<ms3d::File> read = ms3d::Read(stream, problem);
    std::fclose(stream);
    ASSERT_TRUE(read.has_value()) << problem;
    const ms3d::File& wave = model.animations[0].file;
    ASSERT_EQ(read->vertices.size(), wave.vertices.size());
    for (std::size_t i = 0; i < wave.vertices.size(); ++i) {
        EXPECT_TRUE(Equal(read->vertices[i].position, wave.vertices[i].position));
        EXPECT_EQ(read->vertices[i].bone, wave.vertices[i].bone);
    }
    ASSERT_EQ(read->triangles.size(), wave.triangles.size());
    for (std::size_t i = 0; i < wave.triangles.size(); ++i) {
        EXPECT_EQ(read->triangles[i].vertices, wave.triangles[i].vertices);
        EXPECT_EQ(read->triangles[i].t, wave.triangles[i].t);
        EXPECT_TRUE(Equal(read->triangles[i].normals[1], wave.triangles[i].normals[1]));
    }
    ASSERT_EQ(read->materials.size(), wave.materials.size());
    EXPECT_EQ(read->materials[1].name, "1hand");
    EXPECT_FLOAT_EQ(read->fps, 20.0f);
    ASSERT_EQ(read->joints.size(), 5u);
    EXPECT_EQ(read->joints[4].parent, "r_upper");
    ASSERT_EQ(read->joints[1].rotationKeys.size(), 3u);
    EXPECT_FLOAT_EQ(read->joints[1].rotationKeys[1].time, wave.joints[1].rotationKeys[1].time);
    // The position key comes from the lift pose, which raises body joint 0 by 0.25 at the middle
    // key.
    EXPECT_FLOAT_EQ(read->joints[0].positionKeys[1].value.y, 0.25f);
}

// The shipped models: every one builds clean, and the names the game asks
// for are there.
class ModelGenContent : public ::testing::Test {
protected:
    // Building the whole shipped catalogue is done once for the suite, and every test in it reads
    // from the same vector.
    static void SetUpTestSuite() { models = new std::vector<BuiltModel>(BuildCatalogue(LoadCatalogue(contentRoot))); }
    static void TearDownTestSuite() {
        delete models;
        models = nullptr;
    }

    // Throws when no model has the name, so a missing model fails the test that asked for it.
    static const BuiltModel& Named(const std::string& name) {
        for (const BuiltModel& model : *models) {
            if (model.name == name) return model;
        }
        throw std::runtime_error("no model named " + name);
    }

    static std::set<std::string> AnimationNames(const BuiltModel& model) {
        std::set<std::string> names;
        for (const BuiltAnimation& animation : model.animations) names.insert(animation.name);
        return names;
    }

    static std::vector<BuiltModel>* models;
};

std::vector<BuiltModel>* ModelGenContent::models = nullptr;

TEST_F(ModelGenContent, ModelsTheGameFindsByNameAreListed) {
    for (const char* name : {"UNIT_HERO", "UNIT_HERO_HANDGUN", "UNIT_HERO_MACHETE", "UNIT_ENEMY_MUTANT", "UNIT_ENEMY_CLAWSHRIMP",
                             "WEAPON_HANDGUN", "WEAPON_MACHETE", "OBJECT_MENU_LOGO", "world/grass", "item/handgun/handgun",
                             "item/machete/machete", "item/ammo/ammo", "item/firstaid/firstaid", "item/labkey/labkey",
                             "item/valve/valve"}) {
        EXPECT_TRUE(Named(name).listed) << name;
    }
}

// Tile models are left out of the list, because the game loads them separately from the "world/"
// folder by the names in the room header.
TEST_F(ModelGenContent, TileModelsSitInTheWorldFolderUnderTheirOwnName) {
    for (const char* tile : {"crate", "lamp_post", "station_door", "pillar", "wall"}) {
        const BuiltModel& model = Named(std::string("world/") + tile);
        EXPECT_EQ(model.stem, std::string("world/") + tile);
        EXPECT_FALSE(model.listed) << tile;
    }
    EXPECT_EQ(AnimationNames(Named("world/station_door")), (std::set<std::string>{"open"}));
}

// std::includes works on the sorted sets, so the hero variants may carry extra animations. The
// enemies must match their sets exactly.
TEST_F(ModelGenContent, UnitsHaveEveryAnimationTheirCodePlays) {
    const std::set<std::string> hero{"idle", "walk", "startwalk", "startwalk2", "hit", "die", "combatidle",
                                     "tocombat", "fire", "reload", "swing1", "swing2", "step", "sidestep"};
    for (const char* name : {"UNIT_HERO", "UNIT_HERO_HANDGUN", "UNIT_HERO_MACHETE"}) {
        const std::set<std::string> names = AnimationNames(Named(name));
        EXPECT_TRUE(std::includes(names.begin(), names.end(), hero.begin(), hero.end())) << name;
    }
    EXPECT_EQ(AnimationNames(Named("UNIT_ENEMY_MUTANT")), (std::set<std::string>{"idle", "walk", "attack", "hit", "die"}));
    EXPECT_EQ(AnimationNames(Named("UNIT_ENEMY_CLAWSHRIMP")),
              (std::set<std::string>{"idle", "walk", "swing1", "swing2", "hit", "die"}));
}

// Lengths count frames from frame 1. Five time units at speed 2 make 10 frames, and two walk
// states make 20, so the walk's length is 21. Likewise the start takes 2 × 4 = 8 frames, for 9.
// Drawing takes 10 frames, for 11. A swing takes 20 frames, for 21.
TEST_F(ModelGenContent, HeroCyclesMatchTheTimingOfItsStates) {
    auto length = [](const BuiltModel& model, const std::string& name) {
        for (const BuiltAnimation& animation : model.animations) {
            if (animation.name == name) return AnimationLength(animation.file);
        }
        return -1.0;
    };
    for (const char* name : {"UNIT_HERO", "UNIT_HERO_HANDGUN", "UNIT_HERO_MACHETE"}) {
        const BuiltModel& hero = Named(name);
        // Two walk states of 5.0 time units at speed 2 make one stride.
        EXPECT_NEAR(length(hero, "walk"), 21.0, 1e-3) << name;
        // The start and stop take 2.0 time units at speed 4.
        EXPECT_NEAR(length(hero, "startwalk"), 9.0, 1e-3) << name;
        EXPECT_NEAR(length(hero, "startwalk2"), 9.0, 1e-3) << name;
        // Drawing takes 5.0 units at speed 2; a swing 10.0 at speed 2.
        EXPECT_NEAR(length(hero, "tocombat"), 11.0, 1e-3) << name;
        EXPECT_NEAR(length(hero, "swing1"), 21.0, 1e-3) << name;
    }
    // The start animations end in the walk's first and middle poses, which
    // the stop plays back from.
    const BuiltModel& hero = Named("UNIT_HERO");
    // A frame below 0 asks for the last frame, where a stopped animation rests.
    auto finals = [&](const std::string& name, double frame) {
        for (const BuiltAnimation& animation : hero.animations) {
            if (animation.name != name) continue;
            const PoseEvaluator evaluator(animation.file);
            // The sentinel below zero is swapped for evaluator.Length(), so the start animations
            // are compared at their final frame.
            return evaluator.Finals(frame < 0.0 ? evaluator.Length() : frame);
        }
        return std::vector<Affine>{};
    };
    // Frame 11 is the middle of the 21-frame walk, where startwalk2 must end.
    const std::vector<Affine> walkStart = finals("walk", 1.0), walkMiddle = finals("walk", 11.0);
    const std::vector<Affine> start = finals("startwalk", -1.0), start2 = finals("startwalk2", -1.0);
    ASSERT_EQ(start.size(), walkStart.size());
    for (std::size_t j = 0; j < start.size(); ++j) {
        EXPECT_NEAR(Length(start[j].t - walkStart[j].t), 0.0, 1e-5) << j;
        EXPECT_NEAR(Length(start2[j].t - walkMiddle[j].t), 0.0, 1e-5) << j;
    }
}

// Every animation is sampled at each half frame from 1 to its length. The lowest vertex must stay
// between -0.15 and 0.2, so feet neither sink nor float.
TEST_F(ModelGenContent, UnitsKeepTheirFeetOnTheGround) {
    for (const char* name : {"UNIT_HERO", "UNIT_HERO_HANDGUN", "UNIT_HERO_MACHETE", "UNIT_ENEMY_MUTANT", "UNIT_ENEMY_CLAWSHRIMP"}) {
        const BuiltModel& model = Named(name);
        for (const BuiltAnimation& animation : model.animations) {
            const PoseEvaluator evaluator(animation.file);
            double lowest = 10.0;
            for (double frame = 1.0; frame <= evaluator.Length(); frame += 0.5) {
                for (const V3& p : evaluator.Skin(model.mesh, frame)) lowest = std::min(lowest, p.y);
            }
            EXPECT_GT(lowest, -0.15) << name << " " << animation.name;
            EXPECT_LT(lowest, 0.2) << name << " " << animation.name;
        }
    }
}

TEST_F(ModelGenContent, HandgunMuzzleIsWhereTheFlashAppearsWhenAiming) {
    const BuiltModel& hero = Named("UNIT_HERO_HANDGUN");
    for (const BuiltAnimation& animation : hero.animations) {
        if (animation.name != "combatidle") continue;
        // The muzzle is checked at frame 1 of the aiming pose. Corners shared by several bore
        // triangles count once per triangle in the average.
        const std::vector<V3> skinned = PoseEvaluator(animation.file).Skin(hero.mesh, 1.0);
        // The bore is the only near-black flat colour: its centre is the muzzle.
        V3 muzzle;
        int count = 0;
        for (const ms3d::Triangle& triangle : hero.mesh.triangles) {
            if (hero.mesh.groups[triangle.group].name != "bore") continue;
            for (std::uint16_t v : triangle.vertices) {
                muzzle = muzzle + skinned[v];
                ++count;
            }
        }
        ASSERT_GT(count, 0);
        muzzle = muzzle * (1.0 / count);
        // The game shows the flash 0.7 ahead and 1.35 up.
        EXPECT_NEAR(muzzle.x, 0.0, 0.12);
        EXPECT_NEAR(muzzle.y, 1.35, 0.12);
        EXPECT_NEAR(muzzle.z, 0.7, 0.12);
        // Only the first "combatidle" is checked. Reaching the end of the loop means the model has
        // no such animation.
        return;
    }
    FAIL() << "no combatidle";
}

// The game's own loader reads every shipped model without a report, finds
// its animations and skins, and poses it as the tool expects.
class ModelGenInGame : public test::ModelFixture {};

// The whole catalogue is written into the fixture's "data/model" folder, and each model is loaded
// through the game's own loader.
TEST_F(ModelGenInGame, GameLoadsAndPosesEveryModelAsBuilt) {
    const std::vector<BuiltModel> models = BuildCatalogue(LoadCatalogue(contentRoot));
    WriteCatalogue(models, "data/model");
    for (const BuiltModel& built : models) {
        SCOPED_TRACE(built.stem);
        const std::unique_ptr<Model> model = Load(built.stem);
        ASSERT_TRUE(model->loaded);
        EXPECT_EQ(model->name, built.name);
        EXPECT_EQ(static_cast<std::size_t>(model->vertexCount), built.mesh.vertices.size());
        // Skins 0, 1, ... come first; a detail map (STEM_d) would follow them.
        for (std::size_t j = 0; j < built.skins.size(); ++j) {
            if (built.skins[j].stem != built.stem + "_d") {
                EXPECT_NE(model->skins[j], noGlName) << j;
            }
        }
        ASSERT_EQ(static_cast<std::size_t>(model->animationCount), built.animations.size());
        for (std::size_t a = 0; a < built.animations.size(); ++a) {
            const BuiltAnimation& animation = built.animations[a];
            // The game's animation index must equal the animation's position in the built list, so
            // both keep the description's order.
            const std::int16_t index = model->FindAnimation(animation.name);
            ASSERT_EQ(index, static_cast<std::int16_t>(a));
            const PoseEvaluator evaluator(animation.file);
            EXPECT_NEAR(model->animations[a].length, evaluator.Length(), 1e-3);
            // The test samples 40% of the way from frame 1 to the last frame; a length of 21, for
            // example, gives frame 9.
            const double frame = 1.0 + (evaluator.Length() - 1.0) * 0.4;
            model->EvaluateAnimation(index, static_cast<float>(frame));
            model->SkinVertices(index);
            const std::vector<V3> expected = evaluator.Skin(built.mesh, frame);
            ASSERT_EQ(model->skinnedVertices.size(), expected.size());
            double worst = 0.0;
            for (std::size_t v = 0; v < expected.size(); ++v) {
                const Vec3 p = model->skinnedVertices[v];
                worst = std::max(worst, Length(V3{p.x, p.y, p.z} - expected[v]));
            }
            // The game's skinned vertices must lie within 1e-3 of the tool's evaluation at the
            // same frame.
            EXPECT_LT(worst, 1e-3) << animation.name;
        }
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace pelra::modelgen
