// The generated game folder holds what the content sources say, and nothing
// the build carried along by mistake.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace pelra::test {
namespace {

namespace fs = std::filesystem;

// The files below a folder, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& folder) {
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).generic_string());
    }
    return files;
}

TEST(GameFolderTest, MessageFolderHoldsExactlyTheMessageTexts) {
    std::set<std::string> expected = FilesBelow(fs::path(PELRA_CONTENT_DIR) / "messages");
    expected.erase("CMakeLists.txt");
    EXPECT_EQ(FilesBelow(fs::path(PELRA_GAME_DIR) / "data/world/messages"), expected);
}

}  // namespace
}  // namespace pelra::test
