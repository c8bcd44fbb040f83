#include "Scene/Game.h"

#include "Chara/Inhabitants.h"
#include "Chara/Player.h"
#include "Chara/PlayerBeam.h"
#include "Chara/PlayerBullet.h"
#include "Chara/PlayerLeftHand.h"
#include "Chara/PlayerRightHand.h"
#include "Chara/Wing.h"
#include "Effect/EffectPool.h"
#include "Hud/BlackBack.h"
#include "Hud/CountDown.h"
#include "Hud/EnemyTreeGauge.h"
#include "Hud/Finish.h"
#include "Hud/GameOver.h"
#include "Hud/MinusNum.h"
#include "Hud/PlayerBeamGauge.h"
#include "Hud/PlayerHPGauge.h"
#include "Hud/Time.h"
#include "Object/Scenery.h"

namespace {

template <class T>
void DeleteOne(T*& p)
{
    delete p;
    p = nullptr;
}

template <class T>
void DeleteAll(std::vector<T*>& list)
{
    for (T*& p : list)
        DeleteOne(p);
    list.clear();
}

} // namespace

Game::Game(WithoutLevel)
{
}

Game::~Game()
{
    Release();
}

bool Game::IsCountDownOver() const
{
    return countDown && countDown->startAlpha <= 0.0f;
}

bool Game::IsTimeRemaining() const
{
    return !timeDisplay || timeDisplay->remainingSeconds > 0;
}

void Game::Release()
{
    // The level build hid the cursor for mouse-look.
    if (cursorHidden) {
        ShowCursor(TRUE);
        cursorHidden = false;
    }

    // Effects go with the play; the next one starts a new pool.
    EffectPool::DeleteInstance();

    DeleteAll(playerBullets);
    DeleteAll(playerBeams);

    DeleteOne(player);
    DeleteOne(leftHand);
    DeleteOne(rightHand);
    DeleteOne(leftWing);
    DeleteOne(rightWing);

    // The enemies' wings; the enemies themselves go with the inhabitants.
    DeleteAll(chaseLeftWings);
    DeleteAll(chaseRightWings);
    DeleteAll(attackLeftWings);
    DeleteAll(attackRightWings);
    // People, enemies (with their bullets), enemy trees and the score counter.
    DeleteInhabitants(*this);

    DeleteOne(ground);
    DeleteOne(sky);

    DeleteAll(trees);
    DeleteAll(backTrees);
    DeleteAll(sideBackTrees);
    DeleteAll(blueHomes);
    DeleteAll(orangeHomes);
    DeleteAll(redHomes);
    DeleteAll(fences);
    DeleteAll(sideFences);

    // The score counter has gone with the inhabitants.
    DeleteOne(countDown);
    DeleteOne(timeDisplay);
    DeleteOne(minusNum);
    DeleteOne(hpGauge);
    DeleteOne(beamGauge);
    DeleteAll(treeGauges);

    DeleteOne(gameOverBanner);
    DeleteOne(finishBanner);
    DeleteOne(blackBack);

    DeleteOne(cameraEye);
    DeleteOne(cameraTarget);
    DeleteOne(cameraUp);
}
