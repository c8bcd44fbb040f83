// The billboard shader: unlit, unfogged textured quads whose vertices carry
// their own colour, placed by one world matrix and seen through the camera.
#pragma once

#include <d3d11.h>
#include <SimpleMath.h>

#include <cstddef>
#include <cstdint>

#include "LxBuffer.h"

// 36 bytes, interleaved at input slot 0. Not the mesh vertex.
struct EffectVertex
{
    DirectX::SimpleMath::Vector3 pos{0.0f, 0.0f, 0.0f};
    DirectX::SimpleMath::Vector2 uv{0.0f, 0.0f};
    DirectX::SimpleMath::Vector4 color{0.0f, 0.0f, 0.0f, 0.0f};
};

// b0 of the effect programs.
struct cbPerObject
{
    DirectX::SimpleMath::Matrix g_mW;
    DirectX::SimpleMath::Vector2 g_UVOffset{0.0f, 0.0f};
    DirectX::SimpleMath::Vector2 g_UVTiling{1.0f, 1.0f};
    float g_AlphaTestThreshold = 0.0f;
    float reserved[3] = {};
};

static_assert(sizeof(EffectVertex) == 36 && offsetof(EffectVertex, uv) == 12 && offsetof(EffectVertex, color) == 20,
              "EffectVertex must match the input layout");
static_assert(sizeof(cbPerObject) == 96 && offsetof(cbPerObject, g_UVOffset) == 64
                  && offsetof(cbPerObject, g_UVTiling) == 72 && offsetof(cbPerObject, g_AlphaTestThreshold) == 80,
              "cbPerObject must match the shader block");

class LxEffectShader
{
public:
    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11InputLayout* inputLayout = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    LxConstantBuffer<cbPerObject> perObjectCB;

    LxEffectShader() = default;
    ~LxEffectShader();

    LxEffectShader(const LxEffectShader&) = delete;
    LxEffectShader& operator=(const LxEffectShader&) = delete;

    // Frees what an earlier Init made, then creates everything again; false
    // (and nothing held) when a shader or the input layout is refused.
    bool Init();
    void Release();
    // Binds the programs, the layout and the block to slot 0 of both stages.
    void SetToDevice();
    // Whether the sampler the pixel program reads with (slot 0, which it
    // leaves to the device) filters anisotropically on this machine.
    bool SamplesAnisotropically() const;

    bool IsReady() const { return vertexShader && inputLayout && pixelShader; }
};
