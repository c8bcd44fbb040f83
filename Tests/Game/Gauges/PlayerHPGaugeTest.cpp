// The HP gauge: the hit-point bar over the trailing bar at the upper left,
// both cut to their share of the maximum; the trail shrinking away after a
// hit; nothing once the player's hit points or the player are gone.
#include "GaugesTestSupport.h"

#include "Hud/PlayerHPGauge.h"
#include "TextureCache.h"

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace gametest;
using namespace gaugetest;

class PlayerHPGaugeTest : public FieldTest
{
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        game->hpGauge = new PlayerHPGauge(game);
        gauge = game->hpGauge;
        player = AddPlayer(Vector3(45, 0, -5));
        // No people or enemies come while a test runs the update.
        game->humanSpawnTimer = 1000000;
        game->attackSpawnTimer = 1000000;
    }

    // Stand-ins: 200 x 20 bars, the hit points green over an orange trail;
    // the frame and the label let everything through.
    void UseStandIns()
    {
        gauge->texture = hpBar.get();
        gauge->trailTexture = trailBar.get();
        gauge->frameTexture = see.get();
        gauge->labelTexture = see.get();
    }
    struct Bars {
        Box hp, trail;
    };
    Bars DrawBars()
    {
        ClearTo(0, 0, 0);
        QuadsOf([&] { gauge->Draw(); });
        const Image image = ReadBack();
        return {FindColour(image, 0, 200, 0), FindColour(image, 250, 150, 0)};
    }

    PlayerHPGauge* gauge = nullptr;
    Player* player = nullptr;
    std::unique_ptr<LxTexture> hpBar = Solid(200, 20, Rgb(0, 200, 0));
    std::unique_ptr<LxTexture> trailBar = Solid(200, 20, Rgb(250, 150, 0));
    std::unique_ptr<LxTexture> see = Clear(50, 50);
};

TEST_F(PlayerHPGaugeTest, TheGaugeTakesItsFourPictures)
{
    TextureCache& cache = TextureCache::GetInstance();
    EXPECT_EQ(gauge->texture, cache.GetTexture("Data/Texture/PlayerHPGauge.png"));
    EXPECT_EQ(gauge->frameTexture, cache.GetTexture("Data/Texture/EnemyTreeGaugeFrame.png"));
    EXPECT_EQ(gauge->labelTexture, cache.GetTexture("Data/Texture/PlayerHP.png"));
    EXPECT_EQ(gauge->trailTexture, cache.GetTexture("Data/Texture/FollowPlayerHPGauge.png"));
    EXPECT_EQ(gauge->game, game);
    EXPECT_EQ(gauge->hpRatio, 1.0f);
    EXPECT_EQ(gauge->trailRatio, 1.0f);
}

// Quads: trail, bar, frame, label while the player lives; a bar below one
// whole texel is left out; nothing once the hit points are gone, and nothing
// (without touching the player) once the player is gone.
TEST_F(PlayerHPGaugeTest, WhatTheGaugeDraws)
{
    struct Case {
        float hp, trailingHp;
        uint64_t quads;
    };
    const Case cases[] = {{1000, 1000, 4}, {900, 1000, 4}, {1, 1, 2},     {1, 5, 3},
                          {500, -1.5f, 3}, {0, 100, 0},    {-100, 0, 0},  {1000, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << " " << c.trailingHp);
        player->hp = c.hp;
        player->trailingHp = c.trailingHp;
        EXPECT_EQ(QuadsOf([&] { gauge->Draw(); }), c.quads);
        EXPECT_FLOAT_EQ(gauge->hpRatio, c.hp / 1000.0f);
        EXPECT_FLOAT_EQ(gauge->trailRatio, c.trailingHp / 1000.0f);
    }

    delete game->player;
    game->player = nullptr;
    EXPECT_EQ(QuadsOf([&] { gauge->Draw(); }), 0u);
    player = nullptr;
    EXPECT_EQ(gauge->hpRatio, 1.0f) << "kept from the last draw";
    EXPECT_EQ(gauge->trailRatio, 0.0f);
}

// 900 of 1000 with the trail at 1000: the bar is 90 % of its texture, the
// trail 100 %, both from (−596, 307.4) at 0.7; the play scene's update shrinks
// the trail 1.5 a frame, and it is gone behind the bar 67 frames after the hit.
TEST_F(PlayerHPGaugeTest, AHitShowsAsATrailThatShrinksAwayInSixtySevenFrames)
{
    UseStandIns();
    player->hp = 900.0f;
    player->trailingHp = 1000.0f;
    const Bars first = DrawBars();
    // 180 and 200 texels at 0.7; the bottom edge 52.6 rows below the top.
    EXPECT_EQ(first.hp.left, 44);
    EXPECT_EQ(first.hp.right, 44 + 126 - 1);
    EXPECT_EQ(first.trail.left, 44 + 126);
    EXPECT_EQ(first.trail.right, 44 + 140 - 1);
    EXPECT_EQ(first.hp.bottom, 52);
    EXPECT_EQ(first.hp.top, 52 - 14 + 1);
    EXPECT_EQ(first.trail.top, first.hp.top);
    EXPECT_EQ(first.trail.bottom, first.hp.bottom);

    int frames = 0;
    int lastTrailRight = first.trail.right;
    while (frames < 200) {
        game->Update();
        ++frames;
        const Bars bars = DrawBars();
        EXPECT_LE(bars.trail.right, lastTrailRight) << "the trail only shrinks";
        if (bars.trail.count)
            lastTrailRight = bars.trail.right;
        if (player->trailingHp <= player->hp)
            break;
    }
    EXPECT_EQ(frames, 67);
    const float ended = player->trailingHp;
    EXPECT_LT(ended, player->hp) << "the last step passes the hit points";
    game->Update();
    EXPECT_EQ(player->trailingHp, ended) << "and the trail stays there";
    EXPECT_EQ(DrawBars().trail.count, 0) << "no trail left beside the bar";
    EXPECT_EQ(DrawBars().hp.right, 44 + 126 - 1);
}

// The trail's share of the texture width each frame: 0.15 % less per update.
TEST_F(PlayerHPGaugeTest, TheTrailLosesOnePointFiveThousandthsOfItsWidthAFrame)
{
    player->hp = 900.0f;
    player->trailingHp = 1000.0f;
    for (int frame = 0; frame < 10; ++frame) {
        QuadsOf([&] { gauge->Draw(); });
        EXPECT_NEAR(gauge->trailRatio, 1.0f - 0.0015f * frame, 1e-5f);
        EXPECT_NEAR(gauge->hpRatio, 0.9f, 1e-6f);
        game->Update();
    }
}

TEST_F(PlayerHPGaugeTest, TheFrameAndLabelStandAtTheUpperLeft)
{
    auto frame = Solid(100, 20, Rgb(0, 0, 200));
    auto label = Solid(40, 40, Rgb(200, 0, 200));
    gauge->texture = gauge->trailTexture = see.get();
    gauge->frameTexture = frame.get();
    gauge->labelTexture = label.get();
    ClearTo(0, 0, 0);
    QuadsOf([&] { gauge->Draw(); });
    const Image image = ReadBack();
    // The frame at 0.7 (70 x 14) centred on (−430, 320); the label at 0.45
    // (18 x 18) centred on (−600, 320), drawn over the frame.
    const Box f = FindColour(image, 0, 0, 200);
    EXPECT_EQ(f.left, 640 - 430 - 35);
    EXPECT_EQ(f.right, 640 - 430 + 34);
    EXPECT_EQ(f.top, 40 - 7);
    EXPECT_EQ(f.bottom, 40 + 6);
    const Box l = FindColour(image, 200, 0, 200);
    EXPECT_EQ(l.left, 640 - 600 - 9);
    EXPECT_EQ(l.right, 640 - 600 + 8);
    EXPECT_EQ(l.top, 40 - 9);
    EXPECT_EQ(l.bottom, 40 + 8);
    EXPECT_EQ(SpriteTransform(), Matrix::CreateScale(0.45f) * Matrix::CreateTranslation(-600.0f, 320.0f, 0.0f));
}

} // namespace
