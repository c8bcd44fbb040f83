// The player's bullets and beams over frame sequences: flight, spin, trail
// and its sweep, the fade after a hit, the bounce off an enemy tree; beams in
// their column, their flight and their blend states.
#include "CharaTestSupport.h"

#include "Chara/PlayerBeam.h"
#include "Chara/PlayerBullet.h"
#include "Chara/Wing.h"
#include "Effect/EffectPool.h"
#include "LxDirect3D.h"
#include "ModelCache.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"

#include <Testing/D3D11Hooks.h>

#include <cmath>
#include <cstdlib>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace gametest;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class ShotsTest : public CharaTest
{
protected:
    void SetUp() override
    {
        CharaTest::SetUp();
        player->Update(90.0f);  // heading +x
        SilenceAll();
    }
    EffectPool& Pool() { return *EffectPool::GetInstance(); }
};

// Each bullet takes one number from the shared rand sequence for its sideways
// drift: -0.1, 0 or 0.1.
TEST_F(ShotsTest, EachBulletDrawsItsDriftFromTheSharedRandomSequence)
{
    std::srand(12345);
    std::vector<int> draws;
    for (int i = 0; i < 12; ++i)
        draws.push_back(std::rand());
    std::srand(12345);
    for (int i = 0; i < 12; ++i) {
        PlayerBullet bullet(game);
        EXPECT_EQ(bullet.bounceVelocity.x, static_cast<float>((draws[i] % 3 - 1) * 0.1)) << i;
        EXPECT_EQ(bullet.bounceVelocity.y, 0.2f);
        EXPECT_EQ(bullet.bounceVelocity.z, 0.0f);
    }
    const int next = std::rand();
    std::srand(12345);
    for (int i = 0; i < 12; ++i)
        std::rand();
    EXPECT_EQ(next, std::rand()) << "one draw per bullet";
}

TEST_F(ShotsTest, ABulletStartsFourUnitsAheadAndFliesOneUnitPerUpdateSpinning)
{
    PlayerBullet* bullet = new PlayerBullet(game);
    game->playerBullets.push_back(bullet);
    EXPECT_EQ(bullet->model, ModelCache::GetInstance().GetModel("Data/player/playerBullet.gltf"));
    EXPECT_EQ(bullet->world, player->world) << "built at the player";
    bullet->Launch();
    EXPECT_EQ(bullet->world, Matrix::CreateTranslation(0, 0, 4) * player->world);
    const Vector3 start = bullet->world.Translation();
    const Vector3 ahead = player->world.Backward();
    for (int update = 1; update <= 36; ++update) {
        bullet->Update();
        ExpectNear(bullet->world.Translation(), start + ahead * static_cast<float>(update), 1e-3f);
        // Spinning 30 degrees a update about its flight axis.
        const float angle = std::atan2(bullet->world.Right().Dot(player->world.Up()),
                                       bullet->world.Right().Dot(player->world.Right()));
        const float expected = std::remainder(update * 0.5235988f, 6.2831853f);
        EXPECT_NEAR(std::remainder(angle - expected, 6.2831853f), 0.0f, 1e-3f) << update;
    }
    EXPECT_FALSE(bullet->spent);
    for (int update = 0; update < 500; ++update)
        bullet->Update();
    EXPECT_FALSE(bullet->spent) << "a bullet that touches nothing flies on";
}

TEST_F(ShotsTest, TheTrailComesOnTheEighthUpdateThenEverySeventh)
{
    PlayerBullet* bullet = new PlayerBullet(game);
    game->playerBullets.push_back(bullet);
    bullet->Launch();
    std::vector<int> trailUpdates;
    for (int update = 1; update <= 30; ++update) {
        const int before = Pool().GetBillboardCount(8);
        bullet->Update();
        if (Pool().GetBillboardCount(8) > before) {
            trailUpdates.push_back(update);
            for (int type : {8, 9}) {
                const int last = Pool().GetBillboardCount(type) - 1;
                const BillboardEffect* b = Pool().GetBillboard(type, last);
                EXPECT_TRUE(b->active) << "spawned";
                EXPECT_EQ(Pool().billboardLists[type].current, last);
            }
        }
    }
    const std::vector<int> expected = {8, 15, 22, 29};
    EXPECT_EQ(trailUpdates, expected);
    EXPECT_EQ(Pool().GetBillboardCount(9), 4);
}

// Every bullet sweeps both trail lists, removing finished billboards; the one
// that moves into a freed slot waits for the next sweep.
TEST_F(ShotsTest, TheSweepRemovesFinishedTrailBillboardsOneSlotAtATime)
{
    for (int i = 0; i < 5; ++i) {
        Pool().AddBillboard(8);
        Pool().AddBillboard(9);
    }
    for (int i : {1, 2, 4})
        Pool().GetBillboard(8, i)->dead = true;
    Pool().GetBillboard(9, 0)->dead = true;
    PlayerBullet bullet(game);
    bullet.Launch();
    bullet.Update();
    // 1 removed, 2 moved into slot 1 and waits; 4 (now 3) removed.
    ASSERT_EQ(Pool().GetBillboardCount(8), 3);
    EXPECT_TRUE(Pool().GetBillboard(8, 1)->dead);
    EXPECT_EQ(Pool().GetBillboardCount(9), 4);
    bullet.Update();
    EXPECT_EQ(Pool().GetBillboardCount(8), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(Pool().GetBillboard(8, i)->dead);
}

TEST_F(ShotsTest, AHitBulletStopsSoundsOnceAndIsSpentAfter125Updates)
{
    PlayerBullet bullet(game);
    bullet.Launch();
    for (int i = 0; i < 5; ++i)
        bullet.Update();
    bullet.hit = true;
    const Matrix stopped = bullet.world;
    int spentAt = 0;
    for (int update = 1; update <= 130 && !spentAt; ++update) {
        Silence(SoundId_HitObject);
        bullet.Update();
        EXPECT_EQ(Playing(SoundId_HitObject), update == 1) << update;
        EXPECT_EQ(bullet.world, stopped);
        if (bullet.spent)
            spentAt = update;
    }
    EXPECT_EQ(spentAt, 125);
    EXPECT_TRUE(bullet.hitSoundPlayed);
    // It still leaves its trail while fading.
    EXPECT_GT(Pool().GetBillboardCount(8), 0);
}

// The bounce: the spin stops; after n updates the bullet has moved along its
// matrix rows by x0 n(n+1)/2, 0.1 n(n+1) - 0.025 (n-1)n(n+1)/3 and
// -0.01 (n-1)n(n+1)/3; the sound plays once; spent after 125 updates.
TEST_F(ShotsTest, AReflectedBulletBouncesBackAcceleratingAndFades)
{
    for (float drift : {-0.1f, 0.0f, 0.1f}) {
        SCOPED_TRACE(drift);
        PlayerBullet bullet(game);
        bullet.bounceVelocity.x = drift;
        bullet.Launch();
        for (int i = 0; i < 4; ++i)
            bullet.Update();  // spun by 120 degrees
        bullet.reflected = true;
        Matrix axes = bullet.world;
        axes._11 = 1;
        axes._12 = 0;
        axes._21 = 0;
        axes._22 = 1;
        const Vector3 origin = bullet.world.Translation();
        const size_t trail = Pool().GetBillboardCount(8);
        int spentAt = 0;
        float highest = 0.0f;
        for (int n = 1; n <= 130 && !spentAt; ++n) {
            Silence(SoundId_Reflect);
            bullet.UpdateReflected();
            EXPECT_EQ(Playing(SoundId_Reflect), n == 1) << n;
            const Vector3 moved = bullet.world.Translation() - origin;
            const double nn = n;
            const Vector3 local(static_cast<float>(drift * nn * (nn + 1) / 2),
                                static_cast<float>(0.1 * nn * (nn + 1) - 0.025 * (nn - 1) * nn * (nn + 1) / 3),
                                static_cast<float>(-0.01 * (nn - 1) * nn * (nn + 1) / 3));
            const Vector3 expected = axes.Right() * local.x + axes.Up() * local.y + axes.Backward() * local.z;
            if (n <= 40)
                ExpectNear(moved, expected, 2e-3f * static_cast<float>(n));
            // The second row keeps y 1 and the third y 0, so the world height
            // is the second-row coordinate.
            const float height = moved.y;
            if (n == 13) {
                EXPECT_NEAR(height, 0.0f, 0.05f) << "back at its starting height";
            }
            highest = std::max(highest, height);
            if (bullet.spent)
                spentAt = n;
        }
        EXPECT_EQ(spentAt, 125);
        EXPECT_NEAR(highest, 3.0f, 0.1f);
        EXPECT_EQ(static_cast<size_t>(Pool().GetBillboardCount(8)), trail) << "no trail while bouncing";
        EXPECT_EQ(bullet.world._11, 1.0f);
        EXPECT_EQ(bullet.world._22, 1.0f);
    }
}

// A bullet stopped by scenery that then touches an enemy tree switches to
// the bounce: its fade goes on from where it was and each sound plays once.
TEST_F(ShotsTest, AHitBulletLaterReflectedBouncesOnWithBothSoundsOnce)
{
    PlayerBullet bullet(game);
    bullet.Launch();
    bullet.hit = true;
    for (int i = 0; i < 25; ++i)
        bullet.Update();
    EXPECT_TRUE(bullet.hitSoundPlayed);
    const float alpha = bullet.alpha;
    const Vector3 at = bullet.world.Translation();
    bullet.reflected = true;
    Silence(SoundId_HitObject);
    int spentAt = 0;
    for (int n = 1; n <= 125 && !spentAt; ++n) {
        Silence(SoundId_Reflect);
        bullet.UpdateReflected();
        EXPECT_EQ(Playing(SoundId_Reflect), n == 1);
        if (bullet.spent)
            spentAt = n;
    }
    EXPECT_FALSE(Playing(SoundId_HitObject));
    EXPECT_NEAR(alpha, 1.0f - 25 * 0.008f, 1e-5f);
    EXPECT_EQ(spentAt, 100);
    EXPECT_GT((bullet.world.Translation() - at).Length(), 1.0f);
}

TEST_F(ShotsTest, ABurstLiesInAColumnAheadAndFliesFiveUnitsPerUpdate)
{
    for (int i = 0; i < 7; ++i) {
        PlayerBeam* beam = new PlayerBeam(game);
        game->playerBeams.push_back(beam);
        beam->Launch(static_cast<float>(i) * 3.0f);
    }
    const Vector3 at = player->world.Translation(), ahead = player->world.Backward();
    for (int i = 0; i < 7; ++i) {
        PlayerBeam* beam = game->playerBeams[i];
        EXPECT_EQ(beam->model, ModelCache::GetInstance().GetModel("Data/player/beam.gltf"));
        EXPECT_EQ(beam->world, Matrix::CreateTranslation(0, 0, i * 3.0f) * player->world);
        ExpectNear(beam->world.Translation(), at + ahead * (3.0f * i), 1e-4f);
        EXPECT_NE(beam->additiveBlend, nullptr);
        EXPECT_NE(beam->alphaBlend, nullptr);
    }
    for (int update = 1; update <= 10; ++update)
        for (PlayerBeam* beam : game->playerBeams)
            beam->Update();
    for (int i = 0; i < 7; ++i)
        ExpectNear(game->playerBeams[i]->world.Translation(), at + ahead * (3.0f * i + 50.0f), 1e-3f);
    EXPECT_EQ(game->playerBeams[0]->step, Matrix::CreateTranslation(0, 0, 5));
}

TEST_F(ShotsTest, ABeamDrawsAdditivelyAndLeavesItsAlphaStateBound)
{
    LxShaderManager::GetInstance().standardShader.SetToDevice();
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    PlayerBeam beam(game);
    beam.Launch(6.0f);
    beam.Draw();
    ID3D11BlendState* bound = nullptr;
    float factor[4] = {1, 1, 1, 1};
    UINT mask = 0;
    context->OMGetBlendState(&bound, factor, &mask);
    EXPECT_EQ(bound, beam.alphaBlend);
    EXPECT_EQ(mask, 0xFFFFFFFFu);
    EXPECT_EQ(factor[0], 0.0f);
    if (bound)
        bound->Release();
    D3D11_BLEND_DESC desc = {};
    beam.additiveBlend->GetDesc(&desc);
    EXPECT_EQ(desc.RenderTarget[0].SrcBlend, D3D11_BLEND_SRC_ALPHA);
    EXPECT_EQ(desc.RenderTarget[0].DestBlend, D3D11_BLEND_ONE);
    beam.alphaBlend->GetDesc(&desc);
    EXPECT_EQ(desc.RenderTarget[0].DestBlend, D3D11_BLEND_INV_SRC_ALPHA);
}

// States that could not be made stay null: drawing binds the device default
// in their place and deleting the beam releases nothing.
TEST_F(ShotsTest, ABeamWhoseBlendStatesFailedStillDrawsAndGoesQuietly)
{
    lxtest::D3D11FailCall(lxtest::D3D11Fail::StateObject, E_FAIL, 0, 2);
    PlayerBeam* beam = new PlayerBeam(game);
    lxtest::D3D11ResetFailures();
    EXPECT_EQ(beam->additiveBlend, nullptr);
    EXPECT_EQ(beam->alphaBlend, nullptr);
    LxShaderManager::GetInstance().standardShader.SetToDevice();
    lxtest::D3D11ResetCounters();
    beam->Draw();
    EXPECT_GT(lxtest::D3D11GetCounters().draws, 0u);
    delete beam;
}

// A play scene still current at exit is deleted after the device is gone:
// the environment's teardown releases the device first and then this scene,
// with its beams' blend states and its bullets' trail billboards.
TEST_F(ShotsTest, APlaySceneLeftCurrentIsDeletedAfterTheDeviceAtExit)
{
    Game* last = new Game(Game::WithoutLevel{});
    last->countDown = new CountDown;
    last->player = new Player(last);
    last->leftWing = new Wing("Data/player/playerLeftWing.gltf", last);
    last->rightWing = new Wing("Data/player/playerRightWing.gltf", last);
    for (int i = 0; i < 3; ++i) {
        last->playerBeams.push_back(new PlayerBeam(last));
        PlayerBullet* bullet = new PlayerBullet(last);
        last->playerBullets.push_back(bullet);
        bullet->Launch();
    }
    ASSERT_NE(last->playerBeams[0]->additiveBlend, nullptr);
    LeaveForExit(last);
}

} // namespace
