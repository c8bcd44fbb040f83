// Wings: flapping at their owners' speeds and scales one unit behind them,
// fading, the player's flash, and what is drawn once a fade has ended.
#include "CharaTestSupport.h"

#include "Chara/Wing.h"
#include "ModelCache.h"
#include "Shader/LxShaderManager.h"

#include <Testing/D3D11Hooks.h>

#include <cmath>
#include <functional>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace gametest;

constexpr double Pi = 3.14159265358979323846;

using WingTest = CharaTest;

uint64_t DrawsOf(const std::function<void()>& draw)
{
    lxtest::D3D11ResetCounters();
    draw();
    return lxtest::D3D11GetCounters().draws;
}

TEST_F(WingTest, AWingTakesItsModelAndStartsOpaque)
{
    Wing wing("Data/enemy/chaseEnemyLeftWing.gltf", game);
    EXPECT_EQ(wing.model, ModelCache::GetInstance().GetModel("Data/enemy/chaseEnemyLeftWing.gltf"));
    EXPECT_FALSE(wing.model->Nodes.empty());
    EXPECT_EQ(wing.game, game);
    EXPECT_EQ(wing.alpha, 1.0f);
    EXPECT_EQ(wing.lastHp, -1.0f);
    EXPECT_EQ(wing.flapAngle, 0.0f);
    EXPECT_FALSE(wing.fading);
}

// For each owner: the world after each update is scale x flap x one unit
// back x owner, the flap starting straight and the two sides turning
// opposite ways; a beat takes 360 / speed updates.
TEST_F(WingTest, WingsFlapAtTheirOwnersSpeedsAndScales)
{
    struct Owner {
        const char* name;
        const char* leftFile;
        const char* rightFile;
        int32_t speed;
        float scale;
    };
    const Owner owners[] = {
        {"player", "Data/player/playerLeftWing.gltf", "Data/player/playerRightWing.gltf", 5, 1.0f},
        {"chasing enemy", "Data/enemy/chaseEnemyLeftWing.gltf", "Data/enemy/chaseEnemyRightWing.gltf", 6, 1.0f},
        {"attacking enemy", "Data/enemy/attackEnemyLeftWing.gltf", "Data/enemy/attackEnemyRightWing.gltf", 7, 0.7f},
    };
    const Matrix ownerWorld = Matrix::CreateRotationY(0.8f) * Matrix::CreateTranslation(3, 4, 5);
    for (const Owner& o : owners) {
        SCOPED_TRACE(o.name);
        Wing left(o.leftFile, game), right(o.rightFile, game);
        for (int update = 0; update < 100; ++update) {
            const double phase = update * o.speed * Pi / 180.0;
            left.Update(true, o.speed, o.scale, ownerWorld);
            right.Update(false, o.speed, o.scale, ownerWorld);
            const float sl = static_cast<float>(std::sin(phase));
            const float sr = static_cast<float>(std::sin(-phase));
            EXPECT_EQ(left.flapRotation, Matrix::CreateRotationY(sl * 30.0f * 0.017453292f)) << update;
            EXPECT_EQ(right.flapRotation, Matrix::CreateRotationY(sr * 30.0f * 0.017453292f)) << update;
            EXPECT_EQ(left.world, Matrix::CreateScale(o.scale) * left.flapRotation
                                      * Matrix::CreateTranslation(0, 0, -1) * ownerWorld);
            EXPECT_EQ(right.world, Matrix::CreateScale(o.scale) * right.flapRotation
                                       * Matrix::CreateTranslation(0, 0, -1) * ownerWorld);
            if (update == 0) {
                EXPECT_EQ(left.flapRotation, Matrix::Identity) << "flapping starts straight";
            }
        }
        EXPECT_EQ(left.flapAngle, 100.0f * o.speed);
        EXPECT_EQ(left.backOffset, Matrix::CreateTranslation(0, 0, -1));
        EXPECT_EQ(left.scaling, Matrix::CreateScale(o.scale));
        // One unit behind the owner's origin, whatever the flap.
        const Vector3 behind = Vector3::Transform(Vector3(0, 0, -1), ownerWorld);
        EXPECT_NEAR((left.world.Translation() - behind).Length(), 0.0f, 1e-5f);
    }
}

// A fading wing loses rate per draw; at 0 it stops fading and is no longer
// drawn, neither faded nor plainly, until its owner removes it.
TEST_F(WingTest, AFadeEndsAtZeroAndTheWingIsNotDrawnAfterwards)
{
    LxShaderManager::GetInstance().standardShader.SetToDevice();
    Wing wing("Data/enemy/attackEnemyLeftWing.gltf", game);
    wing.Update(true, 7, 0.7f, Matrix::Identity);
    const uint64_t plain = DrawsOf([&] { wing.Draw(); });
    ASSERT_GT(plain, 0u);
    EXPECT_EQ(DrawsOf([&] { wing.DrawFade(0.02f); }), plain) << "not fading: drawn at its alpha";
    EXPECT_EQ(wing.alpha, 1.0f);

    wing.fading = true;
    int endedAt = 0;
    for (int draw = 1; draw <= 60 && !endedAt; ++draw) {
        const uint64_t draws = DrawsOf([&] { wing.DrawFade(0.02f); });
        if (!wing.fading) {
            endedAt = draw;
            EXPECT_EQ(draws, 0u);
        } else {
            EXPECT_EQ(draws, plain);
        }
    }
    EXPECT_EQ(endedAt, 51);
    EXPECT_EQ(wing.alpha, 0.0f);
    // The frame before the enemy is removed draws the pair plainly.
    EXPECT_EQ(DrawsOf([&] { wing.Draw(); }), 0u);
    EXPECT_EQ(DrawsOf([&] { wing.DrawFade(0.02f); }), 0u);
}

TEST_F(WingTest, ThePlayersWingsFlashWithTheHitPointsFromTheirSecondDraw)
{
    LxShaderManager::GetInstance().standardShader.SetToDevice();
    Wing wing("Data/player/playerLeftWing.gltf", game);
    wing.Update(true, 5, 1.0f, player->world);
    player->hp = 640.0f;
    const uint64_t plain = DrawsOf([&] { wing.DrawFlash(); });
    EXPECT_EQ(wing.lastHp, 640.0f) << "the first draw takes the hit points";
    EXPECT_EQ(wing.flashFrames, 0);

    player->hp = 600.0f;
    for (int draw = 1; draw <= 11; ++draw) {
        EXPECT_EQ(DrawsOf([&] { wing.DrawFlash(); }), draw <= 10 ? 2 * plain : plain) << draw;
        EXPECT_EQ(wing.flashFrames, std::max(0, 10 - draw));
    }
    EXPECT_EQ(wing.lastHp, 600.0f);
    EXPECT_EQ(LxShaderManager::GetInstance().standardShader.objectTransform, wing.world);
}

} // namespace
