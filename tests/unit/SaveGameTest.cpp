/*
 * Tests the save-game file format in savefile and the game's saving and loading built on it.
 * FilledSave gives every field a distinct value, so a round trip through Encode and Decode,
 * checked field by field, catches a field that is lost or swapped. Other tests read raw bytes at
 * fixed offsets, damage single fields to check that Decode refuses them without touching the
 * record, and kill a process partway through a write to check that the old slot file survives.
 * GameSaveTest then runs the game in a one-room folder and checks SaveGame, LoadGame and quick
 * load, including a refused load that must leave game state unchanged.
 */
#include "engine/SaveFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "RoomTestSupport.h"
#include "actors/Hero.h"
#include "actors/Weapons.h"
#include "engine/Record.h"
#include "world/EntityFactory.h"
#include "interface/Menus.h"
#include "interface/MessageBox.h"

namespace pelra {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A save with a different value in every field.
SaveGameRecord FilledSave() {
    SaveGameRecord save;
    save.roomName = "Entrance Hall";
    save.saveCount = 12;
    save.roomFile = "station/hall";
    save.playMode = 1;
    save.player.health = 73;
    save.player.weaponIndex = 1;
    save.player.weapons[0] = {true, 0, 0};
    save.player.weapons[1] = {true, 9, 27};
    save.player.weapons[9] = {false, 3, 4};
    save.player.items[0] = {22, 1, 5};
    save.player.items[127] = {21, 3, 7};
    // Variable i holds i*3-250, so variable 0 is -250 and variable 199 is 347, the values the
    // offset test reads back.
    for (int i = 0; i < Game::variableCount; ++i) save.variables[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 3 - 250);
    save.unitMemory[0] = {40, {1.5f, 0.0f, -2.25f}, {0.0f, 90.0f, 0.0f}};
    save.unitMemory[99] = {0, {-3.0f, 1.0f, 7.0f}, {0.0f, -45.0f, 0.0f}};
    return save;
}

// Encode reports success with an empty string, so any error text fails the calling test.
Bytes Encoded(const SaveGameRecord& save) {
    Bytes bytes;
    EXPECT_EQ(savefile::Encode(save, bytes), "");
    return bytes;
}

// Reads a little-endian 16-bit value: for -250 the bytes are 0x06 and 0xFF, which give 0xFF06, and
// the cast turns that into -250.
std::int16_t Int16At(const Bytes& bytes, std::size_t at) {
    return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Floats are compared exactly, because a round trip should give back the same bits and not just
// close values.
void ExpectSameVector(Vec3 a, Vec3 b, std::size_t unit) {
    EXPECT_EQ(a.x, b.x) << "unit " << unit;
    EXPECT_EQ(a.y, b.y) << "unit " << unit;
    EXPECT_EQ(a.z, b.z) << "unit " << unit;
}

void ExpectSameSave(const SaveGameRecord& a, const SaveGameRecord& b) {
    EXPECT_EQ(a.roomName, b.roomName);
    EXPECT_EQ(a.saveCount, b.saveCount);
    EXPECT_EQ(a.roomFile, b.roomFile);
    EXPECT_EQ(a.playMode, b.playMode);
    EXPECT_EQ(a.player.health, b.player.health);
    EXPECT_EQ(a.player.weaponIndex, b.player.weaponIndex);
    for (std::size_t i = 0; i < a.player.weapons.size(); ++i) {
        EXPECT_EQ(a.player.weapons[i].owned, b.player.weapons[i].owned) << "weapon " << i;
        EXPECT_EQ(a.player.weapons[i].rounds, b.player.weapons[i].rounds) << "weapon " << i;
        EXPECT_EQ(a.player.weapons[i].reserveRounds, b.player.weapons[i].reserveRounds) << "weapon " << i;
    }
    for (std::size_t i = 0; i < a.player.items.size(); ++i) {
        EXPECT_EQ(a.player.items[i].itemId, b.player.items[i].itemId) << "item " << i;
        EXPECT_EQ(a.player.items[i].count, b.player.items[i].count) << "item " << i;
        EXPECT_EQ(a.player.items[i].inventoryModel, b.player.items[i].inventoryModel) << "item " << i;
    }
    EXPECT_EQ(a.variables, b.variables);
    for (std::size_t i = 0; i < a.unitMemory.size(); ++i) {
        EXPECT_EQ(a.unitMemory[i].hitPoints, b.unitMemory[i].hitPoints) << "unit " << i;
        ExpectSameVector(a.unitMemory[i].position, b.unitMemory[i].position, i);
        ExpectSameVector(a.unitMemory[i].rotation, b.unitMemory[i].rotation, i);
    }
}

TEST(SaveFileTest, EveryFieldSurvivesARoundTrip) {
    const SaveGameRecord save = FilledSave();
    const Bytes bytes = Encoded(save);
    // Every save encodes to the same fixed size, whatever its strings hold.
    ASSERT_EQ(bytes.size(), savefile::fileSize);
    SaveGameRecord read;
    ASSERT_EQ(savefile::Decode(bytes, read), "");
    ExpectSameSave(read, save);
}

// Where each field lies: other programs read these files too.
TEST(SaveFileTest, FieldsLieAtTheirOffsets) {
    const Bytes bytes = Encoded(FilledSave());
    EXPECT_EQ(bytes[0], 13);  // length of "Entrance Hall"
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 14), "Entrance Hall");
    EXPECT_EQ(Int16At(bytes, 33), 12);
    EXPECT_EQ(bytes[35], 12);  // length of "station/hall"
    EXPECT_EQ(bytes[291], 1);  // play mode
    EXPECT_EQ(Int16At(bytes, 292), 73);
    EXPECT_EQ(Int16At(bytes, 294), 1);
    // Slot 1 starts at 296+5=301: its owned byte is there, rounds at 302 and reserve rounds at
    // 304.
    EXPECT_EQ(bytes[296 + 5], 1);  // slot 1 owned
    EXPECT_EQ(Int16At(bytes, 296 + 5 + 1), 9);
    EXPECT_EQ(Int16At(bytes, 296 + 5 + 3), 27);
    EXPECT_EQ(Int16At(bytes, 346), 22);  // first item
    // Item 127 starts at 346+127*6=1108, so its model, the third 16-bit field, lies at 1112.
    EXPECT_EQ(Int16At(bytes, 346 + 127 * 6 + 4), 7);  // last item's model
    EXPECT_EQ(Int16At(bytes, 1114), -250);  // variable 0
    EXPECT_EQ(Int16At(bytes, 1114 + 199 * 2), 199 * 3 - 250);
    EXPECT_EQ(Int16At(bytes, 1514), 40);  // unit memory slot 0
    float x = 0.0f;
    // A unit slot is a 16-bit hit point count followed by its position floats, so unit 0's x lies
    // two bytes after 1514.
    std::memcpy(&x, &bytes[1516], sizeof x);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(Int16At(bytes, 1514 + 99 * 26), 0);
}

TEST(SaveFileTest, LongestRoomFileSurvivesAndLongRoomNamesAreCut) {
    SaveGameRecord save = FilledSave();
    // 255 is the most the room file field takes; a 256th character below makes Encode fail.
    save.roomFile = std::string(255, 'f');
    save.roomName = std::string(40, 'n');
    SaveGameRecord read;
    ASSERT_EQ(savefile::Decode(Encoded(save), read), "");
    EXPECT_EQ(read.roomFile, save.roomFile);
    // A room name longer than its 32-byte field is cut to 32 characters rather than refused.
    EXPECT_EQ(read.roomName, std::string(32, 'n'));

    save.roomFile += "f";
    Bytes bytes;
    EXPECT_EQ(savefile::Encode(save, bytes), "the room file name is longer than 255 characters");
    // A failed Encode leaves the output empty rather than holding a partial file.
    EXPECT_TRUE(bytes.empty());
}

struct DamageCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* problem;
};

class DamagedSaveTest : public testing::TestWithParam<DamageCase> {};

// Each case damages a good file and expects Decode to name the fault and write nothing into the
// record: roomFile stays "kept" and health stays at 0, its value in a new record.
TEST_P(DamagedSaveTest, IsRefusedAndLeavesTheRecordAlone) {
    Bytes bytes = Encoded(FilledSave());
    GetParam().damage(bytes);
    SaveGameRecord untouched;
    untouched.roomFile = "kept";
    EXPECT_EQ(savefile::Decode(bytes, untouched), GetParam().problem);
    EXPECT_EQ(untouched.roomFile, "kept");
    EXPECT_EQ(untouched.player.health, 0);
}

// Writes value little-endian, low byte first, to mirror Int16At.
void SetInt16(Bytes& bytes, std::size_t at, std::int16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Each case changes one field, using the offsets from the layout test, to a value Decode must
// refuse; the names show as the suffix in test output.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveTest,
    testing::Values(
        DamageCase{"Empty", [](Bytes& b) { b.clear(); }, "it is too short (0 of 4114 bytes)"},
        DamageCase{"CutInTheUnitMemory", [](Bytes& b) { b.resize(4000); }, "it is too short (4000 of 4114 bytes)"},
        DamageCase{"OneByteLong", [](Bytes& b) { b.push_back(0); }, "it is longer than a save game"},
        DamageCase{"RoomNameLength", [](Bytes& b) { b[0] = 200; }, "its room name is damaged"},
        DamageCase{"NoRoomFile", [](Bytes& b) { b[35] = 0; }, "it names no room"},
        DamageCase{"NegativeCount", [](Bytes& b) { SetInt16(b, 33, -1); }, "its save count is negative"},
        DamageCase{"PlayMode", [](Bytes& b) { b[291] = 7; }, "its play mode (7) is unknown"},
        DamageCase{"DeadHero", [](Bytes& b) { SetInt16(b, 292, 0); }, "its hero has no health"},
        DamageCase{"WeaponSlot", [](Bytes& b) { SetInt16(b, 294, 10); },
                   "its weapon slot (10) is out of range"},
        DamageCase{"NegativeRounds", [](Bytes& b) { SetInt16(b, 296 + 5 + 3, -5); },
                   "a weapon holds a negative number of rounds"},
        DamageCase{"NegativeItem", [](Bytes& b) { SetInt16(b, 346 + 2, -1); }, "an item entry is negative"},
        DamageCase{"UnitHitPoints", [](Bytes& b) { SetInt16(b, 1514, -3); },
                   "a remembered unit has impossible hit points"},
        DamageCase{"UnitPlace",
                   [](Bytes& b) {
                       // A NaN in unit 0's x position is refused even though its hit points are
                       // fine.
                       const float nan = std::numeric_limits<float>::quiet_NaN();
                       std::memcpy(&b[1516], &nan, sizeof nan);
                   },
                   "a remembered unit has no valid place"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

class SaveFileOnDiskTest : public testing::Test {
protected:
    // The slot file is in a subfolder the temporary folder does not yet have, so Write must create
    // it.
    std::string SlotFile() const { return (folder.path / "savegame/save2.dat").string(); }
    test::TempFolder folder;
};

// A successful write must leave no .new file behind.
TEST_F(SaveFileOnDiskTest, WritingCreatesTheFolderAndLeavesNoSpareFile) {
    ASSERT_EQ(savefile::Write(SlotFile(), FilledSave()), "");
    SaveGameRecord read;
    ASSERT_EQ(savefile::Read(SlotFile(), read), "");
    ExpectSameSave(read, FilledSave());
    EXPECT_FALSE(std::filesystem::exists(SlotFile() + ".new"));
}

// The process dies halfway through writing a new save: the slot still holds
// the old one, whole, and the next save goes through.
TEST_F(SaveFileOnDiskTest, ASaveKilledWhileWritingKeepsTheOldFile) {
    SaveGameRecord old = FilledSave();
    old.saveCount = 1;
    ASSERT_EQ(savefile::Write(SlotFile(), old), "");
    SaveGameRecord next = FilledSave();
    next.saveCount = 2;
    const Bytes bytes = Encoded(next);

    // The child writes half the new save through a ReplacingFile and kills itself with SIGKILL, so
    // no destructor or cleanup runs; _exit is only reached if raise returns.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ReplacingFile file(SlotFile());
        std::fwrite(bytes.data(), 1, bytes.size() / 2, file.get());
        std::fflush(file.get());
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The half-written bytes are expected at the .new path, not in the slot file.
    EXPECT_EQ(std::filesystem::file_size(SlotFile() + ".new"), bytes.size() / 2);

    SaveGameRecord read;
    ASSERT_EQ(savefile::Read(SlotFile(), read), "");
    EXPECT_EQ(read.saveCount, 1);
    // A .new file left by a dead process must not block the next save, and that save must remove
    // it.
    ASSERT_EQ(savefile::Write(SlotFile(), next), "");
    ASSERT_EQ(savefile::Read(SlotFile(), read), "");
    EXPECT_EQ(read.saveCount, 2);
    EXPECT_FALSE(std::filesystem::exists(SlotFile() + ".new"));
}

// Something in the way of the new file: the save fails and the old one stays.
TEST_F(SaveFileOnDiskTest, ASaveThatCannotBeWrittenKeepsTheOldFile) {
    ASSERT_EQ(savefile::Write(SlotFile(), FilledSave()), "");
    // A folder at the .new path means the new file cannot be created.
    std::filesystem::create_directories(SlotFile() + ".new");
    SaveGameRecord changed = FilledSave();
    changed.saveCount = 99;
    EXPECT_EQ(savefile::Write(SlotFile(), changed), "the file '" + SlotFile() + ".new' cannot be created");
    SaveGameRecord read;
    ASSERT_EQ(savefile::Read(SlotFile(), read), "");
    // 12 is the count FilledSave wrote first, so the old file stayed as it was.
    EXPECT_EQ(read.saveCount, 12);
}

// The game in a room with a hero, saving into and loading from its slots.
class GameSaveTest : public test::PlayFixture {
protected:
    // Builds a room with a start marker and a hero, writes it as station/hall in the game folder,
    // and sets the game to slot 3, so a save names that room and a load can find it again.
    GameSaveTest() : PlayFixture({}) {
        roomtool::RoomData hall;
        Entity& start = *hall.entities.emplace_back(CreateEntity(TYPUS_MARKER));
        start.name = "MARKER START";
        Entity& roomHero = *hall.entities.emplace_back(CreateEntity(TYPUS_HERO));
        // Without models in this folder the hero's model is reported missing
        // when the room loads; the game goes on through the test.
        roomHero.name = "hero";
        std::filesystem::create_directories(folder.path / "data/world/room/station");
        WriteRoom("station/hall", hall);
        TheRoom().header.name = "Entrance Hall";
        TheGame().currentRoomFile = "station/hall";
        TheGame().saveSlot = 3;
    }
    void WriteSave(std::int16_t slot, const SaveGameRecord& save) {
        ASSERT_EQ(savefile::Write(TheGame().SavePath(slot), save), "");
    }
    SaveGameRecord ReadSlot(std::int16_t slot) {
        SaveGameRecord save;
        EXPECT_EQ(savefile::Read(TheGame().SavePath(slot), save), "");
        return save;
    }
    // The message box the game uses to tell the player why a load failed.
    MessageBox& Box() { return *engine.renderer->layer2D->messageBox; }
};

TEST_F(GameSaveTest, ThreeSavesInASlotCountThree) {
    // Each SaveGame adds one to the count, so three saves from the fixture's start leave 3 in the
    // file.
    for (int save = 0; save < 3; ++save) TheGame().SaveGame();
    const SaveGameRecord saved = ReadSlot(3);
    EXPECT_EQ(saved.saveCount, 3);
    EXPECT_EQ(saved.roomName, "Entrance Hall");
    EXPECT_EQ(saved.roomFile, "station/hall");
    // Right after a save the game stays in STATE_SAVING with player control switched off.
    EXPECT_EQ(TheGame().gameState, STATE_SAVING);
    EXPECT_FALSE(TheInput().ControlEnabled());
    EXPECT_NE(Log().find("Saving game to './data/world/savegame/save3.dat' ...\nSaving complete!\n"),
              std::string::npos);
    Menus& menus = *engine.renderer->menus;
    menus.RefreshSlots();
    // Menu slots are counted from zero, so slot 3 is at index 2.
    EXPECT_EQ(menus.slots[2].roomName, "Entrance Hall");
    EXPECT_EQ(menus.slots[2].saveCount, 3);
}

// The hero was hurt after entering the room: the save holds what it has now.
TEST_F(GameSaveTest, ASaveHoldsTheHerosHealthOfTheMoment) {
    hero->hitPoints = 35;
    TheGame().SaveGame();
    EXPECT_EQ(ReadSlot(3).player.health, 35);
}

TEST_F(GameSaveTest, LoadingRestoresEverythingAndResumesInPlay) {
    SaveGameRecord save = FilledSave();
    // This game folder has no models for a drawn weapon.
    save.player.weaponIndex = -1;
    WriteSave(2, save);
    // The save and the game are both in play mode 1 before the load, so the 0 checked below comes
    // from the load itself.
    TheGame().SetPlayMode(1);
    ASSERT_TRUE(TheGame().LoadGame(2));
    Game& game = TheGame();
    EXPECT_EQ(game.saveSlot, 2);
    EXPECT_EQ(game.saveCount, 12);
    EXPECT_EQ(game.variables, FilledSave().variables);
    EXPECT_EQ(game.unitMemory[0].hitPoints, 40);
    EXPECT_EQ(game.unitMemory[99].rotation.y, -45.0f);
    EXPECT_EQ(game.player->health, 73);
    EXPECT_EQ(game.player->weaponIndex, -1);
    EXPECT_EQ(game.player->WeaponAt(1)->reserveRounds, 27);
    EXPECT_TRUE(game.player->HasItem(22));
    // The saved health reaches the hero at once, before the room change brings in the newly loaded
    // hero.
    EXPECT_EQ(hero->hitPoints, 73);  // given to the hero before the room change takes it back
    EXPECT_EQ(game.roomToLoad, "station/hall");
    EXPECT_EQ(game.startMarker, "MARKER START");
    EXPECT_EQ(game.playMode, 0);
    EXPECT_TRUE(TheInput().ControlEnabled());
    // Three frames let the queued room change run, after which the game is back in STATE_PLAY with
    // a new hero holding the saved health.
    for (int frame = 0; frame < 3; ++frame) Frame();
    EXPECT_EQ(game.gameState, STATE_PLAY);
    const auto* loaded = dynamic_cast<const Hero*>(TheRoom().HeroEntity());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->hitPoints, 73);
}

struct RefusedLoadCase {
    const char* name;
    std::function<void(const std::string& saveFile)> prepare;
    const char* notice;
};

class RefusedLoadTest : public GameSaveTest, public testing::WithParamInterface<RefusedLoadCase> {};

// A refused load changes nothing, tells the player why and lets the game go on.
TEST_P(RefusedLoadTest, LeavesTheGameAsItWas) {
    std::filesystem::create_directories(folder.path / "data/world/savegame");
    GetParam().prepare(TheGame().SavePath(2));
    // Changing a variable and the health first means a load that wrote anything back would show up
    // here.
    TheGame().variables[5] = 8;
    TheGame().player->health = 64;
    EXPECT_FALSE(TheGame().LoadGame(2));
    EXPECT_EQ(TheGame().saveSlot, 3);
    EXPECT_EQ(TheGame().variables[5], 8);
    EXPECT_EQ(TheGame().player->health, 64);
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
    EXPECT_EQ(engine.state, Engine::stateRunning);
    EXPECT_NE(Log().find(GetParam().notice), std::string::npos) << Log();
    ASSERT_TRUE(Box().Showing());
    // Only the first 25 characters are compared, since the box line and the log notice may differ
    // after that.
    EXPECT_EQ(Box().lines[0].substr(0, 25), std::string(GetParam().notice).substr(0, 25));
    EXPECT_EQ(Box().messageType, MessageBox::timed);
    // The load menu shows a save file as damaged, with the same reason.
    if (std::filesystem::is_regular_file(TheGame().SavePath(2))) {
        EXPECT_EQ("Slot 2 cannot be loaded: " + TheGame().ReadSaveHeader(2).problem + ".", GetParam().notice);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLoadTest,
    testing::Values(
        RefusedLoadCase{"Short",
                        [](const std::string& saveFile) { std::ofstream(saveFile) << "short"; },
                        "Slot 2 cannot be loaded: it is too short (5 of 4114 bytes)."},
        RefusedLoadCase{"RoomMissing",
                        [](const std::string& saveFile) {
                            SaveGameRecord save = FilledSave();
                            save.roomFile = "station/gone";
                            ASSERT_EQ(savefile::Write(saveFile, save), "");
                        },
                        "Slot 2 cannot be loaded: its room 'station/gone' does not exist."},
        RefusedLoadCase{"Unreadable",
                        [](const std::string& saveFile) { std::filesystem::create_directories(saveFile); },
                        "Slot 2 cannot be loaded: the file cannot be read."}),
    [](const testing::TestParamInfo<RefusedLoadCase>& info) { return info.param.name; });

// A save point fired while the hero dies would write what loading refuses.
TEST_F(GameSaveTest, ASaveTheGameWouldRefuseKeepsTheOldOne) {
    WriteSave(3, FilledSave());
    TheGame().saveCount = 12;
    // A hero with no health would write a save that Decode refuses (the DeadHero case), so
    // SaveGame must keep the old file, leave the count at 12 and go back to play.
    hero->hitPoints = 0;
    TheGame().SaveGame();
    EXPECT_EQ(ReadSlot(3).player.health, 73);
    EXPECT_EQ(TheGame().saveCount, 12);
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
    EXPECT_NE(Log().find("The game could not be saved: its hero has no health."), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Saving complete!"), std::string::npos);
}

TEST_F(GameSaveTest, QuickLoadLoadsTheCurrentSlotInAnyState) {
    SaveGameRecord save = FilledSave();
    save.player.weaponIndex = -1;
    WriteSave(3, save);
    TheGame().SetGameState(STATE_MAIN_MENU);
    // Feeding one frame with input 62 in the main menu loads slot 3, the current slot, and moves
    // the game to STATE_LOAD_ROOM with the saved health in place.
    Frame({62});
    EXPECT_EQ(TheGame().gameState, STATE_LOAD_ROOM);
    EXPECT_EQ(TheGame().player->health, 73);
}

}  // namespace
}  // namespace pelra
