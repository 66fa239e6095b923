/*
 * Tests a room's fixed table of entity slots. It covers spawning into the first free slot, removal
 * and the lastEntity bound, lookup and triggering by name, the common effect of actions, hero
 * placement, slot references, and an entity replacing itself within a frame. RoomFixture supplies
 * the room, the engine state, the shown dialogs and the log. Entities put in with ReplaceSlot are
 * followed by RecountEntities before lastEntity is relied on. A removed entity's object stays
 * readable until the next Frame, even when its slot is reused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RoomTestSupport.h"
#include "world/Entity.h"
#include "world/EntityFactory.h"

namespace pelra {
namespace {


class RoomEntitiesTest : public test::RoomFixture {
protected:
    // Spawns at the origin with no rotation and scale 1, and names the entity only on success, so
    // a full room or a bad typus gives nullptr.
    Entity* Spawn(std::int16_t typus, const std::string& name) {
        Entity* entity = TheRoom().SpawnEntity(typus, {}, {}, 1.0f);
        if (entity != nullptr) entity->name = name;
        return entity;
    }
};

// Counts the Trigger calls an entity receives, in order.
class CountingEntity : public Entity {
public:
    // Every instance appends its id to one shared vector, so the vector records the call order
    // across entities.
    explicit CountingEntity(std::vector<int>& calls, int id) : calls(calls), id(id) { typus = 1; }
    void Trigger(std::int16_t, Entity*) override { calls.push_back(id); }

    std::vector<int>& calls;
    int id;
};

TEST_F(RoomEntitiesTest, SpawnFillsTheFirstFreeSlotAndAFullRoomIgnoresMore) {
    // Filling every slot keeps the engine running; the extra spawn is refused without an error.
    for (int k = 0; k < Room::entityCount; ++k) ASSERT_NE(Spawn(TYPUS_MARKER, "M" + std::to_string(k)), nullptr);
    EXPECT_EQ(TheRoom().lastEntity, Room::entityCount - 1);
    EXPECT_EQ(Spawn(TYPUS_MARKER, "extra"), nullptr);
    TheRoom().Slot(40).Remove();
    Entity* reused = Spawn(TYPUS_MARKER, "again");
    // Slot 40 is the only free one, so the first-free rule must pick it.
    EXPECT_EQ(reused, &TheRoom().Slot(40));
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

TEST_F(RoomEntitiesTest, RemovingTheLastLowersLastEntityPastFreeSlots) {
    for (int k = 0; k < 5; ++k) Spawn(TYPUS_MARKER, "M" + std::to_string(k));
    TheRoom().Slot(2).Remove();
    EXPECT_EQ(TheRoom().lastEntity, 4);  // a hole in the middle changes nothing
    TheRoom().Slot(3).Remove();
    TheRoom().Slot(4).Remove();
    // Removing 3 and then 4 lowers lastEntity past the free slot 2 as well, down to 1.
    EXPECT_EQ(TheRoom().lastEntity, 1);
    // A full recount agrees with the bound kept during removal.
    TheRoom().RecountEntities();
    EXPECT_EQ(TheRoom().lastEntity, 1);
}

TEST_F(RoomEntitiesTest, FindEntityIsExactAndSkipsRemovedOnes) {
    Spawn(TYPUS_MARKER, "MARKER START");
    Entity* second = Spawn(TYPUS_MARKER, "Door");
    EXPECT_EQ(TheRoom().FindEntity("Door"), second);
    // Names compare case-sensitively.
    EXPECT_EQ(TheRoom().FindEntity("door"), nullptr);
    second->Remove();
    EXPECT_EQ(TheRoom().FindEntity("Door"), nullptr);
    EXPECT_EQ(second->name, "Door");  // the object stays in its slot
}

TEST_F(RoomEntitiesTest, UnknownTypusIsReportedAndLeavesTheSlotFree) {
    for (std::int16_t typus : {2008, 2010, 2011, 9999}) {
        // The error state stays once set, so each typus starts again from running.
        engine.state = Engine::stateRunning;
        Spawn(typus, "odd");
        EXPECT_EQ(engine.state, Engine::stateError);
        // Dialogs are recorded as the title and the message joined by '|'.
        EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_ROOM: Undefined entity typus (" + std::to_string(typus) + ") !");
        // The refused spawn takes nothing, so slot 0 stays free.
        EXPECT_FALSE(TheRoom().Slot(0).IsAlive());
    }
}

TEST_F(RoomEntitiesTest, TriggeringASharedNameReachesAllInSlotOrder) {
    std::vector<int> calls;
    for (int k = 0; k < 4; ++k) {
        TheRoom().ReplaceSlot(k, std::make_unique<CountingEntity>(calls, k));
        // Slots 0, 1 and 3 share 'lamp'; slot 2 is the sender and does not match.
        TheRoom().Slot(k).name = k == 2 ? "other" : "lamp";
    }
    TheRoom().RecountEntities();
    Entity& sender = TheRoom().Slot(2);
    TheRoom().TriggerEntities("lamp", ACTION_HIDE, &sender);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 3}));
    // Trigger is overridden and only records the call, yet the hide still took effect, so the room
    // applies the common effect itself.
    EXPECT_FALSE(TheRoom().Slot(0).visible);
    TheRoom().TriggerEntities("lamp", ACTION_REMOVE, &sender);
    // Removing 0, 1 and 3 leaves the sender in slot 2 as the highest living slot.
    EXPECT_EQ(TheRoom().lastEntity, 2);
    TheRoom().TriggerEntities("nobody", ACTION_ACTIVATE, &sender);
    // A name with no match is logged together with the sender's name.
    EXPECT_NE(Log().find("'other': Triggering Entities: 'nobody'"), std::string::npos);
}

struct ActionCase {
    std::int16_t action;
    bool visible;
    bool active;
    bool alive;
};

class CommonEffectTest : public RoomEntitiesTest, public testing::WithParamInterface<ActionCase> {};

TEST_P(CommonEffectTest, RoomAppliesTheActionsCommonEffect) {
    Entity* entity = Spawn(TYPUS_MARKER, "target");
    entity->visible = true;
    entity->active = true;
    // The entity triggers itself; only the action's common effect is under test.
    TheRoom().TriggerEntities("target", GetParam().action, entity);
    EXPECT_EQ(entity->visible, GetParam().visible);
    EXPECT_EQ(entity->active, GetParam().active);
    EXPECT_EQ(entity->IsAlive(), GetParam().alive);
}

// Remove leaves visible and active as they were and only ends the entity's life; 17, which is not
// one of the named actions, changes nothing.
INSTANTIATE_TEST_SUITE_P(Actions, CommonEffectTest,
                         testing::Values(ActionCase{ACTION_REMOVE, true, true, false},
                                         ActionCase{ACTION_SHOW, true, true, true},
                                         ActionCase{ACTION_HIDE, false, true, true},
                                         ActionCase{ACTION_ENABLE, true, true, true},
                                         ActionCase{ACTION_DISABLE, true, false, true},
                                         ActionCase{17, true, true, true}));

TEST_F(RoomEntitiesTest, HeroNeedsAMarker) {
    // Without a marker the room shows an error and places no hero.
    EXPECT_EQ(TheRoom().PlaceHero(nullptr), nullptr);
    EXPECT_EQ(dialogs.shown.back(), "QB Engine Error|QB_ROOM: No marker defined for hero position!");
    Entity* marker = Spawn(TYPUS_MARKER, "MARKER START");
    marker->position = {3.0f, 0.0f, -4.0f};
    marker->rotation = {0.0f, 90.0f, 0.0f};
    Entity* hero = TheRoom().PlaceHero(marker);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->typus, TYPUS_HERO);
    EXPECT_TRUE(Equal(hero->position, marker->position));
    EXPECT_TRUE(Equal(hero->rotation, marker->rotation));
    EXPECT_EQ(TheRoom().HeroEntity(), hero);
    hero->Remove();
    EXPECT_EQ(TheRoom().HeroEntity(), nullptr);
}

TEST_F(RoomEntitiesTest, ReferenceResolvesOnlyWhileItsEntityLivesInTheSlot) {
    Entity* first = Spawn(TYPUS_MARKER, "first");
    const EntityRef ref = TheRoom().RefTo(first);
    EXPECT_EQ(TheRoom().Resolve(ref), first);
    first->Remove();
    EXPECT_EQ(TheRoom().Resolve(ref), nullptr);
    Entity* reuse = Spawn(TYPUS_MARKER, "reuse");
    // The new entity reuses the same slot, yet the old reference stays unresolved, because a
    // reference tells apart the successive occupants of a slot, not just the slot.
    ASSERT_EQ(reuse->slot, ref.slot);
    EXPECT_EQ(TheRoom().Resolve(ref), nullptr);
    EXPECT_EQ(TheRoom().Resolve(TheRoom().RefTo(reuse)), reuse);
    // Nothing, a removed entity and an entity of no room give no reference.
    EXPECT_FALSE(TheRoom().RefTo(nullptr).IsSet());
    EXPECT_FALSE(TheRoom().RefTo(first).IsSet());
    Entity stranger;
    EXPECT_FALSE(TheRoom().RefTo(&stranger).IsSet());
    // Slot numbers past the table, or negative ones, resolve to nothing.
    EXPECT_EQ(TheRoom().Resolve(EntityRef{Room::entityCount, 0}), nullptr);
    EXPECT_EQ(TheRoom().Resolve(EntityRef{-3, 0}), nullptr);
}

TEST_F(RoomEntitiesTest, ClearingTheRoomEndsEveryReference) {
    Entity* marker = Spawn(TYPUS_MARKER, "MARKER START");
    const EntityRef ref = TheRoom().RefTo(marker);
    TheRoom().PlaceHero(marker);
    TheRoom().Clear();
    // The spawn occupies slot 0 again, so the old reference is tried against a live slot.
    Spawn(TYPUS_MARKER, "new room");
    EXPECT_EQ(TheRoom().Resolve(ref), nullptr);
    EXPECT_EQ(TheRoom().HeroEntity(), nullptr);
}

// Removes itself and spawns into the slot it leaves, then goes on using
// itself, as a dying creature spawning its remains would.
class SelfReplacingEntity : public Entity {
public:
    SelfReplacingEntity() { typus = 1; }
    void Update() override {
        Remove();
        // The slot was just freed, so the first-free search gives it back.
        Entity* remains = room->SpawnEntity(TYPUS_MARKER, position, rotation, 1.0f);
        spawnedIntoOwnSlot = remains != nullptr && remains->slot == slot;
        // Writes to its own object after giving up its slot, which the room must still allow
        // within this frame.
        name = "gone";
    }
    bool spawnedIntoOwnSlot = false;
};

TEST_F(RoomEntitiesTest, EntityReplacingItselfDuringItsUpdateStaysValidUntilTheNextFrame) {
    auto owned = std::make_unique<SelfReplacingEntity>();
    SelfReplacingEntity* entity = owned.get();
    TheRoom().ReplaceSlot(0, std::move(owned));
    TheRoom().RecountEntities();
    // The test expects Frame, in play state, to call this entity's Update.
    TheGame().SetGameState(STATE_PLAY);
    TheRoom().Frame();
    EXPECT_TRUE(entity->spawnedIntoOwnSlot);
    EXPECT_EQ(entity->name, "gone");  // still readable within the frame
    EXPECT_EQ(TheRoom().Slot(0).typus, TYPUS_MARKER);
    // A second frame runs with the marker in slot 0.
    TheRoom().Frame();
}

TEST_F(RoomEntitiesTest, AnEntityLeavingItsSlotGivesUpItsDisplayList) {
    Entity* old = Spawn(TYPUS_MARKER, "recorded");
    old->displayList = 41;  // as if compiled with the room
    old->Remove();
    // The spawn reuses the old object's slot, and taking the slot clears the old object's display
    // list.
    Spawn(TYPUS_MARKER, "new");
    EXPECT_EQ(old->displayList, noGlName);  // still readable until the next frame
    TheRoom().Frame();
}

TEST_F(RoomEntitiesTest, CellLookupNeverLeavesTheGrid) {
    // The largest float below 30. Cells are one unit wide from -30, so -30 maps to column 0 and
    // this value to 59; 30 itself would map to 60, past the grid, so CellAt returns nullptr for
    // it.
    const float justBelowEdge = std::nextafter(30.0f, 0.0f);
    const FieldCell* corner = TheRoom().CellAt(justBelowEdge, justBelowEdge);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->gridX, 59);
    EXPECT_EQ(corner->gridZ, 59);
    EXPECT_EQ(TheRoom().CellAt(30.0f, 0.0f), nullptr);
    EXPECT_EQ(TheRoom().CellAt(-30.0f, -30.0f)->gridX, 0);
    // The corner cell found above, at 59 in both directions.
    TheRoom().fields[59 * 60 + 59].fieldTypus = 1;
    TheRoom().fields[59 * 60 + 59].height = 2.5f;
    // The height is reported once the cell's fieldTypus is set.
    EXPECT_FLOAT_EQ(TheRoom().GroundHeight(justBelowEdge, justBelowEdge), 2.5f);
}

}  // namespace
}  // namespace pelra
