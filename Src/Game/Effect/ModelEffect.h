// A glTF model shown as a short-lived effect: the spinning lead marker on a
// person being led (type 0) and two expanding, fading explosions where an
// enemy tree fell (types 1 and 2). Drawn lit by the standard shader with its
// own alpha. The pool writes active, locked and fading. dead marks a spent
// explosion, which stays in its slot undrawn: the game removes none by it.
#pragma once

#include <d3d11.h>
#include <SimpleMath.h>

#include <cstdint>

class LxModel;

// 0 lead effect, 1 big explosion, 2 around explosion.
using ModelEffectType = int32_t;
constexpr int32_t ModelEffectTypeCount = 3;

class ModelEffect
{
public:
    LxModel* model = nullptr;  // belongs to the model cache
    DirectX::SimpleMath::Matrix world;
    DirectX::SimpleMath::Matrix rotation;
    DirectX::SimpleMath::Matrix scaling;
    DirectX::SimpleMath::Matrix placement;
    DirectX::SimpleMath::Vector3 scale{0.0f, 0.0f, 0.0f};
    float angle = 0.0f;  // degrees, never wrapped
    float alpha = 0.0f;
    bool active = false;
    bool locked = false;
    bool dead = false;
    bool fading = false;
    int32_t type = 0;
    ID3D11RasterizerState* cullNoneState = nullptr;
    ID3D11RasterizerState* cullBackState = nullptr;
    ID3D11BlendState* additiveBlend = nullptr;
    ID3D11BlendState* alphaBlend = nullptr;

    // Idle: scale 0, alpha 0, inactive, unlocked.
    explicit ModelEffect(int32_t type);
    ~ModelEffect();

    ModelEffect(const ModelEffect&) = delete;
    ModelEffect& operator=(const ModelEffect&) = delete;

    // Places the effect (ignored while locked): type 0 takes the whole matrix
    // and starts; types 1 and 2 take the x and z of its translation.
    void SetTransform(DirectX::SimpleMath::Matrix world);
    void Update();
    void Draw();

    // The model file of a type.
    static const char* ModelFile(int32_t type);
};
