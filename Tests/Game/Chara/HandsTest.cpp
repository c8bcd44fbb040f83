// The player's hands: following at the sides, the two swings as frame
// sequences, the placement between two poses (quaternion slerp), the cases of
// a swing cut short, the dying fade and the flash.
#include "CharaTestSupport.h"

#include "Chara/PlayerLeftHand.h"
#include "Chara/PlayerRightHand.h"
#include "ModelCache.h"
#include "Sound/SoundBoard.h"
#include "Shader/LxShaderManager.h"

#include <Testing/D3D11Hooks.h>

#include <cmath>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Quaternion;
using DirectX::SimpleMath::Vector3;
using namespace gametest;

void ExpectMatrixNear(const Matrix& a, const Matrix& b, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "row " << r << " column " << c;
}

class HandsTest : public CharaTest
{
protected:
    void SetUp() override
    {
        CharaTest::SetUp();
        game->leftHand = left = new PlayerLeftHand(game);
        game->rightHand = right = new PlayerRightHand(game);
        // A turned, bobbing player away from the origin.
        player->position = Vector3(10, 0, 20);
        player->bobAngle = 30.0f;
        player->Update(37.0f);
    }

    PlayerLeftHand* left = nullptr;
    PlayerRightHand* right = nullptr;
};

TEST_F(HandsTest, TheyStartWithTheirModelsAndFollowAtThePlayersSides)
{
    EXPECT_EQ(left->model, ModelCache::GetInstance().GetModel("Data/player/playerLeftHand.gltf"));
    EXPECT_EQ(right->model, ModelCache::GetInstance().GetModel("Data/player/playerRightHand.gltf"));
    EXPECT_EQ(left->alpha, 1.0f);
    EXPECT_EQ(right->pauseFrames, 0);
    left->Follow();
    right->Follow();
    EXPECT_EQ(left->followOffset, Matrix::CreateTranslation(-2, 0, 0));
    EXPECT_EQ(right->followOffset, Matrix::CreateTranslation(2, 0, 0));
    EXPECT_EQ(left->world, Matrix::CreateTranslation(-2, 0, 0) * player->world);
    EXPECT_EQ(right->world, Matrix::CreateTranslation(2, 0, 0) * player->world);
}

// swingT after each update of the left hand's swing: a jab past the reach
// point, a slow return, frozen at -0.04 when done.
TEST_F(HandsTest, TheLeftHandJabsAndReturnsInThirtySevenUpdates)
{
    left->ResetSwing();
    std::vector<float> t;
    for (int update = 1; update <= 40; ++update) {
        left->Update();
        t.push_back(left->swingT);
        EXPECT_EQ(left->swingDone, update >= 37) << update;
    }
    EXPECT_EQ(t[0], 0.7f);
    EXPECT_NEAR(t[1], 1.36f, 1e-6f);
    EXPECT_NEAR(t[2], 1.32f, 1e-6f);
    EXPECT_GT(t[35], 0.0f);
    EXPECT_LT(t[35], 1e-6f);
    EXPECT_NEAR(t[36], -0.04f, 1e-6f);
    EXPECT_EQ(t[39], t[36]);
    EXPECT_FALSE(left->swingReturning);
    EXPECT_EQ(left->restPose, Matrix::CreateTranslation(-1.9f, 0, 0) * player->world);
    EXPECT_EQ(left->reachPose, Matrix::CreateTranslation(0, 0, 2.5f) * player->world);
}

// The right hand: a thrust to 1, back to -0.2, a pause of 18 updates, then
// easing to 0.35 by the 38th update.
TEST_F(HandsTest, TheRightHandThrustsPullsBackPausesAndSettles)
{
    right->ResetSwing();
    std::vector<float> t;
    for (int update = 1; update <= 40; ++update) {
        right->Update();
        t.push_back(right->swingT);
        EXPECT_EQ(right->swingDone, update >= 38) << update;
    }
    const float expectedFirst[] = {0.2f, 0.4f, 0.6f, 0.8f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(t[i], expectedFirst[i], 1e-6f) << i + 1;
    EXPECT_NEAR(t[4], 0.8f, 1e-6f) << "reaches 1 and turns in the same update";
    EXPECT_GT(t[8], 0.0f);
    EXPECT_LT(t[8], 1e-6f);
    for (int update = 10; update <= 27; ++update)
        EXPECT_NEAR(t[update - 1], -0.2f, 1e-6f) << update;
    EXPECT_NEAR(t[27], -0.15f, 1e-6f);
    EXPECT_GE(t[37], 0.35f);
    EXPECT_NEAR(t[37], 0.35f, 1e-5f);
    EXPECT_EQ(t[39], t[37]);
    EXPECT_FALSE(right->swingSettling || right->swingReturning);
    EXPECT_EQ(right->restPose, Matrix::CreateTranslation(2.5f, 0, -2) * player->world);
    EXPECT_EQ(right->reachPose, Matrix::CreateTranslation(1, 0, 3) * player->world);
}

// The placement: the rest and reach rotations slerped by t, the position on
// the straight line through both, t outside 0..1 taken as it is.
TEST_F(HandsTest, TheSwingPlacesTheHandBySlerpAndStraightLine)
{
    const Matrix rest = Matrix::CreateRotationY(0.2f) * Matrix::CreateTranslation(1, 2, 3);
    const Matrix reach = Matrix::CreateRotationY(1.2f) * Matrix::CreateRotationX(0.3f) * Matrix::CreateTranslation(5, 2, -1);
    const float ts[] = {0.0f, 0.25f, 0.5f, 1.0f, 1.36f, -0.2f};
    for (float t : ts) {
        SCOPED_TRACE(t);
        left->restPose = rest;
        left->reachPose = reach;
        left->swingT = t;
        left->Swing();
        Quaternion qa = Quaternion::CreateFromRotationMatrix(rest), qb = Quaternion::CreateFromRotationMatrix(reach);
        qa.Normalize();
        qb.Normalize();
        Matrix expected = Matrix::CreateFromQuaternion(DirectX::XMQuaternionSlerp(qa, qb, t));
        expected.Translation(Vector3(1, 2, 3) + (Vector3(5, 2, -1) - Vector3(1, 2, 3)) * t);
        ExpectMatrixNear(left->world, expected);
        EXPECT_EQ(left->world._44, 1.0f);
        right->restPose = rest;
        right->reachPose = reach;
        right->swingT = t;
        right->Swing();
        EXPECT_EQ(right->world, left->world);
    }
    // Both poses of a real swing carry the player's rotation: the hand keeps it.
    left->ResetSwing();
    left->Update();
    Matrix turned = player->rotation;
    ExpectMatrixNear(Matrix(left->world.Right(), left->world.Up(), left->world.Backward()),
                     Matrix(turned.Right(), turned.Up(), turned.Backward()));
}

// A swing cut short keeps its flags: the left hand that was returning starts
// the next swing in the return phase from 0 and is done at -0.04 at once; the
// right hand skips the thrust and goes straight to the pull back and pause.
TEST_F(HandsTest, ASwingCutShortLeavesItsFlags)
{
    left->swingReturning = true;
    left->swingT = 0.9f;
    left->ResetSwing();
    left->Update();
    EXPECT_NEAR(left->swingT, -0.04f, 1e-6f);
    EXPECT_TRUE(left->swingDone);
    EXPECT_FALSE(left->swingReturning);

    right->swingReturning = true;
    right->swingT = 0.6f;
    right->ResetSwing();
    right->Update();
    EXPECT_NEAR(right->swingT, -0.2f, 1e-6f);
    EXPECT_TRUE(right->swingReturned);
    EXPECT_EQ(right->pauseFrames, 19);
}

// After the left swing and before the cooldown ends the hand waits 4% behind
// its rest point; Follow then puts it back at the side.
TEST_F(HandsTest, AfterTheSwingFollowTakesOverAgain)
{
    left->ResetSwing();
    for (int i = 0; i < 45; ++i)
        left->Update();
    const Vector3 rest = left->restPose.Translation(), reach = left->reachPose.Translation();
    const Vector3 expected = rest + (reach - rest) * -0.04f;
    EXPECT_NEAR((left->world.Translation() - expected).Length(), 0.0f, 1e-4f);
    left->Follow();
    EXPECT_EQ(left->world, Matrix::CreateTranslation(-2, 0, 0) * player->world);
}

TEST_F(HandsTest, DyingHandsFadeThroughFollowOnTheirFiftyFirstUpdate)
{
    left->dying = right->dying = true;
    int leftEnd = 0, rightEnd = 0;
    for (int update = 1; update <= 60; ++update) {
        left->Follow();
        right->Follow();
        if (!left->dying && !leftEnd)
            leftEnd = update;
        if (!right->dying && !rightEnd)
            rightEnd = update;
    }
    EXPECT_EQ(leftEnd, 51);
    EXPECT_EQ(rightEnd, 51);
    EXPECT_EQ(left->alpha, 0.0f);
    EXPECT_EQ(right->alpha, 0.0f);
}

// The hands flash with the player's hit points (each class keeps its own
// memory of them for the run) and play no sound.
TEST_F(HandsTest, TheHandsFlashRedWhenThePlayersHitPointsDrop)
{
    LxShaderManager::GetInstance().standardShader.SetToDevice();
    left->Follow();
    right->Follow();
    left->Draw();
    right->Draw();
    left->flashFrames = right->flashFrames = 0;
    SilenceAll();

    lxtest::D3D11ResetCounters();
    left->Draw();
    const uint64_t plain = lxtest::D3D11GetCounters().draws;
    ASSERT_GT(plain, 0u);

    player->hp -= 100.0f;
    for (int draw = 1; draw <= 11; ++draw) {
        SCOPED_TRACE(draw);
        lxtest::D3D11ResetCounters();
        left->Draw();
        EXPECT_EQ(lxtest::D3D11GetCounters().draws, draw <= 10 ? 2 * plain : plain);
        right->Draw();
        EXPECT_EQ(left->flashFrames, std::max(0, 10 - draw));
        EXPECT_EQ(right->flashFrames, std::max(0, 10 - draw));
    }
    EXPECT_FALSE(Playing(SoundId_Damage));

    // The drop to 0 starts the count but nothing is drawn red any more.
    player->hp = 0.0f;
    lxtest::D3D11ResetCounters();
    left->Draw();
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, plain);
    EXPECT_EQ(left->flashFrames, 10);
}

} // namespace
