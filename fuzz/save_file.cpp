// Save games: decoding, and the game's loading from a slot and the menus'
// reading of the slots. A save that decodes encodes to a file that decodes to
// the same record; a refused file never ends the game.

#include "GameEngine.h"
#include "engine/SaveFile.h"
#include "interface/Menus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelra;
    const std::filesystem::path& folder = fuzz::WorkFolder();
    const std::vector<std::uint8_t> bytes(data, data + size);

    SaveGameRecord save;
    if (savefile::Decode(bytes, save).empty()) {
        std::vector<std::uint8_t> encoded;
        fuzz::Check(savefile::Encode(save, encoded).empty(), "a decoded save does not encode");
        fuzz::Check(encoded.size() == savefile::fileSize, "an encoded save has the wrong size");
        SaveGameRecord again;
        fuzz::Check(savefile::Decode(encoded, again).empty(), "an encoded save does not decode");
        std::vector<std::uint8_t> twice;
        fuzz::Check(savefile::Encode(again, twice).empty() && twice == encoded, "a save changes on its second trip");
    }

    fuzz::WriteFile(folder / "data/world/savegame/save1.dat",
                    std::string_view(reinterpret_cast<const char*>(data), size));
    // The room the seeds name exists, so a good save goes on to its room.
    static const bool roomMade = fuzz::TryWriteFile(folder / "data/world/room/station/hall.rer", "");
    (void)roomMade;
    fuzz::GameEngine game;
    game.engine.renderer->menus->RefreshSlots();
    game.engine.game->LoadGame(1);
    fuzz::Check(game.engine.state == Engine::stateRunning, "loading a save file ended the game");
    return 0;
}
