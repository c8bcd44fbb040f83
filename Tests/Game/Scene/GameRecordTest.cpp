// The play scene's record without its level: initial values, the counts the
// characters read, teardown of what it owns, and the test hook that makes a
// scene current without running a frame.
#include "Chara/Player.h"
#include "Chara/PlayerBeam.h"
#include "Chara/PlayerBullet.h"
#include "Chara/PlayerLeftHand.h"
#include "Chara/PlayerRightHand.h"
#include "Chara/Wing.h"
#include "Effect/EffectPool.h"
#include "Hud/BlackBack.h"
#include "Hud/CountDown.h"
#include "Hud/Finish.h"
#include "Hud/GameOver.h"
#include "Hud/Time.h"
#include "Object/Scenery.h"
#include "Scene/Game.h"
#include "Scene/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using DirectX::SimpleMath::Matrix;

TEST(GameRecordTest, AFreshSceneHoldsTheInitialValuesOfEveryField)
{
    // WithoutLevel builds the record with no level loaded, so every field can be checked at the
    // value it starts with.
    Game game(Game::WithoutLevel{});
    struct IntField {
        const char* name;
        int32_t value;
        int32_t expected;
    };
    // chaseSpawnTimer 300, humanSpawnTimer 600 and finishDelay 70 are the only nonzero starting
    // counts here. Each row carries its name so that a failure says which field.
    const IntField ints[] = {
        {"deathBurstTimer", game.deathBurstTimer, 0},   {"bulletCooldown", game.bulletCooldown, 0},
        {"beamChargeDelay", game.beamChargeDelay, 0},   {"beamEffectTimer", game.beamEffectTimer, 0},
        {"beamSoundTimer", game.beamSoundTimer, 0},     {"leadTimer", game.leadTimer, 0},
        {"attackSpawnTimer", game.attackSpawnTimer, 0}, {"chaseSpawnTimer", game.chaseSpawnTimer, 300},
        {"treeSparkTimer", game.treeSparkTimer, 0},     {"humanSpawnTimer", game.humanSpawnTimer, 600},
        {"score", game.score, 0},                       {"finishDelay", game.finishDelay, 70},
        {"fadeCounter", game.fadeCounter, 0},
    };
    for (const IntField& f : ints)
        EXPECT_EQ(f.value, f.expected) << f.name;

    struct BoolField {
        const char* name;
        bool value;
        bool expected;
    };
    // treeFallArmed and beamTriggerArmed are the two flags that start true.
    const BoolField bools[] = {
        {"leftHandSwing", game.leftHandSwing, false},     {"rightHandSwing", game.rightHandSwing, false},
        {"deathBurstPending", game.deathBurstPending, false}, {"deathStarted", game.deathStarted, false},
        {"leadHolding", game.leadHolding, false},         {"leadSoundPending", game.leadSoundPending, false},
        {"leadStarted", game.leadStarted, false},         {"treeFallArmed", game.treeFallArmed, true},
        {"beamTriggerArmed", game.beamTriggerArmed, true}, {"chargeEffectArmed", game.chargeEffectArmed, false},
        {"beamReady", game.beamReady, false},             {"leadBeamPressed", game.leadBeamPressed, false},
        {"rightButtonHeld", game.rightButtonHeld, false}, {"minusNumVisible", game.minusNumVisible, false},
        {"gameOverClicked", game.gameOverClicked, false}, {"gameOver", game.gameOver, false},
        {"gameOverSoundPlayed", game.gameOverSoundPlayed, false},
        {"finishSoundPlayed", game.finishSoundPlayed, false},
    };
    for (const BoolField& f : bools)
        EXPECT_EQ(f.value, f.expected) << f.name;

    // Exact float equality holds because these are set from constants, not computed.
    EXPECT_EQ(game.fadeRate, 0.02f);
    EXPECT_EQ(game.fadeAlpha, 0.0f);
    EXPECT_EQ(game.cameraYaw, 0.0f);
    EXPECT_EQ(game.cameraPitch, 0.0f);
    EXPECT_EQ(game.yawRotation, Matrix::Identity);
    EXPECT_EQ(game.cameraRotation, Matrix::Identity);

    // Taken as const void* so that pointers of different types go through one loop.
    const void* pointers[] = {game.player,     game.leftHand,       game.rightHand,    game.leftWing,
                              game.rightWing,  game.ground,         game.sky,          game.countDown,
                              game.timeDisplay, game.minusNum,      game.qxCounter,    game.hpGauge,
                              game.beamGauge,  game.gameOverBanner, game.finishBanner, game.blackBack,
                              game.cameraEye,  game.cameraTarget,   game.cameraUp};
    for (const void* p : pointers)
        EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(game.playerBullets.empty() && game.playerBeams.empty() && game.chaseEnemies.empty()
                && game.attackEnemies.empty() && game.enemyTrees.empty() && game.humans.empty()
                && game.trees.empty() && game.fences.empty() && game.treeGauges.empty());
    // The counts report the sizes of the chaseEnemies and humans lists.
    EXPECT_EQ(game.GetChaseEnemyCount(), 0u);
    EXPECT_EQ(game.GetHumanCount(), 0u);

    // Without the countdown sprite the countdown is not over; without the
    // time display time remains, as during a real countdown.
    EXPECT_FALSE(game.IsCountDownOver());
    EXPECT_TRUE(game.IsTimeRemaining());
}

TEST(GameRecordTest, TheCountsFollowEveryAppendAndErase)
{
    Game game(Game::WithoutLevel{});
    // The counts only look at the lists; nobody is dereferenced.
    for (int i = 0; i < 3; ++i) {
        game.chaseEnemies.push_back(nullptr);
        // The count follows each push: 1, 2, then 3.
        EXPECT_EQ(game.GetChaseEnemyCount(), static_cast<uint32_t>(i + 1));
    }
    // Five humans less the one at index 2 leave 4; three chase enemies less the first leave 2.
    game.humans.resize(5, nullptr);
    EXPECT_EQ(game.GetHumanCount(), 5u);
    game.humans.erase(game.humans.begin() + 2);
    EXPECT_EQ(game.GetHumanCount(), 4u);
    game.chaseEnemies.erase(game.chaseEnemies.begin());
    EXPECT_EQ(game.GetChaseEnemyCount(), 2u);
    game.chaseEnemies.clear();
    game.humans.clear();
    EXPECT_EQ(game.GetChaseEnemyCount(), 0u);
    EXPECT_EQ(game.GetHumanCount(), 0u);
}

TEST(GameRecordTest, CountdownAndTimeGatesReadTheSprites)
{
    Game game(Game::WithoutLevel{});
    // The gates dereference these sprites, so the test supplies them before setting their values.
    game.countDown = new CountDown;
    game.timeDisplay = new Time(&game);
    struct Case {
        float startAlpha;
        int32_t remaining;
        bool over;
        bool remains;
    };
    // The cases place the thresholds: startAlpha 0.05 is not over while 0.0 and below are, and
    // remainingSeconds 1 or 99 remains while 0 and -3 do not.
    const Case cases[] = {{1.0f, 1, false, true}, {0.05f, 1, false, true}, {0.0f, 99, true, true},
                          {-0.05f, 1, true, true}, {-1.0f, 0, true, false}, {-1.0f, -3, true, false}};
    for (const Case& c : cases) {
        game.countDown->startAlpha = c.startAlpha;
        game.timeDisplay->remainingSeconds = c.remaining;
        EXPECT_EQ(game.IsCountDownOver(), c.over) << c.startAlpha;
        EXPECT_EQ(game.IsTimeRemaining(), c.remains) << c.remaining;
    }
}

// Everything the scene owns goes with Release (the sanitizer build sees any
// leak); every pointer is cleared and every list emptied, and a second
// Release finds nothing left.
TEST(GameRecordTest, ReleaseDeletesWhatTheSceneOwnsAndClearsEveryReference)
{
    // Made on the heap so that the final delete runs the destructor after two Releases.
    Game* game = new Game(Game::WithoutLevel{});
    game->player = new Player(game);
    game->leftHand = new PlayerLeftHand(game);
    game->rightHand = new PlayerRightHand(game);
    game->leftWing = new Wing("Data/player/playerLeftWing.gltf", game);
    game->rightWing = new Wing("Data/player/playerRightWing.gltf", game);
    game->playerBullets.push_back(new PlayerBullet(game));
    game->playerBeams.push_back(new PlayerBeam(game));
    game->chaseLeftWings.push_back(new Wing("Data/enemy/chaseEnemyLeftWing.gltf", game));
    game->chaseRightWings.push_back(new Wing("Data/enemy/chaseEnemyRightWing.gltf", game));
    game->attackLeftWings.push_back(new Wing("Data/enemy/attackEnemyLeftWing.gltf", game));
    game->attackRightWings.push_back(new Wing("Data/enemy/attackEnemyRightWing.gltf", game));
    game->ground = new Ground;
    game->sky = new Sky;
    game->trees.push_back(new Tree(1, 0, 1));
    game->backTrees.push_back(new BackTree(2, 0, 2));
    game->sideBackTrees.push_back(new SideBackTree(3, 0, 3));
    game->blueHomes.push_back(new BlueHome(4, 0, 4));
    game->orangeHomes.push_back(new OrangeHome(5, 0, 5));
    game->redHomes.push_back(new RedHome(6, 0, 6));
    game->fences.push_back(new Fence(7, 0, 7));
    // Two fences check that a list holding more than one entry is emptied.
    game->fences.push_back(new Fence(7, 0, 7));
    game->sideFences.push_back(new SideFence(8, 0, 8));
    game->countDown = new CountDown;
    game->timeDisplay = new Time(game);
    game->gameOverBanner = new GameOver;
    game->finishBanner = new Finish;
    game->blackBack = new BlackBack;
    game->cameraEye = new DirectX::SimpleMath::Vector3;
    game->cameraTarget = new DirectX::SimpleMath::Vector3;
    game->cameraUp = new DirectX::SimpleMath::Vector3;

    // The second round runs Release on a record that is already empty; it must still find only
    // nulls and empty lists.
    for (int round = 0; round < 2; ++round) {
        game->Release();
        const void* pointers[] = {game->player,   game->leftHand,       game->rightHand,    game->leftWing,
                                  game->rightWing, game->ground,        game->sky,          game->countDown,
                                  game->timeDisplay, game->gameOverBanner, game->finishBanner, game->blackBack,
                                  game->cameraEye, game->cameraTarget,  game->cameraUp};
        for (const void* p : pointers)
            EXPECT_EQ(p, nullptr) << "round " << round;
        EXPECT_TRUE(game->playerBullets.empty() && game->playerBeams.empty() && game->chaseLeftWings.empty()
                    && game->chaseRightWings.empty() && game->attackLeftWings.empty()
                    && game->attackRightWings.empty() && game->trees.empty() && game->backTrees.empty()
                    && game->sideBackTrees.empty() && game->blueHomes.empty() && game->orangeHomes.empty()
                    && game->redHomes.empty() && game->fences.empty() && game->sideFences.empty())
            << "round " << round;
    }
    // The destructor releases again: nothing twice.
    delete game;
}

// A play that ends after the player's death has no player, hands or wings.
// Deleted as the scene manager deletes it, the scene still shows the cursor
// that its level build hid and takes the play's effects with it (and the
// sanitizer build sees anything else it owns left behind).
TEST(GameRecordTest, AScenePlayerlessAfterDeathIsStillTornDown)
{
    Game* game = new Game(Game::WithoutLevel{});
    game->playerBullets.push_back(new PlayerBullet(game));
    game->ground = new Ground;
    game->countDown = new CountDown;
    // ShowCursor returns the display counter. Hiding once and setting cursorHidden stands for the
    // level build. If hidden is -1, the destructor's one show brings the counter to 0 and the next
    // hide returns -1 again.
    const int hidden = ShowCursor(FALSE);
    game->cursorHidden = true;
    // One billboard under 16 goes into the pool before the scene is deleted; afterwards there must
    // be none.
    EffectPool::GetInstance()->AddBillboard(16);
    ASSERT_EQ(EffectPool::GetInstance()->GetBillboardCount(16), 1);

    // Deleted through a SceneBase pointer, so teardown must run through the virtual destructor.
    delete static_cast<SceneBase*>(game);
    EXPECT_EQ(ShowCursor(FALSE), hidden) << "shown once again";
    // Undoes the extra hide made by the check.
    ShowCursor(TRUE);
    EXPECT_EQ(EffectPool::GetInstance()->GetBillboardCount(16), 0) << "a new play starts a new pool";
    // The pool is a singleton, so it is deleted here rather than left for later tests.
    EffectPool::DeleteInstance();
}

// Journals its own updates and deletion.
class Probe : public SceneBase
{
public:
    // Holds references to the test's counters, which must outlive the probe.
    explicit Probe(int& updates, int& deletions) : m_updates(updates), m_deletions(deletions) {}
    ~Probe() override { ++m_deletions; }
    void Update() override { ++m_updates; }

private:
    int& m_updates;
    int& m_deletions;
};

TEST(GameRecordTest, TheTestHookMakesASceneCurrentWithoutRunningAFrame)
{
    SceneManager& manager = SceneManager::GetInstance();
    int updates = 0, deletions = 0;
    // Adopting makes the scene both current and next without calling its Update.
    manager.AdoptSceneForTest(new Probe(updates, deletions));
    // A request that was never adopted is dropped too.
    manager.ChangeScene(new Probe(updates, deletions));

    Game* game = new Game(Game::WithoutLevel{});
    manager.AdoptSceneForTest(game);
    EXPECT_EQ(updates, 0);
    // Both probes were deleted when the game was adopted, the current one and the one only
    // requested, and neither was updated.
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(manager.GetCurrentScene(), game);
    EXPECT_EQ(manager.GetNextScene(), game);
    // The AI states find the play scene this way.
    EXPECT_EQ(dynamic_cast<Game*>(manager.GetCurrentScene()), game);

    // Adopting the current scene again keeps it alive.
    manager.AdoptSceneForTest(game);
    // Adopting the scene that is already current does not delete it.
    EXPECT_EQ(manager.GetCurrentScene(), game);

    // A later frame keeps it current rather than replacing it.
    Probe* probe = new Probe(updates, deletions);
    manager.AdoptSceneForTest(probe);
    // The frame updates the adopted probe once. Next already equals current, so no change takes
    // place.
    manager.Frame();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(manager.GetCurrentScene(), probe);

    // Adopting nullptr deletes the probe, which makes three deletions, and leaves both slots empty
    // so the singleton starts empty for later tests.
    manager.AdoptSceneForTest(nullptr);
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(manager.GetCurrentScene(), nullptr);
    EXPECT_EQ(manager.GetNextScene(), nullptr);
}

} // namespace
