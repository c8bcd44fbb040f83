// The one table of data file names, held against the code's own names, and
// every file present under exactly that name.
#include "DataFiles.h"
#include "DataTestSupport.h"

#include "Sound/GameSound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace datatest {

bool IsKnownDataPath(std::string_view path)
{
    for (const ModelFile& m : kModels)
        if (path == m.path)
            return true;
    for (const TextureFile& t : kTextures)
        if (path == t.path)
            return true;
    for (const SoundFile& s : kSounds)
        if (path == s.path)
            return true;
    return false;
}

namespace {

std::vector<std::string> AllPaths()
{
    std::vector<std::string> paths;
    for (const ModelFile& m : kModels)
        paths.push_back(m.path);
    for (const TextureFile& t : kTextures)
        paths.push_back(t.path);
    for (const SoundFile& s : kSounds)
        paths.push_back(s.path);
    return paths;
}

TEST(DataNames, SoundTableIsTheGameSoundTable)
{
    ASSERT_EQ(std::size(kSounds), size_t(SoundId_Count));
    for (int id = 0; id < SoundId_Count; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(kSounds[id].id, id);
        EXPECT_STREQ(kSounds[id].path, g_GameSoundTable[id].path);
        EXPECT_EQ(kSounds[id].loop, g_GameSoundTable[id].loop);
    }
}

// Names written in the code as literals are not reachable as constants; the
// sources are read instead, so a name added or mistyped there shows up here.
TEST(DataNames, EveryDataPathWrittenInTheCodeIsInTheTable)
{
    const std::string root = SourceRoot();
    if (root.empty())
        GTEST_SKIP() << "the source tree is not where this test was built from";
    const std::regex literal("\"(Data/[^\"\\\\\\n]*)\"");
    int found = 0;
    for (const char* folder : {"Src/System", "Src/Game"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(root) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
                const std::string path = (*it)[1].str();
                // Folder prefixes ("Data/Texture/") are joined to names elsewhere.
                if (path.back() == '/' || path.find('.', path.rfind('/')) == std::string::npos)
                    continue;
                ++found;
                EXPECT_TRUE(IsKnownDataPath(path)) << path << " in " << entry.path().string();
            }
        }
    }
    EXPECT_GE(found, SoundId_Count) << "the sound table alone names 23 files";
}

TEST(DataNames, EveryFileExistsUnderItsExactName)
{
    for (const std::string& path : AllPaths()) {
        SCOPED_TRACE(path);
        const std::filesystem::path p(path);
        std::error_code ec;
        ASSERT_TRUE(std::filesystem::is_regular_file(p, ec));
        EXPECT_GT(std::filesystem::file_size(p, ec), 0u);
        // The name as the folder lists it, byte for byte.
        bool listed = false;
        for (const auto& entry : std::filesystem::directory_iterator(p.parent_path()))
            listed = listed || entry.path().filename() == p.filename();
        EXPECT_TRUE(listed);
    }
    // One name each, differing only in case: two files.
    EXPECT_TRUE(std::filesystem::is_regular_file("Data/Texture/Cloud.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file("Data/Texture/cloud.png"));
}

} // namespace
} // namespace datatest
