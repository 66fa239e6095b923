#include "GameData.h"

#include <algorithm>

#include "RoomData.h"
#include "engine/FileIO.h"
#include "engine/platform/BmpDecoder.h"
#include "graphics/TextureManager.h"
#include "graphics/TgaImage.h"
#include "interface/MessageBox.h"

namespace pelra::roomtool {

namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The entries of one list section of a keyword file.
std::vector<std::string> ReadListFile(const fs::path& path, std::string_view keyword) {
    std::vector<std::string> entries;
    FileHandle file(path.string(), "r");
    if (!file) return entries;
    const FileIO io;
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
    io.ReadSections(file.get(), {{"[MODEL_BASEDATA]", [&](std::FILE* stream) { name = io.ReadLine(stream); }}});
    return name;
}

fs::path WithExtension(const fs::path& folder, const std::string& stem, const char* extension) {
    return folder / (stem + extension);
}

// Textures are read as TGA when there is one, else as BMP.
bool HasImage(const fs::path& folder, const std::string& stem) {
    return IsFile(WithExtension(folder, stem, ".tga")) || IsFile(WithExtension(folder, stem, ".bmp"));
}

}  // namespace

GameData::GameData(fs::path root) : root(std::move(root)) {
    for (const std::string& stem : ReadListFile(ModelFolder() / "loadmodel.ini", "[MODEL_FILENAME]")) {
        // A model without its mesh stops loading before its description is read.
        if (IsFile(WithExtension(ModelFolder(), stem, ".ms3d"))) {
            listedModels.insert(DescriptionName(WithExtension(ModelFolder(), stem, ".ini")));
        }
    }
    textures = ReadListFile(this->root / "art" / "loadtexture.ini", "[TEXTURE_FILENAME]");
}

bool GameData::HasTileModel(const std::string& stem) const {
    return IsFile(WithExtension(ModelFolder() / "world", stem, ".ms3d"));
}

std::string GameData::TileModelName(const std::string& stem) const {
    return DescriptionName(WithExtension(ModelFolder() / "world", stem, ".ini"));
}

std::size_t GameData::ListedTexturesFrom(const std::string& name) const {
    const auto found = std::find(textures.begin(), textures.end(), name);
    return static_cast<std::size_t>(textures.end() - found);
}

bool GameData::HasWorldTexture(const std::string& name) const { return HasImage(ModelFolder() / "world", name); }

std::string GameData::WorldTextureProblem(const std::string& name) const {
    const fs::path folder = ModelFolder() / "world";
    const fs::path tga = WithExtension(folder, name, ".tga");
    if (IsFile(tga)) {
        TgaImage image;
        const TgaStatus status = ReadTga(tga.string(), image, maxPicturePixels);
        if (status == TgaStatus::Ok) return {};
        return "data/model/world/" + name + ".tga is a TGA the game cannot read (" + TgaStatusText(status) +
               "; it reads uncompressed 24- and 32-bit true colour)";
    }
    const fs::path bmp = WithExtension(folder, name, ".bmp");
    platform::DecodedBitmap bitmap;
    std::string why;
    if (!IsFile(bmp) || platform::DecodeBmp(bmp.string(), maxPicturePixels, bitmap, why)) return {};
    return "data/model/world/" + name + ".bmp is a bitmap the game cannot read (" + why + ")";
}

bool GameData::HasSoundList() const { return IsFile(root / "sound" / "loadsound.ini"); }

bool GameData::HasSound(const std::string& name) const {
    return IsFile(WithExtension(root / "sound", name, ".wav")) || IsFile(WithExtension(root / "sound", name, ".mp3"));
}

bool GameData::HasMessageFolder() const {
    std::error_code error;
    return fs::is_directory(root / "data" / "world" / "messages", error);
}

bool GameData::HasMessage(const std::string& name) const {
    return IsFile(WithExtension(root / "data" / "world" / "messages", name, ".txt"));
}

std::vector<std::string> GameData::MessageLines(const std::string& name) const {
    FileHandle file(WithExtension(root / "data" / "world" / "messages", name, ".txt").string(), "r");
    if (!file) return {};
    return MessageBox::ReadFile(FileIO(), file.get()).lines;
}

const GlyphWidths* GameData::FontWidths() {
    if (!fontWidths) {
        std::optional<GlyphWidths>& found = fontWidths.emplace();
        const fs::path path = root / "art" / "font" / "font.ini";
        FileHandle file(path.string(), "r");
        if (IsFile(path) && file) {
            GlyphWidths& widths = found.emplace();
            const FileIO io;
            for (int row = 0; row < GlyphWidths::rows; ++row) widths.ParseLine(row, io.ReadLine(file.get()));
        }
    }
    return *fontWidths ? &**fontWidths : nullptr;
}

const std::set<std::string>* GameData::RoomEntityNames(const std::string& name) {
    auto [entry, added] = rooms.try_emplace(name);
    if (added) {
        const fs::path path = WithExtension(RoomFolder(), name, ".rer");
        FileHandle file(path.string(), "rb");
        if (IsFile(path) && file) {
            RoomData room;
            room.Read(file.get());  // a damaged room still offers the names read before the damage
            std::set<std::string>& names = entry->second.emplace();
            for (const auto& entity : room.entities) {
                if (entity->IsAlive()) names.insert(entity->name);
            }
        }
    }
    return entry->second ? &*entry->second : nullptr;
}

}  // namespace pelra::roomtool
