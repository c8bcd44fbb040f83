// The play scene's teardown deletes the flash, the gauges and every tree
// gauge with the rest of its HUD, clears their places, and a second
// teardown finds nothing left.
#include "GaugesTestSupport.h"

#include "Hud/EnemyTreeGauge.h"
#include "Hud/MinusNum.h"
#include "Hud/PlayerBeamGauge.h"
#include "Hud/PlayerHPGauge.h"
#include "Hud/QX.h"
#include "Hud/Time.h"

namespace {

TEST(HudReleaseTest, ReleaseDeletesTheFlashTheGaugesAndEveryTreeGauge)
{
    Game* game = gametest::MakeCurrentGame();
    game->countDown = new CountDown;
    game->timeDisplay = new Time(game);
    game->minusNum = new MinusNum(game);
    game->qxCounter = new QX(game);
    game->hpGauge = new PlayerHPGauge(game);
    game->beamGauge = new PlayerBeamGauge(game);
    for (int i = 0; i < 5; ++i)
        game->treeGauges.push_back(new EnemyTreeGauge(i, game));

    game->Release();
    EXPECT_EQ(game->countDown, nullptr);
    EXPECT_EQ(game->timeDisplay, nullptr);
    EXPECT_EQ(game->minusNum, nullptr);
    EXPECT_EQ(game->qxCounter, nullptr);
    EXPECT_EQ(game->hpGauge, nullptr);
    EXPECT_EQ(game->beamGauge, nullptr);
    EXPECT_TRUE(game->treeGauges.empty());
    game->Release();
    gametest::DropCurrentScene();
}

} // namespace
