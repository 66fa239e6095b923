#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Vec3.h"

namespace pelra {

// Little-endian values read from bytes in memory. A read that would pass the
// end takes nothing, gives zero (or an empty text) and marks the reader cut
// short, so a damaged file can never make it read out of bounds.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    std::size_t Left() const { return size - at; }
    std::size_t Position() const { return at; }
    // Some read wanted more bytes than were left.
    bool CutShort() const { return cutShort; }

    std::uint8_t U8();
    std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
    std::uint16_t U16();
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32();
    Vec3 V3();
    // A zero-filled character field of width bytes; the text ends at the
    // first zero.
    std::string Text(std::size_t width);
    void Skip(std::size_t count);

private:
    // Where count bytes start, or null (and cut short) when they are not there.
    const std::uint8_t* Take(std::size_t count);

    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool cutShort = false;
};

// Little-endian values appended to bytes in memory.
class ByteWriter {
public:
    void U8(std::uint8_t value) { bytes.push_back(value); }
    void I8(std::int8_t value) { U8(static_cast<std::uint8_t>(value)); }
    void U16(std::uint16_t value);
    void I16(std::int16_t value) { U16(static_cast<std::uint16_t>(value)); }
    void U32(std::uint32_t value);
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void F32(float value);
    void V3(Vec3 value);
    // The text, then zeros up to width; the caller has checked that it fits.
    void Text(const std::string& text, std::size_t width);
    void Zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }

    std::vector<std::uint8_t> bytes;
};

}  // namespace pelra
