// The lit model shader: its programs, the mesh input layout, the per-node and
// per-material blocks, and the drawing of whole models.
#pragma once

#include <d3d11.h>
#include <SimpleMath.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LxBuffer.h"

class LxModel;

// b0: written for every drawn mesh node.
struct cbObject
{
    DirectX::SimpleMath::Matrix g_mW;
    DirectX::SimpleMath::Vector2 g_UVOffset{0.0f, 0.0f};
    DirectX::SimpleMath::Vector2 g_UVTiling{1.0f, 1.0f};
    int32_t g_LightEnable = 1;
    float g_AlphaTestThreshold = 0.0f;
    float reserved[2] = {};
};

struct Material
{
    DirectX::SimpleMath::Vector4 BaseColor{0.0f, 0.0f, 0.0f, 0.0f};
    DirectX::SimpleMath::Vector3 Emissive{0.0f, 0.0f, 0.0f};
    float Metallic = 0.0f;
    float Roughness = 0.0f;
};

// b1: written for every drawn subset that names a material.
struct cbMaterial
{
    Material g_Material;
    float reserved[3] = {};
};

static_assert(sizeof(cbObject) == 96, "cbObject must match the shader block");
static_assert(offsetof(cbObject, g_UVOffset) == 64 && offsetof(cbObject, g_UVTiling) == 72
                  && offsetof(cbObject, g_LightEnable) == 80 && offsetof(cbObject, g_AlphaTestThreshold) == 84,
              "cbObject must match the shader block");
static_assert(sizeof(Material) == 36 && offsetof(Material, Emissive) == 16 && offsetof(Material, Metallic) == 28
                  && offsetof(Material, Roughness) == 32,
              "Material must match the shader struct");
static_assert(sizeof(cbMaterial) == 48, "cbMaterial must match the shader block");

class LxStandardShader
{
public:
    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11InputLayout* inputLayout = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    // The same pixel program without point lights and fog, bound instead of
    // pixelShader while the uploaded light and camera blocks use neither
    // (made by the first SetToDevice that can use it).
    ID3D11PixelShader* pixelShaderPlain = nullptr;
    // The plain program for materials without emissive and metallic-roughness
    // textures: two texture reads fewer for every pixel.
    ID3D11PixelShader* pixelShaderPlainNoMaps = nullptr;
    // The plain program's unlit path alone, for its draws with g_LightEnable 0.
    ID3D11PixelShader* pixelShaderPlainUnlit = nullptr;
    // Applied after each node's own matrix; drawers write their world matrix here.
    DirectX::SimpleMath::Matrix objectTransform;
    LxConstantBuffer<cbObject> objectCB;
    LxConstantBuffer<cbMaterial> materialCB;

    LxStandardShader() = default;
    ~LxStandardShader();

    LxStandardShader(const LxStandardShader&) = delete;
    LxStandardShader& operator=(const LxStandardShader&) = delete;

    // Frees what an earlier Init made, then creates everything again; false
    // (and nothing held) when a shader or the input layout is refused.
    bool Init();
    void Release();
    // Binds the programs, the layout and both blocks to slots 0 and 1.
    void SetToDevice();

    // nodeMatrices, when given, replace the nodes' own matrices by position.
    void DrawModel(LxModel* model, float alpha, const std::vector<DirectX::SimpleMath::Matrix>* nodeMatrices = nullptr);
    void DrawModelPlain(LxModel* model, const std::vector<DirectX::SimpleMath::Matrix>* nodeMatrices = nullptr);
    // The red damage flash; the alpha argument is not used.
    void DrawModelDamage(LxModel* model, float alpha,
                         const std::vector<DirectX::SimpleMath::Matrix>* nodeMatrices = nullptr);

    // All three GPU programs and the layout exist.
    bool IsReady() const { return vertexShader && inputLayout && pixelShader; }

private:
    enum class ColorRule { Faded, Plain, Damage };
    // Whether the uploaded blocks let the plain pixel program draw as the full one would.
    static bool PlainFits();
    bool plainBound_ = false;
    bool plainTried_ = false;
    bool mapsBound_ = true;  // slots 1 and 2 may hold textures
    ID3D11PixelShader* boundPixelShader_ = nullptr;
    void Draw(LxModel* model, ColorRule rule, float alpha, const std::vector<DirectX::SimpleMath::Matrix>* nodeMatrices);
};
