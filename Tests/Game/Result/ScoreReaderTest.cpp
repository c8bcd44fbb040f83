// The score hand-over file's reader: what a file may hold and what score it gives.
#include "Scene/ScoreReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// A path of this process's own under the temporary directory.
std::string TempPath(const char* stem, const char* extension)
{
    // The process id in the name keeps test processes running side by side from sharing one file;
    // stem "halcyra-score", pid 1234 and ".txt" give "halcyra-score-1234.txt".
    const std::string name = std::string(stem) + "-" + std::to_string(getpid()) + extension;
    return (std::filesystem::temp_directory_path() / name).string();
}

using P = ScoreTextProblem;

// One call to ParseScoreText: the bytes given, whether they are only the start of a longer file,
// and the score and problem expected back.
struct Case {
    std::string text;
    bool moreFollows;
    int32_t score;
    ScoreTextProblem problem;
};

TEST(ScoreReaderTest, ParsesLikePercentDWithARangeCheckAndTheCounterLimit)
{
    // Above 999 the score is capped (for example "1000" gives 999), while 2147483648, one past the
    // largest int32_t, is OutOfRange with score 0. With moreFollows set, a number that reaches the
    // buffer's end could continue in the file, so it counts as OutOfRange, and all blanks count as
    // NotANumber.
    const Case cases[] = {
        {"43", false, 43, P::None},
        {"0", false, 0, P::None},
        {"999", false, 999, P::None},
        {"1000", false, 999, P::None},        // more than the counter shows
        {"2147483647", false, 999, P::None},  // the largest int still counts as a score
        {"2147483648", false, 0, P::OutOfRange},
        {"99999999999", false, 0, P::OutOfRange},
        {"00000000000000000000043", false, 43, P::None},
        {"", false, 0, P::Empty},
        {" \t\r\n", false, 0, P::Empty},
        {"abc", false, 0, P::NotANumber},
        {"x43", false, 0, P::NotANumber},
        {"-", false, 0, P::NotANumber},
        {"+", false, 0, P::NotANumber},
        {"- 5", false, 0, P::NotANumber},
        {std::string("\0" "43", 3), false, 0, P::NotANumber},
        {"-5", false, 0, P::Negative},
        {"-99999999999", false, 0, P::Negative},
        {"-0", false, 0, P::None},
        {"+12", false, 12, P::None},
        {"  7\n", false, 7, P::None},
        {"12abc", false, 12, P::None},  // what follows the number is not read
        {"12 34", false, 12, P::None},
        // Only the start of a longer file was read.
        {"43" + std::string(30, ' '), true, 43, P::None},
        {std::string(32, '0'), true, 0, P::OutOfRange},
        {std::string(31, ' ') + "4", true, 0, P::OutOfRange},
        {std::string(32, ' '), true, 0, P::NotANumber},
    };
    for (const Case& c : cases) {
        // The trace names the failing text, since the loop reports no case index.
        SCOPED_TRACE("\"" + c.text + "\"" + (c.moreFollows ? " and more" : ""));
        // Data and size are passed rather than a C string so that the case with a leading NUL
        // keeps all three bytes.
        const ScoreText parsed = ParseScoreText(c.text.data(), c.text.size(), c.moreFollows);
        EXPECT_EQ(parsed.score, c.score);
        // The problem actually found is printed by name when it differs.
        EXPECT_EQ(parsed.problem, c.problem) << ScoreTextProblemName(parsed.problem);
    }
}

TEST(ScoreReaderTest, ReadsNoMoreThanTheStartOfTheFile)
{
    const std::string file = TempPath("halcyra-score", ".txt");
    const char* path = file.c_str();
    struct FileCase {
        std::string content;
        int32_t score;
    };
    // A 100000-digit file gives 0, the same as the cut-off buffer of digits above, while a valid
    // score followed by 100000 spaces still gives 43.
    const FileCase cases[] = {
        {"43" + std::string(100000, ' '), 43},
        {std::string(100000, '7'), 0},
        {"  85\n", 85},
    };
    for (const FileCase& c : cases) {
        // Each case reopens with "wb", which truncates the previous content and writes "\n" as is.
        FILE* f = std::fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.content.data(), 1, c.content.size(), f);
        std::fclose(f);
        EXPECT_EQ(ReadScoreFile(path), c.score);
    }
    // One file serves every case, so it is removed only after the loop.
    std::remove(path);
}

TEST(ScoreReaderTest, ADirectoryInPlaceOfTheFileIsReportedAndGivesZero)
{
    const std::string dir = TempPath("halcyra-score", ".dir");
    const char* path = dir.c_str();
    std::filesystem::create_directory(path);
    // The report on stderr must name the path that could not be read.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadScoreFile(path), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), std::string::npos) << err;
    std::filesystem::remove(path);
}

} // namespace
