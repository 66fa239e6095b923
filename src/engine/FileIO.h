#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vec3.h"

namespace pelra {

// Names shorter than 2 characters count as not set; a list of names ends at
// the first line that is none.
inline bool NameIsSet(const std::string& name) { return name.size() >= 2; }

// A keyword line and the reader of the section that follows it.
struct KeywordSection {
    std::string_view keyword;
    std::function<void(std::FILE*)> read;
};

// Text and binary primitives over a stream that the caller opens and closes.
// Keyword files are line based; binary records are little-endian and
// unpadded. Reads past the end give an empty line or zero bytes.
class FileIO {
public:
    static constexpr int maxChunk = 254;
    static constexpr std::size_t shortStringChars = 32;
    static constexpr std::size_t longStringChars = 255;

    // Keyword-file value kinds, each consuming one line.
    std::string ReadLine(std::FILE* stream) const;
    std::int16_t ReadShort(std::FILE* stream) const;
    std::int32_t ReadInt(std::FILE* stream) const;
    float ReadFloat(std::FILE* stream) const;
    bool ReadBool(std::FILE* stream) const;
    // Entry lines up to the first line shorter than 2 characters or the end.
    std::vector<std::string> ReadList(std::FILE* stream) const;
    // The loop every keyword loader runs: each line is tested against the
    // keywords in order; a match hands the stream to that section's reader.
    void ReadSections(std::FILE* stream, std::initializer_list<KeywordSection> sections) const;

    // Binary records.
    std::uint8_t ReadByte(std::FILE* stream) const;
    std::int16_t ReadInt16(std::FILE* stream) const;
    float ReadFloat32(std::FILE* stream) const;
    Vec3 ReadVec3(std::FILE* stream) const;
    std::string ReadShortString(std::FILE* stream) const;
    std::string ReadLongString(std::FILE* stream) const;

    void WriteByte(std::FILE* stream, std::uint8_t value) const;
    void WriteInt16(std::FILE* stream, std::int16_t value) const;
    void WriteFloat32(std::FILE* stream, float value) const;
    void WriteVec3(std::FILE* stream, Vec3 value) const;
    // Refuse (write nothing, return false) a text longer than its field, so a
    // length byte never disagrees with the stored characters.
    [[nodiscard]] bool WriteShortString(std::FILE* stream, std::string_view text) const;
    [[nodiscard]] bool WriteLongString(std::FILE* stream, std::string_view text) const;
};

// The value kinds applied to an already read line.
namespace keyword {
std::int16_t ParseShort(std::string_view line);
std::int32_t ParseInt(std::string_view line);
float ParseFloat(std::string_view line);
bool ParseBool(std::string_view line);
}  // namespace keyword

// A keyword list as ReadSections and ReadList take it: the keyword line,
// one entry a line and the short line that closes the list.
std::string KeywordListText(std::string_view keyword, const std::vector<std::string>& entries);

// Writes text as the whole file at path; false when it cannot be written.
[[nodiscard]] bool WriteTextFile(const std::string& path, std::string_view text);

// RAII owner of a C stream, for callers that open files for FileIO.
class FileHandle {
public:
    FileHandle(const std::string& path, const char* mode) : stream(std::fopen(path.c_str(), mode)) {}
    ~FileHandle() { if (stream) std::fclose(stream); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    explicit operator bool() const { return stream != nullptr; }
    std::FILE* get() const { return stream; }

private:
    std::FILE* stream;
};

// Syncs a folder's own entries (names created, renamed or removed in it) to
// disk; a file system that cannot sync folders counts as synced.
bool SyncFolder(const std::string& folder);

// A file written beside its final place ("<path>.new") and moved over it
// only once it is complete and on disk, so the old file survives a write
// that never finishes. Without Commit the unfinished file is removed.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    explicit operator bool() const { return stream != nullptr; }
    std::FILE* get() const { return stream; }
    // Flushes, syncs, renames and syncs the folder, so a committed file
    // survives a power cut; false (and the old file kept) on any failure.
    [[nodiscard]] bool Commit();
    std::string NewPath() const { return path + ".new"; }

private:
    std::string path;
    std::FILE* stream;
};

}  // namespace pelra
