#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "engine/Game.h"

namespace pelra::test {
namespace {

// Take the hall's lab key, open the inventory, turn to the items page: the
// key turns in the window with its title and description below.
TEST(InventoryScreenTest, TheTakenKeyShowsOnTheItemsPage) {
    GameFolder game;
    game.Write("inventory.keys", "5 Return\n6\n12 Tab\n13\n16 Right\n17\n30 Tab\n31\n");
    const RunResult run = game.Run({"--room", "station/hall", "--marker", "MARKER LAB KEY", "--frames", "34", "--step-ms",
                                    "100", "--keys", (game.path / "inventory.keys").string(), "--trace",
                                    (game.path / "inventory.jsonl").string(), "--screenshot",
                                    "14:" + (game.path / "weapons.png").string(), "--screenshot",
                                    "25:" + (game.path / "items.png").string()});
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    const std::vector<std::string> lines = Lines(game.Read("inventory.jsonl"));
    ASSERT_EQ(lines.size(), 34u);
    EXPECT_EQ(nlohmann::json::parse(lines[20])["state"], STATE_INVENTORY);
    EXPECT_EQ(nlohmann::json::parse(lines.back())["state"], STATE_PLAY);  // Tab closed it
    // The description panel holds the key's title and lines only on the items page.
    const int itemsText = BrightPixels(Picture(game, "items.png"), 30, 360, 620, 460);
    const int weaponsText = BrightPixels(Picture(game, "weapons.png"), 30, 360, 620, 460);
    EXPECT_GT(itemsText, weaponsText + 300) << itemsText << " " << weaponsText;
}

}  // namespace
}  // namespace pelra::test
