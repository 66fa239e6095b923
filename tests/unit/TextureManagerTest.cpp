/*
 * Tests the texture manager: it reads the name list art/loadtexture.ini, loads a TGA or, failing
 * that, a bitmap for each name, uploads it through its device, and fills a table of at most one
 * hundred entries plus the slots of the well-known textures. Each test writes images and a list
 * into a fresh working folder and calls Init. It then reads the entries, what FakeDevice recorded
 * (uploads, size queries, deletions), the boxes RecordingDialogs kept and the lines of
 * console.txt. The fixture must swap in the fake device before any Init, so no upload reaches a
 * real OpenGL.
 */
#include "graphics/TextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BitmapFiles.h"
#include "TestSupport.h"
#include "engine/Engine.h"
#include "graphics/Renderer.h"
#include "graphics/TgaImage.h"
#include "interface/Console.h"
#include "interface/Layer2D.h"

namespace pelra {
namespace {

using test::ManualClock;
using test::RecordingDialogs;
using test::TempFolder;

// Stands in for OpenGL: hands out names from 1 and remembers every upload.
class FakeDevice : public TextureDevice {
public:
    // One Create call as the device saw it, with its own copy of the pixel bytes.
    struct Upload {
        std::int32_t width;
        std::int32_t height;
        std::int32_t channels;
        bool mipmapped;
        std::vector<std::uint8_t> pixels;
    };

    bool Available() override { return available; }
    std::int32_t MaxSize() override { return maxSize; }
    // When failCreate is set, returns 0 and records nothing; otherwise stores the upload under
    // nextName and hands that name out before counting on, so a fresh device gives 1, then 2, and
    // so on.
    std::uint32_t Create(std::int32_t width, std::int32_t height, std::int32_t channels, const std::uint8_t* pixels,
                         bool mipmapped) override {
        if (failCreate) return 0;
        // The product is taken in size_t, e.g. 4 x 2 x 3 = 24 bytes copied for a default 24-bit
        // test texture.
        const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels);
        uploads[nextName] = {width, height, channels, mipmapped, std::vector<std::uint8_t>(pixels, pixels + bytes)};
        return nextName++;
    }
    // Lightmaps go through Create as 3-channel uploads without mip levels, so they land in uploads
    // like any other texture.
    std::uint32_t CreateLightmap(std::int32_t width, std::int32_t height, const std::uint8_t* pixels) override {
        return Create(width, height, 3, pixels, false);
    }
    // Each size query is noted in bound, which lets tests check which names were read back and in
    // what order; a name never uploaded reports 0 x 0.
    void LevelSize(std::uint32_t glName, std::int32_t& width, std::int32_t& height) override {
        bound.push_back(glName);
        const auto found = uploads.find(glName);
        width = found != uploads.end() ? found->second.width : 0;
        height = found != uploads.end() ? found->second.height : 0;
    }
    // Only records the name; the upload stays in uploads.
    void Delete(std::uint32_t glName) override { deleted.push_back(glName); }

    // Cleared by tests to act as if the OpenGL context were gone.
    bool available = true;
    bool failCreate = false;
    // What MaxSize reports as the largest texture side OpenGL allows.
    std::int32_t maxSize = 2048;
    std::uint32_t nextName = 1;
    std::map<std::uint32_t, Upload> uploads;
    std::vector<std::uint32_t> bound;
    std::vector<std::uint32_t> deleted;
};

class TextureManagerTest : public testing::Test {
protected:
    // The members are built before this body runs, so the working folder is already the temporary
    // one and "art" is created inside it.
    TextureManagerTest() {
        std::filesystem::create_directories("art");
        // Every log line reaches console.txt, not only the last fifteen.
        engine.renderer->layer2D->console->Create();
        // The fixture keeps a plain pointer for inspection while the manager owns the device.
        auto fake = std::make_unique<FakeDevice>();
        device = fake.get();
        textures.device = std::move(fake);
    }

    // Every byte of the image is 0x80, ByteCount bytes in all; the ASSERT ends only this helper,
    // not the calling test.
    void WriteImage(const std::string& path, std::int32_t width, std::int32_t height, std::int32_t bits) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        TgaImage image;
        image.width = width;
        image.height = height;
        image.bitsPerPixel = bits;
        image.pixels.assign(image.ByteCount(), 0x80);
        ASSERT_TRUE(WriteTga(path, image));
    }
    // Places the image at art/<name>.tga, the path the manager looks under for a listed name.
    void WriteTexture(const std::string& name, std::int32_t width = 4, std::int32_t height = 2, std::int32_t bits = 24) {
        WriteImage("art/" + name + ".tga", width, height, bits);
    }
    void WriteFile(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        folder.Write(path, bytes);
    }
    void WriteList(const std::string& content) { WriteFile("art/loadtexture.ini", content); }
    // A list of the given names in one block, each with a small TGA.
    void WriteListWithImages(const std::vector<std::string>& names) {
        // A single block, closed by the blank line added at the end.
        std::string list = "[TEXTURE_FILENAME]\n";
        for (const std::string& name : names) {
            list += name + "\n";
            WriteTexture(name);
        }
        WriteList(list + "\n");
    }
    // Writes only the images of the well-known names; no list names them.
    void WriteWellKnownImages() {
        for (const char* name : wellKnownTextureNames) WriteTexture(name);
    }

    // Splits console.txt at each line break into its lines, without the breaks.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::string text = folder.Read("console.txt");
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
    // Error boxes, without the well-known textures a short test list lacks.
    std::vector<std::string> Errors() const {
        // Drops any "not found" box for a well-known texture, which Init reports whenever a test
        // list leaves one out; every other box is kept in order.
        std::vector<std::string> errors;
        for (const std::string& shown : dialogs.shown) {
            const bool wellKnownMissing = std::any_of(wellKnownTextureNames.begin(), wellKnownTextureNames.end(), [&](const char* name) {
                return shown == std::string("QB Engine Error|QB_TEXTURE: Texture '") + name + "' not found!";
            });
            if (!wellKnownMissing) errors.push_back(shown);
        }
        return errors;
    }
    // Names of entries 0 through lastIndex inclusive, so an empty table with lastIndex -1 gives
    // none.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i <= textures.lastIndex; ++i) names.push_back(textures.entries[static_cast<std::size_t>(i)].name);
        return names;
    }

    // The folder comes first among the members, so it is made before the engine and removed after
    // it, and every file the engine touches lives inside it.
    TempFolder folder;
    ManualClock clock;
    RecordingDialogs dialogs;
    // The clock and dialogs are declared above the engine, so they exist before it is built and
    // outlive it.
    Engine engine{clock, dialogs};
    TextureManager& textures = *engine.renderer->textures;
    FakeDevice* device = nullptr;
};

// Two TGAs of different depth and one bitmap, listed in that order, give three entries, indices 0
// to 2.
TEST_F(TextureManagerTest, LoadsEachListedImageAndReadsItsSizeBack) {
    WriteTexture("font/font", 8, 4, 24);
    WriteTexture("effect/flare/flare", 16, 16, 32);
    // A 2 x 1 bitmap, red then blue, so the uploaded bytes show the colour order the device
    // receives.
    test::Picture picture{2, 1, {{255, 0, 0}, {0, 0, 255}}};
    WriteFile("art/menu/main/background.bmp", test::BmpBuilder::Build(picture, test::BmpLayout::Info24));
    WriteList("[TEXTURE_FILENAME]\nfont/font\neffect/flare/flare\nmenu/main/background\n\n");

    textures.Init();

    EXPECT_EQ(Errors(), std::vector<std::string>{});
    ASSERT_EQ(textures.lastIndex, 2);
    EXPECT_EQ(textures.listLast, 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"font/font", "effect/flare/flare", "menu/main/background"}));
    const std::uint32_t font = textures.entries[0].glName;
    const std::uint32_t flare = textures.entries[1].glName;
    const std::uint32_t background = textures.entries[2].glName;
    // A 24-bit TGA is opaque, a 32-bit one keeps alpha; neither has mip levels.
    EXPECT_EQ(device->uploads[font].channels, 3);
    EXPECT_FALSE(device->uploads[font].mipmapped);
    EXPECT_EQ(device->uploads[flare].channels, 4);
    EXPECT_FALSE(device->uploads[flare].mipmapped);
    // A bitmap is always opaque and mip-mapped.
    EXPECT_EQ(device->uploads[background].channels, 3);
    EXPECT_TRUE(device->uploads[background].mipmapped);
    EXPECT_EQ(device->uploads[background].pixels, (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 255}));
    // One size query per upload, in list order, which is where each entry's width and height come
    // from.
    EXPECT_EQ(device->bound, (std::vector<std::uint32_t>{font, flare, background}));
    EXPECT_EQ(textures.entries[0].width, 8);
    EXPECT_EQ(textures.entries[0].height, 4);
    EXPECT_EQ(textures.entries[1].width, 16);
    EXPECT_EQ(textures.GlName(1), flare);

    // The well-known textures this short list lacks are reported in between.
    std::vector<std::string> log = LogLines();
    // The error lines about absent well-known textures sit among the others and are removed before
    // matching.
    log.erase(std::remove_if(log.begin(), log.end(), [](const std::string& line) { return line.find("ERROR") != std::string::npos; }),
              log.end());
    const std::vector<std::string> expected = {"Loading textures...", " TGA Texture loaded: 'font/font'",
                                               " TGA Texture loaded: 'effect/flare/flare'",
                                               " Texture loaded: 'menu/main/background'", "3 Textures loaded!"};
    // Compares the five lines from "Loading textures..." on; min keeps the slice inside the log
    // when fewer lines follow.
    const auto start = std::find(log.begin(), log.end(), expected.front());
    ASSERT_NE(start, log.end());
    EXPECT_EQ(std::vector<std::string>(start, std::min(log.end(), start + 5)), expected);
}

struct ListCase {
    const char* name;
    std::string list;
    std::vector<std::string> names;
};

class TextureListTest : public TextureManagerTest, public testing::WithParamInterface<ListCase> {};

// "cd" is written twice; the second write only replaces the same file.
TEST_P(TextureListTest, ReadsTheNamesOfEveryBlock) {
    for (const char* name : {"ab", "cd", "ef", "menu/frame/x", "cd"}) WriteTexture(name);
    WriteList(GetParam().list);
    textures.Init();
    EXPECT_EQ(Names(), GetParam().names);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    // After Init, listLast and lastIndex agree for every list here.
    EXPECT_EQ(textures.listLast, textures.lastIndex);
}

// In linesOutsideABlock, "ab" before the keyword and "ef" after the blank line are both skipped,
// leaving only "cd"; in oneCharacterLineEndsTheBlock the line "x" closes the block, so "cd" after
// it is never read.
INSTANTIATE_TEST_SUITE_P(
    Lists, TextureListTest,
    testing::Values(
        ListCase{"oneBlock", "[TEXTURE_FILENAME]\nab\ncd\n\n", {"ab", "cd"}},
        ListCase{"linesOutsideABlockAreIgnored", "ab\nsome words\n[TEXTURE_FILENAME]\ncd\n\nef\n", {"cd"}},
        ListCase{"oneCharacterLineEndsTheBlock", "[TEXTURE_FILENAME]\nab\nx\ncd\n", {"ab"}},
        ListCase{"severalBlocks", "[TEXTURE_FILENAME]\nab\n\n[TEXTURE_FILENAME]\ncd\nef\n\n", {"ab", "cd", "ef"}},
        ListCase{"endOfFileEndsTheBlock", "[TEXTURE_FILENAME]\nab\ncd\n", {"ab", "cd"}},
        // The line reader drops the last character of a line without a break.
        ListCase{"lastLineWithoutBreak", "[TEXTURE_FILENAME]\nab\ncdx", {"ab", "cd"}},
        ListCase{"crlfLines", "[TEXTURE_FILENAME]\r\nab\r\ncd\r\n\r\n", {"ab", "cd"}},
        ListCase{"backslashesBecomeSlashes", "[TEXTURE_FILENAME]\nmenu\\frame\\x\n\n", {"menu/frame/x"}},
        ListCase{"keywordWithALeadingBlankIsNoKeyword", " [TEXTURE_FILENAME]\nab\n\n", {}},
        ListCase{"keywordInLowerCaseIsNoKeyword", "[texture_filename]\nab\n\n", {}},
        ListCase{"aNameTwiceGetsTwoEntries", "[TEXTURE_FILENAME]\ncd\nab\ncd\n\n", {"cd", "ab", "cd"}},
        ListCase{"emptyList", "", {}}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// names is how many names the list holds, loaded how many entries Init keeps, refused whether the
// table-full box is expected.
struct TableCase {
    const char* name;
    int names;
    int loaded;
    bool refused;
};

class TextureTableTest : public TextureManagerTest, public testing::WithParamInterface<TableCase> {};

// With 101 names the last one, t100, would need index 100: it is neither loaded nor logged,
// exactly 100 uploads happen, and one box reports the list.
TEST_P(TextureTableTest, NeverGrowsPastOneHundredEntries) {
    std::vector<std::string> names;
    for (int i = 0; i < GetParam().names; ++i) names.push_back("t" + std::to_string(i));
    WriteListWithImages(names);

    textures.Init();

    EXPECT_EQ(textures.lastIndex, GetParam().loaded - 1);
    EXPECT_EQ(textures.listLast, GetParam().loaded - 1);
    EXPECT_EQ(device->uploads.size(), static_cast<std::size_t>(GetParam().loaded));
    const std::vector<std::string> expected =
        GetParam().refused ? std::vector<std::string>{"QB Engine Error|QB_TEXTURE: Texture list './art/loadtexture.ini' "
                                                      "names more textures than the table holds (100) !"}
                           : std::vector<std::string>{};
    EXPECT_EQ(Errors(), expected);
    const std::vector<std::string> log = LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), std::to_string(GetParam().loaded) + " Textures loaded!"), log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), " TGA Texture loaded: 't100'"), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextureTableTest,
                         testing::Values(TableCase{"ninetyNine", 99, 99, false}, TableCase{"full", 100, 100, false},
                                         TableCase{"oneTooMany", 101, 100, true},
                                         TableCase{"farTooMany", 150, 100, true}),
                         [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// Three blocks of 40 names are 120 in all; the table fills after 40 + 40 + 20, so entry 99 is the
// twentieth name of the third block, b2t19, and one box reports the rest.
TEST_F(TextureManagerTest, TheLimitCountsOverEveryBlock) {
    std::string list;
    for (int block = 0; block < 3; ++block) {
        list += "[TEXTURE_FILENAME]\n";
        for (int i = 0; i < 40; ++i) {
            const std::string name = "b" + std::to_string(block) + "t" + std::to_string(i);
            WriteTexture(name);
            list += name + "\n";
        }
        list += "\n";
    }
    WriteList(list);
    textures.Init();
    EXPECT_EQ(textures.lastIndex, 99);
    EXPECT_EQ(textures.entries[99].name, "b2t19");
    EXPECT_EQ(Errors().size(), 1u);
}

// index is what Find must return, -1 for a miss.
struct FindCase {
    const char* name;
    std::string wanted;
    std::int16_t index;
};

class TextureFindTest : public TextureManagerTest, public testing::WithParamInterface<FindCase> {};

// "font/font" is listed at indices 0 and 2, so a hit on it must give 0.
TEST_P(TextureFindTest, GivesTheFirstEntryOfThatExactName) {
    WriteListWithImages({"font/font", "effect/shadow", "font/font", "world/water/water"});
    textures.Init();
    // Init already reported the well-known names this short list lacks; clearing leaves only what
    // Find shows.
    dialogs.shown.clear();
    // Set by hand so that a miss can be seen to turn it into stateError.
    engine.state = Engine::stateRunning;

    EXPECT_EQ(textures.Find(GetParam().wanted), GetParam().index);
    const std::vector<std::string> expected =
        GetParam().index < 0 ? std::vector<std::string>{"QB Engine Error|QB_TEXTURE: Texture '" + GetParam().wanted + "' not found!"}
                             : std::vector<std::string>{};
    EXPECT_EQ(dialogs.shown, expected);
    EXPECT_EQ(engine.state, GetParam().index < 0 ? Engine::stateError : Engine::stateRunning);
}

// Matching is on the whole string with case: "Font/font", the prefix "font" and the empty name all
// miss.
INSTANTIATE_TEST_SUITE_P(Names, TextureFindTest,
                         testing::Values(FindCase{"first", "font/font", 0}, FindCase{"second", "effect/shadow", 1},
                                         FindCase{"last", "world/water/water", 3}, FindCase{"missing", "effect/fire/fire", -1},
                                         FindCase{"caseMatters", "Font/font", -1}, FindCase{"noPartialMatch", "font", -1},
                                         FindCase{"empty", "", -1}),
                         [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

// Without Init there are no entries, and the miss is still shown as a box.
TEST_F(TextureManagerTest, FindInAnEmptyTableReports) {
    EXPECT_EQ(textures.Find("font/font"), -1);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"QB Engine Error|QB_TEXTURE: Texture 'font/font' not found!"});
}

// The slot enumerators index this array, so its order must match the enum; 22 names in all.
TEST(WellKnownTextureTest, NamesAndOrderOfTheSlots) {
    const std::vector<std::string> expected = {
        "menu/frame/horizontal", "menu/frame/vertical",  "menu/frame/topleft",       "menu/frame/topright",
        "menu/frame/bottomleft", "menu/frame/bottomright", "menu/frame/pattern",     "menu/inventory/background",
        "menu/inventory/selection", "menu/inventory/up", "menu/inventory/down",      "menu/main/background",
        "menu/main/pelra",       "effect/shadow",        "font/font",                "font/digital",
        "effect/flare/flare",    "effect/flare/center",  "effect/flare/rings",       "world/water/water",
        "world/water/water2",    "effect/weapon/target"};
    EXPECT_EQ(std::vector<std::string>(wellKnownTextureNames.begin(), wellKnownTextureNames.end()), expected);
    EXPECT_STREQ(wellKnownTextureNames[TEXTURE_FRAME_HORIZONTAL], "menu/frame/horizontal");
    EXPECT_STREQ(wellKnownTextureNames[TEXTURE_SHADOW], "effect/shadow");
    EXPECT_STREQ(wellKnownTextureNames[TEXTURE_FONT], "font/font");
    EXPECT_STREQ(wellKnownTextureNames[TEXTURE_DIGITAL_FONT], "font/digital");
    EXPECT_STREQ(wellKnownTextureNames[TEXTURE_WATER_2], "world/water/water2");
    EXPECT_STREQ(wellKnownTextureNames[TEXTURE_WEAPON_TARGET], "effect/weapon/target");
}

// The list is sky/a, sky/b, then the 22 well-known names from last to first: slot 0,
// "menu/frame/horizontal", lands at index 2 + 22 - 1 - 0 = 23, and slot 21,
// "effect/weapon/target", at index 2.
TEST_F(TextureManagerTest, WellKnownSlotsHoldTheIndicesOfTheirNames) {
    // Listed backwards behind two others, so no slot equals its own number.
    std::vector<std::string> names = {"sky/a", "sky/b"};
    for (auto name = wellKnownTextureNames.rbegin(); name != wellKnownTextureNames.rend(); ++name) names.push_back(*name);
    WriteListWithImages(names);

    textures.Init();

    EXPECT_EQ(dialogs.shown, std::vector<std::string>{});
    for (int slot = 0; slot < WELL_KNOWN_TEXTURE_COUNT; ++slot) {
        const auto texture = static_cast<WellKnownTexture>(slot);
        SCOPED_TRACE(wellKnownTextureNames[static_cast<std::size_t>(slot)]);
        // Each slot holds the table index of its name, not the slot number.
        EXPECT_EQ(textures.WellKnown(texture), 2 + WELL_KNOWN_TEXTURE_COUNT - 1 - slot);
        EXPECT_EQ(textures.entries[static_cast<std::size_t>(textures.WellKnown(texture))].name,
                  wellKnownTextureNames[static_cast<std::size_t>(slot)]);
    }
}

// Removing "effect/shadow" (position 13 among the well-known names) moves "font/font" up from 14
// to 13, which the last check relies on.
TEST_F(TextureManagerTest, AMissingWellKnownTextureIsReportedAndItsSlotStaysEmpty) {
    std::vector<std::string> names(wellKnownTextureNames.begin(), wellKnownTextureNames.end());
    names.erase(std::find(names.begin(), names.end(), std::string("effect/shadow")));
    WriteListWithImages(names);

    textures.Init();

    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"QB Engine Error|QB_TEXTURE: Texture 'effect/shadow' not found!"});
    EXPECT_EQ(textures.WellKnown(TEXTURE_SHADOW), -1);
    EXPECT_EQ(textures.WellKnown(TEXTURE_FONT), 13);
}

// Without the list file the box names the list path, the table stays empty at lastIndex -1 and
// every slot stays -1.
TEST_F(TextureManagerTest, MissingListIsReportedAndNothingLoads) {
    textures.Init();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"QB Engine Error|QB_ENGINE: File './art/loadtexture.ini' not found!"});
    EXPECT_EQ(textures.lastIndex, -1);
    EXPECT_TRUE(device->uploads.empty());
    EXPECT_EQ(textures.WellKnown(TEXTURE_FONT), -1);
}

// With neither art/nothing.tga nor art/nothing.bmp present, the box names the .bmp path, the last
// one tried.
TEST_F(TextureManagerTest, MissingImageIsReportedAsTheMissingBitmap) {
    WriteTexture("ab");
    WriteList("[TEXTURE_FILENAME]\nnothing\nab\n\n");
    textures.Init();
    EXPECT_EQ(Errors(), std::vector<std::string>{"QB Engine Error|QB_ENGINE: File './art/nothing.bmp' not found!"});
    // The entry keeps its place and name, without an image.
    EXPECT_EQ(Names(), (std::vector<std::string>{"nothing", "ab"}));
    EXPECT_EQ(textures.entries[0].width, 0);
    EXPECT_EQ(textures.GlName(0), 0u);
    EXPECT_GT(textures.entries[1].width, 0);
    const std::vector<std::string> log = LogLines();
    // The load line is written even for the entry that got no image.
    EXPECT_NE(std::find(log.begin(), log.end(), " Texture loaded: 'nothing'"), log.end());
}

// Both files exist; a 4-channel upload without mip levels can only have come from the 32-bit TGA,
// not the mip-mapped RGB bitmap.
TEST_F(TextureManagerTest, TgaIsPreferredToABitmapOfTheSameName) {
    WriteTexture("ab", 4, 2, 32);
    WriteFile("art/ab.bmp", test::BmpBuilder::Build({1, 1, {{1, 2, 3}}}, test::BmpLayout::Info24));
    WriteList("[TEXTURE_FILENAME]\nab\n\n");
    textures.Init();
    ASSERT_EQ(device->uploads.size(), 1u);
    EXPECT_FALSE(device->uploads.begin()->second.mipmapped);
    EXPECT_EQ(device->uploads.begin()->second.channels, 4);
}

// file is the name written under art/, bytes its whole content.
struct DamagedImageCase {
    const char* name;
    std::string file;
    std::string bytes;
    std::string logLine;  // empty: the entry silently stays without an image
};

class DamagedImageTest : public TextureManagerTest, public testing::WithParamInterface<DamagedImageCase> {};

// "broken" comes before "ab" in the list, so a damaged first entry must neither shift nor stop the
// load of the next.
TEST_P(DamagedImageTest, LeavesTheEntryWithoutAnImage) {
    WriteTexture("ab");
    WriteFile("art/" + GetParam().file, GetParam().bytes);
    WriteList("[TEXTURE_FILENAME]\nbroken\nab\n\n");

    textures.Init();

    // A damaged image is no error that would end the game.
    EXPECT_TRUE(Errors().empty());
    if (!GetParam().logLine.empty()) {
        EXPECT_NE(folder.Read("console.txt").find(GetParam().logLine), std::string::npos);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"broken", "ab"}));
    EXPECT_EQ(textures.entries[0].width, 0);
    EXPECT_EQ(textures.entries[0].height, 0);
    EXPECT_EQ(textures.GlName(0), 0u);  // binds the default texture
    // Only "ab" reached the device.
    EXPECT_EQ(device->uploads.size(), 1u);
    EXPECT_GT(textures.entries[1].width, 0);
}

// The length is given explicitly because the literal holds NUL characters, which would otherwise
// end the string at the first one.
const std::string tgaHeader("\0\0\2\0\0\0\0\0\0\0\0\0", 12);

// bmpCutShort keeps only the first 70 bytes of a valid 4 x 4 bitmap; the TGA cases expect no log
// line to be checked.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedImageTest,
    testing::Values(
        DamagedImageCase{"tgaCutShort", "broken.tga", tgaHeader + std::string("\4\0\4\0\x18\0", 6) + "abc", ""},
        DamagedImageCase{"tgaRunLength", "broken.tga", std::string("\0\0\x0a\0\0\0\0\0\0\0\0\0\1\0\1\0\x18\0abc", 21), ""},
        DamagedImageCase{"tgaAbsurdSize", "broken.tga", tgaHeader + std::string("\xff\xff\xff\xff\x20\0", 6) + "abcd", ""},
        DamagedImageCase{"tgaEmpty", "broken.tga", "", ""},
        DamagedImageCase{"bmpCutShort", "broken.bmp",
                         test::BmpBuilder::Build({4, 4, std::vector<test::Rgb>(16)}, test::BmpLayout::Info24).substr(0, 70),
                         " Bitmap './art/broken.bmp' could not be decoded: pixel data cut short, no texture!"},
        DamagedImageCase{"bmpNotABitmap", "broken.bmp", "hello, world",
                         " Bitmap './art/broken.bmp' could not be decoded: not a Windows bitmap, no texture!"}),
    [](const testing::TestParamInfo<DamagedImageCase>& info) { return info.param.name; });

// width and height are those of the written picture; uploadedWidth and uploadedHeight what the
// device must receive.
struct PictureSizeCase {
    const char* name;
    std::string file;
    std::int32_t maxSize;  // what OpenGL allows
    std::int32_t width;
    std::int32_t height;
    std::int32_t uploadedWidth;
    std::int32_t uploadedHeight;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const PictureSizeCase& c, std::ostream* out) { *out << c.name; }

class PictureSizeTest : public TextureManagerTest, public testing::WithParamInterface<PictureSizeCase> {};

// Columns alternate between two greys, so every scaled-down pixel is their
// mean; a TGA with alpha scales its alpha alike.
TEST_P(PictureSizeTest, IsScaledDownToWhatATextureMayBe) {
    const PictureSizeCase& c = GetParam();
    device->maxSize = c.maxSize;
    // The file suffix decides everything: .tga or .bmp, and "32.tga" for a TGA with alpha.
    const bool tga = c.file.ends_with(".tga");
    const std::int32_t channels = c.file.ends_with("32.tga") ? 4 : 3;
    if (tga) {
        TgaImage image;
        image.width = c.width;
        image.height = c.height;
        image.bitsPerPixel = channels * 8;
        // Pixel i / channels alternates 40 and 120, and with an even width every column keeps one
        // grey down all rows.
        for (std::int32_t i = 0; i < c.width * c.height * channels; ++i) {
            image.pixels.push_back(i / channels % 2 == 0 ? 40 : 120);
        }
        ASSERT_TRUE(WriteTga("art/" + c.file, image));
    } else {
        test::Picture picture{c.width, c.height, {}};
        for (std::int32_t i = 0; i < c.width * c.height; ++i) {
            const std::uint8_t grey = i % 2 == 0 ? 40 : 120;
            picture.pixels.push_back({grey, grey, grey});
        }
        WriteFile("art/" + c.file, test::BmpBuilder::Build(picture, test::BmpLayout::Info24));
    }
    // Strips the four-character extension, since the list names textures without it.
    const std::string name = c.file.substr(0, c.file.size() - 4);
    WriteList("[TEXTURE_FILENAME]\n" + name + "\n\n");

    textures.Init();

    EXPECT_EQ(Errors(), std::vector<std::string>{});
    ASSERT_EQ(device->uploads.size(), 1u);
    const FakeDevice::Upload& upload = device->uploads.begin()->second;
    EXPECT_EQ(upload.width, c.uploadedWidth);
    EXPECT_EQ(upload.height, c.uploadedHeight);
    EXPECT_EQ(upload.channels, channels);
    // Only a bitmap is uploaded with mip levels.
    EXPECT_EQ(upload.mipmapped, !tga);
    EXPECT_EQ(textures.entries[0].width, c.uploadedWidth);
    // Pixels are checked only where the width halves exactly, e.g. 16 x 4 into 8 x 4: each
    // uploaded pixel then averages one 40 and one 120 column, (40 + 120) / 2 = 80, in every
    // channel.
    if (c.uploadedWidth * 2 == c.width) {
        for (std::uint8_t value : upload.pixels) ASSERT_EQ(value, 80);
    }
}

// In the banner cases OpenGL allows 16384, yet 4096 columns still come out as 2048; the odd bitmap
// goes from 6 to 8 columns wide.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureSizeTest,
    testing::Values(
        // A TGA beyond OpenGL's limit ended the game; a bitmap was scaled.
        PictureSizeCase{"tgaWiderThanOpenGLAllows", "wide.tga", 8, 16, 4, 8, 4},
        PictureSizeCase{"tgaWithAlphaTallerThanOpenGLAllows", "tall32.tga", 8, 4, 20, 4, 5},
        PictureSizeCase{"tgaThatFits", "fits.tga", 8, 8, 3, 8, 3},
        PictureSizeCase{"tgaWiderThanATextureMayBe", "banner.tga", 16384, 4096, 2, 2048, 2},
        PictureSizeCase{"bitmapWiderThanOpenGLAllows", "wide.bmp", 8, 16, 4, 8, 4},
        PictureSizeCase{"bitmapWiderThanATextureMayBe", "banner.bmp", 16384, 4096, 2, 2048, 2},
        PictureSizeCase{"bitmapOfAnOddSize", "odd.bmp", 16384, 6, 2, 8, 2}),
    [](const testing::TestParamInfo<PictureSizeCase>& info) { return info.param.name; });

// A picture of more pixels than a texture may cost is refused by its header,
// before its pixels are read or decoded.
TEST_F(TextureManagerTest, APictureOfTooManyPixelsIsRefusedWithALogLine) {
    // 4097 x 4096 = 16,781,312 pixels, just over the 16,777,216 (4096 x 4096) the log line names.
    TgaImage image;
    image.width = 4097;
    image.height = 4096;
    image.pixels.assign(image.ByteCount(), 7);
    ASSERT_TRUE(WriteTga("art/huge.tga", image));
    // 8000 x 8000 pixels in a few hundred bytes of run-length codes.
    std::string bitmap = test::BmpBuilder::Build({2, 1, {{1, 2, 3}, {4, 5, 6}}}, test::BmpLayout::Rle8);
    // Writes 8000 little-endian into the four bytes at offsets 18 and 22, the width and height
    // fields of a Windows bitmap info header, while the pixel data stays two pixels long.
    for (const std::size_t offset : {18, 22}) {
        for (int i = 0; i < 4; ++i) bitmap[offset + static_cast<std::size_t>(i)] = static_cast<char>((8000 >> (8 * i)) & 0xFF);
    }
    WriteFile("art/claims.bmp", bitmap);
    WriteList("[TEXTURE_FILENAME]\nhuge\nclaims\n\n");

    textures.Init();

    // Neither refusal is a box; both leave only a log line and no upload.
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_TRUE(device->uploads.empty());
    const std::string log = folder.Read("console.txt");
    EXPECT_NE(log.find(" TGA './art/huge.tga' has more than 16777216 pixels, no texture!"), std::string::npos);
    EXPECT_NE(log.find(" Bitmap './art/claims.bmp' could not be decoded: too large (8000 x 8000 pixels, at most "
                       "16777216), no texture!"),
              std::string::npos);
}

// With every Create failing, the box names the texture and the entry keeps width 0.
TEST_F(TextureManagerTest, AFailedUploadIsReported) {
    device->failCreate = true;
    WriteTexture("ab");
    WriteList("[TEXTURE_FILENAME]\nab\n\n");
    textures.Init();
    EXPECT_EQ(Errors(), std::vector<std::string>{"QB Engine Error|QB_TEXTURE: Texture 'ab' could not be created!"});
    EXPECT_EQ(textures.entries[0].width, 0);
}

// LoadTexture writes the name it got into its last argument and adds nothing to the table, which
// stays at lastIndex -1.
TEST_F(TextureManagerTest, LoadTextureServesOtherOwnersOutsideTheTable) {
    WriteImage("data/model/hero.tga", 4, 4, 24);
    std::uint32_t skin = noGlName;
    EXPECT_TRUE(textures.LoadTexture("./data/model/", "hero", skin));
    EXPECT_NE(skin, noGlName);
    EXPECT_EQ(device->uploads.count(skin), 1u);
    EXPECT_EQ(textures.lastIndex, -1);

    // A missing file is reported and leaves the owner's name alone.
    std::uint32_t detail = noGlName;
    // The missing file is reported by its .bmp path and the function returns false.
    EXPECT_FALSE(textures.LoadTexture("./data/model/", "hero_d", detail));
    EXPECT_EQ(detail, noGlName);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"QB Engine Error|QB_ENGINE: File './data/model/hero_d.bmp' not found!"});
}

// "missing" has no image, so only ab and cd reach Delete, in table order; the log still names all
// three entries.
TEST_F(TextureManagerTest, ShutdownDeletesLiveTexturesAndLogsEveryName) {
    WriteTexture("ab");
    WriteTexture("cd");
    WriteList("[TEXTURE_FILENAME]\nab\nmissing\ncd\n\n");
    textures.Init();
    const std::uint32_t ab = textures.entries[0].glName;
    const std::uint32_t cd = textures.entries[2].glName;

    textures.Shutdown();

    EXPECT_EQ(device->deleted, (std::vector<std::uint32_t>{ab, cd}));
    for (const TextureEntry& entry : textures.entries) EXPECT_EQ(entry.width, 0);
    std::vector<std::string> log = LogLines();
    // Drops everything logged before the first deletion line.
    log.erase(log.begin(), std::find(log.begin(), log.end(), " Texture deleted: 'ab'"));
    EXPECT_EQ(log, (std::vector<std::string>{" Texture deleted: 'ab'", " Texture deleted: 'missing'", " Texture deleted: 'cd'"}));
}

// Without a context Shutdown still clears every entry and logs it, but calls Delete on nothing.
TEST_F(TextureManagerTest, ShutdownWithoutAContextMakesNoOpenGLCalls) {
    WriteTexture("ab");
    WriteList("[TEXTURE_FILENAME]\nab\n\n");
    textures.Init();
    device->available = false;  // the window is already closed

    textures.Shutdown();

    EXPECT_TRUE(device->deleted.empty());
    EXPECT_EQ(textures.entries[0].width, 0);
    const std::vector<std::string> log = LogLines();
    EXPECT_EQ(log.back(), " Texture deleted: 'ab'");
}

// Of the three calls only 7 is deleted: noGlName is skipped, and 8 comes after the context is
// gone.
TEST_F(TextureManagerTest, DeleteTextureIdDeletesOnlyARealNameWhileAContextLives) {
    textures.DeleteTextureId(7);
    textures.DeleteTextureId(noGlName);
    device->available = false;
    textures.DeleteTextureId(8);
    EXPECT_EQ(device->deleted, std::vector<std::uint32_t>{7});
}

// With one entry, index 0 is the only valid one; -1, 1 and entryCount all give noGlName, and a
// slot past the last well-known one gives -1.
TEST_F(TextureManagerTest, GlNameOutsideTheTableIsNone) {
    WriteListWithImages({"ab"});
    textures.Init();
    EXPECT_EQ(textures.GlName(-1), noGlName);
    EXPECT_EQ(textures.GlName(1), noGlName);
    EXPECT_EQ(textures.GlName(TextureManager::entryCount), noGlName);
    EXPECT_EQ(textures.GlName(0), textures.entries[0].glName);
    EXPECT_EQ(textures.WellKnown(WELL_KNOWN_TEXTURE_COUNT), -1);
}

}  // namespace
}  // namespace pelra
