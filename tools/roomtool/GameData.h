#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/DataFiles.h"
#include "interface/GlyphWidths.h"

namespace pelra::roomtool {

// What a game folder holds that rooms name: models, textures, sounds,
// messages and other rooms, found the way the game finds them.
class GameData {
public:
    // root is the game folder, the one holding data/world/room/.
    explicit GameData(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root; }
    std::filesystem::path RoomFolder() const { return root / datafolder::room; }

    // Entities find models by the name in their description file, among the
    // models of the model list and the room's tile models.
    bool IsListedModel(const std::string& name) const { return listedModels.contains(name); }
    bool HasTileModel(const std::string& stem) const;
    // Empty when the tile model has no description.
    std::string TileModelName(const std::string& stem) const;

    // How many entries the texture list holds from name on (name's own
    // included): a sky takes six in a row. 0 when it is not listed.
    std::size_t ListedTexturesFrom(const std::string& name) const;
    bool HasWorldTexture(const std::string& name) const;
    // Why the game would show the world texture blank: the TGA it reads
    // first, or else the BMP, cannot be decoded. Empty when it can.
    std::string WorldTextureProblem(const std::string& name) const;

    // Demo data may come without sounds or messages; only a folder that has
    // them is checked for them.
    bool HasSoundList() const;
    bool HasSound(const std::string& name) const;
    bool HasMessageFolder() const;
    bool HasMessage(const std::string& name) const;
    // The text lines of the message file of the name; none without one.
    std::vector<std::string> MessageLines(const std::string& name) const;
    // The font widths of art/font/font.ini; null when the folder has none.
    const GlyphWidths* FontWidths();

    // The names of the live entities of the room a door or portal names;
    // null when there is no such room file. Each room is read once.
    const std::set<std::string>* RoomEntityNames(const std::string& name);

private:
    std::filesystem::path ModelFolder() const { return root / datafolder::model; }
    std::filesystem::path WorldModelFolder() const { return ModelFolder() / worldModelFolder; }

    std::filesystem::path root;
    std::set<std::string> listedModels;
    std::vector<std::string> textures;
    std::map<std::string, std::optional<std::set<std::string>>> rooms;
    std::optional<std::optional<GlyphWidths>> fontWidths;  // outer: read yet; inner: found
};

}  // namespace pelra::roomtool
