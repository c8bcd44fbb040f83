// The generator, run again into a fresh folder, writes the same tree byte for
// byte as the build did.
#include "DataTestSupport.h"
#include "Support/RunProgram.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace datatest {
namespace {

namespace fs = std::filesystem;

// Relative path -> bytes of every file under root, but the build's stamp.
std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& root)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().filename() == ".generated")
            continue;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ReadFileBytes(entry.path().string(), bytes)) << entry.path();
        files[fs::relative(entry.path(), root).generic_string()] = std::move(bytes);
    }
    return files;
}

TEST(DataDeterminism, GeneratingAgainWritesTheSameBytes)
{
    const fs::path build = BuildDir();
    const fs::path generator = build / "Tools" / "AssetGen" / "AssetGen";
    ASSERT_TRUE(fs::is_regular_file(generator)) << generator << " (set HALCYRA_BUILD_DIR to the build folder)";
    ASSERT_TRUE(fs::is_directory(build / "Data"));

    const TempFolder temp("data");
    const fs::path out = temp.Path() / "Data";
    ASSERT_EQ(lxtest::RunProgram({generator.string(), out.string()}), 0) << generator << " " << out;

    const auto built = Tree(build / "Data");
    const auto again = Tree(out);
    ASSERT_FALSE(again.empty());
    for (const auto& [name, bytes] : again) {
        auto other = built.find(name);
        if (other == built.end()) {
            ADD_FAILURE() << name << " is written now but not by the build";
            continue;
        }
        EXPECT_TRUE(bytes == other->second) << name << " differs";
    }
    // Files a former generator left in the build folder are not the generator's doing.
    for (const auto& entry : built)
        if (!again.contains(entry.first))
            std::printf("note: %s in the build's Data/ is no longer generated\n", entry.first.c_str());
}

} // namespace
} // namespace datatest
