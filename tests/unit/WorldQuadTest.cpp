/*
 * Tests how world quads make and give back their textures through the texture manager.
 * RecordingDevice replaces the graphics device: it numbers every texture from 1 in one sequence
 * for pictures and lightmaps and keeps their pixels. It appends each freed name to a list shared
 * with the fixture, so deletions can be read after the engine has destroyed the device.
 * QuadTexturesTest writes a small stone TGA and prepares one quad for direct build, rebuild and
 * delete tests. RoomTexturesTest writes rooms and BMP files and loads them through the room,
 * checking that quads naming the same file share one texture and that replaced textures are freed.
 */
#include "world/WorldQuad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "graphics/BmpWriter.h"
#include "graphics/TgaImage.h"

namespace pelra {
namespace {

// Stands in for OpenGL: hands out names from 1 and remembers every texture
// made and every name given back, the latter where the test can read them
// after the device has gone.
class RecordingDevice : public TextureDevice {
public:
    // The deleted list is shared rather than held alone, so it outlives the device once the engine
    // drops it.
    explicit RecordingDevice(std::shared_ptr<std::vector<std::uint32_t>> deleted) : deleted(std::move(deleted)) {}

    struct Texture {
        std::int32_t width;
        std::int32_t height;
        std::vector<std::uint8_t> pixels;
    };

    bool Available() override { return available; }
    // 1024 is the largest size this device accepts; the tooLarge lightmap case is one past it.
    std::int32_t MaxSize() override { return 1024; }
    std::uint32_t Create(std::int32_t width, std::int32_t height, std::int32_t channels, const std::uint8_t* pixels,
                         bool) override {
        // The byte count is width * height * channels. Each picture is copied under the name
        // handed out, and names keep rising, so none is reused.
        const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                           static_cast<std::size_t>(channels);
        pictures[nextName] = {width, height, std::vector<std::uint8_t>(pixels, pixels + bytes)};
        return nextName++;
    }
    std::uint32_t CreateLightmap(std::int32_t width, std::int32_t height, const std::uint8_t* pixels) override {
        // Lightmaps always have 3 bytes per pixel.
        const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
        lightmaps[nextName] = {width, height, std::vector<std::uint8_t>(pixels, pixels + bytes)};
        return nextName++;
    }
    // Every texture reports a first level of 1 x 1.
    void LevelSize(std::uint32_t, std::int32_t& width, std::int32_t& height) override { width = height = 1; }
    void Delete(std::uint32_t glName) override { deleted->push_back(glName); }

    std::shared_ptr<std::vector<std::uint32_t>> deleted;
    bool available = true;
    std::uint32_t nextName = 1;
    std::map<std::uint32_t, Texture> lightmaps;
    std::map<std::uint32_t, Texture> pictures;  // the base textures, as the device got them
};

// A used quad of the room with a base texture on disk, and its textures made
// through the recording device.
class QuadTexturesTest : public test::RoomFixture {
protected:
    QuadTexturesTest() {
        // The recording device moves into the texture manager, which owns it from then on. The raw
        // pointer kept for reading stays valid until the engine destroys the device.
        auto recording = std::make_unique<RecordingDevice>(deleted);
        device = recording.get();
        engine.renderer->textures->device = std::move(recording);
        std::filesystem::create_directories("data/model/world");
        TgaImage stone;
        stone.width = 2;
        stone.height = 2;
        stone.bitsPerPixel = 24;
        // 2 x 2 pixels of 3 bytes need 12 bytes, all set to 128.
        stone.pixels.assign(12, 128);
        EXPECT_TRUE(WriteTga("data/model/world/stone.tga", stone));
        // The room's first quad gets a 2 x 1 lightmap by default; tests may call Use again with
        // another size.
        Use(quad, 2, 1);
    }

    // Marks q used, showing stone, with a lightmap of width x height whose
    // bytes count up from 0.
    static void Use(WorldQuad& q, std::int16_t width, std::int16_t height) {
        q.quadTypus = 0;
        q.textureName = "stone";
        q.lightmapWidth = width;
        q.lightmapHeight = height;
        // 3 bytes per pixel, so a 2 x 1 lightmap holds bytes 0 through 5; the cast wraps past 255
        // for larger ones.
        q.lightmap.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        for (std::size_t i = 0; i < q.lightmap.size(); ++i) q.lightmap[i] = static_cast<std::uint8_t>(i);
    }

    // A reference into the room's quad table, taken when the fixture is built.
    WorldQuad& quad = TheRoom().quads[0];
    std::shared_ptr<std::vector<std::uint32_t>> deleted = std::make_shared<std::vector<std::uint32_t>>();
    RecordingDevice* device = nullptr;
};

struct SizeCase {
    const char* name;
    std::int16_t width;
    std::int16_t height;
    // PrintTo lets googletest print a case by its name.
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class LightmapSizeTest : public QuadTexturesTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(LightmapSizeTest, TheLightmapIsUploadedWithItsSizeAndPixelsAndTheQuadKeepsItsName) {
    Use(quad, GetParam().width, GetParam().height);
    quad.BuildTextures();

    // One lightmap upload per quad. Its map key is the name the device handed out, and the quad
    // must hold that name.
    ASSERT_EQ(device->lightmaps.size(), 1u);
    const auto& [name, uploaded] = *device->lightmaps.begin();
    EXPECT_EQ(uploaded.width, GetParam().width);
    EXPECT_EQ(uploaded.height, GetParam().height);
    EXPECT_EQ(uploaded.pixels, quad.lightmap);
    EXPECT_EQ(quad.lightmapTexture.Get(), name);
    EXPECT_FALSE(quad.baseTexture.Empty());
    // The base texture comes from stone.tga under a name of its own.
    EXPECT_NE(quad.baseTexture.Get(), name);
    EXPECT_TRUE(deleted->empty());
    EXPECT_EQ(engine.state, 0);
}

// Odd sizes such as 5 x 3, needing 45 bytes, are uploaded as given.
INSTANTIATE_TEST_SUITE_P(Sizes, LightmapSizeTest,
                         testing::Values(SizeCase{"onePixel", 1, 1}, SizeCase{"wide", 3, 2}, SizeCase{"tall", 2, 5},
                                         SizeCase{"oddRows", 5, 3}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

struct NoLightmapCase {
    const char* name;
    std::int16_t width;
    std::int16_t height;
    std::size_t bytes;
    friend void PrintTo(const NoLightmapCase& c, std::ostream* os) { *os << c.name; }
};

class NoLightmapTest : public QuadTexturesTest, public testing::WithParamInterface<NoLightmapCase> {};

TEST_P(NoLightmapTest, OnlyTheBaseTextureIsMade) {
    // Sizes and byte count are set straight on the quad, bypassing Use, so they can disagree.
    quad.lightmapWidth = GetParam().width;
    quad.lightmapHeight = GetParam().height;
    quad.lightmap.assign(GetParam().bytes, 7);
    quad.BuildTextures();

    EXPECT_TRUE(device->lightmaps.empty());
    EXPECT_TRUE(quad.lightmapTexture.Empty());
    EXPECT_EQ(quad.lightmapTexture.Get(), noGlName);
    EXPECT_FALSE(quad.baseTexture.Empty());
}

// No lightmap is made when either side is 0, or when there are fewer than width * height * 3 bytes
// (2 x 2 needs 12, cutShort has 11). None is made either when it is wider than the device's 1024,
// even with all 1025 * 3 = 3075 bytes present. The base texture is made in every case.
INSTANTIATE_TEST_SUITE_P(Lightmaps, NoLightmapTest,
                         testing::Values(NoLightmapCase{"noPixels", 0, 0, 0}, NoLightmapCase{"noWidth", 0, 4, 0},
                                         NoLightmapCase{"cutShort", 2, 2, 11}, NoLightmapCase{"tooLarge", 1025, 1, 3075}),
                         [](const testing::TestParamInfo<NoLightmapCase>& info) { return info.param.name; });

TEST_F(QuadTexturesTest, BuildingAgainFreesTheTexturesItReplaces) {
    quad.BuildTextures();
    const std::uint32_t base = quad.baseTexture.Get();
    const std::uint32_t lightmap = quad.lightmapTexture.Get();

    // The second build frees the base name first, then the lightmap name, and uploads a new
    // lightmap under a new name.
    quad.BuildTextures();

    EXPECT_EQ(*deleted, (std::vector<std::uint32_t>{base, lightmap}));
    EXPECT_EQ(device->lightmaps.size(), 2u);
    EXPECT_NE(quad.lightmapTexture.Get(), lightmap);
    EXPECT_EQ(device->lightmaps.count(quad.lightmapTexture.Get()), 1u);
}

TEST_F(QuadTexturesTest, DeletingFreesEachNameOnceAndLeavesNone) {
    quad.BuildTextures();
    const std::uint32_t base = quad.baseTexture.Get();
    const std::uint32_t lightmap = quad.lightmapTexture.Get();

    // The second DeleteTextures finds both names already at noGlName and frees nothing more.
    quad.DeleteTextures();
    quad.DeleteTextures();

    EXPECT_EQ(*deleted, (std::vector<std::uint32_t>{base, lightmap}));
    EXPECT_EQ(quad.baseTexture.Get(), noGlName);
    EXPECT_EQ(quad.lightmapTexture.Get(), noGlName);
}

TEST_F(QuadTexturesTest, AQuadShowingAnothersBaseTextureFreesOnlyItsOwnLightmap) {
    WorldQuad& second = TheRoom().quads[1];
    Use(second, 1, 1);
    quad.BuildTextures();
    // Passing the first quad makes the second reuse its base texture name instead of loading stone
    // again.
    second.BuildTextures(&quad);
    EXPECT_EQ(second.baseTexture.Get(), quad.baseTexture.Get());

    second.DeleteTextures();

    // Only the second quad's lightmap is freed, which as the last one made has the highest name;
    // the shared base stays with the first quad.
    EXPECT_EQ(*deleted, std::vector<std::uint32_t>{device->lightmaps.rbegin()->first});
    EXPECT_FALSE(quad.baseTexture.Empty());
}

TEST_F(QuadTexturesTest, WithoutAContextNothingIsMadeOrFreed) {
    quad.BuildTextures();
    device->available = false;  // the window is already closed
    const std::uint32_t lightmaps = static_cast<std::uint32_t>(device->lightmaps.size());

    // Without a context the rebuild neither frees the old names nor makes new ones, yet it leaves
    // both textures empty.
    quad.BuildTextures();

    EXPECT_EQ(device->lightmaps.size(), lightmaps);
    EXPECT_TRUE(deleted->empty());
    EXPECT_TRUE(quad.lightmapTexture.Empty());
    EXPECT_TRUE(quad.baseTexture.Empty());
}

TEST_F(QuadTexturesTest, AtEngineShutdownTheQuadsGiveTheirTexturesBackBeforeTheDeviceGoes) {
    quad.BuildTextures();
    // A GlTexture converts to its name when assigned to an integer.
    const std::uint32_t base = quad.baseTexture;
    const std::uint32_t lightmap = quad.lightmapTexture;

    // Shutdown has the quads free base then lightmap while the device still exists, and the shared
    // list keeps both names readable after the device is gone.
    engine.Shutdown();

    EXPECT_EQ(*deleted, (std::vector<std::uint32_t>{base, lightmap}));
}

TEST_F(QuadTexturesTest, TheRoomGivesItsQuadsTexturesBackWhenItGoes) {
    quad.BuildTextures();
    const std::uint32_t base = quad.baseTexture.Get();
    const std::uint32_t lightmap = quad.lightmapTexture.Get();

    // Resetting the room alone frees its quads' textures in the same order.
    engine.room.reset();

    EXPECT_EQ(*deleted, (std::vector<std::uint32_t>{base, lightmap}));
}

// Rooms whose quads name bitmaps in the model folder, loaded as the game
// loads them. The bitmaps are 6 x 5, so each is scaled (to 8 x 4) before the
// device gets it.
class RoomTexturesTest : public QuadTexturesTest {
protected:
    // 6 x 5 pixels of 3 bytes. The seed shifts every byte so sand and clay differ, and the sum
    // wraps modulo 256.
    static void WritePicture(const std::string& name, std::uint8_t seed) {
        std::vector<std::uint8_t> rgb(6 * 5 * 3);
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(seed + i * 37);
        std::string why;
        // An ASSERT in a void helper returns only from the helper, so the test goes on.
        ASSERT_TRUE(WriteBmp("data/model/world/" + name + ".bmp", 6, 5, rgb, 24, why)) << why;
    }

    // A room whose quad i names textures[i], each with a lightmap pixel of
    // its own.
    void WriteRoomNaming(const std::string& room, const std::vector<std::string>& textures) {
        roomtool::RoomData data;
        data.hasQuads = true;
        for (std::size_t i = 0; i < textures.size(); ++i) {
            WorldQuad& q = *data.quads.emplace_back(std::make_unique<WorldQuad>());
            Use(q, 1, 1);
            q.textureName = textures[i];
            // Each quad's 1 x 1 lightmap gets bytes 10 + i, so the lightmaps can be told apart.
            q.lightmap.assign(3, static_cast<std::uint8_t>(10 + i));
        }
        WriteRoom(room, data);
    }

    // What the device gets for name loaded alone, outside any room.
    RecordingDevice::Texture LoadedAlone(const std::string& name) {
        // The file is loaded on its own into a local GlTexture, which adds one more picture to the
        // device, so callers must count pictures before calling this.
        TextureManager& textures = *engine.renderer->textures;
        GlTexture texture;
        EXPECT_TRUE(textures.LoadTexture("data/model/world/", name, texture)) << name;
        return device->pictures[texture.Get()];
    }

    // The names the device made and has not been given back.
    std::set<std::uint32_t> LiveNames() const {
        std::set<std::uint32_t> live;
        // Names from both maps, less every name in the deleted list.
        for (const auto& made : {device->pictures, device->lightmaps}) {
            for (const auto& [name, texture] : made) live.insert(name);
        }
        for (std::uint32_t name : *deleted) live.erase(name);
        return live;
    }
};

struct SharingCase {
    const char* name;
    std::vector<std::string> textures;  // of quad 0, 1, ...
    friend void PrintTo(const SharingCase& c, std::ostream* os) { *os << c.name; }
};

class TextureSharingTest : public RoomTexturesTest, public testing::WithParamInterface<SharingCase> {};

TEST_P(TextureSharingTest, EachFileIsLoadedOnceAndEveryQuadShowsWhatItWouldAlone) {
    WritePicture("sand", 1);
    WritePicture("clay", 2);
    const std::vector<std::string>& names = GetParam().textures;
    WriteRoomNaming("shared", names);

    // LoadRoom reads the room from disk and builds each quad's textures.
    TheRoom().LoadRoom("shared");

    const std::set<std::string> files(names.begin(), names.end());
    // This count comes before LoadedAlone adds pictures: one upload per distinct file, for example
    // 2 for sand, clay, sand, clay.
    EXPECT_EQ(device->pictures.size(), files.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const WorldQuad& q = TheRoom().quads[i];
        ASSERT_TRUE(q.IsUsed()) << i;
        for (std::size_t j = 0; j < i; ++j) {
            // Two quads share a base name exactly when they name the same file.
            EXPECT_EQ(q.baseTexture.Get() == TheRoom().quads[j].baseTexture.Get(), names[i] == names[j]) << i << j;
        }
        EXPECT_EQ(device->lightmaps.at(q.lightmapTexture).pixels, q.lightmap) << i;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const RecordingDevice::Texture shown = device->pictures.at(TheRoom().quads[i].baseTexture);
        // The shared texture must have the same scaled size and pixels that the file gives when
        // loaded alone.
        const RecordingDevice::Texture alone = LoadedAlone(names[i]);
        EXPECT_EQ(shown.width, alone.width) << i;
        EXPECT_EQ(shown.height, alone.height) << i;
        EXPECT_EQ(shown.pixels, alone.pixels) << i;
    }
    EXPECT_EQ(engine.state, 0);
}

// Cases: every quad naming one file, two files in turn, and one quad for each file.
INSTANTIATE_TEST_SUITE_P(Rooms, TextureSharingTest,
                         testing::Values(SharingCase{"oneFile", {"sand", "sand", "sand"}},
                                         SharingCase{"twoFilesInTurn", {"sand", "clay", "sand", "clay"}},
                                         SharingCase{"oneEach", {"clay", "sand"}}),
                         [](const testing::TestParamInfo<SharingCase>& info) { return info.param.name; });

TEST_F(RoomTexturesTest, LoadingTheRoomAgainReadsTheChangedFileAndFreesTheOldTexture) {
    WritePicture("sand", 1);
    WriteRoomNaming("again", {"sand", "sand"});
    TheRoom().LoadRoom("again");
    const std::uint32_t before = TheRoom().quads[0].baseTexture;

    // The file is rewritten with another seed between the two loads, so a kept texture would still
    // show the old pixels.
    WritePicture("sand", 2);
    TheRoom().LoadRoom("again");

    // Both quads of the reloaded room share the new name, the old name is freed exactly once, and
    // the new pixels match a fresh load of the changed file.
    const std::uint32_t after = TheRoom().quads[1].baseTexture;
    EXPECT_EQ(TheRoom().quads[0].baseTexture.Get(), after);
    EXPECT_EQ(std::count(deleted->begin(), deleted->end(), before), 1);
    EXPECT_EQ(device->pictures.at(after).pixels, LoadedAlone("sand").pixels);
    EXPECT_NE(device->pictures.at(after).pixels, device->pictures.at(before).pixels);
}

// A quad the next room leaves free kept its texture until the engine ended.
TEST_F(RoomTexturesTest, AfterTheNextRoomOnlyItsQuadsTexturesAreLeft) {
    WritePicture("sand", 1);
    WritePicture("clay", 2);
    WriteRoomNaming("two", {"sand", "clay", "clay"});
    WriteRoomNaming("one", {"sand"});
    // Room two uses three quads and two files; room one uses a single quad.
    TheRoom().LoadRoom("two");

    TheRoom().LoadRoom("one");

    const WorldQuad& q = TheRoom().quads[0];
    // Only the remaining quad's base and lightmap names are still live, so the quads room one
    // leaves unused gave their textures back while it loaded. No name was freed twice, since the
    // set of deleted names is as long as the list.
    EXPECT_EQ(LiveNames(), (std::set<std::uint32_t>{q.baseTexture, q.lightmapTexture}));
    EXPECT_EQ(std::set<std::uint32_t>(deleted->begin(), deleted->end()).size(), deleted->size());
}

}  // namespace
}  // namespace pelra
