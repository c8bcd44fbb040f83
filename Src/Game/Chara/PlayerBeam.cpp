/*
 * Places one beam relative to the player and moves it forward along its own heading on each
 * update, drawing it with additive blending. Launch takes the start from the player's current
 * world. Update then advances from the beam's own world, so a launched beam keeps its heading when
 * the player turns.
 */
#include "Chara/PlayerBeam.h"

#include "Chara/Player.h"
#include "LxDirect3D.h"
#include "LxSafeRelease.h"
#include "ModelCache.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr float Speed = 5.0f;

// A state that could not be made is null, which binds the device default.
void BindBlend(ID3D11BlendState* state)
{
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    if (!context)
        return;
    const float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->OMSetBlendState(state, factor, 0xFFFFFFFFu);
}

} // namespace

PlayerBeam::PlayerBeam(Game* game_) : game(game_)
{
    // Without a player the world stays at its default until Launch is called with one.
    if (game->player)
        world = game->player->world;
    model = ModelCache::GetInstance().GetModel(ModelFile);
    additiveBlend = LxDirect3D::GetInstance().CreateBlendState(2);
    alphaBlend = LxDirect3D::GetInstance().CreateBlendState(1);
}

PlayerBeam::~PlayerBeam()
{
    LxSafeRelease(additiveBlend);
    LxSafeRelease(alphaBlend);
}

void PlayerBeam::Launch(float distance)
{
    // The offset is applied first, so it runs along the player's facing: a distance of 10 puts the
    // beam 10 units straight ahead.
    step = Matrix::CreateTranslation(0.0f, 0.0f, distance);
    if (game->player)
        world = step * game->player->world;
}

void PlayerBeam::Update()
{
    step = Matrix::CreateTranslation(0.0f, 0.0f, Speed);
    // Multiplied on the left, the step is in the beam's own space, so each update adds 5 units
    // along its heading.
    world = step * world;
}

void PlayerBeam::Draw()
{
    BindBlend(additiveBlend);
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.objectTransform = world;
    shader.DrawModel(model, 1.0f);
    BindBlend(alphaBlend);
}
