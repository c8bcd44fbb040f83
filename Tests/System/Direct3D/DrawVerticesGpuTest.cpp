// Drawing through DrawVertices on the real device, read back from the swap chain.
#include "D3DTestSupport.h"

#include "g_Color_PS.h"
#include "g_Color_VS.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace d3dtest;

namespace {

// One 16-byte register holding the colour the pixel shader reads from constant buffer slot 0.
struct ColorBlock {
    float rgba[4];
};

struct Pixel {
    uint8_t r, g, b, a;
};

class DrawVerticesGpu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh device is needed so the blend test's first case sees the state Init left bound,
        // and not one an earlier test set.
        LxDirect3D& d3d = FreshDevice();
        ID3D11Device* device = d3d.GetDevice();
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->CreateVertexShader(g_Color_VS, sizeof(g_Color_VS), nullptr, &m_vs), S_OK);
        ASSERT_EQ(device->CreatePixelShader(g_Color_PS, sizeof(g_Color_PS), nullptr, &m_ps), S_OK);
        // Only a position is read. Strides wider than 12 bytes, such as the 20-byte sprite vertex,
        // still work because the extra bytes are skipped.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ASSERT_EQ(device->CreateInputLayout(elements, 1, g_Color_VS, sizeof(g_Color_VS), &m_layout), S_OK);
        // Creating from nullptr uploads the work copy as the buffer's first content.
        ASSERT_TRUE(m_color.Create(nullptr));

        ID3D11DeviceContext* ctx = d3d.GetDeviceContext();
        ctx->VSSetShader(m_vs, nullptr, 0);
        ctx->PSSetShader(m_ps, nullptr, 0);
        ctx->IASetInputLayout(m_layout);
        ID3D11Buffer* cb = m_color.GetBuffer();
        ctx->PSSetConstantBuffers(0, 1, &cb);
    }

    // Each object is released in the reverse order of its creation. The null checks cover a SetUp
    // that stopped at a failed assertion.
    void TearDown() override
    {
        m_color.Release();
        if (m_layout)
            m_layout->Release();
        if (m_ps)
            m_ps->Release();
        if (m_vs)
            m_vs->Release();
    }

    // Depth is cleared to 1.0, so every triangle at z = 0.5 passes the depth test.
    void Clear(const float rgba[4])
    {
        LxDirect3D& d3d = LxDirect3D::GetInstance();
        d3d.GetDeviceContext()->ClearRenderTargetView(d3d.GetBackBuffer()->RTV, rgba);
        d3d.GetDeviceContext()->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL,
                                                      1.0f, 0);
    }

    void SetColor(const float rgba[4])
    {
        // Writing through Work marks the block dirty, so WriteWorkData uploads the new colour.
        std::copy(rgba, rgba + 4, m_color.Work().rgba);
        m_color.WriteWorkData();
    }

    // A triangle over the whole target, clockwise as Direct3D's fronts are.
    void DrawFullScreen()
    {
        // The corners (-1,-1), (-1,3) and (3,-1) enclose the whole clip square from -1 to 1. The
        // stride of 12 covers three floats per vertex.
        const float vertices[] = {-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f};
        LxDirect3D::GetInstance().DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 3, vertices, 12);
    }

    std::vector<uint8_t> ReadBack()
    {
        std::vector<uint8_t> rgba;
        UINT w = 0, h = 0;
        EXPECT_TRUE(lxtest::D3D11ReadBackBuffer(LxDirect3D::GetInstance().GetSwapChain(), rgba, &w, &h));
        EXPECT_EQ(w, static_cast<UINT>(Width));
        EXPECT_EQ(h, static_cast<UINT>(Height));
        return rgba;
    }

    static Pixel At(const std::vector<uint8_t>& rgba, int x, int y)
    {
        // Rows are stored top to bottom at 4 bytes a pixel. For example, (1279, 719) gives (719 ×
        // 1280 + 1279) × 4 = 3686396, the last pixel.
        const size_t i = (static_cast<size_t>(y) * Width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }

    static void ExpectNear(Pixel p, const float expected[4])
    {
        const uint8_t got[4] = {p.r, p.g, p.b, p.a};
        for (int c = 0; c < 4; ++c)
            EXPECT_LE(std::fabs(got[c] - expected[c] * 255.0f), 1.0f) << "channel " << c << ": " << int(got[c]);
    }

    ID3D11VertexShader* m_vs = nullptr;
    ID3D11PixelShader* m_ps = nullptr;
    ID3D11InputLayout* m_layout = nullptr;
    LxConstantBuffer<ColorBlock> m_color;
};

// The destination as the 8-bit target holds it.
float Q(float v)
{
    // For example, 0.2 becomes round(51)/255 = 0.2, so these destinations survive storage exactly.
    return std::round(v * 255.0f) / 255.0f;
}

} // namespace

TEST_F(DrawVerticesGpu, EachBlendModeAndTheStateInitLeavesBlendTheirWay)
{
    const float dst[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    const float src[4] = {0.8f, 0.4f, 0.2f, 0.5f};
    const float d[4] = {Q(dst[0]), Q(dst[1]), Q(dst[2]), Q(dst[3])};
    // The source alpha of 0.5 weights the source colour in every case except the replace mode.
    const float a = src[3];

    struct Case {
        int mode;   // -1: the state Init left bound
        float expected[4];
    };
    // For example, in mode 1 the red channel is 0.8 × 0.5 + 0.2 × 0.5 = 0.5 (127.5 of 255). Mode 2
    // adds instead, giving 0.8 × 0.5 + 0.2 = 0.6. Its alpha is 0.5 + 1 × 0.5 = 1.
    const Case cases[] = {
        {-1, {src[0] * a + d[0] * (1 - a), src[1] * a + d[1] * (1 - a), src[2] * a + d[2] * (1 - a), a + d[3] * (1 - a)}},
        {0, {src[0], src[1], src[2], src[3]}},
        {1, {src[0] * a + d[0] * (1 - a), src[1] * a + d[1] * (1 - a), src[2] * a + d[2] * (1 - a), a + d[3] * (1 - a)}},
        {2, {src[0] * a + d[0], src[1] * a + d[1], src[2] * a + d[2], a + d[3] * (1 - a)}},
    };
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    SetColor(src);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ID3D11BlendState* state = nullptr;
        // Case -1 binds nothing, so it must stay first. A later position would test the mode set
        // before it instead.
        if (c.mode >= 0) {
            state = d3d.CreateBlendState(c.mode);
            ASSERT_NE(state, nullptr);
            const float factor[4] = {0, 0, 0, 0};
            d3d.GetDeviceContext()->OMSetBlendState(state, factor, 0xFFFFFFFF);
            // The context keeps its own reference to a bound state, so the test's reference can
            // go.
            state->Release();
        }
        Clear(dst);
        DrawFullScreen();
        const auto rgba = ReadBack();
        // The centre and two opposite corners show the triangle covers the whole target.
        ExpectNear(At(rgba, Width / 2, Height / 2), c.expected);
        ExpectNear(At(rgba, 0, 0), c.expected);
        ExpectNear(At(rgba, Width - 1, Height - 1), c.expected);
    }
}

TEST_F(DrawVerticesGpu, SpriteStripOf80BytesDrawsItsQuad)
{
    // The sprite shader's case: 4 vertices of 20 bytes (position, then a texture coordinate).
    struct SpriteVertex {
        float pos[3];
        float uv[2];
    };
    const SpriteVertex quad[4] = {
        {{-1.0f, 0.0f, 0.5f}, {0, 1}},
        {{-1.0f, 1.0f, 0.5f}, {0, 0}},
        {{0.0f, 0.0f, 0.5f}, {1, 1}},
        {{0.0f, 1.0f, 0.5f}, {1, 0}},
    };
    const float black[4] = {0, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    Clear(black);
    SetColor(green);
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    // Strip order 0-1-2 is counter-clockwise on screen: no culling, as the sprite shader binds.
    ID3D11RasterizerState* noCull = d3d.CreateRasterizerState(D3D11_CULL_NONE, D3D11_FILL_SOLID, true, false);
    d3d.GetDeviceContext()->RSSetState(noCull);
    noCull->Release();
    // Four vertices of 20 bytes make 80 bytes.
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, quad, sizeof(SpriteVertex));

    ID3D11Buffer* bound = nullptr;
    UINT stride = 0, offset = 0;
    d3d.GetDeviceContext()->IAGetVertexBuffers(0, 1, &bound, &stride, &offset);
    EXPECT_EQ(bound, d3d.GetDynamicBuffer(1).GetBuffer());   // the 160-byte buffer
    // The stride given is bound as is, not the 12 bytes the input layout reads.
    EXPECT_EQ(stride, 20u);
    if (bound)
        bound->Release();

    const auto rgba = ReadBack();
    // Clip y runs up, so the quad's x from -1 to 0 and y from 0 to 1 land in the top-left quarter
    // on screen.
    ExpectNear(At(rgba, Width / 4, Height / 4), green);          // top-left quarter
    ExpectNear(At(rgba, 3 * Width / 4, Height / 4), black);
    ExpectNear(At(rgba, Width / 4, 3 * Height / 4), black);
}

TEST_F(DrawVerticesGpu, FailedMapDrawsNothingRatherThanStaleVertices)
{
    FailureGuard guard;
    const float black[4] = {0, 0, 0, 1};
    const float red[4] = {1, 0, 0, 1};
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    const float mode0[4] = {0, 0, 0, 0};
    // The replace mode makes the red exact, whatever is beneath it.
    ID3D11BlendState* replace = d3d.CreateBlendState(0);
    d3d.GetDeviceContext()->OMSetBlendState(replace, mode0, 0xFFFFFFFF);
    replace->Release();
    SetColor(red);

    // The full-screen triangle goes into the 80-byte buffer...
    Clear(black);
    DrawFullScreen();
    // The previous draw leaves the full-screen triangle's vertices in the buffer.
    ExpectNear(At(ReadBack(), Width / 2, Height / 2), red);

    // ...where it would still be found if a failed write went on to draw.
    Clear(black);
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Map);
    // This triangle covers only the top-left corner pixels, so a red centre could only come from
    // the stale vertices.
    const float tiny[] = {-1, -1, 0.5f, -1, -0.99f, 0.5f, -0.99f, -1, 0.5f};
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 3, tiny, 12);
    ExpectNear(At(ReadBack(), Width / 2, Height / 2), black);
}
