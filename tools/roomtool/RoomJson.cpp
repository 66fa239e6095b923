/*
 * Converts a room in memory to a readable JSON form and back. RoomToJson writes each part through
 * JsonWriter, packs the ground grid into row strings with a legend, and regroups each quad's
 * lightmap size and pixels into one object. RoomFromJson runs a Builder that reads each section
 * through JsonReader into the given room and appends every problem with its place instead of
 * stopping. Lights and the header are read before quads because the LightBaker built in Quads uses
 * them. Lightmaps that give no pixels are baked, with the room's total capped at maxBakeCost ray
 * tests.
 */
#include "RoomJson.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "JsonRecord.h"
#include "LightBaker.h"
#include "graphics/PngImage.h"
#include "world/MathService.h"
#include "world/EntityFactory.h"

namespace pelra::roomtool {

namespace {

using Json = nlohmann::ordered_json;

// Lightmaps baked without a size: texels a unit of the quad's edges.
constexpr float defaultTexelsPerUnit = 2.0f;
// Upper bound for lighting.texelsPerUnit; Lighting refuses anything above it, and anything at or
// below 0.
constexpr float maxTexelsPerUnit = 64.0f;
// A room's bake stops here: some seconds' work, twenty times the largest
// demo room's.
constexpr std::uint64_t maxBakeCost = 1'000'000'000;
constexpr int grid = FieldCell::gridSize;

// Characters that stand for ground cells in the rows of the ground map.
constexpr std::string_view cellCodes =
    ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*=~^:;,_!?$%&()<>[]{}|/@'`";

// Heights by their bits: NaN would break the map's order, and 0 and -0 are
// different bytes in the file.
using CellValues = std::tuple<std::int16_t, std::int16_t, std::uint32_t, std::uint32_t>;

// Only these four fields identify a kind of cell; Ground likewise copies only these four from a
// legend entry.
CellValues ValuesOf(const FieldCell& cell) {
    return {cell.fieldTypus, cell.material, std::bit_cast<std::uint32_t>(cell.height),
            std::bit_cast<std::uint32_t>(cell.height2)};
}

// Takes a copy so that cells reached through const references can still be described.
Json CellJson(FieldCell cell) {
    Json object;
    JsonWriter writer(object);
    cell.DescribeRecord(writer);
    return object;
}

// Every cell as a code in a row string; kinds beyond the codes are listed
// one by one.
Json GroundToJson(RoomData& room) {
    // Counts each distinct cell. Sorting on the negated count puts the most used first, with ties
    // in tuple order, so the commonest kind gets '.' and the next '#'.
    std::map<CellValues, int> uses;
    for (const FieldCell& cell : room.cells) ++uses[ValuesOf(cell)];
    std::vector<std::pair<int, CellValues>> byUse;
    for (const auto& [values, count] : uses) byUse.push_back({-count, values});
    std::sort(byUse.begin(), byUse.end());
    std::map<CellValues, char> codes;
    Json legend = Json::object();
    // Only as many kinds as there are codes get one; the rest stay out of codes and are listed
    // cell by cell below.
    for (std::size_t k = 0; k < byUse.size() && k < cellCodes.size(); ++k) {
        codes[byUse[k].second] = cellCodes[k];
        FieldCell sample;
        std::uint32_t height = 0, height2 = 0;
        // The sample starts as a default FieldCell and takes only the four compared fields;
        // bit_cast restores the exact heights, -0.0 included.
        std::tie(sample.fieldTypus, sample.material, height, height2) = byUse[k].second;
        sample.height = std::bit_cast<float>(height);
        sample.height2 = std::bit_cast<float>(height2);
        legend[std::string(1, cellCodes[k])] = CellJson(sample);
    }
    const char fallback = cellCodes[0];  // under a cell listed one by one
    Json rows = Json::array();
    Json extra = Json::array();
    for (int z = 0; z < grid; ++z) {
        std::string row;
        for (int x = 0; x < grid; ++x) {
            const FieldCell& cell = room.Cell(x, z);
            const auto code = codes.find(ValuesOf(cell));
            if (code != codes.end()) {
                row.push_back(code->second);
                continue;
            }
            // The row still needs a character here; on reading, Ground fills the cell from the
            // legend and ListedCells then overwrites it from its "cells" entry.
            row.push_back(fallback);
            Json listed = CellJson(cell);
            listed["x"] = x;
            listed["z"] = z;
            extra.push_back(listed);
        }
        rows.push_back(row);
    }
    Json ground = {{"legend", legend}, {"rows", rows}};
    if (!extra.empty()) ground["cells"] = extra;
    return ground;
}

template <typename Describe>
Json RecordJson(Describe&& describe) {
    Json object = Json::object();
    JsonWriter writer(object);
    describe(writer);
    return object;
}

Json QuadToJson(WorldQuad& quad) {
    Json object = RecordJson([&](RecordVisitor& v) { quad.DescribeHead(v); });
    const Json body = RecordJson([&](RecordVisitor& v) { quad.DescribeBody(v); });
    // The head's size fields move into the "lightmap" object below, next to the body's pixel text;
    // Builder::Lightmap turns that object back into these fields.
    object.erase("lightmapWidth");
    object.erase("lightmapHeight");
    for (const auto& [key, value] : body.items()) object[key] = value;
    object["lightmap"] = {{"width", quad.lightmapWidth}, {"height", quad.lightmapHeight}, {"pixels", body["lightmap"]}};
    return object;
}

// The quad's corners from its readable form; missing ones stay at the
// origin, and the quad's own reading reports malformed ones.
QuadCorners CornersOf(const Json& quad) {
    // Corners start zeroed. A corner that is missing, not a list or not three long stays at the
    // origin, and an axis FloatFromJson cannot read stays 0, with the reason discarded.
    QuadCorners corners{};
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const std::string key = "corner" + std::to_string(k + 1);
        if (!quad.contains(key) || !quad[key].is_array() || quad[key].size() != 3) continue;
        std::string why;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            float value = 0.0f;
            if (!FloatFromJson(quad[key][axis], value, why)) continue;
            (axis == 0 ? corners[k].x : axis == 1 ? corners[k].y : corners[k].z) = value;
        }
    }
    return corners;
}

// A whole number of the JSON within [low, high]. Numbers with a fraction or
// beyond the range are refused rather than converted: a large one would not
// even convert to an int.
bool WholeNumber(const Json& json, int low, int high, int& value) {
    // Only JSON integers pass, so 3.5 is refused, and so is 3.0 when it was written as a float.
    if (!json.is_number_integer()) return false;
    // A number above the range of long long reads negative and is refused too.
    const auto number = json.get<long long>();
    if (number < low || number > high) return false;
    value = static_cast<int>(number);
    return true;
}

// The same for a field of an object that may leave it out.
bool WholeNumber(const Json& object, const char* key, int low, int high, int fallback, int& value) {
    // An absent key, or a value that is no object, gives the fallback and counts as success;
    // ListedCells passes -1 so that a missing x or z is caught afterwards.
    if (!object.is_object() || !object.contains(key)) {
        value = fallback;
        return true;
    }
    return WholeNumber(object[key], low, high, value);
}

// Problems are collected with the place they were found.
class Builder {
public:
    // The builder keeps references to the folder, room and problem list, so all three must outlive
    // it.
    Builder(const std::filesystem::path& baseFolder, RoomData& room, std::vector<std::string>& problems)
        : baseFolder(baseFolder), room(room), problems(problems) {}

    void Build(const Json& json);

private:
    void Header(const Json& header);
    void Lighting(const Json& lighting);
    void TileModels(const Json& models);
    void Ground(const Json& ground);
    bool LegendCell(const Json& legend, char code, FieldCell& cell);
    void ListedCells(const Json& cells);
    void Lights(const Json& lights);
    void Entities(const Json& entities);
    bool EntityTypus(const Json& object, const std::string& where, std::int16_t& typus);
    void Quads(const Json& quads);
    bool Lightmap(const Json& given, const std::string& where, Json& quad, const LightBaker& baker);
    bool LightmapSize(const Json& lightmap, bool bake, const QuadCorners& corners, const std::string& where,
                      RgbImage& image);
    bool IsArray(const Json& json, const char* key, std::size_t limit);

    const std::filesystem::path& baseFolder;
    RoomData& room;
    std::vector<std::string>& problems;
    // Lightmaps baked without a size of their own get this many texels a unit.
    float texelsPerUnit = defaultTexelsPerUnit;
    // Summed over every baked quad, so the cap in Lightmap applies to the whole room, not to each
    // quad.
    std::uint64_t bakeCost = 0;  // ray tests of the lightmaps baked so far
    // Set once the cap is passed, so only the first refused quad is reported.
    bool bakeRefused = false;
};

bool Builder::IsArray(const Json& json, const char* key, std::size_t limit) {
    // An absent section returns false without a report; only a present one of the wrong shape or
    // length is reported.
    if (!json.contains(key)) return false;
    if (!json[key].is_array() || json[key].size() > limit) {
        problems.push_back(std::string("'") + key + "' must be a list of at most " + std::to_string(limit) + " entries");
        return false;
    }
    return true;
}

void Builder::Build(const Json& json) {
    if (!json.is_object()) {
        problems.push_back("a room must be a JSON object");
        return;
    }
    // Unknown sections are reported but do not stop the build.
    for (const auto& [key, value] : json.items()) {
        static const std::set<std::string> known{"header",   "tileModels", "ground", "lights",
                                                 "entities", "quads",      "lighting"};
        if (!known.contains(key)) problems.push_back("unknown section '" + key + "'");
    }
    // Order matters: the header and lights must be in the room before Quads builds its LightBaker
    // from them, and lighting must set texelsPerUnit before any quad is baked.
    if (json.contains("header")) Header(json["header"]);
    if (IsArray(json, "tileModels", RoomHeader::tileModelCount)) TileModels(json["tileModels"]);
    if (json.contains("ground")) Ground(json["ground"]);
    if (IsArray(json, "lights", 32767)) Lights(json["lights"]);
    if (IsArray(json, "entities", 32767)) Entities(json["entities"]);
    if (json.contains("lighting")) Lighting(json["lighting"]);
    // hasQuads is false when "quads" is absent or malformed, so Write then leaves out the quad
    // section.
    room.hasQuads = IsArray(json, "quads", 32767);
    if (room.hasQuads) Quads(json["quads"]);
}

void Builder::Lighting(const Json& lighting) {
    if (!lighting.is_object()) {
        problems.push_back("lighting: must be an object such as {\"texelsPerUnit\": 4}");
        return;
    }
    for (const auto& [key, value] : lighting.items()) {
        if (key != "texelsPerUnit") problems.push_back("lighting: unknown field '" + key + "'");
    }
    if (!lighting.contains("texelsPerUnit")) return;
    std::string why;
    float density = 0.0f;
    // The negated test also refuses NaN, which fails both comparisons.
    if (!FloatFromJson(lighting["texelsPerUnit"], density, why) || !(density > 0.0f && density <= maxTexelsPerUnit)) {
        problems.push_back("lighting: texelsPerUnit must be a number above 0 and at most " +
                           std::to_string(static_cast<int>(maxTexelsPerUnit)));
        return;
    }
    texelsPerUnit = density;
}

void Builder::Header(const Json& header) {
    JsonReader reader(header, "header", problems);
    room.header.Describe(reader);
    reader.ReportUnknownKeys();
}

void Builder::TileModels(const Json& models) {
    for (std::size_t k = 0; k < models.size(); ++k) {
        // Build calls this only after IsArray has capped the list at RoomHeader::tileModelCount
        // entries.
        if (!TextFromJson(models[k], 255, room.header.tileModels[k])) {
            problems.push_back("tile model " + std::to_string(k) + " must be a Latin-1 text of at most 255 characters");
        }
    }
}

bool Builder::LegendCell(const Json& legend, char code, FieldCell& cell) {
    const std::string key(1, code);
    if (!legend.contains(key)) return false;
    // Reset first, so fields the legend entry omits take a default FieldCell's values whatever the
    // caller passed in.
    cell = FieldCell{};
    JsonReader reader(legend[key], "ground legend '" + key + "'", problems);
    cell.DescribeRecord(reader);
    return true;
}

void Builder::Ground(const Json& ground) {
    JsonReader reader(ground, "ground", problems);
    const Json* given = reader.Object("legend");
    const Json legend = given != nullptr ? *given : Json::object();
    given = reader.List("rows");
    const Json rows = given != nullptr ? *given : Json::array();
    std::string fill;
    reader.Text("default", fill);
    const Json* cells = reader.List("cells");
    reader.ReportUnknownKeys();
    // More rows than the grid refuses the whole ground and leaves the room's cells as they were;
    // an overlong row is only reported, and its first cells are still used.
    if (rows.size() > grid) {
        problems.push_back("ground: 'rows' must be a list of at most 60 texts");
        return;
    }
    for (int z = 0; z < grid; ++z) {
        const bool rowGiven = z < static_cast<int>(rows.size());
        if (rowGiven && !rows[z].is_string()) problems.push_back("ground: row " + std::to_string(z) + " must be a text");
        const std::string row = rowGiven && rows[z].is_string() ? rows[z].get<std::string>() : "";
        if (row.size() > grid) problems.push_back("ground: row " + std::to_string(z) + " is longer than 60 cells");
        for (int x = 0; x < grid; ++x) {
            // Past the end of its row a cell takes the first character of "default", or the null
            // character when there is none, which stands for a default FieldCell. With rows
            // ["..#"] and default ".", row 0 reads '.', '.', '#', then '.' to its end.
            const char code = x < static_cast<int>(row.size()) ? row[x] : (fill.empty() ? '\0' : fill[0]);
            FieldCell cell;
            // An undefined code is reported and the cell stays a default FieldCell, since
            // LegendCell returns before filling it.
            if (code != '\0' && !LegendCell(legend, code, cell)) {
                problems.push_back("ground: row " + std::to_string(z) + " uses '" + std::string(1, code) +
                                   "', which the legend does not define");
            }
            // Only the four fields the ground map compares are copied; the room cell's other
            // fields keep their values.
            FieldCell& target = room.Cell(x, z);
            target.fieldTypus = cell.fieldTypus;
            target.material = cell.material;
            target.height = cell.height;
            target.height2 = cell.height2;
        }
    }
    // Listed cells come last, so they override what the rows set; this is how cells without a code
    // come back.
    if (cells != nullptr) ListedCells(*cells);
}

void Builder::ListedCells(const Json& cells) {
    for (const Json& listed : cells) {
        int x = -1, z = -1;
        // The -1 fallback makes a missing x or z fail the x < 0 or z < 0 test even though
        // WholeNumber succeeds.
        if (!WholeNumber(listed, "x", 0, grid - 1, -1, x) || !WholeNumber(listed, "z", 0, grid - 1, -1, z) || x < 0 ||
            z < 0) {
            problems.push_back("ground: a listed cell needs x and z from 0 to 59");
            continue;
        }
        JsonReader reader(listed, "ground cell (" + std::to_string(x) + ", " + std::to_string(z) + ")", problems);
        room.Cell(x, z).DescribeRecord(reader);
        reader.ReportUnknownKeys({"x", "z"});
    }
}

void Builder::Lights(const Json& lights) {
    for (std::size_t k = 0; k < lights.size(); ++k) {
        Light& light = room.lights.emplace_back();
        light.lightTypus = 0;  // a listed light is in use unless it says otherwise
        JsonReader reader(lights[k], "light " + std::to_string(k), problems);
        light.DescribeRecord(reader);
        reader.ReportUnknownKeys();
    }
}

// The class code a listed entity gives by keyword or number; false (and
// reported) when it names no class.
bool Builder::EntityTypus(const Json& object, const std::string& where, std::int16_t& typus) {
    JsonReader reader(object, where, problems);
    const Json* type = reader.Given("type");
    const EntityClass* entityClass = nullptr;
    // Stays -1 unless a numeric type was read, so only an explicit number equal to TYPUS_FREE gets
    // past the class test without a class.
    long long code = -1;
    // A keyword is looked up by name; a number must be a whole value in the int16 range before it
    // is looked up by code.
    if (type != nullptr && type->is_string()) {
        entityClass = FindEntityClass(type->get<std::string>());
    } else if (type != nullptr && type->is_number()) {
        const long long low = std::numeric_limits<std::int16_t>::min(), high = std::numeric_limits<std::int16_t>::max();
        if (!reader.WholeNumber("type", low, high, code)) return false;
        entityClass = FindEntityClass(static_cast<std::int16_t>(code));
    }
    // Type 0 is a free slot's plain entity: read by the game, never alive.
    if (entityClass == nullptr && code != TYPUS_FREE) {
        // A list entry that is no object is refused without this message.
        if (object.is_object()) problems.push_back(where + ": 'type' must name an entity class, such as \"TILE\"");
        return false;
    }
    typus = entityClass != nullptr ? entityClass->typus : std::int16_t{TYPUS_FREE};
    return true;
}

void Builder::Entities(const Json& entities) {
    for (std::size_t k = 0; k < entities.size(); ++k) {
        const Json& object = entities[k];
        const std::string where = "entity " + std::to_string(k);
        std::int16_t typus = TYPUS_FREE;
        // A refused entry adds no entity, so later entities sit at a lower room index than their
        // JSON position, which "where" keeps naming.
        if (!EntityTypus(object, where, typus)) continue;
        const EntityClass* entityClass = FindEntityClass(typus);
        Entity& entity = *room.entities.emplace_back(CreateEntity(typus));
        // Entities with no class are labelled "free" in their problems, as EntityPlace does.
        JsonReader reader(object, where + " (" + (entityClass == nullptr ? "free" : entityClass->keyword) + ")", problems);
        entity.DescribeHeader(reader);
        entity.DescribeRecord(reader);
        reader.ReportUnknownKeys({"type"});
    }
}

// Turns the lightmap object into the record's size fields and pixel text.
// A quad that gives no pixels (as pixels, an image or a colour) is baked, at
// its own size or at the room's texel density; "bake": false leaves it unlit.
bool Builder::Lightmap(const Json& given, const std::string& where, Json& quad, const LightBaker& baker) {
    const Json lightmap = given.is_null() ? Json::object() : given;
    // Problems that the reader adds after this count mean the lightmap object itself is malformed,
    // and the quad is then skipped.
    const std::size_t problemsBefore = problems.size();
    JsonReader reader(lightmap, where + " lightmap", problems);
    std::string imageName;
    const bool fromImage = reader.Text("image", imageName);
    // Baking is the default only when the lightmap gives no image, pixels or colour; an explicit
    // "bake" flag overrides it.
    bool bake = !fromImage && !lightmap.contains("pixels") && !lightmap.contains("colour");
    reader.Flag("bake", bake);
    reader.ReportUnknownKeys({"width", "height", "colour", "pixels"});
    if (problems.size() != problemsBefore) return false;
    RgbImage image;
    const QuadCorners corners = CornersOf(quad);
    if (fromImage) {
        const std::filesystem::path path = baseFolder / imageName;
        const auto read = ReadPng(path.string());
        if (!read) {
            problems.push_back(where + ": cannot read lightmap image '" + path.string() + "'");
            return false;
        }
        image = *read;
    } else if (!LightmapSize(lightmap, bake, corners, where, image)) {
        return false;
    }
    // Images read from files are bounded here too, since LightmapSize only bounds given or
    // computed sizes.
    if (image.width < 0 || image.height < 0 || image.width > WorldQuad::maxLightmapSide ||
        image.height > WorldQuad::maxLightmapSide) {
        problems.push_back(where + ": a lightmap is at most 1024 pixels a side");
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * 3;
    if (bake) {
        // The cost is added before the test, so the quad that crosses the cap is refused, and
        // every later baked quad stays over it and is refused silently.
        bakeCost += baker.Cost(corners, image.width, image.height);
        if (bakeCost > maxBakeCost) {
            if (!bakeRefused) {
                problems.push_back(where + ": baking the room's lightmaps up to here takes more than " +
                                   std::to_string(maxBakeCost) +
                                   " ray tests; lower lighting.texelsPerUnit or the lightmaps' sizes");
            }
            bakeRefused = true;
            return false;
        }
        image.pixels = baker.Bake(corners, image.width, image.height);
    }
    // A colour fills every pixel and replaces any baked ones: colour [255, 128, 0] on a 2 by 1
    // lightmap gives bytes 255, 128, 0, 255, 128, 0.
    if (lightmap.contains("colour")) {
        const Json& colour = lightmap["colour"];
        std::array<int, 3> channels{};
        if (!colour.is_array() || colour.size() != 3 || !WholeNumber(colour[0], 0, 255, channels[0]) ||
            !WholeNumber(colour[1], 0, 255, channels[1]) || !WholeNumber(colour[2], 0, 255, channels[2])) {
            problems.push_back(where + ": a lightmap colour is [red, green, blue] from 0 to 255");
            return false;
        }
        image.pixels.clear();
        for (std::size_t i = 0; i < bytes; ++i) image.pixels.push_back(static_cast<std::uint8_t>(channels[i % 3]));
    }
    quad["lightmapWidth"] = image.width;
    quad["lightmapHeight"] = image.height;
    // Given pixel text goes on unchanged for the quad's own reading to check; otherwise the
    // image's bytes are written as hex.
    quad["lightmap"] = lightmap.contains("pixels") ? lightmap["pixels"] : Json(ToHex(image.pixels));
    return true;
}

// A size the lightmap gives, or for a baked one the room's texel density
// along the quad's edges.
bool Builder::LightmapSize(const Json& lightmap, bool bake, const QuadCorners& corners, const std::string& where,
                           RgbImage& image) {
    // Density sizes come from the edges corner 1 to corner 2 and corner 1 to corner 4, and are
    // computed only when baking; otherwise a missing width or height falls back to 0.
    const int densityWidth = bake ? LightmapSide(MathService::Length(MathService::Sub(corners[0], corners[1])), texelsPerUnit) : 0;
    const int densityHeight = bake ? LightmapSide(MathService::Length(MathService::Sub(corners[0], corners[3])), texelsPerUnit) : 0;
    if (!WholeNumber(lightmap, "width", 0, WorldQuad::maxLightmapSide, densityWidth, image.width) ||
        !WholeNumber(lightmap, "height", 0, WorldQuad::maxLightmapSide, densityHeight, image.height)) {
        problems.push_back(where + ": a lightmap is at most 1024 pixels a side, in whole pixels");
        return false;
    }
    return true;
}

// Every quad in use shadows the others' light, so their corners are gathered
// before any is baked.
std::vector<QuadCorners> Occluders(const Json& quads) {
    std::vector<QuadCorners> occluders;
    for (const Json& quad : quads) {
        if (!quad.is_object()) continue;
        // A quad without quadTypus counts as in use, matching the default Quads gives it;
        // comparing as a double also accepts 0 written as 0.0.
        const Json typus = quad.value("quadTypus", Json(0));
        if (typus.is_number() && typus.get<double>() == 0.0) occluders.push_back(CornersOf(quad));
    }
    return occluders;
}

void Builder::Quads(const Json& quads) {
    // Built once for the room, with every occluder, before any quad is read into the room.
    const LightBaker baker(room.header.ambientColor, room.lights, Occluders(quads));
    for (std::size_t k = 0; k < quads.size(); ++k) {
        const std::string where = "quad " + std::to_string(k);
        Json object = quads[k];
        // The quad is added before its lightmap is checked, so a refused one still takes its place
        // in room.quads with only quadTypus set.
        WorldQuad& quad = *room.quads.emplace_back(std::make_unique<WorldQuad>());
        quad.quadTypus = 0;  // a listed quad is in use unless it says otherwise
        // A copy: rewriting the quad's fields moves what a reference would point at.
        const Json lightmap = object.is_object() ? object.value("lightmap", Json()) : Json();
        if (object.is_object() && !Lightmap(lightmap, where, object, baker)) continue;
        JsonReader reader(object, where, problems);
        quad.DescribeHead(reader);
        quad.DescribeBody(reader);
        reader.ReportUnknownKeys();
    }
}

}  // namespace

Json RoomToJson(RoomData& room) {
    Json json;
    Json header = RecordJson([&](RecordVisitor& v) { room.header.Describe(v); });
    // A header block of all zero bytes is left out of the JSON.
    if (std::all_of(room.header.block.begin(), room.header.block.end(), [](std::uint8_t b) { return b == 0; })) {
        header.erase("block");
    }
    json["header"] = header;
    Json models = Json::array();
    // Every model is written, then the loop below drops trailing empty names; empty ones inside
    // the list stay, so later models keep their positions.
    for (const std::string& model : room.header.tileModels) models.push_back(TextJson(model));
    while (!models.empty() && models.back().get<std::string>().empty()) models.erase(models.size() - 1);
    json["tileModels"] = models;
    json["ground"] = GroundToJson(room);
    json["lights"] = Json::array();
    for (Light& light : room.lights) json["lights"].push_back(RecordJson([&](RecordVisitor& v) { light.DescribeRecord(v); }));
    json["entities"] = Json::array();
    for (auto& entity : room.entities) {
        const EntityClass* entityClass = FindEntityClass(entity->typus);
        // Entities with no class keep their numeric typus, which EntityTypus accepts back as a
        // number.
        Json object = {{"type", entityClass != nullptr ? Json(entityClass->keyword) : Json(entity->typus)}};
        JsonWriter writer(object);
        entity->DescribeHeader(writer);
        entity->DescribeRecord(writer);
        json["entities"].push_back(object);
    }
    // Without a quad section in the room the key is left out, which Build reads back as hasQuads
    // false.
    if (room.hasQuads) {
        json["quads"] = Json::array();
        for (auto& quad : room.quads) json["quads"].push_back(QuadToJson(*quad));
    }
    return json;
}

void RoomFromJson(const Json& json, const std::filesystem::path& baseFolder, RoomData& room,
                  std::vector<std::string>& problems) {
    // The builder appends to the room's vectors and to problems rather than clearing them first.
    Builder(baseFolder, room, problems).Build(json);
}

}  // namespace pelra::roomtool
