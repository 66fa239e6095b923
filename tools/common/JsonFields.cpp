/*
 * Reads the fields of one JSON object by name, checks their type and range, and turns every
 * problem into a Fail message that begins with the object's location. Each lookup goes through
 * Find, which records the key as asked for whether or not the key is present. Done then rejects
 * any key in the object that was never asked for, except "about". Need adds a misspelling hint
 * found with EditDistance, and NumberText formats the numbers shown in range messages.
 */
#include "JsonFields.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace pelra::tools {

using nlohmann::json;

// Levenshtein distance kept in a single row: diagonal holds the previous row's value at j-1 before
// that cell is overwritten, so "colour" against "color" gives 1.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Uses default stream formatting with six significant digits, so 0.5 prints as "0.5" and 1000000
// as "1e+06".
std::string NumberText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The object is held by reference and must outlive this reader; this->where is needed because the
// parameter has already been moved into the member.
JsonFields::JsonFields(const json& object, std::string where) : object(object), where(std::move(where)) {
    if (!object.is_object()) Fail(this->where + ": must be an object {...}");
}

void JsonFields::Problem(const std::string& key, const std::string& what) const {
    Fail(where + ": \"" + key + "\" " + what);
}

const json* JsonFields::Find(const char* key) {
    used.insert(key);
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const json& JsonFields::Need(const char* key) {
    const json* value = Find(key);
    if (value == nullptr) {
        std::string hint;
        for (const auto& [given, unused] : object.items()) {
            // The hint keeps the last given key within two edits, so a given "widht" is named when
            // "width" is needed.
            if (EditDistance(given, key) <= 2) hint = " (is '" + given + "' a misspelling of it?)";
        }
        Fail(where + ": needs \"" + key + "\"" + hint);
    }
    return *value;
}

double JsonFields::NumberOf(const json& value, const std::string& key, double low, double high) const {
    if (!value.is_number()) Problem(key, "must be a number");
    const double number = value.get<double>();
    CheckRange(key, number, low, high);
    return number;
}

void JsonFields::CheckRange(const std::string& key, double number, double low, double high) const {
    // The isfinite test is needed because every comparison with NaN is false, so NaN would
    // otherwise pass the range test.
    if (!std::isfinite(number) || number < low || number > high) {
        Problem(key, "is " + NumberText(number) + "; it must lie between " + NumberText(low) + " and " +
                         NumberText(high));
    }
}

double JsonFields::Number(const char* key, double fallback, double low, double high) {
    const json* value = Find(key);
    return value == nullptr ? fallback : NumberOf(*value, key, low, high);
}

int JsonFields::Integer(const char* key, int fallback, int low, int high) {
    const json* value = Find(key);
    if (value == nullptr) return fallback;
    if (!value->is_number_integer()) Problem(key, "must be a whole number");
    // Read as long long so a value beyond int, such as 3000000000, fails the range check instead
    // of wrapping in the cast below.
    const auto number = value->get<long long>();
    if (number < low || number > high) {
        Problem(key, "is " + std::to_string(number) + "; it must lie between " + std::to_string(low) + " and " +
                         std::to_string(high));
    }
    return static_cast<int>(number);
}

bool JsonFields::Flag(const char* key, bool fallback) {
    const json* value = Find(key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) Problem(key, "must be true or false");
    return value->get<bool>();
}

std::string JsonFields::Text(const char* key) {
    const json& value = Need(key);
    if (!value.is_string()) Problem(key, "must be a text");
    return value.get<std::string>();
}

std::string JsonFields::Text(const char* key, const std::string& fallback) {
    // Text looks the key up again, so a value that is present but not a string still fails rather
    // than falling back.
    if (Find(key) == nullptr) return fallback;
    return Text(key);
}

void JsonFields::Done() const {
    for (const auto& [key, value] : object.items()) {
        // Stops at the first present key that no reader passed to Find.
        if (!used.contains(key) && key != "about") Fail(where + ": unknown field '" + key + "'");
    }
}

}  // namespace pelra::tools
