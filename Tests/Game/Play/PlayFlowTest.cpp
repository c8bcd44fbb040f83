// A whole play frame by frame: the countdown gate, the batches on their
// timers, a shot, the lead beam, a tree worn down by beams, and the endings.
#include "PlayTestSupport.h"

#include "Chara/AttackEnemy.h"
#include "Chara/ChaseEnemy.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
#include "Chara/Player.h"
#include "Chara/PlayerBeam.h"
#include "Chara/PlayerBullet.h"
#include "Chara/Wing.h"
#include "Hud/BeamPoint.h"
#include "Hud/CountDown.h"
#include "Hud/EnemyTreeGauge.h"
#include "Hud/MinusNum.h"
#include "Hud/PlayerBeamGauge.h"
#include "Hud/Time.h"
#include "LxTexture.h"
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

// Reads the translation row of a SimpleMath matrix, which keeps the position in _41, _42 and _43,
// so the checks compare where things stand and ignore their rotation.
Vector3 At(const Matrix& m)
{
    return Vector3(m._41, m._42, m._43);
}

// Returns the file's bytes unchanged, so a comparison with "43" also fails if anything such as a
// trailing newline was written after the score.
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
    // One counter runs through both loops, so no two parked objects share a spot: with keep null
    // and ten people, the people stand at x -100, -96 … -64 and the first enemy at z -190 + 3 * 10
    // = -160.
    int n = 0;
    for (Human* h : g->humans)
        if (h != keep)
            h->world = Matrix::CreateTranslation(-100.0f + 4.0f * static_cast<float>(n++), 0.0f, 140.0f);
    for (AttackEnemy* e : g->attackEnemies)
        e->world = Matrix::CreateTranslation(-130.0f, 3.0f, -190.0f + 3.0f * static_cast<float>(n++));
}

// W and the left button are held from the first frame, so any countdown frame that acted on them
// would show as movement or a bullet.
TEST_F(PlayTest, NothingMovesUntilStartHasFadedInFrame222)
{
    StartPlay();
    // Snapshots the start positions of every person and attacking enemy, to prove that none of
    // them moves before the countdown ends.
    std::vector<Vector3> people, enemies;
    for (const Human* h : game->humans)
        people.push_back(At(h->world));
    for (const AttackEnemy* e : game->attackEnemies)
        enemies.push_back(At(e->world));
    Key('W', true);
    Key(VK_LBUTTON, true);

    // Whole frames 1 to 221: the countdown is still running, and the display still reads 1 because
    // the time only starts when the countdown is over.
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

    // Frame 222 is the first frame with the countdown over, and the display starts from the full
    // 99 seconds.
    Frames(1);
    EXPECT_TRUE(game->IsCountDownOver());
    EXPECT_EQ(game->timeDisplay->remainingSeconds, 99);

    // Three more frames with both inputs still held: the player has moved and exactly one bullet
    // exists.
    Frames(3);
    EXPECT_GT(game->player->position.z, -5.0f) << "walks away from the camera";
    EXPECT_EQ(game->playerBullets.size(), 1u);
    // Each changed person adds a bool converted to 1, so `moved` counts the people who started
    // walking.
    int moved = 0;
    for (size_t i = 0; i < people.size(); ++i)
        moved += At(game->humans[i]->world) != people[i];
    EXPECT_GT(moved, 0);
}

TEST_F(PlayTest, PeopleAndChasingEnemiesArriveOnTheirTimers)
{
    StartPlay();
    // Only updates, and no PassCountDown: the chasing-enemy timer counts from the first update,
    // countdown frames included, so update 300 is the first one with chasing enemies.
    Updates(299);
    EXPECT_TRUE(game->chaseEnemies.empty());
    Updates(1);
    // One from every living tree, with its wings and effect slots.
    ASSERT_EQ(game->chaseEnemies.size(), 5u);
    EXPECT_EQ(game->chaseLeftWings.size(), 5u);
    EXPECT_EQ(game->chaseRightWings.size(), 5u);
    EXPECT_EQ(game->chaseSpawnTimer, 500) << "the trees are still in stage 0";
    // Billboard pool 5 has one slot per chasing enemy and pool 15 has three, which makes 5 and 15
    // for this batch.
    EXPECT_EQ(Pool()->GetBillboardCount(5), 5);
    EXPECT_EQ(Pool()->GetBillboardCount(15), 15);
    // Only x and z are compared, because the enemy may come out at a height different from its
    // tree's.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Vector3(At(game->chaseEnemies[i]->world).x, 0.0f, At(game->chaseEnemies[i]->world).z),
                  Vector3(game->enemyTrees[i]->position.x, 0.0f, game->enemyTrees[i]->position.z))
            << "emerges at its tree";

    // Updates 301 to 599 bring no people beyond the first 10, and update 600 adds a batch of 3.
    // The timer then restarts at 600.
    Updates(299);
    EXPECT_EQ(game->humans.size(), 10u);
    Updates(1);
    EXPECT_EQ(game->humans.size(), 13u);
    EXPECT_EQ(game->humanSpawnTimer, 600);
    EXPECT_EQ(Pool()->GetBillboardCount(13), 13);
    EXPECT_EQ(Pool()->GetBillboardCount(14), 13);
    EXPECT_EQ(Pool()->GetModelCount(0), 13);

    // The second batch of chasing enemies comes at update 300 + 500 = 800, which is 200 updates
    // after the 600 reached above.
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
    // Parks everyone else and puts the target 9 units straight ahead in +z. This is repeated each
    // frame so that the target's own movement cannot take it out of the bullet's path.
    auto place = [&] {
        ParkOthers(game, nullptr);
        const Vector3 p = At(game->player->world);
        target->world = Matrix::CreateTranslation(p.x, p.y, p.z + 9.0f);
    };

    place();
    Key(VK_LBUTTON, true);
    // Pressing for one update and then releasing gives exactly one bullet.
    Updates(1);
    Key(VK_LBUTTON, false);
    ASSERT_EQ(game->playerBullets.size(), 1u);
    EXPECT_TRUE(Playing(SoundId_PlayerBullet));

    // A cap of 20 frames, so a missed hit fails the assertion instead of looping for ever.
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
    // The play starts with three attacking enemies; the loop waits, for at most 300 frames, until
    // the downed one has faded out and been removed.
    while (game->attackEnemies.size() == 3 && frames++ < 300)
        Updates(1);
    ASSERT_EQ(game->attackEnemies.size(), 2u) << "faded out and removed";
    EXPECT_EQ(std::count(game->attackEnemies.begin(), game->attackEnemies.end(), target), 0);
    EXPECT_EQ(game->attackLeftWings.size(), 2u);
    EXPECT_EQ(game->attackRightWings.size(), 2u);
    // Pool 0 holds ten billboards per attacking enemy: 2 * 10 = 20 now, and 5 * 10 = 50 after the
    // new batch.
    EXPECT_EQ(Pool()->GetBillboardCount(0), 20);
    EXPECT_EQ(Pool()->GetBillboardCount(1), 2);
    EXPECT_EQ(Pool()->GetBillboardCount(4), 2);
    // After the removal, the listIndex of each remaining enemy is renumbered to match its place in
    // the list.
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
    // Each person kind gives its own score when led: kind 0 is worth 10 and kind 1 is worth 3.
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
        // The first update only marks the person as in range; the catch needs that mark to be set
        // already when the right button is read.
        place();
        Updates(1);
        ASSERT_TRUE(person->inLeadRange);

        place();
        Key(VK_RBUTTON, true);
        // The catch frame sets the lead timer to 99, so the lead completes 99 updates later, on
        // the 100th frame counting the catch.
        Updates(1);  // the catch frame
        Key(VK_RBUTTON, false);
        EXPECT_TRUE(game->leadHolding);
        EXPECT_EQ(game->leadTimer, 99);
        EXPECT_TRUE(Playing(SoundId_Lead));
        EXPECT_TRUE(Playing(SoundId_Leading));
        EXPECT_TRUE(Pool()->GetModel(0, 0)->locked) << "the lead ring sits on the caught person";
        const Vector3 heldAt = At(person->world);

        // Keeps everyone else parked so that only the caught person is in range during the hold.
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
        // Drops the scene so that the second case starts on a new Game; TearDown only runs after
        // both cases.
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
        // 30 units to the side puts the person out of range, where 6 units kept them in range.
        place(30.0f);
        Updates(1);
    }
    EXPECT_EQ(game->score, 0);
    // The 99 frames after the catch bring the timer to 0 with nobody to finish on, and every lead
    // flag is cleared.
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

// Runs on updates alone, with the space bar held, until the tree's hit points are gone. It then
// follows the tree's fall and its removal.
TEST_F(PlayTest, BeamsWearDownAnEnemyTreeUntilItFallsAndExplodes)
{
    StartPlay();
    PassCountDown();
    EnemyTree* tree = game->enemyTrees[3];
    // The gauge refills in its draw, which these update-only frames leave
    // out: keep its energy up as the hit points are.
    const float fullGauge = static_cast<float>(game->beamGauge->texture->Desc.Width);
    auto aim = [&] {
        ParkOthers(game, nullptr);
        // Puts the player 8 units in front of the tree in -z each frame, with hit points high
        // enough to survive everything the tree's side can do meanwhile.
        game->player->position = tree->position + Vector3(0.0f, 0.0f, -8.0f);
        game->player->hp = 1000.0f;
        game->beamGauge->fill = fullGauge;
    };
    aim();
    Key(VK_SPACE, true);
    int frames = 0;
    // A cap of 1500 frames. The frame count goes into the failure message.
    while (tree->hp > 0.0f && frames++ < 1500) {
        aim();
        Updates(1);
    }
    ASSERT_LE(tree->hp, 0.0f) << "after " << frames << " frames";
    EXPECT_TRUE(Playing(SoundId_PlayerBeam));
    // Two more updates let the tree start to fade, which interrupts the held burst.
    Updates(2);
    EXPECT_FALSE(game->beamTriggerArmed) << "a falling tree interrupts the burst";
    EXPECT_LT(tree->alpha, 1.0f);

    frames = 0;
    // Waits, for at most 400 frames, until the fading tree leaves the list of five.
    while (game->enemyTrees.size() == 5 && frames++ < 400) {
        aim();
        Updates(1);
    }
    ASSERT_EQ(game->enemyTrees.size(), 4u);
    EXPECT_TRUE(Playing(SoundId_EnemyTreeExplosion));
    EXPECT_TRUE(game->treeFallArmed);
    // The explosion effects live in the slot of the tree's starting index, 3. Pool 7 gives each
    // slot ten billboards, so index 30 is the first of slot 3's ten.
    EXPECT_TRUE(Pool()->GetModel(1, 3)->active);
    EXPECT_TRUE(Pool()->GetModel(2, 3)->active);
    EXPECT_TRUE(Pool()->GetBillboard(7, 30)->active);
    // Pool 18's count matches the four trees left.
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
    // The slots keep the starting numbers. [0,1,2,3,4] loses slot 1 and becomes [0,2,3,4]; then
    // indices 1 and 3, which are slots 2 and 4, go together, leaving [0,3].
    EXPECT_EQ(game->enemyTreeSlots, (std::vector<int32_t>{0, 3}));
    for (int slot = 0; slot < 5; ++slot) {
        const bool exploded = slot == 1 || slot == 2 || slot == 4;
        SCOPED_TRACE(slot);
        // Slot 1's explosion started a frame earlier and may already be finished, so a model that
        // is dead also counts as exploded.
        EXPECT_EQ(Pool()->GetModel(1, slot)->active || Pool()->GetModel(1, slot)->dead, exploded);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(Pool()->GetBillboard(7, 10 * slot + k)->active, exploded);
    }
    // 5 slots * 10 = 50: the billboards of all five slots stay counted, including those of the
    // trees that are gone.
    EXPECT_EQ(Pool()->GetBillboardCount(7), 50) << "the explosion billboards stay reserved";
    EXPECT_EQ(Pool()->GetModelCount(1), 5);
}

// The input step's share of the gauge: a burst only while the energy is
// above 0, and 2 of it per burst frame unless the bar already shows -1 or less.
TEST_F(PlayTest, ABeamBurstRunsOnTheGaugesEnergy)
{
    StartPlay();
    PassCountDown();
    struct Case {
        const char* what;
        float fill, shownFill;
        bool bursts;
        float fillAfter;
    };
    // Traced by case: 5 pays 2 and leaves 3; 1.5 goes below zero to -0.5; 0 and -0.5 fire nothing
    // and keep their fill. With the bar showing -1.5, the burst still fires but the 0.5 is left
    // unchanged.
    const Case cases[] = {
        {"plenty", 5.0f, 5.0f, true, 3.0f},
        {"the last bit", 1.5f, 1.5f, true, -0.5f},
        {"empty", 0.0f, 1.5f, false, 0.0f},
        {"overdrawn", -0.5f, -0.5f, false, -0.5f},
        {"the bar shows -1 or less", 0.5f, -1.5f, true, 0.5f},
    };
    PlayerBeamGauge* gauge = game->beamGauge;
    Key(VK_SPACE, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParkOthers(game, nullptr);
        // Deletes the previous case's beams and clears the list, so that the count below sees only
        // this case's burst of 7.
        for (PlayerBeam* b : game->playerBeams)
            delete b;
        game->playerBeams.clear();
        // Re-arms the state of a charged, ready burst before each case, so that only the two fill
        // values differ between cases.
        game->beamReady = true;
        game->beamTriggerArmed = true;
        game->chargeEffectArmed = false;
        gauge->fill = c.fill;
        gauge->shownFill = c.shownFill;
        Updates(1);
        EXPECT_EQ(game->playerBeams.size(), c.bursts ? 7u : 0u);
        EXPECT_FLOAT_EQ(gauge->fill, c.fillAfter);
    }

    // With no energy a released space bar re-arms nothing either.
    Key(VK_SPACE, false);
    // Released with fill 0, the beam stays ready and no charge effect starts. With 0.1, the beam
    // goes back to charging and the charge effect is armed.
    gauge->fill = 0.0f;
    Updates(1);
    EXPECT_TRUE(game->beamReady);
    EXPECT_FALSE(game->chargeEffectArmed);
    gauge->fill = 0.1f;
    Updates(1);
    EXPECT_FALSE(game->beamReady);
    EXPECT_TRUE(game->chargeEffectArmed);
}

// Whole frames: the charge, then 2 a burst frame until the energy is gone;
// the held space bar then fires nothing more, and once released the gauge
// refills.
TEST_F(PlayTest, AHeldBurstDrainsTheGaugeAndStopsWhenItIsEmpty)
{
    StartPlay();
    // Whole frames here, unlike the input-only checks above, so the gauge's own refill in its draw
    // runs as well.
    Frames(CountDownFrames);
    PlayerBeamGauge* gauge = game->beamGauge;
    // A fill of 9 pays for bursts at 9, 7, 5, 3 and 1, ending at -1.
    gauge->fill = 9.0f;
    Key(VK_SPACE, true);
    int frames = 0;
    // Waits, for at most 200 frames, for the charge to finish while space is held.
    while (!game->beamReady && frames++ < 200) {
        ParkOthers(game, nullptr);
        Frames(1);
    }
    ASSERT_TRUE(game->beamReady);
    EXPECT_EQ(gauge->fill, 9.0f) << "holding space stops the refill";

    int bursts = 0;
    for (int i = 0; i < 30; ++i) {
        ParkOthers(game, nullptr);
        const float before = gauge->fill;
        const size_t beams = game->playerBeams.size();
        Frames(1);
        // A frame whose fill dropped is counted as a burst, and it must have cost exactly 2.
        if (gauge->fill < before) {
            EXPECT_FLOAT_EQ(before - gauge->fill, 2.0f);
            ++bursts;
        } else {
            EXPECT_LE(game->playerBeams.size(), beams) << "no beam without energy, frame " << i;
        }
    }
    EXPECT_EQ(bursts, 5) << "9, 7, 5, 3, 1 each pay for one";
    EXPECT_FLOAT_EQ(gauge->fill, -1.0f);
    EXPECT_FLOAT_EQ(gauge->shownFill, -1.0f);

    Key(VK_SPACE, false);
    Frames(20);
    EXPECT_GT(gauge->fill, 0.0f) << "refills once space is up";
}

// The road of a lead to the gauge: the person led away sends its marker
// across the screen, and its arrival gives the gauge 30 more, once.
TEST_F(PlayTest, ALedPersonsMarkerArrivingGivesTheGaugeThirty)
{
    // Leads a kind-0 person to completion on whole frames, then follows that person's marker until
    // the gauge starts its bonus refill.
    StartPlay();
    Frames(CountDownFrames);
    Human* person = game->humans[0];
    auto place = [&] {
        ParkOthers(game, person);
        const Vector3 p = At(game->player->world);
        person->world = Matrix::CreateTranslation(p.x + 6.0f, 0.0f, p.z);
    };
    place();
    Frames(1);
    place();
    Key(VK_RBUTTON, true);
    Frames(1);
    Key(VK_RBUTTON, false);
    ASSERT_TRUE(game->leadHolding);
    for (int i = 0; i < 99; ++i) {
        ParkOthers(game, person);
        Frames(1);
    }
    ASSERT_EQ(game->score, 10);

    PlayerBeamGauge* gauge = game->beamGauge;
    int frames = 0;
    float before = gauge->fill;  // before the frame the marker arrives in
    // Until the marker arrives, no bonus is queued. `before` keeps the fill from before the
    // arrival frame.
    while (!gauge->refilling && frames++ < 200) {
        ParkOthers(game, person);
        EXPECT_EQ(gauge->refillAmount, 0.0f);
        before = gauge->fill;
        Frames(1);
    }
    ASSERT_TRUE(gauge->refilling) << "after " << frames << " frames";
    ASSERT_NE(person->beamPoint, nullptr);
    EXPECT_TRUE(person->beamPoint->arrived);
    EXPECT_FALSE(person->beamBonusPending);
    EXPECT_EQ(gauge->refillAmount, 30.0f);

    // Given 1 a frame on top of the slow refill, from the arrival frame on;
    // the arrived marker gives no more.
    for (int i = 0; i < 31; ++i) {
        ParkOthers(game, person);
        Frames(1);
        if (gauge->refilling) {
            EXPECT_EQ(gauge->refillAmount, 30.0f) << "frame " << i;
        }
    }
    EXPECT_FALSE(gauge->refilling);
    // The 30 bonus plus the slow refill of 0.1 a frame over the arrival frame and 31 more: 30 + 32
    // * 0.1 = 33.2.
    EXPECT_NEAR(gauge->fill - before, 30.0f + 32 * 0.1f, 1e-3f);
}

// A shot person costs five seconds and restarts the minus-five flash, which
// the HUD draws until it has faded out.
TEST_F(PlayTest, APenaltyRestartsTheFlashWhichRunsItsFiftyOneFrames)
{
    StartPlay();
    Frames(CountDownFrames);
    Human* person = game->humans[0];
    ParkOthers(game, person);
    const Vector3 p = At(game->player->world);
    // The person is 20 units to the side, and a bullet is placed right on them so that the hit
    // happens in the first frame.
    person->world = Matrix::CreateTranslation(p.x + 20.0f, 0.0f, p.z);
    auto* bullet = new PlayerBullet(game);
    bullet->world = person->world;
    game->playerBullets.push_back(bullet);
    // Left over from an earlier flash.
    game->minusNum->alpha = 0.3f;
    game->minusNum->pos.y = 255.0f;

    Frames(1);
    // The limit of 99 seconds loses 5 and becomes 94.
    EXPECT_EQ(game->timeDisplay->limitSeconds, 94);
    EXPECT_TRUE(Playing(SoundId_MinusTime));
    EXPECT_TRUE(game->minusNumVisible);
    EXPECT_FLOAT_EQ(game->minusNum->alpha, 0.98f) << "restarted, then drawn once";
    EXPECT_FLOAT_EQ(game->minusNum->pos.y, 279.4f);

    // With the restart draw, this makes 50 draws, and the flash is still showing; draw 51 ends it.
    Frames(49);
    EXPECT_TRUE(game->minusNumVisible);
    EXPECT_GT(game->minusNum->alpha, 0.0f);
    Frames(1);
    EXPECT_FALSE(game->minusNumVisible) << "spent after its 51st draw";
    EXPECT_EQ(game->minusNum->alpha, 0.0f);
    const float y = game->minusNum->pos.y;
    Frames(1);
    EXPECT_EQ(game->minusNum->pos.y, y) << "no longer drawn";
}

// A destroyed tree's gauge goes with it; every later gauge moves down the
// list with its tree and goes on showing that tree.
TEST_F(PlayTest, ADestroyedTreesGaugeGoesAndTheOthersKeepTheirTrees)
{
    StartPlay();
    std::vector<EnemyTree*> trees = game->enemyTrees;
    for (size_t i = 0; i < trees.size(); ++i)
        trees[i]->hp = 100.0f * static_cast<float>(i + 1);
    Frames(1);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(game->treeGauges[i]->hpRatio, 0.1f * static_cast<float>(i + 1)) << i;

    // Tree 1 goes first, then trees 2 and 4 (by then at 1 and 3) together.
    trees[1]->alpha = 0.0f;
    Frames(1);
    ASSERT_EQ(game->treeGauges.size(), 4u);
    trees[2]->alpha = 0.0f;
    trees[4]->alpha = 0.0f;
    Frames(1);
    ASSERT_EQ(game->enemyTrees.size(), 2u);
    ASSERT_EQ(game->treeGauges.size(), 2u);
    const size_t kept[] = {0, 3};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // Each surviving gauge is renumbered to its tree's new index but still reads that tree's
        // ratio: 0.1 for tree 0 and 0.4 for tree 3.
        EXPECT_EQ(game->treeGauges[k]->treeIndex, static_cast<int32_t>(k));
        EXPECT_EQ(game->enemyTrees[k], trees[kept[k]]);
        EXPECT_FLOAT_EQ(game->treeGauges[k]->hpRatio, 0.1f * static_cast<float>(kept[k] + 1));
    }
}

TEST_F(PlayTest, GameOverWaitsForAClickAndFadesToTheTitle)
{
    StartPlay();
    Frames(CountDownFrames);
    game->player->hp = 0.0f;
    // Zero hit points set the game-over flag in the next frame, and its sound plays one frame
    // later.
    Frames(1);
    EXPECT_TRUE(game->gameOver);
    Frames(1);
    EXPECT_TRUE(Playing(SoundId_GameOver));
    // 30 frames without a click leave the fade counter at 0, so the game-over screen waits.
    Frames(30);
    EXPECT_EQ(game->fadeCounter, 0);

    Key(VK_LBUTTON, true);
    Frames(1);
    EXPECT_TRUE(game->gameOverClicked);
    // The click frame sets the fade counter to 69. The title becomes the next scene in the 68th
    // frame after the click and takes over one frame after that.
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
    // Removes any old score file, so the file read below can only come from this play.
    std::remove("data.txt");
    StartPlay();
    Frames(CountDownFrames);
    game->score = 43;
    // One jump of 99000 ms uses up the whole 99-second limit in the next frame.
    lxtest::AdvanceClock(99000);
    Frames(1);
    EXPECT_LE(game->timeDisplay->remainingSeconds, 0);
    EXPECT_FALSE(game->gameOver);
    EXPECT_EQ(ReadFile("data.txt"), "43");
    auto shot = gametest::SaveShot(gametest::ReadBack(), "play-finish.png");
    EXPECT_FALSE(shot.empty());
    // Deletes the file between frames to show that the play writes it again in the next frame.
    std::remove("data.txt");
    Frames(1);
    EXPECT_EQ(ReadFile("data.txt"), "43") << "written again in every frame";
    EXPECT_TRUE(Playing(SoundId_Start));
    // The frames after time-up still leave the play as the next scene.
    Frames(136);
    EXPECT_EQ(SceneManager::GetInstance().GetNextScene(), game);
    Frames(1);  // the 138th time-up frame makes the result scene, which reads the file
    auto* result = dynamic_cast<Result*>(SceneManager::GetInstance().GetNextScene());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->score, 43);
    EXPECT_EQ(ReadFile("data.txt"), "43");

    Frames(1);
    ASSERT_EQ(SceneManager::GetInstance().GetCurrentScene(), result);
    // Waits 200 frames before pressing, then gives the result screen up to 400 frames to hand over
    // to the title.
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
    // Zero hit points and the used-up time arrive in the same frame.
    lxtest::AdvanceClock(99000);
    Frames(1);
    EXPECT_TRUE(game->gameOver);
    EXPECT_LE(game->timeDisplay->remainingSeconds, 0);
    Frames(100);
    // After 100 more frames, the time-up path has not run: no finish sound, its delay still at 70,
    // and no score file written.
    EXPECT_FALSE(game->finishSoundPlayed);
    EXPECT_EQ(game->finishDelay, 70);
    EXPECT_FALSE(std::filesystem::exists("data.txt")) << "no score after game over";
    EXPECT_EQ(SceneManager::GetInstance().GetNextScene(), game);

    Key(VK_LBUTTON, true);
    // A click followed by 70 frames covers the 69-frame game-over fade and the frame in which the
    // title takes over.
    Frames(70);
    Key(VK_LBUTTON, false);
    EXPECT_NE(dynamic_cast<Title*>(SceneManager::GetInstance().GetCurrentScene()), nullptr);
}

} // namespace
