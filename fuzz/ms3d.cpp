// MilkShape 3D models (.ms3d): reading from a stream and from memory, the
// cross-reference check, and writing what was read: the written bytes read
// back to the same content and write again to the same bytes.

#include <cstring>

#include "FuzzSupport.h"
#include "graphics/Ms3dFile.h"

namespace {

using namespace pelra;

std::vector<std::uint8_t> Encoded(const ms3d::File& file) {
    std::string problem;
    const std::optional<std::vector<std::uint8_t>> bytes = ms3d::Encode(file, problem);
    // Names end at their first zero and counts are 16 bits, so whatever was
    // read always fits.
    fuzz::Check(bytes.has_value(), "a file read cannot be written: " + problem);
    return *bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WorkFolder();
    std::string problem;
    fuzz::MemoryStream in(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::optional<ms3d::File> read = ms3d::Read(in.get(), problem);
    std::string decodeProblem;
    const std::optional<ms3d::File> decoded = ms3d::Decode(data, size, decodeProblem);
    fuzz::Check(read.has_value() == decoded.has_value() && problem == decodeProblem,
                "reading a stream and decoding the same bytes disagree");
    if (!read) {
        fuzz::Check(!problem.empty(), "a refused file without a reason");
        return 0;
    }
    ms3d::FindBadReference(*read);

    const std::vector<std::uint8_t> bytes = Encoded(*read);
    // What was read is a prefix of the file, but for the text after the
    // zero that ends a name.
    fuzz::Check(bytes.size() <= size, "writing a file read makes it longer");
    const std::optional<ms3d::File> again = ms3d::Decode(bytes.data(), bytes.size(), problem);
    fuzz::Check(again.has_value(), "a written file does not read back: " + problem);
    fuzz::Check(Encoded(*again) == bytes, "reading a written file changes its bytes");
    fuzz::Check(ms3d::FindBadReference(*again) == ms3d::FindBadReference(*read),
                "a written file names other things than the file read");
    return 0;
}
