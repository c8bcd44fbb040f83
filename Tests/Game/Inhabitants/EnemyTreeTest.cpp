// Enemy trees: growing in stages from nothing, shaking while hit, and
// sinking, fading and sounding once their hit points are gone.
#include "InhabitantsTestSupport.h"

#include "ModelCache.h"
#include "Sound/SoundBoard.h"

#include <cmath>
#include <map>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace fieldtest;

using EnemyTreeTest = FieldTest;

// A fresh tree holds its three cached models, its place and 1000 of 1000 hit points, and one
// update already gives it a placed but tiny size.
TEST_F(EnemyTreeTest, AFreshTreeHasNoSizeYet)
{
    // The arguments are x, y and z, so leafX and leafZ copy 10 and -20 while y = 0.5 only enters
    // position and baseMatrix.
    EnemyTree tree(10.0f, 0.5f, -20.0f);
    ModelCache& cache = ModelCache::GetInstance();
    EXPECT_EQ(tree.model, cache.GetModel("Data/enemy/enemyTree.gltf"));
    EXPECT_EQ(tree.leafModel, cache.GetModel("Data/enemy/Leaf.gltf"));
    EXPECT_EQ(tree.addLeafModel, cache.GetModel("Data/enemy/addLeaf.gltf"));
    EXPECT_EQ(tree.position, Vector3(10.0f, 0.5f, -20.0f));
    EXPECT_EQ(tree.baseMatrix, Matrix::CreateTranslation(10.0f, 0.5f, -20.0f));
    EXPECT_EQ(tree.leafX, 10.0f);
    EXPECT_EQ(tree.leafZ, -20.0f);
    EXPECT_EQ(tree.hp, 1000.0f);
    EXPECT_EQ(tree.maxHp, 1000.0f);
    EXPECT_EQ(tree.radius, 1.0f);
    EXPECT_EQ(tree.addLeafHeight, 8.0f);
    EXPECT_EQ(tree.stage, 0);
    EXPECT_TRUE(tree.fallSoundPending);
    EXPECT_NE(tree.additiveBlend, nullptr);
    EXPECT_NE(tree.alphaBlend, nullptr);

    // The first update makes the trunk 0.003 wide and 0.005 high and the first crown 0.001 across,
    // while the second crown keeps scale 0 but already stands at addLeafHeight 8 in _42.
    tree.Update();
    EXPECT_NEAR(tree.world._11, 0.003f, 1e-7f);
    EXPECT_NEAR(tree.world._22, 0.005f, 1e-7f);
    EXPECT_NEAR(tree.leafWorld._11, 0.001f, 1e-7f);
    EXPECT_EQ(tree.addLeafWorld._11, 0.0f) << "the second crown waits for stage 1";
    EXPECT_EQ(tree.addLeafWorld._42, 8.0f);
    EXPECT_EQ(tree.world.Translation(), Vector3(10.0f, 0.5f, -20.0f));
}

// Counted in updates from the tree's creation, in single precision.
TEST_F(EnemyTreeTest, ATreeGrowsThroughItsStagesOnSchedule)
{
    // Each milestone pairs a condition on the tree with the update in which it is expected to
    // first hold; stage 1 comes at 800, and the radius and the second crown follow one update
    // later at 801.
    EnemyTree tree(0.0f, 0.0f, 0.0f);
    struct Milestone {
        const char* name;
        std::function<bool()> reached;
        int update;
    };
    const Milestone milestones[] = {
        {"stage 1", [&] { return tree.stage >= 1; }, 800},
        {"radius 2", [&] { return tree.radius == 2.0f; }, 801},
        {"second crown starts", [&] { return tree.addLeafScale > 0.0f; }, 801},
        {"second crown rises", [&] { return tree.addLeafHeight > 8.0f; }, 801},
        {"first crown full size", [&] { return tree.leafScale == 1.3f; }, 1300},
        {"stage 2", [&] { return tree.stage == 2; }, 1600},
        {"radius 3", [&] { return tree.radius == 3.0f; }, 1601},
        {"second crown full size", [&] { return tree.addLeafScale == 0.8f; }, 1601},
        {"trunk full width", [&] { return tree.trunkWidth == 5.0f; }, 1667},
        {"first crown full height", [&] { return tree.leafHeight == 18.0f; }, 1800},
        {"second crown full height", [&] { return tree.addLeafHeight == 18.0f; }, 1800},
    };
    std::map<std::string, int> reachedAt;
    // 2000 updates run well past the last milestone at 1800, so the final sizes checked after the
    // loop have stopped changing.
    for (int update = 1; update <= 2000; ++update) {
        tree.Update();
        // Only the first update in which a condition holds is stored, so a later true result never
        // overwrites it.
        for (const Milestone& m : milestones)
            if (!reachedAt.count(m.name) && m.reached())
                reachedAt[m.name] = update;
    }
    // operator[] inserts 0 for a milestone that was never reached, so such a milestone fails here
    // and reports 0.
    for (const Milestone& m : milestones)
        EXPECT_EQ(reachedAt[m.name], m.update) << m.name;
    // At the end the trunk is 5 wide and 8 high, and both crowns stand at 18 with scales 1.3 and
    // 0.8; the tree is at the origin, so the matrices carry no other translation.
    EXPECT_EQ(tree.trunkHeight, 8.0f);
    EXPECT_EQ(tree.world, Matrix::CreateScale(5.0f, 8.0f, 5.0f));
    EXPECT_EQ(tree.leafWorld, Matrix::CreateScale(1.3f) * Matrix::CreateTranslation(0.0f, 18.0f, 0.0f));
    EXPECT_EQ(tree.addLeafWorld, Matrix::CreateScale(0.8f) * Matrix::CreateTranslation(0.0f, 18.0f, 0.0f));
}

// A tree hit in every frame: the shake uses the phase before the step, so the
// first shaken frame sits still and the next is 40 degrees on.
TEST_F(EnemyTreeTest, AHitTreeSwaysAboutItsPlaceInTheUpdatesAfterAHit)
{
    // Ten growth updates come first so the tree has a size, and unshaken records its undisturbed x
    // translation.
    EnemyTree tree(5.0f, 0.0f, 5.0f);
    for (int i = 0; i < 10; ++i)
        tree.Update();
    const float unshaken = tree.world._41;

    std::vector<float> offsets;
    for (int i = 0; i < 4; ++i) {
        tree.hitThisFrame = true;
        tree.Update();
        // The offset is measured from x = 5, the tree's own place, and both crowns must share the
        // trunk's x in every shaken frame.
        offsets.push_back(tree.world._41 - 5.0f);
        EXPECT_EQ(tree.leafWorld._41, tree.world._41);
        EXPECT_EQ(tree.addLeafWorld._41, tree.world._41);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(offsets[static_cast<size_t>(i)], std::sin(i * 40.0 * 0.017453292) * 0.3, 1e-6) << i;
    // Four hit updates at 40 degrees each leave the angle at 160.
    EXPECT_EQ(tree.shakeAngle, 160.0f);

    tree.hitThisFrame = false;
    // Without a hit, the tree returns exactly to unshaken and the angle stays at 160 instead of
    // advancing.
    tree.Update();
    EXPECT_EQ(tree.world._41, unshaken) << "back in place, no drift";
    EXPECT_EQ(tree.shakeAngle, 160.0f);
}

// One hit, one shake: with no beam pass after it (time up, or the player
// gone) the tree stands still again from the update after.
TEST_F(EnemyTreeTest, AHitShakesTheTreeInTheNextUpdateOnly)
{
    EnemyTree tree(5.0f, 0.0f, 5.0f);
    for (int i = 0; i < 10; ++i)
        tree.Update();
    // At 90 degrees sin is 1, so the shaken x is 5 + 0.3 = 5.3, and the step moves the angle to
    // 130.
    tree.shakeAngle = 90.0f;  // mid-swing, so the shake shows in its place
    tree.hitThisFrame = true;
    tree.Update();
    EXPECT_NEAR(tree.world._41, 5.3f, 1e-5f);
    EXPECT_EQ(tree.leafWorld._41, tree.world._41);
    EXPECT_EQ(tree.shakeAngle, 130.0f);
    // The test never clears hitThisFrame, so these three still frames require Update itself to
    // consume the flag.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        tree.Update();
        EXPECT_EQ(tree.world._41, 5.0f);
        EXPECT_EQ(tree.addLeafWorld._41, 5.0f);
        EXPECT_EQ(tree.shakeAngle, 130.0f);
    }
}

TEST_F(EnemyTreeTest, AFallenTreeSinksFadesAndSoundsOnce)
{
    EnemyTree tree(0.0f, 0.0f, 0.0f);
    // 500 updates leave the tree mid-growth, so the trunk still grows while it falls.
    for (int i = 0; i < 500; ++i)
        tree.Update();
    const float trunkHeight = tree.trunkHeight;
    const float leafHeight = tree.leafHeight;
    const float addLeafHeight = tree.addLeafHeight;
    SoundBoard* board = SoundBoard::GetInstance();
    gametest::SilenceAll();

    tree.hp = 0.0f;
    tree.hitThisFrame = true;  // a falling tree shakes 30 degrees a frame, hit or not
    tree.Update();
    // The first update at 0 hp plays sound 7 once, clears fallSoundPending and sinks the tree and
    // both crowns by 0.1.
    EXPECT_TRUE(gametest::Playing(7));
    EXPECT_FALSE(tree.fallSoundPending);
    EXPECT_EQ(tree.shakeAngle, 30.0f);
    EXPECT_NEAR(tree.position.y, -0.1f, 1e-6f);
    EXPECT_NEAR(tree.leafHeight, leafHeight - 0.1f, 1e-5f);
    EXPECT_NEAR(tree.addLeafHeight, addLeafHeight - 0.1f, 1e-5f);
    EXPECT_EQ(tree.baseMatrix, Matrix::CreateTranslation(tree.position));
    EXPECT_GT(tree.trunkHeight, trunkHeight) << "it still grows";

    int stoppedFrom = 0, goneAt = 0;
    // Falling updates 2 to 205 play sound 7 again before each update, so a stop made inside the
    // update shows up in Playing.
    for (int falling = 2; falling <= 205; ++falling) {
        board->Play(7);  // to see when the tree stops it
        tree.Update();
        const bool playing = gametest::Playing(7);
        if (!playing && !stoppedFrom)
            stoppedFrom = falling;
        if (stoppedFrom) {
            EXPECT_FALSE(playing) << "stopped in every frame from then on, at " << falling;
        }
        if (!goneAt && tree.alpha <= 0.0f)
            goneAt = falling;
    }
    // The tree starts stopping sound 7 at falling update 199, and its alpha reaches 0 at update
    // 201.
    EXPECT_EQ(stoppedFrom, 199);
    EXPECT_EQ(goneAt, 201);
    // The shake runs 30 degrees per falling update, 205·30 = 6150, and the sinking runs 0.1 per
    // update, 205·0.1 = 20.5.
    EXPECT_EQ(tree.shakeAngle, 205 * 30.0f);
    EXPECT_NEAR(tree.position.y, -20.5f, 1e-3f);
}

// Sound 7 is one sound: a tree at the end of its fall silences it for every
// tree, also for one that has just started to fall.
TEST_F(EnemyTreeTest, ATreeEndingItsFallStopsTheFallingSoundOfAnother)
{
    EnemyTree ending(0.0f, 0.0f, 0.0f);
    ending.hp = 0.0f;
    ending.fallSoundPending = false;
    // A tree already at 0 hp, with its sound played and alpha 0.012, is at the last step of its
    // fall.
    ending.alpha = 0.012f;
    EnemyTree starting(30.0f, 0.0f, 0.0f);
    starting.hp = 0.0f;
    gametest::SilenceAll();
    // The starting tree's update plays sound 7, and the ending tree's update then must stop it.
    starting.Update();
    ASSERT_TRUE(gametest::Playing(7));
    ending.Update();
    EXPECT_FALSE(gametest::Playing(7));
}

TEST_F(EnemyTreeTest, ATreeDrawsItsTrunkAndBothCrowns)
{
    EnemyTree tree(0.0f, 0.0f, 0.0f);
    tree.Update();
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.SetToDevice();
    // The expected count is the number of draws made by drawing the three models directly with the
    // standard shader.
    const uint64_t expected = DrawsOf([&] {
        shader.DrawModel(tree.model, 1.0f);
        shader.DrawModel(tree.leafModel, 1.0f);
        shader.DrawModel(tree.addLeafModel, 1.0f);
    });
    ASSERT_GT(expected, 0u);
    EXPECT_EQ(DrawsOf([&] { tree.Draw(); }), expected);
    // The last transform the shader holds is the second crown's, so Draw draws it last.
    EXPECT_EQ(shader.objectTransform, tree.addLeafWorld);
}

} // namespace
