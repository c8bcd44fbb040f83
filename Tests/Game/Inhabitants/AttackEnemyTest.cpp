// Attacking enemies and their bullets: the spawn point, the switch to Attack
// and the one shot per engagement, the downed fade, and a bullet's wait,
// flight and sound.
#include "InhabitantsTestSupport.h"

#include "AI/Attack.h"
#include "Chara/EnemyBullet.h"
#include "ModelCache.h"
#include "Shader/LxShaderManager.h"

#include <cmath>
#include <cstdlib>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace fieldtest;

using AttackEnemyTest = FieldTest;

// The test predicts the spawn by replaying the enemy's random draws from the same seed. The
// constructor must call rand() in this order: x, then z, redrawn until the point is more than 10
// from the player, and only then the WalkAround heading. Otherwise the predicted matrix and
// heading will not match.
TEST_F(AttackEnemyTest, ItSpawnsOnWholeNumbersMoreThanTenFromThePlayer)
{
    AddPlayer(Vector3(3.0f, 0.0f, -4.0f));
    for (unsigned seed : {1u, 2u, 3u, 77u}) {
        SCOPED_TRACE(seed);
        // The same draws, repeated until a point is far enough.
        srand(seed);
        float x = 0.0f, z = 0.0f;
        do {
            // rand() % 161 - 80 gives a whole number from -80 to 80. A draw of 0 gives -80, 160
            // gives 80, and 83 gives 3.
            x = static_cast<float>(rand() % 161 - 80);
            z = static_cast<float>(rand() % 161 - 80);
        } while (Vector3::Distance(Vector3(3.0f, 0.0f, -4.0f), Vector3(x, 1.0f, z)) <= 10.0f);
        // The heading belongs to the WalkAround state and is taken only after a point has been
        // accepted. It runs from 0 to 359 degrees.
        const int heading = rand() % 360;

        // Reseeding gives the constructor the same sequence that the prediction above used.
        srand(seed);
        AttackEnemy enemy(2, game);
        EXPECT_EQ(enemy.world, Matrix::CreateTranslation(x, 1.0f, z));
        EXPECT_EQ(enemy.listIndex, 2);
        ASSERT_TRUE(Is<WalkAround>(enemy.state));
        EXPECT_EQ(enemy.state->heading, static_cast<float>(heading)) << "the state draws after the place";
        EXPECT_EQ(enemy.model, ModelCache::GetInstance().GetModel("Data/enemy/attackEnemy.gltf"));
    }
}

// With the player standing on the field most draws are far enough; a player
// in the middle of a tiny field would not be, so the loop must redraw.
TEST_F(AttackEnemyTest, ItRedrawsAPointTooCloseToThePlayer)
{
    // Seeds whose first point falls within 10 of the player at the origin.
    AddPlayer(Vector3(0.0f, 0.0f, 0.0f));
    // Counts seeds whose first point lies within 10 of the player. The scan stops after three of
    // them, and the 3000 bound keeps it finite if fewer exist.
    int redrawn = 0;
    for (unsigned seed = 1; seed < 3000 && redrawn < 3; ++seed) {
        srand(seed);
        const float x = static_cast<float>(rand() % 161 - 80);
        const float z = static_cast<float>(rand() % 161 - 80);
        // With the player at the origin, the length of (x, 1, z) is the same distance the
        // constructor measures. Points beyond 10 would not exercise the redraw, so they are
        // skipped.
        if (Vector3(x, 1.0f, z).Length() > 10.0f)
            continue;
        ++redrawn;
        srand(seed);
        AttackEnemy enemy(0, game);
        // The first point was too close, so the constructor must have drawn again, and the result
        // lies beyond 10.
        EXPECT_GT(enemy.world.Translation().Length(), 10.0f) << "seed " << seed;
    }
    // Three such seeds must turn up below 3000, otherwise the redraw path would never have been
    // tested.
    EXPECT_EQ(redrawn, 3);
}

TEST_F(AttackEnemyTest, WithoutAPlayerItSpawnsAtTheCentre)
{
    // No player is added, so the constructor places the enemy at the centre and draws no position.
    srand(8);
    AttackEnemy enemy(0, game);
    // This is the first draw after construction. Below, it is compared with the third draw of a
    // fresh seed-8 sequence, which proves construction used exactly two draws.
    const int next = rand();
    EXPECT_EQ(enemy.world, Matrix::CreateTranslation(0.0f, 1.0f, 0.0f));
    srand(8);
    rand();
    rand();
    EXPECT_EQ(rand(), next) << "only the state's two draws";
}

// The distance is taken from the hover height (1 at the first update) to the
// player's position.
TEST_F(AttackEnemyTest, ItFiresWhenThePlayerIsWithinForty)
{
    struct Case {
        float distance;
        bool fires;
    };
    // 40 fires and 40.01 does not, so the range test includes 40 itself.
    const Case cases[] = {{10.0f, true}, {40.0f, true}, {40.01f, false}, {60.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Each case starts from an empty field. The previous player is deleted before AddPlayer
        // puts a new one in its place.
        DeleteInhabitants(*game);
        delete game->player;
        AddPlayer(Vector3(c.distance, 1.0f, 0.0f));
        AttackEnemy* enemy = AddAttacker(game, Vector3(0.0f, 1.0f, 0.0f));
        // Both flags start true so that the out-of-range cases can show that Update clears them.
        enemy->attackEffectDone = true;
        enemy->inAttackRange = true;
        enemy->Update();
        EXPECT_EQ(Is<Attack>(enemy->state), c.fires);
        EXPECT_EQ(enemy->IsAttacking(), c.fires);
        EXPECT_EQ(enemy->inAttackRange, c.fires);
        EXPECT_EQ(enemy->attackEffectDone, c.fires) << "reset when the player is beyond 40";
        ASSERT_EQ(enemy->GetBulletCount(), c.fires ? 1 : 0);
        if (c.fires) {
            const EnemyBullet* bullet = enemy->bullets[0];
            EXPECT_EQ(bullet->ownerIndex, 0);
            // Launch sets the timer to 100, as the bullet tests check. The enemy's own Update then
            // steps its bullet once, which leaves 99.
            EXPECT_EQ(bullet->timer, 99) << "launched, then updated once with its enemy";
            EXPECT_TRUE(bullet->launchSoundPending);
        }
    }
}

TEST_F(AttackEnemyTest, OneEngagementFiresOneBullet)
{
    // The player starts 30 away, inside 40, so the very first Update fires.
    Player* player = AddPlayer(Vector3(30.0f, 1.0f, 0.0f));
    AttackEnemy* enemy = AddAttacker(game, Vector3(0.0f, 1.0f, 0.0f));
    enemy->Update();
    ASSERT_EQ(enemy->GetBulletCount(), 1);

    // Facing the player (8 degrees a frame) without moving, and no second shot.
    const Vector3 place = enemy->world.Translation();
    // At up to 8 degrees a frame, 30 updates can turn the enemy through 240 degrees. That is
    // enough to face the player along +x at yaw 90.
    for (int i = 0; i < 30; ++i)
        enemy->Update();
    EXPECT_EQ(enemy->GetBulletCount(), 1);
    EXPECT_NEAR(YawOf(enemy->world), 90.0f, 1e-3f);
    EXPECT_NEAR(enemy->world._41, place.x, 1e-5f);
    EXPECT_NEAR(enemy->world._43, place.z, 1e-5f);

    // Between 40 and 50 it keeps facing; at 50 it wanders again.
    player->position = Vector3(45.0f, 1.0f, 0.0f);
    // At 45 the enemy is outside the firing range but short of 50, and it stays in Attack.
    enemy->Update();
    EXPECT_TRUE(Is<Attack>(enemy->state));
    // The player is exactly 50 from the enemy's spot, the distance at which the enemy goes back to
    // wandering.
    player->position = Vector3(50.0f + place.x, 1.0f, place.z);
    enemy->Update();
    ASSERT_TRUE(Is<WalkAround>(enemy->state));

    // Back within 40: the next engagement fires anew.
    SetState(enemy, TurningOnly(enemy->world));
    // The TurningOnly state has been put in first. A player 5 away then starts a fresh engagement,
    // which fires the second bullet.
    player->position = Vector3(place.x + 5.0f, 1.0f, place.z);
    enemy->Update();
    EXPECT_TRUE(Is<Attack>(enemy->state));
    EXPECT_EQ(enemy->GetBulletCount(), 2);
}

TEST_F(AttackEnemyTest, AfterThePlayersDeathWanderersNeverAttackAndAttackersTurnToNinety)
{
    // No player is added, so neither enemy ever has anyone to face.
    AttackEnemy* wanderer = AddAttacker(game, Vector3(0.0f, 1.0f, 0.0f));
    AttackEnemy* attacker = AddAttacker(game, Vector3(5.0f, 1.0f, 5.0f));
    SetState(attacker, new Attack());
    // 40 updates leave the enemy in Attack enough time to settle at yaw 90. The wanderer never
    // switches to Attack and fires nothing.
    for (int i = 0; i < 40; ++i) {
        wanderer->Update();
        attacker->Update();
    }
    EXPECT_FALSE(Is<Attack>(wanderer->state));
    EXPECT_EQ(wanderer->GetBulletCount(), 0);
    EXPECT_TRUE(Is<Attack>(attacker->state));
    EXPECT_NEAR(YawOf(attacker->world), 90.0f, 1e-3f);
}

TEST_F(AttackEnemyTest, ItHoversOnABob)
{
    AttackEnemy* enemy = AddAttacker(game, Vector3(0.0f, 1.0f, 0.0f));
    for (int update = 0; update < 60; ++update) {
        enemy->Update();
        // The height is 1 + 0.4 × sin(update × 7 degrees), with the angle formed in float before
        // the sine. Update 0 gives exactly 1. Update 1 gives 1 + 0.4 × 0.12187 ≈ 1.04875.
        const double expected = std::sin(static_cast<double>(update * 7.0f * 0.017453292f)) * 0.4 + 1.0;
        ASSERT_NEAR(enemy->world._42, expected, 1e-6) << "update " << update + 1;
    }
}

// Downed: the state is frozen, the bob goes on, the body fades by the play
// scene's rate while it thins and stretches, and smoke pulses every 30.
TEST_F(AttackEnemyTest, ADownedEnemyFreezesFadesAndSmokes)
{
    Player* player = AddPlayer(Vector3(20.0f, 1.0f, 0.0f));
    AttackEnemy* enemy = AddAttacker(game, Vector3(0.0f, 1.0f, 0.0f));
    enemy->Update();
    ASSERT_EQ(enemy->GetBulletCount(), 1);
    StateBase* frozen = enemy->state;
    const float yaw = YawOf(enemy->world);
    // The player moves to the opposite side, so a live enemy would turn. The unchanged yaw then
    // shows that a downed enemy no longer steers.
    player->position = Vector3(-20.0f, 1.0f, 0.0f);

    // downed is set directly. From here each Update advances the fade, the stretch and the smoke
    // count.
    enemy->downed = true;
    std::vector<int> pulses;
    int fadedAt = 0;
    for (int downedFrame = 1; downedFrame <= 80; ++downedFrame) {
        enemy->Update();
        if (enemy->smokePulse)
            pulses.push_back(downedFrame);
        if (!fadedAt && enemy->fadedOut)
            fadedAt = downedFrame;
    }
    EXPECT_EQ(enemy->state, frozen);
    EXPECT_NEAR(YawOf(enemy->world), yaw, 1e-3f) << "it no longer turns toward the player";
    // The smoke pulses on downed frames 11, 41 and 71, one every 30 frames.
    EXPECT_EQ(pulses, (std::vector<int>{11, 41, 71}));
    EXPECT_EQ(fadedAt, 51) << "0.02 a frame, in single precision";
    EXPECT_EQ(enemy->alpha, 0.0f);
    // After 80 frames, stretchY is 1 + 80 × 0.0005 = 1.04 and shrinkXZ is 1 − 80 × 0.001 = 0.92.
    EXPECT_NEAR(enemy->stretchY, 1.0f + 80 * 0.0005f, 1e-4f);
    EXPECT_NEAR(enemy->shrinkXZ, 1.0f - 80 * 0.001f, 1e-4f);
    EXPECT_EQ(enemy->shrinkMatrix, Matrix::CreateScale(enemy->shrinkXZ, enemy->stretchY, enemy->shrinkXZ));
    EXPECT_LT(std::abs(enemy->world._11) + std::abs(enemy->world._13), 0.5f) << "the thinning compounds";
    EXPECT_GT(enemy->bullets[0]->position.Length(), 20.0f) << "its bullet flies on";
}

TEST_F(AttackEnemyTest, RemovingABulletStopsTheWholeAttack)
{
    Player* player = AddPlayer(Vector3(20.0f, 1.0f, 0.0f));
    AttackEnemy* enemy = AddAttacker(game, Vector3(0.0f, 1.0f, 0.0f));
    // Three bullets come from three engagements: the first Update fires, and each later switch to
    // TurningOnly starts a new one. The player at -20 is still within 40.
    enemy->Update();
    SetState(enemy, TurningOnly(enemy->world));
    player->position = Vector3(-20.0f, 1.0f, 0.0f);
    enemy->Update();
    SetState(enemy, TurningOnly(enemy->world));
    enemy->Update();
    ASSERT_EQ(enemy->GetBulletCount(), 3);
    EnemyBullet* first = enemy->bullets[0];
    EnemyBullet* last = enemy->bullets[2];

    // Removing the middle bullet keeps the other two in their order. It also clears the attacking
    // flag, even though two bullets remain.
    enemy->RemoveBullet(1);
    EXPECT_FALSE(enemy->IsAttacking());
    ASSERT_EQ(enemy->GetBulletCount(), 2);
    EXPECT_EQ(enemy->bullets[0], first);
    EXPECT_EQ(enemy->bullets[1], last);
}

TEST_F(AttackEnemyTest, RemovingAnEarlierEnemyMovesTheLaterOnesAndTheirBulletsDown)
{
    AddPlayer(Vector3(0.0f, 1.0f, 0.0f));
    AttackEnemy* enemies[3];
    for (int i = 0; i < 3; ++i) {
        // The player at the origin is within 40 of all three enemies (distances 5, about 11.2 and
        // about 20.6), so each fires on its first Update.
        enemies[i] = AddAttacker(game, Vector3(10.0f * i, 1.0f, 5.0f));
        enemies[i]->Update();
        ASSERT_EQ(enemies[i]->bullets[0]->ownerIndex, i);
    }
    // The play scene's removal of the first.
    delete enemies[0];
    // The test erases the list entry itself, then calls DecrementIndex on each remaining enemy.
    // DecrementIndex must also lower the owner index of every bullet that enemy holds.
    game->attackEnemies.erase(game->attackEnemies.begin());
    for (AttackEnemy* enemy : game->attackEnemies)
        enemy->DecrementIndex();
    EXPECT_EQ(enemies[1]->listIndex, 0);
    EXPECT_EQ(enemies[2]->listIndex, 1);
    EXPECT_EQ(enemies[1]->bullets[0]->ownerIndex, 0);
    EXPECT_EQ(enemies[2]->bullets[0]->ownerIndex, 1);
}

// ---- the bullets ----

using EnemyBulletTest = FieldTest;

TEST_F(EnemyBulletTest, ABulletWaitsThenFliesLevelTowardThePlayerWithItsSound)
{
    // Horizontally the player is (-30, 40) from the enemy, a distance of 50. The unit direction in
    // the ground plane times 0.5 gives the velocity (-0.3, 0, 0.4).
    AddPlayer(Vector3(-30.0f, 0.0f, 40.0f));
    AttackEnemy* enemy = AddAttacker(game, Vector3(0.0f, 2.5f, 0.0f));
    EnemyBullet bullet(0, game);
    EXPECT_EQ(bullet.model, ModelCache::GetInstance().GetModel("Data/enemy/enemyBullet.gltf"));
    EXPECT_EQ(bullet.radius, 2.0f);
    bullet.Launch();
    EXPECT_EQ(bullet.timer, 100);
    EXPECT_EQ(bullet.position, enemy->world.Translation());
    EXPECT_EQ(bullet.world, Matrix::CreateTranslation(bullet.position));
    EXPECT_NEAR(bullet.velocity.x, -0.3f, 1e-6f);
    EXPECT_EQ(bullet.velocity.y, 0.0f) << "level, though the enemy hovers above the player";
    EXPECT_NEAR(bullet.velocity.z, 0.4f, 1e-6f);

    // Every sound is silenced so that the launch sound can be detected. The standard shader is set
    // on the device before the bullet's draws are counted.
    gametest::SilenceAll();
    LxShaderManager::GetInstance().standardShader.SetToDevice();
    const Vector3 start = bullet.position;
    // Updates 1 to 39 are the wait. The position stays fixed, the bullet is not flying, and
    // nothing is drawn.
    for (int update = 1; update <= 39; ++update) {
        bullet.Update();
        ASSERT_EQ(bullet.position, start) << "update " << update;
        ASSERT_FALSE(bullet.flying);
        ASSERT_EQ(DrawsOf([&] { bullet.Draw(); }), 0u) << "unseen while it waits";
    }
    EXPECT_FALSE(gametest::Playing(6));

    // The 40th update starts the flight, plays sound 6, clears launchSoundPending and moves one
    // step of 0.5.
    bullet.Update();  // the 40th
    EXPECT_TRUE(bullet.flying);
    EXPECT_TRUE(gametest::Playing(6));
    EXPECT_FALSE(bullet.launchSoundPending);
    EXPECT_NEAR(Vector3::Distance(bullet.position, start), 0.5f, 1e-5f);
    EXPECT_GT(DrawsOf([&] { bullet.Draw(); }), 0u);

    int flyingUpdates = 1;
    for (int update = 41; update <= 120; ++update) {
        // Silencing again before each update makes any replay of sound 6 visible.
        gametest::Silence(6);
        bullet.Update();
        ASSERT_FALSE(gametest::Playing(6)) << "one sound per bullet";
        if (bullet.flying)
            ++flyingUpdates;
    }
    // Only 60 updates count as flying. Yet the distance covers all 81 updates from the 40th
    // onward, so the bullet keeps moving after its flying flag drops, and the timer stays at -1.
    EXPECT_EQ(flyingUpdates, 60);
    EXPECT_EQ(bullet.timer, -1);
    EXPECT_NEAR(Vector3::Distance(bullet.position, start), 81 * 0.5f, 1e-3f) << "it coasts on";
    EXPECT_EQ(bullet.world, Matrix::CreateTranslation(bullet.position));
}

TEST_F(EnemyBulletTest, ABulletAimedStraightDownStaysAtItsLaunchPoint)
{
    // The player stands directly below the enemy. The horizontal direction is zero, so the
    // velocity is the zero vector and 100 updates leave the bullet where it was launched.
    AddPlayer(Vector3(4.0f, 0.0f, 4.0f));
    AddAttacker(game, Vector3(4.0f, 1.0f, 4.0f));
    EnemyBullet bullet(0, game);
    bullet.Launch();
    EXPECT_EQ(bullet.velocity, Vector3(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 100; ++i)
        bullet.Update();
    EXPECT_EQ(bullet.position, Vector3(4.0f, 1.0f, 4.0f));
}

TEST_F(EnemyBulletTest, ABulletFiredAtNoPlayerStaysPut)
{
    // With no player present, Launch leaves the velocity at zero.
    AddAttacker(game, Vector3(4.0f, 1.0f, 4.0f));
    EnemyBullet bullet(0, game);
    bullet.Launch();
    EXPECT_EQ(bullet.velocity, Vector3(0.0f, 0.0f, 0.0f));
}

} // namespace
