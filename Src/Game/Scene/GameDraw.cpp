// Drawing of the play scene: the world with the standard shader, the
// effects, then the HUD in one sprite pass. The draw also decides game over
// and hands the score to the result screen through "data.txt".
#include "Scene/Game.h"

#include "Chara/AttackEnemy.h"
#include "Chara/ChaseEnemy.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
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
#include "Hud/QX.h"
#include "Hud/Time.h"
#include "Object/Scenery.h"
#include "Shader/LxShaderManager.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* ScoreFile = "data.txt";
// Written first, then renamed over the score file: a reader never sees half
// a number, and a link put in the score file's place is replaced, not followed.
constexpr const char* ScoreTempFile = "data.txt.tmp";

template <class T>
void DrawAll(const std::vector<T*>& list)
{
    for (T* p : list)
        if (p)
            p->Draw();
}

void SetLighting(LxStandardShader& standard, int32_t enable)
{
    standard.objectCB.Work().g_LightEnable = enable;
}

} // namespace

bool Game::WriteScoreFile()
{
    std::remove(ScoreTempFile);
    FILE* file = nullptr;
    // "x": a file (or link) that appeared at the temporary name is not opened.
    errno_t error = fopen_s(&file, ScoreTempFile, "wx");
    if (error == 0 && file) {
        const bool written = std::fprintf(file, "%d", score) > 0;
        const bool closed = std::fclose(file) == 0;
        if (written && closed && std::rename(ScoreTempFile, ScoreFile) == 0)
            return true;
        error = errno;
        std::remove(ScoreTempFile);
    }
    if (!scoreWriteFailed) {
        scoreWriteFailed = true;
        std::fprintf(stderr, "%s: the score could not be written (%s)\n", ScoreFile,
                     std::strerror(error ? error : EIO));
    }
    return false;
}

void Game::Draw()
{
    LxShaderManager& shaders = LxShaderManager::GetInstance();
    LxStandardShader& standard = shaders.standardShader;
    standard.SetToDevice();

    if (player)
        player->Draw();
    if (leftHand)
        leftHand->Draw();
    if (rightHand)
        rightHand->Draw();

    if (leftWing && rightWing) {
        if (leftWing->fading) {
            leftWing->DrawFade(fadeRate);
            rightWing->DrawFade(fadeRate);
        }
        if (player && player->hp > 0.0f) {
            leftWing->DrawFlash();
            rightWing->DrawFlash();
        }
    }

    bool personHeld = false;
    if (leadHolding)
        for (const Human* h : humans)
            if ((h->kind == 0 || h->kind == 1) && h->inLeadRange)
                personHeld = true;

    if (player && !personHeld && IsTimeRemaining() && IsCountDownOver()) {
        DrawAll(playerBullets);
        DrawAll(playerBeams);
    }

    for (size_t i = 0; i < chaseEnemies.size(); ++i) {
        chaseEnemies[i]->Draw();
        if (chaseLeftWings[i]->fading) {
            chaseLeftWings[i]->DrawFade(fadeRate);
            chaseRightWings[i]->DrawFade(fadeRate);
        } else {
            chaseLeftWings[i]->Draw();
            chaseRightWings[i]->Draw();
        }
    }
    for (size_t i = 0; i < attackEnemies.size(); ++i) {
        attackEnemies[i]->Draw();
        if (attackLeftWings[i]->fading) {
            attackLeftWings[i]->DrawFade(fadeRate);
            attackRightWings[i]->DrawFade(fadeRate);
        } else {
            attackLeftWings[i]->Draw();
            attackRightWings[i]->Draw();
        }
    }

    DrawAll(enemyTrees);

    // The sky is the one unlit model.
    if (ground)
        ground->Draw();
    SetLighting(standard, 0);
    if (sky)
        sky->Draw();
    SetLighting(standard, 1);

    DrawAll(trees);
    DrawAll(backTrees);
    DrawAll(sideBackTrees);
    DrawAll(blueHomes);
    DrawAll(orangeHomes);
    DrawAll(redHomes);
    DrawAll(fences);
    DrawAll(sideFences);

    DrawAll(humans);

    EffectPool::GetInstance()->DrawAll();

    LxSpriteShader& sprite = shaders.spriteShader;
    sprite.Begin(false, true);

    if (countDown)
        countDown->Draw();
    // This draw is what works out the remaining seconds.
    if (!gameOver && IsCountDownOver() && timeDisplay)
        timeDisplay->Draw();

    const bool hudShown = player && player->hp > 0.0f && IsTimeRemaining();
    // The minus-five flash runs until it has faded out.
    if (hudShown && minusNumVisible) {
        if (minusNum)
            minusNum->Draw();
        if (!minusNum || minusNum->alpha <= 0.0f)
            minusNumVisible = false;
    }

    if (hudShown) {
        if (qxCounter)
            qxCounter->Draw();
        if (hpGauge)
            hpGauge->Draw();
        if (beamGauge)
            beamGauge->Draw();
        DrawAll(treeGauges);
    }

    if (player && player->hp <= 0.0f)
        gameOver = true;

    if (gameOver) {
        if (gameOverBanner)
            gameOverBanner->Draw();
    } else if (!IsTimeRemaining()) {
        WriteScoreFile();
        if (finishBanner)
            finishBanner->Draw();
    }

    if (fadeCounter > 0 && blackBack)
        blackBack->DrawWithAlpha(fadeAlpha);

    sprite.End();
}
