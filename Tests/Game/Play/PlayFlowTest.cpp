// A whole play frame by frame: the countdown gate, the batches on their
// timers, a shot, the lead beam, a tree worn down by beams, and the endings.
#include "PlayTestSupport.h"

#include "Chara/AttackEnemy.h"
#include "Chara/ChaseEnemy.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
#include "Chara/Player.h"
#include "Chara/PlayerBullet.h"
#include "Chara/Wing.h"
#include "Hud/CountDown.h"
#include "Hud/Time.h"
#include "Scene/Result.h"
#include "Scene/Title.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using gametest::Playing;

Vector3 At(const Matrix& m)
{
    return Vector3(m._41, m._42, m._43);
}

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps everybody but the people and enemies a test uses far from the player.
void ParkOthers(Game* g, const Human* keep)
{
    int n = 0;
    for (Human* h : g->humans)
        if (h != keep)
            h->world = Matrix::CreateTranslation(-100.0f + 4.0f * static_cast<float>(n++), 0.0f, 140.0f);
    for (AttackEnemy* e : g->attackEnemies)
        e->world = Matrix::CreateTranslation(-130.0f, 3.0f, -190.0f + 3.0f * static_cast<float>(n++));
}

TEST_F(PlayTest, NothingMovesUntilStartHasFadedInFrame222)
{
    StartPlay();
    std::vector<Vector3> people, enemies;
    for (const Human* h : game->humans)
        people.push_back(At(h->world));
    for (const AttackEnemy* e : game->attackEnemies)
        enemies.push_back(At(e->world));
    Key('W', true);
    Key(VK_LBUTTON, true);

    Frames(CountDownFrames - 1);
    EXPECT_FALSE(game->IsCountDownOver());
    EXPECT_EQ(game->timeDisplay->remainingSeconds, 1) << "the time display waits for the countdown";
    for (size_t i = 0; i < people.size(); ++i)
        EXPECT_EQ(At(game->humans[i]->world), people[i]) << "person " << i;
    for (size_t i = 0; i < enemies.size(); ++i)
        EXPECT_EQ(At(game->attackEnemies[i]->world), enemies[i]) << "enemy " << i;
    EXPECT_EQ(game->player->position.x, 45.0f) << "W is ignored during the countdown";
    EXPECT_EQ(game->player->position.z, -5.0f);
    EXPECT_TRUE(game->playerBullets.empty()) << "no shot during the countdown";

    Frames(1);
    EXPECT_TRUE(game->IsCountDownOver());
    EXPECT_EQ(game->timeDisplay->remainingSeconds, 99);

    Frames(3);
    EXPECT_GT(game->player->position.z, -5.0f) << "walks away from the camera";
    EXPECT_EQ(game->playerBullets.size(), 1u);
    int moved = 0;
    for (size_t i = 0; i < people.size(); ++i)
        moved += At(game->humans[i]->world) != people[i];
    EXPECT_GT(moved, 0);
}

TEST_F(PlayTest, PeopleAndChasingEnemiesArriveOnTheirTimers)
{
    StartPlay();
    Updates(299);
    EXPECT_TRUE(game->chaseEnemies.empty());
    Updates(1);
    // One from every living tree, with its wings and effect slots.
    ASSERT_EQ(game->chaseEnemies.size(), 5u);
    EXPECT_EQ(game->chaseLeftWings.size(), 5u);
    EXPECT_EQ(game->chaseRightWings.size(), 5u);
    EXPECT_EQ(game->chaseSpawnTimer, 500) << "the trees are still in stage 0";
    EXPECT_EQ(Pool()->GetBillboardCount(5), 5);
    EXPECT_EQ(Pool()->GetBillboardCount(15), 15);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Vector3(At(game->chaseEnemies[i]->world).x, 0.0f, At(game->chaseEnemies[i]->world).z),
                  Vector3(game->enemyTrees[i]->position.x, 0.0f, game->enemyTrees[i]->position.z))
            << "emerges at its tree";

    Updates(299);
    EXPECT_EQ(game->humans.size(), 10u);
    Updates(1);
    EXPECT_EQ(game->humans.size(), 13u);
    EXPECT_EQ(game->humanSpawnTimer, 600);
    EXPECT_EQ(Pool()->GetBillboardCount(13), 13);
    EXPECT_EQ(Pool()->GetBillboardCount(14), 13);
    EXPECT_EQ(Pool()->GetModelCount(0), 13);

    Updates(199);
    EXPECT_EQ(game->chaseEnemies.size(), 5u);
    Updates(1);
    EXPECT_EQ(game->chaseEnemies.size(), 10u);
}

TEST_F(PlayTest, AShotDownsAnAttackingEnemyWhichFadesAndGoesWithItsWingsAndEffects)
{
    StartPlay();
    PassCountDown();
    AttackEnemy* target = game->attackEnemies[0];
    auto place = [&] {
        ParkOthers(game, nullptr);
        const Vector3 p = At(game->player->world);
        target->world = Matrix::CreateTranslation(p.x, p.y, p.z + 9.0f);
    };

    place();
    Key(VK_LBUTTON, true);
    Updates(1);
    Key(VK_LBUTTON, false);
    ASSERT_EQ(game->playerBullets.size(), 1u);
    EXPECT_TRUE(Playing(SoundId_PlayerBullet));

    for (int i = 0; i < 20 && !target->downed; ++i) {
        place();
        Updates(1);
    }
    ASSERT_TRUE(target->downed);
    EXPECT_TRUE(game->playerBullets.empty()) << "the bullet is gone";
    EXPECT_TRUE(Playing(SoundId_HitEnemy));
    EXPECT_TRUE(game->attackLeftWings[0]->fading);
    EXPECT_TRUE(game->attackRightWings[0]->fading);

    int frames = 0;
    while (game->attackEnemies.size() == 3 && frames++ < 300)
        Updates(1);
    ASSERT_EQ(game->attackEnemies.size(), 2u) << "faded out and removed";
    EXPECT_EQ(std::count(game->attackEnemies.begin(), game->attackEnemies.end(), target), 0);
    EXPECT_EQ(game->attackLeftWings.size(), 2u);
    EXPECT_EQ(game->attackRightWings.size(), 2u);
    EXPECT_EQ(Pool()->GetBillboardCount(0), 20);
    EXPECT_EQ(Pool()->GetBillboardCount(1), 2);
    EXPECT_EQ(Pool()->GetBillboardCount(4), 2);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(game->attackEnemies[i]->listIndex, static_cast<int32_t>(i));

    // Fewer than three and the timer at 0: a new batch of three at once.
    Updates(1);
    EXPECT_EQ(game->attackEnemies.size(), 5u);
    EXPECT_EQ(Pool()->GetBillboardCount(0), 50);
    EXPECT_EQ(game->attackSpawnTimer, 800);
}

TEST_F(PlayTest, TheLeadBeamCatchesAPersonInRangeAndScoresAfter100Frames)
{
    struct Case {
        int32_t kind;
        int32_t points;
    };
    for (const Case c : {Case{0, 10}, Case{1, 3}}) {
        SCOPED_TRACE(c.kind);
        StartPlay();
        PassCountDown();
        Human* person = game->humans[0];
        person->kind = c.kind;
        auto place = [&] {
            ParkOthers(game, person);
            const Vector3 p = At(game->player->world);
            person->world = Matrix::CreateTranslation(p.x + 6.0f, 0.0f, p.z);
        };
        place();
        Updates(1);
        ASSERT_TRUE(person->inLeadRange);

        place();
        Key(VK_RBUTTON, true);
        Updates(1);  // the catch frame
        Key(VK_RBUTTON, false);
        EXPECT_TRUE(game->leadHolding);
        EXPECT_EQ(game->leadTimer, 99);
        EXPECT_TRUE(Playing(SoundId_Lead));
        EXPECT_TRUE(Playing(SoundId_Leading));
        EXPECT_TRUE(Pool()->GetModel(0, 0)->locked) << "the lead ring sits on the caught person";
        const Vector3 heldAt = At(person->world);

        for (int i = 0; i < 98; ++i) {
            ParkOthers(game, person);
            Updates(1);
        }
        EXPECT_EQ(At(person->world), heldAt) << "frozen while held";
        EXPECT_EQ(game->score, 0);
        Updates(1);  // the 100th frame
        EXPECT_EQ(game->score, c.points);
        EXPECT_FALSE(game->leadHolding);
        EXPECT_TRUE(Playing(SoundId_Led));
        EXPECT_TRUE(Pool()->GetModel(0, 0)->fading);
        EXPECT_TRUE(Pool()->GetBillboard(14, 0)->active);
        gametest::DropCurrentScene();
    }
}

TEST_F(PlayTest, ALeadThatEndsWithNobodyInRangeLetsGo)
{
    StartPlay();
    PassCountDown();
    Human* person = game->humans[0];
    auto place = [&](float dx) {
        ParkOthers(game, person);
        const Vector3 p = At(game->player->world);
        person->world = Matrix::CreateTranslation(p.x + dx, 0.0f, p.z);
    };
    place(6.0f);
    Updates(1);
    place(6.0f);
    Key(VK_RBUTTON, true);
    Updates(1);
    Key(VK_RBUTTON, false);
    ASSERT_TRUE(game->leadHolding);

    // The person is carried out of range before the lead completes.
    for (int i = 0; i < 99; ++i) {
        place(30.0f);
        Updates(1);
    }
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(game->leadTimer, 0);
    EXPECT_FALSE(game->leadHolding) << "a lead with nobody to finish must not hold for ever";
    EXPECT_FALSE(game->leadStarted);
    const ModelEffect* ring = Pool()->GetModel(0, 0);
    EXPECT_FALSE(ring->locked);
    EXPECT_FALSE(ring->active);
    EXPECT_TRUE(ring->fading);
    EXPECT_TRUE(Pool()->GetBillboard(13, 0)->fadeRequested);

    // Bullets fire again.
    Key(VK_LBUTTON, true);
    Updates(1);
    Key(VK_LBUTTON, false);
    EXPECT_FALSE(game->playerBullets.empty());
}

TEST_F(PlayTest, BeamsWearDownAnEnemyTreeUntilItFallsAndExplodes)
{
    StartPlay();
    PassCountDown();
    EnemyTree* tree = game->enemyTrees[3];
    auto aim = [&] {
        ParkOthers(game, nullptr);
        game->player->position = tree->position + Vector3(0.0f, 0.0f, -8.0f);
        game->player->hp = 1000.0f;
    };
    aim();
    Key(VK_SPACE, true);
    int frames = 0;
    while (tree->hp > 0.0f && frames++ < 1500) {
        aim();
        Updates(1);
    }
    ASSERT_LE(tree->hp, 0.0f) << "after " << frames << " frames";
    EXPECT_TRUE(Playing(SoundId_PlayerBeam));
    Updates(2);
    EXPECT_FALSE(game->beamTriggerArmed) << "a falling tree interrupts the burst";
    EXPECT_LT(tree->alpha, 1.0f);

    frames = 0;
    while (game->enemyTrees.size() == 5 && frames++ < 400) {
        aim();
        Updates(1);
    }
    ASSERT_EQ(game->enemyTrees.size(), 4u);
    EXPECT_TRUE(Playing(SoundId_EnemyTreeExplosion));
    EXPECT_TRUE(game->treeFallArmed);
    EXPECT_TRUE(Pool()->GetModel(1, 3)->active);
    EXPECT_TRUE(Pool()->GetModel(2, 3)->active);
    EXPECT_TRUE(Pool()->GetBillboard(7, 30)->active);
    EXPECT_EQ(Pool()->GetBillboardCount(18), 4);
    Key(VK_SPACE, false);
}

TEST_F(PlayTest, TwoTreesFallingTogetherExplodeEachAtItsOwnPlace)
{
    StartPlay();
    PassCountDown();
    // Tree 1 goes first; later trees 2 and 4 (now at 1 and 3) go together.
    game->enemyTrees[1]->alpha = 0.0f;
    Updates(1);
    ASSERT_EQ(game->enemyTrees.size(), 4u);
    game->enemyTrees[1]->alpha = 0.0f;
    game->enemyTrees[3]->alpha = 0.0f;
    Updates(1);
    ASSERT_EQ(game->enemyTrees.size(), 2u);
    EXPECT_EQ(game->enemyTreeSlots, (std::vector<int32_t>{0, 3}));
    for (int slot = 0; slot < 5; ++slot) {
        const bool exploded = slot == 1 || slot == 2 || slot == 4;
        SCOPED_TRACE(slot);
        EXPECT_EQ(Pool()->GetModel(1, slot)->active || Pool()->GetModel(1, slot)->dead, exploded);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(Pool()->GetBillboard(7, 10 * slot + k)->active, exploded);
    }
    EXPECT_EQ(Pool()->GetBillboardCount(7), 50) << "the explosion billboards stay reserved";
    EXPECT_EQ(Pool()->GetModelCount(1), 5);
}

TEST_F(PlayTest, GameOverWaitsForAClickAndFadesToTheTitle)
{
    StartPlay();
    Frames(CountDownFrames);
    game->player->hp = 0.0f;
    Frames(1);
    EXPECT_TRUE(game->gameOver);
    Frames(1);
    EXPECT_TRUE(Playing(SoundId_GameOver));
    Frames(30);
    EXPECT_EQ(game->fadeCounter, 0);

    Key(VK_LBUTTON, true);
    Frames(1);
    EXPECT_TRUE(game->gameOverClicked);
    EXPECT_EQ(game->fadeCounter, 69);
    Key(VK_LBUTTON, false);
    Frames(67);
    EXPECT_EQ(SceneManager::GetInstance().GetNextScene(), game);
    Frames(1);
    SceneBase* next = SceneManager::GetInstance().GetNextScene();
    ASSERT_NE(next, game);
    EXPECT_NE(dynamic_cast<Title*>(next), nullptr);
    Frames(1);
    EXPECT_EQ(SceneManager::GetInstance().GetCurrentScene(), next);
    EXPECT_TRUE(Playing(SoundId_Title));
}

TEST_F(PlayTest, TimeUpHandsTheScoreToTheResultScreenAndAClickLeadsToTheTitle)
{
    std::remove("data.txt");
    StartPlay();
    Frames(CountDownFrames);
    game->score = 43;
    lxtest::AdvanceClock(99000);
    Frames(1);
    EXPECT_LE(game->timeDisplay->remainingSeconds, 0);
    EXPECT_FALSE(game->gameOver);
    EXPECT_EQ(ReadFile("data.txt"), "43");
    auto shot = gametest::SaveShot(gametest::ReadBack(), "play-finish.png");
    EXPECT_FALSE(shot.empty());
    std::remove("data.txt");
    Frames(1);
    EXPECT_EQ(ReadFile("data.txt"), "43") << "written again in every frame";
    EXPECT_TRUE(Playing(SoundId_Start));
    Frames(136);
    EXPECT_EQ(SceneManager::GetInstance().GetNextScene(), game);
    Frames(1);  // the 138th time-up frame makes the result scene, which reads the file
    auto* result = dynamic_cast<Result*>(SceneManager::GetInstance().GetNextScene());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->score, 43);
    EXPECT_EQ(ReadFile("data.txt"), "43");

    Frames(1);
    ASSERT_EQ(SceneManager::GetInstance().GetCurrentScene(), result);
    Frames(200);
    Key(VK_LBUTTON, true);
    for (int i = 0; i < 400 && SceneManager::GetInstance().GetCurrentScene() == result; ++i)
        Frames(1);
    Key(VK_LBUTTON, false);
    EXPECT_NE(dynamic_cast<Title*>(SceneManager::GetInstance().GetCurrentScene()), nullptr);
    EXPECT_FALSE(std::filesystem::exists("data.txt")) << "the result screen took the file with it";
}

TEST_F(PlayTest, GameOverAndTimeUpInOneFrameEndInGameOverOnly)
{
    std::remove("data.txt");
    StartPlay();
    Frames(CountDownFrames);
    game->player->hp = 0.0f;
    lxtest::AdvanceClock(99000);
    Frames(1);
    EXPECT_TRUE(game->gameOver);
    EXPECT_LE(game->timeDisplay->remainingSeconds, 0);
    Frames(100);
    EXPECT_FALSE(game->finishSoundPlayed);
    EXPECT_EQ(game->finishDelay, 70);
    EXPECT_FALSE(std::filesystem::exists("data.txt")) << "no score after game over";
    EXPECT_EQ(SceneManager::GetInstance().GetNextScene(), game);

    Key(VK_LBUTTON, true);
    Frames(70);
    Key(VK_LBUTTON, false);
    EXPECT_NE(dynamic_cast<Title*>(SceneManager::GetInstance().GetCurrentScene()), nullptr);
}

} // namespace
