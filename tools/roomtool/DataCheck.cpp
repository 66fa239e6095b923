/*
 * Checks a room against the files of the game folder: tile model files, the sky's run of textures,
 * the files and rooms its entities refer to, and its quad texture images. CheckRoomData runs these
 * checks in that order and collects each problem as one line of text. Tile models come first
 * because the names they yield are also accepted as entity models. Each entity fills RecordFields
 * itself, and EntityLinks reads those fields. EntityLinks keeps references to the game data, the
 * tile model names and the problem list for one check.
 */
#include "DataCheck.h"

#include <cmath>
#include <set>

#include "RecordFields.h"
#include "RoomCheck.h"
#include "engine/FileIO.h"
#include "interface/MessageBox.h"
#include "world/EntityFactory.h"

namespace pelra::roomtool {

namespace {

// A sky is a cube of six textures, which must be listed one after another starting at skyTexture.
constexpr std::size_t skyFaces = 6;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Tile models are loaded before the entities look their models up, so
// entities may use them by name as well.
std::set<std::string> CheckTileModels(const RoomData& room, const GameData& data, std::vector<std::string>& problems) {
    std::set<std::string> names;
    for (std::size_t k = 0; k < room.header.tileModels.size(); ++k) {
        const std::string& stem = room.header.tileModels[k];
        // Unset slots are skipped without a problem.
        if (!NameIsSet(stem)) continue;
        if (!data.HasTileModel(stem)) {
            problems.push_back("tileModels " + std::to_string(k) + " " + Quoted(stem) +
                               ": no model file data/model/world/" + stem + ".ms3d");
            // A missing model adds no name, so entities naming it are reported as well.
            continue;
        }
        // Entities refer to the tile model by the name TileModelName returns, not by the file
        // stem.
        names.insert(data.TileModelName(stem));
    }
    return names;
}

void CheckSky(const RoomData& room, const GameData& data, std::vector<std::string>& problems) {
    const std::string& sky = room.header.skyTexture;
    if (!NameIsSet(sky)) return;
    const std::size_t listed = data.ListedTexturesFrom(sky);
    if (listed == 0) {
        problems.push_back("header: skyTexture " + Quoted(sky) + " is not in the texture list art/loadtexture.ini");
    } else if (listed < skyFaces) {
        problems.push_back("header: skyTexture " + Quoted(sky) +
                           " needs its five other faces after it in the texture list art/loadtexture.ini");
    }
}

void CheckQuadTextures(const RoomData& room, const GameData& data, std::vector<std::string>& problems) {
    for (std::size_t k = 0; k < room.quads.size(); ++k) {
        const WorldQuad& quad = *room.quads[k];
        if (!quad.IsUsed()) continue;
        const std::string where = "quad " + std::to_string(k) + " " + Quoted(quad.name) + ": texture " +
                                  Quoted(quad.textureName);
        // A missing image is reported on its own; only a found image is asked for other problems.
        if (!data.HasWorldTexture(quad.textureName)) {
            problems.push_back(where + " has no image data/model/world/" + quad.textureName + ".tga or .bmp");
        } else if (const std::string problem = data.WorldTextureProblem(quad.textureName); !problem.empty()) {
            problems.push_back(where + ": " + problem);
        }
    }
}

// Only these classes look their own model up when the room starts; for the
// others modelName is an editor's label, such as a particle's
// "EDITOR_PARTICLE".
bool ResolvesModel(const Entity& entity) {
    static const std::set<std::string> keywords{"TILE",  "DOOR",   "ITEM",       "HERO",
                                                "ENEMY", "MUTANT", "CLAWSHRIMP", "GRASS"};
    const EntityClass* entityClass = FindEntityClass(entity.typus);
    return entityClass != nullptr && keywords.contains(entityClass->keyword);
}

// Where an entity's text fields lead in the game folder.
class EntityLinks {
public:
    EntityLinks(GameData& data, const std::set<std::string>& tileModelNames, std::string where,
                std::vector<std::string>& problems)
        : data(data), tileModelNames(tileModelNames), where(std::move(where)), problems(problems) {}

    void Check(const RecordFields& fields, bool resolvesModel) {
        std::string targetRoom;
        for (const auto& [field, value] : fields.texts) {
            // Every field ending in Model is checked; modelName ends in Name, so it is checked
            // only for classes that resolve it.
            if ((field == "modelName" && resolvesModel) || EndsWith(field, "Model")) Model(field, value);
            // targetRoom is kept so that the targetMarker read after it is looked up in that room.
            if (field == "targetRoom") targetRoom = value;
            if (field == "targetMarker") Destination(targetRoom, value);
            if (field == "soundName") Sound(value);
            if (field == "messageFile") Message(value);
        }
    }

private:
    void Problem(const std::string& field, const std::string& value, const std::string& text) {
        problems.push_back(where + ": " + field + " " + Quoted(value) + " " + text);
    }

    void Model(const std::string& field, const std::string& name) {
        // A name is accepted when it is in the model list or among this room's tile models.
        if (!NameIsSet(name) || data.IsListedModel(name) || tileModelNames.contains(name)) return;
        Problem(field, name, "names no model of the model list data/model/loadmodel.ini nor of the room's tileModels");
    }

    // The room comes before the marker in both classes' records.
    void Destination(const std::string& room, const std::string& marker) {
        if (!NameIsSet(room)) return;
        const std::set<std::string>* names = data.RoomEntityNames(room);
        // A null set means no room file of that name was found.
        if (names == nullptr) {
            Problem("targetRoom", room, "has no room file data/world/room/" + room + ".rer");
        } else if (!names->contains(marker)) {
            Problem("targetMarker", marker, "names no entity of room " + Quoted(room));
        }
    }

    // The game loads every sound entity's sample, set or not.
    void Sound(const std::string& name) {
        // Without a sound list there is nothing to check against, so no problem is reported.
        if (data.HasSoundList() && !data.HasSound(name)) {
            Problem("soundName", name, "has no sample sound/" + name + ".wav or .mp3");
        }
    }

    void Message(const std::string& name) {
        if (!data.HasMessageFolder()) return;
        const std::string file = "data/world/messages/" + name + ".txt";
        if (!data.HasMessage(name)) {
            Problem("messageFile", name, "has no message file " + file);
            return;
        }
        const GlyphWidths* font = data.FontWidths();
        // Without font widths the lines cannot be measured, so only the file's presence is
        // checked.
        if (font == nullptr) return;
        const std::vector<std::string> lines = data.MessageLines(name);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const float width = font->TextWidth(MessageBox::textScale, lines[k]);
            if (width <= MessageBox::widestLine) continue;
            // Line numbers count from 1, and the width is rounded up, so 301.2 units is reported
            // as 302.
            Problem("messageFile", name,
                    "text line " + std::to_string(k + 1) + " of " + file + " " + Quoted(lines[k]) + " is " +
                        std::to_string(static_cast<int>(std::ceil(width))) + " units wide; the message box holds " +
                        std::to_string(static_cast<int>(MessageBox::widestLine)));
        }
    }

    // These are references only: the object lives as a temporary inside CheckEntities and must not
    // outlive its arguments.
    GameData& data;
    const std::set<std::string>& tileModelNames;
    std::string where;
    std::vector<std::string>& problems;
};

void CheckEntities(RoomData& room, GameData& data, const std::set<std::string>& tileModelNames,
                   std::vector<std::string>& problems) {
    for (std::size_t k = 0; k < room.entities.size(); ++k) {
        Entity& entity = *room.entities[k];
        // A free slot is never set up, so it loads nothing.
        if (!entity.IsAlive()) continue;
        RecordFields fields;
        // The header fields go in first and the class's own record fields after them, and Check
        // reads them in that order.
        entity.DescribeHeader(fields);
        entity.DescribeRecord(fields);
        EntityLinks(data, tileModelNames, EntityPlace(entity, k), problems).Check(fields, ResolvesModel(entity));
    }
}

}  // namespace

std::vector<std::string> CheckRoomData(RoomData& room, GameData& data) {
    std::vector<std::string> problems;
    const std::set<std::string> tileModelNames = CheckTileModels(room, data, problems);
    CheckSky(room, data, problems);
    CheckEntities(room, data, tileModelNames, problems);
    CheckQuadTextures(room, data, problems);
    return problems;
}

}  // namespace pelra::roomtool
