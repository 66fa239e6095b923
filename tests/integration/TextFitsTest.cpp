// Every text the game draws from the demo data or at a fixed place stays
// inside what it is drawn in, measured with the generated font's widths:
// the menus' and inventory's labels in their panels, each message line in
// the message box, each inventory description in its panel.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RoomData.h"
#include "RoomLayout.h"
#include "engine/FileIO.h"
#include "interface/GlyphWidths.h"
#include "interface/MessageBox.h"

namespace pelra::test {
namespace {

namespace fs = std::filesystem;

const fs::path gameFolder = PELRA_GAME_DIR;
// What a label keeps clear of its frame's edges, so it never touches them.
constexpr float labelMargin = 10.0f;

GlyphWidths GameFont() {
    GlyphWidths font;
    FileHandle file((gameFolder / "art/font/font.ini").string(), "r");
    EXPECT_TRUE(file) << "no font width file";
    if (!file) return font;
    font.Read(file.get());
    return font;
}

enum class Anchor { left, centre, right };

// A label as the game draws it, at the position and scale of its screen,
// and the span it must stay inside.
struct Label {
    const char* where;
    std::string text;
    float scale;
    float x;
    Anchor anchor;
    float frameLeft;
    float frameRight;
};

std::string Describe(const Label& label) { return std::string(label.where) + " '" + label.text + "'"; }

void ExpectFits(const GlyphWidths& font, const Label& label, float margin) {
    const float width = font.TextWidth(label.scale, label.text);
    const float left = label.anchor == Anchor::left     ? label.x
                       : label.anchor == Anchor::centre ? label.x - width / 2.0f
                                                        : label.x - width;
    EXPECT_GE(left, label.frameLeft + margin) << Describe(label) << " starts at " << left;
    EXPECT_LE(left + width, label.frameRight - margin) << Describe(label) << " ends at " << left + width;
}

// The slot rows end where the right-aligned save count (up to three digits)
// begins, at 510.
std::vector<Label> FixedLabels(const GlyphWidths& font) {
    const float slotNameRight = 510.0f - font.TextWidth(1.2f, "999");
    std::vector<Label> labels{
        {"main menu", "New Game", 1.2f, 430.0f, Anchor::left, 0.0f, 640.0f},
        {"main menu", "Load Game", 1.2f, 430.0f, Anchor::left, 0.0f, 640.0f},
        {"main menu", "Quit", 1.2f, 430.0f, Anchor::left, 0.0f, 640.0f},
        {"load menu title", "Load Game", 1.5f, 240.0f, Anchor::centre, 100.0f, 540.0f},
        {"save menu title", "Choose Savegame Slot", 1.5f, 320.0f, Anchor::centre, 100.0f, 540.0f},
        {"slot row", "Empty", 1.2f, 130.0f, Anchor::left, 100.0f, slotNameRight},
        {"slot row", "Damaged save", 1.2f, 130.0f, Anchor::left, 100.0f, slotNameRight},
        {"slot menus", "Cancel", 1.2f, 130.0f, Anchor::left, 100.0f, 540.0f},
        {"quit question", "Quit current game?", 1.0f, 320.0f, Anchor::centre, 200.0f, 440.0f},
        {"quit question", "Yes", 1.0f, 250.0f, Anchor::left, 200.0f, 320.0f},
        {"quit question", "No", 1.0f, 390.0f, Anchor::right, 320.0f, 440.0f},
        {"saving notice", "Saving game...", 1.0f, 320.0f, Anchor::centre, 200.0f, 440.0f},
        // The weapons page's title ends before the items page's begins.
        {"inventory page", "Weapons", 1.0f, 40.0f, Anchor::left, 10.0f, 150.0f},
        {"inventory page", "Items", 1.0f, 150.0f, Anchor::left, 150.0f - labelMargin, 460.0f},
        {"inventory rounds", "99 / 999", 0.5f, 610.0f, Anchor::right, 460.0f, 630.0f},
        {"hud", "Health: 100", 0.5f, 10.0f, Anchor::left, 0.0f, 640.0f},
    };
    // A saved game's slot shows the name of the room it was saved in.
    for (const char* room : {"intro/intro", "station/hall", "station/lab", "station/basement", "station/roof"}) {
        roomtool::RoomData data;
        ReadRoom(RoomPath(room), data);
        labels.push_back({"slot row with a save in", data.header.name, 1.2f, 130.0f, Anchor::left, 100.0f,
                          slotNameRight});
    }
    return labels;
}

TEST(TextFitsTest, EveryFixedLabelStaysInsideItsPanel) {
    const GlyphWidths font = GameFont();
    for (const Label& label : FixedLabels(font)) ExpectFits(font, label, labelMargin);
}

TEST(TextFitsTest, EveryMessageLineFitsTheMessageBox) {
    const GlyphWidths font = GameFont();
    const FileIO io;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(gameFolder / "data/world/messages")) {
        if (entry.path().extension() != ".txt") continue;
        ++files;
        FileHandle file(entry.path().string(), "r");
        for (const std::string& line : MessageBox::ReadFile(io, file.get()).lines) {
            EXPECT_LE(font.TextWidth(MessageBox::textScale, line), MessageBox::widestLine) << entry.path() << ": " << line;
        }
    }
    EXPECT_GT(files, 0);
    // The game's own notice, in the same box.
    EXPECT_LE(font.TextWidth(MessageBox::textScale, "You died."), MessageBox::widestLine);
}

// The selected entry's title (scale 0.8 from x 40) and lines (scale 0.6
// from x 60) in the description panel from 10 to 630.
TEST(TextFitsTest, EveryInventoryDescriptionFitsItsPanel) {
    const GlyphWidths font = GameFont();
    const FileIO io;
    int descriptions = 0;
    for (const auto& entry : fs::recursive_directory_iterator(gameFolder / "data/model")) {
        if (entry.path().extension() != ".ini") continue;
        FileHandle file(entry.path().string(), "r");
        io.ReadSections(file.get(), {{"[MODEL_DESCRIPTION]", [&](std::FILE* in) {
                                          ++descriptions;
                                          const std::string where = entry.path().string();
                                          ExpectFits(font, {"description", io.ReadLine(in), 0.8f, 40.0f, Anchor::left,
                                                            10.0f, 630.0f}, labelMargin);
                                          for (const std::string& line : io.ReadList(in)) {
                                              ExpectFits(font, {"description line", line, 0.6f, 60.0f, Anchor::left,
                                                                10.0f, 630.0f}, labelMargin);
                                          }
                                      }}});
    }
    EXPECT_GT(descriptions, 0);
}

}  // namespace
}  // namespace pelra::test
