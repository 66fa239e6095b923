#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Record.h"

namespace pelra::roomtool {

inline bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The fields of a record by name, for rules that look at fields whichever
// class holds them.
class RecordFields : public RecordVisitor {
public:
    void Byte(const char* name, std::uint8_t& value) override { numbers[name] = value; }
    void Flag(const char* name, bool& value) override { numbers[name] = value; }
    void Int16(const char* name, std::int16_t& value) override { numbers[name] = value; }
    void Float(const char* name, float& value) override { floats[name] = value; }
    void Vector(const char*, Vec3&) override {}
    void ShortText(const char* name, std::string& value) override { texts.emplace_back(name, value); }
    void LongText(const char* name, std::string& value) override { texts.emplace_back(name, value); }
    void Bytes(const char*, std::vector<std::uint8_t>&, std::size_t) override {}

    // The text field of that name; empty when the record has none.
    std::string Text(const std::string& name) const {
        for (const auto& [field, value] : texts) {
            if (field == name) return value;
        }
        return {};
    }

    std::map<std::string, int> numbers;
    std::map<std::string, float> floats;
    // In record order, so problems come out in the order the fields are shown.
    std::vector<std::pair<std::string, std::string>> texts;
};

}  // namespace pelra::roomtool
