// The roof (content/rooms/station/roof.json), the adventure's last room: its
// compiled room measured with the engine's ground and collision rules, and
// the room played from its markers: the stairwell door up from the hall's
// balcony and back down, the walk out to the helicopter pad, where the game
// ends (control off, the picture fades, the view turns up into the storm and
// the last message waits), and the quit question after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "GameRun.h"
#include "RoomData.h"
#include "RoomEdit.h"
#include "RoomLayout.h"
#include "RoomRun.h"
#include "actors/Hero.h"
#include "engine/FileIO.h"
#include "engine/Game.h"
#include "world/CameraEntity.h"
#include "world/LogicEntities.h"
#include "world/Markers.h"
#include "world/MathService.h"
#include "world/Room.h"
#include "world/Tiles.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;
using roomtool::RoomData;

// Footstep materials of the roof: the gravel, the paved walk from the
// stairwell and the pad's steel deck.
constexpr std::int16_t metalMaterial = 2;
constexpr std::int16_t gravelMaterial = 6;
constexpr std::int16_t stoneMaterial = 9;

constexpr const char* fieldName = "rescue field";
constexpr const char* endingCamera = "camera sky";
constexpr const char* endingMessage = "roof/ending";

// Where the doors between the hall's balcony and the roof put the hero.
constexpr float balconyHeight = 2.0f;
constexpr float roofArrivalX = -4.5f, roofArrivalZ = -0.5f;

// The yaw (degrees, 0 north) from p to q, as the engine measures headings.
float HeadingTo(Vec3 p, Vec3 q) { return MathService::HeadingTo(p, q, 1); }

float Difference(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// A door is used from where a hero stands: inside its use box, facing it
// within 45 degrees.
bool Uses(const Door& door, Vec3 p, float heading) {
    return MathService::InBox(p, 0.5f, door.position, door.useSize.x, door.useSize.z, door.useSize.y, 0.0f) &&
           Difference(heading, HeadingTo(p, door.position)) <= 45.0f;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------- layout

class RoofLayoutTest : public RoomLayoutTest {
protected:
    void SetUp() override { LoadLayout("station/roof"); }
};

// A flat roof: every walkable cell at the same height, closed in by blocked
// cells (the parapet, the hut, the vents) that stand at least waist high, so
// nobody walks off the edge.
TEST_F(RoofLayoutTest, TheWalkableRoofIsFlatAndClosedByTheParapet) {
    int walkable = 0;
    std::set<std::int16_t> materials;
    for (int x = 0; x < grid; ++x) {
        for (int z = 0; z < grid; ++z) {
            const FieldCell& cell = CellAt(x, z);
            if (!Walkable(cell)) continue;
            ++walkable;
            materials.insert(cell.material);
            EXPECT_EQ(cell.fieldTypus, 1) << "cell (" << x << ", " << z << ")";
            EXPECT_FLOAT_EQ(room->GroundHeight(x - grid / 2 + 0.5f, z - grid / 2 + 0.5f), 0.0f)
                << "cell (" << x << ", " << z << ")";
            const int nx[] = {x + 1, x - 1, x, x};
            const int nz[] = {z, z, z + 1, z - 1};
            for (int k = 0; k < 4; ++k) {
                ASSERT_TRUE(nx[k] >= 0 && nx[k] < grid && nz[k] >= 0 && nz[k] < grid);
                const FieldCell& next = CellAt(nx[k], nz[k]);
                if (!Walkable(next)) {
                    EXPECT_GE(next.height, 1.0f) << "cell (" << nx[k] << ", " << nz[k] << ")";
                }
            }
        }
    }
    EXPECT_GT(walkable, 300);
    EXPECT_EQ(materials, (std::set<std::int16_t>{metalMaterial, gravelMaterial, stoneMaterial}));
    // Open sky in a storm.
    EXPECT_EQ(data.header.weather, 1);
    EXPECT_EQ(data.header.skyTexture, "world/sky/night/front");
}

// No marker puts the hero straight into the way out, and a new game started
// on the roof begins where the stairs come out.
TEST_F(RoofLayoutTest, NoMarkerStandsInTheRescueField) {
    const auto* field = Named<TouchField>(fieldName);
    ASSERT_NE(field, nullptr);
    for (const Marker* marker : HeroMarkers()) EXPECT_FALSE(field->Contains(*marker)) << marker->name;
    const Marker* start = Named<Marker>("MARKER START");
    const Marker* fromHall = Named<Marker>("MARKER FROM HALL");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(fromHall, nullptr);
    EXPECT_EQ(start->position.x, fromHall->position.x);
    EXPECT_EQ(start->position.z, fromHall->position.z);
}

// The stairwell door and the hall's roof door lead to each other's arrival
// marker, and each arrival marker is a turn on the spot away from using the
// door it came through.
TEST_F(RoofLayoutTest, TheStairwellDoorAndTheHallsRoofDoorLeadToEachOther) {
    RoomData hall;
    ReadRoom(RoomPath("station/hall"), hall);
    const auto doorTo = [](const RoomData& room, const std::string& target) -> const Door* {
        const Door* found = nullptr;
        for (const auto& entity : room.entities) {
            if (const auto* door = dynamic_cast<const Door*>(entity.get()); door && door->targetRoom == target) {
                EXPECT_EQ(found, nullptr) << "two doors to " << target;
                found = door;
            }
        }
        return found;
    };
    const auto markerIn = [](const RoomData& room, const std::string& name) -> const Marker* {
        for (const auto& entity : room.entities) {
            if (const auto* marker = dynamic_cast<const Marker*>(entity.get()); marker && marker->name == name) return marker;
        }
        return nullptr;
    };
    const Door* up = doorTo(hall, "station/roof");
    const Door* down = doorTo(data, "station/hall");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    struct Case {
        const char* way;
        const Door* door;  // the door used
        const RoomData* arrivalRoom;
        const Door* back;  // the door in the arrival room
    };
    for (const Case& c : {Case{"up", up, &data, down}, Case{"down", down, &hall, up}}) {
        SCOPED_TRACE(c.way);
        const Marker* arrival = markerIn(*c.arrivalRoom, c.door->targetMarker);
        ASSERT_NE(arrival, nullptr) << c.door->targetMarker;
        // Out of the door, facing away from it ...
        EXPECT_FALSE(Uses(*c.back, arrival->position, arrival->rotation.y));
        EXPECT_LT(Difference(arrival->rotation.y + 180.0f, HeadingTo(arrival->position, c.back->position)), 1.0f);
        // ... and turned round, in reach of it.
        EXPECT_TRUE(Uses(*c.back, arrival->position, arrival->rotation.y + 180.0f));
    }
    const Marker* hallArrival = markerIn(hall, down->targetMarker);
    ASSERT_NE(hallArrival, nullptr);
    EXPECT_FLOAT_EQ(hallArrival->position.y, balconyHeight);
}

// Straight on from MARKER START the paved walk leads, unobstructed, into the
// touch field in the middle of the pad.
TEST_F(RoofLayoutTest, TheWalkFromTheStairwellLeadsIntoThePadsField) {
    const Marker* start = Named<Marker>("MARKER START");
    const auto* field = Named<TouchField>(fieldName);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->count, 1) << "the ending starts once";
    EXPECT_TRUE(field->watchHero);
    float reached = -1.0f;
    std::set<std::int16_t> underfoot;
    Marker walker;
    for (float d = 0.0f; d <= 20.0f && reached < 0.0f; d += 0.05f) {
        walker.position = Ahead(*start, d);
        ASSERT_FALSE(Blocked(walker.position)) << "stopped " << d << " ahead";
        underfoot.insert(room->CellAt(walker.position.x, walker.position.z)->material);
        if (field->Contains(walker)) reached = d;
    }
    EXPECT_GT(reached, 8.0f);
    EXPECT_EQ(underfoot, (std::set<std::int16_t>{stoneMaterial, metalMaterial}));
    EXPECT_EQ(room->CellAt(field->position.x, field->position.z)->material, metalMaterial);
}

// What the touch field sets off, followed target by target: control off,
// the fade, the ending's camera, control back (for the quit question) and
// the last message, in that order.
TEST_F(RoofLayoutTest, ThePadsFieldStartsTheEndingSequence) {
    const auto* field = Named<TouchField>(fieldName);
    ASSERT_NE(field, nullptr);
    std::vector<std::string> steps;
    std::vector<std::string> pending{field->enterTarget};
    while (!pending.empty() && steps.size() < 20) {
        const std::string name = pending.front();
        pending.erase(pending.begin());
        const Entity* entity = Named(name);
        ASSERT_NE(entity, nullptr) << name;
        if (const auto* control = dynamic_cast<const ControlEntity*>(entity)) {
            static const char* const modes[] = {"control on", "control off", "fade in", "fade out"};
            ASSERT_TRUE(control->controlMode >= 0 && control->controlMode <= 3) << name;
            steps.push_back(modes[control->controlMode]);
            // The hero stays where he is from here on: play without interaction.
            EXPECT_EQ(control->stateMode, 1) << name;
            if (NameIsSet(control->finishTarget)) pending.push_back(control->finishTarget);
        } else if (const auto* trigger = dynamic_cast<const TriggerEntity*>(entity)) {
            EXPECT_EQ(trigger->conditionVariable, 0) << name;
            EXPECT_EQ(trigger->action, 0) << name;
            for (const std::string& target : trigger->targets) {
                if (NameIsSet(target)) pending.push_back(target);
            }
        } else if (const auto* camera = dynamic_cast<const CameraEntity*>(entity)) {
            steps.push_back("camera " + camera->name);
            // Never chosen by its zone, fixed: only this sequence shows it.
            EXPECT_EQ(camera->cameraMode, 2);
            EXPECT_EQ(camera->turnFactor, 0.0f);
            EXPECT_EQ(camera->followFactor, 0.0f);
            EXPECT_GT(camera->rotation.x, 20.0f) << "looks up into the sky";
        } else if (const auto* message = dynamic_cast<const MessageEntity*>(entity)) {
            steps.push_back("message " + message->messageFile);
            EXPECT_LT(message->nextTarget.size(), 2u);
        } else {
            ADD_FAILURE() << "unexpected step '" << name << "'";
        }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"control off", "fade out", std::string("camera ") + endingCamera,
                                               "control on", std::string("message ") + endingMessage}));
    // The message waits for a key.
    const std::string text =
        ReadText(std::filesystem::path(PELRA_GAME_DIR) / "data/world/messages" / (std::string(endingMessage) + ".txt"));
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"[MESSAGE_TYPUS]", "WAITFORINPUT", "[MESSAGE_TEXT]",
                                                     "You made it out. Thanks for playing.", ""}));
}

// ---------------------------------------------------------------- played

using RoofRun = RoomRun;

RoofRun PlayRoof(const GameFolder& game, const std::string& marker, const std::string& keys, int frames,
                 const std::vector<std::string>& extra = {}) {
    return PlayRoom(game, "station/roof", marker, keys, frames, extra);
}

bool Logged(const RoofRun& roof, const std::string& text) { return roof.run.console.find(text) != std::string::npos; }

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The first frame index (0-based) in the given state, or -1.
int FirstInState(const RoofRun& roof, int state, std::size_t from = 0) {
    for (std::size_t k = from; k < roof.trace.size(); ++k) {
        if (roof.trace[k]["state"] == state) return static_cast<int>(k);
    }
    return -1;
}

int FirstFrameIn(const RoofRun& roof, const std::string& room) {
    for (std::size_t k = 0; k < roof.trace.size(); ++k) {
        if (roof.trace[k]["room"] == room) return static_cast<int>(k);
    }
    return -1;
}

// The materials of the footsteps heard, each change once, in order.
std::vector<std::string> Steps(const RoofRun& roof, std::size_t until) {
    std::vector<std::string> steps;
    for (std::size_t k = 0; k < until && k < roof.trace.size(); ++k) {
        for (const Json& sound : roof.trace[k]["sounds"]) {
            const std::string name = sound.get<std::string>();
            if (!name.starts_with("effect/footsteps/")) continue;
            const std::string material = name.substr(17, name.find('/', 17) - 17);
            if (steps.empty() || steps.back() != material) steps.push_back(material);
        }
    }
    return steps;
}

// The roof loads with its sounds; the wind and the rain are heard from the
// first frame of play, and nothing of the ending happens by arriving.
TEST(RoofRoomTest, LoadsWithTheWindAndTheRainHeard) {
    GameFolder game;
    const RoofRun roof = PlayRoof(game, "MARKER START", "", 8);
    ExpectCleanRun(roof);
    ASSERT_EQ(roof.trace.size(), 8u);
    const std::vector<std::string> lines = Lines(roof.run.console);
    const std::vector<std::string> expected{"Loading room './data/world/room/station/roof.rer'",
                                            "Loading tile models...",
                                            "6 Models loaded!",
                                            "Loading room sounds...",
                                            " Sound loaded: 'world/ambience/wind'",
                                            " Sound loaded: 'world/weather/rain/rain'",
                                            "2 Sounds loaded!",
                                            "Room loaded!"};
    auto at = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(at, lines.end());
    for (const std::string& line : expected) {
        at = std::find(at, lines.end(), line);
        EXPECT_NE(at, lines.end()) << line;
    }
    for (const Json& frame : roof.trace) EXPECT_EQ(frame["room"], "station/roof");
    EXPECT_EQ(roof.trace.back()["units"], Json::array());
    const int play = FirstInState(roof, STATE_PLAY);
    ASSERT_GE(play, 0);
    const Json& sounds = roof.trace[static_cast<std::size_t>(play)]["sounds"];
    for (const char* ambience : {"world/ambience/wind", "world/weather/rain/rain"}) {
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), ambience), sounds.end()) << ambience;
    }
    EXPECT_FALSE(Logged(roof, "'rescue field': Triggering"));
}

// From MARKER START: up the walk onto the pad, where the hero is stopped, the
// picture fades to black and the last message waits over the stormy sky.
// Return ends it; the hero stays put (play without interaction) and Escape
// asks whether to quit: "Yes" leads to the main menu, "No" back to the roof,
// where walking off the pad and on again starts nothing a second time.
constexpr const char* toThePad = "5 Up\n90\n";
constexpr const char* readTheMessage = "95 Return\n96\n97 Up\n99\n100 Escape\n101\n";
// Two pictures of the fade three frames apart: a lightning flash lights the
// room for two frames at most, and strikes 20 or more frames apart.
constexpr int beforeShot = 55, fadingShot = 71, fadingShot2 = 74, blackShot = 82, messageShot = 94, afterShot = 99;

TEST(RoofRoomTest, ThePadEndsTheGameAndTheQuitQuestionLeadsToTheMainMenu) {
    struct Case {
        const char* answer;
        const char* keys;  // after the quit question opened
        int frames;
        std::vector<int> states;  // every change of state from the first frame on
    };
    const Case cases[] = {
        {"yes", "104 Return\n105\n", 110,
         {STATE_LOAD_ROOM, STATE_PLAY, STATE_PLAY_NO_INTERACTION, STATE_MESSAGE, STATE_PLAY_NO_INTERACTION,
          STATE_QUIT_QUESTION, STATE_MAIN_MENU}},
        {"no", "102 Right\n103\n104 Return\n105\n107 Down\n120\n122 Up\n140\n", 145,
         {STATE_LOAD_ROOM, STATE_PLAY, STATE_PLAY_NO_INTERACTION, STATE_MESSAGE, STATE_PLAY_NO_INTERACTION,
          STATE_QUIT_QUESTION, STATE_PLAY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        GameFolder game;
        std::vector<std::string> shots;
        for (const auto& [frame, name] : std::vector<std::pair<int, const char*>>{{beforeShot, "before"},
                                                                                   {fadingShot, "fading"},
                                                                                   {fadingShot2, "fading2"},
                                                                                   {blackShot, "black"},
                                                                                   {messageShot, "message"},
                                                                                   {afterShot, "after"}}) {
            shots.insert(shots.end(), {"--screenshot", std::to_string(frame) + ":" + (game.path / name).string() + ".png"});
        }
        const RoofRun roof =
            PlayRoof(game, "MARKER START", std::string(toThePad) + readTheMessage + c.keys, c.frames, shots);
        ExpectCleanRun(roof);
        ASSERT_EQ(roof.trace.size(), static_cast<std::size_t>(c.frames));
        std::vector<int> states;
        for (const Json& frame : roof.trace) {
            if (states.empty() || states.back() != frame["state"].get<int>()) states.push_back(frame["state"]);
        }
        EXPECT_EQ(states, c.states);

        // Stopped in the field, on the pad; the steps went from the walk's
        // stones onto the pad's steel.
        const int stopped = FirstInState(roof, STATE_PLAY_NO_INTERACTION);
        ASSERT_GT(stopped, 0);
        const Json& entering = roof.trace[static_cast<std::size_t>(stopped)];
        EXPECT_GE(Axis(entering, 0), 5.5f);
        EXPECT_LT(Axis(entering, 0), 6.0f);
        EXPECT_FLOAT_EQ(Axis(entering, 2), roofArrivalZ);
        EXPECT_EQ(Steps(roof, static_cast<std::size_t>(stopped)), (std::vector<std::string>{"stone", "metal"}));
        const int asked = FirstInState(roof, STATE_QUIT_QUESTION);
        ASSERT_GT(asked, stopped);
        for (int k = stopped; k <= asked; ++k) {
            const Json& frame = roof.trace[static_cast<std::size_t>(k)];
            EXPECT_FLOAT_EQ(Axis(frame, 0), Axis(entering, 0)) << k;  // Up is held on, then pressed again: no step
            EXPECT_FLOAT_EQ(Axis(frame, 2), Axis(entering, 2)) << k;
            EXPECT_EQ(frame["hero"]["unitState"], HERO_STANDING) << k;
        }

        // The message waits on the sky's camera until Return.
        const int waiting = FirstInState(roof, STATE_MESSAGE);
        ASSERT_GT(waiting, stopped + 20) << "the fade takes two seconds";
        EXPECT_EQ(roof.trace[static_cast<std::size_t>(waiting - 1)]["camera"], endingCamera);
        const int read = FirstInState(roof, STATE_PLAY_NO_INTERACTION, static_cast<std::size_t>(waiting));
        ASSERT_GT(read, waiting);
        EXPECT_EQ(roof.trace[static_cast<std::size_t>(read)]["frame"], 96);
        for (int k = waiting; k < asked; ++k) EXPECT_EQ(roof.trace[static_cast<std::size_t>(k)]["camera"], endingCamera);
        EXPECT_EQ(roof.trace[static_cast<std::size_t>(asked)]["frame"], 100);
        EXPECT_TRUE(Logged(roof, "'rescue field': Triggering Entities: 'rescue control off'"));
        EXPECT_TRUE(Logged(roof, "Loading message text file: './data/world/messages/roof/ending.txt' !"));
        EXPECT_EQ(Count(roof.run.console, "'rescue field': Triggering"), 1u);

        // The screenshots fall in the phases they are meant to show.
        const auto at = [&](int frame) -> const Json& { return roof.trace[static_cast<std::size_t>(frame - 1)]; };
        EXPECT_EQ(at(beforeShot)["state"], STATE_PLAY);
        EXPECT_EQ(at(fadingShot)["state"], STATE_PLAY_NO_INTERACTION);
        EXPECT_EQ(at(fadingShot)["camera"], "camera pad");
        EXPECT_EQ(at(blackShot)["camera"], "camera pad");
        EXPECT_EQ(at(messageShot)["state"], STATE_MESSAGE);
        EXPECT_EQ(at(afterShot)["state"], STATE_PLAY_NO_INTERACTION);
        const RgbImage before = Picture(game, "before.png");
        const RgbImage fading = Picture(game, "fading.png");
        const RgbImage fading2 = Picture(game, "fading2.png");
        const RgbImage black = Picture(game, "black.png");
        const RgbImage message = Picture(game, "message.png");
        const RgbImage after = Picture(game, "after.png");
        ASSERT_GT(black.width, 0);
        ASSERT_GT(message.width, 0);
        const double lit = Brightness(before, 40, 40, 600, 440);
        EXPECT_GT(lit, 25.0);
        const double dimmed = std::min(Brightness(fading, 40, 40, 600, 440), Brightness(fading2, 40, 40, 600, 440));
        EXPECT_LT(dimmed, lit * 0.75);
        EXPECT_GT(dimmed, 4.0);
        EXPECT_LT(Brightness(black, 40, 40, 600, 440), 5.0);
        // The text over the dark sky, and the sky again once it is read.
        EXPECT_GT(BrightPixels(message, 30, 350, 610, 380), 300);
        EXPECT_LT(BrightPixels(after, 30, 350, 610, 380), 150);
        EXPECT_GT(Brightness(message, 0, 40, 640, 330), 8.0);
        EXPECT_LT(Brightness(message, 0, 40, 640, 330), 70.0);

        const Json& last = roof.trace.back();
        if (std::string(c.answer) == "yes") {
            EXPECT_EQ(last["state"], STATE_MAIN_MENU);
            continue;
        }
        // Back on the roof under the pad's camera: a step back off the pad
        // and on again.
        EXPECT_EQ(last["state"], STATE_PLAY);
        EXPECT_EQ(last["room"], "station/roof");
        EXPECT_EQ(last["camera"], "camera pad");
        float westmost = Axis(entering, 0);
        for (const Json& frame : roof.trace) westmost = std::min(westmost, Axis(frame, 0));
        EXPECT_LT(westmost, 5.0f) << "never left the field";
        EXPECT_GT(Axis(last, 0), 6.0f) << "never came back into it";
    }
}

// The hall's roof door stays shut until the machete has been found (the
// basement's variable 40); the tests that only go up and down clear the lock.
void CutTheRoofDoorsCable(const GameFolder& game) {
    EditRoom(game, "station/hall", [](RoomData& hall) {
        for (const auto& entity : hall.entities) {
            if (auto* door = dynamic_cast<Door*>(entity.get()); door && door->name == "roof door") door->lockVariable = 0;
        }
    });
}

TEST(RoofRoomTest, TheRoofDoorIsCabledShutUntilTheMacheteIsFound) {
    GameFolder game;
    const RoofRun run = PlayRoom(game, "station/hall", "MARKER FROM ROOF", "5 Left\n11\n14 Return\n15\n30 Return\n31\n", 60);
    ExpectCleanRun(run);
    for (const Json& frame : run.trace) EXPECT_EQ(frame["room"], "station/hall");
    EXPECT_EQ(Count(run.run.console, "'roof door': Triggering Entities: 'roof door cabled'"), 2u);
    EXPECT_TRUE(Logged(run, "Loading message text file: './data/world/messages/station/roof_door_cabled.txt' !"));
    EXPECT_FALSE(Logged(run, "station/roof.rer"));
}

// Up the hall's ramp to the north wall of the balcony, turned left towards
// the roof door: Return opens it and the roof loads at the stairwell.
TEST(RoofRoomTest, TheRampUpToTheBalconyLeadsThroughTheRoofDoor) {
    constexpr int used = 85;  // the frame of Return
    GameFolder game;
    CutTheRoofDoorsCable(game);
    const RoofRun run = PlayRoom(game, "station/hall", "MARKER RAMP", "5 Up\n75\n78 Left\n82\n85 Return\n86\n", 100);
    ExpectCleanRun(run);
    ASSERT_EQ(run.trace.size(), 100u);
    const Json& using_ = run.trace[used - 1];
    EXPECT_EQ(using_["room"], "station/hall");
    EXPECT_EQ(using_["state"], STATE_PLAY);
    const int arrived = FirstFrameIn(run, "station/roof");
    ASSERT_GE(arrived, used) << "never reached the roof";
    const Json& last = run.trace.back();
    EXPECT_EQ(last["room"], "station/roof");
    EXPECT_EQ(last["state"], STATE_PLAY);
    EXPECT_FLOAT_EQ(Axis(last, 0), roofArrivalX);
    EXPECT_FLOAT_EQ(Axis(last, 1), 0.0f);
    EXPECT_FLOAT_EQ(Axis(last, 2), roofArrivalZ);
    EXPECT_FLOAT_EQ(Heading(last), 270.0f);
    EXPECT_EQ(last["camera"], "camera stairwell");
    // Nothing of the ending happens by arriving.
    EXPECT_FALSE(Logged(run, "'rescue field': Triggering"));
}

// Mean of each colour channel over a rectangle in virtual-screen units.
std::array<double, 3> MeanColour(const RgbImage& image, int left, int top, int right, int bottom) {
    std::array<double, 3> sum{};
    int count = 0;
    const double sx = image.width / 640.0, sy = image.height / 480.0;
    for (int y = static_cast<int>(top * sy); y < static_cast<int>(bottom * sy); ++y) {
        for (int x = static_cast<int>(left * sx); x < static_cast<int>(right * sx); ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(k)] += p[k];
            ++count;
        }
    }
    for (double& channel : sum) channel /= std::max(count, 1);
    return sum;
}

// Pixels of a rectangle (in virtual-screen units) pale grey to white: rain
// streaks, caught by the light.
int PaleGreyPixels(const RgbImage& image, int left, int top, int right, int bottom) {
    int count = 0;
    const double sx = image.width / 640.0, sy = image.height / 480.0;
    for (int y = static_cast<int>(top * sy); y < static_cast<int>(bottom * sy); ++y) {
        for (int x = static_cast<int>(left * sx); x < static_cast<int>(right * sx); ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
            if (low > 140 && high - low < 40) ++count;
        }
    }
    return count;
}

// A view from each camera: the night sky above the parapet, the roof lit
// below it, and the rain falling across both (the same view without the
// rain has far fewer bright streaks).
TEST(RoofRoomTest, EachCameraShowsTheRoofUnderTheRainingSky) {
    struct Case {
        const char* marker;
        const char* camera;
    };
    const Case cases[] = {
        {"MARKER START", "camera stairwell"},
        {"MARKER NORTH", "camera north"},
        {"MARKER VENTS", "camera vents"},
        {"MARKER PAD", "camera pad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        std::array<int, 2> streaks{};
        for (bool rain : {true, false}) {
            GameFolder game;
            if (!rain) {
                EditRoom(game, "station/roof", [](RoomData& roof) {
                    std::erase_if(roof.entities, [](const auto& entity) { return entity->name == "rain"; });
                });
            }
            const RoofRun roof = PlayRoof(game, c.marker, "", 26, {"--screenshot", "25:" + (game.path / "view.png").string()});
            ExpectCleanRun(roof);
            ASSERT_EQ(roof.trace.size(), 26u);
            EXPECT_EQ(roof.trace[24]["camera"], c.camera);
            const RgbImage view = Picture(game, "view.png");
            ASSERT_GT(view.width, 0);
            // The sky: dark and blue.
            const std::array<double, 3> sky = MeanColour(view, 120, 30, 640, 62);
            EXPECT_GT(sky[2], sky[0] + 12.0) << "blue over red";
            EXPECT_GT(sky[2], 30.0);
            EXPECT_LT(sky[2], 160.0);
            // The roof: lit, unevenly.
            const double scene = Brightness(view, 0, 240, 640, 440);
            EXPECT_GT(scene, 20.0);
            EXPECT_LT(scene, 130.0);
            streaks[rain ? 0 : 1] = PaleGreyPixels(view, 0, 30, 640, 440);
        }
        EXPECT_GT(streaks[0], streaks[1] + 1000) << "with rain " << streaks[0] << ", without " << streaks[1];
    }
}

}  // namespace
}  // namespace pelra::test
