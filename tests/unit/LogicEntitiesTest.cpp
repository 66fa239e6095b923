/*
 * Drives the room's logic entities, one per test, in a room put in play: touch fields, triggers,
 * variables, controls, portals and messages. Entities fire targets by name. The fixture places a
 * recording Listener named "target" in slot 0 and a hero spawned on a marker, so each test reads
 * what fired from the listener's action list. Time advances either by calling an entity's Update
 * directly or by Tick, a 100 ms frame in which the room updates every entity. Message tests also
 * write a message file into the fixture's folder first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "RoomTestSupport.h"
#include "graphics/Renderer.h"
#include "graphics/SceneRenderer.h"
#include "interface/Layer2D.h"
#include "interface/MessageBox.h"
#include "world/FieldCell.h"
#include "world/LogicEntities.h"
#include "world/Markers.h"

namespace pelra {
namespace {

// Remembers the actions it receives.
class Listener : public Entity {
public:
    Listener() { typus = 1; }
    // Records every action in arrival order and ignores the sender. This overrides whatever the
    // base entity would do with the action.
    void Trigger(std::int16_t action, Entity*) override { actions.push_back(action); }
    std::vector<std::int16_t> actions;
};

// A room in play with a hero at the origin and a listener named "target".
class LogicTest : public test::RoomFixture {
protected:
    // The room takes ownership of the listener in slot 0, and the raw pointer stays valid while
    // the slot holds it. The entity counts are redone after the slot is replaced, as the
    // second-listener test also does. The hero is spawned at the marker's position and stored in
    // the room as its hero.
    LogicTest() {
        for (FieldCell& cell : TheRoom().fields) cell.fieldTypus = 1;
        TheGame().SetGameState(STATE_PLAY);
        auto owned = std::make_unique<Listener>();
        listener = owned.get();
        TheRoom().ReplaceSlot(0, std::move(owned));
        listener->name = "target";
        TheRoom().RecountEntities();
        Entity* marker = TheRoom().SpawnEntity(TYPUS_MARKER, {}, {}, 1.0f);
        hero = TheRoom().SpawnEntity(TYPUS_HERO, marker->position, {}, 1.0f);
        TheRoom().hero = TheRoom().RefTo(hero);
    }
    // The static_cast is unchecked, so the typus passed must create an entity of type T.
    template <class T>
    T& Spawn(std::int16_t typus) {
        return static_cast<T&>(*TheRoom().SpawnEntity(typus, {}, {}, 1.0f));
    }
    // One frame of a time unit: the room updates every entity.
    void Tick() { Frame({}, 100); }

    // Owned by the room, not by the fixture.
    Listener* listener = nullptr;
    Entity* hero = nullptr;
};

// A touch field's starting count and enter target, the actions expected over three moves, and the
// count left afterwards.
struct TouchCase {
    const char* name;
    std::int16_t count;
    const char* enterTarget;
    std::vector<std::int16_t> fired;  // after enter, leave, enter
    std::int16_t countAfter;
};

class TouchFieldTest : public LogicTest, public testing::WithParamInterface<TouchCase> {};

// The hero moves into the box at (0, 0, -5), out to the origin, and back to the box's corner at
// (1, 2, -6). With count -1 all three changes fire and the count stays -1. Otherwise each fire
// spends one until 0. An enter target that names no entity ("t") still spends a count, so only the
// leave reaches the listener.
TEST_P(TouchFieldTest, FiresOnChangesWhileItsCountLasts) {
    auto& field = Spawn<TouchField>(TYPUS_TOUCH_FIELD);
    field.position = {0, 0, -5};
    field.size = {1, 2, 1};
    field.enterTarget = GetParam().enterTarget;
    field.leaveTarget = "target";
    field.count = GetParam().count;
    field.Init();
    for (const Vec3 at : {Vec3{0, 0, -5}, Vec3{0, 0, 0}, Vec3{1, 2, -6}}) {
        hero->position = at;
        // Updated through its room slot, as the room would do in a frame.
        TheRoom().Slot(field.slot).Update();
    }
    EXPECT_EQ(listener->actions, GetParam().fired);
    EXPECT_EQ(field.count, GetParam().countAfter);
    // The corner lies on the boundary and counts as inside, so box edges are inclusive.
    EXPECT_TRUE(field.inside);  // the last place is on the box's corner
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TouchFieldTest,
    testing::Values(TouchCase{"Unlimited", -1, "target", {0, 0, 0}, -1},
                    TouchCase{"OnceFiresOnTheFirstEnterOnly", 1, "target", {0}, 0},
                    TouchCase{"TwiceEnterAndLeave", 2, "target", {0, 0}, 0},
                    TouchCase{"ExhaustedNeverFires", 0, "target", {}, 0},
                    TouchCase{"ShortEnterNameStillUsesTheCount", 2, "t", {0}, 0}),
    [](const testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

// The field holds on to the crate it found first. Once that crate is removed it reports leaving,
// even though a new entity named "crate" now stands in the box. The actions are one enter and one
// leave.
TEST_F(LogicTest, TouchFieldWatchingANamedEntityLetsItGoWhenItLeavesTheRoom) {
    Entity& crate = *TheRoom().SpawnEntity(TYPUS_MARKER, {0, 0, -5}, {}, 1.0f);
    crate.name = "crate";
    auto& field = Spawn<TouchField>(TYPUS_TOUCH_FIELD);
    field.position = {0, 0, -5};
    field.size = {1, 2, 1};
    field.watchHero = false;
    field.watchName = "crate";
    field.enterTarget = "target";
    field.leaveTarget = "target";
    field.Init();
    field.Update();
    EXPECT_TRUE(field.inside);
    crate.Remove();
    TheRoom().SpawnEntity(TYPUS_MARKER, {0, 0, -5}, {}, 1.0f)->name = "crate";  // not picked up
    field.Update();
    EXPECT_FALSE(field.inside);
    EXPECT_EQ(listener->actions, (std::vector<std::int16_t>{0, 0}));
}

// A second listener, named "leaving", is added in the slot after the last entity. Entering fires
// only the enter target, and leaving fires only the leave target.
TEST_F(LogicTest, TouchFieldFiresItsEnterTargetOnEnteringAndItsLeaveTargetOnLeaving) {
    auto owned = std::make_unique<Listener>();
    Listener& leaving = *owned;
    TheRoom().ReplaceSlot(TheRoom().lastEntity + 1, std::move(owned));
    TheRoom().RecountEntities();
    leaving.name = "leaving";
    auto& field = Spawn<TouchField>(TYPUS_TOUCH_FIELD);
    field.position = {0, 0, -5};
    field.size = {1, 2, 1};
    field.enterTarget = "target";
    field.leaveTarget = "leaving";
    field.Init();
    hero->position = {0, 0, -5};
    field.Update();
    EXPECT_EQ(listener->actions, (std::vector<std::int16_t>{ACTION_ACTIVATE}));
    EXPECT_TRUE(leaving.actions.empty());
    hero->position = {0, 0, 0};
    field.Update();
    EXPECT_EQ(listener->actions.size(), 1u);
    EXPECT_EQ(leaving.actions, (std::vector<std::int16_t>{ACTION_ACTIVATE}));
}

// What stands in the field while the hero is far away.
enum class Occupant { ActiveUnit, DisabledUnit, RemovedUnit, NotAUnit, UnitWhileTheNamedEntityIsOut };

// What occupies the field while the hero is away, and whether the field should then count as
// occupied.
struct WatchUnitsCase {
    const char* name;
    Occupant occupant;
    bool inside;
};

class TouchFieldUnitsTest : public LogicTest, public testing::WithParamInterface<WatchUnitsCase> {};

// With the hero parked at (20, 0, 20), only a live, active unit inside makes the field occupied. A
// marker, a disabled unit or a removed unit do not. When a name is also watched and that entity
// ("post") stands outside, the field stays empty even with a unit inside.
TEST_P(TouchFieldUnitsTest, CountsOnlyLiveActiveUnitsAndYieldsToANamedEntity) {
    hero->position = {20, 0, 20};
    auto& field = Spawn<TouchField>(TYPUS_TOUCH_FIELD);
    field.position = {0, 0, -5};
    field.size = {1, 2, 1};
    field.watchUnits = true;
    field.enterTarget = "target";
    const Occupant occupant = GetParam().occupant;
    // Every occupant is a unit except the NotAUnit case, which uses a marker.
    const std::int16_t typus = occupant == Occupant::NotAUnit ? std::int16_t{TYPUS_MARKER} : std::int16_t{TYPUS_UNIT};
    Entity& visitor = *TheRoom().SpawnEntity(typus, {0.5f, 1, -5.5f}, {}, 1.0f);
    visitor.modelName = "";
    // Spawned behind the visitor, so that a removed visitor's slot is still scanned.
    TheRoom().SpawnEntity(TYPUS_MARKER, {5, 0, -5}, {}, 1.0f)->name = "post";
    if (occupant == Occupant::DisabledUnit) visitor.active = false;
    if (occupant == Occupant::RemovedUnit) visitor.Remove();
    if (occupant == Occupant::UnitWhileTheNamedEntityIsOut) field.watchName = "post";
    field.Init();
    field.Update();
    EXPECT_EQ(field.inside, GetParam().inside);
    // Becoming occupied fires the enter target once. Staying empty fires nothing.
    EXPECT_EQ(listener->actions.size(), GetParam().inside ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Occupants, TouchFieldUnitsTest,
    testing::Values(WatchUnitsCase{"ActiveUnit", Occupant::ActiveUnit, true},
                    WatchUnitsCase{"DisabledUnit", Occupant::DisabledUnit, false},
                    WatchUnitsCase{"RemovedUnit", Occupant::RemovedUnit, false},
                    WatchUnitsCase{"NotAUnit", Occupant::NotAUnit, false},
                    WatchUnitsCase{"NamedEntityOutsideDecides", Occupant::UnitWhileTheNamedEntityIsOut, false}),
    [](const testing::TestParamInfo<WatchUnitsCase>& info) { return std::string(info.param.name); });

// The hero is a unit too: watching units sees it even with watchHero off,
// and a unit inside holds the field while the watched hero is out.
TEST_F(LogicTest, TouchFieldWatchingUnitsOverrulesTheHero) {
    // Init is not called here, yet Update alone checks occupancy. With watchHero off, the hero
    // still counts as a unit. Later the hero is outside with watchHero on, and a unit inside keeps
    // the field occupied.
    auto& field = Spawn<TouchField>(TYPUS_TOUCH_FIELD);
    field.position = {0, 0, -5};
    field.size = {1, 2, 1};
    field.watchHero = false;
    field.watchUnits = true;
    hero->position = {0, 0, -5};
    field.Update();
    EXPECT_TRUE(field.inside);
    field.watchHero = true;
    hero->position = {20, 0, 20};
    TheRoom().SpawnEntity(TYPUS_UNIT, {0, 0, -5}, {}, 1.0f)->modelName = "";
    field.Update();
    EXPECT_TRUE(field.inside);
}

// A trigger fires in a later update, never inside Trigger itself. A delay of 0.5 s is five 100 ms
// ticks, so the second action arrives on the fifth tick. The condition is judged at activation, so
// setting variable 7 afterwards does not save it. A count of 0 refuses activation outright and
// leaves nothing pending.
TEST_F(LogicTest, TriggerWaitsItsDelayAndTakesTheConditionAtActivation) {
    auto& trigger = Spawn<TriggerEntity>(TYPUS_TRIGGER);
    trigger.targets[3] = "target";
    trigger.action = ACTION_HIDE;
    trigger.Trigger(ACTION_ACTIVATE, nullptr);
    EXPECT_TRUE(listener->actions.empty());  // delay 0 fires in the next update
    Tick();
    EXPECT_EQ(listener->actions, (std::vector<std::int16_t>{ACTION_HIDE}));
    // The test expects the hidden state on the listener, although the Listener itself only records
    // the action.
    EXPECT_FALSE(listener->visible);

    trigger.delay = 0.5f;
    trigger.Trigger(ACTION_ACTIVATE, nullptr);
    for (int frame = 0; frame < 4; ++frame) Tick();
    EXPECT_EQ(listener->actions.size(), 1u);
    Tick();
    EXPECT_EQ(listener->actions.size(), 2u);

    trigger.conditionVariable = 7;
    trigger.conditionValue = 1;
    trigger.Trigger(ACTION_ACTIVATE, nullptr);
    TheGame().variables[7] = 1;  // too late for that activation
    for (int frame = 0; frame < 10; ++frame) Tick();
    EXPECT_EQ(listener->actions.size(), 2u);

    trigger.count = 0;
    trigger.Trigger(ACTION_ACTIVATE, nullptr);
    for (int frame = 0; frame < 10; ++frame) Tick();
    EXPECT_EQ(listener->actions.size(), 2u);
    EXPECT_FALSE(trigger.pending);
}

// Only ACTION_ACTIVATE changes the variable, and ACTION_SHOW leaves it alone. With op 0 the value
// 40 replaces -3. Variable index 0 ends at 0 even when targeted with value 40.
TEST_F(LogicTest, VariableChangesItsGameVariable) {
    auto& variable = Spawn<VariableEntity>(TYPUS_VARIABLE);
    variable.variable = 12;
    variable.op = 1;
    variable.value = -3;
    variable.Trigger(ACTION_ACTIVATE, nullptr);
    EXPECT_EQ(TheGame().variables[12], -3);
    variable.op = 0;
    variable.value = 40;
    variable.Trigger(ACTION_SHOW, nullptr);
    EXPECT_EQ(TheGame().variables[12], -3);
    variable.Trigger(ACTION_ACTIVATE, nullptr);
    EXPECT_EQ(TheGame().variables[12], 40);
    variable.variable = 0;
    variable.Trigger(ACTION_ACTIVATE, nullptr);
    EXPECT_EQ(TheGame().variables[0], 0);
}

// With no delay the modes apply inside Trigger: stateMode 1 blocks interaction, and controlMode 1
// sets play mode 1 and disables control. The finish target fires in the following Update. Modes 0
// restore play and control, and with no finish target the control is not left running.
TEST_F(LogicTest, ControlWithoutDelayAppliesAtOnceAndFinishesInTheNextUpdate) {
    auto& control = Spawn<ControlEntity>(TYPUS_CONTROL);
    control.stateMode = 1;
    control.controlMode = 1;
    control.finishTarget = "target";
    control.Trigger(ACTION_ACTIVATE, nullptr);
    EXPECT_EQ(TheGame().gameState, STATE_PLAY_NO_INTERACTION);
    EXPECT_EQ(TheGame().playMode, 1);
    EXPECT_FALSE(TheInput().ControlEnabled());
    EXPECT_TRUE(control.running);
    control.Update();
    EXPECT_FALSE(control.running);
    EXPECT_EQ(listener->actions, (std::vector<std::int16_t>{ACTION_ACTIVATE}));

    control.finishTarget = "";
    control.stateMode = 0;
    control.controlMode = 0;
    control.Trigger(ACTION_ACTIVATE, nullptr);
    EXPECT_FALSE(control.running);  // nothing left to do
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
    EXPECT_TRUE(TheInput().ControlEnabled());
}

// A 0.3 s delay holds control for three ticks. After 0.2 s more (two ticks) the finish target
// fires. A second activation stopped at once never finishes, however many updates follow.
TEST_F(LogicTest, ControlWithDelayAndDurationAndStop) {
    auto& control = Spawn<ControlEntity>(TYPUS_CONTROL);
    control.stateMode = 2;
    control.controlMode = 1;
    control.delay = 0.3f;
    control.duration = 0.2f;
    control.finishTarget = "target";
    control.Trigger(ACTION_ACTIVATE, nullptr);
    for (int frame = 0; frame < 2; ++frame) Tick();
    EXPECT_TRUE(TheInput().ControlEnabled());
    Tick();
    EXPECT_FALSE(TheInput().ControlEnabled());
    Tick();
    EXPECT_TRUE(listener->actions.empty());
    Tick();
    EXPECT_EQ(listener->actions.size(), 1u);
    control.Trigger(ACTION_ACTIVATE, nullptr);
    control.Trigger(ACTION_STOP, nullptr);
    for (int frame = 0; frame < 10; ++frame) control.Update();
    EXPECT_EQ(listener->actions.size(), 1u);
}

// A disabled portal does nothing in Update but still loads its room when triggered. It sets the
// room and start marker the game then loads. Once active, a hero standing exactly on its position
// is enough to send it.
TEST_F(LogicTest, PortalGoesOnActivationAndWhenTheHeroStandsInIt) {
    auto& portal = Spawn<Portal>(TYPUS_PORTAL);
    portal.position = {0, 0, 0};
    portal.targetRoom = "station/hall";
    portal.targetMarker = "MARKER DOOR";
    portal.active = false;
    portal.Update();
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
    portal.Trigger(ACTION_ACTIVATE, nullptr);  // a disabled portal still goes when told
    EXPECT_EQ(TheGame().gameState, STATE_LOAD_ROOM);
    EXPECT_EQ(TheGame().roomToLoad, "station/hall");
    EXPECT_EQ(TheGame().startMarker, "MARKER DOOR");
    TheGame().SetGameState(STATE_PLAY);
    portal.active = true;
    portal.Update();  // a box of size 0 holds the hero standing exactly on it
    EXPECT_EQ(TheGame().gameState, STATE_LOAD_ROOM);
}

struct MessageCase {
    const char* name;
    float delay;  // seconds
    bool stopped;  // stopped right after its activation
    int shownAfter;  // frames until the message shows, or -1 for never
};

class MessageTest : public LogicTest, public testing::WithParamInterface<MessageCase> {
protected:
    // The message file is written before any test runs. The file name "test/welcome" is looked up
    // under data/world/messages with a .txt ending, and its [MESSAGE_TEXT] section gives the box's
    // lines.
    MessageTest() {
        std::filesystem::create_directories(folder.path / "data/world/messages/test");
        folder.Write("data/world/messages/test/welcome.txt", "[MESSAGE_TEXT]\nWelcome aboard\n\n");
    }
    // The message box owned by the 2D layer, which the message entity fills.
    MessageBox& Box() { return *engine.renderer->layer2D->messageBox; }
};

// The message's file shows once its wait is over, and only then is its next
// target fired; a stopped message never shows.
TEST_P(MessageTest, WaitsThenShowsItsFileAndFiresItsNextTarget) {
    // Every tick checks both together: the box shows exactly from the due frame on, and the next
    // target has fired exactly once by then.
    auto& message = Spawn<MessageEntity>(TYPUS_MESSAGE);
    message.messageFile = "test/welcome";
    message.nextTarget = "target";
    message.delay = GetParam().delay;
    message.Trigger(ACTION_ACTIVATE, nullptr);
    if (GetParam().stopped) message.Trigger(ACTION_STOP, nullptr);
    for (int frame = 1; frame <= 20; ++frame) {
        Tick();
        const bool due = GetParam().shownAfter != -1 && frame >= GetParam().shownAfter;
        ASSERT_EQ(Box().Showing(), due) << "frame " << frame;
        ASSERT_EQ(listener->actions.size(), due ? 1u : 0u) << "frame " << frame;
    }
    if (GetParam().shownAfter != -1) {
        // The box's first line is the text line from the file's [MESSAGE_TEXT] section.
        EXPECT_EQ(Box().lines[0], "Welcome aboard");
        EXPECT_EQ(listener->actions[0], ACTION_ACTIVATE);
    }
}

// Without a delay the message shows in the first tick. One second is ten 100 ms ticks. A stopped
// message never shows and never fires.
INSTANTIATE_TEST_SUITE_P(Delays, MessageTest,
                         testing::Values(MessageCase{"WithoutDelayInTheFirstUpdate", 0.0f, false, 1},
                                         MessageCase{"OneSecondIsTenUnits", 1.0f, false, 10},
                                         MessageCase{"StoppedNeverShows", 1.0f, true, -1}),
                         [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelra
