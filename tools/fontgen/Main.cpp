// pelra-fontgen: renders the game's two font atlases and the glyph width
// file they share.
//
//   pelra-fontgen FONT.ttf DIGITAL.ttf FONT_FOLDER
//
// FONT.ttf becomes FONT_FOLDER/font.tga and sets the widths in
// FONT_FOLDER/font.ini; DIGITAL.ttf becomes FONT_FOLDER/digital.tga, its
// glyphs stretched towards those widths, as both fonts share them.

#include <cstdio>
#include <filesystem>
#include <string>

#include "FontAtlas.h"
#include "engine/FileIO.h"

namespace {

namespace fs = std::filesystem;
using namespace pelra::fontgen;

int Fail(const std::string& what) {
    std::fprintf(stderr, "pelra-fontgen: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage: pelra-fontgen FONT.ttf DIGITAL.ttf FONT_FOLDER");
    const fs::path folder = argv[3];
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) return Fail("cannot create '" + folder.string() + "': " + made.message());

    std::string error;
    FontFace font;
    if (!font.Open(argv[1], error)) return Fail(error);
    FontFace digital;
    if (!digital.Open(argv[2], error)) return Fail(error);

    const Widths widths = MeasureWidths(font);
    Atlas fontAtlas;
    font.Render(fontAtlas, nullptr);
    Atlas digitalAtlas;
    digital.Render(digitalAtlas, &widths);

    if (!pelra::WriteTga((folder / "font.tga").string(), ToTga(fontAtlas)) ||
        !pelra::WriteTga((folder / "digital.tga").string(), ToTga(digitalAtlas))) {
        return Fail("cannot write the atlases into '" + folder.string() + "'");
    }
    if (!pelra::WriteTextFile((folder / "font.ini").string(), WidthFile(widths))) return Fail("cannot write '" + (folder / "font.ini").string() + "'");
    return 0;
}
