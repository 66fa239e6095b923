// Textures in a real OpenGL context: what reaches OpenGL for each kind of
// image, the multitexture layers, and shutdown after the window is gone.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../unit/BitmapFiles.h"
#include "engine/Engine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/Window.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "graphics/TgaImage.h"
#include "interface/Console.h"
#include "interface/Layer2D.h"

namespace pelra::test {
namespace {

// Records the text of every dialog shown, so tests can compare the exact messages. It answers yes
// to every question.
class KeptDialogs : public platform::Dialogs {
public:
    void Show(const std::string&, const std::string& text, platform::DialogIcon) override { shown.push_back(text); }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    std::vector<std::string> shown;
};

class StillClock : public platform::Clock {
public:
    // Time never advances, so nothing in these tests depends on elapsed milliseconds.
    std::int32_t Milliseconds() override { return 0; }
};

// A working folder of its own for each test.
class WorkFolder {
public:
    // mkdtemp creates a uniquely named directory and fills in the XXXXXX part. Making it the
    // current path sends relative paths such as art/ and console.txt into it.
    WorkFolder() {
        char pattern[] = "/tmp/pelra-textures-XXXXXX";
        path = mkdtemp(pattern);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
        std::filesystem::create_directories("art");
    }
    // Returns to the previous path before removing the folder, so the process is not left in a
    // deleted directory.
    ~WorkFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;

private:
    std::filesystem::path previous;
};

// Saves the active unit, queries the other one and then restores the saved unit, so a check never
// changes which unit the code under test left selected.
GLint UnitInteger(GLenum unit, GLenum what) {
    GLint previous = 0, value = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &previous);
    glActiveTexture(unit);
    glGetIntegerv(what, &value);
    glActiveTexture(static_cast<GLenum>(previous));
    return value;
}

// Returns the unit's enum value, such as GL_TEXTURE1_ARB, not its number.
GLint ActiveUnit() {
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
    return unit;
}

// Reads the RGB combine function of the unit's texture environment, restoring the active unit the
// same way UnitInteger does.
GLint UnitCombine(GLenum unit) {
    GLint previous = 0, value = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &previous);
    glActiveTexture(unit);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, &value);
    glActiveTexture(static_cast<GLenum>(previous));
    return value;
}

// Reports whether 2D texturing is enabled on the given unit.
bool UnitTextured(GLenum unit) {
    GLint previous = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &previous);
    glActiveTexture(unit);
    const bool on = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    glActiveTexture(static_cast<GLenum>(previous));
    return on;
}

// Binds the texture and reads back level 0. The caller must pass the level's exact byte size, for
// example 2 x 2 RGB = 12.
std::vector<std::uint8_t> LevelPixels(std::uint32_t name, GLenum format, std::size_t bytes) {
    std::vector<std::uint8_t> pixels(bytes);
    glBindTexture(GL_TEXTURE_2D, name);
    // With alignment 1, a 6-byte row such as 2 RGB pixels is packed as is instead of padded to 8.
    // Otherwise a 2 x 2 read would need 14 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Leaves the queried texture bound on the active unit.
GLint LevelValue(std::uint32_t name, GLint level, GLenum what) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, what, &value);
    return value;
}

class TexturesTest : public testing::Test {
protected:
    // A failed window open ends the test here, since every check below needs a current OpenGL
    // context.
    void SetUp() override {
        ASSERT_TRUE(window.OpenWindow("textures", 64, 64, 32, false));
        // Every log line reaches console.txt.
        engine.renderer->layer2D->console->Create();
    }

    void WriteTga(const std::string& name, std::int32_t width, std::int32_t height, std::int32_t bits,
                  const std::vector<std::uint8_t>& pixels) {
        TgaImage image;
        image.width = width;
        image.height = height;
        image.bitsPerPixel = bits;
        image.pixels = pixels;
        ASSERT_TRUE(pelra::WriteTga("art/" + name + ".tga", image));
    }
    void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Three textures: opaque TGA, TGA with alpha, bitmap.
    void LoadThree() {
        WriteTga("opaque", 2, 2, 24, opaquePixels);
        WriteTga("clear", 2, 1, 32, clearPixels);
        WriteFile("art/bitmap.bmp", BmpBuilder::Build(bitmap, BmpLayout::Info24));
        // The list names the files without extension, and its order is the order of indexes 0, 1
        // and 2 that the tests read back.
        WriteFile("art/loadtexture.ini", "[TEXTURE_FILENAME]\nopaque\nclear\nbitmap\n\n");
        textures.Init();
    }

    // Twelve distinct bytes for 2 x 2 pixels of 3 bytes each, so any swapped or flipped row shows
    // up in the comparison.
    const std::vector<std::uint8_t> opaquePixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    // Eight bytes for 2 x 1 pixels of 4 bytes each.
    const std::vector<std::uint8_t> clearPixels = {1, 2, 3, 4, 5, 6, 7, 8};
    // Six bytes a row, not a multiple of four; a power of two wide, so the
    // mip-map builder keeps its size.
    const Picture bitmap{2, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}}};

    // Declared first, so the folder is current before the engine and window are built, and it is
    // removed only after both are destroyed.
    WorkFolder folder;
    KeptDialogs dialogs;
    StillClock clock;
    Engine engine{clock, dialogs};
    platform::SdlWindow window{dialogs};
    TextureManager& textures = *engine.renderer->textures;
};

TEST_F(TexturesTest, EachKindOfImageReachesOpenGLAsDescribed) {
    LoadThree();
    // Nothing else has shown a dialog yet, so the three listed files must add none beyond this
    // count.
    ASSERT_EQ(dialogs.shown.size(), static_cast<std::size_t>(WELL_KNOWN_TEXTURE_COUNT));  // only the well-known ones
    // The last index is 2, meaning three entries at 0, 1 and 2.
    ASSERT_EQ(textures.lastIndex, 2);
    const std::uint32_t opaque = textures.GlName(0), clear = textures.GlName(1), bmp = textures.GlName(2);

    EXPECT_EQ(textures.entries[0].width, 2);
    EXPECT_EQ(textures.entries[0].height, 2);
    // A 24-bit TGA is uploaded with no alpha channel.
    EXPECT_EQ(LevelValue(opaque, 0, GL_TEXTURE_ALPHA_SIZE), 0);
    EXPECT_EQ(LevelPixels(opaque, GL_RGB, 12), opaquePixels);  // first stored row is t = 0
    glBindTexture(GL_TEXTURE_2D, opaque);
    GLint filter = 0, wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    // The TGA gets plain linear filtering, while the bitmap below gets a mip-mapped filter.
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_REPEAT);

    EXPECT_EQ(textures.entries[1].width, 2);
    EXPECT_EQ(textures.entries[1].height, 1);
    // A 32-bit TGA keeps its alpha channel.
    EXPECT_GT(LevelValue(clear, 0, GL_TEXTURE_ALPHA_SIZE), 0);
    EXPECT_EQ(LevelPixels(clear, GL_RGBA, 8), clearPixels);

    EXPECT_EQ(textures.entries[2].width, 2);
    EXPECT_EQ(textures.entries[2].height, 2);
    EXPECT_EQ(LevelValue(bmp, 0, GL_TEXTURE_ALPHA_SIZE), 0);
    // The bitmap's rows reach OpenGL bottom row first, the order BottomUpRgb gives.
    EXPECT_EQ(LevelPixels(bmp, GL_RGB, 12), BottomUpRgb(bitmap));
    EXPECT_EQ(LevelValue(bmp, 1, GL_TEXTURE_WIDTH), 1);  // mip levels down to 1 x 1
    glBindTexture(GL_TEXTURE_2D, bmp);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_NEAREST);
    // Any OpenGL error raised by the calls above fails the test here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The picture's size, and the size the texture table is expected to report after loading it.
struct MipmapSizeCase {
    const char* name;
    int width;
    int height;
    std::int32_t glWidth;
    std::int32_t glHeight;
};

class BitmapSizeTest : public TexturesTest, public testing::WithParamInterface<MipmapSizeCase> {};

// Other sizes become powers of two as the mip-map builder chooses them; the
// table keeps the size OpenGL reports, and no row of the picture is lost.
TEST_P(BitmapSizeTest, IsReadBackFromOpenGLWithEveryRow) {
    const MipmapSizeCase& c = GetParam();
    Picture picture{c.width, c.height, {}};
    for (int y = 0; y < c.height; ++y) {
        // Every pixel in a row shares that row's red value, 200 - 40 * y. For example, a height of
        // 4 gives rows 200, 160, 120 and 80, so rows stay distinct after scaling.
        for (int x = 0; x < c.width; ++x) picture.pixels.push_back(Rgb{static_cast<std::uint8_t>(200 - 40 * y), 50, 7});
    }
    WriteFile("art/odd.bmp", BmpBuilder::Build(picture, BmpLayout::Info24));
    WriteFile("art/loadtexture.ini", "[TEXTURE_FILENAME]\nodd\n\n");
    textures.Init();
    ASSERT_EQ(textures.entries[0].width, c.glWidth);
    ASSERT_EQ(textures.entries[0].height, c.glHeight);
    const auto rowBytes = static_cast<std::size_t>(c.glWidth) * 3;
    const std::vector<std::uint8_t> pixels = LevelPixels(textures.GlName(0), GL_RGB, rowBytes * static_cast<std::size_t>(c.glHeight));
    for (std::int32_t row = 0; row < c.glHeight; ++row) {
        const std::vector<std::uint8_t> line(pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes) * row,
                                             pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes) * (row + 1));
        for (std::size_t x = 0; x < line.size(); x += 3) {
            // Each row is uniform in the picture, so every texel in a texture row must match that
            // row's first texel.
            EXPECT_EQ(line[x], line[0]) << "row " << row;
            EXPECT_EQ(line[x + 1], 50) << "row " << row;
            EXPECT_EQ(line[x + 2], 7) << "row " << row;
        }
    }
    // t = 0 is the picture's bottom row, the last texture row its top.
    EXPECT_EQ(pixels[0], 200 - 40 * (c.height - 1));
    // For threeByThree, which becomes 4 x 4, pixels[0] is 200 - 80 = 120, and the last row starts
    // at byte 36 with 200.
    EXPECT_EQ(pixels[rowBytes * static_cast<std::size_t>(c.glHeight - 1)], 200);
}

// For example, 3 x 2 becomes 4 x 2, 5 x 4 becomes 4 x 4 and 6 x 2 becomes 8 x 2. The lambda names
// each instance by its name field.
INSTANTIATE_TEST_SUITE_P(Sizes, BitmapSizeTest,
                         testing::Values(MipmapSizeCase{"threeByTwo", 3, 2, 4, 2}, MipmapSizeCase{"fiveByFour", 5, 4, 4, 4},
                                         MipmapSizeCase{"sixByTwo", 6, 2, 8, 2}, MipmapSizeCase{"threeByThree", 3, 3, 4, 4},
                                         MipmapSizeCase{"twoByThree", 2, 3, 2, 4}, MipmapSizeCase{"fourByFour", 4, 4, 4, 4}),
                         [](const testing::TestParamInfo<MipmapSizeCase>& info) { return info.param.name; });

TEST_F(TexturesTest, LayersSelectUnitsBindAndSetTheCombiningStyle) {
    LoadThree();
    // Fills in the unit count and the function pointer that the layer calls below rely on.
    textures.LoadExtensions();
    ASSERT_GE(textures.maxTextureUnits, 2);
    ASSERT_NE(textures.glActiveTextureARB, nullptr);
    const std::uint32_t opaque = textures.GlName(0), clear = textures.GlName(1);
    // Drops the dialogs from Init, so the later checks see only those raised by the layer calls.
    dialogs.shown.clear();

    // Giving unit 1 no texture still selects it and turns its texturing off.
    textures.SetLayerId(noGlName, 1, TextureManager::styleReplace);
    EXPECT_EQ(ActiveUnit(), GL_TEXTURE1_ARB);
    EXPECT_FALSE(UnitTextured(GL_TEXTURE1));

    // The first texture goes to unit 0 with the replace style, the second to unit 1 with the add
    // style.
    textures.SetTwoTextures(opaque, clear);
    EXPECT_EQ(ActiveUnit(), GL_TEXTURE1_ARB);  // unit 1 stays selected
    EXPECT_EQ(UnitInteger(GL_TEXTURE0, GL_TEXTURE_BINDING_2D), static_cast<GLint>(opaque));
    EXPECT_EQ(UnitInteger(GL_TEXTURE1, GL_TEXTURE_BINDING_2D), static_cast<GLint>(clear));
    EXPECT_TRUE(UnitTextured(GL_TEXTURE0));
    EXPECT_TRUE(UnitTextured(GL_TEXTURE1));
    EXPECT_EQ(UnitCombine(GL_TEXTURE0), GL_REPLACE);
    EXPECT_EQ(UnitCombine(GL_TEXTURE1), GL_ADD);

    // The first pair goes to unit 0 and the second to unit 1.
    textures.MultiTexCoord(0.25f, 0.5f, 2.0f, 4.0f);
    GLfloat coords[4] = {};
    glActiveTexture(GL_TEXTURE0);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
    EXPECT_FLOAT_EQ(coords[0], 0.25f);
    EXPECT_FLOAT_EQ(coords[1], 0.5f);
    glActiveTexture(GL_TEXTURE1);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
    EXPECT_FLOAT_EQ(coords[0], 2.0f);
    EXPECT_FLOAT_EQ(coords[1], 4.0f);

    textures.DisableSecondLayer();
    EXPECT_EQ(ActiveUnit(), GL_TEXTURE0_ARB);
    EXPECT_FALSE(UnitTextured(GL_TEXTURE1));
    // None of the calls so far raised a dialog.
    EXPECT_TRUE(dialogs.shown.empty());

    // An unknown layer goes on with the selected unit (now 0).
    textures.SetLayer(1, 2, TextureManager::styleAdd);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"QB_MULTITEXTURE: Undefined texture layer!"});
    // The first argument picks the texture, so index 1 binds the clear texture on unit 0, the unit
    // left selected.
    EXPECT_EQ(UnitInteger(GL_TEXTURE0, GL_TEXTURE_BINDING_2D), static_cast<GLint>(clear));
    EXPECT_EQ(UnitCombine(GL_TEXTURE0), GL_ADD);

    // An unknown style leaves the unit's style as it was.
    textures.SetLayer(0, 1, 7);
    EXPECT_EQ(dialogs.shown.back(), "QB_MULTITEXTURE: Undefined combining style!");
    // The texture is still bound on unit 1, although its style is left unchanged.
    EXPECT_EQ(UnitInteger(GL_TEXTURE1, GL_TEXTURE_BINDING_2D), static_cast<GLint>(opaque));
    EXPECT_EQ(UnitCombine(GL_TEXTURE1), GL_ADD);
    // By this point the engine has entered its error state.
    EXPECT_EQ(engine.state, Engine::stateError);

    // The units keep the default environment mode.
    EXPECT_EQ(UnitCombine(GL_TEXTURE0), GL_ADD);
    GLint mode = 0;
    glActiveTexture(GL_TEXTURE1);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    // GL_MODULATE is OpenGL's initial environment mode, so the combine settings never switched it.
    EXPECT_EQ(mode, GL_MODULATE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TexturesTest, ShutdownDeletesWhileTheContextLives) {
    LoadThree();
    const std::uint32_t opaque = textures.GlName(0);
    ASSERT_EQ(glIsTexture(opaque), GL_TRUE);
    // While the context is current, Shutdown deletes the OpenGL name and clears the entry's width.
    textures.Shutdown();
    EXPECT_EQ(glIsTexture(opaque), GL_FALSE);
    EXPECT_EQ(textures.entries[0].width, 0);
}

TEST_F(TexturesTest, ShutdownAfterTheWindowClosedIsHarmless) {
    LoadThree();
    window.CloseWindow();
    // With no current context, the calls below cannot reach OpenGL at all.
    ASSERT_FALSE(platform::GlContextCurrent());

    textures.Shutdown();
    // Deleting index 5, past the three loaded entries and after shutdown, must not end the test.
    textures.DeleteTextureId(5);

    for (const TextureEntry& entry : textures.entries) EXPECT_EQ(entry.width, 0);
    std::ifstream log("console.txt");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // Each deletion is still logged in load order, each line starting with a space, even though no
    // context remained.
    EXPECT_NE(text.find(" Texture deleted: 'opaque'\n Texture deleted: 'clear'\n Texture deleted: 'bitmap'\n"),
              std::string::npos);
}

}  // namespace
}  // namespace pelra::test
