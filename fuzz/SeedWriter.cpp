// pelra-fuzz-seeds OUT: writes small, varied seed inputs for every fuzz
// target into OUT/TARGET/, made with the project's own writers, so that the
// targets start from every record kind and layout even without the generated
// game data: each entity class, bitmap layouts from 1 to 32 bits and RLE,
// both TGA depths, an animated model.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BitmapFiles.h"
#include "FuzzSupport.h"
#include "RoomData.h"
#include "RoomJson.h"
#include "SampleModel.h"
#include "engine/SaveFile.h"
#include "graphics/Ms3dFile.h"
#include "graphics/PngImage.h"
#include "graphics/TgaImage.h"
#include "world/EntityFactory.h"

namespace {

using namespace pelra;
namespace fs = std::filesystem;

// The output folder from the command line; main sets it before any writer runs, since every seed
// path is built from it.
fs::path out;

// Each seed lands in OUT/target/name, with the target folder made first if it is missing.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(out / target);
    // Binary mode keeps the bytes as they are on every platform, including zeros and line ends
    // inside binary seeds.
    std::ofstream(out / target / name, std::ios::binary) << bytes;
}

// Puts the fuzz part separator between the parts but not after the last one, so three parts give
// two separators, the shape that SplitParts cuts apart again in the multi-part targets.
std::string Joined(std::initializer_list<std::string> parts) {
    std::string joined;
    bool first = true;
    for (const std::string& part : parts) {
        if (!first) joined += fuzz::partSeparator;
        first = false;
        joined += part;
    }
    return joined;
}

// A fixed-width text field of a binary record: length byte, then the text
// padded with zeros.
std::string Field(const std::string& text, std::size_t width) {
    // The length byte holds the text's own length, so Field("abc", 32) gives 1 + 3 + 29 = 33
    // bytes.
    std::string field(1, static_cast<char>(text.size()));
    field += text;
    field.append(width - text.size(), '\0');
    return field;
}

// Every layout is written once, for both the bmp target and the texture target.
void Bitmaps() {
    using test::BmpLayout;
    // A 5 x 3 picture, so fifteen pixels. The first channel cycles through the given number of
    // levels 40 apart (0..200 for six, 0 and 40 for two), the second is its complement, and the
    // third steps by 17.
    const auto picture = [](int colours) {
        test::Picture p{5, 3, {}};
        for (int i = 0; i < 15; ++i) {
            const auto c = static_cast<std::uint8_t>(i % colours * 40);
            p.pixels.push_back({c, static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(i * 17)});
        }
        return p;
    };
    const std::pair<BmpLayout, const char*> layouts[] = {
        {BmpLayout::Info24, "info24"}, {BmpLayout::Info24TopDown, "info24topdown"}, {BmpLayout::Info32, "info32"},
        {BmpLayout::Info16, "info16"}, {BmpLayout::BitFields565, "bitfields565"},   {BmpLayout::Info8, "info8"},
        {BmpLayout::Info4, "info4"},   {BmpLayout::Info1, "info1"},                 {BmpLayout::Core24, "core24"},
        {BmpLayout::Core8, "core8"},   {BmpLayout::Rle8, "rle8"}};
    for (const auto& [layout, name] : layouts) {
        // One bit per pixel holds only two colours.
        const test::Picture colours = picture(layout == BmpLayout::Info1 ? 2 : 6);
        const std::string bitmap = test::BmpBuilder::Build(colours, layout);
        Seed("bmp", std::string(name) + ".bmp", bitmap);
        Seed("texture", std::string(name) + ".bmp", bitmap);
    }
}

// Writes a 3 x 2 TGA at 24 and at 32 bits for the tga and texture targets, and a 3 x 2 PNG, once
// as written and once with a forged header.
void Images() {
    for (int bits : {24, 32}) {
        TgaImage image;
        image.width = 3;
        image.height = 2;
        image.bitsPerPixel = bits;
        for (std::size_t i = 0; i < image.ByteCount(); ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 13));
        for (const char* target : {"tga", "texture"}) {
            // WriteTga takes a path rather than a byte string, so the folder is made here instead
            // of by Seed.
            const fs::path path = out / target / ("rgb" + std::to_string(bits) + ".tga");
            fs::create_directories(path.parent_path());
            WriteTga(path.string(), image);
        }
    }
    RgbImage png;
    png.width = 3;
    png.height = 2;
    // Three bytes per pixel for 3 x 2 pixels gives the 18 bytes; i * 14 stays below 256.
    for (int i = 0; i < 18; ++i) png.pixels.push_back(static_cast<std::uint8_t>(i * 14));
    fs::create_directories(out / "png");
    const fs::path path = out / "png/rgb.png";
    WritePng(path.string(), png);
    // The same with a header claiming 30000 x 30000 pixels (and its CRC
    // fixed, which mutations seldom manage).
    std::ifstream in(path, std::ios::binary);
    // Reads the PNG back so that its IHDR chunk can be patched in place.
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Stores a 32-bit value big-endian, as PNG requires, starting at the given offset.
    const auto put = [&bytes](std::size_t at, std::uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes[at + static_cast<std::size_t>(k)] = static_cast<char>(value >> (24 - 8 * k));
    };
    // After the 8-byte signature and the chunk's length and type, the IHDR width sits at offset 16
    // and the height at 20.
    put(16, 30000);
    put(20, 30000);
    // Standard CRC-32, reflected, as PNG uses. It covers offsets 12 to 28: the chunk type "IHDR"
    // and its 13 data bytes.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The chunk's CRC follows its data at offset 29, stored inverted as the standard requires.
    put(29, ~crc);
    Seed("png", "huge-header.png", bytes);
}

// The sample arm with a second skin and other texture coordinates.
ms3d::File Arm() {
    ms3d::File file = fuzz::ArmModel();
    file.triangles[1].t = {0.5f, 1.0f, 0.0f};
    file.materials[0].name = "2skin";
    return file;
}

void Models() {
    // A still arm and one with rotation and position keys. The model_load seed joins them with the
    // description in the mesh, description, animation order that its target splits.
    const std::string arm = fuzz::EncodedModel(Arm());
    ms3d::File swingFile = Arm();
    swingFile.joints[0].rotationKeys = {{0.0f, {0, 0, 0}}, {0.5f, {0, 3.0f, 0}}, {1.0f, {0, -3.0f, 6.0f}}};
    swingFile.joints[1].rotationKeys = {{0.0f, {0, 0, 0}}};
    swingFile.joints[1].positionKeys = {{0.0f, {0, 0, 0}}, {1.0f, {0, 1, 0}}};
    const std::string swing = fuzz::EncodedModel(swingFile);
    const std::string description =
        "[MODEL_BASEDATA]\narm\n0.5\n[MODEL_TEXTUREBLEND]\nADDITIVE\n0.5\n[MODEL_CULLFACE]\nFALSE\n"
        "[MODEL_ALPHATEST]\nTRUE\n0.4\n[MODEL_DETAILMAP]\nTRUE\n2.0\n[MODEL_ANIMATION]\nswing\nwave\n\n"
        "[MODEL_DESCRIPTION]\nAn arm\nfirst line\nsecond line\n\n[MODEL_INVENTORYSIZE]\n1.5\n";
    Seed("ms3d", "arm.ms3d", arm);
    Seed("ms3d", "arm_swing.ms3d", swing);
    // Three parts match the SplitParts(data, size, 3) split of the model_load target.
    Seed("model_load", "arm.seed", Joined({arm, description, swing}));
    Seed("model_description", "arm.ini", description);
    // The model description also seeds the generic keyword reader, so that its sections reach that
    // target too.
    Seed("keyword_file", "arm.ini", description);
}

// Builds one room that holds a raised cell, two lights, one entity of each registered entity class
// and a lightmapped quad. It is written both as a binary room file and as JSON.
void Rooms() {
    roomtool::RoomData room;
    room.header.name = "Seed";
    room.header.skyTexture = "sky";
    room.header.tileModels[0] = "wall";
    room.Cell(1, 2).fieldTypus = 4;
    room.Cell(1, 2).height = 0.5f;
    for (int k = 0; k < 2; ++k) {
        Light& light = room.lights.emplace_back();
        light.lightTypus = 0;
        light.effect = static_cast<std::int16_t>(k + 3);
    }
    // Covering every class from EntityClasses() lets the room readers start from each entity
    // record kind.
    for (const EntityClass& entityClass : EntityClasses()) {
        Entity& entity = *room.entities.emplace_back(entityClass.create());
        entity.name = std::string("E_") + entityClass.keyword;
        entity.modelName = "wall";
    }
    room.hasQuads = true;
    WorldQuad& quad = *room.quads.emplace_back(std::make_unique<WorldQuad>());
    quad.quadTypus = 0;
    quad.textureName = "concrete";
    // A 2 x 1 lightmap at three bytes per texel needs the six bytes given.
    quad.lightmapWidth = 2;
    quad.lightmapHeight = 1;
    quad.lightmap = {1, 2, 3, 4, 5, 6};
    fuzz::MemoryOutput bytes;
    // Write returns the texts that do not fit their fields; any entry means the seed itself is
    // broken.
    if (!room.Write(bytes.get()).empty()) fuzz::Fail("cannot write the seed room");
    Seed("room_file", "every-class.rer", bytes.Bytes());
    // dump(1) indents by one space, giving readable JSON that the room_json target starts from.
    Seed("room_json", "every-class.json", roomtool::RoomToJson(room).dump(1));
}

void SaveGames() {
    SaveGameRecord save;
    save.roomName = "Entrance Hall";
    save.saveCount = 3;
    save.roomFile = "station/hall";
    save.player.health = 80;
    save.player.weaponIndex = 1;
    save.player.weapons[1] = {true, 12, 30};
    save.player.items[0] = {22, 1, 4};
    save.variables[24] = 1;
    save.unitMemory[1] = {0, {2.0f, 0.0f, -3.0f}, {0.0f, 90.0f, 0.0f}};
    std::vector<std::uint8_t> bytes;
    // Encode reports failure through a non-empty result; the bytes are used only when it is empty.
    if (!savefile::Encode(save, bytes).empty()) fuzz::Fail("cannot encode the seed save");
    Seed("save_file", "hall.dat", std::string(bytes.begin(), bytes.end()));
}

// A list naming two samples, and a short 16-bit wave for each.
void SoundLists() {
    // Builds a mono 16-bit PCM RIFF/WAVE by hand. The RIFF size is 36 + 64 * 2 = 164, and the byte
    // rate is 22050 Hz * 2 bytes = 44100, with a block of two bytes.
    std::string wave = "RIFF";
    const std::uint32_t frames = 64;
    // WAVE fields are little-endian, unlike the PNG fields above.
    auto put32 = [&wave](std::uint32_t v) { for (int i = 0; i < 4; ++i) wave += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto put16 = [&wave](std::uint16_t v) { wave += static_cast<char>(v & 0xFF); wave += static_cast<char>(v >> 8); };
    put32(36 + frames * 2);
    wave += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(44100);
    put16(2);
    put16(16);
    wave += "data";
    put32(frames * 2);
    // Multiplying by 997 and wrapping to 16 bits spreads the samples over the whole range.
    for (std::uint32_t i = 0; i < frames; ++i) put16(static_cast<std::uint16_t>(i * 997));
    // The list's text comes first and the wave second, joined like the other multi-part seeds.
    Seed("sound_list", "two.seed", Joined({"Sounds\n[SOUND_FILENAME]\nmenu/click\nworld/drip\n\n", wave}));
}

void KeywordFiles() {
    const std::string config =
        "[DISPLAY_SETTINGS]\n640\n480\n16\nFALSE\n[DISPLAY_PARAMETERS]\nTRUE\nFALSE\nTRUE\nTRUE\n1\n"
        "[DISPLAY_BLOOD]\nTRUE\nTRUE\n[SOUND_SETTINGS]\nTRUE\nFALSE\nTRUE\nTRUE\nFALSE\n44100\n200\n32\n"
        "[CONTROL_SCHEME]\nCAMERA\n[KEY_BINDINGS]\nforward W\nattack Left Ctrl\njump 300\n";
    // Five parts in the order the config target writes them: pelra.ini, the texture list, the
    // model list, the font widths and a save slot header.
    Seed("config", "all-sections.seed",
         Joined({config, "[TEXTURE_FILENAME]\nfont/font\nsky\n\n", "[MODEL_FILENAME]\nitem/key\nunit/hero\n\n",
                 "010 011 012 013 014 015 016 017 018 019 020 021 022 023 024 025\n",
                 Field("Hall", 32) + "\x07" + '\0'}));
    // Bytes for the keyword target's [RECORD] section, ending in a short and a long fixed-width
    // text built with Field at their field widths.
    std::string record = "[RECORD]\n";
    record += {'\x01', '\x02', '\0', '\0', '\0', '\x3f'};
    record += std::string(12, '\0') + Field("abc", 32) + Field("a\\long\\path", 255);
    // The [VALUES] lines follow the reader's order of line, short, int, float and bool; 2147483647
    // is the largest 32-bit int.
    Seed("keyword_file", "values.ini",
         "[VALUES]\nline\\with\\slashes\n-12\n2147483647\n0.25\nTRUE\n[LIST]\nfirst\nsecond\n\n" + record);
    Seed("message", "waiting.txt",
         "[MESSAGE_TYPUS]\nWAITFORINPUT\n[MESSAGE_TEXT]\nfirst line\nsecond line\nthird\nfourth\nfifth\n\n");
    Seed("message", "timed.txt", "[MESSAGE_TYPUS]\nTIMED\n[MESSAGE_TEXT]\nA line.\n\n[MESSAGE_DISPLAYDURATION]\n0.5\n");
    Seed("key_timeline", "keys.keys", "# a comment\n20 Return\n22\n30 Up LeftCtrl 57\n40\n");
}

}  // namespace

// Exits with 2 and a usage line unless exactly one argument, the output folder, is given.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pelra-fuzz-seeds OUT\n");
        return 2;
    }
    // Must come first: every writer below builds its paths from out.
    out = argv[1];
    Bitmaps();
    Images();
    Models();
    Rooms();
    KeywordFiles();
    SaveGames();
    SoundLists();
    return 0;
}
