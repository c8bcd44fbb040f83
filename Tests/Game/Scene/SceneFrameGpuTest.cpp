// SceneBase::Frame on a real device: the scene's update, then the clear to white
// and depth 1, then its drawing.
#include "LxDirect3D.h"
#include "LxWindow.h"
#include "Scene/SceneManager.h"

#include <Testing/D3D11Hooks.h>
#include <Testing/Win32Hooks.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The stencil is always cleared to 0; only the colour and depth vary.
void ClearTo(float r, float g, float b, float depth)
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    const float colour[4] = {r, g, b, 1.0f};
    d3d.GetDeviceContext()->ClearRenderTargetView(d3d.GetBackBuffer()->RTV, colour);
    d3d.GetDeviceContext()->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL,
                                                  depth, 0);
}

// Paints in its update or in its drawing; keeps SceneBase::Frame.
class Painter : public SceneBase
{
public:
    // inDraw chooses between painting in Draw, after Frame's clear, and painting in Update, before
    // it.
    explicit Painter(bool inDraw) : m_inDraw(inDraw) {}
    void Update() override
    {
        // Red at depth 0.25, which Frame's clear must paint over.
        if (!m_inDraw)
            ClearTo(1, 0, 0, 0.25f);
    }
    void Draw() override
    {
        if (m_inDraw)
            ClearTo(0, 1, 0, 0.5f);
    }

private:
    bool m_inDraw;
};

struct Pixel {
    uint8_t rgba[4];
    float depth;
};

Pixel CentrePixel()
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    Pixel p = {};
    std::vector<uint8_t> rgba;
    UINT w = 0, h = 0;
    EXPECT_TRUE(lxtest::D3D11ReadBackBuffer(d3d.GetSwapChain(), rgba, &w, &h));
    // For 1280x720 the centre is row 360, column 640, so (360 * 1280 + 640) * 4 = 1845760 bytes.
    const size_t centre = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
    // If the read-back is short, the pixel stays zero and the checks fail rather than read out of
    // bounds.
    if (rgba.size() >= centre + 4)
        std::memcpy(p.rgba, &rgba[centre], 4);

    ID3D11Resource* res = nullptr;
    d3d.GetZBuffer()->DSV->GetResource(&res);
    std::vector<uint8_t> depth;
    EXPECT_TRUE(lxtest::D3D11ReadTexture(static_cast<ID3D11Texture2D*>(res), depth));
    // The same byte offset is used for the depth texel, which is copied as a float.
    if (depth.size() >= centre + 4)
        std::memcpy(&p.depth, &depth[centre], 4);
    // GetResource adds a reference, so it is released here.
    if (res)
        res->Release();
    return p;
}

TEST(SceneFrameGpuTest, EveryFrameBeginsWhiteAtDepthOneAndDrawsAfterTheClear)
{
    lxtest::ResetWin32();
    LxWindow window;
    ASSERT_TRUE(window.Create(1280, 720, "Halcyra  1.0.1", "Window"));
    std::string error;
    ASSERT_TRUE(LxDirect3D::GetInstance().Init(window.GetHWND(), 1280, 720, false, error)) << error;

    struct Case {
        const char* what;
        bool paintInDraw;
        uint8_t rgba[4];
        float depth;
    };
    const Case cases[] = {
        {"update's painting is cleared", false, {255, 255, 255, 255}, 1.0f},
        {"drawing comes after the clear", true, {0, 255, 0, 255}, 0.5f},
    };
    // A local manager, kept apart from the singleton the other tests use.
    SceneManager manager;
    for (const Case& c : cases) {
        // Blue at depth 0 beforehand, so a frame that skipped its clear shows blue and depth 0,
        // not what the previous case left.
        ClearTo(0, 0, 1, 0.0f);
        manager.ChangeScene(new Painter(c.paintInDraw));
        manager.Frame();
        Pixel p = CentrePixel();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p.rgba[i], c.rgba[i]) << c.what << ", channel " << i;
        EXPECT_FLOAT_EQ(p.depth, c.depth) << c.what;
    }
    // The last Painter is deleted through a frame before the device goes.
    manager.ChangeScene(nullptr);
    manager.Frame();
    LxDirect3D::GetInstance().Release();
    window.Release();
}

} // namespace
