/*
 * Finds, in a game folder, the files that rooms name, looking them up the way the game does. The
 * constructor reads the model list and the texture list once, and the model and texture queries
 * that use those lists answer from that stored copy. The other file queries look at the disk on
 * each call. FontWidths and RoomEntityNames read their file only on the first call and keep the
 * result, including a failed lookup. Keyword files are read through FileIO sections, with a
 * callback filling a local variable.
 */
#include "GameData.h"

#include <algorithm>
#include <array>

#include "RoomData.h"
#include "engine/DataFiles.h"
#include "engine/FileIO.h"
#include "engine/platform/BmpDecoder.h"
#include "graphics/TextureManager.h"
#include "graphics/TgaImage.h"
#include "interface/MessageBox.h"

namespace pelra::roomtool {

namespace {

namespace fs = std::filesystem;

// The error_code overload makes a missing or unreachable path give false rather than throw.
bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The entries of one list section of a keyword file.
std::vector<std::string> ReadListFile(const fs::path& path, std::string_view keyword) {
    std::vector<std::string> entries;
    FileHandle file(path.string(), "r");
    // A list file that cannot be opened gives no entries.
    if (!file) return entries;
    const FileIO io;
    // The callback appends, so if it runs more than once its entries all end up in one list.
    io.ReadSections(file.get(), {{keyword, [&](std::FILE* stream) {
                                      for (std::string& entry : io.ReadList(stream)) {
                                          entries.push_back(std::move(entry));
                                      }
                                  }}});
    return entries;
}

// The model's name as its description file gives it; empty without one.
std::string DescriptionName(const fs::path& description) {
    std::string name;
    FileHandle file(description.string(), "r");
    if (!file) return name;
    const FileIO io;
    // Each run of the callback overwrites name, so only the last line read survives.
    io.ReadSections(file.get(), {{"[MODEL_BASEDATA]", [&](std::FILE* stream) { name = io.ReadLine(stream); }}});
    return name;
}

fs::path WithExtension(const fs::path& folder, const std::string& stem, const char* extension) {
    return folder / (stem + extension);
}

// Whether any of the extensions the game tries finds a file.
template <std::size_t N>
bool HasAny(const fs::path& folder, const std::string& stem, const std::array<const char*, N>& extensions) {
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* extension) { return IsFile(WithExtension(folder, stem, extension)); });
}

}  // namespace

GameData::GameData(fs::path root) : root(std::move(root)) {
    // Models are kept by the name inside their description file, not by the stem the list gives.
    for (const std::string& stem : ReadListFile(ModelFolder() / modelListFile, modelListKeyword)) {
        // A model without its mesh stops loading before its description is read.
        if (IsFile(WithExtension(ModelFolder(), stem, extension::model))) {
            listedModels.insert(DescriptionName(WithExtension(ModelFolder(), stem, extension::keywords)));
        }
    }
    // The texture list is kept in file order, because ListedTexturesFrom counts positions in it.
    textures = ReadListFile(this->root / datafolder::art / textureListFile, textureListKeyword);
}

bool GameData::HasTileModel(const std::string& stem) const {
    return IsFile(WithExtension(WorldModelFolder(), stem, extension::model));
}

std::string GameData::TileModelName(const std::string& stem) const {
    return DescriptionName(WithExtension(WorldModelFolder(), stem, extension::keywords));
}

std::size_t GameData::ListedTexturesFrom(const std::string& name) const {
    const auto found = std::find(textures.begin(), textures.end(), name);
    // For a list {a, b, c, d} and name b, found is at index 1 and the result is 4 - 1 = 3. An
    // unlisted name leaves found at end, which gives 0.
    return static_cast<std::size_t>(textures.end() - found);
}

bool GameData::HasWorldTexture(const std::string& name) const {
    return HasAny(WorldModelFolder(), name, textureExtensions);
}

std::string GameData::WorldTextureProblem(const std::string& name) const {
    // The path in the message is built with forward slashes, so it reads the same on every
    // platform.
    const std::string shown = std::string(datafolder::model) + "/" + worldModelFolder + name;
    const fs::path tga = WithExtension(WorldModelFolder(), name, extension::tga);
    // When a TGA exists, only it is judged and any BMP of the same name is not looked at.
    if (IsFile(tga)) {
        TgaImage image;
        // Pictures with more pixels than maxPicturePixels are refused by the reader, and that
        // status is reported like any other.
        const TgaStatus status = ReadTga(tga.string(), image, maxPicturePixels);
        if (status == TgaStatus::Ok) return {};
        return shown + extension::tga + " is a TGA the game cannot read (" + TgaStatusText(status) +
               "; it reads uncompressed 24- and 32-bit true colour)";
    }
    const fs::path bmp = WithExtension(WorldModelFolder(), name, extension::bmp);
    platform::DecodedBitmap bitmap;
    std::string why;
    // Having neither file also gives an empty text; a missing texture is for HasWorldTexture to
    // report.
    if (!IsFile(bmp) || platform::DecodeBmp(bmp.string(), maxPicturePixels, bitmap, why)) return {};
    return shown + extension::bmp + " is a bitmap the game cannot read (" + why + ")";
}

bool GameData::HasSoundList() const { return IsFile(root / datafolder::sound / soundListFile); }

bool GameData::HasSound(const std::string& name) const {
    return HasAny(root / datafolder::sound, name, soundExtensions);
}

bool GameData::HasMessageFolder() const {
    std::error_code error;
    return fs::is_directory(root / datafolder::messages, error);
}

bool GameData::HasMessage(const std::string& name) const {
    return IsFile(WithExtension(root / datafolder::messages, name, extension::message));
}

std::vector<std::string> GameData::MessageLines(const std::string& name) const {
    FileHandle file(WithExtension(root / datafolder::messages, name, extension::message).string(), "r");
    if (!file) return {};
    // Only the text lines of the parsed message are kept.
    return MessageBox::ReadFile(FileIO(), file.get()).lines;
}

const GlyphWidths* GameData::FontWidths() {
    if (!fontWidths) {
        // The outer optional is set before the read, so a missing font file is remembered and not
        // looked for again.
        std::optional<GlyphWidths>& found = fontWidths.emplace();
        const fs::path path = root / datafolder::font / fontWidthFile;
        FileHandle file(path.string(), "r");
        // Both tests must pass: the path must be a regular file and it must open.
        if (IsFile(path) && file) {
            found.emplace().Read(file.get());
        }
    }
    return *fontWidths ? &**fontWidths : nullptr;
}

const std::set<std::string>* GameData::RoomEntityNames(const std::string& name) {
    // try_emplace stores an empty optional on the first request for a name, so a room that is
    // missing stays null and is not looked up again.
    auto [entry, added] = rooms.try_emplace(name);
    if (added) {
        const fs::path path = WithExtension(RoomFolder(), name, extension::room);
        FileHandle file(path.string(), "rb");
        if (IsFile(path) && file) {
            RoomData room;
            room.Read(file.get());  // a damaged room still offers the names read before the damage
            std::set<std::string>& names = entry->second.emplace();
            for (const auto& entity : room.entities) {
                // Entities that are no longer alive are left out, so they do not count as targets.
                if (entity->IsAlive()) names.insert(entity->name);
            }
        }
    }
    return entry->second ? &*entry->second : nullptr;
}

}  // namespace pelra::roomtool
