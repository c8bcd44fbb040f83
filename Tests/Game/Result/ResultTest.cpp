// The result scene run frame by frame on the real device, with an injected
// mouse and audio rendering to memory. The suite works in a directory of its
// own (with the generated Data/ linked in), so that its "data.txt" is nobody
// else's.
#include "Game/Title/TitleTestSupport.h"

#include "Hud/BlackBack.h"
#include "LxSoundEffect.h"
#include "Scene/Result.h"
#include "Scene/SceneManager.h"
#include "Scene/Title.h"
#include "Sound/SoundBoard.h"
#include "TextureCache.h"

#include <Testing/Win32Hooks.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace titletest;

constexpr const char* ScoreFile = "data.txt";

// Where the marker rests at each rank (rank 1 takes one step past its stop).
float RestingY(int rank)
{
    switch (rank) {
    case 4:
        return -213.0f;
    case 3:
        return -126.0f;
    case 2:
        return -46.0f;
    default:
        return 36.7f;
    }
}

bool Playing(const std::shared_ptr<LxSoundInstance>& instance)
{
    return instance && instance->effectInstance && instance->effectInstance->GetState() == DirectX::PLAYING;
}

std::shared_ptr<LxSoundInstance> BoardSound(int id)
{
    return SoundBoard::GetInstance()->GetSound(id)->GetSoundInstance();
}

bool Exists(const char* path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

class ResultTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        buildDir = fs::current_path();
        workDir = fs::temp_directory_path() / ("halcyra-result-" + std::to_string(getpid()));
        fs::remove_all(workDir);
        fs::create_directories(workDir);
        fs::create_directory_symlink(buildDir / "Data", workDir / "Data");
        fs::current_path(workDir);
    }
    static void TearDownTestSuite()
    {
        fs::current_path(buildDir);
        std::error_code ec;
        fs::remove_all(workDir, ec);
    }

    void SetUp() override
    {
        SoundBoard::DeleteInstance();
        lxtest::ClearInjectedKeys();
        GetClickLatch() = false;
        std::remove(ScoreFile);
    }
    void TearDown() override
    {
        lxtest::ClearInjectedKeys();
        SceneManager::GetInstance().ChangeScene(nullptr);
        SceneManager::GetInstance().Frame();
        SoundBoard::DeleteInstance();
        std::remove(ScoreFile);
    }

    // Leaves the score file as a play would (nothing: no file), then builds a
    // result scene and hands it to the scene manager; the first Step adopts it.
    void Start(const std::optional<std::string>& content)
    {
        if (content) {
            FILE* f = std::fopen(ScoreFile, "w");
            ASSERT_NE(f, nullptr);
            std::fwrite(content->data(), 1, content->size(), f);
            std::fclose(f);
        }
        SceneManager::GetInstance().ChangeScene(new Result);
        result = static_cast<Result*>(SceneManager::GetInstance().GetNextScene());
        adopted = false;
        frame = 0;
        rankSoundFrames.clear();
        clickSoundFrames.clear();
    }

    // One frame, numbered from 1. The logic alone where the picture does not
    // matter; the whole frame of the loop (adopting, update, clear, draw) when
    // `draw` is set. Sounds started in the frame are noted and stopped.
    void Step(bool draw = false)
    {
        if (!adopted || draw) {
            SceneManager::GetInstance().Frame();
            adopted = true;
        } else {
            result->Update();
        }
        ++frame;
        NoteSound(SoundId_Rank, rankSoundFrames);
        NoteSound(SoundId_TitleClick, clickSoundFrames);
    }
    void RunTo(int lastFrame)
    {
        while (frame < lastFrame)
            Step();
    }
    void NoteSound(int id, std::vector<int>& frames) const
    {
        std::shared_ptr<LxSoundInstance> sound = BoardSound(id);
        if (Playing(sound)) {
            frames.push_back(frame);
            sound->effectInstance->Stop(true);
        }
    }

    // The rank the marker has taken its place at.
    int Rank() const
    {
        return result->reachedRank1 ? 1 : result->reachedRank2 ? 2 : result->reachedRank3 ? 3 : result->reachedRank4 ? 4 : 0;
    }

    static void Mouse(bool down) { lxtest::SetKeyState(VK_LBUTTON, down); }

    static inline fs::path buildDir;
    static inline fs::path workDir;

    Result* result = nullptr;
    bool adopted = false;
    int frame = 0;
    std::vector<int> rankSoundFrames;
    std::vector<int> clickSoundFrames;
};

TEST_F(ResultTest, ConstructionFetchesThePicturesReadsTheScoreAndStartsTheMusic)
{
    Start("43");
    TextureCache& cache = TextureCache::GetInstance();
    const std::pair<LxTexture*, const char*> pictures[] = {
        {result->backTexture, "ResultBack.png"},    {result->headingTexture, "Result.png"},
        {result->labelTexture, "ResultQX.png"},     {result->gaugeCoverTexture, "QXGaugeBack.bmp"},
        {result->gaugeTexture, "QXGauge.png"},      {result->digitsTexture, "QXNum.png"},
        {result->rankHeadingTexture, "Rank.png"},   {result->rankListTexture, "RankList.bmp"},
        {result->rankTextures[0], "Rank1.png"},     {result->rankTextures[1], "Rank2.png"},
        {result->rankTextures[2], "Rank3.png"},     {result->rankTextures[3], "Rank4.png"},
        {result->markerTexture, "ResultFrame.png"}, {result->promptTexture, "Result2.png"},
    };
    for (const auto& [texture, name] : pictures) {
        SCOPED_TRACE(name);
        LxTexture* cached = cache.GetTexture(std::string("Data/Texture/") + name);
        EXPECT_EQ(texture, cached);
        EXPECT_GT(cached->Desc.Width, 0u) << "the generated picture should load";
    }
    ASSERT_NE(result->blackBack, nullptr);
    EXPECT_EQ(result->blackBack->texture, cache.GetTexture("Data/Texture/BlackBack.png"));

    EXPECT_EQ(result->score, 43);
    EXPECT_EQ(result->shownScore, 0);
    EXPECT_EQ(result->markerPos, DirectX::SimpleMath::Vector3(0.0f, -213.0f, 0.0f));
    EXPECT_EQ(result->digitsPos, DirectX::SimpleMath::Vector3(0.0f, -200.0f, 0.0f));
    EXPECT_EQ(result->coverPos, DirectX::SimpleMath::Vector3(0.0f, -73.0f, 0.0f));
    EXPECT_EQ(result->fadeInFrames, 100);
    EXPECT_EQ(result->fadeInAlpha, 1.0f);

    EXPECT_TRUE(Playing(BoardSound(SoundId_Result)));
    EXPECT_TRUE(BoardSound(SoundId_Result)->effectInstance->IsLooped());
    EXPECT_TRUE(Exists(ScoreFile)) << "the file stays until the scene is deleted";
}

// Whatever the play left in "data.txt", the scene comes up with a score it can
// count to and rank; only a file that is there but holds no score is reported.
TEST_F(ResultTest, TheScoreFileDecidesTheScoreAndTheRank)
{
    struct Case {
        std::optional<std::string> content;
        int32_t score;
        int rank;
        bool reported;
    };
    const Case cases[] = {
        {"43", 43, 3, false},
        {"0", 0, 4, false},
        {"", 0, 4, true},
        {"abc", 0, 4, true},
        {"-5", 0, 4, true},
        {"99999999999", 0, 4, true},
        {std::nullopt, 0, 4, false},
        {"150", 150, 2, false},
        {"1234", 999, 1, false},  // as much as the counter shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? "\"" + *c.content + "\"" : std::string("no file"));
        testing::internal::CaptureStderr();
        Start(c.content);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result->score, c.score);
        EXPECT_EQ(err.find(ScoreFile) != std::string::npos, c.reported) << err;

        RunTo(2100);  // 999 points are counted by frame 2048
        EXPECT_EQ(result->shownScore, c.score);
        EXPECT_EQ(Rank(), c.rank);
        EXPECT_NEAR(result->markerPos.y, RestingY(c.rank), 1e-3f);
        EXPECT_EQ(rankSoundFrames.size(), static_cast<size_t>(4 - c.rank));
        // The digits rise for the first 200 points, the cover for every point.
        EXPECT_NEAR(result->digitsPos.y, -200.0f + 1.42f * std::min(c.score, 200), 0.05f);
        EXPECT_NEAR(result->coverPos.y, -73.0f + 1.58f * c.score, 0.1f);
        TearDown();
        SetUp();
    }
}

TEST_F(ResultTest, TheMarkerClimbsToTheEarnedRankWithTheRankSoundAtEachStop)
{
    struct Case {
        int32_t score;
        int rank;
    };
    // Arrivals at ranks 3, 2 and 1 come at the same frames whatever the score.
    const std::vector<int> arrivals = {205, 369, 536};
    for (const Case c : {Case{0, 4}, Case{1, 3}, Case{100, 3}, Case{101, 2}, Case{200, 2}, Case{201, 1}}) {
        SCOPED_TRACE(c.score);
        Start(std::to_string(c.score));
        std::vector<int> leaves;  // frames in which the marker steps away from a stop
        float before = result->markerPos.y;
        while (frame < 700) {
            Step();
            if (frame == 1) {
                EXPECT_TRUE(result->reachedRank4);
                EXPECT_EQ(result->markerPos.y, -213.0f);
            }
            const float y = result->markerPos.y;
            if (frame > 1 && y != before && (before == -213.0f || before == -126.0f || before == -46.0f))
                leaves.push_back(frame);
            before = y;
        }
        EXPECT_EQ(Rank(), c.rank);
        EXPECT_NEAR(result->markerPos.y, RestingY(c.rank), 1e-3f);
        const std::vector<int> expectedSounds(arrivals.begin(), arrivals.begin() + (4 - c.rank));
        EXPECT_EQ(rankSoundFrames, expectedSounds);
        const std::vector<int> allLeaves = {81, 255, 419};
        const std::vector<int> expectedLeaves(allLeaves.begin(), allLeaves.begin() + (4 - c.rank));
        EXPECT_EQ(leaves, expectedLeaves);
        TearDown();
        SetUp();
    }
}

TEST_F(ResultTest, TheScoreCountsUpOnePointEveryTwoFramesOnceTheScreenHasFadedIn)
{
    Start("300");
    float digitsAt450 = 0.0f;
    while (frame < 700) {
        Step();
        SCOPED_TRACE(frame);
        const int expected = frame <= 50 ? 0 : std::min(300, (frame - 50) / 2);
        ASSERT_EQ(result->shownScore, expected);
        if (frame == 50) {
            EXPECT_GT(result->fadeInAlpha, 0.0f);
        } else if (frame == 51) {
            EXPECT_EQ(result->fadeInAlpha, 0.0f);
        } else if (frame == 450) {
            digitsAt450 = result->digitsPos.y;
        }
    }
    // Counted in frames 51 to 650; the digits stop after 200 points.
    EXPECT_NEAR(digitsAt450, 84.0f, 0.05f);
    EXPECT_EQ(result->digitsPos.y, digitsAt450);
    EXPECT_NEAR(result->coverPos.y, 401.0f, 0.1f);
    EXPECT_EQ(result->fadeInFrames, 0);
}

TEST_F(ResultTest, TheMarkerAndThePromptKeepPulsing)
{
    Start("0");
    float markerLow = 1.0f, markerHigh = 0.0f, promptLow = 1.0f, promptHigh = 0.0f;
    std::vector<int> markerRises, promptRises;
    bool markerWasRising = false, promptWasRising = false;
    while (frame < 600) {
        Step();
        if (frame > 10) {
            markerLow = std::min(markerLow, result->markerAlpha);
            markerHigh = std::max(markerHigh, result->markerAlpha);
            promptLow = std::min(promptLow, result->promptAlpha);
            promptHigh = std::max(promptHigh, result->promptAlpha);
        }
        if (result->markerBrightening && !markerWasRising)
            markerRises.push_back(frame);
        if (result->promptBrightening && !promptWasRising)
            promptRises.push_back(frame);
        markerWasRising = result->markerBrightening;
        promptWasRising = result->promptBrightening;
    }
    EXPECT_NEAR(markerLow, 0.0f, 0.021f);
    EXPECT_NEAR(markerHigh, 1.0f, 0.021f);
    EXPECT_NEAR(promptLow, 0.39f, 0.011f);
    EXPECT_NEAR(promptHigh, 0.99f, 0.011f);
    ASSERT_GE(markerRises.size(), 3u);
    EXPECT_EQ(markerRises[2] - markerRises[1], 103);
    ASSERT_GE(promptRises.size(), 3u);
    EXPECT_EQ(promptRises[2] - promptRises[1], 121);
    EXPECT_EQ(result->rankAlpha, 1.0f);
}

TEST_F(ResultTest, AClickInTheFirstFrameFadesToBlackAndHandsOverToTheTitleInFrame69)
{
    Start("300");
    Mouse(true);
    Step();
    EXPECT_TRUE(result->clicked);
    EXPECT_TRUE(GetClickLatch());
    EXPECT_EQ(result->fadeOutFrames, 69);
    EXPECT_EQ(clickSoundFrames, std::vector<int>{1});
    std::shared_ptr<LxSoundInstance> music = BoardSound(SoundId_Result);

    while (frame < 68) {
        Step(frame == 59);  // frame 60 is drawn: the closing cover is opaque by then
        SCOPED_TRACE(frame);
        // Held or not, the latch is written false in every frame after the click.
        EXPECT_FALSE(GetClickLatch());
        EXPECT_NEAR(result->fadeOutAlpha, std::min(1.0f, 0.02f * frame), 1e-5f);
        EXPECT_EQ(SceneManager::GetInstance().GetNextScene(), result);
        if (frame == 60) {
            EXPECT_EQ(FindColour(ReadBack(), 0, 0, 0).count, Width * Height);
        }
    }
    EXPECT_TRUE(Playing(music));

    Step();  // frame 69: the hand-over
    EXPECT_EQ(result->shownScore, 9);
    EXPECT_EQ(Rank(), 4);
    EXPECT_EQ(result->markerPos.y, -213.0f);
    SceneBase* next = SceneManager::GetInstance().GetNextScene();
    ASSERT_NE(next, result);
    ASSERT_NE(dynamic_cast<Title*>(next), nullptr);
    EXPECT_EQ(SceneManager::GetInstance().GetCurrentScene(), result);
    EXPECT_FALSE(Playing(music)) << "the scene change silences the result music";
    EXPECT_TRUE(Playing(BoardSound(SoundId_Title)));
    EXPECT_EQ(clickSoundFrames, std::vector<int>{1});
    EXPECT_EQ(rankSoundFrames, std::vector<int>{});
    EXPECT_TRUE(Exists(ScoreFile));

    // The next frame runs the title; the result scene is gone, and so is the
    // file. The button still held counts there as a new press.
    SceneManager::GetInstance().Frame();
    EXPECT_EQ(SceneManager::GetInstance().GetCurrentScene(), next);
    EXPECT_FALSE(Exists(ScoreFile));
    EXPECT_TRUE(static_cast<Title*>(next)->clicked);
}

TEST_F(ResultTest, AButtonHeldSinceAnotherScreenIsNoClickUntilPressedAgain)
{
    Start("300");
    GetClickLatch() = true;  // latched by the click that ended the play
    Mouse(true);
    RunTo(99);
    EXPECT_FALSE(result->clicked);
    EXPECT_TRUE(GetClickLatch());
    Mouse(false);
    Step();
    EXPECT_FALSE(GetClickLatch());
    Mouse(true);
    Step();  // frame 101, during the count-up
    EXPECT_TRUE(result->clicked);
    EXPECT_EQ(result->fadeOutFrames, 69);
    EXPECT_EQ(clickSoundFrames, std::vector<int>{101});
    const int32_t shownAtClick = result->shownScore;

    RunTo(168);
    EXPECT_EQ(SceneManager::GetInstance().GetNextScene(), result);
    Mouse(false);
    Step();  // frame 169: 68 frames after the click
    EXPECT_NE(SceneManager::GetInstance().GetNextScene(), result);
    EXPECT_EQ(result->shownScore, shownAtClick + 34) << "the count goes on during the closing fade";
    EXPECT_EQ(clickSoundFrames, std::vector<int>{101});
}

TEST_F(ResultTest, DeletingTheSceneDeletesTheScoreFile)
{
    for (const bool withFile : {true, false}) {
        SCOPED_TRACE(withFile);
        Start(withFile ? std::optional<std::string>("43") : std::nullopt);
        Step();
        // The play scene rewrites the file until it is deleted itself.
        FILE* f = std::fopen(ScoreFile, "w");
        ASSERT_NE(f, nullptr);
        std::fputs("43", f);
        std::fclose(f);
        SceneManager::GetInstance().ChangeScene(nullptr);
        SceneManager::GetInstance().Frame();
        EXPECT_FALSE(Exists(ScoreFile));
        // Nothing left to delete is no error either.
        Start(std::nullopt);
        SceneManager::GetInstance().ChangeScene(nullptr);
        SceneManager::GetInstance().Frame();
        EXPECT_FALSE(Exists(ScoreFile));
    }
}

// The gauge shows through the background's window where the cover has risen
// past: bright fill against the cover's dark blue.
bool GaugeFilledAt(const Image& screen, int screenY)
{
    const auto p = screen.At(640 + 160, 360 - screenY);
    return p[1] > 80;
}

// The rank (1 at the top) whose row of the rank panel holds the most near-white
// pixels: the one the marker's frame is around.
int BrightestRankRow(const Image& screen)
{
    const int rowY[4] = {36, -46, -126, -213};
    int best = 0, bestCount = -1;
    for (int rank = 1; rank <= 4; ++rank) {
        int count = 0;
        for (int y = 360 - rowY[rank - 1] - 38; y <= 360 - rowY[rank - 1] + 38; ++y)
            for (int x = 640 - 160 - 150; x <= 640 - 160 + 150; ++x) {
                const auto p = screen.At(x, y);
                count += std::min({p[0], p[1], p[2]}) > 225;
            }
        if (count > bestCount) {
            best = rank;
            bestCount = count;
        }
    }
    return best;
}

// Pictures for a person to look at, one per rank, each at rest with the marker
// near the top of its pulse.
TEST_F(ResultTest, ScreenshotsOfTheRestingScreenForEachRank)
{
    Start("120");
    Step(true);
    const auto corner = ReadBack().At(10, 10);
    EXPECT_LE(std::max({corner[0], corner[1], corner[2]}), 8) << "the first frame is nearly black";
    TearDown();
    SetUp();

    for (const int score : {0, 57, 180, 300}) {
        SCOPED_TRACE(score);
        Start(std::to_string(score));
        RunTo(700);
        while (!(result->markerDimming && result->markerAlpha > 0.95f))
            Step();
        Step(true);
        const Image screen = ReadBack();
        const std::string name = "screenshots/result-rank" + std::to_string(Rank()) + "-" + std::to_string(score) + ".png";
        EXPECT_TRUE(SavePng(screen, (buildDir / name).string()));
        EXPECT_EQ(BrightestRankRow(screen), Rank());
        // The cover's lower edge stands at 1.58 pixels per point above y -290.6.
        EXPECT_EQ(GaugeFilledAt(screen, -260), score >= 20);
        EXPECT_EQ(GaugeFilledAt(screen, -60), score >= 147);
        TearDown();
        SetUp();
    }
}

} // namespace
