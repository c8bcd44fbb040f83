// The score counter: counting up one point every 4 draws, the pop with its
// hold by score, the digits it draws, and where they land on the screen.
#include "InhabitantsTestSupport.h"

#include "Hud/QX.h"
#include "LxDirect3D.h"
#include "TextureCache.h"

namespace {

using DirectX::SimpleMath::Vector3;
using namespace fieldtest;

// Each test gets a fresh QX built on the fixture's scene; `counter` aliases `game->qxCounter`, so
// a test that replaces the counter must reassign both, as the hold test does.
class ScoreCounterTest : public FieldTest
{
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        // Built after `FieldTest::SetUp()` so that `game` already exists for the constructor.
        game->qxCounter = new QX(game);
        counter = game->qxCounter;
    }
    QX* counter = nullptr;
};

TEST_F(ScoreCounterTest, TheCounterStartsAtRest)
{
    // Pointer equality: the counter is expected to hold the cache's own texture instances for
    // these paths, not private loads.
    EXPECT_EQ(counter->texture, TextureCache::GetInstance().GetTexture("Data/Texture/QX.png"));
    EXPECT_EQ(counter->digitTexture, TextureCache::GetInstance().GetTexture("Data/Texture/QXNum.png"));
    EXPECT_EQ(counter->game, game);
    EXPECT_EQ(counter->shownScore, 0);
    EXPECT_EQ(counter->holdFrames, 70);
    EXPECT_EQ(counter->popScale, 0.7f);
    EXPECT_TRUE(counter->holdArmed);
    EXPECT_FALSE(counter->rising || counter->falling || counter->holding || counter->glow);
    EXPECT_NE(counter->additiveBlend, nullptr);
    EXPECT_NE(counter->alphaBlend, nullptr);
}

TEST_F(ScoreCounterTest, AScoreOfZeroShowsOneDigitAtRest)
{
    // With score and shown score both 0, nothing counts up or pops, so every draw stays at two
    // quads.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(DrawsOf([&] { counter->Draw(); }), 2u) << "the label and one digit";
    EXPECT_EQ(counter->shownScore, 0);
    EXPECT_EQ(counter->popScale, 0.7f);
    EXPECT_FALSE(counter->glow);
}

TEST_F(ScoreCounterTest, TheDigitsGainPlacesAndStopAtThree)
{
    struct Case {
        int32_t score;
        uint64_t quads;
    };
    // The quad count is the label plus one per digit, capped at three digits: 9 gives 1+1=2, 10
    // gives 3, 100 gives 4, and 1000 or 12345 still give 4.
    const Case cases[] = {{9, 2}, {10, 3}, {99, 3}, {100, 4}, {999, 4}, {1000, 4}, {12345, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        game->score = c.score;
        // Matching the shown score to the score keeps the counter from counting up, so the draw
        // shows the digits of `c.score` at once.
        counter->shownScore = c.score;
        EXPECT_EQ(DrawsOf([&] { counter->Draw(); }), c.quads);
    }
}

// From 0 to 10: a point at the first draw, then one every 4; the pop grows
// over 7 draws, holds 70 and shrinks over 7, where the glow ends.
TEST_F(ScoreCounterTest, AJumpToTenCountsUpAndPops)
{
    game->score = 10;
    std::vector<float> scales;
    int reachedTen = 0, fallingFrom = 0, restAt = 0;
    // Stops at the first draw after the first whose glow is off, or after 120 draws.
    for (int draw = 1; draw <= 120 && !restAt; ++draw) {
        counter->Draw();
        scales.push_back(counter->popScale);
        if (!reachedTen && counter->shownScore == 10)
            reachedTen = draw;
        if (!fallingFrom && counter->falling)
            fallingFrom = draw;
        if (draw > 1 && !counter->glow)
            restAt = draw;
        if (draw == 1) {
            EXPECT_EQ(counter->shownScore, 1);
        }
        if (draw == 7) {
            EXPECT_EQ(counter->holdFrames, 69) << "70 chosen at the first full-size draw";
        }
    }
    // One point at draw 1, then one every 4 draws: 1 + 9 × 4 = 37.
    EXPECT_EQ(reachedTen, 37);
    // The pop grows 0.06 a draw from 0.7: draw 1 is 0.76 and draw 7 is 1.12, the first draw at
    // full size.
    const float growth[] = {0.76f, 0.82f, 0.88f, 0.94f, 1.0f, 1.06f, 1.12f};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(scales[static_cast<size_t>(i)], growth[i], 1e-5f) << "draw " << i + 1;
    // The hold of 70 counts draw 7 itself, so falling is first seen at draw 7 + 70 − 1 = 76.
    EXPECT_EQ(fallingFrom, 7 + 70 - 1);
    // Seven shrinking draws, 76 through 82, the last being the one where the glow goes out.
    EXPECT_EQ(restAt, fallingFrom + 6);
    EXPECT_EQ(counter->popScale, 0.7f);
    EXPECT_TRUE(counter->holdArmed);
}

// The hold chosen at full size by the play scene's score at that moment;
// 21 to 29 hold like 11 to 20.
TEST_F(ScoreCounterTest, TheHoldDependsOnTheScoreAtFullSize)
{
    struct Case {
        int32_t score;
        int hold;
    };
    // Holds by score: up to 3 gives 20, 4 to 10 gives 70, 11 to 29 gives 90, 30 and above give
    // 110.
    const Case cases[] = {{3, 20}, {4, 70}, {10, 70}, {11, 90}, {20, 90}, {21, 90}, {25, 90}, {29, 90}, {30, 110}, {400, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // A new counter per case, so each pop starts from rest with its hold armed.
        delete game->qxCounter;
        game->qxCounter = counter = new QX(game);
        game->score = c.score;
        int fullAt = 0, fallingFrom = 0;
        for (int draw = 1; draw <= 200 && !fallingFrom; ++draw) {
            counter->Draw();
            // 1.1 is first crossed at draw 7 (1.12), whatever the score.
            if (!fullAt && counter->popScale >= 1.1f)
                fullAt = draw;
            if (counter->falling)
                fallingFrom = draw;
        }
        EXPECT_EQ(fullAt, 7);
        // Counts the draws from the first full-size draw through the first falling one, inclusive.
        EXPECT_EQ(fallingFrom - fullAt + 1, c.hold);
        EXPECT_EQ(QX::HoldFramesFor(c.score), c.hold);
    }
}

// A second pop in the 21-29 range after a completed one: the counter comes
// back to rest instead of staying enlarged.
TEST_F(ScoreCounterTest, ASecondPopInTheTwentiesComesBackToRest)
{
    game->score = 10;
    // 200 draws are well past the 82 the first pop needs, so it has fully ended.
    for (int i = 0; i < 200; ++i)
        counter->Draw();
    ASSERT_FALSE(counter->glow);
    ASSERT_EQ(counter->holdFrames, 0) << "a completed hold";

    game->score = 25;
    int restAt = 0;
    // Counting 10 to 25 takes about 60 draws, then a hold of 90 and 14 draws of growth and
    // shrinking; 400 is a wide bound.
    for (int draw = 1; draw <= 400 && !restAt; ++draw) {
        counter->Draw();
        if (!counter->glow)
            restAt = draw;
    }
    EXPECT_GT(restAt, 0) << "still enlarged after 400 draws";
    EXPECT_EQ(counter->shownScore, 25);
    EXPECT_EQ(counter->popScale, 0.7f);
}

TEST_F(ScoreCounterTest, TheGlowDrawsTheDigitsAddedAndPutsAlphaBlendingBack)
{
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    // `OMGetBlendState` adds a reference; it is released at once, and the pointer is kept only to
    // compare identities.
    auto bound = [context] {
        ID3D11BlendState* state = nullptr;
        FLOAT factor[4];
        UINT mask = 0;
        context->OMGetBlendState(&state, factor, &mask);
        if (state)
            state->Release();
        return state;
    };
    // Starts from no bound blend state, so any state found afterwards was set by the counter.
    context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    counter->Draw();
    EXPECT_EQ(bound(), nullptr) << "at rest it leaves the blend state alone";
    // A score above the shown 0 starts a pop; after the glowing draw the alpha blend state is what
    // is left bound.
    game->score = 5;
    counter->Draw();
    ASSERT_TRUE(counter->glow);
    EXPECT_EQ(bound(), counter->alphaBlend);
}

// On the screen: the ones digit's cell at rest spans x 580..613.6 and
// y 294.45..345.55 in sprite space (pixels 1220..1253.6, 14.45..65.55 from
// the top); the tens and hundreds grow leftward.
TEST_F(ScoreCounterTest, TheDigitsLandLeftwardFromTheAnchor)
{
    // Counts pixels brighter than 40 in any channel across the top 100 rows between the two
    // columns; the background is cleared to black.
    auto inkIn = [](const gametest::Image& image, int left, int right) {
        int count = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = left; x < right; ++x) {
                const auto p = image.At(x, y);
                if (p[0] > 40 || p[1] > 40 || p[2] > 40)
                    ++count;
            }
        return count;
    };
    struct Case {
        int32_t score;
        bool tens, hundreds;
    };
    const Case cases[] = {{7, false, false}, {47, true, false}, {347, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        game->score = c.score;
        counter->shownScore = c.score;
        gametest::ClearTo(0, 0, 0);
        counter->Draw();
        const gametest::Image image = gametest::ReadBack();
        EXPECT_GT(inkIn(image, 1220, 1254), 50) << "ones";
        EXPECT_EQ(inkIn(image, 1254, 1280), 0) << "nothing right of the ones cell";
        EXPECT_EQ(inkIn(image, 1173, 1207) > 50, c.tens) << "tens at 1173..1206.6";
        EXPECT_EQ(inkIn(image, 1119, 1153) > 50, c.hundreds) << "hundreds at 1119.2..1152.8";
        // Nothing in the gaps between the cells.
        EXPECT_EQ(inkIn(image, 1208, 1219), 0);
        EXPECT_EQ(inkIn(image, 1154, 1172), 0);
    }
}

} // namespace
