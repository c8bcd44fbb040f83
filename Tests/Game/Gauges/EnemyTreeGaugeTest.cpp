// The tree gauges: each follows its tree on the screen at a height of its
// own, fades in near the player and out away from it, hides behind the
// camera and with its tree's hit points, and keeps showing its own tree when
// an earlier one is removed.
#include "GaugesTestSupport.h"

#include "Chara/EnemyTree.h"
#include "Hud/EnemyTreeGauge.h"
#include "TextureCache.h"

#include <cmath>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace gametest;
using namespace gaugetest;

// The camera of these tests looks along +z from (eyeX, 5, -50): a point at
// (x, y, z) lands this far right of the screen centre (60 degrees, 16:9).
float ScreenX(float eyeX, const Vector3& at)
{
    return 640.0f * (at.x - eyeX) / ((at.z + 50.0f) * std::tan(0.5235988f) * (16.0f / 9.0f));
}

class EnemyTreeGaugeTest : public FieldTest
{
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        LookFrom(0.0f);
        AddPlayer(Vector3(0, 0, 0));
    }

    static void LookFrom(float eyeX) { SetCamera(Vector3(eyeX, 5, -50), Vector3(eyeX, 5, 0)); }

    // A tree with its gauge, the way the level build pairs them.
    EnemyTreeGauge* AddTree(const Vector3& at)
    {
        auto* tree = new EnemyTree(at.x, at.y, at.z);
        tree->Update();
        auto* gauge = new EnemyTreeGauge(static_cast<int>(game->enemyTrees.size()), game);
        game->enemyTrees.push_back(tree);
        game->treeGauges.push_back(gauge);
        return gauge;
    }
    EnemyTree* TreeOf(const EnemyTreeGauge* gauge) { return game->enemyTrees[gauge->treeIndex]; }
    uint64_t Draw(EnemyTreeGauge* gauge)
    {
        return QuadsOf([&] { gauge->Draw(); });
    }
};

TEST_F(EnemyTreeGaugeTest, AGaugeStartsHiddenAtFiftyPixelsUp)
{
    EnemyTreeGauge* gauge = AddTree(Vector3(10, 0, 10));
    TextureCache& cache = TextureCache::GetInstance();
    EXPECT_EQ(gauge->texture, cache.GetTexture("Data/Texture/EnemyTreeGauge.png"));
    EXPECT_EQ(gauge->frameTexture, cache.GetTexture("Data/Texture/EnemyTreeGaugeFrame.png"));
    EXPECT_EQ(gauge->game, game);
    EXPECT_EQ(gauge->treeIndex, 0);
    EXPECT_EQ(gauge->hpRatio, 1.0f);
    EXPECT_EQ(gauge->height, 50.0f);
    EXPECT_EQ(gauge->alpha, 0.0f);
    EXPECT_FALSE(gauge->shown);
    EXPECT_EQ(gauge->screenPos, Vector3(0, 0, 0));
}

// The gauge's x is its tree's projected x, wherever the tree or the camera
// goes; its y is its own height, not the tree's.
TEST_F(EnemyTreeGaugeTest, TheGaugeFollowsItsTreeAcrossTheScreen)
{
    struct Case {
        float eyeX;
        Vector3 tree;
    };
    const Case cases[] = {{0, {0, 0, 0}},   {0, {20, 0, 0}},  {0, {-30, 0, 50}},
                          {10, {20, 0, 0}}, {-25, {20, 0, 0}}, {0, {5, 30, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eyeX << " " << c.tree.x << "," << c.tree.y << "," << c.tree.z);
        LookFrom(c.eyeX);
        EnemyTreeGauge* gauge = AddTree(c.tree);
        EXPECT_EQ(Draw(gauge), 2u) << "bar and frame";
        EXPECT_NEAR(gauge->screenPos.x, ScreenX(c.eyeX, c.tree), 0.02f);
        EXPECT_EQ(gauge->screenPos.y, 50.0f);
        EXPECT_GT(gauge->screenPos.z, 0.0f);
        EXPECT_LT(gauge->screenPos.z, 1.0f);
    }

    // The camera pans frame by frame: the gauge keeps to its tree.
    EnemyTreeGauge* gauge = game->treeGauges[1];
    for (int frame = 0; frame < 10; ++frame) {
        LookFrom(frame * 3.0f);
        Draw(gauge);
        EXPECT_NEAR(gauge->screenPos.x, ScreenX(frame * 3.0f, TreeOf(gauge)->world.Translation()), 0.02f);
    }
}

TEST_F(EnemyTreeGaugeTest, TheGaugeRisesWhileItsTreeGrowsAndStopsAtFullGrowth)
{
    EnemyTreeGauge* gauge = AddTree(Vector3(0, 0, 20));
    EnemyTree* tree = TreeOf(gauge);
    for (int stage : {0, 1}) {
        tree->stage = stage;
        gauge->height = 50.0f;
        Draw(gauge);
        Draw(gauge);
        Draw(gauge);
        EXPECT_NEAR(gauge->screenPos.y, 50.26f, 1e-4f) << "the rise shows at the next draw";
        EXPECT_NEAR(gauge->height, 50.39f, 1e-4f);
    }
    tree->stage = 2;
    const float height = gauge->height;
    Draw(gauge);
    Draw(gauge);
    EXPECT_EQ(gauge->height, height);
    EXPECT_EQ(gauge->screenPos.y, height);
}

// Behind the camera (depth 1 or more), with no hit points left or with no
// tree at its place, a gauge draws nothing; a tree's last texel of hit
// points makes a bar too short to draw, but the frame stays.
TEST_F(EnemyTreeGaugeTest, WhatAGaugeDraws)
{
    struct Case {
        const char* what;
        Vector3 tree;
        float hp;
        uint64_t quads;
    };
    const Case cases[] = {
        {"in front", {0, 0, 0}, 1000.0f, 2},
        {"far in front", {0, 0, 1400}, 1000.0f, 2},
        {"beside the camera, behind it", {30, 0, -60}, 1000.0f, 0},
        {"straight behind", {0, 0, -300}, 1000.0f, 0},
        {"beyond the far plane", {0, 0, 1500}, 1000.0f, 0},
        {"no hit points", {0, 0, 0}, 0.0f, 0},
        {"a bar of no whole texel", {0, 0, 0}, 0.5f, 1},
        {"one texel", {0, 0, 0}, 2.2f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyTreeGauge* gauge = AddTree(c.tree);
        TreeOf(gauge)->hp = c.hp;
        EXPECT_EQ(Draw(gauge), c.quads);
        EXPECT_EQ(gauge->screenPos.z >= 1.0f, std::string(c.what).find("behind") != std::string::npos
                                                  || std::string(c.what).find("beyond") != std::string::npos);
        EXPECT_FLOAT_EQ(gauge->hpRatio, c.hp / 1000.0f);
    }

    // An entry that has lost its tree changes nothing and draws nothing.
    EnemyTreeGauge* gauge = game->treeGauges[0];
    delete game->enemyTrees[0];
    game->enemyTrees[0] = nullptr;
    gauge->hpRatio = 0.25f;
    EXPECT_EQ(Draw(gauge), 0u);
    EXPECT_EQ(gauge->hpRatio, 0.25f);
}

// Without the player (only after its death fade, when the HUD pass draws no
// gauge) a gauge still follows its tree but neither fades nor draws.
TEST_F(EnemyTreeGaugeTest, WithoutThePlayerAGaugeDrawsNothing)
{
    EnemyTreeGauge* gauge = AddTree(Vector3(20, 0, 0));
    gauge->alpha = 0.5f;
    gauge->shown = true;
    delete game->player;
    game->player = nullptr;
    EXPECT_EQ(Draw(gauge), 0u);
    EXPECT_NEAR(gauge->screenPos.x, ScreenX(0.0f, Vector3(20, 0, 0)), 0.02f);
    EXPECT_EQ(gauge->alpha, 0.5f);
    EXPECT_TRUE(gauge->shown);
}

TEST_F(EnemyTreeGaugeTest, AGaugeFadesByThreeHundredthsAroundOneHundredUnits)
{
    struct Case {
        float distance;
        bool shown;
        float alpha;
        float alphaAfter;
        bool shownAfter;
    };
    const Case cases[] = {
        {99.9f, false, 0.0f, 0.03f, true},  {99.9f, true, 0.99f, 1.02f, true}, {50.0f, true, 1.0f, 1.0f, true},
        {100.0f, true, 0.5f, 0.5f, true},   {100.0f, false, 0.0f, 0.0f, false},
        {100.1f, true, 0.5f, 0.47f, true},  {100.1f, true, 0.0f, 0.0f, false}, {100.1f, false, 0.0f, 0.0f, false},
        {100.1f, false, 0.5f, 0.5f, false},
    };
    EnemyTreeGauge* gauge = AddTree(Vector3(0, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.shown << " " << c.alpha);
        game->player->position = Vector3(0.0f, 0.0f, -c.distance);
        gauge->shown = c.shown;
        gauge->alpha = c.alpha;
        Draw(gauge);
        EXPECT_NEAR(gauge->alpha, c.alphaAfter, 1e-5f);
        EXPECT_EQ(gauge->shown, c.shownAfter);
    }
}

// The player walks up to a tree and away again: about 34 draws in, to a
// little above 1, and about 34 out; then the gauge is hidden again.
TEST_F(EnemyTreeGaugeTest, AGaugeFadesInNearThePlayerAndOutAwayFromIt)
{
    EnemyTreeGauge* gauge = AddTree(Vector3(0, 0, 0));
    game->player->position = Vector3(0, 0, -40);
    int in = 0;
    while (gauge->alpha < 1.0f && in < 100) {
        Draw(gauge);
        ++in;
    }
    EXPECT_EQ(in, 34);
    EXPECT_GT(gauge->alpha, 1.0f);
    EXPECT_LT(gauge->alpha, 1.03f);

    game->player->position = Vector3(0, 0, -140);
    int out = 0;
    while (gauge->shown && out < 100) {
        EXPECT_EQ(Draw(gauge), 2u) << "drawn, fading";
        ++out;
    }
    EXPECT_GE(out, 35);
    EXPECT_LE(out, 36);
    EXPECT_LE(gauge->alpha, 0.0f);
    Draw(gauge);
    EXPECT_FALSE(gauge->shown);
    EXPECT_LE(gauge->alpha, 0.0f) << "stays hidden away from the player";
}

// Stand-in pictures: a 400 x 40 green bar and a 20 x 20 blue frame, at 0.3.
// The frame is centred on (tree's x, height); the bar's lower-left corner is
// 71.4 left of and 5.4 below that point, cut to the tree's share of hit points.
TEST_F(EnemyTreeGaugeTest, TheBarAndFrameStandAtTheGaugesPlace)
{
    auto bar = Solid(400, 40, Rgb(0, 200, 0));
    auto frame = Solid(20, 20, Rgb(0, 0, 200));
    struct Case {
        Vector3 tree;
        float hp;
        int barTexels;
    };
    const Case cases[] = {{{20, 0, 0}, 500.0f, 200}, {{-35, 0, 30}, 1000.0f, 400}, {{0, 0, 10}, 333.0f, 133}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree.x);
        EnemyTreeGauge* gauge = AddTree(c.tree);
        gauge->texture = bar.get();
        gauge->frameTexture = frame.get();
        gauge->alpha = 1.0f;
        TreeOf(gauge)->hp = c.hp;
        ClearTo(0, 0, 0);
        Draw(gauge);
        const Image image = ReadBack();
        const float x = 640.0f + ScreenX(0.0f, c.tree);
        const Box barBox = FindColour(image, 0, 200, 0);
        EXPECT_NEAR(barBox.left, x - 71.4f, 1.0f);
        EXPECT_NEAR(barBox.right - barBox.left + 1, 0.3f * c.barTexels, 1.0f);
        EXPECT_NEAR(barBox.bottom, 360.0f - 50.0f + 5.4f - 1.0f, 1.0f);
        EXPECT_EQ(barBox.bottom - barBox.top + 1, 12);
        const Box frameBox = FindColour(image, 0, 0, 200);
        EXPECT_NEAR((frameBox.left + frameBox.right + 1) / 2.0f, x, 1.0f);
        EXPECT_NEAR((frameBox.top + frameBox.bottom + 1) / 2.0f, 310.0f, 1.0f);
        EXPECT_EQ(frameBox.right - frameBox.left + 1, 6);
    }
}

// The third of five trees is destroyed: its gauge goes with it, the later
// gauges shift down one place and still show the same trees.
TEST_F(EnemyTreeGaugeTest, AfterARemovalEveryGaugeStillShowsItsOwnTree)
{
    for (int i = 0; i < 5; ++i)
        AddTree(Vector3(-40.0f + 20.0f * i, 0, 10.0f * i));
    EnemyTree* fourth = game->enemyTrees[3];
    EnemyTree* fifth = game->enemyTrees[4];

    // The play scene's removal of the tree at index 2.
    const size_t i = 2;
    delete game->enemyTrees[i];
    game->enemyTrees.erase(game->enemyTrees.begin() + i);
    delete game->treeGauges[i];
    game->treeGauges.erase(game->treeGauges.begin() + i);
    for (size_t k = i; k < game->treeGauges.size(); ++k)
        game->treeGauges[k]->ShiftIndex();

    ASSERT_EQ(game->treeGauges.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EnemyTreeGauge* gauge = game->treeGauges[k];
        EXPECT_EQ(gauge->treeIndex, k);
        EXPECT_EQ(Draw(gauge), 2u);
        EXPECT_NEAR(gauge->screenPos.x, ScreenX(0.0f, TreeOf(gauge)->world.Translation()), 0.02f);
    }
    EXPECT_EQ(TreeOf(game->treeGauges[2]), fourth);
    EXPECT_EQ(TreeOf(game->treeGauges[3]), fifth);
}

} // namespace
