#pragma once

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ToolRun.h"

namespace pelra::tools {

// Edits (insertions, deletions, substitutions) that turn a into b.
std::size_t EditDistance(const std::string& a, const std::string& b);

// A number as the problem texts show it: the shortest that reads back.
std::string NumberText(double value);

// One object of a source file: hands out its fields by name, checked and
// ranged, and at the end (Done) refuses any field nobody asked for, a
// misspelt one mostly. A missing field that must be there is named with the
// given field it is likely a misspelling of. Problems fail as "WHERE: ...".
class JsonFields {
public:
    JsonFields(const nlohmann::json& object, std::string where);
    virtual ~JsonFields() = default;

    const std::string& Where() const { return where; }
    std::string Where(const std::string& key) const { return where + "." + key; }
    bool Has(const char* key) const { return object.contains(key); }
    [[noreturn]] void Problem(const std::string& key, const std::string& what) const;

    // Null when the field is not given; either way it counts as asked for.
    const nlohmann::json* Find(const char* key);
    const nlohmann::json& Need(const char* key);

    // A number within [low, high]; a plain number unless a kind of source
    // takes more forms.
    virtual double NumberOf(const nlohmann::json& value, const std::string& key, double low, double high) const;
    void CheckRange(const std::string& key, double number, double low, double high) const;
    double Number(const char* key, double fallback, double low, double high);
    double Number(const char* key, double low, double high) { return NumberOf(Need(key), key, low, high); }
    int Integer(const char* key, int fallback, int low, int high);
    bool Flag(const char* key, bool fallback);
    std::string Text(const char* key);
    std::string Text(const char* key, const std::string& fallback);

    // One of the named choices.
    template <typename T>
    T Choice(const char* key, T fallback, const std::vector<std::pair<const char*, T>>& choices) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return fallback;
        std::string names;
        for (const auto& [name, choice] : choices) {
            if (value->is_string() && value->get<std::string>() == name) return choice;
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        Problem(key, "is " + value->dump() + "; it must be one of " + names);
    }

    // Called once every field has been asked for; "about" is the writer's
    // note and is allowed anywhere.
    void Done() const;

private:
    const nlohmann::json& object;
    std::string where;
    std::set<std::string> used;
};

}  // namespace pelra::tools
