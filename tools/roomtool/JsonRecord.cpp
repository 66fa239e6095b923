/*
 * Converts the fields of room records between their binary-file forms and JSON: floats, Latin-1
 * texts and hex byte strings each get a pair of conversions. JsonReader wraps one JSON object.
 * Each visitor call looks up its field through Given, which marks the name as used, then checks
 * the kind and range. On a problem it appends a message prefixed with where and mostly leaves the
 * value as it was. ReportUnknownKeys belongs after every field has been visited, since it reports
 * whatever no call has taken.
 */
#include "JsonRecord.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace pelra::roomtool {

namespace {

// Lower-case digits, indexed by a 4-bit value.
constexpr char hexDigits[] = "0123456789abcdef";

// Accepts both cases; -1 marks a character that is not a hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

double ShortestDouble(float value) {
    char text[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same float, for
    // example 0.1f gives "0.1". One byte is held back for the terminator that strtod needs.
    const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

nlohmann::ordered_json FloatJson(float value) {
    if (std::isfinite(value)) return ShortestDouble(value);
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // The bits are kept whole, so the NaN's sign and payload survive the round trip.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    std::string text = "nan:";
    // Eight digits, most significant first; for example, bits 0x7FC00000 give "nan:7fc00000".
    for (int shift = 28; shift >= 0; shift -= 4) text.push_back(hexDigits[(bits >> shift) & 0x0F]);
    return text;
}

bool FloatFromJson(const nlohmann::ordered_json& json, float& value, std::string& why) {
    if (json.is_number()) {
        const double number = json.get<double>();
        // Above this a double rounds to infinity as a float; converting it
        // would not even be defined.
        constexpr double floatLimit = 0x1.ffffffp127;
        // Written as a negated less-than, so a NaN number fails the test as well.
        if (!(std::fabs(number) < floatLimit)) {
            why = "is beyond the range of a float; an infinity is written \"inf\" or \"-inf\"";
            return false;
        }
        // Between the largest float and the limit a number rounds down to it.
        value = static_cast<float>(std::clamp(number, -static_cast<double>(std::numeric_limits<float>::max()),
                                              static_cast<double>(std::numeric_limits<float>::max())));
        return true;
    }
    // Any other kind becomes an empty text, which fails every test below and gets the general
    // message.
    const std::string text = json.is_string() ? json.get<std::string>() : std::string();
    if (text == "inf" || text == "-inf") {
        value = text == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        return true;
    }
    std::vector<std::uint8_t> bytes;
    // 12 is the length of "nan:" plus eight digits; rfind at position 0 checks only the prefix.
    if (text.size() != 12 || text.rfind("nan:", 0) != 0 || !FromHex(text.substr(4), bytes)) {
        why = "must be a number, \"inf\", \"-inf\" or \"nan:\" with eight hex digits";
        return false;
    }
    // The bytes are joined most significant first, the order FloatJson wrote them in.
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                               static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    const float read = std::bit_cast<float>(bits);
    // Bits that are no NaN would be a second spelling of a number.
    if (!std::isnan(read)) {
        why = "holds \"" + text + "\", whose bits are no NaN; write the number itself";
        return false;
    }
    value = read;
    return true;
}

nlohmann::ordered_json TextJson(const std::string& text) {
    std::string utf8;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            utf8.push_back(c);
        } else {
            // Each byte from 0x80 up becomes two UTF-8 bytes; for example, 0xE9 becomes 0xC3 0xA9.
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

bool TextFromJson(const nlohmann::ordered_json& json, std::size_t limit, std::string& text) {
    if (!json.is_string()) return false;
    const std::string& utf8 = json.get_ref<const std::string&>();
    std::string bytes;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // A zero byte is refused, since it would end the text in the file.
        if (lead == 0) return false;
        if (lead < 0x80) {
            bytes.push_back(lead == '\\' ? '/' : static_cast<char>(lead));
            continue;
        }
        // Only the two-byte forms of U+0080 to U+00FF are Latin-1.
        if ((lead != 0xC2 && lead != 0xC3) || at + 1 == utf8.size()) return false;
        // The check above guarantees that a second byte exists before it is read.
        const auto next = static_cast<unsigned char>(utf8[++at]);
        if ((next & 0xC0) != 0x80) return false;
        // For example, 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
        bytes.push_back(static_cast<char>(((lead & 0x1F) << 6) | (next & 0x3F)));
    }
    // The limit counts decoded bytes, so 32 accented characters fit even though they take 64 bytes
    // of UTF-8.
    if (bytes.size() > limit) return false;
    // text is written only on success, so on failure the caller's value stays as it was.
    text = std::move(bytes);
    return true;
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
    // An odd length cannot form whole bytes.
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

JsonReader::JsonReader(const nlohmann::ordered_json& object, std::string where, std::vector<std::string>& problems)
    : object(object), where(std::move(where)), problems(problems) {
    // The problem is reported once here; after this, Given returns null for every field, so no
    // problems are added per field.
    if (!object.is_object()) problems.push_back(this->where + " must be an object {...}");
}

const nlohmann::ordered_json* JsonReader::Given(const char* name) {
    // The name counts as used even when it is absent, so ReportUnknownKeys never reports a field
    // that was asked for.
    used.insert(name);
    if (!object.is_object()) return nullptr;
    const auto found = object.find(name);
    // The pointer refers into object and is valid only while object lives.
    return found == object.end() ? nullptr : &*found;
}

void JsonReader::Problem(const char* name, const std::string& text) {
    problems.push_back(where + ": field '" + name + "' " + text);
}

bool JsonReader::WholeNumber(const char* name, long long low, long long high, long long& result) {
    const nlohmann::ordered_json* value = Given(name);
    if (value == nullptr) return false;
    if (!value->is_number_integer()) {
        Problem(name, "must be a whole number");
        return false;
    }
    // Beyond the range of long long a number would read as a negative one.
    const bool huge =
        value->is_number_unsigned() && value->get<unsigned long long>() > static_cast<unsigned long long>(high);
    const auto number = value->get<long long>();
    if (huge || number < low || number > high) {
        Problem(name, "must lie in " + std::to_string(low) + " to " + std::to_string(high));
        return false;
    }
    result = number;
    return true;
}

bool JsonReader::Text(const char* name, std::string& value) {
    const nlohmann::ordered_json* given = Given(name);
    if (given == nullptr) return false;
    if (!given->is_string()) {
        Problem(name, "must be a text");
        return false;
    }
    value = given->get<std::string>();
    return true;
}

const nlohmann::ordered_json* JsonReader::Object(const char* name) {
    const nlohmann::ordered_json* given = Given(name);
    // An absent field gives null with no problem, so a caller can tell it from a wrong kind only
    // by looking at problems.
    if (given == nullptr || given->is_object()) return given;
    Problem(name, "must be an object {...}");
    return nullptr;
}

const nlohmann::ordered_json* JsonReader::List(const char* name) {
    const nlohmann::ordered_json* given = Given(name);
    if (given == nullptr || given->is_array()) return given;
    Problem(name, "must be a list [...]");
    return nullptr;
}

void JsonReader::Byte(const char* name, std::uint8_t& value) {
    long long number = 0;
    // On failure the value keeps its default.
    if (WholeNumber(name, 0, 255, number)) value = static_cast<std::uint8_t>(number);
}

void JsonReader::Flag(const char* name, bool& value) {
    const nlohmann::ordered_json* given = Given(name);
    if (given == nullptr) return;
    if (given->is_boolean()) {
        value = given->get<bool>();
    } else {
        Problem(name, "must be true or false");
    }
}

void JsonReader::Int16(const char* name, std::int16_t& value) {
    long long number = 0;
    if (WholeNumber(name, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(), number)) {
        value = static_cast<std::int16_t>(number);
    }
}

void JsonReader::Float(const char* name, float& value) {
    const nlohmann::ordered_json* given = Given(name);
    std::string why;
    // FloatFromJson leaves value alone when it fails, so a bad field keeps its default.
    if (given != nullptr && !FloatFromJson(*given, value, why)) Problem(name, why);
}

void JsonReader::Vector(const char* name, Vec3& value) {
    const nlohmann::ordered_json* given = Given(name);
    if (given == nullptr) return;
    if (!given->is_array() || given->size() != 3) {
        Problem(name, "must be three numbers [x, y, z]");
        return;
    }
    // Reading into a copy means that one bad axis leaves all three axes unchanged. Only the first
    // bad axis is reported, so [1, "a", 3] gives a message about y.
    Vec3 read;
    float* axes[3] = {&read.x, &read.y, &read.z};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        std::string why;
        if (!FloatFromJson((*given)[axis], *axes[axis], why)) {
            Problem(name, std::string(1, "xyz"[axis]) + " " + why);
            return;
        }
    }
    value = read;
}

void JsonReader::ShortText(const char* name, std::string& value) {
    const nlohmann::ordered_json* given = Given(name);
    if (given == nullptr) return;
    // The limit is 32 bytes, checked after decoding from UTF-8.
    if (!TextFromJson(*given, 32, value)) Problem(name, "must be a Latin-1 text of at most 32 characters");
}

void JsonReader::LongText(const char* name, std::string& value) {
    const nlohmann::ordered_json* given = Given(name);
    if (given == nullptr) return;
    if (!TextFromJson(*given, 255, value)) Problem(name, "must be a Latin-1 text of at most 255 characters");
}

void JsonReader::Bytes(const char* name, std::vector<std::uint8_t>& value, std::size_t count) {
    const nlohmann::ordered_json* given = Given(name);
    if (given == nullptr) {
        // resize keeps the first count bytes already held and fills any new ones with zero, so the
        // field always ends up count bytes long.
        value.resize(count, 0);
        return;
    }
    std::vector<std::uint8_t> bytes;
    // The length must match exactly; a hex text that is too short or too long is refused like a
    // malformed one.
    if (!given->is_string() || !FromHex(given->get<std::string>(), bytes) || bytes.size() != count) {
        Problem(name, "must be " + std::to_string(count) + " bytes written as hex digits");
        value.resize(count, 0);
        return;
    }
    value = bytes;
}

// alsoKnown lets the caller name keys it reads by some means other than these calls.
void JsonReader::ReportUnknownKeys(const std::set<std::string>& alsoKnown) {
    // A value that is not an object was already reported by the constructor.
    if (!object.is_object()) return;
    for (const auto& [key, value] : object.items()) {
        if (!used.contains(key) && !alsoKnown.contains(key)) problems.push_back(where + ": unknown field '" + key + "'");
    }
}

}  // namespace pelra::roomtool
