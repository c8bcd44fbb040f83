// The real executable, started as a script would start it: headless, driven by
// the test environment variables of the platform layer, judged by its exit
// status, its messages and a captured frame.
#include "Support/GameProcess.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>


namespace {

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

using gameprocess::GameRun;

// Starts the game in the working directory (the build directory, where Data/
// is) with the environment of the test plus `extra`; stops it after timeoutMs
// (four minutes, a guard against a hang that a sanitizer build on a busy
// machine must not reach, unless a long run asks for more).
GameRun RunGame(const std::map<std::string, std::string>& extra, int timeoutMs = 240000)
{
    std::vector<std::string> env;
    for (const auto& [name, value] : extra)
        env.push_back(name + "=" + value);
    return gameprocess::Run({}, env, timeoutMs);
}

// The lines of the run's stderr that are message boxes ("caption: text").
std::vector<std::string> MessageLines(const std::string& errors)
{
    const std::string captions[] = {Utf8(u8"エラー: "), Utf8(u8"Direct3D初期化失敗: "), Utf8(u8"サウンド初期化失敗: ")};
    std::vector<std::string> lines;
    std::istringstream in(errors);
    std::string line;
    while (std::getline(in, line))
        for (const std::string& c : captions)
            if (line.rfind(c, 0) == 0)
                lines.push_back(line);
    return lines;
}

// The lines of the run's stderr that speak of Data/.
std::vector<std::string> DataLines(const std::string& errors)
{
    std::vector<std::string> lines;
    std::istringstream in(errors);
    for (std::string line; std::getline(in, line);)
        if (line.find("Data/") != std::string::npos)
            lines.push_back(line);
    return lines;
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Image Load(const std::string& path)
{
    Image image;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (pixels) {
        image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
        stbi_image_free(pixels);
    }
    return image;
}

// Frame 80 is past the fade-in: the title picture at twice its size, with the
// prompt somewhere in its box below the centre.
void ExpectTitle(const std::string& shot)
{
    const Image frame = Load(shot);
    const Image picture = Load("Data/Texture/Title.bmp");
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    ASSERT_EQ(picture.width, 640);
    int outside = 0, inside = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const unsigned char* a = frame.At(x, y);
            const unsigned char* b = picture.At(x / 2, y / 2);
            if (std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2)
                continue;
            const bool inPrompt = std::abs(x - 640) <= 290 && std::abs(y - 560) <= 45;
            ++(inPrompt ? inside : outside);
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 5000) << "the prompt should show";
}

TEST(RunGameTest, TheTitleComesUpAndEscEndsTheGameWithStatusZero)
{
    const std::string shot = "screenshots/end-to-end-title.png";
    std::filesystem::create_directories("screenshots");
    std::filesystem::remove(shot);

    const GameRun run = RunGame({{"HALCYRA_TEST_VIRTUAL_CLOCK", "1"},
                             {"HALCYRA_TEST_ESC_AFTER_FRAMES", "90"},
                             {"HALCYRA_TEST_CAPTURE_FRAME", "80"},
                             {"HALCYRA_TEST_CAPTURE_PATH", shot}});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_TRUE(MessageLines(run.errors).empty()) << run.errors;

    ExpectTitle(shot);
}

// Started by its path from a folder without Data/, the game moves to its own
// folder, where the data is: it draws the title and starts the title's sound,
// and leaves nothing in the folder it was started from.
TEST(RunGameTest, StartedFromAnotherFolderItFindsItsDataBesideItself)
{
    namespace fs = std::filesystem;
    const TempFolder elsewhere("elsewhere");
    fs::create_directories("screenshots");
    const fs::path shot = fs::absolute("screenshots/end-to-end-title-from-elsewhere.png");
    const fs::path sounds = fs::absolute("screenshots/end-to-end-title-from-elsewhere-sounds.log");
    fs::remove(shot);
    fs::remove(sounds);

    const GameRun run = gameprocess::Run(elsewhere.Path(),
                                         {"HALCYRA_TEST_VIRTUAL_CLOCK=1", "HALCYRA_TEST_ESC_AFTER_FRAMES=90",
                                          "HALCYRA_TEST_CAPTURE_FRAME=80", "HALCYRA_TEST_CAPTURE_PATH=" + shot.string(),
                                          "HALCYRA_AUDIO_LOG=" + sounds.string()},
                                         240000);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Data/"), std::string::npos) << run.errors;
    ExpectTitle(shot.string());
    std::ifstream log(sounds);
    std::string line;
    EXPECT_TRUE(std::getline(log, line) && line.find(" Data/Sound/") != std::string::npos)
        << "the title's sound should start: " << line;
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

// A working directory with a Data/ of its own keeps the game, even when that
// Data/ is empty: nothing there to play, so no sound starts.
TEST(RunGameTest, AWorkingDirectoryWithDataIsKept)
{
    namespace fs = std::filesystem;
    const TempFolder work("own-data");
    fs::create_directories(work.Path() / "Data");
    const fs::path sounds = work.Path() / "sounds.log";

    const GameRun run = gameprocess::Run(
        work.Path(), {"HALCYRA_TEST_VIRTUAL_CLOCK=1", "HALCYRA_TEST_ESC_AFTER_FRAMES=60", "HALCYRA_AUDIO_LOG=" + sounds.string()},
        240000);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Data/"), std::string::npos) << run.errors;
    EXPECT_TRUE(!fs::exists(sounds) || fs::is_empty(sounds)) << "no sound from the build's Data/";
}

// With Data/ neither in the working directory nor beside the program, one line
// says where the game looks for it, and the game runs on without it.
TEST(RunGameTest, WithNoDataAnywhereOneLineSaysWhereItIsExpected)
{
    namespace fs = std::filesystem;
    // Beside the build's game, not in the temporary directory: the copy must
    // be allowed to run.
    const TempFolder folder("nodata", fs::path(lxtest::GameExe()).parent_path());
    const fs::path& top = folder.Path();
    fs::create_directories(top / "bin");
    fs::create_directories(top / "work");
    fs::copy_file(lxtest::GameExe(), top / "bin" / "Halcyra");

    const GameRun run = gameprocess::Run(top / "work", {"HALCYRA_TEST_VIRTUAL_CLOCK=1", "HALCYRA_TEST_ESC_AFTER_FRAMES=60"},
                                         240000, (top / "bin" / "Halcyra").string());
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_TRUE(MessageLines(run.errors).empty()) << run.errors;
    const std::vector<std::string> said = DataLines(run.errors);
    ASSERT_EQ(said.size(), 1u) << run.errors;
    EXPECT_NE(said[0].find(fs::canonical(top / "work").string()), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(fs::canonical(top / "bin").string()), std::string::npos) << said[0];
}

// Where the program's folder has Data/ but the game cannot move there, its
// one line says so and why, and runs on without its data.
TEST(RunGameTest, WhenItCannotMoveToItsDataTheLineSaysWhy)
{
    namespace fs = std::filesystem;
    const TempFolder elsewhere("cannot-move");
    const char* asan = std::getenv("ASAN_OPTIONS");
    const GameRun run = gameprocess::Run(
        elsewhere.Path(),
        {"HALCYRA_TEST_VIRTUAL_CLOCK=1", "HALCYRA_TEST_ESC_AFTER_FRAMES=30",
         // The sanitizer's runtime would insist on coming first.
         std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"},
        240000, lxtest::GameExe(), lxtest::ChdirRefusedLibrary());
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_TRUE(MessageLines(run.errors).empty()) << run.errors;
    const std::vector<std::string> said = DataLines(run.errors);
    ASSERT_EQ(said.size(), 1u) << run.errors;
    EXPECT_NE(said[0].find(fs::canonical(elsewhere.Path()).string()), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(fs::canonical(lxtest::GameExe()).parent_path().string()), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("has one, but the game cannot move there (" + std::string(std::strerror(EACCES)) + ")"),
              std::string::npos)
        << said[0];
}

// A click fades the title out to white; the play after it runs on until Esc.
TEST(RunGameTest, AClickOnTheTitleFadesToWhiteAndTheGameRunsOn)
{
    const std::string shot = "screenshots/end-to-end-title-closing.png";
    std::filesystem::create_directories("screenshots");
    std::filesystem::remove(shot);

    // The closing fade is opaque from about 75 to 94 frames after the click.
    const GameRun run = RunGame({{"HALCYRA_TEST_VIRTUAL_CLOCK", "1"},
                                 {"HALCYRA_TEST_INPUT", "f20:down:LBUTTON;f25:up:LBUTTON"},
                                 {"HALCYRA_TEST_ESC_AFTER_FRAMES", "200"},
                                 {"HALCYRA_TEST_CAPTURE_FRAME", "105"},
                                 {"HALCYRA_TEST_CAPTURE_PATH", shot}});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    const Image frame = Load(shot);
    ASSERT_EQ(frame.width, 1280);
    int notWhite = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const unsigned char* p = frame.At(x, y);
            notWhite += std::min({p[0], p[1], p[2]}) < 253;
        }
    EXPECT_EQ(notWhite, 0);
}

// Pixels whose colour differs by more than 24 in some channel.
int Differing(const Image& a, const Image& b)
{
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned char* p = a.At(x, y);
            const unsigned char* q = b.At(x, y);
            count += std::abs(p[0] - q[0]) > 24 || std::abs(p[1] - q[1]) > 24 || std::abs(p[2] - q[2]) > 24;
        }
    return count;
}

// The whole loop as a player runs it: title, a click, the play with walking,
// mouse-look, shots, a beam burst and a lead-beam press, time up (the clock
// jumps the 99 seconds), the finish banner, the result screen, a click back
// to the title, Esc.
TEST(RunGameTest, AWholeGameFromTitleThroughPlayAndResultBackToTheTitle)
{
    std::filesystem::create_directories("screenshots");
    const std::string shots[] = {"screenshots/end-to-end-loop-title.png", "screenshots/end-to-end-loop-play.png",
                                 "screenshots/end-to-end-loop-finish.png", "screenshots/end-to-end-loop-result.png",
                                 "screenshots/end-to-end-loop-title-again.png"};
    for (const std::string& shot : shots)
        std::filesystem::remove(shot);
    std::filesystem::remove("data.txt");

    // The title hands over 93 frames after its click and the countdown takes
    // 222 frames, so the play starts at about frame 426. The first play of a
    // run places its people the same way every time: walking back from the
    // start for 90 frames brings the player next to the person who starts at
    // (49, -60), and the lead-beam press catches it. The result comes 138
    // frames after time up.
    const std::string script = "f110:down:LBUTTON;f112:up:LBUTTON;"
                               "f430:down:S;f430:down:LBUTTON;f520:up:S;"
                               "f522:down:RBUTTON;f524:up:RBUTTON;"
                               "f630:down:SPACE;f640:cursor:900,300;f660:down:D;f700:up:D;f720:up:SPACE;"
                               "f725:up:LBUTTON;f730:advance:99000;"
                               "f1050:down:LBUTTON;f1052:up:LBUTTON;"
                               "f1290:key:ESC";
    std::string paths;
    for (const std::string& shot : shots)
        paths += (paths.empty() ? "" : ",") + shot;
    const GameRun run = RunGame({{"HALCYRA_TEST_VIRTUAL_CLOCK", "1"},
                                 {"HALCYRA_TEST_INPUT", script},
                                 {"HALCYRA_TEST_CAPTURE_FRAME", "100,690,750,1040,1280"},
                                 {"HALCYRA_TEST_CAPTURE_PATH", paths}},
                                600000);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_TRUE(MessageLines(run.errors).empty()) << run.errors;
    EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("runtime error"), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists("data.txt")) << "the result screen removes the hand-over file";

    Image images[std::size(shots)];
    for (size_t i = 0; i < std::size(shots); ++i) {
        images[i] = Load(shots[i]);
        ASSERT_EQ(images[i].width, 1280) << shots[i];
        ASSERT_EQ(images[i].height, 720) << shots[i];
    }
    const int all = 1280 * 720;
    // Title, field, finish banner over the field, result and title again are
    // different screens; the two titles are the same one.
    EXPECT_GT(Differing(images[0], images[1]), all / 2);
    EXPECT_GT(Differing(images[1], images[3]), all / 2);
    EXPECT_GT(Differing(images[0], images[3]), all / 2);
    EXPECT_GT(Differing(images[1], images[2]), all / 100) << "the finish banner";
    EXPECT_LT(Differing(images[0], images[4]), all / 20);
}

TEST(RunGameTest, AStartUpFailureShowsOneMessageAndEndsWithStatusOne)
{
    struct Case {
        const char* variable;
        std::string message;
    };
    const Case cases[] = {
        {"HALCYRA_TEST_FAIL_WINDOW", Utf8(u8"エラー: ウィンドウ作成に失敗")},
        {"HALCYRA_TEST_FAIL_DEVICE", Utf8(u8"Direct3D初期化失敗: Direct3D11デバイス作成失敗")},
        {"HALCYRA_TEST_FAIL_AUDIO", Utf8(u8"サウンド初期化失敗: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // Esc after a while, so that a failure the game missed ends the run too.
        const GameRun run = RunGame({{"HALCYRA_TEST_VIRTUAL_CLOCK", "1"},
                                 {"HALCYRA_TEST_ESC_AFTER_FRAMES", "30"},
                                 {c.variable, "1"}});
        EXPECT_EQ(run.exitStatus, 1) << run.errors;
        EXPECT_EQ(MessageLines(run.errors), std::vector<std::string>{c.message}) << run.errors;
    }
}

} // namespace
