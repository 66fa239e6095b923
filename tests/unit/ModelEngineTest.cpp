/*
 * Tests the model pool: reading the model list into numbered slots, placing a room's tile models
 * after the list, looking models up by name, refusing slots outside the pool, releasing textures
 * when a model is replaced or the pool shuts down, and stepping animations frame by frame.
 * ModelEngineTest builds on test::ModelFixture, writes model and list files through its helpers,
 * and reaches the pool through engine.modelEngine. PlaybackTest loads one animated model into slot
 * 0 in its constructor, so every test derived from it starts from that state. Playback tests move
 * the fixture clock with Step(ms) before each AdvanceAnimation call, and most of them are driven
 * from a table of cases.
 */
#include "graphics/ModelEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "graphics/TgaImage.h"
#include "world/Entity.h"
#include "world/Room.h"

namespace pelra {
namespace {

using test::ArmFile;
using test::SquareFile;

class ModelEngineTest : public test::ModelFixture {
protected:
    // Dereferences engine.modelEngine without a check, so the fixture must have created the pool
    // before any test calls this.
    ModelEngine& Models() { return *engine.modelEngine; }

    // A square model called name (no [MODEL_BASEDATA] for an empty name).
    void WriteSquare(const std::string& stem, const std::string& name) {
        // With a name, the description gives that name and a scale of 1.0. With no block the model
        // keeps its default name, which FindTakesTheLowestSlotOfANameAndDefaultNamesCount expects
        // to be "MODEL".
        WriteModel(stem, SquareFile(), name.empty() ? "" : "[MODEL_BASEDATA]\n" + name + "\n1.0\n");
    }
    void WriteList(const std::string& content) { WriteText("data/model/loadmodel.ini", content); }
    // The slot is cast to size_t, so it must lie in 0..499; a negative value would wrap to a huge
    // index.
    std::string NameAt(int slot) { return Models().slots[static_cast<std::size_t>(slot)]->name; }
};

// Three list entries fill slots 0 to 2. Tile models then go at listLast + 1 + tile index, and
// lastIndex tracks the highest slot loaded so far.
TEST_F(ModelEngineTest, ListFillsSlotsInFileOrderAndTileModelsGoAfterIt) {
    WriteSquare("unit/aa", "A");
    WriteSquare("bb", "B");
    WriteSquare("cc", "C");
    WriteList("[MODEL_FILENAME]\nunit/aa\nbb\ncc\n\n");
    Models().Init();
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_EQ(NameAt(0), "A");
    EXPECT_EQ(NameAt(1), "B");
    EXPECT_EQ(NameAt(2), "C");
    EXPECT_EQ(Models().lastIndex, 2);
    EXPECT_EQ(Models().listLast, 2);
    EXPECT_EQ(Models().slots[1]->slot, 1);
    EXPECT_EQ(Models().slots[1]->modelEngine, &Models());

    WriteSquare("world/crate", "CRATE");
    WriteSquare("world/door", "DOOR");
    // Tile 0 lands in slot 2 + 1 + 0 = 3 and tile 5 in slot 2 + 1 + 5 = 8. Tile 6 names "x", which
    // has no file, and the log below expects only two tile models loaded.
    engine.room->header.tileModels[0] = "crate";
    engine.room->header.tileModels[5] = "door";
    engine.room->header.tileModels[6] = "x";
    Models().LoadTileModels();
    EXPECT_EQ(NameAt(3), "CRATE");
    EXPECT_EQ(NameAt(8), "DOOR");
    EXPECT_EQ(Models().slots[8]->slot, 8);
    EXPECT_EQ(Models().lastIndex, 8);
    EXPECT_EQ(Models().Find("DOOR"), 8);

    const std::string log = Log();
    const std::vector<std::string> lines = {"Loading models...",   " Model loaded: 'unit/aa'",     " Model loaded: 'bb'",
                                            " Model loaded: 'cc'",  "3 Models loaded!",             "Loading tile models...",
                                            " Model loaded: 'world/crate'", " Model loaded: 'world/door'", "2 Models loaded!"};
    // Each expected line is searched from the end of the previous match, so the lines must appear
    // in this order, although other log lines may sit between them.
    std::size_t at = 0;
    for (const std::string& line : lines) {
        at = log.find(line + "\n", at);
        ASSERT_NE(at, std::string::npos) << line;
    }

    // The next room overwrites in place; lastIndex never goes down.
    WriteSquare("world/lamp", "LAMP");
    // Clearing every tile entry and loading again only overwrites slot 3. DOOR stays in slot 8,
    // and lastIndex does not drop back.
    engine.room->header.tileModels.fill("");
    engine.room->header.tileModels[0] = "lamp";
    Models().LoadTileModels();
    EXPECT_EQ(NameAt(3), "LAMP");
    EXPECT_EQ(Models().lastIndex, 8);
    EXPECT_EQ(Models().Find("DOOR"), 8);
    EXPECT_TRUE(Errors().empty());
}

// An empty list still runs the slot setup: slot 499, the last of the 500 slots, gets its engine
// pointer and index. A lastIndex of -1 means no slot is loaded.
TEST_F(ModelEngineTest, InitGivesEverySlotItsBackPointersAndIndex) {
    WriteList("");
    Models().Init();
    EXPECT_EQ(Models().slots[499]->engine, &engine);
    EXPECT_EQ(Models().slots[499]->slot, 499);
    EXPECT_EQ(Models().lastIndex, -1);
    EXPECT_EQ(Models().listLast, -1);
    EXPECT_NE(Log().find("0 Models loaded!"), std::string::npos);
}

// A blank line ends a [MODEL_FILENAME] block, and text outside a block is skipped. A second block
// carries on numbering, so "bb" lands in slot 1.
TEST_F(ModelEngineTest, SeveralFileNameBlocksAppend) {
    WriteSquare("aa", "A");
    WriteSquare("bb", "B");
    WriteList("[MODEL_FILENAME]\naa\n\nsomething else\n[MODEL_FILENAME]\nbb\n");
    Models().Init();
    EXPECT_EQ(NameAt(0), "A");
    EXPECT_EQ(NameAt(1), "B");
    EXPECT_EQ(Models().listLast, 1);
}

// Both "one" and "two" are called TWIN, and Find returns the lower slot, 0. The unnamed model in
// slot 2 answers to "MODEL". Lookup is case-sensitive: "twin" is reported and returns -1.
TEST_F(ModelEngineTest, FindTakesTheLowestSlotOfANameAndDefaultNamesCount) {
    WriteSquare("one", "TWIN");
    WriteSquare("two", "TWIN");
    WriteSquare("plain", "");
    WriteList("[MODEL_FILENAME]\none\ntwo\nplain\n");
    Models().Init();
    EXPECT_EQ(Models().Find("TWIN"), 0);
    EXPECT_EQ(Models().Find("MODEL"), 2);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Models().Find("twin"), -1);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_MODELENGINE: Model 'twin' not found!"}));
}

TEST_F(ModelEngineTest, FindLooksOnlyAtLoadedSlots) {
    // Every unloaded slot holds an empty model called "MODEL".
    EXPECT_EQ(Models().Find("MODEL"), -1);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_MODELENGINE: Model 'MODEL' not found!"}));
}

// No list file is written here, so Init reports the missing file and leaves both indices at -1.
TEST_F(ModelEngineTest, MissingListIsReported) {
    Models().Init();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_ENGINE: File './data/model/loadmodel.ini' not found!"}));
    EXPECT_EQ(Models().lastIndex, -1);
    EXPECT_EQ(Models().listLast, -1);
}

// Of 470 list entries only 468 fit, in slots 0..467. The report names the first refused entry.
// Tile index 31 still fits at 467 + 1 + 31 = 499, the last slot.
TEST_F(ModelEngineTest, ListBeyond468ModelsIsRefusedAndTileModelsStillFit) {
    WriteSquare("box", "BOX");
    std::string list = "[MODEL_FILENAME]\n";
    for (int k = 0; k < 470; ++k) list += "box\n";
    WriteList(list);
    Models().Init();
    EXPECT_EQ(Models().lastIndex, 467);
    EXPECT_EQ(Models().listLast, 467);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_MODELENGINE: Model list './data/model/loadmodel.ini' names more "
                                                  "than 468 models: 'box' and those after it are not loaded!"}));
    // Clearing the shown dialogs drops the list report, so the empty-error check at the end covers
    // only the tile load.
    dialogs.shown.clear();
    WriteSquare("world/last", "LAST");
    engine.room->header.tileModels[31] = "last";
    Models().LoadTileModels();
    EXPECT_EQ(NameAt(499), "LAST");
    EXPECT_EQ(Models().lastIndex, 499);
    EXPECT_TRUE(Errors().empty());
}

// Slots 500 and -1 both fall outside 0..499. Each is reported, nothing is loaded, and ModelAt
// returns nullptr for either index.
TEST_F(ModelEngineTest, SlotOutsideThePoolIsReported) {
    WriteSquare("box", "BOX");
    Models().LoadSlot(500, "box");
    Models().LoadSlot(-1, "box");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_MODELENGINE: Model slot (500) does not exist!",
                                                  "QB_MODELENGINE: Model slot (-1) does not exist!"}));
    EXPECT_EQ(Models().lastIndex, -1);
    EXPECT_EQ(Models().ModelAt(500), nullptr);
    EXPECT_EQ(Models().ModelAt(-1), nullptr);
}

// Loading a model into a used slot deletes the texture of the model it replaces through the
// device. Loading into a lower slot leaves lastIndex at its higher value of 4.
TEST_F(ModelEngineTest, LoadSlotReleasesTheModelItReplaces) {
    ms3d::File file = SquareFile();
    file.materials[0].texture = "skin.bmp";
    WriteModel("skinned", file, "[MODEL_BASEDATA]\nSKINNED\n1.0\n");
    // An empty .bmp and a 1x1 .tga are written beside the model. The test needs only that skins[0]
    // ends up a real texture name that can later be seen deleted.
    WriteText("data/model/skinned.bmp", "");
    TgaImage image;
    image.width = image.height = 1;
    image.pixels = {1, 2, 3};
    ASSERT_TRUE(WriteTga("data/model/skinned.tga", image));
    WriteSquare("box", "BOX");
    Models().LoadSlot(4, "skinned");
    EXPECT_EQ(Models().lastIndex, 4);
    const std::uint32_t skin = Models().slots[4]->skins[0];
    ASSERT_NE(skin, noGlName);
    Models().LoadSlot(4, "box");
    EXPECT_EQ(device->deleted, (std::vector<std::uint32_t>{skin}));
    EXPECT_EQ(NameAt(4), "BOX");
    Models().LoadSlot(2, "box");
    EXPECT_EQ(Models().lastIndex, 4);
}

// Shutdown deletes the single skin texture. Slot 0 then reads as empty, and Find no longer sees
// any loaded model.
TEST_F(ModelEngineTest, ShutdownReleasesEveryModel) {
    ms3d::File file = SquareFile();
    file.materials[0].texture = "skin.bmp";
    WriteModel("skinned", file, "");
    WriteText("data/model/skinned.bmp", "");
    TgaImage image;
    image.width = image.height = 1;
    image.pixels = {1, 2, 3};
    ASSERT_TRUE(WriteTga("data/model/skinned.tga", image));
    WriteList("[MODEL_FILENAME]\nskinned\n");
    Models().Init();
    Models().Shutdown();
    EXPECT_EQ(device->deleted.size(), 1u);
    EXPECT_EQ(Models().ModelAt(0), nullptr);
    EXPECT_EQ(Models().Find("MODEL"), -1);
}

// --- Animation playback ----------------------------------------------------

// A model "WALKER" in slot 0 whose animation "walk" is 20 frames long.
class PlaybackTest : public ModelEngineTest {
protected:
    // The mesh and the animation come from separate files. The description's [MODEL_ANIMATION]
    // block names "walk", and WriteMs3d stores its keys under "walker_walk". Joint 0 turns between
    // key times 0.0 and 2.0.
    PlaybackTest() {
        ms3d::File walk = ArmFile();
        walk.joints[0].rotationKeys = {{0.0f, {}}, {2.0f, {0, 0, 1}}};
        WriteModel("walker", ArmFile(), "[MODEL_BASEDATA]\nWALKER\n1.0\n[MODEL_ANIMATION]\nwalk\n");
        WriteMs3d("walker_walk", walk);
        Models().LoadSlot(0, "walker");
    }
};

TEST_F(PlaybackTest, TheAnimationIs20FramesLong) {
    ASSERT_EQ(Models().slots[0]->animationCount, 1);
    EXPECT_FLOAT_EQ(Models().slots[0]->animations[0].length, 20.0f);
    EXPECT_TRUE(Errors().empty());
}

// One playback scenario: the mode and start passed to PlayAnimation (-1 asks for the first frame,
// -2 for the last), loop and speed, then steps of stepMs each, and the expected time, mode and
// running flag afterwards.
struct PlayCase {
    const char* name;
    std::int16_t mode;
    float startTime;
    bool loop;
    float speed;
    std::int32_t stepMs;
    int steps;
    float time;
    std::int16_t modeAfter;
    bool running;
};

class PlaybackCaseTest : public PlaybackTest, public testing::WithParamInterface<PlayCase> {};

// At speed 1, each 100 ms moves the time by one frame. Looping wraps by length less one, which is
// 19. For example, 19.5 + 1 = 20.5 wraps to 1.5. Forward from 1.0 over 5000 ms reaches 51, which
// wraps to 32 and then 13. Backward from 1.5 over 5000 ms reaches -48.5, which comes back through
// -29.5 and -10.5 to 8.5. Without looping, the time stops at 20 forward or 1 backward, and the
// mode becomes ANIMATION_STOPPED.
TEST_P(PlaybackCaseTest, FixedStepsGiveTheExpectedPosition) {
    const PlayCase& c = GetParam();
    AnimState state;
    Models().PlayAnimation(state, 0, "walk", c.mode, c.startTime, c.loop, c.speed);
    EXPECT_EQ(state.modelIndex, 0);
    EXPECT_EQ(state.animIndex, 0);
    EXPECT_EQ(state.name, "walk");
    EXPECT_EQ(state.loop, c.loop);
    EXPECT_EQ(state.speed, c.speed);
    // The clock steps before each advance, so each call sees exactly stepMs of elapsed time. At
    // half speed, 4 steps of 50 ms move 4 × 0.25 = 1 frame, from 1 to 2.
    for (int step = 0; step < c.steps; ++step) {
        Step(c.stepMs);
        Models().AdvanceAnimation(state);
    }
    EXPECT_FLOAT_EQ(state.time, c.time);
    EXPECT_EQ(state.mode, c.modeAfter);
    EXPECT_EQ(Models().IsAnimationRunning(state), c.running);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PlaybackCaseTest,
    testing::Values(
        PlayCase{"ForwardFromTheFirstFrame", ANIMATION_FORWARD, -1.0f, false, 1.0f, 100, 5, 6.0f,
                 ANIMATION_FORWARD, true},
        PlayCase{"ForwardAtGivenStart", ANIMATION_FORWARD, 7.25f, false, 1.0f, 100, 0, 7.25f, ANIMATION_FORWARD, true},
        PlayCase{"ForwardStopsAtTheLastFrame", ANIMATION_FORWARD, -1.0f, false, 1.0f, 100, 19, 20.0f,
                 ANIMATION_STOPPED, false},
        PlayCase{"ForwardOvershootStopsAtTheLastFrame", ANIMATION_FORWARD, 19.5f, false, 1.0f, 100, 1, 20.0f,
                 ANIMATION_STOPPED, false},
        PlayCase{"ForwardStoppedStaysStopped", ANIMATION_FORWARD, -1.0f, false, 1.0f, 100, 25, 20.0f,
                 ANIMATION_STOPPED, false},
        PlayCase{"ForwardLoopWrapsByLengthLessOne", ANIMATION_FORWARD, 19.5f, true, 1.0f, 100, 1, 1.5f,
                 ANIMATION_FORWARD, true},
        PlayCase{"ForwardLoopStepOfMoreThanALapStaysWithin", ANIMATION_FORWARD, -1.0f, true, 1.0f, 5000, 1, 13.0f,
                 ANIMATION_FORWARD, true},
        PlayCase{"ForwardLoopAtDoubleSpeed", ANIMATION_FORWARD, -1.0f, true, 2.0f, 100, 10, 2.0f,
                 ANIMATION_FORWARD, true},
        PlayCase{"ForwardHalfSpeedHalfSteps", ANIMATION_FORWARD, -1.0f, false, 0.5f, 50, 4, 2.0f,
                 ANIMATION_FORWARD, true},
        PlayCase{"BackwardFromTheLastFrame", ANIMATION_BACKWARD, -2.0f, false, 1.0f, 100, 5, 15.0f,
                 ANIMATION_BACKWARD, true},
        PlayCase{"BackwardStopsAtFrameOne", ANIMATION_BACKWARD, -2.0f, false, 1.0f, 100, 19, 1.0f,
                 ANIMATION_STOPPED, false},
        PlayCase{"BackwardOvershootStopsAtFrameOne", ANIMATION_BACKWARD, 1.5f, false, 1.0f, 100, 1, 1.0f,
                 ANIMATION_STOPPED, false},
        PlayCase{"BackwardLoopWraps", ANIMATION_BACKWARD, 1.5f, true, 1.0f, 100, 1, 19.5f, ANIMATION_BACKWARD, true},
        PlayCase{"BackwardLoopStepOfMoreThanALapStaysWithin", ANIMATION_BACKWARD, 1.5f, true, 1.0f, 5000, 1, 8.5f,
                 ANIMATION_BACKWARD, true},
        PlayCase{"StoppedDoesNotMove", ANIMATION_STOPPED, 5.0f, true, 1.0f, 100, 10, 5.0f, ANIMATION_STOPPED, false},
        PlayCase{"UnknownModeDoesNotMove", 3, 5.0f, true, 1.0f, 100, 10, 5.0f, 3, false}),
    [](const testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

// A single key at time 0 gives a length of 0. A looping animation of that length holds frame 0 in
// both directions and keeps its mode, instead of wrapping endlessly or stopping.
TEST_F(ModelEngineTest, LoopOfOneFrameOrLessHoldsItsFrame) {
    ms3d::File still = ArmFile();
    still.joints[0].rotationKeys = {{0.0f, {0, 0, 1}}};
    WriteModel("pose", ArmFile(), "[MODEL_BASEDATA]\nPOSE\n1.0\n[MODEL_ANIMATION]\nhold\n");
    WriteMs3d("pose_hold", still);
    Models().LoadSlot(0, "pose");
    ASSERT_FLOAT_EQ(Models().slots[0]->animations[0].length, 0.0f);
    for (const std::int16_t mode : {ANIMATION_FORWARD, ANIMATION_BACKWARD}) {
        AnimState state;
        const float start = mode == ANIMATION_FORWARD ? -1.0f : -2.0f;
        Models().PlayAnimation(state, 0, "hold", mode, start, true, 1.0f);
        for (int step = 0; step < 50; ++step) {
            Step(100);
            Models().AdvanceAnimation(state);
        }
        EXPECT_FLOAT_EQ(state.time, 0.0f) << mode;
        EXPECT_EQ(state.mode, mode);
    }
}

// gameSpeed multiplies the step: 100 ms at a game speed of 2 moves the time from 1 to 3.
TEST_F(PlaybackTest, GameSpeedScalesTheStep) {
    AnimState state;
    Models().PlayAnimation(state, 0, "walk", ANIMATION_FORWARD, -1.0f, false, 1.0f);
    engine.gameSpeed = 2.0f;
    Step(100);
    Models().AdvanceAnimation(state);
    EXPECT_FLOAT_EQ(state.time, 3.0f);
}

// With no such animation, animIndex is -1 but the name is kept. The -2 start cannot resolve to a
// last frame, so the time is 1.0, and advancing leaves it there.
TEST_F(PlaybackTest, UnknownAnimationIsReportedAndNothingRuns) {
    AnimState state;
    Models().PlayAnimation(state, 0, "run", ANIMATION_BACKWARD, -2.0f, true, 1.0f);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_MODEL: Model 'WALKER': Animation 'run' not found!"}));
    EXPECT_EQ(state.animIndex, -1);
    EXPECT_EQ(state.name, "run");
    EXPECT_EQ(state.time, 1.0f);
    Step(100);
    Models().AdvanceAnimation(state);
    EXPECT_EQ(state.time, 1.0f);
    EXPECT_FALSE(Models().IsAnimationRunning(state));
}

// A model index of -1 or 600 finds no model, so nothing is reported, animIndex stays -1, and
// advancing runs nothing.
TEST_F(PlaybackTest, NoModelMeansNoAnimationAndNoReport) {
    AnimState state;
    Models().PlayAnimation(state, -1, "walk", ANIMATION_FORWARD, -1.0f, false, 1.0f);
    EXPECT_EQ(state.animIndex, -1);
    Models().PlayAnimation(state, 600, "walk", ANIMATION_FORWARD, -1.0f, false, 1.0f);
    EXPECT_EQ(state.animIndex, -1);
    Step(100);
    Models().AdvanceAnimation(state);
    EXPECT_FALSE(Models().IsAnimationRunning(state));
    EXPECT_TRUE(Errors().empty());
}

// animIndex 7 is past the model's only animation, so advancing leaves the time at 3.0 and the
// state does not count as running.
TEST_F(PlaybackTest, StateNamingAnAnimationTheModelDoesNotHaveIsLeftAlone) {
    AnimState state;
    state.modelIndex = 0;
    state.animIndex = 7;
    state.mode = ANIMATION_FORWARD;
    state.time = 3.0f;
    state.speed = 1.0f;
    Step(100);
    Models().AdvanceAnimation(state);
    EXPECT_EQ(state.time, 3.0f);
    EXPECT_FALSE(Models().IsAnimationRunning(state));
}

// --- Entities --------------------------------------------------------------

class EntityAnimationTest : public PlaybackTest {
protected:
    // The entity reaches the model pool through this engine pointer, so it is set before any test
    // uses the entity.
    EntityAnimationTest() { entity.engine = &engine; }
    Entity entity;
};

// The test expects an empty name and the one-letter name "W" to clear modelIndex without a report,
// while the unknown "RUNNER" is reported.
TEST_F(EntityAnimationTest, ResolveModelByName) {
    entity.modelName = "WALKER";
    entity.ResolveModel();
    EXPECT_EQ(entity.modelIndex, 0);
    for (const char* unset : {"", "W"}) {
        entity.modelName = unset;
        entity.ResolveModel();
        EXPECT_EQ(entity.modelIndex, -1);
    }
    EXPECT_TRUE(Errors().empty());
    entity.modelName = "RUNNER";
    entity.ResolveModel();
    EXPECT_EQ(entity.modelIndex, -1);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"QB_MODELENGINE: Model 'RUNNER' not found!"}));
}

// Entity::PlayAnimation takes no start: forward begins at frame 1 and backward at the last frame,
// which is the length of 20. IsAnimation compares names case-sensitively. One 100 ms step backward
// moves 20 to 19.
TEST_F(EntityAnimationTest, ForwardStartsAtTheFirstFrameAndBackwardAtTheLast) {
    entity.modelName = "WALKER";
    entity.ResolveModel();
    entity.PlayAnimation("walk", ANIMATION_FORWARD, true, 2.0f);
    EXPECT_EQ(entity.animState.time, 1.0f);
    EXPECT_EQ(entity.animState.mode, ANIMATION_FORWARD);
    EXPECT_TRUE(entity.animState.loop);
    EXPECT_EQ(entity.animState.speed, 2.0f);
    EXPECT_TRUE(entity.IsAnimation("walk"));
    EXPECT_FALSE(entity.IsAnimation("Walk"));

    entity.PlayAnimation("walk", ANIMATION_BACKWARD, false, 1.0f);
    EXPECT_EQ(entity.animState.modelIndex, 0);
    EXPECT_EQ(entity.animState.animIndex, 0);
    EXPECT_EQ(entity.animState.time, 20.0f);
    EXPECT_EQ(entity.animState.mode, ANIMATION_BACKWARD);
    Step(100);
    entity.AdvanceAnimation();
    EXPECT_FLOAT_EQ(entity.animState.time, 19.0f);
    EXPECT_TRUE(Errors().empty());
}

// Without a resolved model, nothing plays, but the requested name is still stored, so IsAnimation
// matches it. The time stays at 1.0.
TEST_F(EntityAnimationTest, EntityWithoutModelRunsNothing) {
    entity.PlayAnimation("walk", ANIMATION_FORWARD, false, 1.0f);
    EXPECT_EQ(entity.animState.animIndex, -1);
    EXPECT_TRUE(entity.IsAnimation("walk"));
    Step(100);
    entity.AdvanceAnimation();
    EXPECT_EQ(entity.animState.time, 1.0f);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace pelra
