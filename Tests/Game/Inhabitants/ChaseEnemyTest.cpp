// Chasing enemies: choosing a person within 15, keeping the pursuit on the
// same person as people are removed, emerging, and the downed fade.
#include "InhabitantsTestSupport.h"

#include "AI/Chase.h"
#include "AI/Damage.h"
#include "AI/LedHuman.h"
#include "AI/contaminatedHuman.h"
#include "Effect/EffectPool.h"
#include "ModelCache.h"

#include <vector>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace fieldtest;

using ChaseEnemyTest = FieldTest;

// Returns the target index held by the Chase state, or -1 when the enemy is not in a Chase state.
int32_t ChaseTarget(const ChaseEnemy* enemy)
{
    const auto* chase = dynamic_cast<const Chase*>(enemy->state);
    return chase ? chase->targetIndex : -1;
}

TEST_F(ChaseEnemyTest, AChaserStartsWanderingAtItsTree)
{
    // Replays the one draw that the WalkAround state takes, a heading from 0 to 359.
    srand(3);
    const int heading = rand() % 360;
    srand(3);
    ChaseEnemy enemy(Vector3(7.0f, 0.0f, -9.0f), game);
    EXPECT_EQ(enemy.model, ModelCache::GetInstance().GetModel("Data/enemy/chaseEnemy.gltf"));
    EXPECT_EQ(enemy.world, Matrix::CreateTranslation(7.0f, 0.0f, -9.0f));
    ASSERT_TRUE(Is<WalkAround>(enemy.state));
    EXPECT_EQ(enemy.state->heading, static_cast<float>(heading));
    EXPECT_EQ(enemy.listIndex, 0);
    EXPECT_EQ(enemy.emergeFrames, 100);
    EXPECT_FALSE(enemy.emerged);
}

// The enemy hovers at height 1 in its first update; people stand at 1 too
// so the distances are exact.
TEST_F(ChaseEnemyTest, ItHuntsASuitablePersonWithinFifteen)
{
    struct Case {
        const char* name;
        float distance;
        std::function<StateBase*()> personState;  // null: the person wanders
        bool chased;
    };
    // 15 is included and 15.01 is not. A person in Damage still counts as suitable; contaminated
    // and led-away people do not.
    const Case cases[] = {
        {"wandering at 15", 15.0f, nullptr, true},
        {"wandering at 15.01", 15.01f, nullptr, false},
        {"hopping at 12", 12.0f, [] { return new Damage(); }, true},
        {"contaminated at 5", 5.0f, [] { return new contaminatedHuman(); }, false},
        {"led away at 5", 5.0f, [] { return new LedHuman(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteInhabitants(*game);
        Human* person = AddPerson(game, Vector3(0.0f, 1.0f, c.distance));
        if (c.personState)
            SetState(person, c.personState());
        ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 0.0f));
        // obstacleContact starts true so that the chasing cases show that starting a chase clears
        // it.
        enemy->obstacleContact = true;
        enemy->Update();
        EXPECT_EQ(Is<Chase>(enemy->state), c.chased);
        if (c.chased) {
            EXPECT_EQ(ChaseTarget(enemy), 0);
            EXPECT_EQ(enemy->targetIndex, 0);
            EXPECT_FALSE(enemy->obstacleContact);
        }
    }
}

TEST_F(ChaseEnemyTest, TheLastSuitablePersonInTheListWins)
{
    AddPerson(game, Vector3(0.0f, 1.0f, 5.0f));
    AddPerson(game, Vector3(0.0f, 1.0f, 14.0f));
    // People 0 and 1 both wander within 15, and person 2 is contaminated. The choice falls on
    // person 1, the last suitable one, even though person 0 is nearer.
    Human* taken = AddPerson(game, Vector3(0.0f, 1.0f, 2.0f));
    SetState(taken, new contaminatedHuman());
    ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 0.0f));
    enemy->Update();
    EXPECT_EQ(ChaseTarget(enemy), 1);
}

TEST_F(ChaseEnemyTest, APursuitWithinFifteenOutlastsTheChasesOwnLimitOfTen)
{
    Human* person = AddPerson(game, Vector3(0.0f, 1.0f, 12.0f));
    ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 0.0f));
    enemy->Update();
    ASSERT_TRUE(Is<Chase>(enemy->state));
    // The person keeps ahead at 12: the Chase state gives up every frame,
    // and the enemy takes it up again.
    for (int i = 0; i < 10; ++i) {
        // Each update the person is put 12 ahead: beyond Chase's own limit of 10 but within the
        // enemy's 15, so the enemy keeps choosing the person again.
        person->world._43 = enemy->world._43 + 12.0f;
        enemy->Update();
        ASSERT_TRUE(Is<Chase>(enemy->state)) << i;
    }
    // Beyond 15 the enemy wanders.
    person->world._43 = enemy->world._43 + 16.0f;
    enemy->Update();
    EXPECT_TRUE(Is<WalkAround>(enemy->state));
}

TEST_F(ChaseEnemyTest, AContaminatedPersonBackToWanderingIsSuitableAgain)
{
    Human* person = AddPerson(game, Vector3(0.0f, 1.0f, 8.0f));
    // Only the look is changed. The state stays the default wandering, so the person is still
    // chased.
    person->kind = 1;
    person->showContaminated = true;
    ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 0.0f));
    enemy->Update();
    EXPECT_TRUE(Is<Chase>(enemy->state)) << "what counts is the state, not the look";
}

// The player input removes a person and tells every chasing enemy.
TEST_F(ChaseEnemyTest, ThePursuitFollowsItsPersonAsPeopleAreRemoved)
{
    struct Case {
        int removed;
        int targetAfter;  // -1: the enemy wanders
    };
    // The enemy chases person 4 of 7. Removing person 2 or 0 moves the target to 3. Removing
    // person 4 ends the chase. Removing person 5 or 6, after it, leaves the target at 4.
    const Case cases[] = {{2, 3}, {0, 3}, {4, -1}, {5, 4}, {6, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        DeleteInhabitants(*game);
        for (int i = 0; i < 7; ++i)
            AddPerson(game, Vector3(100.0f + 10.0f * i, 1.0f, 0.0f));
        ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 0.0f));
        SetState(enemy, new Chase(4));
        // The Chase state and the enemy's targetIndex both start at 4, and OnHumanRemoved must
        // keep them in step.
        enemy->targetIndex = 4;
        Human* pursued = game->humans[4];

        // The removal runs in the same order as the input step: delete, erase, then tell the enemy
        // which index was removed.
        delete game->humans[static_cast<size_t>(c.removed)];
        game->humans.erase(game->humans.begin() + c.removed);
        enemy->OnHumanRemoved(c.removed);

        EXPECT_EQ(ChaseTarget(enemy), c.targetAfter);
        if (c.targetAfter >= 0) {
            EXPECT_EQ(enemy->targetIndex, c.targetAfter);
            EXPECT_EQ(game->humans[static_cast<size_t>(c.targetAfter)], pursued);
        } else {
            EXPECT_TRUE(Is<WalkAround>(enemy->state));
        }
    }
}

// The player input removes the people who have finished leaving, with their
// entries of billboard types 13, 14 and 15 and of model type 0, and tells
// every chasing enemy; the person moving into a freed place is looked at in
// the same walk.
TEST_F(ChaseEnemyTest, TheInputStepRemovesPeopleWhoHaveLeftAndEveryPursuitFollows)
{
    AddPlayer(Vector3(0.0f, 0.0f, -100.0f));
    EffectPool* pool = EffectPool::GetInstance();
    for (int i = 0; i < 4; ++i) {
        AddPerson(game, Vector3(100.0f + 10.0f * i, 1.0f, 0.0f));
        pool->AddBillboard(13);
        pool->AddBillboard(14);
        pool->AddBillboard(15);
        pool->AddModel(0);
    }
    const auto entries = [pool] {
        std::vector<std::vector<const void*>> lists;
        for (int32_t type : {13, 14, 15}) {
            std::vector<const void*> list;
            for (int32_t i = 0; i < pool->GetBillboardCount(type); ++i)
                list.push_back(pool->GetBillboard(type, i));
            lists.push_back(list);
        }
        std::vector<const void*> models;
        for (int32_t i = 0; i < pool->GetModelCount(0); ++i)
            models.push_back(pool->GetModel(0, i));
        lists.push_back(models);
        return lists;
    };
    const auto before = entries();
    // A copy of the pointers, so each person can still be identified after the erase.
    const std::vector<Human*> people = game->humans;
    struct Pursuit {
        int32_t target;
        int32_t after;  // -1: the enemy wanders
    };
    // People 1 and 2 leave. Target 3 becomes 1, target 0 stays 0, and the enemy chasing person 2
    // goes back to wandering.
    const Pursuit pursuits[] = {{3, 1}, {0, 0}, {2, -1}};
    std::vector<ChaseEnemy*> enemies;
    for (const Pursuit& p : pursuits) {
        ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 50.0f));
        SetState(enemy, new Chase(p.target));
        enemy->targetIndex = p.target;
        enemies.push_back(enemy);
    }

    people[1]->finishedLeaving = true;
    people[2]->finishedLeaving = true;
    // Both leavers must go. After person 1 is erased, person 2 moves into index 1, and the same
    // walk must look at that index again.
    game->UpdateInput();

    EXPECT_EQ(game->humans, (std::vector<Human*>{people[0], people[3]}));
    for (size_t list = 0; list < before.size(); ++list) {
        SCOPED_TRACE(list);
        ASSERT_EQ(before[list].size(), 4u);
        // Each effect list keeps only entries 0 and 3, so the effect entries are removed in step
        // with the people.
        EXPECT_EQ(entries()[list], (std::vector<const void*>{before[list][0], before[list][3]}));
    }
    for (size_t i = 0; i < enemies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ChaseTarget(enemies[i]), pursuits[i].after);
        if (pursuits[i].after >= 0)
            EXPECT_EQ(enemies[i]->targetIndex, pursuits[i].after);
        else
            EXPECT_TRUE(Is<WalkAround>(enemies[i]->state));
    }
}

TEST_F(ChaseEnemyTest, ARemovalDoesNotTouchAnEnemyThatIsNotChasing)
{
    AddPerson(game, Vector3(100.0f, 1.0f, 0.0f));
    AddPerson(game, Vector3(110.0f, 1.0f, 0.0f));
    ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 0.0f));
    // The enemy is still wandering with targetIndex set to 1. A removal must leave both its state
    // and targetIndex as they were.
    enemy->targetIndex = 1;
    StateBase* state = enemy->state;
    enemy->OnHumanRemoved(0);
    EXPECT_EQ(enemy->state, state);
    EXPECT_EQ(enemy->targetIndex, 1);
}

// A whole sequence: the enemy chases person 3 of 5 while people before and
// after it are led away; every frame it still turns toward the same person.
TEST_F(ChaseEnemyTest, TheChaseRunsOnTheSamePersonThroughRemovals)
{
    for (int i = 0; i < 5; ++i)
        AddPerson(game, Vector3(-200.0f + 50.0f * i, 1.0f, 200.0f));
    // The pursued person is at index 5, 10 from the enemy. Every other person is far beyond 15.
    Human* pursued = AddPerson(game, Vector3(10.0f, 1.0f, 0.0f));
    AddPerson(game, Vector3(200.0f, 1.0f, 200.0f));
    ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 0.0f));
    enemy->Update();
    ASSERT_EQ(ChaseTarget(enemy), 5);

    // The pursued person's index goes from 5 to 4 after the first removal, stays 4 when the last
    // person (index 5) goes, then drops to 3 and to 2.
    const int removals[] = {0, 5, 1, 0};  // the last person, then earlier ones
    for (int removed : removals) {
        delete game->humans[static_cast<size_t>(removed)];
        game->humans.erase(game->humans.begin() + removed);
        enemy->OnHumanRemoved(removed);
        enemy->Update();
        ASSERT_TRUE(Is<Chase>(enemy->state));
        EXPECT_EQ(game->humans[static_cast<size_t>(ChaseTarget(enemy))], pursued);
    }
}

TEST_F(ChaseEnemyTest, ItEmergesAfterAHundredUpdates)
{
    ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 0.0f));
    // emergeFrames counts down from 100 by one per update. emerged becomes true on the 100th
    // update, and the count then stays at 0.
    for (int update = 1; update <= 99; ++update) {
        enemy->Update();
        ASSERT_FALSE(enemy->emerged) << update;
    }
    enemy->Update();
    EXPECT_TRUE(enemy->emerged);
    EXPECT_EQ(enemy->emergeFrames, 0);
    enemy->Update();
    EXPECT_EQ(enemy->emergeFrames, 0);
}

TEST_F(ChaseEnemyTest, ADownedChaserChoosesNobodyAndFades)
{
    AddPerson(game, Vector3(0.0f, 1.0f, 5.0f));
    ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 0.0f));
    StateBase* state = enemy->state;
    enemy->downed = true;
    std::vector<int> pulses;
    int fadedAt = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        enemy->Update();
        ASSERT_EQ(enemy->state, state);
        if (enemy->smokePulse)
            pulses.push_back(frame);
        if (!fadedAt && enemy->fadedOut)
            fadedAt = frame;
        // A downed chaser bobs at 6 degrees a frame, starting from angle 0 on frame 1. Frame 2
        // gives 1 + 0.4 × sin 6° ≈ 1.0418.
        const double bob = std::sin(static_cast<double>((frame - 1) * 6.0f * 0.017453292f)) * 0.4 + 1.0;
        ASSERT_NEAR(enemy->world._42, bob, 1e-6);
    }
    // As with the attacker, smoke pulses every 30 frames from frame 11, and the fade ends on frame
    // 51.
    EXPECT_EQ(pulses, (std::vector<int>{11, 41}));
    EXPECT_EQ(fadedAt, 51);
    EXPECT_EQ(enemy->alpha, 0.0f);
}

TEST_F(ChaseEnemyTest, ADownedChaserStillContaminates)
{
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    // The enemy is 2 from the person. Even though the enemy is downed, one enemy update followed
    // by the person's own update leaves the person contaminated.
    ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 2.0f));
    enemy->downed = true;
    enemy->Update();
    person->Update();
    EXPECT_TRUE(Is<contaminatedHuman>(person->state));
}

} // namespace
