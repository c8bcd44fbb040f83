/*
 * Places a flapping wing behind an owner's world matrix. It draws the wing either with a fade or
 * with a damage flash tied to the player's hit points. Update builds the world from a scale, a
 * sine flap about Y of up to 30 degrees, mirrored for the left wing, and a unit offset behind the
 * owner. The draw methods use the world as Update last built it.
 */
#include "Chara/Wing.h"

#include <cmath>

#include "Chara/Player.h"
#include "ModelCache.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr float DegreesToRadians = 0.017453292f;
constexpr float FlapDegrees = 30.0f;

} // namespace

Wing::Wing(const std::string& modelPath, Game* game_) : game(game_)
{
    model = ModelCache::GetInstance().GetModel(modelPath);
}

void Wing::Update(bool isLeft, int32_t flapSpeed, float scale, Matrix ownerWorld)
{
    backOffset = Matrix::CreateTranslation(0.0f, 0.0f, -1.0f);
    const double phase = static_cast<double>(flapAngle) * Pi / 180.0;
    // The right wing uses the negated phase, so the two flap as mirror images; a flapSpeed of 6
    // gives one cycle every 60 updates.
    const float s = static_cast<float>(isLeft ? std::sin(phase) : std::sin(-phase));
    flapRotation = Matrix::CreateRotationY(s * FlapDegrees * DegreesToRadians);
    flapAngle += static_cast<float>(flapSpeed);
    scaling = Matrix::CreateScale(scale);
    // Scale and flap act about the wing's own origin before it is moved one unit back and carried
    // by the owner's world.
    world = scaling * flapRotation * backOffset * ownerWorld;
}

void Wing::DrawFade(float rate)
{
    if (fading) {
        alpha -= rate;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            fading = false;
        }
    }
    // Nothing would show; the wing stays hidden until its owner removes it.
    if (alpha <= 0.0f)
        return;
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.objectTransform = world;
    shader.DrawModel(model, alpha);
}

void Wing::DrawFlash()
{
    if (!game->player)
        return;
    const float hp = game->player->hp;
    // A lastHp of -1 counts as no reading yet: the current hit points are stored and no flash
    // starts.
    if (lastHp == -1.0f)
        lastHp = hp;
    // A drop, for example from 1000 to 900, gives 10 tinted draws.
    if (lastHp > hp)
        flashFrames = 10;
    lastHp = hp;

    CharaBase::Draw();

    // This flash keeps counting down whatever the hit points are, including at 0.
    if (flashFrames > 0) {
        LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
        shader.objectTransform = world;
        shader.DrawModelDamage(model, alpha);
        --flashFrames;
    }
}

void Wing::Draw()
{
    // A downed enemy's wings finish fading one frame before the enemy is
    // removed; they must not pop back at full opacity for that frame.
    if (alpha <= 0.0f)
        return;
    CharaBase::Draw();
}
