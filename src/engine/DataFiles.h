#pragma once

#include <array>
#include <string>

namespace pelra {

// The folders of the data tree, relative to the game folder.
namespace datafolder {
inline constexpr const char* art = "art";
inline constexpr const char* font = "art/font";
inline constexpr const char* model = "data/model";
inline constexpr const char* messages = "data/world/messages";
inline constexpr const char* room = "data/world/room";
inline constexpr const char* savegame = "data/world/savegame";
inline constexpr const char* sound = "sound";
}  // namespace datafolder

// The same below one game folder, each ending in '/': root sets the others
// (DataFolders{.root = "game/"}).
struct DataFolders {
    std::string root = "./";
    std::string art = root + datafolder::art + '/';
    std::string font = root + datafolder::font + '/';
    std::string data = root + "data/";
    std::string model = root + datafolder::model + '/';
    std::string world = data + "world/";
    std::string messages = root + datafolder::messages + '/';
    std::string room = root + datafolder::room + '/';
    std::string savegame = root + datafolder::savegame + '/';
    std::string music = "music/";
    std::string sound = root + datafolder::sound + '/';
};

// The file name extensions of the data files, with their dot.
namespace extension {
inline constexpr const char* tga = ".tga";
inline constexpr const char* bmp = ".bmp";
inline constexpr const char* wav = ".wav";
inline constexpr const char* mp3 = ".mp3";
inline constexpr const char* model = ".ms3d";
// Keyword files: model descriptions, the lists, the settings.
inline constexpr const char* keywords = ".ini";
inline constexpr const char* room = ".rer";
inline constexpr const char* message = ".txt";
}  // namespace extension

// A texture is read as TGA when there is one, else as BMP; a sound as WAV,
// else as MP3.
inline constexpr std::array<const char*, 2> textureExtensions{extension::tga, extension::bmp};
inline constexpr std::array<const char*, 2> soundExtensions{extension::wav, extension::mp3};

// The lists read at start (in the art, model and sound folders) and the
// keyword line of each.
inline constexpr const char* textureListFile = "loadtexture.ini";
inline constexpr const char* textureListKeyword = "[TEXTURE_FILENAME]";
inline constexpr const char* modelListFile = "loadmodel.ini";
inline constexpr const char* modelListKeyword = "[MODEL_FILENAME]";
inline constexpr const char* soundListFile = "loadsound.ini";
inline constexpr const char* soundListKeyword = "[SOUND_FILENAME]";
// Tile models and the base textures of world quads live in the model
// folder's world/.
inline constexpr const char* worldModelFolder = "world/";
// The glyph widths of the game's font, in the font folder.
inline constexpr const char* fontWidthFile = "font.ini";

}  // namespace pelra
