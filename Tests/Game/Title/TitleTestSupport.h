// Shared by the title and sprite tests: the application brought up once per
// process (window, device, shaders, audio rendering to memory), the back
// buffer read back, and small textures made on the spot.
#pragma once

#include "LxTexture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace titletest {

constexpr int Width = 1280;
constexpr int Height = 720;

struct Image {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    std::array<int, 4> At(int x, int y) const;
};

// Buffer 0 of the swap chain, top row first.
Image ReadBack();
// Clears the back buffer to an opaque colour (0-255 channels) and depth to 1.
void ClearTo(int r, int g, int b);
// A texture of one opaque colour.
std::unique_ptr<LxTexture> SolidTexture(int width, int height, int r, int g, int b);
// An image file decoded to RGBA8 (empty on failure).
Image LoadImageFile(const std::string& path);
// Writes the image as PNG, making the folder when needed.
bool SavePng(const Image& image, const std::string& path);

// Pixels of exactly one colour (within 2 per channel), as an inclusive box.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    int count = 0;
};
Box FindColour(const Image& image, int r, int g, int b);

} // namespace titletest
