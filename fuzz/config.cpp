// The configuration file and the other keyword files the engine reads at
// start: pelra.ini, the texture list, the model list, the font's glyph
// widths and a save slot's header, split at the part separator. Then every
// settings key is pressed once, as the player would with those settings.

#include "GameEngine.h"
#include "interface/Menus.h"

namespace {

using namespace pelra;

// F2 to F9, the keys that change display settings and the game speed.
constexpr int settingsKeys[] = {60, 61, 63, 64, 65, 66, 67};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = fuzz::WorkFolder();
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size, 5);
    std::filesystem::remove_all(folder / "art");
    std::filesystem::remove_all(folder / "data");
    fuzz::WriteFile(folder / "pelra.ini", parts[0]);
    fuzz::WriteFile(folder / "art/loadtexture.ini", parts[1]);
    fuzz::WriteFile(folder / "data/model/loadmodel.ini", parts[2]);
    fuzz::WriteFile(folder / "art/font/font.ini", parts[3]);
    fuzz::WriteFile(folder / "data/world/savegame/save1.dat", parts[4]);

    fuzz::WindowlessEngine windowless;
    Engine& engine = windowless.engine;
    engine.ReadConfig();
    Renderer& renderer = *engine.renderer;
    renderer.textures->Init();
    engine.modelEngine->Init();
    renderer.layer2D->LoadGlyphWidths();

    fuzz::HeldKeys keyboard;
    engine.keyboard = &keyboard;
    engine.room->SetUp();
    engine.game->Init();
    renderer.menus->RefreshSlots();
    for (int key : settingsKeys) {
        keyboard.held.fill(0);
        keyboard.held[static_cast<std::size_t>(key)] = 0x80;
        windowless.clock.now += 100;
        engine.Frame();
        renderer.DrawFrame();
        keyboard.held.fill(0);
        windowless.clock.now += 100;
        engine.Frame();
    }
    engine.modelEngine->Shutdown();
    return 0;
}
