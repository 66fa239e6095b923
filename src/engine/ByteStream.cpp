/*
 * Reads and writes little-endian values over bytes in memory. Every ByteReader read goes through
 * Take, which checks the bytes left and latches cutShort, and the wider reads are built from the
 * narrower ones. ByteWriter likewise builds its wider writes from narrower appends to its byte
 * vector.
 */
#include "engine/ByteStream.h"

#include <algorithm>
#include <cstring>

namespace pelra {

const std::uint8_t* ByteReader::Take(std::size_t count) {
    // Once cut short, every later Take fails too, even one that would fit, so all reads after a
    // damaged field give zero rather than misaligned values.
    if (cutShort || count > Left()) {
        cutShort = true;
        return nullptr;
    }
    const std::uint8_t* start = data + at;
    at += count;
    return start;
}

std::uint8_t ByteReader::U8() {
    const std::uint8_t* b = Take(1);
    return b ? b[0] : 0;
}

std::uint16_t ByteReader::U16() {
    const std::uint8_t* b = Take(2);
    // The first byte is the low one: bytes 0x34, 0x12 give 0x1234.
    return b ? static_cast<std::uint16_t>(b[0] | (b[1] << 8)) : 0;
}

std::uint32_t ByteReader::U32() {
    const std::uint8_t* b = Take(4);
    if (b == nullptr) return 0;
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

float ByteReader::F32() {
    const std::uint32_t bits = U32();
    float value;
    // The bits are copied unchanged, so this reads back exactly what ByteWriter::F32 wrote.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Vec3 ByteReader::V3() {
    Vec3 v;
    v.x = F32();
    v.y = F32();
    v.z = F32();
    return v;
}

std::string ByteReader::Text(std::size_t width) {
    const auto* chars = reinterpret_cast<const char*>(Take(width));
    if (chars == nullptr) return {};
    // The text stops at the first zero or fills the field: "ab\0c" in width 4 gives "ab".
    return std::string(chars, std::find(chars, chars + width, '\0'));
}

void ByteReader::Skip(std::size_t count) { Take(count); }

void ByteWriter::U16(std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::U32(std::uint32_t value) {
    // The lowest byte goes first: 0x11223344 is appended as 44 33 22 11.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

void ByteWriter::F32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
}

void ByteWriter::V3(Vec3 value) {
    F32(value.x);
    F32(value.y);
    F32(value.z);
}

void ByteWriter::Text(const std::string& text, std::size_t width) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    Zeros(width - text.size());
}

}  // namespace pelra
