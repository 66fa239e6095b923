/*
 * Tests the Model loader and its animation code end to end. Each test writes an .ms3d mesh and an
 * .ini description into data/model through the fixture, plus one .ms3d per listed animation named
 * stem_animation, then loads by stem. It checks the loaded fields, the reports gathered as Errors
 * and Log, and the vertices that EvaluateAnimation followed by SkinVertices produce. The cases
 * cover description keywords, skin and detail texture lookup, key times in frames, rotation
 * unwrapping and joint chains. They also cover how empty, damaged, cut-off or oversized input is
 * reported, and that later calls on such a model stay inside its arrays.
 */
#include "graphics/Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "graphics/TgaImage.h"

namespace pelra {
namespace {

using test::ArmFile;
using test::ExpectNear;
using test::halfTurn;
using test::MakeJoint;
using test::MakeMaterial;
using test::MakeTriangle;
using test::MakeVertex;
using test::SquareFile;

// Base data names the model "arm" at scale 1.0, so positions stay as ArmFile gives them, and the
// single listed animation "swing" makes Load look for arm_swing.ms3d.
const std::string armDescription = "[MODEL_BASEDATA]\narm\n1.0\n[MODEL_ANIMATION]\nswing\n\n";

// The arm's animation: the root turns from angles 0 at 0 s to keyAngles at
// 1 s (10 frames at 10 frames per second); the arm holds still relative to
// it; the free joint has no keys.
ms3d::File SwingFile(Vec3 armDirection, Vec3 keyAngles) {
    // Starting from the model's own file keeps joints, vertices and bones identical to the model,
    // so only the keys differ.
    ms3d::File file = ArmFile(armDirection);
    file.joints[0].rotationKeys = {{0.0f, {0, 0, 0}}, {1.0f, keyAngles}};
    file.joints[1].rotationKeys = {{0.0f, {0, 0, 0}}};
    return file;
}

// Adds arm helpers to the fixture, which supplies WriteModel, WriteMs3d, Load, Errors, Log, the
// dialogs and the device.
class ModelTest : public test::ModelFixture {
protected:
    // The arm model with its animation "swing".
    std::unique_ptr<Model> LoadArm(Vec3 armDirection, Vec3 keyAngles, const std::string& description = armDescription) {
        // WriteModel writes both the .ms3d and the .ini under the stem; the animation file goes
        // under arm_swing, the name built from the stem and the listed animation.
        WriteModel("arm", ArmFile(armDirection), description);
        WriteMs3d("arm_swing", SwingFile(armDirection, keyAngles));
        return Load("arm");
    }
    // The skinned positions of the arm at time.
    std::vector<Vec3> Pose(Model& model, float time) {
        // The evaluation must come first: it fills the animation's joint matrices, which
        // SkinVertices then applies to the vertices.
        model.EvaluateAnimation(0, time);
        model.SkinVertices(0);
        // Returned by value, so a later evaluation of the same model does not change a pose
        // already taken.
        return model.skinnedVertices;
    }
};

// Only t is turned over, as 1 - t: {0, 0.25, 1} becomes {1, 0.75, 0}, while s keeps its file
// values; the path is "./data/model/" plus the stem plus ".ms3d".
TEST_F(ModelTest, LoadsTheMeshWithTTurnedOver) {
    ms3d::File file = SquareFile();
    file.triangles[0].t = {0.0f, 0.25f, 1.0f};
    WriteModel("square", file, "[MODEL_BASEDATA]\nsquare\n1.0\n");
    const auto model = Load("square");
    EXPECT_TRUE(model->loaded);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_EQ(model->fileName, "square");
    EXPECT_EQ(model->path, "./data/model/square.ms3d");
    EXPECT_EQ(model->vertexCount, 4);
    EXPECT_EQ(model->triangleCount, 2);
    EXPECT_EQ(model->groupCount, 1);
    EXPECT_EQ(model->materialCount, 1);
    EXPECT_EQ(model->jointCount, 0);
    EXPECT_EQ(model->animationCount, 0);
    EXPECT_EQ(model->triangles[0].t, (std::array<float, 3>{1.0f, 0.75f, 0.0f}));
    EXPECT_EQ(model->triangles[0].s, (std::array<float, 3>{0.0f, 1.0f, 0.5f}));
    EXPECT_EQ(model->groups[0].name, "square");
    EXPECT_EQ(model->groups[0].triangleCount, 2);
    EXPECT_TRUE(model->groups[0].visible);
    EXPECT_EQ(model->materials[0].name, "plain");
    EXPECT_FALSE(model->materials[0].hasTexture);
    // skinnedVertices is sized to the vertex count at load, so evaluation later needs no
    // allocation.
    EXPECT_EQ(model->skinnedVertices.size(), 4u);
}

// One description that uses every keyword the loader reads, each followed by its value lines.
TEST_F(ModelTest, ReadsEveryDescriptionKeyword) {
    WriteModel("full", SquareFile(),
               "[MODEL_INVENTORYSIZE]\n0.5\n"
               "[MODEL_BASEDATA]\nCRATE_BIG\n1.5\n"
               "[MODEL_TEXTUREBLEND]\nAVERAGE\n0.25\n"
               "[MODEL_CULLFACE]\nFALSE\n"
               "[MODEL_ALPHATEST]\nTRUE\n0.4\n"
               "[MODEL_DETAILMAP]\nFALSE\n8.0\n"
               "[MODEL_DESCRIPTION]\nA big crate\nMade of wood.\nHeavy.\n\n"
               "[MODEL_ANIMATION]\n");
    const auto model = Load("full");
    EXPECT_EQ(model->name, "CRATE_BIG");
    EXPECT_EQ(model->scale, 1.5f);
    // AVERAGE maps to 2; the blend-mode test below shows ADDITIVE as 1 and NEGATIVE as 3.
    EXPECT_EQ(model->blendMode, 2);
    EXPECT_EQ(model->blendValue, 0.25f);
    EXPECT_FALSE(model->cullFace);
    EXPECT_TRUE(model->alphaTest);
    EXPECT_FLOAT_EQ(model->alphaRef, 0.4f);
    EXPECT_FALSE(model->detailMap);
    EXPECT_EQ(model->detailScale, 8.0f);
    EXPECT_EQ(model->descriptionTitle, "A big crate");
    // lastDescriptionLine is the index of the last line, not a count: two lines after the title
    // give 1.
    EXPECT_EQ(model->lastDescriptionLine, 1);
    EXPECT_EQ(model->descriptionLines[0], "Made of wood.");
    EXPECT_EQ(model->descriptionLines[1], "Heavy.");
    EXPECT_EQ(model->inventorySize, 0.5f);
    // A bare animation keyword with nothing listed gives zero animations and no report.
    EXPECT_EQ(model->animationCount, 0);
    EXPECT_TRUE(Errors().empty());
}

// A description without base data keeps the defaults: name "MODEL", scale 1, blend mode 0 with
// value 1, no alpha test, inventory size 1.
TEST_F(ModelTest, WithoutBaseDataTheDefaultsStay) {
    WriteModel("plain", SquareFile(), "[MODEL_CULLFACE]\nTRUE\n");
    const auto model = Load("plain");
    EXPECT_EQ(model->name, "MODEL");
    EXPECT_EQ(model->scale, 1.0f);
    EXPECT_TRUE(model->cullFace);
    EXPECT_EQ(model->blendMode, 0);
    EXPECT_EQ(model->blendValue, 1.0f);
    EXPECT_FALSE(model->alphaTest);
    EXPECT_EQ(model->lastDescriptionLine, 0);
    EXPECT_EQ(model->inventorySize, 1.0f);
    // At the default scale 1 a vertex keeps its file position.
    ExpectNear(model->vertices[2].position, {1, 0, 1});
    // With no textured material, every skin slot and the detail texture keep noGlName.
    for (std::uint32_t skin : model->skins) EXPECT_EQ(skin, noGlName);
    EXPECT_EQ(model->detailTexture, noGlName);
}

// Words are matched case-sensitively: "additive", "NONE" and an empty word all leave mode 0, yet
// the value line after them is still read, giving 0.5 in every case.
TEST_F(ModelTest, BlendModeByItsWordAndOtherWordsLeaveIt) {
    const std::pair<const char*, std::int16_t> cases[] = {
        {"ADDITIVE", 1}, {"AVERAGE", 2}, {"NEGATIVE", 3}, {"additive", 0}, {"NONE", 0}, {"", 0}};
    for (const auto& [word, mode] : cases) {
        WriteModel("blend", SquareFile(), std::string("[MODEL_TEXTUREBLEND]\n") + word + "\n0.5\n");
        const auto model = Load("blend");
        EXPECT_EQ(model->blendMode, mode) << word;
        EXPECT_EQ(model->blendValue, 0.5f) << word;
    }
}

// A title with no further lines gives -1, one below the first index. A repeated description or
// base-data section overwrites the earlier one instead of adding to it, unlike animation sections.
TEST_F(ModelTest, DescriptionWithoutFurtherLinesHasLastLineMinusOneAndRepeatedSectionsOverwrite) {
    WriteModel("notes", SquareFile(),
               "[MODEL_DESCRIPTION]\nFirst\nold line\n\n[MODEL_DESCRIPTION]\nSecond\n\n"
               "[MODEL_BASEDATA]\nONE\n1.0\n[MODEL_BASEDATA]\nTWO\n1.0\n");
    const auto model = Load("notes");
    EXPECT_EQ(model->descriptionTitle, "Second");
    EXPECT_EQ(model->lastDescriptionLine, -1);
    EXPECT_EQ(model->name, "TWO");
}

// Animation sections append: two names from the first section, then one from the second, in that
// order.
TEST_F(ModelTest, AnimationSectionsAppendInOrder) {
    WriteModel("arm", ArmFile(), "[MODEL_ANIMATION]\nswing\nwave\n\n[MODEL_ANIMATION]\nrest\n");
    // Each listed name needs its own file, stem_name, or it is reported missing.
    for (const char* name : {"arm_swing", "arm_wave", "arm_rest"}) WriteMs3d(name, SwingFile({1, 0, 0}, {0, 0, 1}));
    const auto model = Load("arm");
    ASSERT_EQ(model->animationCount, 3);
    EXPECT_EQ(model->animations[0].name, "swing");
    EXPECT_EQ(model->animations[1].name, "wave");
    EXPECT_EQ(model->animations[2].name, "rest");
    EXPECT_EQ(model->FindAnimation("wave"), 1);
    EXPECT_TRUE(Errors().empty());
    // The log order shows the files are loaded in listing order, swing before rest.
    const std::string log = Log();
    const auto swing = log.find(" Animation loaded: 'swing'");
    const auto rest = log.find(" Animation loaded: 'rest'");
    ASSERT_NE(swing, std::string::npos);
    ASSERT_NE(rest, std::string::npos);
    EXPECT_LT(swing, rest);
}

// Key times in seconds are multiplied by the fps of the file they came from. Model: 0.1 s × 30 = 3
// frames. Animation: 0.25 s × 24 = 6 and 0.5 s × 24 = 12. The length is the latest key over all
// joints and both key kinds, so joint 2's position key at 12 wins over the rotation key at 6.
TEST_F(ModelTest, KeyTimesAreKeptInFramesAndTheLengthIsTheLatestKey) {
    ms3d::File model = ArmFile();
    model.fps = 30.0f;
    model.joints[1].positionKeys = {{0.1f, {0, 0, 0}}};
    ms3d::File animation = ArmFile();
    animation.fps = 24.0f;
    animation.joints[0].rotationKeys = {{0.0f, {}}, {0.25f, {}}};
    animation.joints[2].positionKeys = {{0.5f, {}}};
    WriteModel("arm", model, armDescription);
    WriteMs3d("arm_swing", animation);
    const auto loaded = Load("arm");
    ASSERT_EQ(loaded->animationCount, 1);
    EXPECT_FLOAT_EQ(loaded->joints[1].positionKeys[0].time, 3.0f);
    EXPECT_EQ(loaded->joints[1].positionKeyCount, 1);
    const Model::Animation& swing = loaded->animations[0];
    // The animation keeps its own fps, not the model's 30.
    EXPECT_EQ(swing.fps, 24.0f);
    EXPECT_FLOAT_EQ(swing.joints[0].rotationKeys[1].time, 6.0f);
    EXPECT_FLOAT_EQ(swing.joints[2].positionKeys[0].time, 12.0f);
    EXPECT_FLOAT_EQ(swing.length, 12.0f);
}

// Joints in the animation file past the model's count are not copied.
TEST_F(ModelTest, AnimationFileJointCountIsNotUsedBeyondTheModels) {
    ms3d::File animation = SwingFile({1, 0, 0}, {0, 0, 1});
    animation.joints.push_back(MakeJoint("extra", "", {9, 9, 9}, {{5.0f, {}}}));
    WriteModel("arm", ArmFile(), armDescription);
    WriteMs3d("arm_swing", animation);
    const auto model = Load("arm");
    // The copy is sized to the model's three joints, so the appended fourth is dropped and its 5 s
    // key cannot raise the length above SwingFile's 1 s = 10 frames.
    EXPECT_EQ(model->animations[0].joints.size(), 3u);
    // The extra joint's key at 50 frames does not count.
    EXPECT_FLOAT_EQ(model->animations[0].length, 10.0f);
}

// Scale 2 multiplies the model's vertices once the animations hold their copies, so those copies
// and all joints stay unscaled.
TEST_F(ModelTest, ScaleIsAppliedAfterTheAnimationsTookTheirCopies) {
    const auto model = LoadArm({1, 0, 0}, {0, 0, 0}, "[MODEL_BASEDATA]\narm\n2.0\n[MODEL_ANIMATION]\nswing\n");
    ASSERT_EQ(model->animationCount, 1);
    // ArmFile's vertex 1 at (3, 0, 0) doubles to (6, 0, 0); the unboned vertex 2 at (0, 0, 7)
    // doubles to (0, 0, 14).
    ExpectNear(model->vertices[1].position, {6, 0, 0});
    ExpectNear(model->vertices[2].position, {0, 0, 14});
    const Model::Animation& swing = model->animations[0];
    // Unscaled and in bone space: three along the arm is one past its joint.
    ExpectNear(swing.vertices[1].position, {1, 0, 0});
    ExpectNear(swing.vertices[2].position, {0, 0, 7});
    ExpectNear(swing.joints[1].position, {2, 0, 0});
    // Joints of the model itself keep their positions too.
    ExpectNear(model->joints[1].position, {2, 0, 0});
    // At frame 0 with zero keys, the bone-space (1, 0, 0) goes back through the arm joint at (2,
    // 0, 0), giving the unscaled (3, 0, 0).
    const std::vector<Vec3> pose = Pose(*model, 0.0f);
    ExpectNear(pose[1], {3, 0, 0});
    // A vertex without a bone stays unscaled too: the draw scales every
    // vertex of an animated model once, as it does for the static one.
    ExpectNear(pose[2], {0, 0, 7});
}

// Each extent is the largest signed value, not a magnitude. After scale 2 the largest x or z is z
// = 3 × 2 = 6, although x = -4 × 2 = -8 and z = -6 × 2 = -12 lie farther out. Up is the largest y,
// 2 × 2 = 4; down is the largest -y, 1 × 2 = 2.
TEST_F(ModelTest, BoundsAreTheLargestCoordinatesAfterScaling) {
    ms3d::File file = SquareFile();
    file.vertices = {MakeVertex({1, 2, 0.5f}), MakeVertex({-4, -1, 3}), MakeVertex({0.5f, 0, -6}), MakeVertex({0, 0, 0})};
    WriteModel("bounds", file, "[MODEL_BASEDATA]\nbounds\n2.0\n");
    const auto model = Load("bounds");
    EXPECT_FLOAT_EQ(model->extentXZ, 6.0f);
    EXPECT_FLOAT_EQ(model->extentUp, 4.0f);
    EXPECT_FLOAT_EQ(model->extentDown, 2.0f);

    // Every x and z is negative and every y is positive, so with the start value 0 both extentXZ
    // and extentDown stay 0.
    file.vertices = {MakeVertex({-1, 1, -1}), MakeVertex({-2, 3, -2}), MakeVertex({-1, 2, -1}), MakeVertex({-1, 1, -3})};
    WriteModel("above", file, "");
    const auto above = Load("above");
    // Bounds start from 0.
    EXPECT_EQ(above->extentXZ, 0.0f);
    EXPECT_EQ(above->extentUp, 3.0f);
    EXPECT_EQ(above->extentDown, 0.0f);
}

// Writes a 2×2 skin image, filled with 200, named after a model stem with an optional digit.
class ModelSkinTest : public test::ModelFixture {
protected:
    void WriteSkin(const std::string& name, bool withBmp) {
        TgaImage image;
        image.width = 2;
        image.height = 2;
        image.pixels.assign(image.ByteCount(), 200);
        ASSERT_TRUE(WriteTga("data/model/" + name + ".tga", image));
        // Only a .bmp of the name lets the skin be looked for at all.
        if (withBmp) WriteText("data/model/" + name + ".bmp", "");
    }
};

// Only names starting with a digit and having a texture name ending in .bmp take a skin index.
// "3metal" gives 3 and "1one" gives 1. "body", "9odd" and "0zero" are textured with index 0.
// "plain" (no texture) and "7top" (texture "x") are untextured.
TEST_F(ModelSkinTest, SkinsFollowTheDigitOfTheMaterialName) {
    ms3d::File file = SquareFile();
    file.materials = {MakeMaterial("3metal", "metal.bmp"), MakeMaterial("plain", ""), MakeMaterial("body", "b.bmp"),
                      MakeMaterial("9odd", "odd.bmp"), MakeMaterial("0zero", "zero.bmp"), MakeMaterial("7top", "x"),
                      MakeMaterial("1one", "one.bmp")};
    WriteModel("crate", file, "");
    WriteSkin("crate", true);
    WriteSkin("crate3", true);
    // crate5 has only the .tga, so no skin is loaded for slot 5.
    WriteSkin("crate5", false);
    const auto model = Load("crate");
    ASSERT_TRUE(model->loaded);
    const std::vector<std::pair<bool, std::int16_t>> expected = {{true, 3}, {false, 0}, {true, 0}, {true, 0},
                                                                 {true, 0}, {false, 0}, {true, 1}};
    for (std::size_t m = 0; m < expected.size(); ++m) {
        EXPECT_EQ(model->materials[m].hasTexture, expected[m].first) << m;
        EXPECT_EQ(model->materials[m].skinIndex, expected[m].second) << m;
    }
    // GL names are handed out in load order: the unsuffixed crate skin gets 1 in slot 0 and crate3
    // gets 2 in slot 3; the loop below checks the remaining slots up to 7.
    EXPECT_EQ(model->skins[0], 1u);
    EXPECT_EQ(model->skins[3], 2u);
    for (std::size_t j : {1u, 2u, 4u, 5u, 6u, 7u}) EXPECT_EQ(model->skins[j], noGlName) << j;
    EXPECT_EQ(model->detailTexture, noGlName);
    EXPECT_TRUE(Errors().empty()) << Errors().front();

    // Release gives both texture names back to the device in the order they were made and resets
    // every slot to noGlName.
    model->Release();
    EXPECT_EQ(device->deleted, (std::vector<std::uint32_t>{1, 2}));
    for (std::uint32_t skin : model->skins) EXPECT_EQ(skin, noGlName);
}

// A detail map is asked for, but since no material has a texture neither skins nor the detail
// texture are loaded, and nothing is reported.
TEST_F(ModelSkinTest, WithoutATexturedMaterialNoSkinIsLoaded) {
    WriteModel("crate", SquareFile(), "[MODEL_DETAILMAP]\nTRUE\n4.0\n");
    WriteSkin("crate", true);
    const auto model = Load("crate");
    for (std::uint32_t skin : model->skins) EXPECT_EQ(skin, noGlName);
    EXPECT_EQ(model->detailTexture, noGlName);
    EXPECT_TRUE(Errors().empty());
}

// The detail texture is the model stem plus "_d"; floor_d.tga alone, without a .bmp, is enough
// here. skins[0] stays empty because no floor skin file exists.
TEST_F(ModelSkinTest, DetailMapIsTheStemWithD) {
    ms3d::File file = SquareFile();
    file.materials[0].texture = "wood.bmp";
    WriteModel("floor", file, "[MODEL_DETAILMAP]\nTRUE\n4.0\n");
    WriteSkin("floor_d", false);
    const auto model = Load("floor");
    EXPECT_TRUE(model->detailMap);
    EXPECT_EQ(model->detailScale, 4.0f);
    EXPECT_EQ(model->detailTexture, 1u);
    EXPECT_EQ(model->skins[0], noGlName);
    EXPECT_TRUE(Errors().empty());

    // Without a wall_d file the detail texture stays noGlName and the missing file is reported
    // under its .bmp name.
    WriteModel("wall", file, "[MODEL_DETAILMAP]\nTRUE\n4.0\n");
    const auto wall = Load("wall");
    EXPECT_EQ(wall->detailTexture, noGlName);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_ENGINE: File './data/model/wall_d.bmp' not found!"}));
}

// Lookup is exact and case-sensitive: "Swing" misses and the miss is reported naming the model.
TEST_F(ModelTest, FindAnimationByExactName) {
    const auto model = LoadArm({1, 0, 0}, {0, 0, 1});
    EXPECT_EQ(model->FindAnimation("swing"), 0);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(model->FindAnimation("Swing"), -1);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_MODEL: Model 'arm': Animation 'Swing' not found!"}));

    WriteModel("square", SquareFile(), "");
    const auto still = Load("square");
    // Clears the earlier report so the check below sees only this model's reports; a model with no
    // animations returns -1 without any report.
    dialogs.shown.clear();
    EXPECT_EQ(still->FindAnimation("swing"), -1);
    EXPECT_TRUE(Errors().empty());
}

struct PoseCase {
    const char* name;
    Vec3 armDirection;
    Vec3 keyAngles;
    // Time in frames, as passed to EvaluateAnimation.
    float time;
    Vec3 onRoot;  // the vertex one unit along the arm, on the root joint
    Vec3 onArm;   // the vertex three units along the arm, on the arm joint
};

class ModelPoseTest : public ModelTest, public testing::WithParamInterface<PoseCase> {};

// Each case loads the arm along one axis, turns the root by keyAngles over 10 frames, and checks
// both boned vertices at the given time.
TEST_P(ModelPoseTest, SkinnedVerticesFollowTheirJoints) {
    const PoseCase& c = GetParam();
    const auto model = LoadArm(c.armDirection, c.keyAngles);
    ASSERT_EQ(model->animationCount, 1);
    // One key at 1 s at 10 fps gives a length of 10 frames.
    ASSERT_FLOAT_EQ(model->animations[0].length, 10.0f);
    const std::vector<Vec3> pose = Pose(*model, c.time);
    ExpectNear(pose[0], c.onRoot);
    ExpectNear(pose[1], c.onArm);
    // No bone: where the model has it; the free joint has no keys and stays.
    ExpectNear(pose[2], {0, 0, 7});
    ExpectNear(pose[3], {5, 1, 0});
}

// Both coordinates of a unit vector an eighth turn round, for the halfway case.
const float r = std::sqrt(0.5f);

// halfTurn / 2 is a quarter turn, so about z the arm along x moves onto y: (1,0,0) to (0,1,0) and
// (3,0,0) to (0,3,0). At frame 5 of 10 the turn is an eighth, giving (r, r, 0). Times before 0
// hold the first key, and 10.5, past the length, gives the frame-zero pose.
INSTANTIATE_TEST_SUITE_P(
    Chain, ModelPoseTest,
    testing::Values(PoseCase{"QuarterTurnAboutZ", {1, 0, 0}, {0, 0, halfTurn / 2}, 10.0f, {0, 1, 0}, {0, 3, 0}},
                    PoseCase{"QuarterTurnAboutX", {0, 1, 0}, {halfTurn / 2, 0, 0}, 10.0f, {0, 0, 1}, {0, 0, 3}},
                    PoseCase{"QuarterTurnAboutY", {0, 0, 1}, {0, halfTurn / 2, 0}, 10.0f, {1, 0, 0}, {3, 0, 0}},
                    PoseCase{"HalfwayIsAnEighthTurn", {1, 0, 0}, {0, 0, halfTurn / 2}, 5.0f, {r, r, 0}, {3 * r, 3 * r, 0}},
                    PoseCase{"FirstKey", {1, 0, 0}, {0, 0, halfTurn / 2}, 0.0f, {1, 0, 0}, {3, 0, 0}},
                    PoseCase{"BeforeTheFirstKey", {1, 0, 0}, {0, 0, halfTurn / 2}, -3.0f, {1, 0, 0}, {3, 0, 0}},
                    PoseCase{"BeyondTheLengthIsFrameZero", {1, 0, 0}, {0, 0, halfTurn / 2}, 10.5f, {1, 0, 0}, {3, 0, 0}}),
    [](const testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.name); });

// The root and the free joint have no parent (-1); the arm joint's parent is the root at index 0.
TEST_F(ModelTest, FinalMatricesOfTheChain) {
    const auto model = LoadArm({1, 0, 0}, {0, 0, halfTurn / 2});
    model->EvaluateAnimation(0, 10.0f);
    const Model::Animation& swing = model->animations[0];
    EXPECT_EQ(swing.matrices[0].parentIndex, -1);
    EXPECT_EQ(swing.matrices[1].parentIndex, 0);
    EXPECT_EQ(swing.matrices[2].parentIndex, -1);
    const Matrix34& root = swing.matrices[0].final;
    ExpectNear(Rotate(root, {1, 0, 0}), {0, 1, 0});
    ExpectNear(root.Translation(), {0, 0, 0});
    // After the quarter turn the arm joint's final translation moves from its bind (2,0,0) to
    // (0,2,0), while absolute keeps the bind place; the free joint's final stays at (5,0,0).
    ExpectNear(swing.matrices[1].final.Translation(), {0, 2, 0});
    ExpectNear(swing.matrices[1].absolute.Translation(), {2, 0, 0});
    ExpectNear(swing.matrices[2].final.Translation(), {5, 0, 0});
}

// The root's position key goes from 0 to (0,4,0) over 10 frames; at frame 5 it is (0,2,0). Both
// boned vertices shift by 2 in y, the child with its parent, while the free joint's vertex stays.
TEST_F(ModelTest, PositionKeysMoveTheJointAndItsChildren) {
    ms3d::File animation = SwingFile({1, 0, 0}, {0, 0, 0});
    animation.joints[0].positionKeys = {{0.0f, {0, 0, 0}}, {1.0f, {0, 4, 0}}};
    WriteModel("arm", ArmFile(), armDescription);
    WriteMs3d("arm_swing", animation);
    const auto model = Load("arm");
    const std::vector<Vec3> pose = Pose(*model, 5.0f);
    ExpectNear(pose[0], {1, 2, 0});
    ExpectNear(pose[1], {3, 2, 0});
    ExpectNear(pose[3], {5, 1, 0});
}

// Arbitrary bind rotations and positions with all-zero keys must reproduce the model's vertices at
// every time, so keys act relative to the bind pose.
TEST_F(ModelTest, KeysOfZeroGiveTheModelBackWhateverTheJointsBindPose) {
    ms3d::File file = ArmFile();
    file.joints[0].rotation = {0.3f, -0.5f, 1.1f};
    file.joints[0].position = {1, 2, 3};
    file.joints[1].rotation = {-0.7f, 0.2f, 0.4f};
    file.joints[1].position = {0.5f, -1, 2};
    file.vertices[0].position = {2, -1, 4};
    file.vertices[1].position = {-3, 0.5f, 1};
    // The animation copies the model file, so its joints and bind pose match the model's.
    ms3d::File animation = file;
    animation.joints[0].rotationKeys = {{0.0f, {}}, {1.0f, {}}};
    animation.joints[1].positionKeys = {{0.0f, {}}};
    WriteModel("arm", file, armDescription);
    WriteMs3d("arm_swing", animation);
    const auto model = Load("arm");
    for (float time : {0.0f, 4.0f, 10.0f}) {
        const std::vector<Vec3> pose = Pose(*model, time);
        for (std::size_t k = 0; k < pose.size(); ++k) ExpectNear(pose[k], model->vertices[k].position);
    }
}

// Indices 5 and -1 are out of range and change nothing: no reallocation, and the skinned vertices
// still equal the model's.
TEST_F(ModelTest, EvaluatingAllocatesNothingAndIgnoresAnimationsThatDoNotExist) {
    const auto model = LoadArm({1, 0, 0}, {0, 0, 1});
    const Vec3* before = model->skinnedVertices.data();
    model->EvaluateAnimation(5, 3.0f);
    model->EvaluateAnimation(-1, 3.0f);
    model->SkinVertices(-1);
    EXPECT_EQ(model->skinnedVertices.data(), before);
    for (std::size_t k = 0; k < model->skinnedVertices.size(); ++k) {
        ExpectNear(model->skinnedVertices[k], model->vertices[k].position);
    }
}

struct UnwrapCase {
    const char* name;
    std::vector<float> angles;
    std::vector<float> expected;
};

class ModelUnwrapTest : public ModelTest, public testing::WithParamInterface<UnwrapCase> {};

// Each rotation key's angles are moved by whole turns to within half a turn of the key before as
// already moved; y stays 0 throughout.
TEST_P(ModelUnwrapTest, RotationKeysMoveByWholeTurnsToWithinHalfATurnOfTheKeyBefore) {
    ms3d::File animation = ArmFile();
    const std::vector<float>& angles = GetParam().angles;
    for (std::size_t k = 0; k < angles.size(); ++k) {
        // Key k sits at time k seconds and carries the same angle on x and z, so both axes are
        // unwrapped alike.
        animation.joints[0].rotationKeys.push_back({static_cast<float>(k), {angles[k], 0.0f, angles[k]}});
    }
    WriteModel("arm", ArmFile(), armDescription);
    WriteMs3d("arm_swing", animation);
    const auto model = Load("arm");
    const std::vector<Model::Keyframe>& keys = model->animations[0].joints[0].rotationKeys;
    ASSERT_EQ(keys.size(), GetParam().expected.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        EXPECT_NEAR(keys[k].value.x, GetParam().expected[k], 1e-5f) << k;
        EXPECT_NEAR(keys[k].value.z, GetParam().expected[k], 1e-5f) << k;
        EXPECT_EQ(keys[k].value.y, 0.0f);
    }
}

constexpr float turn = 2.0f * 3.14159265358f;

INSTANTIATE_TEST_SUITE_P(
    Keys, ModelUnwrapTest,
    testing::Values(UnwrapCase{"SmallStepsStay", {0.0f, 1.0f, 3.0f, 1.0f}, {0.0f, 1.0f, 3.0f, 1.0f}},
                    UnwrapCase{"AcrossHalfTurn", {3.0f, -3.0f}, {3.0f, -3.0f + turn}},
                    // Each key is compared with the one before as already raised.
                    UnwrapCase{"ComparedWithTheRaisedKey", {3.0f, -3.0f, -2.9f, 3.1f}, {3.0f, -3.0f + turn, -2.9f + turn, 3.1f}},
                    UnwrapCase{"UpwardJumpIsLowered", {0.0f, 4.0f}, {0.0f, 4.0f - turn}},
                    UnwrapCase{"SwingBackAndForthAcrossHalfTurn", {3.0f, -3.0f, 3.0f, -3.0f}, {3.0f, -3.0f + turn, 3.0f, -3.0f + turn}},
                    UnwrapCase{"SeveralTurnsAway", {0.5f, 0.25f + 3 * turn, -0.25f - 2 * turn}, {0.5f, 0.25f, -0.25f}},
                    UnwrapCase{"JustUnderHalfTurnStays", {0.0f, 3.14f}, {0.0f, 3.14f}}),
    [](const testing::TestParamInfo<UnwrapCase>& info) { return std::string(info.param.name); });

// The end key -3.0 is unwrapped to about 3.283, so halfway at frame 5 the angle is about 3.14 and
// (1,0,0) turns to about (-1,0,0).
TEST_F(ModelTest, SwingAcrossHalfATurnTakesTheShortWay) {
    // Keys at 3.0 and -3.0 about z lie 0.28 apart the short way round.
    ms3d::File animation = SwingFile({1, 0, 0}, {0, 0, -3.0f});
    animation.joints[0].rotationKeys[0].value = {0, 0, 3.0f};
    WriteModel("arm", ArmFile(), armDescription);
    WriteMs3d("arm_swing", animation);
    const auto model = Load("arm");
    const std::vector<Vec3> pose = Pose(*model, 5.0f);
    ExpectNear(pose[0], {-1, 0, 0});
}

// Joint 1 keeps no rotation keys at all, yet the quarter turn of its parent still carries its
// vertex from (3,0,0) to (0,3,0).
TEST_F(ModelTest, JointWithoutKeysFollowsItsParent) {
    ms3d::File animation = SwingFile({1, 0, 0}, {0, 0, halfTurn / 2});
    animation.joints[1].rotationKeys.clear();
    WriteModel("arm", ArmFile(), armDescription);
    WriteMs3d("arm_swing", animation);
    const auto model = Load("arm");
    const std::vector<Vec3> pose = Pose(*model, 10.0f);
    ExpectNear(pose[1], {0, 3, 0});
    ExpectNear(model->animations[0].matrices[1].final.Translation(), {0, 2, 0});
    // A root without keys stays where it is.
    ExpectNear(pose[3], {5, 1, 0});
}

// Parent names of one character are not looked up: joints naming "r" get no parent even though a
// joint "r" exists, and unlike a misordered parent this is not reported.
TEST_F(ModelTest, ParentNamesShorterThanTwoCharactersAreNotSet) {
    ms3d::File file = ArmFile();
    file.joints[2].name = "";  // an unnamed joint after the root, whose parent is ""
    ms3d::File animation = SwingFile({1, 0, 0}, {0, 0, halfTurn / 2});
    animation.joints[2].name = "";
    animation.joints[1].parent = "r";
    animation.joints[2].parent = "r";
    animation.joints.push_back(MakeJoint("r", "", {0, 0, 0}));
    file.joints.push_back(MakeJoint("r", "", {0, 0, 0}));
    WriteModel("arm", file, armDescription);
    WriteMs3d("arm_swing", animation);
    const auto model = Load("arm");
    EXPECT_TRUE(Errors().empty());
    for (const Model::JointMatrices& m : model->animations[0].matrices) EXPECT_EQ(m.parentIndex, -1);
}

// ShowAllGroups sets visible on every group, whatever it was.
TEST_F(ModelTest, ShowAllGroupsShowsHiddenGroups) {
    ms3d::File file = ArmFile();
    file.groups.push_back(file.groups[0]);
    WriteModel("arm", file, "");
    const auto model = Load("arm");
    model->groups[0].visible = false;
    model->groups[1].visible = false;
    model->ShowAllGroups();
    EXPECT_TRUE(model->groups[0].visible);
    EXPECT_TRUE(model->groups[1].visible);
}

// Release clears loaded, empties the arrays and resets the counts.
TEST_F(ModelTest, ReleaseFreesEverything) {
    const auto model = LoadArm({1, 0, 0}, {0, 0, 1});
    model->Release();
    EXPECT_FALSE(model->loaded);
    EXPECT_TRUE(model->vertices.empty());
    EXPECT_TRUE(model->animations.empty());
    EXPECT_TRUE(model->skinnedVertices.empty());
    EXPECT_EQ(model->vertexCount, 0);
    EXPECT_EQ(model->animationCount, 0);
    // Safe on what is left.
    model->EvaluateAnimation(0, 1.0f);
    model->SkinVertices(0);
    model->ShowAllGroups();
    model->Release();
}

// spoil edits a valid file into one with an empty section; errors holds the expected reports in
// order.
struct EmptySectionCase {
    const char* name;
    void (*spoil)(ms3d::File&);
    std::vector<std::string> errors;
};

class ModelEmptySectionTest : public ModelTest, public testing::WithParamInterface<EmptySectionCase> {};

// Empty sections are reported, yet loading goes on: the model counts as loaded and the description
// is read afterwards.
TEST_P(ModelEmptySectionTest, IsReportedAndReadingGoesOn) {
    ms3d::File file = SquareFile();
    GetParam().spoil(file);
    WriteModel("hollow", file, "[MODEL_BASEDATA]\nHOLLOW\n1.0\n");
    const auto model = Load("hollow");
    EXPECT_EQ(Errors(), GetParam().errors);
    EXPECT_TRUE(model->loaded);
    // The description was still read.
    EXPECT_EQ(model->name, "HOLLOW");
}

// The path every empty-section report names.
const std::string hollow = "./data/model/hollow.ms3d";

INSTANTIATE_TEST_SUITE_P(
    Sections, ModelEmptySectionTest,
    testing::Values(
        EmptySectionCase{"Vertices",
                         [](ms3d::File& f) {
                             // The triangles and the group's triangle list go too, so nothing
                             // names a removed vertex or triangle; such a reference would take the
                             // damaged-reference path, which refuses the model.
                             f.vertices.clear();
                             f.triangles.clear();
                             f.groups[0].triangles.clear();
                         },
                         {"QB_MODEL: No vertices defined in model '" + hollow + "' !",
                          "QB_MODEL: No faces defined in model '" + hollow + "' !",
                          "QB_MODEL: Empty group found in model '" + hollow + "' !"}},
        // Triangles name their group, so without groups there are none.
        EmptySectionCase{"Groups",
                         [](ms3d::File& f) {
                             f.groups.clear();
                             f.triangles.clear();
                         },
                         {"QB_MODEL: No faces defined in model '" + hollow + "' !",
                          "QB_MODEL: No groups defined in model '" + hollow + "' !"}},
        EmptySectionCase{"EmptyGroups",
                         [](ms3d::File& f) {
                             // Three copies of the group with the first and third emptied give one
                             // report per empty group, in order.
                             f.groups.push_back(f.groups[0]);
                             f.groups.push_back(f.groups[0]);
                             f.groups[0].triangles.clear();
                             f.groups[2].triangles.clear();
                         },
                         {"QB_MODEL: Empty group found in model '" + hollow + "' !",
                          "QB_MODEL: Empty group found in model '" + hollow + "' !"}},
        EmptySectionCase{"Materials",
                         [](ms3d::File& f) {
                             f.materials.clear();
                             // With no materials left the group names none, so no damaged
                             // reference is reported, only the missing materials.
                             f.groups[0].material = -1;
                         },
                         {"QB_MODEL: No materials defined in model '" + hollow + "' !"}}),
    [](const testing::TestParamInfo<EmptySectionCase>& info) { return std::string(info.param.name); });

// A missing model file stops loading before the description is read: the name stays "MODEL"
// although the .ini says GHOST, but the path is set.
TEST_F(ModelTest, MissingModelFileStopsLoadingWithItsReport) {
    WriteText("data/model/ghost.ini", "[MODEL_BASEDATA]\nGHOST\n1.0\n");
    const auto model = Load("ghost");
    EXPECT_FALSE(model->loaded);
    EXPECT_EQ(model->name, "MODEL");
    EXPECT_EQ(model->path, "./data/model/ghost.ms3d");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_ENGINE: File './data/model/ghost.ms3d' not found!"}));
}

// A missing description is reported, but the mesh still loads.
TEST_F(ModelTest, MissingDescriptionAndAnimationFilesAreReported) {
    WriteMs3d("bare", SquareFile());
    const auto bare = Load("bare");
    EXPECT_TRUE(bare->loaded);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_ENGINE: File './data/model/bare.ini' not found!"}));

    dialogs.shown.clear();
    WriteModel("arm", ArmFile(), armDescription);
    const auto arm = Load("arm");
    // A missing animation file is reported, yet the animation keeps its slot and count.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_ENGINE: File './data/model/arm_swing.ms3d' not found!"}));
    ASSERT_EQ(arm->animationCount, 1);
    // Without its file the animation draws the model as it stands.
    const std::vector<Vec3> pose = Pose(*arm, 1.0f);
    for (std::size_t k = 0; k < pose.size(); ++k) ExpectNear(pose[k], arm->vertices[k].position);
    // No load line is logged for the missing animation.
    EXPECT_EQ(Log().find(" Animation loaded: 'swing'"), std::string::npos);
}

// --- Damaged input -------------------------------------------------------

class DamagedModelTest : public ModelTest {
protected:
    // Everything a renderer or the manager may call on a model, which must
    // stay inside the model's arrays.
    static void UseEverything(Model& model) {
        model.ShowAllGroups();
        for (std::int16_t a = -1; a <= model.animationCount; ++a) {
            model.EvaluateAnimation(a, 2.0f);
            model.SkinVertices(a);
        }
        model.FindAnimation("swing");
    }
};

struct BadReferenceCase {
    const char* name;
    void (*spoil)(ms3d::File&);
    const char* problem;
};

class DamagedModelReferenceTest : public DamagedModelTest, public testing::WithParamInterface<BadReferenceCase> {};

// Each out-of-range index in the file yields exactly one damaged report naming it, and the model
// is refused: not loaded, no vertices, no triangles.
TEST_P(DamagedModelReferenceTest, IsReportedAndTheModelIsNotTaken) {
    ms3d::File file = ArmFile();
    GetParam().spoil(file);
    WriteModel("arm", file, armDescription);
    WriteMs3d("arm_swing", SwingFile({1, 0, 0}, {0, 0, 1}));
    const auto model = Load("arm");
    EXPECT_EQ(Errors(), (std::vector<std::string>{std::string("QB_MODEL: Model file './data/model/arm.ms3d' is damaged: ") +
                                                  GetParam().problem + "!"}));
    EXPECT_FALSE(model->loaded);
    EXPECT_EQ(model->vertexCount, 0);
    EXPECT_TRUE(model->triangles.empty());
    UseEverything(*model);
}

// ArmFile has three joints, so bone 3 is one past the end; a group naming triangle 2 is out of
// range for its two triangles.
INSTANTIATE_TEST_SUITE_P(
    DamagedReferences, DamagedModelReferenceTest,
    testing::Values(
        BadReferenceCase{"TriangleVertex", [](ms3d::File& f) { f.triangles[0].vertices[1] = 400; },
                         "triangle (0) names vertex (400) which does not exist"},
        BadReferenceCase{"GroupTriangle", [](ms3d::File& f) { f.groups[0].triangles[1] = 2; },
                         "group (0) names triangle (2) which does not exist"},
        BadReferenceCase{"TriangleGroup", [](ms3d::File& f) { f.triangles[1].group = 200; },
                         "triangle (1) names group (200) which does not exist"},
        BadReferenceCase{"GroupMaterial", [](ms3d::File& f) { f.groups[0].material = 100; },
                         "group (0) names material (100) which does not exist"},
        BadReferenceCase{"VertexBone", [](ms3d::File& f) { f.vertices[3].bone = 3; },
                         "vertex (3) names joint (3) which does not exist"},
        BadReferenceCase{"VertexBoneNegative", [](ms3d::File& f) { f.vertices[1].bone = -100; },
                         "vertex (1) names joint (-100) which does not exist"}),
    [](const testing::TestParamInfo<BadReferenceCase>& info) { return std::string(info.param.name); });

// Cuts at 0, 10 and 40 bytes and one byte short of the full file each give exactly one damaged
// report; the name stays "MODEL", since the description is not read after a failed model.
TEST_F(DamagedModelTest, CutOffModelFileIsReported) {
    std::string problem;
    const auto bytes = ms3d::Encode(ArmFile(), problem);
    ASSERT_TRUE(bytes);
    for (std::size_t size : {std::size_t{0}, std::size_t{10}, std::size_t{40}, bytes->size() - 1}) {
        dialogs.shown.clear();
        // The size is cast to a signed distance for the iterator arithmetic.
        WriteText("data/model/cut.ms3d", std::string(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(size)));
        WriteText("data/model/cut.ini", "[MODEL_BASEDATA]\nCUT\n1.0\n");
        const auto model = Load("cut");
        ASSERT_EQ(Errors().size(), 1u) << size;
        EXPECT_EQ(Errors()[0].rfind("QB_MODEL: Model file './data/model/cut.ms3d' is damaged: ", 0), 0u) << Errors()[0];
        EXPECT_FALSE(model->loaded);
        EXPECT_EQ(model->name, "MODEL");
        UseEverything(*model);
    }
}

// An animation file three bytes short is reported once; the model still loads and the animation
// keeps its slot, drawing the model as it stands.
TEST_F(DamagedModelTest, CutOffAnimationFileIsReportedAndDrawsTheModelAsItStands) {
    std::string problem;
    const auto bytes = ms3d::Encode(SwingFile({1, 0, 0}, {0, 0, 1}), problem);
    ASSERT_TRUE(bytes);
    WriteModel("arm", ArmFile(), armDescription);
    WriteText("data/model/arm_swing.ms3d", std::string(bytes->begin(), bytes->end() - 3));
    const auto model = Load("arm");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("QB_MODEL: Animation file './data/model/arm_swing.ms3d' is damaged: ", 0), 0u);
    EXPECT_TRUE(model->loaded);
    ASSERT_EQ(model->animationCount, 1);
    const std::vector<Vec3> pose = Pose(*model, 3.0f);
    for (std::size_t k = 0; k < pose.size(); ++k) ExpectNear(pose[k], model->vertices[k].position);
}

// A short joint list is reported with both counts, but the animation's joints stay sized to the
// model's three, so per-joint indexing stays in range.
TEST_F(DamagedModelTest, AnimationWithFewerJointsThanItsModelIsReported) {
    ms3d::File animation = SwingFile({1, 0, 0}, {0, 0, 1});
    animation.joints.pop_back();
    WriteModel("arm", ArmFile(), armDescription);
    WriteMs3d("arm_swing", animation);
    const auto model = Load("arm");
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "QB_MODEL: Animation file './data/model/arm_swing.ms3d' has fewer joints (2) than its model (3) !"}));
    ASSERT_EQ(model->animationCount, 1);
    EXPECT_EQ(model->animations[0].joints.size(), 3u);
    UseEverything(*model);
}

// A root whose parent "arm" comes after it is reported and taken as a root; a joint naming itself
// is taken as a root silently. In both cases the chain still turns the arm to (0,3,0).
TEST_F(DamagedModelTest, JointBeforeItsParentOrItsOwnParentIsTakenAsARoot) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"arm", {"QB_MODEL: Animation file './data/model/arm_swing.ms3d': joint 'root' does not come after its parent 'arm' !"}},
        {"root", {}}};
    for (const auto& [parent, errors] : cases) {
        dialogs.shown.clear();
        ms3d::File animation = SwingFile({1, 0, 0}, {0, 0, halfTurn / 2});
        animation.joints[0].parent = parent;
        WriteModel("arm", ArmFile(), armDescription);
        WriteMs3d("arm_swing", animation);
        const auto model = Load("arm");
        EXPECT_EQ(Errors(), errors) << parent;
        EXPECT_EQ(model->animations[0].matrices[0].parentIndex, -1);
        EXPECT_EQ(model->animations[0].matrices[1].parentIndex, 0);
        const std::vector<Vec3> pose = Pose(*model, 10.0f);
        ExpectNear(pose[1], {0, 3, 0});
        UseEverything(*model);
    }
}

// Counts are bounded at 32767: 32768 vertices are refused with one report, while exactly 32767
// load with none.
TEST_F(DamagedModelTest, MoreThan32767ElementsAreRefused) {
    ms3d::File file = SquareFile();
    file.vertices.resize(32768);
    WriteModel("huge", file, "");
    const auto model = Load("huge");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_MODEL: Too many vertices (32768) in model './data/model/huge.ms3d' !"}));
    EXPECT_FALSE(model->loaded);
    UseEverything(*model);

    dialogs.shown.clear();
    file = SquareFile();
    file.vertices.resize(32767);
    WriteModel("large", file, "");
    EXPECT_TRUE(Load("large")->loaded);
    EXPECT_TRUE(Errors().empty());
}

// Of the 52 names listed, the first 49 are kept and one report names a49, the first one dropped;
// only those 49 need files.
TEST_F(DamagedModelTest, MoreThan49AnimationsAreRefusedWithOneReport) {
    std::string description = "[MODEL_ANIMATION]\n";
    for (int a = 0; a < 52; ++a) description += "a" + std::to_string(a) + "\n";
    WriteModel("arm", ArmFile(), description);
    for (int a = 0; a < 49; ++a) WriteMs3d("arm_a" + std::to_string(a), SwingFile({1, 0, 0}, {0, 0, 1}));
    const auto model = Load("arm");
    EXPECT_EQ(model->animationCount, 49);
    EXPECT_EQ(model->animations[48].name, "a48");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_MODEL: Description file './data/model/arm.ini' lists more than 49 "
                                                  "animations: 'a49' and those after it are ignored!"}));
    UseEverything(*model);
}

// At most four lines follow the title: the last index is 3, holding "four", and one report names
// "five", the first line dropped.
TEST_F(DamagedModelTest, MoreThanFourDescriptionLinesAreRefusedWithOneReport) {
    WriteModel("box", SquareFile(), "[MODEL_DESCRIPTION]\nBox\none\ntwo\nthree\nfour\nfive\nsix\n\n");
    const auto model = Load("box");
    EXPECT_EQ(model->lastDescriptionLine, 3);
    EXPECT_EQ(model->descriptionLines[3], "four");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_MODEL: Description file './data/model/box.ini' has more than 4 "
                                                  "description lines: 'five' and those after it are ignored!"}));
}

// Each of the 60 rounds overwrites three bytes of a valid arm file. Only the absence of a crash is
// checked, since a change may or may not leave the file readable. The fixed seed repeats the same
// rounds every run.
TEST_F(DamagedModelTest, ScrambledModelFilesNeverCrashTheLoader) {
    std::string problem;
    const auto clean = ms3d::Encode(ArmFile(), problem);
    ASSERT_TRUE(clean);
    WriteMs3d("arm_swing", SwingFile({1, 0, 0}, {0, 0, 1}));
    std::uint32_t seed = 99;
    const auto next = [&seed] {
        // Advances the seed and returns it shifted right by 8, dropping the low bits.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<std::uint8_t> bytes = *clean;
        // One call picks the position modulo the file size; the next gives the new byte, cut to 8
        // bits.
        for (int change = 0; change < 3; ++change) bytes[next() % bytes.size()] = static_cast<std::uint8_t>(next());
        WriteText("data/model/arm.ms3d", std::string(bytes.begin(), bytes.end()));
        WriteText("data/model/arm.ini", armDescription);
        const auto model = Load("arm");
        UseEverything(*model);
    }
}

}  // namespace
}  // namespace pelra
