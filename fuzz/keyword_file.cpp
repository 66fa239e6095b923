// The keyword-file and binary-record primitives of FileIO over any bytes:
// every value kind, lists and the section loop, and the fixed-width texts,
// which must write back and read again to the same text.

#include "FuzzSupport.h"
#include "engine/FileIO.h"

namespace {

using namespace pelra;

void CheckLine(const std::string& line) {
    fuzz::Check(line.size() <= static_cast<std::size_t>(FileIO::maxChunk), "a line longer than a chunk");
    fuzz::Check(line.find('\\') == std::string::npos, "a backslash left in a line");
}

void CheckText(const FileIO& io, const std::string& text, std::size_t width) {
    fuzz::Check(text.size() <= width, "a text longer than its field");
    fuzz::Check(text.find('\\') == std::string::npos && text.find('\0') == std::string::npos,
                "a backslash or zero left in a text");
    fuzz::MemoryOutput out;
    const bool written = width == FileIO::shortStringChars ? io.WriteShortString(out.get(), text)
                                                           : io.WriteLongString(out.get(), text);
    fuzz::Check(written, "a text read does not fit its field when written");
    fuzz::MemoryStream in(out.Bytes());
    const std::string again =
        width == FileIO::shortStringChars ? io.ReadShortString(in.get()) : io.ReadLongString(in.get());
    fuzz::Check(again == text, "a text written reads back different");
}

// Reads the whole stream as sections of each value kind.
void ReadAsSections(const FileIO& io, std::string_view bytes) {
    fuzz::MemoryStream in(bytes);
    io.ReadSections(in.get(), {
        {"[VALUES]",
         [&](std::FILE* s) {
             CheckLine(io.ReadLine(s));
             io.ReadShort(s);
             io.ReadInt(s);
             io.ReadFloat(s);
             io.ReadBool(s);
         }},
        {"[LIST]",
         [&](std::FILE* s) {
             for (const std::string& entry : io.ReadList(s)) {
                 CheckLine(entry);
                 fuzz::Check(NameIsSet(entry), "a list entry shorter than two characters");
             }
         }},
        {"[RECORD]",
         [&](std::FILE* s) {
             io.ReadByte(s);
             io.ReadInt16(s);
             io.ReadFloat32(s);
             io.ReadVec3(s);
             CheckText(io, io.ReadShortString(s), FileIO::shortStringChars);
             CheckText(io, io.ReadLongString(s), FileIO::longStringChars);
         }},
    });
}

// Reads the whole stream with one kind until its end.
void ReadAll(const FileIO& io, std::string_view bytes, int kind) {
    fuzz::MemoryStream in(bytes);
    std::FILE* s = in.get();
    // Every read takes at least one byte, or ends the stream.
    for (std::size_t guard = 0; guard <= bytes.size() + 1 && !std::feof(s); ++guard) {
        switch (kind) {
            case 0: CheckLine(io.ReadLine(s)); break;
            case 1: io.ReadList(s); break;
            case 2: CheckText(io, io.ReadShortString(s), FileIO::shortStringChars); break;
            case 3: CheckText(io, io.ReadLongString(s), FileIO::longStringChars); break;
            default: io.ReadVec3(s); break;
        }
    }
    fuzz::Check(std::feof(s) != 0 || bytes.empty(), "reading made no progress through the stream");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WorkFolder();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const FileIO io;
    ReadAsSections(io, bytes);
    for (int kind = 0; kind < 5; ++kind) ReadAll(io, bytes, kind);
    keyword::ParseShort(bytes);
    keyword::ParseInt(bytes);
    keyword::ParseFloat(bytes);
    keyword::ParseBool(bytes);
    return 0;
}
