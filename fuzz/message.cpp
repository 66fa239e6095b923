// Message files: the message box reads one and runs a few frames with the
// confirm key going up and down; it never holds more than its forty lines.

#include "GameEngine.h"
#include "interface/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelra;
    const std::filesystem::path& folder = fuzz::WorkFolder();
    fuzz::WriteFile(folder / "data/world/messages/fuzz.txt",
                    std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::GameEngine game;
    game.engine.game->SetGameState(STATE_PLAY);
    MessageBox& box = *game.engine.renderer->layer2D->messageBox;
    box.Show("fuzz");
    fuzz::Check(game.engine.state == Engine::stateRunning, "an existing message file was reported");
    constexpr int returnKey = 28;
    for (int frame = 0; frame < 40 && box.Showing(); ++frame) {
        game.keys.held[returnKey] = frame % 2 == 0 ? 0x80 : 0;
        game.Frame();
        box.Update();
        fuzz::Check(box.lastLine < MessageBox::maxLines, "the message box holds more than its lines");
        fuzz::Check(box.fade >= 0.0f && box.fade <= 1.0f, "the message box fades out of range");
    }
    return 0;
}
