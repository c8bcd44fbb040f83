#include "Chara/Player.h"

#include <windows.h>

#include <cmath>

#include "Hud/CountDown.h"
#include "KeyState.h"
#include "ModelCache.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

constexpr float DegreesToRadians = 0.017453292f;
constexpr double Pi = 3.14159265358979323846;
constexpr float WalkSpeed = 0.7f;
constexpr float BobStep = 5.0f;
constexpr int32_t FlashLength = 10;

} // namespace

Player::Player(Game* game_) : game(game_)
{
    model = ModelCache::GetInstance().GetModel("Data/player/player.gltf");
    world = Matrix::CreateTranslation(45.0f, 1.0f, -5.0f);
    translation = world;
}

void Player::Update(float yawDegrees)
{
    moving = false;

    if (game->IsCountDownOver() && hp > 0.0f) {
        const float a = yawDegrees * DegreesToRadians;
        const float s = std::sin(a);
        const float c = std::cos(a);
        // Opposite keys are netted before the turn: summed one by one, four
        // keys held could leave a rounding residue that the normalisation
        // below would blow up into a full step in an arbitrary direction.
        float ahead = 0.0f, aside = 0.0f;
        if (IsKeyDown('W')) {
            ahead += 1.0f;
            moving = true;
        }
        if (IsKeyDown('A')) {
            aside -= 1.0f;
            moving = true;
        }
        if (IsKeyDown('S')) {
            ahead -= 1.0f;
            moving = true;
        }
        if (IsKeyDown('D')) {
            aside += 1.0f;
            moving = true;
        }
        // Local (aside, 0, ahead) turned about Y by a.
        Vector3 d(ahead * s + aside * c, 0.0f, ahead * c - aside * s);
        if (moving) {
            // Opposite keys cancel; the zero vector stays zero.
            d.Normalize();
            position += d * WalkSpeed;
        }
    }

    if (dying) {
        alpha -= game->fadeRate;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            dying = false;
            fadedOut = true;
        }
    }

    yaw = yawDegrees;
    rotation = Matrix::CreateRotationY(yawDegrees * DegreesToRadians);
    translation = Matrix::CreateTranslation(position);
    world = rotation * translation;

    world._42 = static_cast<float>(1.0 + 0.2 * std::sin(static_cast<double>(bobAngle) * Pi / 180.0));
    bobAngle += BobStep;
}

void Player::Draw()
{
    // Carried over from play to play: a new player at full health does not
    // flash at its first draw.
    static float lastHp = hp;
    if (lastHp > hp)
        flashFrames = FlashLength;
    lastHp = hp;

    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.objectTransform = world;
    shader.DrawModel(model, alpha);

    if (flashFrames > 0 && hp > 0.0f) {
        shader.objectTransform = world;
        shader.DrawModelDamage(model, alpha);
        SoundBoard::GetInstance()->Play(SoundId_Damage);
        --flashFrames;
    }
}
