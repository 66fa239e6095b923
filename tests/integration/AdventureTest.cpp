// The demo adventure played through as a player would: from the logo and
// New Game to the roof's last message, with one key timeline
// (tests/integration/data/adventure.keys). Each stage is checked in the
// trace and in console.txt, and a picture of every room is kept in the
// build folder (adventure/) for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "GameRun.h"
#include "RoomData.h"
#include "RoomLayout.h"
#include "actors/Enemies.h"
#include "engine/Game.h"
#include "engine/SaveFile.h"
#include "world/ItemEntity.h"

namespace pelra::test {
namespace {

using Json = nlohmann::json;

constexpr int frames = 2478;

// Pictures of the run: frame, file name, the room and camera it shows.
struct Shot {
    int frame;
    const char* name;
    const char* room;
    const char* camera;
    int state;
};
const Shot shots[] = {
    {140, "courtyard", "intro/intro", "camera middle", STATE_PLAY},
    {418, "hall-fight", "station/hall", "camera entrance", STATE_PLAY},
    {612, "hall-saving", "station/hall", "camera desk", STATE_SAVING},
    {1090, "inventory", "station/hall", "camera balcony", STATE_INVENTORY},
    {1250, "lab", "station/lab", "camera door", STATE_PLAY},
    {1905, "basement", "station/basement", "camera riser", STATE_PLAY},
    {2070, "courtyard-again", "intro/intro", "camera gate", STATE_PLAY},
    {2400, "roof", "station/roof", "camera vents", STATE_PLAY},
    {2450, "roof-ending", "station/roof", "camera sky", STATE_MESSAGE},
};

// An overlay drawn over the view, and the same view without it a few frames
// away: the overlay's rectangle (virtual-screen units) gains bright pixels.
// Each is taken twice, two frames apart, since a storm's lightning may light
// one frame of a pair.
struct Overlay {
    const char* name;
    int frame;
    int control;
    int left, top, right, bottom;
};
const Overlay overlays[] = {
    {"saving notice", 612, 605, 200, 205, 440, 275},
    // Before the first-aid spray is taken: its timed note would show in the control.
    {"inventory screen", 1090, 1053, 0, 0, 640, 480},
    {"roof's last message", 2450, 2457, 40, 350, 450, 380},
};

std::string FramePicture(int frame) { return "frame-" + std::to_string(frame) + ".png"; }

// Mean difference (0 to 255) of two pictures of the same size, channel by
// channel.
double Difference(const RgbImage& a, const RgbImage& b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 0.0;
    double sum = 0.0;
    for (std::size_t k = 0; k < a.pixels.size(); ++k) sum += std::abs(a.pixels[k] - b.pixels[k]);
    return sum / static_cast<double>(a.pixels.size());
}

struct Adventure {
    RunResult run;
    std::vector<Json> trace;
    std::filesystem::path folder;
};

// Plays the whole adventure once for every test of this file.
class AdventureTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        game = new GameFolder;
        std::vector<std::string> options{"--frames", std::to_string(frames), "--step-ms", "100",
                                         "--keys", std::string(PELRA_TEST_DATA_DIR) + "/adventure.keys",
                                         "--trace", (game->path / "adventure.jsonl").string()};
        for (const Shot& shot : shots) {
            options.insert(options.end(), {"--screenshot", std::to_string(shot.frame) + ":" +
                                                               (game->path / shot.name).string() + ".png"});
        }
        for (const Overlay& overlay : overlays) {
            for (const int frame : {overlay.frame, overlay.frame + 2, overlay.control, overlay.control + 2}) {
                options.insert(options.end(),
                               {"--screenshot", std::to_string(frame) + ":" + (game->path / FramePicture(frame)).string()});
            }
        }
        adventure = new Adventure{game->Run(options, {}, std::chrono::minutes(12)), {}, game->path};
        for (const std::string& line : Lines(game->Read("adventure.jsonl"))) {
            adventure->trace.push_back(Json::parse(line, nullptr, false));
        }
        // Kept for a look after the run.
        const std::filesystem::path kept = PELRA_ADVENTURE_PICTURES;
        std::filesystem::create_directories(kept);
        for (const Shot& shot : shots) {
            const std::string name = std::string(shot.name) + ".png";
            std::error_code ignored;
            std::filesystem::copy_file(game->path / name, kept / name,
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
    }

    static void TearDownTestSuite() {
        delete adventure;
        delete game;
    }

    static const Json& At(int frame) { return adventure->trace.at(static_cast<std::size_t>(frame - 1)); }

    // The first frame (1-based) from which on check holds, or 0.
    template <typename Check>
    static int FirstFrame(Check check, int from = 1) {
        for (int frame = from; frame <= static_cast<int>(adventure->trace.size()); ++frame) {
            if (check(At(frame))) return frame;
        }
        return 0;
    }

    static int FirstFrameInRoom(const std::string& room, int from = 1) {
        return FirstFrame([&](const Json& line) { return line["room"] == room && line["state"] == STATE_PLAY; }, from);
    }

    static int FirstFrameWithVariable(const char* variable, int value) {
        return FirstFrame([&](const Json& line) { return line["variables"].value(variable, 0) == value; });
    }

    // Where text first appears in console.txt at or after from.
    static std::size_t ConsoleLine(const std::string& text, std::size_t from = 0) {
        return adventure->run.console.find(text, from);
    }

    static void RunsCleanlyToTheMainMenu();
    static void CourtyardGivesTheHandgun();
    static void HallFightSaveKeyAndFirstAid();
    static void LabShrimpsWheelAndShutter();
    static void BasementMacheteValveAndTheStairsUp();
    static void RoofEndsTheAdventure();
    static void PicturesShowEveryRoom();

    static GameFolder* game;
    static Adventure* adventure;
};

GameFolder* AdventureTest::game = nullptr;
Adventure* AdventureTest::adventure = nullptr;

void AdventureTest::RunsCleanlyToTheMainMenu() {
    EXPECT_EQ(adventure->run.exitCode, 1) << adventure->run.errors;
    EXPECT_EQ(adventure->run.errors, "");
    EXPECT_EQ(adventure->run.console.find("ERROR"), std::string::npos);
    ASSERT_EQ(adventure->trace.size(), static_cast<std::size_t>(frames));
    for (const Json& line : adventure->trace) ASSERT_FALSE(line.is_discarded());
    // Room by room, in the order of the story.
    std::vector<std::string> rooms;
    for (const Json& line : adventure->trace) {
        const std::string room = line["room"];
        if (!room.empty() && (rooms.empty() || rooms.back() != room)) rooms.push_back(room);
    }
    EXPECT_EQ(rooms, (std::vector<std::string>{"intro/intro", "station/hall", "station/lab", "station/basement",
                                               "intro/intro", "station/hall", "station/roof"}));
    // The hero never dies on the way.
    for (const Json& line : adventure->trace) {
        if (line["hero"].is_object()) {
            ASSERT_GT(line["hero"]["health"].get<int>(), 0) << line["frame"];
        }
    }
    EXPECT_EQ(adventure->trace.back()["state"], STATE_MAIN_MENU);
}

void AdventureTest::CourtyardGivesTheHandgun() {
    const int play = FirstFrameInRoom("intro/intro");
    ASSERT_GT(play, 0);
    EXPECT_GT(play, 40) << "the arrival fades in without control";
    const int taken = FirstFrameWithVariable("10", 1);
    ASSERT_GT(taken, play);
    EXPECT_EQ(At(taken)["room"], "intro/intro");
    EXPECT_EQ(At(taken)["weapon"], (Json{{"slot", 1}, {"rounds", 15}, {"reserve", 0}}));
    EXPECT_NE(ConsoleLine("'handgun': Triggering Entities: 'take item'"), std::string::npos);
}

void AdventureTest::HallFightSaveKeyAndFirstAid() {
    const int hall = FirstFrameInRoom("station/hall");
    ASSERT_GT(hall, 0);
    // The mutant strikes once before the hero shoots it dead.
    const int dead = FirstFrameWithVariable("24", 1);
    ASSERT_GT(dead, hall);
    EXPECT_EQ(At(dead)["units"][0]["name"], "hall mutant");
    EXPECT_EQ(At(dead)["units"][0]["health"], 0);
    EXPECT_EQ(At(dead)["hero"]["health"], 85);
    const std::size_t death = ConsoleLine("'hall mutant': Triggering Entities: 'hall mutant dead'");
    EXPECT_NE(death, std::string::npos);

    // Saved at the typewriter, with the saving notice (STATE_SAVING) and the
    // save file in the first slot holding the hall and the hurt hero.
    const int saved = FirstFrameWithVariable("23", 1);
    ASSERT_GT(saved, dead);
    EXPECT_GT(FirstFrame([](const Json& line) { return line["state"] == STATE_SAVING; }, saved - 1), 0);
    EXPECT_GT(ConsoleLine("Saving game to './data/world/savegame/save1.dat' ...", death), death);
    SaveGameRecord save;
    ASSERT_EQ(savefile::Read((adventure->folder / "data/world/savegame/save1.dat").string(), save), "");
    EXPECT_EQ(save.roomFile, "station/hall");
    EXPECT_EQ(save.saveCount, 1);
    EXPECT_EQ(save.player.health, 85);
    EXPECT_EQ(save.variables[24], 1);

    // The lab key, the ammunition in the gun's reserve, the first-aid spray
    // used from the inventory, and the lab door unlocked by the key.
    const int key = FirstFrameWithVariable("25", 1);
    const int ammunition = FirstFrameWithVariable("21", 1);
    const int spray = FirstFrameWithVariable("22", 1);
    const int unlocked = FirstFrameWithVariable("20", 1);
    EXPECT_GT(key, saved);
    EXPECT_GT(ammunition, key);
    EXPECT_EQ(At(ammunition)["weapon"]["reserve"], 15);
    EXPECT_GT(spray, ammunition);
    EXPECT_EQ(At(spray)["hero"]["position"][1], 2.0) << "the spray lies on the balcony";
    const int inventory = FirstFrame([](const Json& line) { return line["state"] == STATE_INVENTORY; }, spray);
    ASSERT_GT(inventory, spray);
    EXPECT_EQ(At(inventory)["hero"]["health"], 85);
    const int healed = FirstFrame([](const Json& line) { return line["hero"]["health"] == 100; }, inventory);
    ASSERT_GT(healed, inventory);
    EXPECT_EQ(At(healed)["state"], STATE_INVENTORY);
    EXPECT_GT(unlocked, healed);
    EXPECT_NE(ConsoleLine("'lab door': Triggering Entities: 'lab door unlocked'"), std::string::npos);
}

void AdventureTest::LabShrimpsWheelAndShutter() {
    const int lab = FirstFrameInRoom("station/lab");
    ASSERT_GT(lab, 0);
    const int bothDead = FirstFrameWithVariable("31", 2);
    ASSERT_GT(bothDead, lab);
    for (const Json& unit : At(bothDead)["units"]) {
        EXPECT_EQ(unit["health"], 0) << unit["name"];
        EXPECT_EQ(unit["unitState"], Enemy::STATE_DYING) << unit["name"];
    }
    EXPECT_NE(ConsoleLine("Loading message text file: './data/world/messages/lab/all_quiet.txt' !"),
              std::string::npos);
    const int wheel = FirstFrameWithVariable("30", 1);
    const int shutter = FirstFrameWithVariable("32", 1);
    EXPECT_GT(wheel, bothDead);
    EXPECT_GT(shutter, wheel);
    EXPECT_GT(FirstFrameInRoom("station/basement"), shutter);
}

void AdventureTest::BasementMacheteValveAndTheStairsUp() {
    const int basement = FirstFrameInRoom("station/basement");
    ASSERT_GT(basement, 0);
    const int machete = FirstFrameWithVariable("40", 1);
    ASSERT_GT(machete, basement);
    // Taking the machete puts it in the hero's hand.
    const int inHand = FirstFrame([](const Json& line) { return line["weapon"].is_object() && line["weapon"]["slot"] == 0; });
    EXPECT_GE(inHand, machete - 5);
    EXPECT_LE(inHand, machete + 5);
    const int valve = FirstFrameWithVariable("42", 1);
    ASSERT_GT(valve, machete);
    EXPECT_NE(ConsoleLine("'shut the valve': Triggering Entities: 'spray stops'"), std::string::npos);
    // The stairs from the platform lead up into the courtyard by the gate.
    const int courtyard = FirstFrameInRoom("intro/intro", valve);
    ASSERT_GT(courtyard, valve);
    EXPECT_EQ(At(courtyard)["hero"]["position"], (Json{0.0, 0.0, -9.0}));
}

void AdventureTest::RoofEndsTheAdventure() {
    const int basement = FirstFrameInRoom("station/basement");
    const int roof = FirstFrameInRoom("station/roof");
    ASSERT_GT(roof, basement) << "the roof door opens only once the machete is found";
    EXPECT_EQ(ConsoleLine("'roof door': Triggering Entities: 'roof door cabled'"), std::string::npos);
    const int stopped = FirstFrame([](const Json& line) { return line["state"] == STATE_PLAY_NO_INTERACTION; }, roof);
    ASSERT_GT(stopped, roof);
    EXPECT_GT(At(stopped)["hero"]["position"][0].get<float>(), 5.5f) << "on the pad";
    const int message = FirstFrame([](const Json& line) { return line["state"] == STATE_MESSAGE; }, stopped);
    ASSERT_GT(message, stopped);
    EXPECT_EQ(At(message)["camera"], "camera sky");
    EXPECT_NE(ConsoleLine("'rescue field': Triggering Entities: 'rescue control off'"), std::string::npos);
    EXPECT_NE(ConsoleLine("Loading message text file: './data/world/messages/roof/ending.txt' !"),
              std::string::npos);
    // Read, then the quit question (1201) and "Yes" to the main menu.
    const int question = FirstFrame([](const Json& line) { return line["state"] == STATE_QUIT_QUESTION; }, message);
    ASSERT_GT(question, message);
    EXPECT_EQ(FirstFrame([](const Json& line) { return line["state"] == STATE_MAIN_MENU; }, question) > question, true);
}

void AdventureTest::PicturesShowEveryRoom() {
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        const Json& line = At(shot.frame);
        EXPECT_EQ(line["room"], shot.room);
        EXPECT_EQ(line["camera"], shot.camera);
        EXPECT_EQ(line["state"], shot.state);
        const RgbImage picture = Picture(*game, std::string(shot.name) + ".png");
        ASSERT_GT(picture.width, 0);
        EXPECT_GT(Brightness(picture, 0, 0, 640, 480), 12.0);
    }
    // Each room's view looks clearly unlike every other: a picture missing
    // the world, or the same picture twice, fails.
    for (const Shot& first : shots) {
        for (const Shot& second : shots) {
            if (&second <= &first || first.state != STATE_PLAY || second.state != STATE_PLAY) continue;
            const double difference = Difference(Picture(*game, std::string(first.name) + ".png"),
                                                 Picture(*game, std::string(second.name) + ".png"));
            EXPECT_GT(difference, 8.0) << first.name << " and " << second.name;
        }
    }
    for (const Overlay& overlay : overlays) {
        SCOPED_TRACE(overlay.name);
        // The control shows the same view, in play.
        for (const char* field : {"room", "camera"}) EXPECT_EQ(At(overlay.control)[field], At(overlay.frame)[field]);
        EXPECT_NE(At(overlay.control)["state"], At(overlay.frame)["state"]);
        const auto bright = [&](int frame) {
            return BrightPixels(Picture(*game, FramePicture(frame)), overlay.left, overlay.top, overlay.right,
                                overlay.bottom);
        };
        const int shown = std::min(bright(overlay.frame), bright(overlay.frame + 2));
        const int without = std::min(bright(overlay.control), bright(overlay.control + 2));
        EXPECT_GT(shown, without + 500) << shown << " " << without;
    }
}

// One run for all stages: the adventure takes a minute or two to play.
TEST_F(AdventureTest, PlaysFromNewGameToTheRoof) {
    {
        SCOPED_TRACE("the whole run");
        RunsCleanlyToTheMainMenu();
    }
    ASSERT_EQ(adventure->trace.size(), static_cast<std::size_t>(frames));
    const std::pair<const char*, void (*)()> stages[] = {
        {"courtyard", CourtyardGivesTheHandgun},
        {"hall", HallFightSaveKeyAndFirstAid},
        {"laboratory", LabShrimpsWheelAndShutter},
        {"basement", BasementMacheteValveAndTheStairsUp},
        {"roof", RoofEndsTheAdventure},
        {"pictures", PicturesShowEveryRoom},
    };
    for (const auto& [name, check] : stages) {
        SCOPED_TRACE(name);
        check();
    }
}

// Every item the rooms hand out has an inventory model with a title and
// description lines, and each of the adventure's items lies somewhere.
TEST(AdventureItemsTest, EveryItemHasAnInventoryModelWithItsDescription) {
    std::map<std::int16_t, int> found;
    for (const char* name : {"intro/intro", "station/hall", "station/lab", "station/basement", "station/roof"}) {
        roomtool::RoomData room;
        ReadRoom(RoomPath(name), room);
        for (const auto& entity : room.entities) {
            const auto* item = dynamic_cast<const ItemEntity*>(entity.get());
            if (item == nullptr || item->itemType == 0) continue;
            SCOPED_TRACE(std::string(name) + ": " + item->name);
            ++found[item->itemType];
            ASSERT_GE(item->inventoryModel.size(), 2u);
            std::ifstream in(std::filesystem::path(PELRA_GAME_DIR) / "data/model" / (item->inventoryModel + ".ini"));
            ASSERT_TRUE(in.good()) << item->inventoryModel;
            std::vector<std::string> lines;
            for (std::string text; std::getline(in, text);) lines.push_back(text);
            const auto description = std::find(lines.begin(), lines.end(), "[MODEL_DESCRIPTION]");
            ASSERT_NE(description, lines.end());
            ASSERT_GE(lines.end() - description, 3);
            EXPECT_FALSE(description[1].empty()) << "title";
            EXPECT_FALSE(description[2].empty()) << "first line";
        }
    }
    EXPECT_EQ(found, (std::map<std::int16_t, int>{{1, 1}, {2, 1}, {12, 1}, {21, 1}, {22, 1}, {23, 1}}));
}

}  // namespace
}  // namespace pelra::test
