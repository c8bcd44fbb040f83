// A picture for a person to look at: the play scene's HUD over an empty
// field (ground, sky, the player and one enemy tree), drawn in the order of
// the play scene's HUD pass, in the middle of a five-second penalty, with
// the generated pictures. Written to screenshots/hud.png in the build
// directory.
#include "GaugesTestSupport.h"

#include "Chara/EnemyTree.h"
#include "Hud/CountDown.h"
#include "Hud/EnemyTreeGauge.h"
#include "Hud/MinusNum.h"
#include "Hud/PlayerBeamGauge.h"
#include "Hud/PlayerHPGauge.h"
#include "Hud/QX.h"
#include "Hud/Time.h"
#include "Object/Scenery.h"

#include <Testing/Win32Hooks.h>

#include <cstdlib>

namespace {

using DirectX::SimpleMath::Vector3;
using namespace gametest;
using namespace gaugetest;

using HudPictureTest = FieldTest;

// Pixels that changed by more than 8 in some channel inside a box.
int Changed(const Image& a, const Image& b, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const auto p = a.At(x, y), q = b.At(x, y);
            if (std::abs(p[0] - q[0]) > 8 || std::abs(p[1] - q[1]) > 8 || std::abs(p[2] - q[2]) > 8)
                ++count;
        }
    return count;
}

TEST_F(HudPictureTest, TheHudOverAnEmptyField)
{
    lxtest::UseVirtualClock(900000);
    Player* player = AddPlayer(Vector3(45, 0, -5));
    player->Update(0.0f);
    player->hp = 700.0f;
    player->trailingHp = 850.0f;
    game->ground = new Ground;
    game->sky = new Sky;
    auto* tree = new EnemyTree(52, 0, 45);
    for (int i = 0; i < 1200; ++i)
        tree->Update();
    tree->hp = 640.0f;
    game->enemyTrees.push_back(tree);

    // START has faded out.
    game->countDown->count = -2;
    game->countDown->startAlpha = -0.05f;
    game->timeDisplay = new Time(game);
    game->minusNum = new MinusNum(game);
    game->qxCounter = new QX(game);
    game->hpGauge = new PlayerHPGauge(game);
    game->beamGauge = new PlayerBeamGauge(game);
    game->treeGauges.push_back(new EnemyTreeGauge(0, game));
    game->score = 27;
    game->qxCounter->shownScore = 27;
    game->beamGauge->fill = 320.0f;
    EnemyTreeGauge* treeGauge = game->treeGauges[0];
    treeGauge->height = 50.0f + 0.13f * 1200;
    treeGauge->alpha = 1.0f;
    treeGauge->shown = true;

    SetCamera(Vector3(45, 8, -24), Vector3(45, 3, 6));
    SetDaylight();
    auto drawField = [&] {
        ClearTo(51, 51, 51);
        LxShaderManager& shaders = LxShaderManager::GetInstance();
        shaders.standardShader.SetToDevice();
        player->Draw();
        tree->Draw();
        game->ground->Draw();
        shaders.standardShader.objectCB.Work().g_LightEnable = 0;
        game->sky->Draw();
        shaders.standardShader.objectCB.Work().g_LightEnable = 1;
    };
    drawField();
    const Image field = ReadBack();

    // 36 seconds into the play; a person was shot 12 frames ago.
    auto hud = [&] {
        LxSpriteShader& sprite = LxShaderManager::GetInstance().spriteShader;
        sprite.Begin(false, true);
        game->countDown->Draw();
        game->timeDisplay->Draw();
        if (game->minusNumVisible)
            game->minusNum->Draw();
        game->qxCounter->Draw();
        game->hpGauge->Draw();
        game->beamGauge->Draw();
        for (EnemyTreeGauge* gauge : game->treeGauges)
            gauge->Draw();
        sprite.End();
    };
    hud();
    lxtest::UseVirtualClock(game->timeDisplay->startTime + 36000);
    game->timeDisplay->limitSeconds -= 5;
    game->timeDisplay->penaltyFlash = true;
    game->minusNumVisible = true;
    game->minusNum->Reset();
    for (int frame = 0; frame < 12; ++frame) {
        drawField();
        hud();
        lxtest::AdvanceClock(16);
    }
    ASSERT_EQ(game->timeDisplay->remainingSeconds, 58);

    const Image image = ReadBack();
    const std::string path = SaveShot(image, "hud.png");
    EXPECT_FALSE(path.empty());
    // Something of each sprite stands where it belongs over the field.
    EXPECT_GT(Changed(field, image, 30, 15, 390, 70), 3000) << "the HP gauge: " << path;
    EXPECT_GT(Changed(field, image, 730, 620, 1180, 715), 8000) << "the beam gauge: " << path;
    EXPECT_GT(Changed(field, image, 540, 0, 740, 85), 2000) << "the time: " << path;
    EXPECT_GT(Changed(field, image, 540, 60, 740, 120), 1000) << "the minus-five flash: " << path;
    EXPECT_GT(Changed(field, image, 900, 10, 1270, 80), 2000) << "the score: " << path;
    const float x = 640.0f + treeGauge->screenPos.x;
    const float y = 360.0f - treeGauge->screenPos.y;
    EXPECT_GT(Changed(field, image, static_cast<int>(x) - 75, static_cast<int>(y) - 9, static_cast<int>(x) + 75,
                      static_cast<int>(y) + 9),
              1000)
        << "the tree gauge: " << path;
    lxtest::UseVirtualClock(1000);
    lxtest::TakeDebugOutput();
}

} // namespace
