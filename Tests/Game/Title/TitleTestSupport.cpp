/*
 * Shared support for the title and sprite tests: a global environment starts the application once
 * at Width by Height with audio rendered to memory and shuts it down after the last test. Tests
 * draw through the real device and then inspect pixels. ClearTo and SolidTexture set up the back
 * buffer and textures, ReadBack copies the swap chain into an RGBA Image, and FindColour measures
 * where a colour landed. LoadImageFile and SavePng use stb to compare pictures against files and
 * write screenshots.
 */
#include "TitleTestSupport.h"

#include "Application.h"
#include "LxDirect3D.h"
#include "Scene/SceneManager.h"
#include "Sound/SoundBoard.h"

#include <Testing/AudioHooks.h>
#include <Testing/D3D11Hooks.h>
#include <Testing/Win32Hooks.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace titletest {

namespace {

class AppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        lxtest::ResetWin32();
        lxtest::ResetAudioHooks();
        lxtest::SetAudioRenderToMemory(true);
        // An assertion failure here stops the environment before any test runs.
        ASSERT_TRUE(Application::GetInstance().Init(Width, Height));
        // Injected mouse buttons count only for a focused window.
        lxtest::FollowLatestWindowFocus();
    }
    void TearDown() override
    {
        // Scenes are dropped first and the board deleted before Shutdown, so nothing outlives the
        // engine and device.
        SceneManager::GetInstance().ChangeScene(nullptr);
        SceneManager::GetInstance().Frame();
        SoundBoard::DeleteInstance();
        Application::GetInstance().Shutdown();
        lxtest::ResetAudioHooks();
    }
};

// Registration happens during static initialisation, so merely linking this file installs the
// environment.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace

std::array<int, 4> Image::At(int x, int y) const
{
    // Four bytes per pixel, rows of width pixels with no padding: (x, y) = (2, 1) in a 10-wide
    // image starts at byte 48.
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Image ReadBack()
{
    Image image;
    UINT w = 0, h = 0;
    // The hook fills rgba and reports the buffer's size, which Image keeps as ints.
    EXPECT_TRUE(lxtest::D3D11ReadBackBuffer(LxDirect3D::GetInstance().GetSwapChain(), image.rgba, &w, &h));
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    return image;
}

void ClearTo(int r, int g, int b)
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    const float colour[4] = {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
    d3d.GetDeviceContext()->ClearRenderTargetView(d3d.GetBackBuffer()->RTV, colour);
    // Depth and stencil are reset too, so earlier draws cannot hide later quads.
    d3d.GetDeviceContext()->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
}

std::unique_ptr<LxTexture> SolidTexture(int width, int height, int r, int g, int b)
{
    // R8G8B8A8 stores red in the lowest byte on a little-endian machine, so red 255 packs to
    // 0xFF0000FF with full alpha.
    const uint32_t texel = static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
                           0xFF000000u;
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height, texel);
    D3D11_SUBRESOURCE_DATA data = {};
    data.pSysMem = texels.data();
    data.SysMemPitch = static_cast<UINT>(width * 4);
    auto texture = std::make_unique<LxTexture>();
    EXPECT_TRUE(texture->Create(static_cast<UINT>(width), static_cast<UINT>(height), DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data));
    return texture;
}

Image LoadImageFile(const std::string& path)
{
    Image image;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    // A failed load yields an empty Image of size zero.
    if (!pixels)
        return {};
    image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

bool SavePng(const Image& image, const std::string& path)
{
    std::error_code ec;
    // Creates the parent folder first; the error code keeps failure from throwing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

Box FindColour(const Image& image, int r, int g, int b)
{
    Box box;
    // Starting left and top at the far edge lets the first match set them through min.
    box.left = image.width;
    box.top = image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto p = image.At(x, y);
            // A tolerance of 2 per channel absorbs rounding in blending.
            if (std::abs(p[0] - r) > 2 || std::abs(p[1] - g) > 2 || std::abs(p[2] - b) > 2)
                continue;
            ++box.count;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

} // namespace titletest
