// The time display over the virtual clock: when the limit starts, the
// remaining seconds, the digits it draws, the last-five-seconds ticks and the
// penalty flash.
#include "Support/GameTestSupport.h"

#include "Hud/CountDown.h"
#include "Hud/Time.h"
#include "LxTexture.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"
#include "TextureCache.h"

#include <Testing/D3D11Hooks.h>
#include <Testing/Win32Hooks.h>

#include <gtest/gtest.h>

namespace {

using DirectX::SimpleMath::Matrix;
using namespace gametest;

constexpr uint32_t Start = 500000;

class TimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SoundBoard::DeleteInstance();
        game = new Game(Game::WithoutLevel{});
        game->countDown = new CountDown;
        game->countDown->startAlpha = -0.05f;
        game->timeDisplay = new Time(game);
        time = game->timeDisplay;
        lxtest::UseVirtualClock(Start);
        lxtest::TakeDebugOutput();
    }
    void TearDown() override
    {
        delete game;
        lxtest::UseVirtualClock(1000);
    }

    // One draw inside a sprite pass; the quads it issued.
    uint64_t Draw()
    {
        LxSpriteShader& sprite = LxShaderManager::GetInstance().spriteShader;
        sprite.Begin(false, true);
        lxtest::D3D11ResetCounters();
        time->Draw();
        const uint64_t draws = lxtest::D3D11GetCounters().draws;
        sprite.End();
        return draws;
    }
    static void At(uint32_t elapsedMs) { lxtest::UseVirtualClock(Start + elapsedMs); }

    Game* game = nullptr;
    Time* time = nullptr;
};

TEST_F(TimeTest, ConstructionFetchesTheDigitsAndWaitsWithOneSecond)
{
    TextureCache& cache = TextureCache::GetInstance();
    EXPECT_EQ(time->texture, cache.GetTexture("Data/Texture/TimeNum.png"));
    EXPECT_EQ(time->penaltyDigits, cache.GetTexture("Data/Texture/CountNum.png"));
    EXPECT_EQ(time->warningDigits, time->penaltyDigits);
    EXPECT_EQ(time->game, game);
    EXPECT_EQ(time->remainingSeconds, 1);
    EXPECT_EQ(time->limitSeconds, 99);
    EXPECT_EQ(time->flashFrames, 40);
    EXPECT_EQ(time->tickFrames, 0);
    EXPECT_EQ(time->pulseScale, 0.7f);
    EXPECT_FALSE(time->started);
    EXPECT_FALSE(time->penaltyFlash);
    EXPECT_EQ(time->flashTransform, Matrix::CreateScale(0.7f) * Matrix::CreateTranslation(0.0f, 360.0f, 0.0f));
}

TEST_F(TimeTest, TheLimitStartsAtTheFirstDrawAfterTheCountdownWithNinetyNine)
{
    // The countdown still running: the play scene does not draw the time, and
    // nothing computes it, so time remains.
    game->countDown->startAlpha = 0.05f;
    EXPECT_TRUE(game->IsTimeRemaining());
    EXPECT_FALSE(time->started);

    game->countDown->startAlpha = 0.0f;
    At(1234);
    EXPECT_EQ(Draw(), 2u);
    EXPECT_TRUE(time->started);
    EXPECT_EQ(time->startTime, Start + 1234);
    EXPECT_EQ(time->remainingSeconds, 99);
    // The diagnostic line of every draw.
    EXPECT_EQ(lxtest::TakeDebugOutput(), "99\n");

    At(1234 + 1000);
    Draw();
    EXPECT_EQ(time->startTime, Start + 1234) << "taken once";
    EXPECT_EQ(time->remainingSeconds, 98);
    EXPECT_EQ(lxtest::TakeDebugOutput(), "98\n");
}

TEST_F(TimeTest, RemainingSecondsQuadsAndTicksFollowTheClock)
{
    struct Case {
        uint32_t elapsedMs;
        int32_t remaining;
        uint64_t quads;  // two digits; twice over in the last five seconds
        bool tick;
    };
    const Case cases[] = {
        {0, 99, 2, false},      {999, 99, 2, false},   {1000, 98, 2, false}, {89000, 10, 2, false},
        {90500, 9, 2, false},   {93999, 6, 2, false},  {94000, 5, 4, true},  {98999, 1, 4, true},
        {99000, 0, 0, false},   {150000, -51, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        time->started = true;
        time->startTime = Start;
        time->tickFrames = 0;
        At(c.elapsedMs);
        Silence(SoundId_CountDown);
        EXPECT_EQ(Draw(), c.quads);
        EXPECT_EQ(time->remainingSeconds, c.remaining);
        EXPECT_EQ(Playing(SoundId_CountDown), c.tick);
        EXPECT_EQ(game->IsTimeRemaining(), c.remaining > 0);
        EXPECT_EQ(lxtest::TakeDebugOutput(), std::to_string(c.remaining) + "\n");
    }
}

TEST_F(TimeTest, TheElapsedTimeIsRightAcrossTheClockWrap)
{
    lxtest::UseVirtualClock(0xFFFFFFFFu - 1500u);
    Draw();
    EXPECT_EQ(time->remainingSeconds, 99);
    lxtest::AdvanceClock(3000);
    Draw();
    EXPECT_EQ(time->remainingSeconds, 96);
}

// At 16 ms a frame, from exactly five seconds left: a tick in the first call,
// then every 60 calls, and none once the time is up.
TEST_F(TimeTest, TheWarningTicksEverySixtyCallsDuringTheLastFiveSeconds)
{
    time->started = true;
    time->startTime = Start;
    std::vector<int> ticks;
    int timeUpCall = 0;
    for (int call = 0; call < 400; ++call) {
        At(94000 + 16 * call);
        Silence(SoundId_CountDown);
        Draw();
        if (Playing(SoundId_CountDown))
            ticks.push_back(call);
        if (time->remainingSeconds <= 0 && !timeUpCall)
            timeUpCall = call;
    }
    const std::vector<int> expected = {0, 60, 120, 180, 240, 300};
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(timeUpCall, 313);
}

// A penalty: 39 draws of the pulsing digits (the transform of each draw takes
// the pulse from before its own step), the 40th draws nothing, then the
// display is back to normal. A second penalty in the flash cuts the limit
// again without restarting the flash.
TEST_F(TimeTest, APenaltyFlashPulsesForThirtyNineDrawsAndBlanksTheFortieth)
{
    time->started = true;
    time->startTime = Start;
    At(20000);
    Draw();
    ASSERT_EQ(time->remainingSeconds, 79);

    time->limitSeconds -= 5;
    time->penaltyFlash = true;
    float pulseBefore = time->pulseScale;
    for (int call = 1; call <= 41; ++call) {
        SCOPED_TRACE(call);
        if (call == 11) {
            time->limitSeconds -= 5;
            time->penaltyFlash = true;
        }
        const uint64_t quads = Draw();
        if (call <= 39) {
            EXPECT_EQ(quads, 2u);
            EXPECT_EQ(time->flashTransform, Matrix::CreateScale(pulseBefore) * Matrix::CreateTranslation(0, 360, 0));
            EXPECT_EQ(LxShaderManager::GetInstance().spriteShader.spriteCB.Work().g_mTransform, time->flashTransform);
            EXPECT_NEAR(time->pulseScale, std::min(0.7f + 0.03f * call, 0.9f), 1e-5f);
            EXPECT_TRUE(time->penaltyFlash);
        } else if (call == 40) {
            EXPECT_EQ(quads, 0u);
            EXPECT_EQ(time->pulseScale, 0.7f);
            EXPECT_FALSE(time->penaltyFlash);
            EXPECT_EQ(time->flashFrames, 40);
        } else {
            EXPECT_EQ(quads, 2u);
            EXPECT_EQ(LxShaderManager::GetInstance().spriteShader.spriteCB.Work().g_mTransform, time->transform);
        }
        pulseBefore = time->pulseScale;
    }
    EXPECT_EQ(time->limitSeconds, 89);
    EXPECT_EQ(time->remainingSeconds, 69);
}

TEST_F(TimeTest, APenaltyBelowTheElapsedTimeEndsThePlayAtTheNextDraw)
{
    time->started = true;
    time->startTime = Start;
    At(96000);
    Draw();
    ASSERT_EQ(time->remainingSeconds, 3);
    time->limitSeconds -= 5;
    time->penaltyFlash = true;
    EXPECT_EQ(Draw(), 0u);
    EXPECT_EQ(time->remainingSeconds, -2);
    EXPECT_FALSE(game->IsTimeRemaining());
}

// Stand-in atlases with one colour per digit cell (and white between the
// cells): the tens digit hangs left of the top centre, the ones digit right
// of it, 0.7 of their cell sizes; in the last five seconds the warning digits
// cover them; in a flash the penalty digits are drawn instead.
TEST_F(TimeTest, TheDigitsHangFromTheTopCentreInTheirCells)
{
    const int left[10] = {0, 100, 200, 310, 420, 530, 640, 745, 850, 950};
    const int width[10] = {100, 100, 90, 90, 90, 90, 90, 90, 90, 100};
    auto colour = [](int set, int digit) {
        return std::array<int, 3>{20 + 20 * digit, set * 100 + 20, 250 - 20 * digit};
    };
    auto atlas = [&](int set) {
        std::vector<uint32_t> texels(1050 * 114, Rgb(255, 255, 255));
        for (int d = 0; d < 10; ++d) {
            const auto c = colour(set, d);
            for (int y = 0; y < 114; ++y)
                for (int x = left[d]; x < left[d] + width[d]; ++x)
                    texels[y * 1050 + x] = Rgb(c[0], c[1], c[2]);
        }
        return MakeTexture(1050, 114, texels);
    };
    auto normal = atlas(0), warning = atlas(1), penalty = atlas(2);
    time->texture = normal.get();
    time->warningDigits = warning.get();
    time->penaltyDigits = penalty.get();
    time->started = true;
    time->startTime = Start;

    struct Case {
        int32_t remaining;
        bool flash;
        int set;
        int tens, ones;
    };
    const Case cases[] = {{99, false, 0, 9, 9}, {57, false, 0, 5, 7}, {10, false, 0, 1, 0}, {9, false, 0, 0, 9},
                          {5, false, 1, 0, 5},  {1, false, 1, 0, 1},  {42, true, 2, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        At(static_cast<uint32_t>(99 - c.remaining) * 1000u);
        time->penaltyFlash = c.flash;
        time->flashFrames = 40;
        time->pulseScale = 0.7f;
        ClearTo(0, 0, 0);
        Draw();
        ASSERT_EQ(time->remainingSeconds, c.remaining);
        const Image image = ReadBack();
        const auto tc = colour(c.set, c.tens), oc = colour(c.set, c.ones);
        const Box tens = FindColour(image, tc[0], tc[1], tc[2]);
        const Box ones = FindColour(image, oc[0], oc[1], oc[2]);
        const int tensWidth = static_cast<int>(0.7f * width[c.tens] + 0.5f);
        const int onesWidth = static_cast<int>(0.7f * width[c.ones] + 0.5f);
        // Two equal digits make one box.
        EXPECT_EQ(ones.left, c.tens == c.ones ? 640 - tensWidth : 640);
        EXPECT_EQ(ones.right, 640 + onesWidth - 1);
        EXPECT_EQ(tens.left, 640 - tensWidth);
        EXPECT_EQ(tens.right, c.tens == c.ones ? 640 + onesWidth - 1 : 639);
        for (const Box& box : {ones, tens}) {
            EXPECT_EQ(box.top, 0);
            EXPECT_EQ(box.bottom, 79);
            EXPECT_EQ(box.count, (box.right - box.left + 1) * 80) << "not solid";
        }
        EXPECT_EQ(FindColour(image, 255, 255, 255).count, 0) << "a cell's border was drawn";
    }
    time->texture = TextureCache::GetInstance().GetTexture("Data/Texture/TimeNum.png");
}

} // namespace
