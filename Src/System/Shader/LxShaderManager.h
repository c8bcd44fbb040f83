// The one owner of the three shaders and of the camera and light blocks that
// every 3D program reads at b7 and b8. There are no setters: writers change a
// block through Work() and upload it with WriteWorkData().
#pragma once

#include <SimpleMath.h>

#include <cstddef>
#include <cstdint>

#include "LxBuffer.h"
#include "EffectShader/LxEffectShader.h"
#include "SpriteShader/LxSpriteShader.h"
#include "StandardShader/LxStandardShader.h"

// b7, 160 bytes.
struct cbCamera
{
    DirectX::SimpleMath::Matrix g_mV;
    DirectX::SimpleMath::Matrix g_mP;
    DirectX::SimpleMath::Vector3 g_CamPos{0.0f, 0.0f, 0.0f};
    int32_t g_DistanceFogEnable = 0;
    DirectX::SimpleMath::Vector3 g_DistanceFogColor{1.0f, 1.0f, 1.0f};
    float g_DistanceFogDensity = 0.001f;
};

// One element of cbLight's g_PL: two registers.
struct PointLight
{
    DirectX::SimpleMath::Vector3 color{3.0f, 3.0f, 3.0f};
    float radius = 0.0f;
    DirectX::SimpleMath::Vector3 pos{0.0f, 0.0f, 0.0f};
    float tmp4 = 0.0f;
};

// b8, 3264 bytes.
struct cbLight
{
    static constexpr int MaxPointLights = 100;

    DirectX::SimpleMath::Vector3 g_AmbientLight{0.0f, 0.0f, 0.0f};
    float reserved0 = 0.0f;
    DirectX::SimpleMath::Vector3 g_DL_Dir{0.0f, -1.0f, 0.0f};
    float reserved1 = 0.0f;
    DirectX::SimpleMath::Vector3 g_DL_Color{1.0f, 1.0f, 1.0f};
    float reserved2 = 0.0f;
    PointLight g_PL[MaxPointLights];
    int32_t g_PL_Num = 0;  // 0..100
    float reserved3[3] = {};
};

static_assert(sizeof(cbCamera) == 160, "cbCamera must match the shader block");
static_assert(offsetof(cbCamera, g_mP) == 64 && offsetof(cbCamera, g_CamPos) == 128
                  && offsetof(cbCamera, g_DistanceFogEnable) == 140 && offsetof(cbCamera, g_DistanceFogColor) == 144
                  && offsetof(cbCamera, g_DistanceFogDensity) == 156,
              "cbCamera must match the shader block");
static_assert(sizeof(PointLight) == 32 && offsetof(PointLight, radius) == 12 && offsetof(PointLight, pos) == 16
                  && offsetof(PointLight, tmp4) == 28,
              "PointLight must match the shader struct");
static_assert(sizeof(cbLight) == 3264, "cbLight must match the shader block");
static_assert(offsetof(cbLight, g_DL_Dir) == 16 && offsetof(cbLight, g_DL_Color) == 32 && offsetof(cbLight, g_PL) == 48
                  && offsetof(cbLight, g_PL[99]) == 3216 && offsetof(cbLight, g_PL_Num) == 3248,
              "cbLight must match the shader block");

class LxShaderManager
{
public:
    static constexpr UINT CameraSlot = 7;
    static constexpr UINT LightSlot = 8;

    LxStandardShader standardShader;
    LxEffectShader effectShader;
    LxSpriteShader spriteShader;
    LxConstantBuffer<cbCamera> cameraCB;
    LxConstantBuffer<cbLight> lightCB;

    static LxShaderManager& GetInstance();

    // Needs the initialised device. Creates the shaders and both blocks, binds
    // the blocks to b7 and b8 for the rest of the run and writes the default
    // camera into the CPU copy (not uploaded). A shader that cannot be made is
    // named on stderr; the others still come up.
    void Init();
    // Before the device goes.
    void Release();

    LxShaderManager(const LxShaderManager&) = delete;
    LxShaderManager& operator=(const LxShaderManager&) = delete;

private:
    LxShaderManager() = default;
    ~LxShaderManager() = default;
};
