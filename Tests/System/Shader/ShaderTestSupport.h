// Shared by the shader tests: one window and device per process, the shader
// manager brought up on it, small textures and models made on the spot, and
// the back buffer read back as RGBA8.
#pragma once

#include <windows.h>
#include <d3d11.h>
#include <SimpleMath.h>

#include <Testing/D3D11Hooks.h>

#include "LxDirect3D.h"
#include "LxModel.h"
#include "Shader/LxShaderManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace shadertest {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector2;
using DirectX::SimpleMath::Vector3;
using DirectX::SimpleMath::Vector4;

constexpr int Width = 1280;
constexpr int Height = 720;

// Device at 1280x720 and the shader manager initialised on it, with the
// camera and light blocks reset to their construction values, the default
// camera written and both uploaded.
LxShaderManager& ReadyShaders();

// Clears colour (RGBA) and depth (1).
void ClearTarget(const Vector4& color);

struct Image {
    std::vector<uint8_t> rgba;
    UINT width = 0;
    UINT height = 0;
    std::array<int, 4> At(int x, int y) const;
};
Image ReadBack();

// A 2D RGBA8 texture from texels (top row first).
std::shared_ptr<LxTexture> MakeTexture(UINT width, UINT height, const std::vector<uint32_t>& rgbaTexels);
// Packs 8-bit channels, red in the low byte.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}

// A unit cube (edges from -0.5 to 0.5) as one mesh node with one subset of
// material 0; faces wound clockwise seen from outside.
std::shared_ptr<LxMesh> MakeCubeMesh(uint32_t vertexColor = 0xFFFFFFFF);
std::unique_ptr<LxModel> MakeCubeModel(const LxMaterial& material, uint32_t vertexColor = 0xFFFFFFFF);

// Disarms forced failures when a test leaves, whatever happened in it.
struct FailureGuard {
    ~FailureGuard() { lxtest::D3D11ResetFailures(); }
};

// A COM reference released at scope end.
template <class T>
struct Ref {
    T* p = nullptr;
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref()
    {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* get() const { return p; }
};

} // namespace shadertest
