// Shared by the effect tests: the device and shaders brought up once per
// process on a hidden window, the standing states and a camera put back
// before each test, the back buffer read back and written as PNG.
#pragma once

#include <SimpleMath.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LxTexture.h"

namespace effecttest {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using DirectX::SimpleMath::Vector4;

constexpr int Width = 1280;
constexpr int Height = 720;

// Binds the states the device binds at start-up (cull back, depth LESS_EQUAL
// with writes, alpha blending, anisotropic wrap sampler) and puts the camera
// at (0, 0, -5) looking along +z.
void ResetDeviceState();

// A left-handed look-at camera with a 60-degree field of view, uploaded.
void SetCamera(const Vector3& eye, const Vector3& target);

// Clears colour (0-1 channels, opaque) and depth (1).
void Clear(float r, float g, float b);

struct Image {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    std::array<int, 4> At(int x, int y) const;
};
Image ReadBack();
bool SavePng(const Image& image, const std::string& path);

// The build directory: HALCYRA_BUILD_DIR, else the working directory.
std::string BuildDir();

// An opaque texture of one colour (0-255 channels) with the given alpha.
std::unique_ptr<LxTexture> SolidTexture(int width, int height, int r, int g, int b, int a = 255);

// Where the current camera puts a world point, in pixels.
std::array<float, 2> ScreenOf(const Vector3& world);

} // namespace effecttest
