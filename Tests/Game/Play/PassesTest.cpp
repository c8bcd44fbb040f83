// The contact and shot passes, the follow camera, mouse-look and the score
// file, on a play scene without its level: each test places what it needs.
#include "Support/GameTestSupport.h"
#include "Support/TempFolder.h"

#include "AI/StateBase.h"
#include "Chara/AttackEnemy.h"
#include "Chara/EnemyBullet.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
#include "Chara/Player.h"
#include "Chara/PlayerBeam.h"
#include "Chara/PlayerBullet.h"
#include "Chara/PlayerLeftHand.h"
#include "Chara/PlayerRightHand.h"
#include "Chara/Wing.h"
#include "Effect/EffectPool.h"
#include "Hud/BeamPoint.h"
#include "Hud/CountDown.h"
#include "Hud/MinusNum.h"
#include "Hud/PlayerBeamGauge.h"
#include "Hud/Time.h"
#include "Object/Scenery.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"

#include <Testing/Win32Hooks.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

// Deletes every object the list owns, then empties it, so no freed pointer stays behind for later
// passes or for the scene's own release.
template <class T>
void Clear(std::vector<T*>& list)
{
    for (T* p : list)
        delete p;
    list.clear();
}

// Builds a scene with no level, holding only a countdown, a timer and a player at the origin. Each
// test adds exactly the objects its pass reads.
class PassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Injected keys are cleared on both sides of each test, so a button held in one test
        // cannot fire in another.
        lxtest::ClearInjectedKeys();
        game = gametest::MakeCurrentGame();
        game->countDown = new CountDown;
        game->countDown->startAlpha = 0.0f;
        game->timeDisplay = new Time(game);
        game->player = new Player(game);
        player = game->player;
        PlacePlayer(Vector3(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        lxtest::ClearInjectedKeys();
        gametest::DropCurrentScene();
    }

    // Sets both the position and the world translation, so passes that read either one see the
    // same place.
    void PlacePlayer(const Vector3& at)
    {
        player->position = at;
        player->world = Matrix::CreateTranslation(at);
    }
    // The enemy's index is the list size before the push, so it matches its slot. A left and a
    // right wing are pushed with it, keeping the wing lists parallel; wing 0 belongs to enemy 0.
    AttackEnemy* AddAttackEnemy(const Vector3& at)
    {
        auto* e = new AttackEnemy(static_cast<int32_t>(game->attackEnemies.size()), game);
        e->world = Matrix::CreateTranslation(at);
        game->attackEnemies.push_back(e);
        game->attackLeftWings.push_back(new Wing("Data/enemy/attackEnemyLeftWing.gltf", game));
        game->attackRightWings.push_back(new Wing("Data/enemy/attackEnemyRightWing.gltf", game));
        return e;
    }
    Human* AddHuman(const Vector3& at)
    {
        auto* h = new Human(static_cast<int32_t>(game->humans.size()), game, at.x, at.z);
        h->world = Matrix::CreateTranslation(at);
        game->humans.push_back(h);
        return h;
    }
    // The bullet takes its enemy's list index and lives in that enemy's own bullet list, not in a
    // list of the game.
    EnemyBullet* AddEnemyBullet(AttackEnemy* enemy, const Vector3& at)
    {
        auto* b = new EnemyBullet(enemy->listIndex, game);
        b->world = Matrix::CreateTranslation(at);
        enemy->bullets.push_back(b);
        return b;
    }
    PlayerBullet* AddBullet(const Vector3& at)
    {
        auto* b = new PlayerBullet(game);
        b->world = Matrix::CreateTranslation(at);
        game->playerBullets.push_back(b);
        return b;
    }
    PlayerBeam* AddBeam(const Vector3& at)
    {
        auto* b = new PlayerBeam(game);
        b->world = Matrix::CreateTranslation(at);
        game->playerBeams.push_back(b);
        return b;
    }

    Game* game = nullptr;
    Player* player = nullptr;
};

// Contact needs a distance below 4: 4.0 misses and 3.99 hits. A hit costs 100 while trailingHp
// stays at the old value. The 70 grace frames then pass without damage, and the 71st costs another
// 100.
TEST_F(PassesTest, TouchingAnEnemyCosts100HitPointsThenGivesSeventyFramesOfGrace)
{
    AttackEnemy* e = AddAttackEnemy(Vector3(4.0f, 0.0f, 0.0f));
    game->HitPlayerByAttackEnemy();  // no contact at exactly 4: the grace is 0
    EXPECT_EQ(player->hp, 1000.0f);

    e->world = Matrix::CreateTranslation(3.99f, 0.0f, 0.0f);
    game->HitPlayerByAttackEnemy();
    EXPECT_EQ(player->hp, 900.0f);
    EXPECT_EQ(player->trailingHp, 1000.0f);
    for (int frame = 1; frame <= 70; ++frame) {
        game->HitPlayerByAttackEnemy();
        ASSERT_EQ(player->hp, 900.0f) << "frame " << frame << " of the grace";
    }
    game->HitPlayerByAttackEnemy();
    EXPECT_EQ(player->hp, 800.0f) << "the 71st frame after the hit hurts again";

    // A second enemy in contact in the same frame costs nothing more.
    AddAttackEnemy(Vector3(0.0f, 0.0f, 1.0f));
    // The grace from the hit at 800 is still running, so the second enemy's contact costs nothing
    // here.
    e->world = Matrix::CreateTranslation(50.0f, 0.0f, 0.0f);
    game->HitPlayerByAttackEnemy();
    game->attackEnemies[1]->world = Matrix::CreateTranslation(50.0f, 0.0f, 0.0f);
    game->HitPlayerByAttackEnemy();  // out of contact: the grace drops to 0
    e->world = Matrix::CreateTranslation(1.0f, 0.0f, 0.0f);
    game->attackEnemies[1]->world = Matrix::CreateTranslation(0.0f, 0.0f, 1.0f);
    // Both enemies touch in one frame after the grace was cleared, yet hp falls by one hit only:
    // 800 to 700.
    game->HitPlayerByAttackEnemy();
    EXPECT_EQ(player->hp, 700.0f);
}

// The enemy bullets' grace is not the enemies': a bullet staying inside the
// player does not run it down and nothing resets it; every check of a bullet
// away from the player runs it down by one; bullets of an enemy that is not
// attacking are not looked at.
TEST_F(PassesTest, AnEnemyBulletHurtsOnceAndItsGraceRunsDownOnlyForBulletsAway)
{
    // Inside means 3.99 from the player at the origin, within the contact distance of 4. Away is
    // 20.
    const Matrix inside = Matrix::CreateTranslation(3.99f, 0.0f, 0.0f);
    const Matrix away = Matrix::CreateTranslation(20.0f, 0.0f, 0.0f);
    AttackEnemy* e = AddAttackEnemy(Vector3(30.0f, 0.0f, 0.0f));
    e->attacking = true;
    EnemyBullet* first = AddEnemyBullet(e, Vector3(20.0f, 0.0f, 0.0f));
    // The grace is carried from play to play: 70 checks away end whatever is left.
    for (int frame = 0; frame < 70; ++frame)
        game->HitPlayerByEnemyBullet();
    ASSERT_EQ(player->hp, 1000.0f);

    // One hit, then 100 frames inside: the grace never runs down while the bullet stays inside, so
    // only the first frame hurts.
    first->world = inside;
    for (int frame = 0; frame < 100; ++frame)
        game->HitPlayerByEnemyBullet();
    EXPECT_EQ(player->hp, 900.0f) << "a bullet staying inside hurts once";
    EXPECT_EQ(player->trailingHp, 1000.0f);

    // One check away takes the grace from 70 to 69, so the next frame inside still does no damage.
    first->world = away;
    game->HitPlayerByEnemyBullet();
    first->world = inside;
    game->HitPlayerByEnemyBullet();
    EXPECT_EQ(player->hp, 900.0f) << "a frame away does not end the grace (69 left)";

    // Two bullets away run it down by two a frame: 34 frames leave 1.
    EnemyBullet* second = AddEnemyBullet(e, Vector3(25.0f, 0.0f, 0.0f));
    first->world = away;
    for (int frame = 0; frame < 34; ++frame)
        game->HitPlayerByEnemyBullet();
    // After 34 frames with both bullets away, 69 - 68 = 1 is left. The first bullet's check finds
    // 1 and does no harm, then the second bullet's check runs it to 0. So the next frame hurts.
    first->world = inside;
    game->HitPlayerByEnemyBullet();
    EXPECT_EQ(player->hp, 900.0f) << "the first finds 1 left, the second then takes it";
    game->HitPlayerByEnemyBullet();
    EXPECT_EQ(player->hp, 800.0f);

    // While the enemy is not attacking, 100 frames away leave the grace where it was.
    e->attacking = false;
    first->world = away;
    for (int frame = 0; frame < 100; ++frame)
        game->HitPlayerByEnemyBullet();
    e->attacking = true;
    first->world = inside;
    game->HitPlayerByEnemyBullet();
    EXPECT_EQ(player->hp, 800.0f) << "the grace did not run down while the enemy was not attacking";

    // Leave no grace to the next play.
    first->world = second->world = away;
    for (int frame = 0; frame < 35; ++frame)
        game->HitPlayerByEnemyBullet();
}

// Starting from 100 hp, one contact takes hp to 0. It marks the player dying, starts the wing fade
// and sets both death flags. Once the player reports fadedOut, the next pass deletes the player
// and both wings and sets their pointers to null.
TEST_F(PassesTest, TheLastHitStartsTheDeathAndTheFadedPlayerIsDeletedWithHandsAndWings)
{
    game->leftWing = new Wing("Data/player/playerLeftWing.gltf", game);
    game->rightWing = new Wing("Data/player/playerRightWing.gltf", game);
    AttackEnemy* e = AddAttackEnemy(Vector3(50.0f, 0.0f, 0.0f));
    // The enemy is out of contact here, which clears the contact grace before the lethal hit.
    game->HitPlayerByAttackEnemy();
    player->hp = 100.0f;
    e->world = Matrix::CreateTranslation(1.0f, 0.0f, 0.0f);
    game->HitPlayerByAttackEnemy();
    EXPECT_EQ(player->hp, 0.0f);
    EXPECT_TRUE(player->dying);
    EXPECT_TRUE(game->leftWing->fading);
    EXPECT_TRUE(game->deathBurstPending);
    EXPECT_TRUE(game->deathStarted);

    player->fadedOut = true;
    game->HitPlayerByAttackEnemy();
    EXPECT_EQ(game->player, nullptr);
    EXPECT_EQ(game->leftWing, nullptr);
    EXPECT_EQ(game->rightWing, nullptr);
}

TEST_F(PassesTest, PeopleAndObstaclesPushThePlayerOutInXAndZ)
{
    struct Case {
        const char* what;
        Vector3 obstacle;
        Vector3 pushedTo;
    };
    // The player, at the origin, is pushed along the line from the obstacle until the distance is
    // the obstacle's radius plus 2. Blue home: 4 + 2 = 6, so x goes from 0 to -1. The side fence
    // is already 5 = 3 + 2 away, so the player stays.
    const Case cases[] = {
        {"blue home (radius 4) 5 east", Vector3(5, 0, 0), Vector3(-1, 0, 0)},
        {"red home (radius 8) 9 north", Vector3(0, 0, 9), Vector3(0, 0, -1)},
        {"fence (radius 3) 4 south", Vector3(0, 0, -4), Vector3(0, 0, 1)},
        {"side fence (radius 3) 5 west", Vector3(-5, 0, 0), Vector3(0, 0, 0)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Vector3 at = cases[i].obstacle;
        // Builds the obstacle kind named in row i. The switch order must match the table order.
        switch (i) {
        case 0: game->blueHomes.push_back(new BlueHome(at.x, at.y, at.z)); break;
        case 1: game->redHomes.push_back(new RedHome(at.x, at.y, at.z)); break;
        case 2: game->fences.push_back(new Fence(at.x, at.y, at.z)); break;
        case 3: game->sideFences.push_back(new SideFence(at.x, at.y, at.z)); break;
        }
        PlacePlayer(Vector3(0.0f, 0.0f, 0.0f));
        game->CollidePlayerObstacles();
        EXPECT_NEAR(player->position.x, cases[i].pushedTo.x, 1e-5f);
        EXPECT_NEAR(player->position.z, cases[i].pushedTo.z, 1e-5f);
        // The push updates the world translation as well as the position.
        EXPECT_EQ(player->world._41, player->position.x);
        Clear(game->blueHomes);
        Clear(game->redHomes);
        Clear(game->fences);
        Clear(game->sideFences);
    }

    // A person pushes too, and the height stays; lead range is measured after.
    Human* h = AddHuman(Vector3(3.0f, 0.0f, 0.0f));
    PlacePlayer(Vector3(0.0f, 1.0f, 0.0f));
    game->CollidePlayerHumans();
    EXPECT_LT(player->position.x, 0.0f);
    EXPECT_EQ(player->position.y, 1.0f);
    EXPECT_TRUE(h->inLeadRange);
    h->world = Matrix::CreateTranslation(player->position.x + 10.0f, 1.0f, 0.0f);
    game->CollidePlayerHumans();
    EXPECT_FALSE(h->inLeadRange) << "10 away is out of lead range";
    h->world = Matrix::CreateTranslation(player->position.x + 9.9f, 1.0f, 0.0f);
    game->CollidePlayerHumans();
    EXPECT_TRUE(h->inLeadRange);
}

// Each case puts one bullet 1 from a person, with the timer at 99. Kinds 0 and 1 hit while nobody
// is held cost 5 seconds, leaving 94. Holding someone, or kind 2, leaves 99. The bullet is removed
// in every case.
TEST_F(PassesTest, ABulletIntoAPersonCostsFiveSecondsOnlyWhileTheLeadBeamHoldsNobody)
{
    struct Case {
        bool leadHolding;
        int32_t kind;
        int32_t limit;
    };
    game->minusNum = new MinusNum(game);
    for (const Case c : {Case{false, 0, 94}, Case{false, 1, 94}, Case{true, 0, 99}, Case{false, 2, 99}}) {
        SCOPED_TRACE(::testing::Message() << "holding " << c.leadHolding << " kind " << c.kind);
        game->timeDisplay->limitSeconds = 99;
        game->timeDisplay->penaltyFlash = false;
        game->minusNumVisible = false;
        // Half-way through an earlier flash.
        game->minusNum->alpha = 0.5f;
        game->minusNum->pos.y = 265.0f;
        // Sounds are silenced so that the MinusTime check sees only this case's hit.
        gametest::SilenceAll();
        game->leadHolding = c.leadHolding;
        Human* h = AddHuman(Vector3(20.0f, 0.0f, 0.0f));
        h->kind = c.kind;
        AddBullet(Vector3(21.0f, 0.0f, 0.0f));
        game->HitHumanByBullet();
        EXPECT_TRUE(game->playerBullets.empty()) << "the bullet is gone in every case";
        EXPECT_EQ(game->timeDisplay->limitSeconds, c.limit);
        const bool penalty = c.limit == 94;
        EXPECT_EQ(game->timeDisplay->penaltyFlash, penalty);
        EXPECT_EQ(game->minusNumVisible, penalty);
        EXPECT_EQ(h->hitByBullet, penalty);
        EXPECT_EQ(gametest::Playing(SoundId_MinusTime), penalty);
        // A penalty restarts the minus display from alpha 1 and y 280. Without one, the half-done
        // values 0.5 and 265 stay.
        EXPECT_EQ(game->minusNum->alpha, penalty ? 1.0f : 0.5f) << "the penalty restarts the flash";
        EXPECT_EQ(game->minusNum->pos.y, penalty ? 280.0f : 265.0f);
        // The person is removed each case, so the next AddHuman again gets index 0 and the pass
        // sees one person.
        delete h;
        game->humans.clear();
    }
}

// The gauge gets 30 only when a person's marker has arrived and its bonus is still pending. Giving
// it clears the pending flag, so a second UpdateInput adds nothing. Each arrived marker counts, so
// two give 60.
TEST_F(PassesTest, AnArrivedMarkerOfAPersonWithItsBonusPendingGivesTheGaugeThirtyOnce)
{
    game->beamGauge = new PlayerBeamGauge(game);
    PlayerBeamGauge* gauge = game->beamGauge;
    enum Marker { None, Flying, Arrived };
    struct Case {
        const char* what;
        Marker marker;
        bool pending;
        float bonus;
    };
    const Case cases[] = {
        {"not led away", None, true, 0.0f},
        {"marker on its way", Flying, true, 0.0f},
        {"marker arrived", Arrived, true, 30.0f},
        {"bonus already given", Arrived, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gauge->refillAmount = 0.0f;
        gauge->refilling = false;
        Human* h = AddHuman(Vector3(60.0f, 0.0f, 0.0f));
        if (c.marker != None) {
            h->beamPoint = new BeamPoint(h);
            h->beamPoint->arrived = c.marker == Arrived;
        }
        h->beamBonusPending = c.pending;
        game->UpdateInput();
        EXPECT_EQ(gauge->refillAmount, c.bonus);
        EXPECT_EQ(gauge->refilling, c.bonus > 0.0f);
        // The flag stays set only when it was set and no bonus was paid.
        EXPECT_EQ(h->beamBonusPending, c.pending && c.bonus == 0.0f);
        game->UpdateInput();
        EXPECT_EQ(gauge->refillAmount, c.bonus) << "given once";
        Clear(game->humans);
    }

    // Two markers arriving together give 60.
    gauge->refillAmount = 0.0f;
    for (int i = 0; i < 2; ++i) {
        Human* h = AddHuman(Vector3(60.0f + 10.0f * static_cast<float>(i), 0.0f, 0.0f));
        h->beamPoint = new BeamPoint(h);
        h->beamPoint->arrived = true;
    }
    game->UpdateInput();
    EXPECT_EQ(gauge->refillAmount, 60.0f);
}

// The bullet at 10.2 reaches both enemies, but only the first in list order is downed. Its own
// wing fades, the hit sound plays and the bullet is gone. A beam at the same spot then passes the
// downed enemy and downs the second.
TEST_F(PassesTest, AShotDownsOnlyTheFirstEnemyUpAndPassesDownedOnes)
{
    AttackEnemy* first = AddAttackEnemy(Vector3(10.0f, 0.0f, 0.0f));
    AttackEnemy* second = AddAttackEnemy(Vector3(10.5f, 0.0f, 0.0f));
    AddBullet(Vector3(10.2f, 0.0f, 0.0f));
    game->HitAttackEnemyByBullet();
    EXPECT_TRUE(first->downed && first->justDowned);
    EXPECT_FALSE(second->downed);
    EXPECT_TRUE(game->attackLeftWings[0]->fading);
    EXPECT_FALSE(game->attackLeftWings[1]->fading);
    EXPECT_TRUE(gametest::Playing(SoundId_HitEnemy));
    EXPECT_TRUE(game->playerBullets.empty());

    AddBeam(Vector3(10.2f, 0.0f, 0.0f));
    game->HitAttackEnemyByBeam();
    EXPECT_TRUE(second->downed) << "the beam passes the downed one";
    EXPECT_TRUE(game->playerBeams.empty());
}

// A player bullet stops at a blue home between 5.9 and 6.2, and at an orange home between 6.2 and
// 6.5. At an enemy tree it reflects within 2.6 but not at 2.7, and a reflected bullet is not
// marked hit.
TEST_F(PassesTest, BulletsStopAtSceneryAndBounceOffEnemyTreesAtTheirReach)
{
    struct Case {
        const char* what;
        float distance;
        bool stops;
    };
    // A blue home counts at its full radius, the others divided by 1.6.
    const Case cases[] = {{"blue home 5.9", 5.9f, true},   {"blue home 6.2", 6.2f, false},
                          {"orange home 6.2", 6.2f, true}, {"orange home 6.5", 6.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.what[0] == 'b')
            game->blueHomes.push_back(new BlueHome(0.0f, 0.0f, 50.0f));
        else
            game->orangeHomes.push_back(new OrangeHome(0.0f, 0.0f, 50.0f));
        PlayerBullet* b = AddBullet(Vector3(0.0f, 0.0f, 50.0f - c.distance));
        game->ReflectBulletOnObstacles();
        EXPECT_EQ(b->hit, c.stops);
        EXPECT_FALSE(b->reflected);
        // Release frees the player and the timer along with the lists, so both are rebuilt. The
        // fixture pointer is updated too, since its old value was freed.
        game->Release();
        game->player = player = new Player(game);
        game->timeDisplay = new Time(game);
    }

    EnemyTree* tree = new EnemyTree(0.0f, 0.0f, 80.0f);
    tree->Update();  // places its trunk
    game->enemyTrees.push_back(tree);
    PlayerBullet* near = AddBullet(Vector3(0.0f, 0.0f, 80.0f - 2.6f));
    PlayerBullet* far = AddBullet(Vector3(0.0f, 0.0f, 80.0f - 2.7f));
    game->ReflectBulletOnObstacles();
    EXPECT_TRUE(near->reflected);
    EXPECT_FALSE(far->reflected);
    EXPECT_FALSE(near->hit);
}

// Each of the two beams costs one hit point, so 1000 becomes 998. Both beams are removed and 20
// particles are emitted. A pass with no beams clears hitThisFrame. When BlockBeamByHumans runs
// first, the person takes the beam and the tree keeps 998.
TEST_F(PassesTest, ABeamCostsATreeOneHitPointWithParticlesAndAPersonBlocksItFirst)
{
    EnemyTree* tree = new EnemyTree(0.0f, 0.0f, 30.0f);
    tree->Update();  // places its trunk
    game->enemyTrees.push_back(tree);
    AddBeam(Vector3(0.0f, 0.0f, 28.0f));
    AddBeam(Vector3(0.5f, 0.0f, 28.5f));
    game->HitEnemyTreeByBeam();
    EXPECT_EQ(tree->hp, 998.0f);
    EXPECT_TRUE(tree->hitThisFrame);
    EXPECT_TRUE(game->playerBeams.empty());
    EXPECT_EQ(EffectPool::GetInstance()->GetBillboardCount(6), 20) << "particles only while fewer than 20 exist";

    game->HitEnemyTreeByBeam();
    EXPECT_FALSE(tree->hitThisFrame);

    // The person pass comes first and takes the beam.
    AddHuman(Vector3(0.0f, 0.0f, 28.0f));
    AddBeam(Vector3(0.0f, 0.0f, 28.0f));
    game->BlockBeamByHumans();
    game->HitEnemyTreeByBeam();
    EXPECT_EQ(tree->hp, 998.0f);
}

// An attacking enemy's bullets that touch an obstacle (its radius plus the
// bullet's 2) are removed, each one moving into the freed place tested too;
// the enemy's attack ends. A bullet just out of reach flies on, and so do
// the bullets of an enemy that is not attacking.
TEST_F(PassesTest, EnemyBulletsAreRemovedAtEnemyTreesTreesAndHouses)
{
    // The obstacle stands at z 50. Each case's reach is the obstacle's radius plus the bullet's 2,
    // and bullets are placed 0.01 inside or outside that reach.
    const Vector3 at(0.0f, 0.0f, 50.0f);
    struct Case {
        const char* what;
        std::function<void()> place;
        float reach;
    };
    const Case cases[] = {
        {"enemy tree", [&] {
             auto* tree = new EnemyTree(at.x, at.y, at.z);
             tree->Update();  // places its trunk
             game->enemyTrees.push_back(tree);
         }, 3.0f},
        {"tree", [&] { game->trees.push_back(new Tree(at.x, at.y, at.z)); }, 3.0f},
        {"blue home", [&] { game->blueHomes.push_back(new BlueHome(at.x, at.y, at.z)); }, 6.0f},
        {"orange home", [&] { game->orangeHomes.push_back(new OrangeHome(at.x, at.y, at.z)); }, 9.0f},
        {"red home", [&] { game->redHomes.push_back(new RedHome(at.x, at.y, at.z)); }, 10.0f},
        {"fence", [&] { game->fences.push_back(new Fence(at.x, at.y, at.z)); }, 5.0f},
        {"side fence", [&] { game->sideFences.push_back(new SideFence(at.x, at.y, at.z)); }, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.place();
        AttackEnemy* attacking = AddAttackEnemy(Vector3(0.0f, 0.0f, 80.0f));
        attacking->attacking = true;
        const float in = c.reach - 0.01f;
        // Two bullets in reach sit next to each other in the list. Removing the first moves the
        // second into its place, so it is caught only if that place is tested again.
        AddEnemyBullet(attacking, at + Vector3(0.0f, 0.0f, -in));
        AddEnemyBullet(attacking, at + Vector3(in, 0.0f, 0.0f));
        EnemyBullet* out = AddEnemyBullet(attacking, at + Vector3(0.0f, 0.0f, c.reach + 0.01f));
        AttackEnemy* idle = AddAttackEnemy(Vector3(0.0f, 0.0f, 90.0f));
        EnemyBullet* idleBullet = AddEnemyBullet(idle, at);

        game->BlockEnemyBullets();
        ASSERT_EQ(attacking->bullets.size(), 1u);
        EXPECT_EQ(attacking->bullets[0], out);
        EXPECT_FALSE(attacking->IsAttacking());
        ASSERT_EQ(idle->bullets.size(), 1u);
        EXPECT_EQ(idle->bullets[0], idleBullet);

        // Everything is deleted between cases, so each case's pass sees only its own obstacle and
        // enemies.
        Clear(game->attackEnemies);
        Clear(game->attackLeftWings);
        Clear(game->attackRightWings);
        Clear(game->enemyTrees);
        Clear(game->trees);
        Clear(game->blueHomes);
        Clear(game->orangeHomes);
        Clear(game->redHomes);
        Clear(game->fences);
        Clear(game->sideFences);
    }
}

// A held left button fires in the frame of the press and every 40 frames
// after; the hands are told to swing at each shot and keep swinging until
// the 39th frame after it.
TEST_F(PassesTest, AHeldLeftButtonFiresEveryFortyFramesAndSwingsTheHandsBetween)
{
    // The button is held every frame. The bullet count is frame / 40 + 1, for example frame 79
    // gives 2. swingT is set to 0.5 each frame, so a 0 shows a shot restarted the swing. The swing
    // flags are false only on frames 39, 79 and 119.
    game->leftHand = new PlayerLeftHand(game);
    game->rightHand = new PlayerRightHand(game);
    lxtest::SetKeyState(VK_LBUTTON, true);
    for (int frame = 0; frame <= 120; ++frame) {
        SCOPED_TRACE(frame);
        game->leftHand->swingT = 0.5f;
        game->rightHand->swingT = 0.5f;
        // Silencing the shot sound each frame makes Playing report only this frame's shot.
        gametest::Silence(SoundId_PlayerBullet);
        game->UpdateInput();
        const bool shot = frame % 40 == 0;
        EXPECT_EQ(game->playerBullets.size(), static_cast<size_t>(frame / 40 + 1));
        EXPECT_EQ(gametest::Playing(SoundId_PlayerBullet), shot);
        EXPECT_EQ(game->leftHand->swingT, shot ? 0.0f : 0.5f);
        EXPECT_EQ(game->rightHand->swingT, shot ? 0.0f : 0.5f);
        const bool swinging = frame % 40 != 39;
        EXPECT_EQ(game->leftHandSwing, swinging);
        EXPECT_EQ(game->rightHandSwing, swinging);
    }
}

// With the fence at z 40 and the person at 38, the heading turns by 180 degrees: 30 becomes -150.
// It stays turned while in contact. Moving away clears obstacleContact, so touching again turns it
// back to 30.
TEST_F(PassesTest, APersonRunningIntoAFenceTurnsOnceHoweverLongItStaysInContact)
{
    game->fences.push_back(new Fence(0.0f, 0.0f, 40.0f));
    Human* h = AddHuman(Vector3(0.0f, 0.0f, 38.0f));
    h->state->heading = 30.0f;
    game->BounceHumans();
    EXPECT_EQ(h->state->heading, -150.0f);
    EXPECT_TRUE(h->obstacleContact);
    for (int i = 0; i < 5; ++i)
        game->BounceHumans();
    EXPECT_EQ(h->state->heading, -150.0f);
    h->world = Matrix::CreateTranslation(0.0f, 0.0f, 20.0f);
    game->BounceHumans();
    EXPECT_FALSE(h->obstacleContact);
    h->world = Matrix::CreateTranslation(0.0f, 0.0f, 38.0f);
    game->BounceHumans();
    EXPECT_EQ(h->state->heading, 30.0f);
}

// With the player at (45, 1.17, -5), the eye sits 10 behind along the yaw at a fixed height of 5.
// Yaw 0 gives z -15, yaw 90 gives x 35, and yaw 180 gives z 5. The target is the player's x and z
// at height 4.
TEST_F(PassesTest, TheCameraFollowsBehindAndAboveThePlayerTurnedByTheYaw)
{
    game->cameraEye = new Vector3;
    game->cameraTarget = new Vector3;
    game->cameraUp = new Vector3;
    struct Case {
        float yaw;
        Vector3 eye;
    };
    for (const Case c : {Case{0.0f, Vector3(45, 5, -15)}, Case{90.0f, Vector3(35, 5, -5)},
                         Case{180.0f, Vector3(45, 5, 5)}, Case{360.0f * 1000.0f + 90.0f, Vector3(35, 5, -5)}}) {
        SCOPED_TRACE(c.yaw);
        game->cameraYaw = c.yaw;
        player->world = Matrix::CreateTranslation(45.0f, 1.17f, -5.0f);
        game->UpdateCamera();
        // A yaw never wrapped loses precision but still gives a valid view.
        const float tolerance = c.yaw > 1000.0f ? 1e-2f : 2e-3f;
        EXPECT_NEAR(game->cameraEye->x, c.eye.x, tolerance);
        EXPECT_EQ(game->cameraEye->y, 5.0f) << "the player's bobbing never moves the camera";
        EXPECT_NEAR(game->cameraEye->z, c.eye.z, tolerance);
        EXPECT_EQ(*game->cameraTarget, Vector3(45.0f, 4.0f, -5.0f));
        const cbCamera& camera = LxShaderManager::GetInstance().cameraCB.Work();
        EXPECT_NEAR(camera.g_CamPos.x, c.eye.x, tolerance);
        EXPECT_NEAR(camera.g_CamPos.y, 5.0f, 1e-4f);
        EXPECT_NEAR(camera.g_CamPos.z, c.eye.z, tolerance);
        // 1.7320508 is √3 = 1 / tan 30°, a 60-degree vertical field of view. Dividing by 1.7777778
        // gives the horizontal scale for a 16:9 aspect.
        EXPECT_NEAR(camera.g_mP._22, 1.7320508f, 1e-5f);
        EXPECT_NEAR(camera.g_mP._11, 1.7320508f / 1.7777778f, 1e-5f);
    }
}

// The cursor moved 40 px right and 10 px down from the centre. Only the horizontal part turns the
// view: 40 × 0.25 = 10 degrees. The cursor is then put back on the centre. With no focus window,
// the yaw and the cursor are left alone.
TEST_F(PassesTest, MouseLookTurnsOnlyWhileTheGameWindowIsActive)
{
    game->cursorCenter = POINT{500, 300};
    lxtest::SetCursorScreenPos(540, 310);
    game->UpdateInput();
    EXPECT_EQ(game->cameraYaw, 10.0f) << "0.25 degrees per pixel, horizontal only";
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 500);
    EXPECT_EQ(cursor.y, 300) << "put back on the centre";

    lxtest::SetFocusWindow(nullptr);
    lxtest::SetCursorScreenPos(400, 300);
    game->UpdateInput();
    EXPECT_EQ(game->cameraYaw, 10.0f);
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 400) << "left alone while another window is active";
    // Restores the focus and cursor hooks, so later tests see the real state.
    lxtest::FollowLatestWindowFocus();
    lxtest::ClearCursorOverride();
}

// Read in binary so the exact bytes are compared, with no newline translation.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file holds only the digits, with no newline, for positive, zero and negative scores, and no
// .tmp file is left. When data.txt is a symlink, the write replaces the link with a regular file
// and leaves the target's contents untouched.
TEST_F(PassesTest, TheScoreFileHoldsTheNumberAloneAndReplacesALinkInsteadOfFollowingIt)
{
    namespace fs = std::filesystem;
    fs::remove("data.txt");
    for (const int32_t score : {43, 0, -7}) {
        game->score = score;
        ASSERT_TRUE(game->WriteScoreFile());
        EXPECT_EQ(ReadFile("data.txt"), std::to_string(score));
    }
    EXPECT_FALSE(fs::exists("data.txt.tmp"));

    const TempFolder elsewhere("score-link");
    const fs::path target = elsewhere.Path() / "target";
    {
        // Scoped so the stream is closed and flushed before the link to it is made.
        std::ofstream(target) << "keep";
    }
    fs::remove("data.txt");
    fs::create_symlink(target, "data.txt");
    game->score = 12;
    ASSERT_TRUE(game->WriteScoreFile());
    EXPECT_FALSE(fs::is_symlink("data.txt"));
    EXPECT_EQ(ReadFile("data.txt"), "12");
    EXPECT_EQ(ReadFile(target.string()), "keep");
    fs::remove("data.txt");
}

// With a directory in the way, every write fails. Two failures still produce a single stderr line,
// which names the file, and the temporary file is gone afterwards.
TEST_F(PassesTest, AScoreFileThatCannotBeWrittenIsReportedOncePerPlay)
{
    namespace fs = std::filesystem;
    fs::remove("data.txt");
    fs::create_directory("data.txt");  // nothing can be renamed over a directory
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(game->WriteScoreFile());
    EXPECT_FALSE(game->WriteScoreFile());
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The directory is removed before the checks, so later tests can write the score file again.
    fs::remove("data.txt");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("data.txt"), std::string::npos);
    EXPECT_FALSE(fs::exists("data.txt.tmp"));
}

} // namespace
