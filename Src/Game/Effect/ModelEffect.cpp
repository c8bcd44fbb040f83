#include "Effect/ModelEffect.h"

#include "LxDirect3D.h"
#include "LxSafeRelease.h"
#include "ModelCache.h"
#include "Shader/LxShaderManager.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

constexpr float Pi = 3.14159265358979f;

struct TypeRule
{
    const char* file;
    float fadeIn;
    float alphaCap;
    float growth;      // per update and axis; 0: does not grow
    float fadeStart;   // scale x at which growth turns to fading
    float fadeOut;
};

const TypeRule Rules[ModelEffectTypeCount] = {
    {"Data/Effect/LeadEffect.gltf", 0.015f, 0.6f, 0.0f, 0.0f, 0.015f},
    {"Data/Effect/BigExplosion.gltf", 0.03f, 0.7f, 0.4f, 5.0f, 0.005f},
    {"Data/Effect/AroundExplosion.gltf", 0.03f, 0.7f, 0.8f, 8.0f, 0.01f},
};

// The pool creates types 0-2 only; any other value reads the lead effect's row
// rather than past the table.
const TypeRule& RuleOf(int32_t type)
{
    return Rules[(type >= 0 && type < ModelEffectTypeCount) ? type : 0];
}

} // namespace

const char* ModelEffect::ModelFile(int32_t type)
{
    return RuleOf(type).file;
}

ModelEffect::ModelEffect(int32_t type) : type(type)
{
    model = ModelCache::GetInstance().GetModel(ModelFile(type));
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    cullNoneState = d3d.CreateRasterizerState(D3D11_CULL_NONE, D3D11_FILL_SOLID, true, false);
    cullBackState = d3d.CreateRasterizerState(D3D11_CULL_BACK, D3D11_FILL_SOLID, true, false);
    additiveBlend = d3d.CreateBlendState(2);
    alphaBlend = d3d.CreateBlendState(1);
}

ModelEffect::~ModelEffect()
{
    LxSafeRelease(cullNoneState);
    LxSafeRelease(cullBackState);
    LxSafeRelease(additiveBlend);
    LxSafeRelease(alphaBlend);
}

void ModelEffect::SetTransform(Matrix world)
{
    if (locked)
        return;
    if (type == 0) {
        placement = world;
        active = true;
    } else {
        // Explosions stand on the ground under the tree.
        placement._41 = world._41;
        placement._43 = world._43;
    }
    scale = Vector3(1.0f, 1.0f, 1.0f);
}

void ModelEffect::Update()
{
    const TypeRule& rule = RuleOf(type);

    if (active) {
        if (!fading) {
            alpha += rule.fadeIn;
            if (alpha >= rule.alphaCap)
                alpha = rule.alphaCap;
        }
        if (type == 1 || type == 2) {
            scale += Vector3(rule.growth, rule.growth, rule.growth);
            if (scale.x >= rule.fadeStart)
                fading = true;
        }
    }

    if (type == 0)
        angle += 5.0f;

    scaling = Matrix::CreateScale(scale);
    rotation = Matrix::CreateRotationY(angle * Pi / 180.0f);
    world = scaling * rotation * placement;

    if (fading) {
        alpha -= rule.fadeOut;
        // The lead effect fades without end; its owner removes it.
        if (type != 0 && alpha <= 0.0f) {
            dead = true;
            alpha = 0.0f;
        }
    }
}

void ModelEffect::Draw()
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    if (!context)
        return;
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    const float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    ID3D11DepthStencilState* depthTestOnly = d3d.CreateDepthStencilState(true, false);
    context->OMSetDepthStencilState(depthTestOnly, 0);
    LxSafeRelease(depthTestOnly);

    context->RSSetState(cullNoneState);
    if (type == 0)
        context->OMSetBlendState(additiveBlend, blendFactor, 0xFFFFFFFF);

    shader.SetToDevice();
    shader.objectTransform = world;
    // At alpha 0 or below the pixel program would discard every pixel; idle
    // and faded-out effects stay in the pool (explosions for the whole play,
    // a lead marker until its person has left).
    if (alpha > 0.0f)
        shader.DrawModel(model, alpha, nullptr);

    if (type == 0)
        context->OMSetBlendState(alphaBlend, blendFactor, 0xFFFFFFFF);
    context->RSSetState(cullBackState);

    ID3D11DepthStencilState* depthOn = d3d.CreateDepthStencilState(true, true);
    context->OMSetDepthStencilState(depthOn, 0);
    LxSafeRelease(depthOn);
}
