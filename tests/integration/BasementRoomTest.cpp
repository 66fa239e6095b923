// The flooded basement (content/rooms/station/basement.json): its compiled
// room measured with the engine's ground and collision rules, and the room
// played from its markers: the stairs down from the lab, the machete on its
// crate, the burst riser spraying over the ramp to the platform, the riser's
// stop valve and the lab's valve wheel, and the stairs up to the courtyard.
// What every room must get right is in EveryRoomTest.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "GameRun.h"
#include "RoomData.h"
#include "RoomLayout.h"
#include "RoomRun.h"
#include "actors/Enemies.h"
#include "actors/Unit.h"
#include "engine/FileIO.h"
#include "engine/Game.h"
#include "world/CameraEntity.h"
#include "world/EntityFactory.h"
#include "world/ItemEntity.h"
#include "world/LogicEntities.h"
#include "world/Markers.h"
#include "world/MathService.h"
#include "world/Room.h"
#include "world/Tiles.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;
using roomtool::RoomData;

constexpr std::int16_t waterMaterial = 7;

// The heights the room is built to.
constexpr float landingHeight = 1.0f;
constexpr float platformHeight = 0.8f;

// The game variables the basement sets, and the lab's valve wheel it reads.
constexpr const char* macheteVariable = "40";
constexpr const char* mutantVariable = "41";
constexpr const char* valveVariable = "42";
constexpr const char* wheelVariable = "30";
constexpr std::int16_t wheelItem = 23;
constexpr std::int16_t mutantSlot = 4;

constexpr const char* mutantName = "basement mutant";

// The ground of the stairs from the lab: the landing, then the ramp falling
// 0.25 a cell southwards from z = -6 to the flooded floor at z = -2.
float StairGround(float z) { return std::clamp((-2.0f - z) / 4.0f, 0.0f, landingHeight); }

// The ground of the ramp to the platform: rising 0.2 a cell eastwards from
// x = 2 to the platform at x = 6.
float PlatformRampGround(float x) { return std::clamp((x - 2.0f) * 0.2f, 0.0f, platformHeight); }

// ---------------------------------------------------------------- layout

class BasementLayoutTest : public RoomLayoutTest {
protected:
    void SetUp() override { LoadLayout("station/basement"); }
};

// Flat ground and ramps both ways, nothing else.
TEST_F(BasementLayoutTest, HasFlatGroundAndRampsAlongBothAxes) {
    std::set<std::int16_t> kinds;
    for (const FieldCell& cell : room->fields) {
        if (Walkable(cell)) kinds.insert(cell.fieldTypus);
    }
    EXPECT_EQ(kinds, (std::set<std::int16_t>{1, 6, 7}));
}

TEST_F(BasementLayoutTest, TheRampsRunFromTheLandingAndUpToThePlatform) {
    struct Case {
        const char* where;
        float x0, z0, x1, z1;  // a straight line across the ramp
        float (*expected)(float x, float z);
    };
    const Case cases[] = {
        {"stairs from the lab", -8.5f, -7.9f, -8.5f, 0.0f, [](float, float z) { return StairGround(z); }},
        {"stairs, west edge", -9.9f, -7.9f, -9.9f, 0.0f, [](float, float z) { return StairGround(z); }},
        {"ramp to the platform", 0.0f, -3.0f, 9.9f, -3.0f, [](float x, float) { return PlatformRampGround(x); }},
        {"ramp, north edge", 0.0f, -3.9f, 9.9f, -3.9f, [](float x, float) { return PlatformRampGround(x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        for (int k = 0; k <= 100; ++k) {
            const float x = c.x0 + (c.x1 - c.x0) * k / 100.0f, z = c.z0 + (c.z1 - c.z0) * k / 100.0f;
            ASSERT_TRUE(Walkable(*room->CellAt(x, z))) << x << ", " << z;
            EXPECT_NEAR(room->GroundHeight(x, z), c.expected(x, z), 1e-4f) << x << ", " << z;
        }
    }
}

// The water sheet covers all the flooded floor; wherever the ground lies
// under it the footsteps splash, and where it lies above the waves (the
// landing, the platform, the upper ramps) they do not.
TEST_F(BasementLayoutTest, TheFloodedFloorLiesUnderTheWater) {
    const RoomHeader& header = data.header;
    ASSERT_NE(header.waterEnabled, 0);
    // The sheet is drawn in squares of two cells from corner waterArea / 2.
    const float west = 2.0f * (header.waterArea[0] / 2) - grid / 2.0f;
    const float north = 2.0f * (header.waterArea[1] / 2) - grid / 2.0f;
    const float east = 2.0f * (header.waterArea[2] / 2) + 2.0f - grid / 2.0f;
    const float south = 2.0f * (header.waterArea[3] / 2) + 2.0f - grid / 2.0f;
    constexpr float waveHeight = 0.1f;  // the sheet's waves, either way of its level
    int flooded = 0, dry = 0;
    for (int x = 0; x < grid; ++x) {
        for (int z = 0; z < grid; ++z) {
            const FieldCell& cell = CellAt(x, z);
            if (!Walkable(cell)) continue;
            const float cx = x - grid / 2.0f + 0.5f, cz = z - grid / 2.0f + 0.5f;
            const float ground = room->GroundHeight(cx, cz);
            if (ground < header.waterLevel) {
                ++flooded;
                EXPECT_EQ(cell.material, waterMaterial) << "cell (" << x << ", " << z << ")";
                EXPECT_TRUE(cx - 0.5f >= west && cx + 0.5f <= east && cz - 0.5f >= north && cz + 0.5f <= south)
                    << "cell (" << x << ", " << z << ") lies outside the water";
            } else if (ground > header.waterLevel + waveHeight) {
                ++dry;
                EXPECT_NE(cell.material, waterMaterial) << "cell (" << x << ", " << z << ")";
            }
        }
    }
    EXPECT_GT(flooded, 200);
    EXPECT_GT(dry, 20);
    EXPECT_GT(header.waterLevel, 0.0f);
    EXPECT_LT(header.waterLevel + waveHeight, platformHeight);
}

// The basement's variables and the mutant's memory slot are used by no
// other room; the lab's valve wheel is only read here.
TEST_F(BasementLayoutTest, ItsVariablesAndTheMutantsMemorySlotAreItsOwn) {
    struct Uses {
        std::set<int> set, read, slots;
    };
    const auto collect = [](const RoomData& source) {
        Uses uses;
        for (const auto& entity : source.entities) {
            if (const auto* item = dynamic_cast<const ItemEntity*>(entity.get()); item && item->variable != 0) {
                uses.set.insert(item->variable);
            }
            if (const auto* change = dynamic_cast<const VariableEntity*>(entity.get()); change && change->variable != 0) {
                uses.set.insert(change->variable);
            }
            if (const auto* save = dynamic_cast<const SavePoint*>(entity.get()); save && save->variable != 0) {
                uses.set.insert(save->variable);
            }
            // A door sets its lock variable when its key unlocks it; without a
            // key it only reads it.
            if (const auto* door = dynamic_cast<const Door*>(entity.get()); door && door->lockVariable != 0) {
                (door->keyItem != 0 ? uses.set : uses.read).insert(door->lockVariable);
            }
            if (const auto* trigger = dynamic_cast<const TriggerEntity*>(entity.get());
                trigger && trigger->conditionVariable != 0) {
                uses.read.insert(trigger->conditionVariable);
            }
            if (const auto* unit = dynamic_cast<const Unit*>(entity.get()); unit && unit->memorySlot != 0) {
                EXPECT_TRUE(uses.slots.insert(unit->memorySlot).second) << unit->name;
            }
        }
        return uses;
    };
    const Uses basement = collect(data);
    EXPECT_EQ(basement.slots, std::set<int>{mutantSlot});
    EXPECT_EQ(basement.set, (std::set<int>{40, 41, 42}));
    EXPECT_TRUE(basement.read.contains(std::stoi(wheelVariable)));
    int others = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(RoomFolder())) {
        if (file.path().extension() != ".rer" || file.path().string() == RoomPath("station/basement")) continue;
        SCOPED_TRACE(file.path().string());
        ++others;
        RoomData room;
        ReadRoom(file.path().string(), room);
        const Uses uses = collect(room);
        EXPECT_FALSE(uses.slots.contains(mutantSlot));
        for (int variable : basement.set) {
            EXPECT_FALSE(uses.set.contains(variable)) << variable;
            // The hall's roof door opens once the machete has been found.
            const bool roofDoor = variable == std::stoi(macheteVariable) && file.path().string() == RoomPath("station/hall");
            EXPECT_EQ(uses.read.contains(variable), roofDoor) << variable;
        }
    }
    EXPECT_GE(others, 3);
    // The wheel's variable is the lab's: set there when it is picked up.
    RoomData lab;
    ReadRoom(RoomPath("station/lab"), lab);
    bool wheelSetsIt = false;
    for (const auto& entity : lab.entities) {
        const auto* item = dynamic_cast<const ItemEntity*>(entity.get());
        if (item != nullptr && item->itemType == wheelItem) {
            wheelSetsIt = item->variable == std::stoi(wheelVariable) && item->op == 0 && item->value == 1;
        }
    }
    EXPECT_TRUE(wheelSetsIt);
}

// ---------------------------------------------------------------- played

using BasementRun = RoomRun;

BasementRun PlayBasement(const GameFolder& game, const std::string& marker, const std::string& keys, int frames,
                         const std::vector<std::string>& extra = {}) {
    return PlayRoom(game, "station/basement", marker, keys, frames, extra);
}

bool HasVariable(const Json& line, const char* variable) { return line["variables"].contains(variable); }

bool Logged(const BasementRun& basement, const std::string& text) {
    return basement.run.console.find(text) != std::string::npos;
}

const Json* UnitNamed(const Json& frame, const std::string& name) {
    for (const Json& unit : frame["units"]) {
        if (unit["name"] == name) return &unit;
    }
    return nullptr;
}

// Every sound the trace lists, in order.
std::vector<std::string> Sounds(const BasementRun& basement) {
    std::vector<std::string> sounds;
    for (const Json& frame : basement.trace) {
        for (const Json& sound : frame["sounds"]) sounds.push_back(sound.get<std::string>());
    }
    return sounds;
}

// The first frame index (0-based) from which the hero is in the room, or -1.
int FirstFrameIn(const BasementRun& basement, const std::string& room) {
    for (std::size_t k = 0; k < basement.trace.size(); ++k) {
        if (basement.trace[k]["room"] == room) return static_cast<int>(k);
    }
    return -1;
}

TEST(BasementRoomTest, LoadsWithItsMutantWaitingAndTheBurstRiserHeard) {
    GameFolder game;
    const BasementRun basement = PlayBasement(game, "MARKER START", "", 6);
    ExpectCleanRun(basement);
    EXPECT_TRUE(Logged(basement, "Loading room './data/world/room/station/basement.rer'"));
    EXPECT_TRUE(Logged(basement, "Room loaded!"));
    ASSERT_EQ(basement.trace.size(), 6u);
    const Json& last = basement.trace.back();
    EXPECT_EQ(last["weapon"], nullptr);
    // The mutant waits by the south wall, facing it.
    const Json* mutant = UnitNamed(last, mutantName);
    ASSERT_NE(mutant, nullptr) << last.dump();
    EXPECT_EQ((*mutant)["unitState"], Enemy::STATE_IDLE);
    EXPECT_EQ((*mutant)["health"], 10);
    EXPECT_FLOAT_EQ((*mutant)["position"][0].get<float>(), 4.5f);
    EXPECT_FLOAT_EQ((*mutant)["position"][2].get<float>(), 6.2f);
    // The burst riser is heard from the first frame of play.
    const std::vector<std::string> sounds = Sounds(basement);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "world/water/fountain"), sounds.end());
}

// The machete lies on the crate a little more than a unit ahead of MARKER
// MACHETE: Return takes it into the hand (weapon slot 0) and sets its
// variable; without Return it stays.
TEST(BasementRoomTest, ReturnAtTheCrateTakesTheMachete) {
    struct Case {
        const char* keys;
        bool takes;
    };
    for (const Case& c : {Case{"6 Return\n7\n", true}, Case{"", false}}) {
        SCOPED_TRACE(c.keys);
        GameFolder game;
        const BasementRun basement = PlayBasement(game, "MARKER MACHETE", c.keys, 14);
        ExpectCleanRun(basement);
        ASSERT_EQ(basement.trace.size(), 14u);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(basement.trace[k]["weapon"], nullptr) << k;
            EXPECT_FALSE(HasVariable(basement.trace[k], macheteVariable)) << k;
        }
        const Json& last = basement.trace.back();
        if (c.takes) {
            ASSERT_TRUE(last["weapon"].is_object()) << last.dump();
            EXPECT_EQ(last["weapon"]["slot"], 0);
            EXPECT_EQ(last["variables"][macheteVariable], 1);
            EXPECT_TRUE(Logged(basement, "'machete': Triggering Entities: 'hero takes the machete'"));
            EXPECT_TRUE(Logged(basement, "'machete': Triggering Entities: 'machete found'"));
            EXPECT_TRUE(Logged(basement, "basement/machete.txt"));
        } else {
            EXPECT_EQ(last["weapon"], nullptr);
            EXPECT_EQ(last["variables"], Json::object());
            EXPECT_FALSE(Logged(basement, "'machete': Triggering Entities"));
        }
        // Taking it does not move the hero.
        EXPECT_FLOAT_EQ(Axis(last, 0), -7.8f);
        EXPECT_FLOAT_EQ(Axis(last, 2), 2.0f);
    }
}

// Walking straight on from the landing: down the stairs' ramp into the water,
// the hero's height following the ramp (a frame's height is the ground where
// the frame's step began or ended, or in between); the footsteps sound on
// stone, then metal, then water; the view changes to the west camera once in
// the flood.
TEST(BasementRoomTest, TheStairRampCarriesTheHeroDownIntoTheWater) {
    GameFolder game;
    const BasementRun basement = PlayBasement(game, "MARKER START", "5 Up\n", 42);
    ExpectCleanRun(basement);
    ASSERT_EQ(basement.trace.size(), 42u);
    EXPECT_FLOAT_EQ(Axis(basement.trace[3], 1), landingHeight);
    bool between = false;
    for (std::size_t k = 1; k < basement.trace.size(); ++k) {
        const Json& frame = basement.trace[k];
        EXPECT_FLOAT_EQ(Axis(frame, 0), -8.5f) << k;
        const float z0 = Axis(basement.trace[k - 1], 2), z1 = Axis(frame, 2), y = Axis(frame, 1);
        EXPECT_GE(z1, z0) << k;  // walking south all the way
        const float a = StairGround(z0), b = StairGround(z1);
        EXPECT_GE(y, std::min(a, b) - 1e-4f) << k;
        EXPECT_LE(y, std::max(a, b) + 1e-4f) << k;
        between = between || (y > 0.1f && y < landingHeight - 0.1f);
    }
    EXPECT_TRUE(between);
    const Json& last = basement.trace.back();
    EXPECT_GT(Axis(last, 2), 0.0f);
    EXPECT_FLOAT_EQ(Axis(last, 1), 0.0f);
    EXPECT_EQ(last["camera"], "camera west");
    std::vector<std::string> steps;
    for (const std::string& sound : Sounds(basement)) {
        if (!sound.starts_with("effect/footsteps/")) continue;
        const std::string material = sound.substr(17, sound.find('/', 17) - 17);
        if (steps.empty() || steps.back() != material) steps.push_back(material);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"stone", "metal", "water"}));
}

// Until the riser's stop valve is shut, its spray bars the foot of the ramp to
// the platform (walking at it says so), and the valve cannot be turned without
// the lab's valve wheel.
TEST(BasementRoomTest, WithoutTheValveWheelTheSprayBarsTheRamp) {
    struct Case {
        const char* marker;
        const char* keys;
        const char* says;  // the message fired
    };
    for (const Case& c : {Case{"MARKER RAMP", "5 Up\n", "'spray too hot': Triggering Entities: 'scalding'"},
                          Case{"MARKER VALVE", "6 Return\n7\n", "'valve without wheel': Triggering Entities: 'no wheel'"}}) {
        SCOPED_TRACE(c.marker);
        GameFolder game;
        const BasementRun basement = PlayBasement(game, c.marker, c.keys, 40);
        ExpectCleanRun(basement);
        EXPECT_TRUE(Logged(basement, c.says));
        EXPECT_FALSE(Logged(basement, "'shut the valve': Triggering"));
        EXPECT_FALSE(Logged(basement, "'spray stops': Triggering"));
        for (const Json& frame : basement.trace) {
            // Never up the ramp: the spray stops the hero short of its foot.
            EXPECT_LT(Axis(frame, 0), 1.5f) << frame.dump();
            EXPECT_FLOAT_EQ(Axis(frame, 1), 0.0f) << frame.dump();
            EXPECT_EQ(frame["variables"], Json::object());
        }
        EXPECT_EQ(basement.trace.back()["room"], "station/basement");
    }
}

// The basement of this game folder with entities added for a test.
void AddToBasement(const GameFolder& game, const std::function<void(RoomData&)>& add) {
    const std::string path = (game.path / "data/world/room/station/basement.rer").string();
    RoomData basement;
    {
        FileHandle in(path, "rb");
        ASSERT_TRUE(basement.Read(in.get()).Ok());
    }
    add(basement);
    FileHandle out(path, "wb");
    ASSERT_TRUE(basement.Write(out.get()).empty());
}

ItemEntity& AddItem(RoomData& room, const std::string& name, Vec3 position, std::int16_t itemType) {
    auto& item = static_cast<ItemEntity&>(*room.entities.emplace_back(CreateEntity(TYPUS_ITEM)));
    item.name = name;
    item.position = position;
    item.itemType = itemType;
    item.amount = 1;
    return item;
}

void AddPortal(RoomData& room, Vec3 position, Vec3 size, const std::string& marker) {
    auto& portal = static_cast<Portal&>(*room.entities.emplace_back(CreateEntity(TYPUS_PORTAL)));
    portal.name = "test portal";
    portal.position = position;
    portal.size = size;
    portal.targetRoom = "station/basement";
    portal.targetMarker = marker;
}

// The lab's valve wheel lying 1.2 units south of MARKER VALVE (as if brought
// down from the lab), and a portal 2.2 units behind that marker leading into
// the basement again, to MARKER RAMP.
void PrepareValve(const GameFolder& game) {
    AddToBasement(game, [](RoomData& basement) {
        ItemEntity& wheel = AddItem(basement, "test valve wheel", {1.0f, 0.0f, -3.3f}, wheelItem);
        wheel.variable = static_cast<std::int16_t>(std::stoi(wheelVariable));
        wheel.op = 0;
        wheel.value = 1;
        AddPortal(basement, {-1.2f, 0.0f, -4.5f}, {0.4f, 2.0f, 0.6f}, "MARKER RAMP");
    });
}

// At MARKER VALVE: turn south and take the wheel, turn east and shut the
// valve, try it once more; turn south and walk to the foot of the ramp, east
// up the ramp onto the platform, north to the stairs up to the courtyard.
constexpr const char* upToTheCourtyard =
    "5 Right\n8\n10 Return\n11\n16 Left\n19\n21 Return\n22\n24 Return\n25\n"
    "28 Right\n31\n32 Up\n39\n44 Left\n47\n48 Up\n82\n86 Left\n89\n90 Up\n112\n";

TEST(BasementRoomTest, TheLabsValveWheelShutsTheSprayAndTheRampLeadsUpToTheCourtyard) {
    GameFolder game;
    PrepareValve(game);
    const BasementRun basement = PlayBasement(game, "MARKER VALVE", upToTheCourtyard, 125);
    ExpectCleanRun(basement);
    ASSERT_EQ(basement.trace.size(), 125u);
    // The wheel is picked up, then the valve shut with it.
    EXPECT_FALSE(HasVariable(basement.trace[8], wheelVariable));
    EXPECT_EQ(basement.trace[12]["variables"][wheelVariable], 1);
    EXPECT_FALSE(HasVariable(basement.trace[19], valveVariable));
    EXPECT_EQ(basement.trace[23]["variables"][valveVariable], 1);
    EXPECT_TRUE(Logged(basement, "'valve with wheel': Triggering Entities: 'shut the valve'"));
    for (const char* target : {"pipe spray", "spray sound", "spray block"}) {
        EXPECT_TRUE(Logged(basement, std::string("'spray stops': Triggering Entities: '") + target + "'")) << target;
    }
    EXPECT_TRUE(Logged(basement, "'wheel fitted': Triggering Entities: 'fitted wheel'"));
    EXPECT_TRUE(Logged(basement, "basement/valve_shut.txt"));
    // Once shut, the valve stays shut and no longer sprays or says so.
    EXPECT_TRUE(Logged(basement, "'valve already shut': Triggering Entities: 'shut tight'"));
    EXPECT_FALSE(Logged(basement, "'no wheel'"));
    EXPECT_FALSE(Logged(basement, "'spray too hot': Triggering Entities: 'scalding'"));

    // Up the ramp: the height follows it from the water to the platform.
    bool onRamp = false;
    int platform = -1;
    const int left = FirstFrameIn(basement, "intro/intro");
    ASSERT_GT(left, 90) << "never reached the courtyard";
    for (int k = 45; k < left - 1; ++k) {
        const Json& frame = basement.trace[static_cast<std::size_t>(k)];
        const float x0 = Axis(basement.trace[static_cast<std::size_t>(k - 1)], 0), x1 = Axis(frame, 0), y = Axis(frame, 1);
        if (x1 < 6.0f && Axis(frame, 2) > -4.0f && Axis(frame, 2) < -2.0f) {
            const float a = PlatformRampGround(x0), b = PlatformRampGround(x1);
            EXPECT_GE(y, std::min(a, b) - 1e-4f) << k;
            EXPECT_LE(y, std::max(a, b) + 1e-4f) << k;
            onRamp = onRamp || (y > 0.1f && y < platformHeight - 0.1f);
        }
        if (platform < 0 && x1 > 6.5f) platform = k;
    }
    EXPECT_TRUE(onRamp);
    ASSERT_GT(platform, 0);
    EXPECT_FLOAT_EQ(Axis(basement.trace[static_cast<std::size_t>(platform)], 1), platformHeight);
    EXPECT_EQ(basement.trace[static_cast<std::size_t>(platform)]["camera"], "camera platform");
    const Json& before = basement.trace[static_cast<std::size_t>(left - 1)];
    EXPECT_EQ(before["room"], "station/basement");
    EXPECT_LT(Axis(before, 2), -6.5f);  // at the foot of the stairs up
    // The stairs come out at the station door, facing the courtyard; the
    // variables go along.
    const Json& last = basement.trace.back();
    EXPECT_EQ(last["room"], "intro/intro");
    EXPECT_EQ(last["state"], STATE_PLAY);
    EXPECT_FLOAT_EQ(Axis(last, 0), 0.0f);
    EXPECT_FLOAT_EQ(Axis(last, 1), 0.0f);
    EXPECT_FLOAT_EQ(Axis(last, 2), -9.0f);
    EXPECT_FLOAT_EQ(Heading(last), 180.0f);
    EXPECT_EQ(last["variables"][wheelVariable], 1);
    EXPECT_EQ(last["variables"][valveVariable], 1);
    EXPECT_TRUE(Logged(basement, "Loading room './data/world/room/intro/intro.rer'"));
}

// Shut once, the valve stays shut: coming back into the basement, the spray
// and its block are gone at once and the hero walks straight up the ramp.
TEST(BasementRoomTest, TheShutValveIsRememberedOnTheNextVisit) {
    GameFolder game;
    PrepareValve(game);
    // Take the wheel, shut the valve, back into the test portal behind the
    // hero; from MARKER RAMP walk east.
    const BasementRun basement =
        PlayBasement(game, "MARKER VALVE", "5 Right\n8\n10 Return\n11\n16 Left\n19\n21 Return\n22\n26 Down\n40\n50 Up\n", 110);
    ExpectCleanRun(basement);
    const std::string& console = basement.run.console;
    const std::string loading = "Loading room './data/world/room/station/basement.rer'";
    const auto second = console.rfind(loading);
    ASSERT_NE(second, console.find(loading)) << "the basement was entered once";
    const std::string secondVisit = console.substr(second);
    EXPECT_NE(secondVisit.find("'valve left shut': Triggering Entities: 'spray stops'"), std::string::npos);
    EXPECT_NE(secondVisit.find("'spray stops': Triggering Entities: 'spray block'"), std::string::npos);
    EXPECT_NE(secondVisit.find("'valve left shut': Triggering Entities: 'wheel fitted'"), std::string::npos);
    // The wheel was taken on the first visit and is not there again.
    EXPECT_EQ(secondVisit.find("'test valve wheel'"), std::string::npos);
    const Json& last = basement.trace.back();
    EXPECT_EQ(last["room"], "station/basement");
    EXPECT_EQ(last["variables"][valveVariable], 1);
    EXPECT_GT(Axis(last, 0), 6.0f);
    EXPECT_FLOAT_EQ(Axis(last, 1), platformHeight);
}

// A machete lying just ahead of a marker 1.2 units in front of the mutant's
// back, and a portal 1.4 units behind that marker leading into the basement
// again, to MARKER EAST.
void PrepareFight(const GameFolder& game) {
    AddToBasement(game, [](RoomData& basement) {
        AddItem(basement, "test machete", {4.5f, 0.0f, 5.5f}, 1);
        Entity& marker = *basement.entities.emplace_back(CreateEntity(TYPUS_MARKER));
        marker.name = "MARKER FIGHT";
        marker.position = {4.5f, 0.0f, 5.0f};
        marker.rotation = {0.0f, 180.0f, 0.0f};
        AddPortal(basement, {4.5f, 0.0f, 3.6f}, {0.8f, 2.0f, 0.6f}, "MARKER EAST");
    });
}

// Take the machete, draw it and hack at the mutant until it falls; put the
// machete away and step back into the portal.
constexpr const char* fightKeys = "5 Return\n6\n8 Space\n9\n16 LeftCtrl\n60\n66 Space\n67\n74 Down\n80\n";

TEST(BasementRoomTest, TheMacheteKillsTheMutantWhichStaysDead) {
    GameFolder game;
    PrepareFight(game);
    const BasementRun basement = PlayBasement(game, "MARKER FIGHT", fightKeys, 95);
    ExpectCleanRun(basement);
    ASSERT_EQ(basement.trace.size(), 95u);
    EXPECT_EQ(basement.trace[7]["weapon"]["slot"], 0);
    // Its hit points fall with each blow until it dies; its death sets the
    // basement's variable, once.
    int health = 10, died = -1;
    for (std::size_t k = 0; k < basement.trace.size() && died < 0; ++k) {
        const Json* mutant = UnitNamed(basement.trace[k], mutantName);
        ASSERT_NE(mutant, nullptr) << k;
        const int now = (*mutant)["health"];
        EXPECT_LE(now, health) << k;
        health = now;
        EXPECT_EQ(HasVariable(basement.trace[k], mutantVariable), now == 0) << k;
        if (now == 0) died = static_cast<int>(k);
    }
    ASSERT_GT(died, 16) << "the mutant never died";
    EXPECT_EQ(basement.trace[static_cast<std::size_t>(died)]["variables"][mutantVariable], 1);
    const std::string& console = basement.run.console;
    EXPECT_EQ(console.find("Triggering Entities: 'mutant killed'"), console.rfind("Triggering Entities: 'mutant killed'"));
    EXPECT_NE(console.find("'basement mutant': Triggering Entities: 'mutant killed'"), std::string::npos);
    const Json& fallen = *UnitNamed(basement.trace[static_cast<std::size_t>(died)], mutantName);
    // Brought back into the basement, the hero finds it lying dead where it
    // fell.
    const int back = [&] {
        for (std::size_t k = static_cast<std::size_t>(died); k + 1 < basement.trace.size(); ++k) {
            if (basement.trace[k + 1]["state"] == STATE_LOAD_ROOM) return static_cast<int>(k + 1);
        }
        return -1;
    }();
    ASSERT_GT(back, died) << "never left through the portal";
    const Json& last = basement.trace.back();
    EXPECT_EQ(last["room"], "station/basement");
    EXPECT_FLOAT_EQ(Axis(last, 0), 1.5f);
    EXPECT_GT(last["hero"]["health"].get<int>(), 0);
    EXPECT_EQ(last["variables"][mutantVariable], 1);
    const Json* mutant = UnitNamed(last, mutantName);
    ASSERT_NE(mutant, nullptr);
    EXPECT_EQ((*mutant)["unitState"], Enemy::STATE_LYING_DEAD);
    EXPECT_EQ((*mutant)["health"], 0);
    for (int axis : {0, 2}) EXPECT_FLOAT_EQ((*mutant)["position"][axis].get<float>(), fallen["position"][axis].get<float>());
}

// One view from each camera: the room drawn and lit, not black.
TEST(BasementRoomTest, EachCameraShowsTheRoomLit) {
    struct Case {
        const char* marker;
        const char* camera;
    };
    for (const Case& c : {Case{"MARKER START", "camera stairs"}, Case{"MARKER VALVE", "camera riser"},
                          Case{"MARKER PLATFORM", "camera platform"}, Case{"MARKER MACHETE", "camera west"},
                          Case{"MARKER EAST", "camera east"}}) {
        SCOPED_TRACE(c.camera);
        GameFolder game;
        const BasementRun basement =
            PlayBasement(game, c.marker, "", 8, {"--screenshot", "7:" + (game.path / "view.png").string()});
        ExpectCleanRun(basement);
        ASSERT_EQ(basement.trace.size(), 8u);
        EXPECT_EQ(basement.trace[6]["camera"], c.camera);
        const RgbImage view = Picture(game, "view.png");
        ASSERT_GT(view.width, 0);
        // The scene between the HUD's lines: dark and bluish, but lit.
        const double scene = Brightness(view, 0, 40, 640, 440);
        EXPECT_GT(scene, 20.0);
        EXPECT_LT(scene, 120.0);
        // Lit unevenly: lamps and their pools of light against the dark.
        double darkest = 255.0, brightest = 0.0;
        for (int top = 40; top < 440; top += 80) {
            for (int left = 0; left < 640; left += 80) {
                const double part = Brightness(view, left, top, left + 80, top + 80);
                darkest = std::min(darkest, part);
                brightest = std::max(brightest, part);
            }
        }
        EXPECT_GT(brightest - darkest, 15.0);
    }
}

}  // namespace
}  // namespace pelra::test
