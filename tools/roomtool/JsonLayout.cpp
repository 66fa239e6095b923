/*
 * Writes JSON text by walking the value recursively. Write decides for each value whether it fits
 * on one line. If it does not, the value is opened with one entry per line, indented two spaces
 * per depth, and Write recurses into each entry.
 */
#include "JsonLayout.h"

#include <algorithm>

namespace pelra::roomtool {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t shortListSize = 4;
constexpr std::size_t smallObjectSize = 6;

bool AllNumbers(const Json& json) {
    return std::all_of(json.begin(), json.end(), [](const Json& value) { return value.is_number(); });
}

bool StaysOnOneLine(const Json& json) {
    if (json.empty()) return true;
    // For example, [1, 2, 3] stays on one line, while [1, 2, 3, 4, 5] and [[1]] are opened, the
    // last because an inner list is not a number.
    if (json.is_array()) return json.size() <= shortListSize && AllNumbers(json);
    if (json.is_object()) return json.size() <= smallObjectSize && AllNumbers(json);
    return true;  // a number, text, true, false or null
}

std::string OneLine(const Json& json) {
    // Scalars and empty containers print as dump gives them, for example [] and {}.
    if (!json.is_structured() || json.empty()) return json.dump();
    std::string text = json.is_array() ? "[" : "{";
    for (auto item = json.begin(); item != json.end(); ++item) {
        if (item != json.begin()) text += ", ";
        // The key goes through Json so that it gets its quotes and escapes.
        if (json.is_object()) text += Json(item.key()).dump() + ": ";
        text += item.value().dump();
    }
    return text + (json.is_array() ? "]" : "}");
}

void Write(const Json& json, int depth, std::string& text) {
    if (StaysOnOneLine(json)) {
        text += OneLine(json);
        return;
    }
    // At depth 1 the entries are indented by 4 spaces.
    const std::string inner(static_cast<std::size_t>(depth + 1) * 2, ' ');
    text += json.is_array() ? "[\n" : "{\n";
    for (auto item = json.begin(); item != json.end(); ++item) {
        if (item != json.begin()) text += ",\n";
        text += inner;
        if (json.is_object()) text += Json(item.key()).dump() + ": ";
        Write(item.value(), depth + 1, text);
    }
    // The closing bracket goes on its own line at the parent's indentation.
    text += "\n" + std::string(static_cast<std::size_t>(depth) * 2, ' ') + (json.is_array() ? "]" : "}");
}

}  // namespace

std::string LayoutJson(const Json& json) {
    std::string text;
    Write(json, 0, text);
    return text;
}

}  // namespace pelra::roomtool
