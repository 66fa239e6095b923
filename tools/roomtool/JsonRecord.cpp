#include "JsonRecord.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace pelra::roomtool {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

double ShortestDouble(float value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text.push_back(hexDigits[byte >> 4]);
        text.push_back(hexDigits[byte & 0x0F]);
    }
    return text;
}

bool FromHex(const std::string& text, std::vector<std::uint8_t>& bytes) {
    if (text.size() % 2 != 0) return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
}

const nlohmann::ordered_json* JsonReader::Find(const char* name) {
    used.insert(name);
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

void JsonReader::Problem(const char* name, const std::string& text) {
    problems.push_back(where + ": field '" + name + "' " + text);
}

bool JsonReader::Integer(const char* name, long long low, long long high, long long& result) {
    const nlohmann::ordered_json* value = Find(name);
    if (value == nullptr) return false;
    if (!value->is_number_integer()) {
        Problem(name, "must be a whole number");
        return false;
    }
    result = value->get<long long>();
    if (result < low || result > high) {
        Problem(name, "must lie in " + std::to_string(low) + " to " + std::to_string(high));
        return false;
    }
    return true;
}

void JsonReader::Byte(const char* name, std::uint8_t& value) {
    long long number = 0;
    if (Integer(name, 0, 255, number)) value = static_cast<std::uint8_t>(number);
}

void JsonReader::Flag(const char* name, bool& value) {
    const nlohmann::ordered_json* given = Find(name);
    if (given == nullptr) return;
    if (given->is_boolean()) {
        value = given->get<bool>();
    } else {
        Problem(name, "must be true or false");
    }
}

void JsonReader::Int16(const char* name, std::int16_t& value) {
    long long number = 0;
    if (Integer(name, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(), number)) {
        value = static_cast<std::int16_t>(number);
    }
}

void JsonReader::Float(const char* name, float& value) {
    const nlohmann::ordered_json* given = Find(name);
    if (given == nullptr) return;
    if (given->is_number()) {
        value = given->get<float>();
    } else {
        Problem(name, "must be a number");
    }
}

void JsonReader::Vector(const char* name, Vec3& value) {
    const nlohmann::ordered_json* given = Find(name);
    if (given == nullptr) return;
    if (!given->is_array() || given->size() != 3 || !(*given)[0].is_number() || !(*given)[1].is_number() ||
        !(*given)[2].is_number()) {
        Problem(name, "must be three numbers [x, y, z]");
        return;
    }
    value = {(*given)[0].get<float>(), (*given)[1].get<float>(), (*given)[2].get<float>()};
}

void JsonReader::ShortText(const char* name, std::string& value) {
    const nlohmann::ordered_json* given = Find(name);
    if (given == nullptr) return;
    if (!given->is_string() || given->get<std::string>().size() > 32) {
        Problem(name, "must be a text of at most 32 characters");
        return;
    }
    value = given->get<std::string>();
}

void JsonReader::LongText(const char* name, std::string& value) {
    const nlohmann::ordered_json* given = Find(name);
    if (given == nullptr) return;
    if (!given->is_string() || given->get<std::string>().size() > 255) {
        Problem(name, "must be a text of at most 255 characters");
        return;
    }
    value = given->get<std::string>();
}

void JsonReader::Bytes(const char* name, std::vector<std::uint8_t>& value, std::size_t count) {
    const nlohmann::ordered_json* given = Find(name);
    if (given == nullptr) {
        value.resize(count, 0);
        return;
    }
    std::vector<std::uint8_t> bytes;
    if (!given->is_string() || !FromHex(given->get<std::string>(), bytes) || bytes.size() != count) {
        Problem(name, "must be " + std::to_string(count) + " bytes written as hex digits");
        value.resize(count, 0);
        return;
    }
    value = bytes;
}

void JsonReader::ReportUnknownKeys(const std::set<std::string>& alsoKnown) {
    for (const auto& [key, value] : object.items()) {
        if (!used.contains(key) && !alsoKnown.contains(key)) problems.push_back(where + ": unknown field '" + key + "'");
    }
}

}  // namespace pelra::roomtool
