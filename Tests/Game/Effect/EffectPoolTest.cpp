// The pool: lists per type, the current position, removal that keeps order,
// the play scene's calling patterns and calls out of range.
#include "EffectTestSupport.h"

#include "Effect/EffectPool.h"

#include <gtest/gtest.h>

#include <vector>

using namespace effecttest;

namespace {

// Each test gets the standing device states and a pool made fresh, and the pool is deleted
// afterwards so no test sees another's lists.
class EffectPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDeviceState();
        EffectPool::DeleteInstance();
        pool = EffectPool::GetInstance();
    }
    void TearDown() override { EffectPool::DeleteInstance(); }

    // Copies the pointers of one type's list, so a copy taken before a change can be compared with
    // one taken after to check both order and identity.
    std::vector<BillboardEffect*> List(int type) const { return pool->billboardLists[type].effects; }

    EffectPool* pool = nullptr;
};

} // namespace

TEST_F(EffectPoolTest, NewPoolHasTwentyThreeEmptyListsAtPositionZero)
{
    for (int type = 0; type < BillboardTypeCount; ++type) {
        EXPECT_EQ(pool->GetBillboardCount(type), 0);
        EXPECT_EQ(pool->billboardLists[type].current, 0);
    }
    for (int type = 0; type < ModelEffectTypeCount; ++type) {
        EXPECT_EQ(pool->GetModelCount(type), 0);
        EXPECT_EQ(pool->modelLists[type].current, 0);
    }
    // While the pool is not deleted, GetInstance keeps returning the same object.
    EXPECT_EQ(EffectPool::GetInstance(), pool);
    // An empty pool updates and draws nothing.
    pool->UpdateAll();
    pool->DrawAll();
}

TEST_F(EffectPoolTest, DeletingGivesANewEmptyPoolNextTime)
{
    pool->AddBillboard(3);
    pool->AddModel(1);
    pool->SetBillboardIndex(3, 7);
    EffectPool::DeleteInstance();
    // A second delete with no pool in place does nothing.
    EffectPool::DeleteInstance();  // nothing left: harmless
    EffectPool* fresh = EffectPool::GetInstance();
    EXPECT_EQ(fresh->GetBillboardCount(3), 0);
    EXPECT_EQ(fresh->GetModelCount(1), 0);
    EXPECT_EQ(fresh->billboardLists[3].current, 0);
    // Points the fixture at the live pool; TearDown deletes through the static call either way.
    pool = fresh;
}

TEST_F(EffectPoolTest, AddingAppendsIdleEffectsOfTheTypeAndKeepsCurrent)
{
    // Setting the position on a still-empty list is stored as given, and the additions that follow
    // do not reset it.
    pool->SetBillboardIndex(5, 3);
    pool->AddBillboard(5);
    pool->AddBillboard(5);
    pool->AddModel(2);
    ASSERT_EQ(pool->GetBillboardCount(5), 2);
    EXPECT_EQ(pool->billboardLists[5].current, 3);
    BillboardEffect* first = pool->GetBillboard(5, 0);
    EXPECT_EQ(first->type, 5);
    EXPECT_FALSE(first->active);
    EXPECT_NE(first, pool->GetBillboard(5, 1));
    EXPECT_EQ(pool->GetModel(2, 0)->type, 2);
    EXPECT_EQ(pool->GetModelCount(2), 1);
}

TEST_F(EffectPoolTest, CallsOutOfRangeChangeNothingAndGiveNullOrZero)
{
    pool->AddBillboard(4);
    pool->AddModel(0);
    // Types below zero or past the last list: every call is ignored and the getters give zero and
    // null.
    for (int type : {-1, 20, 1000}) {
        pool->AddBillboard(type);
        pool->SetBillboardIndex(type, 0);
        pool->SpawnBillboard(Matrix::Identity, type);
        pool->SetBillboardPos(Matrix::Identity, type);
        pool->RemoveBillboard(type, 0);
        EXPECT_EQ(pool->GetBillboardCount(type), 0);
        EXPECT_EQ(pool->GetBillboard(type, 0), nullptr);
    }
    for (int type : {-1, 3}) {
        pool->AddModel(type);
        pool->SetModelIndex(type, 0);
        pool->SetModelTransform(Matrix::Identity, type);
        pool->SetModelActive(type, true);
        pool->SetModelFading(type, true);
        pool->SetModelLocked(type, true);
        pool->RemoveModel(type, 0);
        EXPECT_EQ(pool->GetModelCount(type), 0);
        EXPECT_EQ(pool->GetModel(type, 0), nullptr);
    }
    // Indices outside the list: no read past it, nothing removed or started.
    for (int index : {-1, 1, 50}) {
        EXPECT_EQ(pool->GetBillboard(4, index), nullptr);
        EXPECT_EQ(pool->GetModel(0, index), nullptr);
        pool->RemoveBillboard(4, index);
        pool->RemoveModel(0, index);
        pool->SetBillboardIndex(4, index);
        // The position is stored even when out of range; the spawn and model setters that act on
        // it then touch nothing, which the checks after the loop confirm.
        EXPECT_EQ(pool->billboardLists[4].current, index);
        pool->SpawnBillboard(Matrix::Identity, 4);
        pool->SetBillboardPos(Matrix::Identity, 4);
        pool->SetModelIndex(0, index);
        pool->SetModelTransform(Matrix::Identity, 0);
        pool->SetModelActive(0, true);
        pool->SetModelFading(0, true);
        pool->SetModelLocked(0, true);
    }
    EXPECT_EQ(pool->GetBillboardCount(4), 1);
    EXPECT_FALSE(pool->GetBillboard(4, 0)->active);
    EXPECT_EQ(pool->GetModelCount(0), 1);
    const ModelEffect* lead = pool->GetModel(0, 0);
    EXPECT_FALSE(lead->active || lead->fading || lead->locked);
    // Empty lists of every type.
    EXPECT_EQ(pool->GetBillboard(6, 0), nullptr);
    pool->SetBillboardIndex(6, 0);
    pool->SpawnBillboard(Matrix::Identity, 6);
    pool->UpdateAll();
    pool->DrawAll();
}

TEST_F(EffectPoolTest, RemovalClosesTheGapInOrderAndLeavesCurrent)
{
    for (int i = 0; i < 5; ++i)
        pool->AddBillboard(2);
    const std::vector<BillboardEffect*> before = List(2);
    pool->SetBillboardIndex(2, 1);
    // Removing index 1 of five shifts the later ones down one place: the list becomes 0, 2, 3, 4
    // in the old numbering.
    pool->RemoveBillboard(2, 1);
    EXPECT_EQ(List(2), (std::vector<BillboardEffect*>{before[0], before[2], before[3], before[4]}));
    // The position is not adjusted by a removal, so 1 now names what was index 2.
    EXPECT_EQ(pool->billboardLists[2].current, 1);
    // The current operations now act on the one that followed.
    pool->SpawnBillboard(Matrix::CreateTranslation(1, 2, 3), 2);
    EXPECT_TRUE(before[2]->active);
    EXPECT_EQ(before[2]->position, Vector3(1, 2, 3));

    // A block of ten goes with ten removals at its first slot.
    for (int i = 0; i < 30; ++i)
        pool->AddBillboard(0);
    const std::vector<BillboardEffect*> blocks = List(0);
    for (int i = 0; i < 10; ++i)
        pool->RemoveBillboard(0, 10);
    std::vector<BillboardEffect*> expected(blocks.begin(), blocks.begin() + 10);
    expected.insert(expected.end(), blocks.begin() + 20, blocks.end());
    EXPECT_EQ(List(0), expected);

    pool->AddModel(1);
    pool->AddModel(1);
    ModelEffect* second = pool->GetModel(1, 1);
    // Model lists close the gap the same way: the second model becomes index 0.
    pool->RemoveModel(1, 0);
    EXPECT_EQ(pool->GetModelCount(1), 1);
    EXPECT_EQ(pool->GetModel(1, 0), second);
}

TEST_F(EffectPoolTest, SpawnWithoutSelectingStartsWhatCurrentNames)
{
    pool->AddBillboard(9);
    pool->SpawnBillboard(Matrix::Identity, 9);
    // A new list's position is 0, so the first spawn starts the first billboard without any
    // selection.
    EXPECT_TRUE(pool->GetBillboard(9, 0)->active) << "current 0 on a new list is the new billboard";

    pool->AddBillboard(9);
    pool->GetBillboard(9, 0)->position = Vector3(50, 50, 50);
    // The position is still 0 after the second add, so the spawn restarts the first billboard and
    // the new one stays idle.
    pool->SpawnBillboard(Matrix::CreateTranslation(1, 1, 1), 9);
    EXPECT_EQ(pool->GetBillboard(9, 0)->position, Vector3(1, 1, 1)) << "the older one starts again";
    EXPECT_FALSE(pool->GetBillboard(9, 1)->active);

    // The play scene's way: select the new slot first.
    pool->AddBillboard(9);
    // Selecting count - 1 aims the spawn at the billboard just added.
    pool->SetBillboardIndex(9, pool->GetBillboardCount(9) - 1);
    pool->SpawnBillboard(Matrix::Identity, 9);
    EXPECT_TRUE(pool->GetBillboard(9, 2)->active);
}

TEST_F(EffectPoolTest, SweepRemovesTheDeadAndLeavesTheNextOneForTheNextSweep)
{
    for (int i = 0; i < 5; ++i)
        pool->AddBillboard(17);
    const std::vector<BillboardEffect*> all = List(17);
    all[1]->dead = true;
    all[2]->dead = true;
    all[4]->dead = true;
    // A forward loop that removes in place skips the entry pulled into the freed slot.
    auto sweep = [&] {
        for (int i = 0; i < pool->GetBillboardCount(17); ++i)
            if (pool->GetBillboard(17, i)->dead)
                pool->RemoveBillboard(17, i);
    };
    // Dead at 1, 2 and 4: removing 1 moves all[2] to index 1, the loop moves on to all[3], then
    // finds all[4] at index 3; all[2] waits for the second sweep.
    sweep();
    EXPECT_EQ(List(17), (std::vector<BillboardEffect*>{all[0], all[2], all[3]}));
    sweep();
    EXPECT_EQ(List(17), (std::vector<BillboardEffect*>{all[0], all[3]}));

    for (int i = 0; i < 3; ++i)
        pool->AddModel(2);
    pool->GetModel(2, 0)->dead = true;
    pool->GetModel(2, 1)->dead = true;
    ModelEffect* alive = pool->GetModel(2, 2);
    // Dead at 0 and 1: removing 0 moves the second to index 0, the loop goes on to index 1, which
    // is the live one, so one dead model is left.
    for (int i = 0; i < pool->GetModelCount(2); ++i)
        if (pool->GetModel(2, i)->dead)
            pool->RemoveModel(2, i);
    EXPECT_EQ(pool->GetModelCount(2), 2);
    EXPECT_EQ(pool->GetModel(2, 1), alive);
}

TEST_F(EffectPoolTest, InputStepMovesEveryFollowerThatIsNotDead)
{
    for (int i = 0; i < 3; ++i) {
        pool->AddBillboard(12);
        pool->SetBillboardIndex(12, i);
        pool->SpawnBillboard(Matrix::Identity, 12);
    }
    pool->GetBillboard(12, 1)->dead = true;
    const Matrix player = Matrix::CreateTranslation(8, 1, -3);
    // The position is selected for each index before the check, because SetBillboardPos acts on
    // the current one; the dead follower keeps its spawn position.
    for (int i = 0; i < pool->GetBillboardCount(12); ++i) {
        pool->SetBillboardIndex(12, i);
        if (!pool->GetBillboard(12, i)->dead)
            pool->SetBillboardPos(player, 12);
    }
    EXPECT_EQ(pool->GetBillboard(12, 0)->position, Vector3(8, 1, -3));
    EXPECT_EQ(pool->GetBillboard(12, 1)->position, Vector3(0, 0, 0));
    EXPECT_EQ(pool->GetBillboard(12, 2)->position, Vector3(8, 1, -3));
    pool->UpdateAll();
    // After the update the world translation takes x from the player but y is -1, not the player's
    // 1.
    EXPECT_FLOAT_EQ(pool->GetBillboard(12, 2)->world._41, 8.0f);
    EXPECT_FLOAT_EQ(pool->GetBillboard(12, 2)->world._42, -1.0f);
}

TEST_F(EffectPoolTest, ModelFlagsStoreTrueAndFalseOnTheCurrentEffect)
{
    pool->AddModel(0);
    pool->AddModel(0);
    pool->SetModelIndex(0, 1);
    pool->SetModelTransform(Matrix::CreateTranslation(2, 0, 2), 0);
    // Only index 1 is selected, so index 0 keeps its idle flags.
    pool->SetModelLocked(0, true);
    ModelEffect* e = pool->GetModel(0, 1);
    EXPECT_TRUE(e->active && e->locked);
    EXPECT_FALSE(pool->GetModel(0, 0)->active);
    pool->SetModelLocked(0, false);
    pool->SetModelActive(0, false);
    pool->SetModelFading(0, true);
    // Each setter stores exactly the value given; fading is set independently of active and
    // locked.
    EXPECT_FALSE(e->locked || e->active);
    EXPECT_TRUE(e->fading);
    pool->SetModelFading(0, false);
    EXPECT_FALSE(e->fading);
}

TEST_F(EffectPoolTest, UpdateAllAdvancesEveryEffectOnceWhateverItsState)
{
    pool->AddModel(1);
    pool->SetModelIndex(1, 0);
    pool->SetModelTransform(Matrix::Identity, 1);
    pool->SetModelActive(1, true);
    pool->AddModel(0);  // never placed
    for (int type : {0, 15, 19}) {
        pool->AddBillboard(type);
        pool->SetBillboardIndex(type, 0);
        pool->SpawnBillboard(Matrix::Identity, type);
    }
    pool->AddBillboard(8);  // idle
    pool->UpdateAll();
    // One update takes the active model's alpha to 0.03, and the model never placed has still
    // turned by 5.
    EXPECT_FLOAT_EQ(pool->GetModel(1, 0)->alpha, 0.03f);
    EXPECT_FLOAT_EQ(pool->GetModel(0, 0)->angle, 5.0f);
    for (int type : {0, 15, 19})
        EXPECT_EQ(pool->GetBillboard(type, 0)->cellTick, 1) << type;
    // The idle billboard is not advanced: its cell counter stays at 0, while each spawned one
    // moves to 1.
    EXPECT_EQ(pool->GetBillboard(8, 0)->cellTick, 0);
    // A billboard that dies in this update is still there for the draw.
    pool->GetBillboard(19, 0)->alpha = 0.01f;
    // An alpha of 0.01 runs out in this update and marks the billboard dead.
    pool->UpdateAll();
    EXPECT_TRUE(pool->GetBillboard(19, 0)->dead);
    pool->DrawAll();
    // DrawAll does not remove the dead billboard; removal is left to sweeps like the ones above.
    EXPECT_EQ(pool->GetBillboardCount(19), 1);
}
