#pragma once

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "engine/Record.h"

namespace pelra::roomtool {

// Bytes as lower-case hex text, and back; false on a malformed text.
std::string ToHex(const std::vector<std::uint8_t>& bytes);
bool FromHex(const std::string& text, std::vector<std::uint8_t>& bytes);

// The double that prints as the float's shortest exact text ("0.1", not
// "0.10000000149011612") and still converts back to the same float.
double ShortestDouble(float value);

// A float as JSON: a number when finite; JSON has no infinities or NaN, so
// those are the texts "inf", "-inf" and "nan:" with the float's bits in hex,
// which keeps every bit for the way back.
nlohmann::ordered_json FloatJson(float value);
// False, with what is wrong in why and value left alone, when the JSON is
// neither a number a float can hold nor such a text.
bool FloatFromJson(const nlohmann::ordered_json& json, float& value, std::string& why);

// Texts of room files are Latin-1 bytes (the game's font has those 256
// glyphs); JSON texts are UTF-8, so each byte becomes the code point of the
// same number and back. A text from JSON fails when it has a character
// beyond Latin-1, a zero (which would end it in the file) or more than limit
// bytes; backslashes become slashes, as the game reads them.
nlohmann::ordered_json TextJson(const std::string& text);
bool TextFromJson(const nlohmann::ordered_json& json, std::size_t limit, std::string& text);

// Puts each visited field into a JSON object under its name.
class JsonWriter : public RecordVisitor {
public:
    explicit JsonWriter(nlohmann::ordered_json& object) : object(object) {}
    void Byte(const char* name, std::uint8_t& value) override { object[name] = value; }
    void Flag(const char* name, bool& value) override { object[name] = value; }
    void Int16(const char* name, std::int16_t& value) override { object[name] = value; }
    void Float(const char* name, float& value) override { object[name] = FloatJson(value); }
    void Vector(const char* name, Vec3& value) override {
        object[name] = {FloatJson(value.x), FloatJson(value.y), FloatJson(value.z)};
    }
    void ShortText(const char* name, std::string& value) override { object[name] = TextJson(value); }
    void LongText(const char* name, std::string& value) override { object[name] = TextJson(value); }
    void Bytes(const char* name, std::vector<std::uint8_t>& value, std::size_t) override { object[name] = ToHex(value); }

private:
    nlohmann::ordered_json& object;
};

// Takes each visited field from a JSON object where it is given; a missing
// field keeps the value it had (the class default). Wrong kinds and values
// out of range are collected as problems, prefixed with where. Every field
// of the readable room is checked here, so none can throw or be converted
// silently.
class JsonReader : public RecordVisitor {
public:
    // Something other than an object is a problem and gives no fields.
    JsonReader(const nlohmann::ordered_json& object, std::string where, std::vector<std::string>& problems);

    void Byte(const char* name, std::uint8_t& value) override;
    void Flag(const char* name, bool& value) override;
    void Int16(const char* name, std::int16_t& value) override;
    void Float(const char* name, float& value) override;
    void Vector(const char* name, Vec3& value) override;
    void ShortText(const char* name, std::string& value) override;
    void LongText(const char* name, std::string& value) override;
    void Bytes(const char* name, std::vector<std::uint8_t>& value, std::size_t count) override;

    // Fields outside the records. Each is true (or not null) only when the
    // field is given and of its kind; a field of another kind is a problem.
    bool WholeNumber(const char* name, long long low, long long high, long long& result);
    bool Text(const char* name, std::string& value);
    const nlohmann::ordered_json* Object(const char* name);
    const nlohmann::ordered_json* List(const char* name);
    // The field as given, of any kind; null when left out.
    const nlohmann::ordered_json* Given(const char* name);

    // Reports keys of the object that no field took (a misspelt field).
    void ReportUnknownKeys(const std::set<std::string>& alsoKnown = {});

private:
    void Problem(const char* name, const std::string& text);

    const nlohmann::ordered_json& object;
    std::string where;
    std::vector<std::string>& problems;
    std::set<std::string> used;
};

}  // namespace pelra::roomtool
