// pelra-fontgen: renders the game's two font atlases and the glyph width
// file they share.
//
//   pelra-fontgen FONT.ttf DIGITAL.ttf FONT_FOLDER
//
// FONT.ttf becomes FONT_FOLDER/font.tga and sets the widths in
// FONT_FOLDER/font.ini; DIGITAL.ttf becomes FONT_FOLDER/digital.tga, its
// glyphs stretched towards those widths, as both fonts share them.

#include <filesystem>
#include <string>

#include "FontAtlas.h"
#include "ToolRun.h"
#include "engine/DataFiles.h"
#include "engine/FileIO.h"

namespace {

namespace fs = std::filesystem;
using namespace pelra::fontgen;
using pelra::tools::Fail;

int Run(int argc, char** argv) {
    if (argc != 4) Fail("usage: pelra-fontgen FONT.ttf DIGITAL.ttf FONT_FOLDER");
    const fs::path folder = argv[3];
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) Fail("cannot create '" + folder.string() + "': " + made.message());

    std::string error;
    FontFace font;
    if (!font.Open(argv[1], error)) Fail(error);
    FontFace digital;
    if (!digital.Open(argv[2], error)) Fail(error);

    const Widths widths = MeasureWidths(font);
    Atlas fontAtlas;
    font.Render(fontAtlas, nullptr);
    Atlas digitalAtlas;
    digital.Render(digitalAtlas, &widths);

    if (!pelra::WriteTga((folder / "font.tga").string(), ToTga(fontAtlas)) ||
        !pelra::WriteTga((folder / "digital.tga").string(), ToTga(digitalAtlas))) {
        Fail("cannot write the atlases into '" + folder.string() + "'");
    }
    const fs::path widthFile = folder / pelra::fontWidthFile;
    if (!pelra::WriteTextFile(widthFile.string(), WidthFile(widths))) Fail("cannot write '" + widthFile.string() + "'");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return pelra::tools::RunTool("pelra-fontgen", [&] { return Run(argc, argv); });
}
