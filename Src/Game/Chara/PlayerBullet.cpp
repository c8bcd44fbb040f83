#include "Chara/PlayerBullet.h"

#include <cstdlib>

#include "Chara/Player.h"
#include "Effect/EffectPool.h"
#include "ModelCache.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr float Speed = 1.0f;
constexpr float SpinRadians = 0.5235988f;  // 30 degrees
constexpr float FadeStep = 0.008f;
constexpr int32_t TrailInterval = 7;
// Fire and fire particles.
constexpr int32_t TrailTypes[2] = {8, 9};

} // namespace

PlayerBullet::PlayerBullet(Game* game_) : game(game_)
{
    if (game->player)
        world = game->player->world;
    model = ModelCache::GetInstance().GetModel(ModelFile);
    // -0.1, 0 or 0.1: the same sequence in every run.
    const int drift = std::rand() % 3 - 1;
    bounceVelocity.x = static_cast<float>(drift) * 0.1f;
}

void PlayerBullet::Launch()
{
    step = Matrix::CreateTranslation(0.0f, 0.0f, 4.0f);
    if (game->player)
        world = step * game->player->world;
}

void PlayerBullet::Update()
{
    if (!hit) {
        step = Matrix::CreateTranslation(0.0f, 0.0f, Speed);
        const Matrix spin = Matrix::CreateRotationZ(SpinRadians);
        world = spin * step * world;
    } else {
        alpha -= FadeStep;
        if (!hitSoundPlayed) {
            SoundBoard::GetInstance()->Play(SoundId_HitObject);
            hitSoundPlayed = true;
        }
    }
    if (alpha <= 0.0f)
        spent = true;

    EffectPool* pool = EffectPool::GetInstance();
    if (trailFrames >= TrailInterval) {
        for (int32_t type : TrailTypes) {
            pool->AddBillboard(type);
            pool->SetBillboardIndex(type, pool->GetBillboardCount(type) - 1);
            pool->SpawnBillboard(world, type);
        }
        trailFrames = 0;
    }
    ++trailFrames;

    // Every bullet sweeps the whole trail lists, its own billboards and those
    // of the others; an entry that moves into a freed slot waits for the next
    // sweep.
    for (int32_t type : TrailTypes) {
        for (int32_t i = 0; i < pool->GetBillboardCount(type); ++i) {
            pool->SetBillboardIndex(type, i);
            const BillboardEffect* billboard = pool->GetBillboard(type, i);
            if (billboard && billboard->dead)
                pool->RemoveBillboard(type, i);
        }
    }
}

void PlayerBullet::UpdateReflected()
{
    if (!reflectSoundPlayed) {
        SoundBoard::GetInstance()->Play(SoundId_Reflect);
        reflectSoundPlayed = true;
    }
    bounceOffset += bounceVelocity;
    step = Matrix::CreateTranslation(bounceOffset);
    // No more spin: the first two axes go back to x and y.
    world._11 = 1.0f;
    world._12 = 0.0f;
    world._21 = 0.0f;
    world._22 = 1.0f;
    world = step * world;
    bounceVelocity.y -= 0.05f;
    bounceVelocity.z -= 0.02f;
    alpha -= FadeStep;
    if (alpha <= 0.0f)
        spent = true;
}

void PlayerBullet::Draw()
{
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.objectTransform = world;
    shader.DrawModel(model, alpha);
}
