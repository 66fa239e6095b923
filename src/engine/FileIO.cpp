#include "engine/FileIO.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace pelra {

namespace {

void SlashesForward(std::string& text) {
    std::replace(text.begin(), text.end(), '\\', '/');
}

// Reads up to count bytes; whatever the stream cannot give stays zero.
template <std::size_t N>
std::array<unsigned char, N> ReadRaw(std::FILE* stream) {
    std::array<unsigned char, N> bytes{};
    if (std::fread(bytes.data(), 1, N, stream) != N) {
        // A short read leaves a partial tail; keep the result all-or-nothing.
        bytes.fill(0);
    }
    return bytes;
}

std::string ReadFixedString(std::FILE* stream, std::size_t width) {
    std::uint8_t length = 0;
    std::string chars(width, '\0');
    if (std::fread(&length, 1, 1, stream) != 1 || std::fread(chars.data(), 1, width, stream) != width) {
        return {};
    }
    // The text ends at its length or at the first zero byte, whichever is first.
    chars.resize(std::min<std::size_t>({length, width, chars.find('\0')}));
    SlashesForward(chars);
    return chars;
}

bool WriteFixedString(std::FILE* stream, std::string_view text, std::size_t width) {
    if (text.size() > width) return false;
    std::string chars(width, '\0');
    std::copy(text.begin(), text.end(), chars.begin());
    const auto length = static_cast<std::uint8_t>(text.size());
    std::fwrite(&length, 1, 1, stream);
    std::fwrite(chars.data(), 1, width, stream);
    return true;
}

}  // namespace

namespace keyword {

std::int32_t ParseInt(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
    std::uint32_t value = 0;  // wraps in 32 bits instead of overflowing
    for (; at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])); ++at) {
        value = value * 10u + static_cast<std::uint32_t>(line[at] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::int16_t ParseShort(std::string_view line) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(ParseInt(line))));
}

float ParseFloat(std::string_view line) {
    const std::string text(line);
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

bool ParseBool(std::string_view line) { return line == "TRUE"; }

}  // namespace keyword

namespace {

// Reads one character, turning a CR LF pair into one LF.
int ReadCharacter(std::FILE* stream) {
    int c = std::fgetc(stream);
    if (c == '\r') {
        const int next = std::fgetc(stream);
        if (next == '\n') {
            c = '\n';
        } else if (next != EOF) {
            std::ungetc(next, stream);
        }
    }
    return c;
}

// Consumes a line break (LF or CR LF) if one comes next.
bool TakeLineBreak(std::FILE* stream) {
    const int c = std::fgetc(stream);
    if (c == '\n') return true;
    if (c == '\r') {
        const int next = std::fgetc(stream);
        if (next == '\n') return true;
        if (next != EOF) std::ungetc(next, stream);
    }
    if (c != EOF) std::ungetc(c, stream);
    return false;
}

}  // namespace

std::string FileIO::ReadLine(std::FILE* stream) const {
    std::string line;
    bool ended = false;  // by a line break or the end of the file
    while (!ended && static_cast<int>(line.size()) < maxChunk) {
        const int c = ReadCharacter(stream);
        if (c == EOF) {
            // The last character read is taken to be the line break, so a
            // last line without one loses its final character.
            if (!line.empty()) line.pop_back();
            ended = true;
        } else if (c == '\n') {
            ended = true;
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    // A line longer than a chunk goes on in the next read, whole: only a
    // line break is ever dropped, and one right after a full chunk is its own.
    if (!ended) TakeLineBreak(stream);
    SlashesForward(line);
    return line;
}

std::int16_t FileIO::ReadShort(std::FILE* stream) const { return keyword::ParseShort(ReadLine(stream)); }

std::int32_t FileIO::ReadInt(std::FILE* stream) const { return keyword::ParseInt(ReadLine(stream)); }

float FileIO::ReadFloat(std::FILE* stream) const { return keyword::ParseFloat(ReadLine(stream)); }

bool FileIO::ReadBool(std::FILE* stream) const { return keyword::ParseBool(ReadLine(stream)); }

std::vector<std::string> FileIO::ReadList(std::FILE* stream) const {
    std::vector<std::string> entries;
    while (!std::feof(stream)) {
        std::string line = ReadLine(stream);
        if (!NameIsSet(line)) break;
        entries.push_back(std::move(line));
    }
    return entries;
}

void FileIO::ReadSections(std::FILE* stream, std::initializer_list<KeywordSection> sections) const {
    while (!std::feof(stream) && !std::ferror(stream)) {
        const std::string line = ReadLine(stream);
        for (const KeywordSection& section : sections) {
            if (line == section.keyword) {
                section.read(stream);
                break;
            }
        }
    }
}

std::uint8_t FileIO::ReadByte(std::FILE* stream) const { return ReadRaw<1>(stream)[0]; }

std::int16_t FileIO::ReadInt16(std::FILE* stream) const {
    const auto b = ReadRaw<2>(stream);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

float FileIO::ReadFloat32(std::FILE* stream) const {
    const auto b = ReadRaw<4>(stream);
    const std::uint32_t bits = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Vec3 FileIO::ReadVec3(std::FILE* stream) const {
    Vec3 v;
    v.x = ReadFloat32(stream);
    v.y = ReadFloat32(stream);
    v.z = ReadFloat32(stream);
    return v;
}

std::string FileIO::ReadShortString(std::FILE* stream) const { return ReadFixedString(stream, shortStringChars); }

std::string FileIO::ReadLongString(std::FILE* stream) const { return ReadFixedString(stream, longStringChars); }

void FileIO::WriteByte(std::FILE* stream, std::uint8_t value) const { std::fwrite(&value, 1, 1, stream); }

void FileIO::WriteInt16(std::FILE* stream, std::int16_t value) const {
    const auto bits = static_cast<std::uint16_t>(value);
    const unsigned char bytes[2] = {static_cast<unsigned char>(bits & 0xFF), static_cast<unsigned char>(bits >> 8)};
    std::fwrite(bytes, 1, 2, stream);
}

void FileIO::WriteFloat32(std::FILE* stream, float value) const {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits & 0xFF), static_cast<unsigned char>((bits >> 8) & 0xFF),
                                    static_cast<unsigned char>((bits >> 16) & 0xFF), static_cast<unsigned char>(bits >> 24)};
    std::fwrite(bytes, 1, 4, stream);
}

void FileIO::WriteVec3(std::FILE* stream, Vec3 value) const {
    WriteFloat32(stream, value.x);
    WriteFloat32(stream, value.y);
    WriteFloat32(stream, value.z);
}

bool FileIO::WriteShortString(std::FILE* stream, std::string_view text) const {
    return WriteFixedString(stream, text, shortStringChars);
}

bool FileIO::WriteLongString(std::FILE* stream, std::string_view text) const {
    return WriteFixedString(stream, text, longStringChars);
}

bool SyncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) return false;
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
    ::close(descriptor);
    return synced;
}

ReplacingFile::ReplacingFile(std::string path)
    : path(std::move(path)), stream(std::fopen(NewPath().c_str(), "wb")) {}

ReplacingFile::~ReplacingFile() {
    if (stream == nullptr) return;
    std::fclose(stream);
    std::remove(NewPath().c_str());
}

bool ReplacingFile::Commit() {
    if (stream == nullptr) return false;
    const bool written = std::fflush(stream) == 0 && !std::ferror(stream) && ::fsync(::fileno(stream)) == 0;
    const bool closed = std::fclose(stream) == 0;
    stream = nullptr;
    if (!written || !closed || std::rename(NewPath().c_str(), path.c_str()) != 0) {
        std::remove(NewPath().c_str());
        return false;
    }
    // The rename itself lives in the folder.
    return SyncFolder(std::filesystem::path(path).parent_path().string());
}

}  // namespace pelra
