// Score hand-over file fuzz target: whatever "data.txt" holds, the result
// screen gets a score from 0 to the counter's limit, and the file reader agrees
// with the text parser on what it read.
#include "Scene/ScoreReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

std::string g_dir;  // removed at exit

std::string ScorePath()
{
    static const std::string path = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "fuzz_score.XXXXXX").string();
        if (!mkdtemp(dir.data()))
            std::abort();
        g_dir = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(g_dir, ec);
        });
        return dir + "/data.txt";
    }();
    return path;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    for (bool moreFollows : {false, true}) {
        const ScoreText text = ParseScoreText(bytes, size, moreFollows);
        Check(text.score >= 0 && text.score <= MaxResultScore);
        Check(text.problem == ScoreTextProblem::None || text.score == 0);
    }

    const std::string path = ScorePath();
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr);
    Check(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    const int32_t score = ReadScoreFile(path.c_str());
    Check(score >= 0 && score <= MaxResultScore);
    if (size <= MaxScoreFileBytes)
        Check(score == ParseScoreText(bytes, size, false).score);
    unlink(path.c_str());
    return 0;
}
