// The minus-five-seconds flash: one frame per draw (sinking 0.6 pixels and
// fading by 0.02), restarted by a penalty, drawn only while time remains;
// and the penalty as the play scene's frames show it, over the virtual clock.
#include "GaugesTestSupport.h"

#include "Hud/MinusNum.h"
#include "Hud/Time.h"
#include "TextureCache.h"

#include <Testing/Win32Hooks.h>

#include <cmath>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace gametest;
using namespace gaugetest;

constexpr uint32_t Start = 700000;

class MinusNumTest : public FieldTest
{
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        lxtest::UseVirtualClock(Start);
        game->timeDisplay = new Time(game);
        game->minusNum = new MinusNum(game);
        flash = game->minusNum;
        AddPlayer(Vector3(45, 0, -5));
    }
    void TearDown() override
    {
        FieldTest::TearDown();
        lxtest::UseVirtualClock(1000);
        lxtest::TakeDebugOutput();
    }

    // What the bullet-versus-person pass does to the HUD when a shot person
    // costs five seconds.
    void Penalty()
    {
        game->timeDisplay->limitSeconds -= 5;
        game->timeDisplay->penaltyFlash = true;
        game->minusNumVisible = true;
        game->minusNum->Reset();
    }

    // The play scene's draw (its HUD pass draws the time display and the
    // flash), then 16 ms of play. Returns whether the flash was drawn: every
    // draw of it sinks it.
    bool HudFrame()
    {
        const float before = flash->pos.y;
        game->Draw();
        lxtest::AdvanceClock(16);
        return flash->pos.y != before;
    }

    MinusNum* flash = nullptr;
};

TEST_F(MinusNumTest, AFreshFlashStandsAtTwoEightyFullyOpaque)
{
    EXPECT_EQ(flash->texture, TextureCache::GetInstance().GetTexture("Data/Texture/MinusNum.png"));
    EXPECT_EQ(flash->game, game);
    EXPECT_EQ(flash->pos, Vector3(0.0f, 280.0f, 0.0f));
    EXPECT_EQ(flash->alpha, 1.0f);
}

// Single-precision steps: the 50th draw leaves alpha a hair above 0 at y 250,
// the 51st sets it to 0; later draws still sink it, unseen.
TEST_F(MinusNumTest, EachDrawSinksAndFadesUntilTheFiftyFirstSpendsIt)
{
    flash->Reset();
    for (int draw = 1; draw <= 53; ++draw) {
        SCOPED_TRACE(draw);
        EXPECT_EQ(QuadsOf([&] { flash->Draw(); }), 1u);
        EXPECT_EQ(SpriteTransform(), Matrix::CreateScale(0.6f) * Matrix::CreateTranslation(0.0f, flash->pos.y, 0.0f));
        EXPECT_EQ(flash->transform, SpriteTransform());
        if (draw == 1) {
            EXPECT_FLOAT_EQ(flash->pos.y, 279.4f);
            EXPECT_FLOAT_EQ(flash->alpha, 0.98f);
        } else if (draw == 50) {
            EXPECT_GT(flash->alpha, 0.0f);
            EXPECT_LT(flash->alpha, 1e-5f);
            EXPECT_NEAR(flash->pos.y, 250.0f, 1e-3f);
        } else if (draw >= 51) {
            EXPECT_EQ(flash->alpha, 0.0f);
            EXPECT_NEAR(flash->pos.y, 250.0f - 0.6f * (draw - 50), 1e-3f);
        } else {
            EXPECT_GT(flash->alpha, 0.0f);
        }
    }
}

TEST_F(MinusNumTest, AResetInTheMiddleRestartsTheFlash)
{
    for (int i = 0; i < 20; ++i)
        flash->Draw();
    flash->Reset();
    EXPECT_EQ(flash->alpha, 1.0f);
    EXPECT_EQ(flash->pos.y, 280.0f);
    flash->Draw();
    EXPECT_FLOAT_EQ(flash->pos.y, 279.4f);
    EXPECT_FLOAT_EQ(flash->alpha, 0.98f);
}

TEST_F(MinusNumTest, WithNoTimeLeftTheFlashRunsOnUnseen)
{
    game->timeDisplay->remainingSeconds = 0;
    EXPECT_EQ(QuadsOf([&] { flash->Draw(); }), 0u);
    EXPECT_FLOAT_EQ(flash->pos.y, 279.4f);
    EXPECT_FLOAT_EQ(flash->alpha, 0.98f);
    EXPECT_EQ(SpriteTransform(), flash->transform) << "the transform is still written";
    flash->texture = nullptr;
    game->timeDisplay->remainingSeconds = 30;
    EXPECT_EQ(QuadsOf([&] { flash->Draw(); }), 0u) << "a missing picture draws nothing";
}

// A stand-in picture of 100 x 50 red texels: at 0.6 a 60 x 30 quad centred
// horizontally, pos.y above the screen centre, at the flash's opacity.
TEST_F(MinusNumTest, TheFlashIsDrawnCentredAtItsHeightWithItsOpacity)
{
    auto red = Solid(100, 50, Rgb(255, 0, 0));
    flash->texture = red.get();
    for (int draw = 1; draw <= 40; ++draw) {
        ClearTo(0, 0, 0);
        QuadsOf([&] { flash->Draw(); });
        if (draw != 1 && draw != 25 && draw != 40)
            continue;
        SCOPED_TRACE(draw);
        const Image image = ReadBack();
        const int shade = static_cast<int>(std::lround(255.0f * flash->alpha));
        const Box box = FindColour(image, shade, 0, 0);
        EXPECT_EQ(box.left, 640 - 30);
        EXPECT_EQ(box.right, 640 + 29);
        const float centreRow = 360.0f - flash->pos.y;
        EXPECT_NEAR(box.top, centreRow - 15.0f, 1.0f);
        EXPECT_NEAR(box.bottom, centreRow + 14.0f, 1.0f);
        EXPECT_EQ(box.count, 60 * (box.bottom - box.top + 1));
    }
}

// Frames of the play at 16 ms: a penalty 20 seconds in takes five seconds
// off the time shown in that very frame and shows the flash for 51 frames;
// a second penalty 10 frames later takes five more and starts the flash over.
TEST_F(MinusNumTest, APenaltyShowsTheFlashForFiftyOneFramesAndASecondRestartsIt)
{
    Time* time = game->timeDisplay;
    HudFrame();
    ASSERT_TRUE(time->started);
    lxtest::UseVirtualClock(time->startTime + 20000);
    HudFrame();
    ASSERT_EQ(time->remainingSeconds, 79);
    EXPECT_FALSE(game->minusNumVisible);

    Penalty();
    int shownFrames = 0;
    for (int frame = 0; frame < 200; ++frame) {
        if (frame == 10) {
            EXPECT_TRUE(game->minusNumVisible);
            EXPECT_NEAR(flash->alpha, 0.8f, 1e-5f);
            Penalty();
        }
        const bool drawn = HudFrame();
        if (drawn)
            ++shownFrames;
        if (frame == 0) {
            EXPECT_EQ(time->remainingSeconds, 74) << "the penalty shows in the same frame";
            EXPECT_FLOAT_EQ(flash->pos.y, 279.4f);
        }
        if (frame == 10) {
            EXPECT_EQ(time->remainingSeconds, 69);
            EXPECT_FLOAT_EQ(flash->pos.y, 279.4f) << "restarted";
            EXPECT_FLOAT_EQ(flash->alpha, 0.98f);
        }
        if (frame == 60) {
            EXPECT_TRUE(drawn) << "the 51st frame of the second flash";
            EXPECT_FALSE(game->minusNumVisible);
        }
    }
    EXPECT_EQ(shownFrames, 61);
    EXPECT_EQ(flash->alpha, 0.0f);
    EXPECT_EQ(time->limitSeconds, 89);
}

// With three seconds left a penalty ends the time at the next draw: the
// flash is not drawn at all, and stays switched on (the play is over).
TEST_F(MinusNumTest, APenaltyThatEndsTheTimeShowsNoFlash)
{
    Time* time = game->timeDisplay;
    HudFrame();
    lxtest::UseVirtualClock(time->startTime + 96000);
    HudFrame();
    ASSERT_EQ(time->remainingSeconds, 3);
    Penalty();
    EXPECT_FALSE(HudFrame());
    EXPECT_EQ(time->remainingSeconds, -2);
    EXPECT_EQ(flash->alpha, 1.0f);
    EXPECT_TRUE(game->minusNumVisible);
}

// The flash belongs to a living player: none once the hit points are gone.
TEST_F(MinusNumTest, NoFlashOnceThePlayerHasNoHitPoints)
{
    HudFrame();
    Penalty();
    game->player->hp = 0.0f;
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_FALSE(HudFrame());
    EXPECT_EQ(flash->alpha, 1.0f);
}

} // namespace
