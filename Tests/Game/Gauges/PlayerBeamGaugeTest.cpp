// The beam gauge over frames: 0.1 a frame after the countdown while space is
// up, +30 given 1 a frame for each arrived marker, −2 for each burst frame,
// and the bar it draws from the energy its draw found.
#include "GaugesTestSupport.h"

#include "Chara/Human.h"
#include "Hud/BeamPoint.h"
#include "Hud/PlayerBeamGauge.h"
#include "Hud/Time.h"
#include "TextureCache.h"

#include <Testing/Win32Hooks.h>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace gametest;
using namespace gaugetest;

struct Input {
    bool space = false;
    bool burst = false;   // the beam is charged: a held space bar fires a burst
    bool marker = false;  // a led person's marker has arrived this frame
};

class PlayerBeamGaugeTest : public FieldTest
{
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        game->beamGauge = new PlayerBeamGauge(game);
        gauge = game->beamGauge;
        full = static_cast<float>(gauge->texture->Desc.Width);
        AddPlayer(Vector3(45, 0, -5));
        lxtest::ClearInjectedKeys();
    }
    void TearDown() override
    {
        lxtest::ClearInjectedKeys();
        FieldTest::TearDown();
    }

    // One frame as the play scene runs it: the input step (which comes
    // first, in the update), then the HUD pass draws the gauge. A burst frame
    // is one with the beam charged; an arrived marker is that of a person led
    // away far from the player.
    uint64_t Frame(const Input& input = {})
    {
        lxtest::SetKeyState(VK_SPACE, input.space);
        if (input.marker) {
            Human* person = new Human(static_cast<int32_t>(game->humans.size()), game, -60.0f, 60.0f);
            person->beamPoint = new BeamPoint(person);
            person->beamPoint->arrived = true;
            game->humans.push_back(person);
        }
        game->beamReady = input.burst;
        game->UpdateInput();
        return QuadsOf([&] { gauge->Draw(); });
    }

    PlayerBeamGauge* gauge = nullptr;
    float full = 0.0f;
};

TEST_F(PlayerBeamGaugeTest, TheGaugeStartsWithOneTexelOfEnergy)
{
    TextureCache& cache = TextureCache::GetInstance();
    EXPECT_EQ(gauge->texture, cache.GetTexture("Data/Texture/PlayerBeamGauge.png"));
    EXPECT_EQ(gauge->frameTexture, cache.GetTexture("Data/Texture/PlayerBeamGaugeFrame.png"));
    EXPECT_EQ(gauge->game, game);
    EXPECT_EQ(gauge->barTransform, Matrix::CreateTranslation(102.0f, -352.0f, 0.0f));
    EXPECT_EQ(gauge->fill, 1.0f);
    EXPECT_EQ(gauge->shownFill, 1.0f);
    EXPECT_EQ(gauge->refillAmount, 0.0f);
    EXPECT_EQ(gauge->refillGiven, 0);
    EXPECT_FALSE(gauge->refilling);
    EXPECT_GT(full, 30.0f);
}

// 0.1 a frame with space up; the bar shows the energy from before the step,
// one draw behind; the step stops once the energy has reached the width.
TEST_F(PlayerBeamGaugeTest, EnergyRefillsByATenthAFrameUpToTheWidth)
{
    float before = gauge->fill;
    for (int frame = 1; frame <= 100; ++frame) {
        Frame();
        EXPECT_EQ(gauge->shownFill, before);
        EXPECT_NEAR(gauge->fill, before + 0.1f, 1e-5f);
        before = gauge->fill;
    }
    EXPECT_NEAR(gauge->fill, 11.0f, 1e-3f);

    gauge->fill = full - 0.05f;
    Frame();
    EXPECT_NEAR(gauge->fill, full + 0.05f, 1e-4f) << "the last step may pass the width";
    Frame();
    Frame();
    EXPECT_NEAR(gauge->fill, full + 0.05f, 1e-4f) << "and then stops";
}

// Nothing refills while the countdown runs or once time is up, nor while
// space is held; the pending refill alone also runs during the countdown.
TEST_F(PlayerBeamGaugeTest, TheSlowRefillWaitsForTheCountdownTimeAndAReleasedSpaceBar)
{
    game->timeDisplay = new Time(game);
    struct Case {
        const char* what;
        float startAlpha;
        int32_t remaining;
        bool space;
        bool refilling;
        float fillAfter;
        float shownAfter;
    };
    const Case cases[] = {
        {"countdown", 0.5f, 1, false, false, 10.0f, 3.0f},
        {"countdown, refill pending", 0.5f, 1, false, true, 11.0f, 3.0f},
        {"time up", 0.0f, 0, false, false, 10.0f, 3.0f},
        {"space held", 0.0f, 40, true, false, 10.0f, 10.0f},
        {"space held, refill pending", 0.0f, 40, true, true, 10.0f, 10.0f},
        {"play", 0.0f, 40, false, false, 10.1f, 10.0f},
        {"play, refill pending", 0.0f, 40, false, true, 11.1f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->countDown->startAlpha = c.startAlpha;
        game->timeDisplay->remainingSeconds = c.remaining;
        gauge->fill = 10.0f;
        gauge->shownFill = 3.0f;
        gauge->refilling = c.refilling;
        gauge->refillAmount = c.refilling ? 30.0f : 0.0f;
        gauge->refillGiven = 0;
        Frame({c.space});
        EXPECT_NEAR(gauge->fill, c.fillAfter, 1e-5f);
        EXPECT_EQ(gauge->shownFill, c.shownAfter);
    }
}

// A marker gives 30, one per frame after the 0.1 step, and only once space
// is up; two markers 10 frames apart give 60 without a pause between them.
TEST_F(PlayerBeamGaugeTest, ArrivedMarkersGiveThirtyEachOneAFrameOnceSpaceIsUp)
{
    gauge->fill = 50.0f;
    Frame({true, false, true});
    for (int frame = 0; frame < 20; ++frame)
        Frame({true});
    EXPECT_EQ(gauge->fill, 50.0f) << "held space pauses both refills";
    EXPECT_TRUE(gauge->refilling);

    for (int frame = 1; frame <= 30; ++frame) {
        Frame({false, false, frame == 11});
        EXPECT_NEAR(gauge->fill, 50.0f + 1.1f * frame, 1e-3f);
    }
    for (int frame = 31; frame <= 60; ++frame)
        Frame();
    EXPECT_NEAR(gauge->fill, 50.0f + 1.1f * 60, 1e-3f) << "60 given, no pause";
    EXPECT_EQ(gauge->refillGiven, 60);
    EXPECT_TRUE(gauge->refilling);

    Frame();
    EXPECT_FALSE(gauge->refilling) << "the frame after the last unit resets the refill";
    EXPECT_EQ(gauge->refillAmount, 0.0f);
    EXPECT_EQ(gauge->refillGiven, 0);
    EXPECT_NEAR(gauge->fill, 50.0f + 66.0f + 0.1f, 1e-3f);
}

TEST_F(PlayerBeamGaugeTest, TheMarkerRefillStopsAtTheWidth)
{
    gauge->fill = full - 10.0f;
    Frame({false, false, true});
    for (int frame = 0; frame < 40; ++frame) {
        Frame();
        EXPECT_LE(gauge->fill, full + 0.1f);
    }
    EXPECT_EQ(gauge->fill, full);
    EXPECT_FALSE(gauge->refilling);
}

// Every burst frame costs 2; from 1.5 one burst leaves −0.5, and no burst
// fires again until the refill, which waits for the space bar's release,
// lifts the energy above 0.
TEST_F(PlayerBeamGaugeTest, BurstFramesCostTwoEachUntilTheEnergyIsGone)
{
    gauge->fill = 9.0f;
    for (int frame = 0; frame < 4; ++frame)
        Frame({true, true});
    EXPECT_NEAR(gauge->fill, 1.0f, 1e-5f);

    gauge->fill = 1.5f;
    Frame({true, true});
    EXPECT_EQ(gauge->fill, -0.5f);
    EXPECT_EQ(gauge->shownFill, -0.5f);
    for (int frame = 0; frame < 10; ++frame)
        Frame({true, true});
    EXPECT_EQ(gauge->fill, -0.5f) << "no burst without energy, no refill while held";

    int frames = 0;
    while (gauge->fill <= 0.0f && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 6);
    Frame({true, true});
    EXPECT_NEAR(gauge->fill, 0.1f - 2.0f, 1e-4f) << "the next burst fires";
}

// A burst right after a draw that found the energy at −1 or less costs
// nothing: the energy never sinks much below −2.
TEST_F(PlayerBeamGaugeTest, NoCostOnceTheShownEnergyIsMinusOneOrLess)
{
    gauge->fill = 0.5f;
    Frame();
    Frame({true, true});
    EXPECT_NEAR(gauge->fill, -1.4f, 1e-5f);
    gauge->fill = 0.5f;  // a refill lands, the bar still shows −1.4
    Frame({true, true});
    EXPECT_NEAR(gauge->fill, 0.5f, 1e-5f);
}

// The bar is the whole texels of the energy the draw found; below one texel
// there is no bar at all (no quad, no negative source), only the housing.
TEST_F(PlayerBeamGaugeTest, TheBarIsTheWholeTexelsOfTheShownEnergy)
{
    auto bar = Solid(300, 10, Rgb(0, 220, 220));
    auto housing = Clear(40, 40);
    gauge->texture = bar.get();
    gauge->frameTexture = housing.get();
    struct Case {
        float fill;
        uint64_t quads;
        int width;
    };
    const Case cases[] = {{-2.0f, 1, 0}, {-1.0f, 1, 0}, {-0.5f, 1, 0}, {0.99f, 1, 0}, {1.0f, 2, 1},
                          {1.9f, 2, 1},  {150.7f, 2, 150}, {299.95f, 2, 299}, {300.05f, 2, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        gauge->fill = c.fill;
        ClearTo(0, 0, 0);
        lxtest::SetKeyState(VK_SPACE, true);
        EXPECT_EQ(QuadsOf([&] { gauge->Draw(); }), c.quads);
        ASSERT_EQ(gauge->shownFill, c.fill);
        const Box box = FindColour(ReadBack(), 0, 220, 220);
        if (c.width == 0) {
            EXPECT_EQ(box.count, 0);
            continue;
        }
        // Lower-left corner at (102, −352): pixel column 742, bottom row 711.
        EXPECT_EQ(box.left, 742);
        EXPECT_EQ(box.right, 742 + c.width - 1);
        EXPECT_EQ(box.bottom, 711);
        EXPECT_EQ(box.top, 702);
        EXPECT_EQ(box.count, c.width * 10);
    }
    EXPECT_EQ(SpriteTransform(), Matrix::CreateTranslation(360.0f, -310.0f, 0.0f)) << "the housing's place";
    EXPECT_EQ(gauge->transform, gauge->translation);
}

} // namespace
