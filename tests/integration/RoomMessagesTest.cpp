// The demo rooms tell the player what happened: every pick-up that puts
// something into the inventory, and every door that stays shut, leads to a
// timed message (one that waits for a key would stop the game).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "GameRun.h"
#include "RoomData.h"
#include "RoomLayout.h"
#include "engine/FileIO.h"
#include "world/ItemEntity.h"
#include "world/LogicEntities.h"
#include "world/Markers.h"
#include "world/Tiles.h"

namespace pelra::test {
namespace {

using roomtool::RoomData;

// Built once on first call; each message entity's messageFile is looked up here as that name plus
// ".txt".
const std::filesystem::path& MessageFolder() {
    static const std::filesystem::path folder = std::filesystem::path(PELRA_GAME_DIR) / "data/world/messages";
    return folder;
}

// A file that cannot be opened yields no lines, because the first getline already fails, so
// WaitsForInput reports false for it.
std::vector<std::string> FileLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The message files a name sets off, through triggers and the messages'
// own follow-up targets.
std::vector<std::string> MessagesFiredBy(const RoomData& room, const std::vector<std::string>& first) {
    // Walks the names depth-first from a work stack. The seen set lets each name be expanded once,
    // so a message whose follow-up leads back to it through a trigger ends instead of looping.
    std::vector<std::string> files;
    std::vector<std::string> pending = first;
    std::set<std::string> seen;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (!NameIsSet(name) || !seen.insert(name).second) continue;
        // Every entity with the name contributes, so two messages sharing one name both add their
        // files; entities that are neither message nor trigger add nothing.
        for (const auto& entity : room.entities) {
            if (entity->name != name) continue;
            if (const auto* message = dynamic_cast<const MessageEntity*>(entity.get())) {
                files.push_back(message->messageFile);
                pending.push_back(message->nextTarget);
            } else if (const auto* trigger = dynamic_cast<const TriggerEntity*>(entity.get())) {
                pending.insert(pending.end(), trigger->targets.begin(), trigger->targets.end());
            }
        }
    }
    return files;
}

bool WaitsForInput(const std::string& messageFile) {
    for (const std::string& line : FileLines(MessageFolder() / (messageFile + ".txt"))) {
        // Only a whole line equal to the word counts; the word inside a longer line does not.
        if (line == "WAITFORINPUT") return true;
    }
    return false;
}

void ExpectTimedMessages(const RoomData& room, const std::vector<std::string>& first, const std::string& what) {
    const std::vector<std::string> files = MessagesFiredBy(room, first);
    // Fails when the chain reaches no message at all, then checks each file reached; what labels
    // both failures.
    EXPECT_FALSE(files.empty()) << what << " shows no message";
    for (const std::string& file : files) EXPECT_FALSE(WaitsForInput(file)) << what << ": " << file;
}

class RoomMessagesTest : public testing::TestWithParam<const char*> {};

TEST_P(RoomMessagesTest, EveryPickUpAndShutDoorShowsATimedMessage) {
    RoomData room;
    ReadRoom(RoomPath(GetParam()), room);
    for (const auto& entity : room.entities) {
        // Items of itemType 0 need no message; for any other, both startTarget and doneTarget seed
        // the search, so a message on either side is enough.
        if (const auto* item = dynamic_cast<const ItemEntity*>(entity.get()); item != nullptr && item->itemType != 0) {
            ExpectTimedMessages(room, {item->startTarget, item->doneTarget}, "item '" + item->name + "'");
        }
        // Only doors needing a key item or a lock variable can stay shut, and their lockedTarget
        // alone seeds the search.
        if (const auto* door = dynamic_cast<const Door*>(entity.get());
            door != nullptr && (door->keyItem != 0 || door->lockVariable != 0)) {
            ExpectTimedMessages(room, {door->lockedTarget}, "door '" + door->name + "'");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DemoRooms, RoomMessagesTest,
                         testing::Values("intro/intro", "station/hall", "station/lab", "station/basement",
                                         "station/roof"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The test name is the part after the slash: "station/hall" gives
                             // "hall" and "intro/intro" gives "intro". A path without a slash
                             // stays whole, because npos + 1 wraps to 0.
                             std::string name = info.param;
                             return name.substr(name.find('/') + 1);
                         });

}  // namespace
}  // namespace pelra::test
