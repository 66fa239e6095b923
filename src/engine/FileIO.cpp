/*
 * Reads and writes the game's two kinds of data file. Keyword files are read line by line with
 * ReadLine and turned into numbers or flags by the keyword parsers, with ReadSections handing each
 * section's lines to its reader. Binary files hold little-endian values and length-prefixed
 * fixed-width strings, packed through ByteReader and ByteWriter. WriteTextFile writes whole text
 * files, and ReplacingFile with SyncFolder replaces a file by writing a new one, syncing it and
 * renaming it over the old.
 */
#include "engine/FileIO.h"

#include "engine/ByteStream.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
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

// Reads N bytes; a short read leaves a partial tail, so the result is kept
// all-or-nothing: whatever the stream cannot give makes every byte zero.
template <std::size_t N>
std::array<std::uint8_t, N> ReadRaw(std::FILE* stream) {
    std::array<std::uint8_t, N> bytes{};
    if (std::fread(bytes.data(), 1, N, stream) != N) bytes.fill(0);
    return bytes;
}

template <std::size_t N>
ByteReader Over(const std::array<std::uint8_t, N>& bytes) {
    return ByteReader(bytes.data(), bytes.size());
}

void WriteBytes(std::FILE* stream, const ByteWriter& out) { std::fwrite(out.bytes.data(), 1, out.bytes.size(), stream); }

std::string ReadFixedString(std::FILE* stream, std::size_t width) {
    // The field is a length byte followed by width characters, read in one piece; a short read
    // gives an empty text.
    std::vector<std::uint8_t> bytes(1 + width);
    if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size()) return {};
    ByteReader in(bytes.data(), bytes.size());
    const std::uint8_t length = in.U8();
    // The text ends at its length or at the first zero byte, whichever is first.
    std::string chars = in.Text(width);
    // Length 3 over "abcdef" gives "abc"; length 10 over "ab" followed by zeros gives "ab".
    chars.resize(std::min<std::size_t>(length, chars.size()));
    SlashesForward(chars);
    return chars;
}

bool WriteFixedString(std::FILE* stream, std::string_view text, std::size_t width) {
    // A text longer than the field writes nothing and returns false; a shorter one is padded with
    // zeros up to width.
    if (text.size() > width) return false;
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(text.size()));
    out.Text(std::string(text), width);
    WriteBytes(stream, out);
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
    // Negating in unsigned arithmetic keeps "-2147483648" exact without signed overflow.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::int16_t ParseShort(std::string_view line) {
    // Keeps the low 16 bits: 70000 gives 4464.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(ParseInt(line))));
}

float ParseFloat(std::string_view line) {
    const std::string text(line);
    // Text with no number at its start gives 0.
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

// Only the exact text TRUE is true: "true" or "TRUE " gives false.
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
    // Stops at maxChunk characters even without a line break, leaving the rest of the line in the
    // stream.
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
    // Also stops at the first line NameIsSet rejects; that line is consumed but not kept.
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
            // Lines that match no keyword, such as comments or the values of unknown sections, are
            // read and dropped; the first matching section wins.
            if (line == section.keyword) {
                section.read(stream);
                break;
            }
        }
    }
}

// A short read gives zero, as ReadRaw does for every binary read here.
std::uint8_t FileIO::ReadByte(std::FILE* stream) const { return ReadRaw<1>(stream)[0]; }

std::int16_t FileIO::ReadInt16(std::FILE* stream) const { return Over(ReadRaw<2>(stream)).I16(); }

float FileIO::ReadFloat32(std::FILE* stream) const { return Over(ReadRaw<4>(stream)).F32(); }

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
    ByteWriter out;
    out.I16(value);
    WriteBytes(stream, out);
}

void FileIO::WriteFloat32(std::FILE* stream, float value) const {
    ByteWriter out;
    out.F32(value);
    WriteBytes(stream, out);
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

std::string KeywordListText(std::string_view keyword, const std::vector<std::string>& entries) {
    std::string text(keyword);
    text += '\n';
    // The keyword comes first, then one entry per line, then a blank line: "[X]" with "a" gives
    // "[X]\na\n\n".
    for (const std::string& entry : entries) text += entry + '\n';
    return text + '\n';
}

bool WriteTextFile(const std::string& path, std::string_view text) {
    FileHandle file(path, "wb");
    // Binary mode writes the bytes unchanged; success needs every byte written and the flush to
    // pass.
    return file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() && std::fflush(file.get()) == 0;
}

bool SyncFolder(const std::string& folder) {
    // An empty folder name means the current folder.
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) return false;
    // EINVAL, which fsync gives for a descriptor that cannot be synced, counts as success.
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
    ::close(descriptor);
    return synced;
}

ReplacingFile::ReplacingFile(std::string path)
    : path(std::move(path)), stream(std::fopen(NewPath().c_str(), "wb")) {}

ReplacingFile::~ReplacingFile() {
    // After Commit the stream is null; otherwise the unfinished new file is closed and removed,
    // and the file at path is left untouched.
    if (stream == nullptr) return;
    std::fclose(stream);
    std::remove(NewPath().c_str());
}

bool ReplacingFile::Commit() {
    if (stream == nullptr) return false;
    // Flush, stream error check and fsync must all pass before the rename, so the old file is only
    // replaced by a complete new one.
    const bool written = std::fflush(stream) == 0 && !std::ferror(stream) && ::fsync(::fileno(stream)) == 0;
    const bool closed = std::fclose(stream) == 0;
    // Cleared before any return so the destructor does not close the stream again.
    stream = nullptr;
    // On any failure the new file is removed and the file at path stays as it was.
    if (!written || !closed || std::rename(NewPath().c_str(), path.c_str()) != 0) {
        std::remove(NewPath().c_str());
        return false;
    }
    // The rename itself lives in the folder.
    return SyncFolder(std::filesystem::path(path).parent_path().string());
}

}  // namespace pelra
