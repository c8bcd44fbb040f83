// The real executable with its Data/ folder missing, cut short or corrupted:
// it still runs from the title through a play and the result back to the
// title, ends with status 0 when Esc is pressed, shows no message and (in the
// sanitizer build) draws no report. What cannot be read is not drawn or not
// heard. Each run has a working folder of its own with a damaged copy of the
// build's Data/.
#include "Support/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>


namespace fs = std::filesystem;

namespace {

using gameprocess::GameRun;

// Starts the game in workDir with the test's environment (less any
// HALCYRA_TEST_ variable) plus extra; kills it after timeoutMs.
GameRun RunGameIn(const fs::path& workDir, const std::vector<std::string>& extra, int timeoutMs)
{
    return gameprocess::Run(workDir, extra, timeoutMs);
}

// A working folder of the test's own with a Data/ to fill.
class WorkDir : public TempFolder
{
public:
    explicit WorkDir(const std::string& name) : TempFolder("data-" + name) { fs::create_directories(Path() / "Data"); }
};

// The build's Data/ copied into dir/Data, each file's bytes passed through damage.
void CopyData(const fs::path& dir, const std::function<void(std::string&)>& damage)
{
    const fs::path from = fs::current_path() / "Data";
    ASSERT_TRUE(fs::is_directory(from)) << from;
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        const fs::path to = dir / "Data" / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(to);
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        damage(bytes);
        std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ++files;
    }
    ASSERT_GT(files, 100) << "the generated data";
}

// Title, a click, the play with walking, mouse-look, shots, a beam burst and a
// lead-beam press, time up (the clock jumps the 99 seconds), the result screen,
// a click back to the title, Esc. The title hands over about 93 frames after
// its click and the countdown takes 222, so the play runs from about frame 345;
// the result comes 138 frames after time up and the title 70 after its click.
const char* const Script = "f30:down:LBUTTON;f33:up:LBUTTON;"
                           "f350:down:W;f350:down:LBUTTON;f360:down:SPACE;f370:cursor:900,300;"
                           "f370:down:RBUTTON;f372:up:RBUTTON;f375:down:MBUTTON;f377:up:MBUTTON;"
                           "f390:down:D;f410:up:W;f410:up:D;f420:up:SPACE;f420:up:LBUTTON;"
                           "f430:advance:99000;"
                           "f600:down:LBUTTON;f602:up:LBUTTON;"
                           "f720:key:ESC";

void ExpectWholeLoop(const WorkDir& dir)
{
    // Only the result screen removes the score file, and only the play's time
    // up leads there: gone at the end, the run went through both.
    std::ofstream(dir.Path() / "data.txt") << "7";
    const GameRun run =
        RunGameIn(dir.Path(), {"HALCYRA_TEST_VIRTUAL_CLOCK=1", std::string("HALCYRA_TEST_INPUT=") + Script}, 240000);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("runtime error"), std::string::npos) << run.errors;
    // Message boxes go to stderr headless; a damaged file is no reason for one.
    for (const char8_t* caption : {u8"エラー: ", u8"Direct3D初期化失敗: ", u8"サウンド初期化失敗: "})
        EXPECT_EQ(run.errors.find(reinterpret_cast<const char*>(caption)), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(dir.Path() / "data.txt")) << "the result screen was never reached";
}

TEST(DamagedDataTest, AnEmptyDataFolderPlaysSilentlyAndUnseen)
{
    WorkDir dir("empty");
    ExpectWholeLoop(dir);
}

TEST(DamagedDataTest, EveryFileCutToHalfItsSize)
{
    WorkDir dir("half");
    CopyData(dir.Path(), [](std::string& bytes) { bytes.resize(bytes.size() / 2); });
    ExpectWholeLoop(dir);
}

TEST(DamagedDataTest, EveryFileWithBytesFlippedAtSeededPlaces)
{
    WorkDir dir("flipped");
    // HALCYRA_DAMAGE_SEED=N tries other places.
    const char* seed = std::getenv("HALCYRA_DAMAGE_SEED");
    std::mt19937 rng(seed && *seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 18u);
    CopyData(dir.Path(), [&rng](std::string& bytes) {
        if (bytes.empty())
            return;
        std::uniform_int_distribution<size_t> at(0, bytes.size() - 1);
        std::uniform_int_distribution<int> mask(1, 255);
        for (int i = 0; i < 8; ++i)
            bytes[at(rng)] ^= static_cast<char>(mask(rng));
    });
    ExpectWholeLoop(dir);
}

} // namespace
