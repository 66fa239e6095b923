#include "graphics/BmpFile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>

#include "engine/ByteStream.h"
#include "engine/FileIO.h"

namespace pelra {

namespace {

constexpr std::size_t fileHeaderBytes = 14;
constexpr std::uint32_t coreHeaderBytes = 12;
constexpr std::uint32_t infoHeaderMinimum = 16;  // the shortest OS/2 2.x header
// Compression codes whose pixel array has a fixed size.
constexpr std::uint32_t uncompressed = 0;
constexpr std::uint32_t runLength8 = 1;
constexpr std::uint32_t runLength4 = 2;
constexpr std::uint32_t bitFields = 3;
constexpr std::uint32_t alphaBitFields = 6;
// Run-length escapes, after a zero count.
constexpr std::uint8_t endOfLine = 0;
constexpr std::uint8_t endOfBitmap = 1;
constexpr std::uint8_t delta = 2;

struct Layout {
    std::uint32_t pixelOffset = 0;
    std::int64_t width = 0;
    std::int64_t rows = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = uncompressed;

    bool RunLength() const { return compression == runLength8 || compression == runLength4; }
    std::int64_t RowBytes() const { return (width * bits + 31) / 32 * 4; }
};

// Checks kind, size and compression from the headers, before anything is
// allocated for the pixels. Other faults are the decoder's.
bool ReadLayout(const std::uint8_t* head, std::size_t got, std::int64_t maxPixels, Layout& layout, std::string& why) {
    ByteReader in(head, got);
    const std::uint8_t b = in.U8(), m = in.U8();
    if (got < fileHeaderBytes + 4 || b != 'B' || m != 'M') {
        why = "not a Windows bitmap";
        return false;
    }
    in.Skip(4 + 4);  // file size, reserved
    layout.pixelOffset = in.U32();
    const std::uint32_t headerSize = in.U32();
    std::int64_t height = 0;
    if (headerSize == coreHeaderBytes && got >= 26) {
        layout.width = in.U16();
        height = in.U16();
        in.Skip(2);  // planes
        layout.bits = in.U16();
    } else if (headerSize >= infoHeaderMinimum && got >= 30) {
        layout.width = in.I32();
        height = in.I32();
        in.Skip(2);  // planes
        layout.bits = in.U16();
        if (headerSize >= 20 && got >= 34) layout.compression = in.U32();
    } else {
        why = "unknown bitmap header";
        return false;
    }
    layout.rows = height < 0 ? -height : height;  // negative: stored top-down
    if (layout.width <= 0 || layout.rows == 0) {
        why = "bad size";
        return false;
    }
    if (layout.width * layout.rows > maxPixels) {
        why = "too large (" + std::to_string(layout.width) + " x " + std::to_string(layout.rows) + " pixels, at most " +
              std::to_string(maxPixels) + ")";
        return false;
    }
    if (!layout.RunLength() && layout.compression != uncompressed && layout.compression != bitFields &&
        layout.compression != alphaBitFields) {
        // Embedded JPEG or PNG, CMYK and unknown codes: the decoder would read
        // them as plain pixels.
        why = "unsupported compression (" + std::to_string(layout.compression) + ")";
        return false;
    }
    return true;
}

// How many bytes of the file the pixels can use: all rows of a plain
// bitmap; for run-length data two bytes a pixel and an end of line a row,
// the most an encoder writes.
std::int64_t UsefulBytes(const Layout& layout) {
    if (layout.RunLength()) return layout.pixelOffset + (layout.width * 2 + 2) * layout.rows + 2;
    return layout.pixelOffset + layout.RowBytes() * layout.rows;
}

enum class RunLengthEnd { Marked, Unmarked, CutShort };

// Walks the run-length codes to the end-of-bitmap code. Without one, the data
// is whole when every row is complete; wholeEnd is then where the last whole
// code ends.
RunLengthEnd WalkRunLength(const std::vector<std::uint8_t>& bytes, const Layout& layout, std::size_t& wholeEnd) {
    std::size_t at = layout.pixelOffset;
    std::int64_t row = 0, column = 0;
    wholeEnd = at;
    while (at + 2 <= bytes.size()) {
        const std::uint8_t count = bytes[at], code = bytes[at + 1];
        std::size_t next = at + 2;
        if (count > 0) {
            column += count;
        } else if (code == endOfLine) {
            ++row;
            column = 0;
        } else if (code == endOfBitmap) {
            return RunLengthEnd::Marked;
        } else if (code == delta) {
            if (next + 2 > bytes.size()) break;
            column += bytes[next];
            row += bytes[next + 1];
            next += 2;
        } else {
            // Absolute mode: code pixels as they are, padded to a whole word.
            const std::size_t dataBytes = layout.compression == runLength8 ? code : (code + 1u) / 2;
            next += (dataBytes + 1) / 2 * 2;
            if (next > bytes.size()) break;
            column += code;
        }
        at = wholeEnd = next;
    }
    const bool rowsComplete = row >= layout.rows || (row == layout.rows - 1 && column >= layout.width);
    return rowsComplete ? RunLengthEnd::Unmarked : RunLengthEnd::CutShort;
}

// Adds what some writers leave out and the decoder cannot do without: the
// padding of the last row, the end-of-bitmap code after complete rows.
bool MendPixels(std::vector<std::uint8_t>& bytes, const Layout& layout, std::string& why) {
    if (!layout.RunLength()) {
        const std::int64_t lastRowBytes = (layout.width * layout.bits + 7) / 8;
        const std::int64_t needed = UsefulBytes(layout);
        if (static_cast<std::int64_t>(bytes.size()) < needed - layout.RowBytes() + lastRowBytes) {
            why = "pixel data cut short";
            return false;
        }
        bytes.resize(static_cast<std::size_t>(needed), 0);
        return true;
    }
    std::size_t wholeEnd = 0;
    switch (WalkRunLength(bytes, layout, wholeEnd)) {
        case RunLengthEnd::Marked: return true;
        case RunLengthEnd::Unmarked:
            bytes.resize(wholeEnd);
            bytes.insert(bytes.end(), {0, endOfBitmap});
            return true;
        case RunLengthEnd::CutShort: break;
    }
    why = "run-length data cut short";
    return false;
}

// The file's bytes as far as the pixels can use them, mended.
}  // namespace

bool ReadMendedBmp(const std::string& path, std::int64_t maxPixels, std::vector<std::uint8_t>& bytes, std::string& why) {
    FileHandle file(path, "rb");
    if (!file) {
        why = "cannot be opened";
        return false;
    }
    std::array<std::uint8_t, 34> head{};
    const std::size_t got = std::fread(head.data(), 1, head.size(), file.get());
    Layout layout;
    if (!ReadLayout(head.data(), got, maxPixels, layout, why)) return false;
    std::int64_t fileSize = 0;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) fileSize = std::ftell(file.get());
    const std::int64_t wanted = std::min(fileSize, UsefulBytes(layout));
    if (layout.pixelOffset >= fileSize || wanted > INT_MAX) {
        why = layout.pixelOffset >= fileSize ? "pixel data cut short" : "too large";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(wanted));
    std::rewind(file.get());
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        why = "cannot be read";
        return false;
    }
    return MendPixels(bytes, layout, why);
}

}  // namespace pelra
