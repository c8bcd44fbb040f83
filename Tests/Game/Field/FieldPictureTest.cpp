// One view of the play field (ground, sky, the level's scenery and its clouds,
// drawn as bench_field draws them) must look as it did before the renderer
// was tuned for speed: within 1/255 per channel. A whole picture would be
// large to keep, so the recorded reference is a summary of every 8x8 tile,
// per channel its least, mean and greatest value (field-reference.png: three
// 160x90 panels side by side). A picture within 1/255 of the old one keeps
// every one of those within 1; a changed edge, texel or shade moves them.
// The field is the one a play scene builds for itself; its clouds stand where
// the level build's rand draws put them, so a change in those draws moves them
// and shows here too. The picture of this run is left in
// <build>/screenshots/field.png.
#include "FieldScene.h"

#include "Application.h"
#include "LxDirect3D.h"
#include "LxWindow.h"

#include "Support/BuildPaths.h"

#include <DirectXTex.h>
#include <Testing/AudioHooks.h>
#include <Testing/D3D11Hooks.h>

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::string BuildDir()
{
    const char* dir = std::getenv("HALCYRA_BUILD_DIR");
    return dir && *dir ? dir : std::filesystem::current_path().string();
}

std::string ReferencePath()
{
    return (lxtest::SourceDir() / "Tests" / "Game" / "Field" / "field-reference.png").string();
}

// The field comes from a real play scene, which wants the whole application.
bool ReadyApplication()
{
    if (LxDirect3D::GetInstance().GetDevice())
        return true;
    lxtest::SetAudioRenderToMemory(true);
    return Application::GetInstance().Init(kWidth, kHeight);
}

// The frame the play scene would show with the player among the houses at
// (0, -150): clouds updated once after their spawn, then drawn.
std::vector<uint8_t> RenderHousesView(field::FieldScene& scene)
{
    const field::CameraSpot spot = field::BenchSpots()[1];
    scene.SetCamera(spot);
    scene.ResetClouds();
    scene.Frame(spot, true);
    std::vector<uint8_t> rgba;
    UINT w = 0, h = 0;
    EXPECT_TRUE(lxtest::D3D11ReadBackBuffer(LxDirect3D::GetInstance().GetSwapChain(), rgba, &w, &h));
    EXPECT_EQ(int(w), kWidth);
    EXPECT_EQ(int(h), kHeight);
    // Alpha is whatever the blending left; the screen does not show it.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return rgba;
}

constexpr int kTile = 8;
constexpr int kTilesX = kWidth / kTile;
constexpr int kTilesY = kHeight / kTile;

// Least, mean and greatest value of each tile and channel, as three panels of
// RGBA pixels (alpha 255).
std::vector<uint8_t> TileSummary(const std::vector<uint8_t>& rgba)
{
    const int w = kTilesX * 3;
    std::vector<uint8_t> out(size_t(w) * kTilesY * 4, 255);
    for (int ty = 0; ty < kTilesY; ++ty)
        for (int tx = 0; tx < kTilesX; ++tx)
            for (int c = 0; c < 3; ++c) {
                int lo = 255, hi = 0, sum = 0;
                for (int y = ty * kTile; y < (ty + 1) * kTile; ++y)
                    for (int x = tx * kTile; x < (tx + 1) * kTile; ++x) {
                        const int v = rgba[(size_t(y) * kWidth + size_t(x)) * 4 + size_t(c)];
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                        sum += v;
                    }
                const int mean = (2 * sum + kTile * kTile) / (2 * kTile * kTile);  // rounded half up
                const int values[3] = {lo, mean, hi};
                for (int panel = 0; panel < 3; ++panel)
                    out[(size_t(ty) * w + size_t(panel * kTilesX + tx)) * 4 + size_t(c)] = uint8_t(values[panel]);
            }
    return out;
}

// Read through the game's image reader by its wide name, decoded from UTF-8:
// the narrow one is CP932, which cannot spell every folder the tree may be
// cloned into.
bool LoadReference(std::vector<uint8_t>& rgba)
{
    DirectX::TexMetadata md;
    DirectX::ScratchImage image;
    if (FAILED(DirectX::LoadFromWICFile(LxToWideString(ReferencePath(), CP_UTF8).c_str(), DirectX::WIC_FLAGS_NONE, &md, image)) ||
        md.format != DXGI_FORMAT_R8G8B8A8_UNORM || md.width != size_t(kTilesX * 3) || md.height != size_t(kTilesY))
        return false;
    rgba.assign(image.GetPixels(), image.GetPixels() + image.GetPixelsSize());
    return true;
}

TEST(FieldPicture, HousesViewMatchesTheRecordedPicture)
{
    ASSERT_TRUE(ReadyApplication());
    field::FieldScene scene;
    ASSERT_TRUE(scene.Init());
    ASSERT_EQ(scene.sceneryCount(), 685u);
    ASSERT_EQ(scene.cloudCount(), 330u);
    const std::vector<uint8_t> got = RenderHousesView(scene);
    scene.Release();
    ASSERT_EQ(got.size(), size_t(kWidth) * kHeight * 4);

    const std::filesystem::path shots = std::filesystem::path(BuildDir()) / "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(stbi_write_png((shots / "field.png").string().c_str(), kWidth, kHeight, 4, got.data(), kWidth * 4));
    const std::vector<uint8_t> summary = TileSummary(got);
    // Recording a new reference is a deliberate act: only with this variable set.
    if (const char* record = std::getenv("HALCYRA_RECORD_FIELD_REFERENCE"); record && *record) {
        ASSERT_TRUE(stbi_write_png(ReferencePath().c_str(), kTilesX * 3, kTilesY, 4, summary.data(), kTilesX * 3 * 4));
        GTEST_SKIP() << "reference recorded at " << ReferencePath();
    }

    std::vector<uint8_t> want;
    ASSERT_TRUE(LoadReference(want)) << ReferencePath();
    ASSERT_EQ(want.size(), summary.size());
    const char* panels[3] = {"least", "mean", "greatest"};
    int off = 0, worst = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const int d = std::abs(int(want[i]) - int(summary[i]));
        worst = std::max(worst, d);
        if (d > 1 && ++off <= 10) {
            const size_t px = i / 4;
            const int x = int(px % size_t(kTilesX * 3)), y = int(px / size_t(kTilesX * 3));
            ADD_FAILURE() << panels[x / kTilesX] << " value of channel " << i % 4 << " in the tile at pixel ("
                          << (x % kTilesX) * kTile << ", " << y * kTile << ") is " << int(summary[i]) << ", was "
                          << int(want[i]);
        }
    }
    EXPECT_EQ(off, 0) << "tile values more than 1/255 away; worst " << worst;
    Application::GetInstance().Shutdown();
}

} // namespace
