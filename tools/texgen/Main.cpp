// pelra-texgen: paints the game's textures from the readable recipes in
// content/textures/textures.json and writes them, with the texture list,
// into the game folder.
//
//   pelra-texgen SOURCE.json ART_FOLDER WORLD_FOLDER
//
// "art" textures go to ART_FOLDER and are named, in their order, in
// ART_FOLDER/loadtexture.ini; "world" textures (the base textures of world
// quads, found by name below the model folder's world/) go to WORLD_FOLDER.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "JsonFields.h"
#include "ToolRun.h"
#include "engine/FileIO.h"
#include "graphics/BmpWriter.h"
#include "Canvas.h"
#include "Recipes.h"
#include "engine/DataFiles.h"
#include "engine/FileIO.h"
#include "graphics/BmpWriter.h"
#include "graphics/TextureManager.h"
#include "graphics/TgaImage.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using pelra::texgen::Canvas;

// Upper bound for either side of a texture, in pixels, checked in WriteTexture.
constexpr int largestSide = 4096;

using pelra::tools::Fail;
using pelra::tools::JsonFields;

// Refuses names that could leave the target folder: a leading slash, any "..", or a backslash.
// Inner forward slashes are allowed, so a name may place its file in a subfolder, which
// WriteTexture creates.
void CheckName(const std::string& name) {
    if (!pelra::NameIsSet(name)) Fail("texture name '" + name + "' is shorter than 2 characters");
    if (name.front() == '/' || name.find("..") != std::string::npos || name.find('\\') != std::string::npos) {
        Fail("texture name '" + name + "' must be a plain path below its folder");
    }
}

// Writes one texture; a file of the other kind with the same name is
// removed, since the game would prefer a stale .tga to a new .bmp.
void WriteTexture(const json& texture, const fs::path& folder) {
    JsonFields fields(texture, "texture");
    const std::string name = fields.Text("name");
    CheckName(name);
    const json& size = fields.Need("size");
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer()) {
        fields.Problem("size", "must be [width, height] in whole pixels");
    }
    // Width and height are each limited to 1 to largestSide; the same bound applies to both sides.
    const int width = size[0].get<int>();
    const int height = size[1].get<int>();
    if (width < 1 || height < 1 || width > largestSide || height > largestSide) {
        Fail("size must lie between 1 and " + std::to_string(largestSide));
    }
    // format defaults to tga and alpha to off. Alpha is accepted only for TGA, because the BMP
    // branch always passes three-channel bytes.
    const std::string format = fields.Text("format", "tga");
    const bool alpha = fields.Flag("alpha", false);
    const json& paint = fields.Need("paint");
    fields.Done();
    if (alpha && format != "tga") Fail("only a TGA keeps an alpha channel");

    // The canvas starts as transparent black, so unpainted pixels come out as zero bytes, with
    // zero alpha in a 32-bit TGA.
    Canvas canvas(width, height);
    pelra::texgen::Paint(canvas, paint);

    // Both paths are built so the file of the other kind can be removed. They share one parent
    // folder, which is created once.
    const fs::path tga = folder / (name + pelra::extension::tga);
    const fs::path bmp = folder / (name + pelra::extension::bmp);
    fs::create_directories(tga.parent_path());
    if (format == "tga") {
        fs::remove(bmp);
        pelra::TgaImage image;
        image.width = width;
        image.height = height;
        // The bit depth follows what BottomUpBytes returns: 4 bytes per pixel with alpha, 3
        // without.
        image.bitsPerPixel = alpha ? 32 : 24;
        image.pixels = canvas.BottomUpBytes(alpha);
        if (!pelra::WriteTga(tga.string(), image)) Fail("cannot write '" + tga.string() + "'");
    } else if (format == "bmp" || format == "bmp8") {
        fs::remove(tga);
        std::string why;
        // bmp8 hands WriteBmp the same 24-bit RGB bytes but asks for 8 bits; a failure comes back
        // with its reason in why.
        const int bits = format == "bmp8" ? 8 : 24;
        if (!pelra::WriteBmp(bmp.string(), width, height, canvas.BottomUpBytes(false), bits, why)) {
            Fail("'" + bmp.string() + "': " + why);
        }
    } else {
        Fail("unknown format '" + format + "' (tga, bmp or bmp8)");
    }
}

// Writes every texture of a group; returns their names in order.
std::vector<std::string> WriteGroup(const json& source, const char* group, const fs::path& folder) {
    std::vector<std::string> names;
    // A group that is absent gives no names and writes nothing.
    if (!source.contains(group)) return names;
    std::set<std::string> seen;
    for (const json& texture : source.at(group)) {
        // The name is read here, ahead of WriteTexture, so duplicates are caught before any
        // painting and later errors can be tagged with it.
        const std::string name = JsonFields(texture, std::string(group) + " texture").Text("name");
        // insert's .second is false for a name already seen in this group. The set is per group,
        // so art and world may share a name.
        if (!seen.insert(name).second) Fail(std::string(group) + " texture '" + name + "' is given twice");
        try {
            // Errors from WriteTexture and from the painters are passed on through Fail with the
            // texture's name in front.
            WriteTexture(texture, folder);
        } catch (const std::exception& error) {
            Fail("texture '" + name + "': " + error.what());
        }
        names.push_back(name);
    }
    return names;
}

void CheckList(const std::vector<std::string>& names) {
    // Both checks run before any texture is written. The list may not be longer than the game's
    // texture table, and every name in wellKnownTextureNames must appear in it.
    if (names.size() > static_cast<std::size_t>(pelra::TextureManager::entryCount)) {
        Fail("the texture list holds " + std::to_string(names.size()) + " names; the game's table holds " +
             std::to_string(pelra::TextureManager::entryCount));
    }
    const std::set<std::string> listed(names.begin(), names.end());
    for (const char* wanted : pelra::wellKnownTextureNames) {
        if (listed.count(wanted) == 0) Fail(std::string("the game needs the texture '") + wanted + "'");
    }
}

void WriteList(const fs::path& path, const std::vector<std::string>& names) {
    // The list is the art names in source order; world textures are never listed.
    if (!pelra::WriteTextFile(path.string(), pelra::KeywordListText(pelra::textureListKeyword, names))) {
        Fail("cannot write '" + path.string() + "'");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count prints usage and returns 2 without entering RunTool.
    if (argc != 4) {
        std::fprintf(stderr, "usage: pelra-texgen SOURCE.json ART_FOLDER WORLD_FOLDER\n");
        return 2;
    }
    return pelra::tools::RunTool("pelra-texgen", [&] {
        std::ifstream in(argv[1]);
        if (!in) Fail(std::string("cannot read '") + argv[1] + "'");
        // The file is parsed once, and both groups are later read from this single value.
        const json source = json::parse(in);
        JsonFields top(source, argv[1]);
        // Used when "art" is absent, so the name loop runs zero times and the list is empty.
        const json noTextures = json::array();
        const json* artTextures = top.Find("art");
        // The world pointer is not kept; WriteGroup looks the group up in source again.
        top.Find("world");
        top.Done();
        const fs::path art = argv[2];
        const fs::path world = argv[3];
        // Both output folders are created before any check, even when a group is empty.
        fs::create_directories(art);
        fs::create_directories(world);
        std::vector<std::string> listed;
        // Names are collected before any painting, so CheckList can refuse the whole set first.
        for (const json& texture : artTextures ? *artTextures : noTextures) {
            listed.push_back(JsonFields(texture, "art texture").Text("name"));
        }
        CheckList(listed);
        // The returned names are not needed: listed already holds the same art names in the same
        // order.
        WriteGroup(source, "art", art);
        const std::vector<std::string> worldNames = WriteGroup(source, "world", world);
        // The list is written after both groups have been painted and written.
        WriteList(art / pelra::textureListFile, listed);
        std::printf("pelra-texgen: %zu listed and %zu world textures written\n", listed.size(), worldNames.size());
        return 0;
    });
}
