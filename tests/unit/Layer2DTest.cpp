// The 2D layer's text layout, the font width file and the console's
// scrolling: everything of it that needs no OpenGL.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "interface/Console.h"
#include "interface/Layer2D.h"

namespace pelra::test {
namespace {

// Fixture shared by every test in this file. The layer is bound before the constructor body runs,
// so the body can fill all 256 glyph widths with 10. Later checks rely on that default: a width of
// 10 left in a row shows that the row was not rewritten.
class Layer2DTest : public RoomFixture {
protected:
    Layer2DTest() { layer.glyphs.widths.fill(10); }

    // Creates the art/font folder under the fixture's folder, then writes font.ini there. The
    // error text in the missing-file test shows the layer reads it as ./art/font/font.ini.
    void WriteWidthFile(const std::string& content) const {
        std::filesystem::create_directories(folder.path / "art/font");
        folder.Write("art/font/font.ini", content);
    }

    // Bound to the engine's renderer's layer once, when the fixture is built. Every test then
    // works on that single Layer2D.
    Layer2D& layer = *engine.renderer->layer2D;
};

// Width is the sum of the per-character widths times the scale. For example, "aab" at 0.5 gives
// (12 + 12 + 7) * 0.5 = 15.5, and an empty string gives 0.
TEST_F(Layer2DTest, TextWidthSumsTheScaledWidthsOfTheCharacters) {
    layer.glyphs.widths['a'] = 12;
    layer.glyphs.widths['b'] = 7;
    EXPECT_FLOAT_EQ(layer.TextWidth(1.0f, ""), 0.0f);
    EXPECT_FLOAT_EQ(layer.TextWidth(1.0f, "ab"), 19.0f);
    EXPECT_FLOAT_EQ(layer.TextWidth(0.5f, "aab"), 15.5f);
}

// The byte 200 must index the width and cell tables as 200, not as a negative signed char. So the
// two widths add to 31 + 4 = 35.
TEST_F(Layer2DTest, CharactersAbove127UseTheirUnsignedCode) {
    layer.glyphs.widths[200] = 31;
    layer.glyphs.widths[255] = 4;
    EXPECT_FLOAT_EQ(layer.TextWidth(1.0f, "\xC8\xFF"), 35.0f);
    TextStyle style;
    style.text = "\xC8";
    // The texture size is passed in so the pixel cell can be turned into 0..1 texture coordinates.
    const std::vector<GlyphQuad> quads = layer.LayoutText(style, 512, 512);
    ASSERT_EQ(quads.size(), 1u);
    // Code 200: row 12, column 8.
    EXPECT_FLOAT_EQ(quads[0].sLeft, 256.0f / 512.0f);
    // Cells are 32 pixels wide, so column 8 spans pixels 256 to 288 and row 12 starts 384 pixels
    // down. t is flipped as 1 - pixel / 512.
    EXPECT_FLOAT_EQ(quads[0].sRight, 288.0f / 512.0f);
    EXPECT_FLOAT_EQ(quads[0].tTop, 1.0f - 384.0f / 512.0f);
    EXPECT_FLOAT_EQ(quads[0].tBottom, 1.0f - 416.0f / 512.0f);
}

// One alignment case: the line is anchored at x 320 and holds "ab". firstAdvanceStart is the
// expected left end of the whole line.
struct AlignmentCase {
    const char* name;
    std::int16_t alignment;
    float scale;
    float firstAdvanceStart;  // where the first glyph's advance begins
};

// Mixing in WithParamInterface keeps the Layer2DTest fixture and its default widths, and adds the
// case parameter.
class TextAlignmentTest : public Layer2DTest, public testing::WithParamInterface<AlignmentCase> {};

// "ab" is 40 + 60 = 100 units wide at scale 1, 50 at scale 0.5.
TEST_P(TextAlignmentTest, FirstGlyphStartsWhereTheAlignmentPutsTheLine) {
    const AlignmentCase& c = GetParam();
    layer.glyphs.widths['a'] = 40;
    layer.glyphs.widths['b'] = 60;
    TextStyle style;
    style.x = 320.0f;
    style.y = 200.0f;
    style.scale = c.scale;
    style.alignment = c.alignment;
    style.text = "ab";
    const std::vector<GlyphQuad> quads = layer.LayoutText(style, 512, 512);
    ASSERT_EQ(quads.size(), 2u);
    // Glyph cells are 32 units square before scaling, so half a cell is 16 at scale 1 and 8 at
    // scale 0.5.
    const float half = 16.0f * c.scale;
    // Each cell is centred on the middle of its glyph's advance.
    const float firstCentre = c.firstAdvanceStart + 20.0f * c.scale;
    EXPECT_FLOAT_EQ(quads[0].left, firstCentre - half);
    EXPECT_FLOAT_EQ(quads[0].right, firstCentre + half);
    // The second advance starts after the 40 units of 'a', and its centre is 30 further on, half
    // of b's 60.
    const float secondCentre = c.firstAdvanceStart + (40.0f + 30.0f) * c.scale;
    EXPECT_FLOAT_EQ(quads[1].left, secondCentre - half);
    EXPECT_FLOAT_EQ(quads[1].right, secondCentre + half);
    // y is the vertical centre of the line.
    EXPECT_FLOAT_EQ(quads[0].top, 200.0f - half);
    EXPECT_FLOAT_EQ(quads[0].bottom, 200.0f + half);
}

// The expected starts come from the 100-unit line at x 320. Left starts at 320, centre at 320 - 50
// = 270, and right at 320 - 100 = 220. At scale 0.5 the line is 50 wide, giving 295 and 270. The
// lambda turns each case name into the test's name.
INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignmentTest,
                         testing::Values(AlignmentCase{"left", ALIGN_LEFT, 1.0f, 320.0f},
                                         AlignmentCase{"centre", ALIGN_CENTRE, 1.0f, 270.0f},
                                         AlignmentCase{"right", ALIGN_RIGHT, 1.0f, 220.0f},
                                         AlignmentCase{"centreHalfScale", ALIGN_CENTRE, 0.5f, 295.0f},
                                         AlignmentCase{"rightHalfScale", ALIGN_RIGHT, 0.5f, 270.0f}),
                         [](const testing::TestParamInfo<AlignmentCase>& info) { return info.param.name; });

// One character and the texture size it is laid out on, with the expected texture rectangle.
struct CellCase {
    const char* name;
    char code;
    std::int32_t textureWidth;
    std::int32_t textureHeight;
    float sLeft, sRight, tBottom, tTop;
};

class FontCellTest : public Layer2DTest, public testing::WithParamInterface<CellCase> {};

// Each case is checked against 16-per-row cells of 32 pixels. 'A' (65) sits in row 4, column 1, so
// s runs from 0.0625 to 0.125 and t from 1 - 5/16 to 1 - 4/16. On a 1024 texture the same cell
// halves to 0.03125 wide. A size of 0 gives the same result as 512.
TEST_P(FontCellTest, TextureCoordinatesPickTheCharactersCell) {
    const CellCase& c = GetParam();
    TextStyle style;
    // The count-and-char constructor keeps '\0' as a one-character string. Building it from a char
    // pointer would give an empty string and no quad.
    style.text = std::string(1, c.code);
    const std::vector<GlyphQuad> quads = layer.LayoutText(style, c.textureWidth, c.textureHeight);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].sLeft, c.sLeft);
    EXPECT_FLOAT_EQ(quads[0].sRight, c.sRight);
    EXPECT_FLOAT_EQ(quads[0].tBottom, c.tBottom);
    EXPECT_FLOAT_EQ(quads[0].tTop, c.tTop);
}

// Row 0 is at the top of the picture, which is t = 1.
INSTANTIATE_TEST_SUITE_P(
    Cells, FontCellTest,
    testing::Values(CellCase{"nulTopLeft", '\0', 512, 512, 0.0f, 0.0625f, 0.9375f, 1.0f},
                    CellCase{"capitalA", 'A', 512, 512, 0.0625f, 0.125f, 0.6875f, 0.75f},
                    CellCase{"tilde", '~', 512, 512, 0.875f, 0.9375f, 0.5f, 0.5625f},
                    CellCase{"lastBottomRight", '\xFF', 512, 512, 0.9375f, 1.0f, 0.0f, 0.0625f},
                    CellCase{"largerTexture", 'A', 1024, 1024, 0.03125f, 0.0625f, 0.84375f, 0.875f},
                    CellCase{"noImageCountsAsTheAtlasSize", 'A', 0, 0, 0.0625f, 0.125f, 0.6875f, 0.75f}),
    [](const testing::TestParamInfo<CellCase>& info) { return info.param.name; });

// A width line for row 4 (codes 64 to 79), with the 16 widths it should produce.
struct WidthLineCase {
    const char* name;
    std::string line;
    std::vector<std::int32_t> widths;  // of the row's 16 codes
};

class FontWidthLineTest : public Layer2DTest, public testing::WithParamInterface<WidthLineCase> {};

// Field i is read from characters 3i and 3i+1, and its value plus one becomes the width. So "99"
// gives 100 and "129" gives 13. Any character may separate fields. A missing field or line end
// counts as 0 and gives width 1. A lone last digit is read on its own, so "2" gives 3.
TEST_P(FontWidthLineTest, EachFieldIsTwoDigitsPlusOne) {
    const WidthLineCase& c = GetParam();
    // Row 4 covers codes 4 * 16 = 64 through 79.
    layer.ParseGlyphWidthLine(4, c.line);
    for (int column = 0; column < 16; ++column) {
        EXPECT_EQ(layer.glyphs.widths[static_cast<std::size_t>(64 + column)], c.widths[static_cast<std::size_t>(column)])
            << "column " << column;
    }
    // Other rows are left alone.
    EXPECT_EQ(layer.glyphs.widths[63], 10);
    // Code 63 ends row 3 and code 80 starts row 5. Both keep the fixture's 10.
    EXPECT_EQ(layer.glyphs.widths[80], 10);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FontWidthLineTest,
    testing::Values(
        WidthLineCase{"full", "00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 99 ",
                      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 100}},
        WidthLineCase{"anySeparator", "15,15;15|15x15 15 15 15 15 15 15 15 15 15 15 15-",
                      {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
        WidthLineCase{"thirdCharacterIgnored", "129129129129129129129129129129129129129129129129",
                      {13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13}},
        WidthLineCase{"shortLine", "20 21 22", {21, 22, 23, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        WidthLineCase{"lastFieldOneDigit", "20 21 2", {21, 22, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        WidthLineCase{"empty", "", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        WidthLineCase{"lastSeparatorMissing", "01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 07",
                      {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 8}}),
    [](const testing::TestParamInfo<WidthLineCase>& info) { return info.param.name; });

// Row r of the file holds sixteen copies of r as two digits, so every code ends up with width code
// / 16 + 1. The lines end in CR LF, and no dialog must appear.
TEST_F(Layer2DTest, WidthFileFillsAll256CodesRowByRow) {
    std::string content;
    for (int row = 0; row < 16; ++row) {
        // The tens digit comes from the test row < 10, the units digit from row % 10. For example,
        // row 12 gives "12 ".
        for (int column = 0; column < 16; ++column) content += (row < 10 ? "0" : "1") + std::to_string(row % 10) + " ";
        content += "\r\n";  // either line break will do
    }
    WriteWidthFile(content);
    layer.LoadGlyphWidths();
    EXPECT_TRUE(dialogs.shown.empty());
    for (int code = 0; code < 256; ++code) EXPECT_EQ(layer.glyphs.widths[static_cast<std::size_t>(code)], code / 16 + 1);
}

// The second line holds only "09", so code 16 gets 10 while codes 17 to 31 get 1. Rows 2 to 15
// have no line at all and also get 1.
TEST_F(Layer2DTest, MissingWidthLinesGiveWidthOne) {
    WriteWidthFile("05 05 05 05 05 05 05 05 05 05 05 05 05 05 05 05\n09\n");
    layer.LoadGlyphWidths();
    EXPECT_EQ(layer.glyphs.widths[15], 6);
    EXPECT_EQ(layer.glyphs.widths[16], 10);
    EXPECT_EQ(layer.glyphs.widths[17], 1);
    EXPECT_EQ(layer.glyphs.widths[255], 1);
}

// Widths are zeroed first. A text width of 0 afterwards then shows that a failed load leaves the
// table untouched, rather than reloading defaults.
TEST_F(Layer2DTest, MissingWidthFileIsReportedAndTheWidthsStayAsTheyWere) {
    layer.glyphs.widths.fill(0);
    layer.LoadGlyphWidths();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "QB Engine Error|QB_ENGINE: File './art/font/font.ini' not found!");
    EXPECT_EQ(engine.state, Engine::stateError);
    EXPECT_FLOAT_EQ(layer.TextWidth(1.0f, "Loading room..."), 0.0f);
}

// Both are refused before anything reaches OpenGL.
TEST_F(Layer2DTest, UndefinedFontStyleIsReported) {
    // Both values below and above the defined styles are tried. The dialog list is cleared each
    // pass, so each value must raise exactly one dialog.
    for (const std::int16_t bad : {std::int16_t{-1}, std::int16_t{3}}) {
        dialogs.shown.clear();
        TextStyle style;
        style.style = bad;
        style.text = "x";
        layer.DrawText(style);
        ASSERT_EQ(dialogs.shown.size(), 1u) << bad;
        EXPECT_EQ(dialogs.shown[0], "QB Engine Error|QB_2D: Undefined font style!");
        // The same message also goes to the log, prefixed with the error marker.
        EXPECT_NE(Log().find(" --- ERROR: QB_2D: Undefined font style!"), std::string::npos);
    }
}

// Frame style 2 is refused with its own message, separate from the font-style one.
TEST_F(Layer2DTest, UndefinedFrameStyleIsReported) {
    layer.DrawPanel(10.0f, 10.0f, 100.0f, 100.0f, 1.0f, 2);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "QB Engine Error|QB_2D: Undefined frame style!");
}

class Layer2DConsoleTest : public Layer2DTest {
protected:
    // Frames of an empty room in play, which log nothing.
    Layer2DConsoleTest() { TheGame().SetGameState(STATE_PLAY); }

    // The console owned by the layer, shared with the engine's logging.
    Console& console = *layer.console;
};

// Every console line is filled, and one frame lets the console take them in. The scroll timer is
// then zeroed so the first line leaves exactly at unit 10. Over 150 units the 15 shown lines drop
// one per 10 units, down to 0.
TEST_F(Layer2DConsoleTest, ALineScrollsOutAfterFifteenSecondsOfGameTime) {
    // Each frame of 100 ms is one time unit.
    for (int line = 0; line < Console::lineCount; ++line) engine.LogLine("line " + std::to_string(line));
    Frame();
    console.scrollTimer = 0.0f;
    ASSERT_EQ(console.ShownLineCount(), 15);
    int shown = console.ShownLineCount();
    for (int unit = 1; unit <= 150; ++unit) {
        Frame();
        console.Update();
        // One line a second, on the tenth unit.
        if (unit % 10 == 0) --shown;
        ASSERT_EQ(console.ShownLineCount(), shown) << "after " << unit << " units";
    }
    EXPECT_EQ(console.ShownLineCount(), 0);
    // Scrolling shifts lines up and leaves an empty line at the bottom, not a repeat of the last
    // one.
    EXPECT_EQ(console.lines.back().text, "");
}

// The log is captured after the one logged line. Thirty units of scrolling must not append
// anything more.
TEST_F(Layer2DConsoleTest, ScrolledLinesAreNotWrittenToTheLog) {
    engine.LogLine("kept");
    const std::string before = Log();
    for (int unit = 0; unit < 30; ++unit) {
        Frame();
        console.Update();
    }
    EXPECT_EQ(Log(), before);
}

// A bound key is required, since KeyOf must give a non-negative code. Toggling takes a fresh press
// after a frame with the key released.
TEST_F(Layer2DConsoleTest, ConsoleKeyTogglesVisibilityOncePerPress) {
    const int key = engine.game->input->KeyOf(ACTION_CONSOLE);
    ASSERT_GE(key, 0);
    const bool initially = console.visible;
    Frame({key});
    console.Update();
    EXPECT_NE(console.visible, initially);
    // Held, it does not toggle again before the key repeats.
    Frame({key}, 10);
    console.Update();
    EXPECT_NE(console.visible, initially);
    // A frame with no keys releases the key, so the next press counts as new.
    Frame();
    console.Update();
    Frame({key});
    console.Update();
    EXPECT_EQ(console.visible, initially);
}

}  // namespace
}  // namespace pelra::test
