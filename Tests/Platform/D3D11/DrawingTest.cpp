// Pixels drawn through the layer and read back: the Direct3D conventions that
// OpenGL does not give by itself.
#include "D3D11TestSupport.h"

#include <D3D11/ShaderContainer.h>

#include <string>

namespace {

using Drawing = D3D11Fixture;

// Blending on render target 0 only, with ADD for colour and alpha and every channel written; the
// caller owns the returned state, which is null if creation failed.
ID3D11BlendState* MakeBlend(ID3D11Device* device, D3D11_BLEND src, D3D11_BLEND dst, D3D11_BLEND srcA, D3D11_BLEND dstA)
{
    D3D11_BLEND_DESC d{};
    d.RenderTarget[0] = {TRUE, src, dst, D3D11_BLEND_OP_ADD, srcA, dstA, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    ID3D11BlendState* s = nullptr;
    EXPECT_EQ(device->CreateBlendState(&d, &s), S_OK);
    return s;
}

TEST_F(Drawing, ClearsColourAndDepthWhateverTheBoundStates)
{
    // Clears ignore scissor and write masks.
    D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, TRUE, FALSE, FALSE};
    // The description turns on scissor testing; with the empty rectangle below, no pixel passes.
    ID3D11RasterizerState* scissor = nullptr;
    ASSERT_EQ(device->CreateRasterizerState(&rd, &scissor), S_OK);
    const D3D11_RECT none{0, 0, 0, 0};
    context->RSSetState(scissor);
    context->RSSetScissorRects(1, &none);
    D3D11_BLEND_DESC bd{};
    // The rest of the description stays zero, so blending is off and the write mask of 0 lets no
    // channel through.
    bd.RenderTarget[0].RenderTargetWriteMask = 0;
    ID3D11BlendState* noWrite = nullptr;
    ASSERT_EQ(device->CreateBlendState(&bd, &noWrite), S_OK);
    context->OMSetBlendState(noWrite, nullptr, 0xffffffff);
    Draw(FullScreen(0.5f, {1, 1, 1, 1}));  // draws with those states first

    // Expected bytes follow ToBytes: 0.25 gives 64, 0.5 gives 127.5 rounded to 128, 0.75 gives
    // 191, 1 gives 255.
    Clear(0.25f, 0.5f, 0.75f, 1.0f, 0.5f);
    // Four corners and the centre, so a clear cut short by the empty scissor would show at some of
    // them.
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {16, 16}})
        EXPECT_TRUE(Near(Pixel(x, y), {64, 128, 191, 255}));
    EXPECT_FLOAT_EQ(DepthAt(5, 7), 0.5f);
    scissor->Release();
    noWrite->Release();
}

struct BlendCase {
    const char* name;
    D3D11_BLEND src, dst, srcA, dstA;
    // Compared after ToBytes, so each value is rounded as the target stores it.
    std::array<float, 4> expected;  // for source (0.8, 0.6, 0.4, 0.5) over (0.2, 0.4, 0.6, 0.5)
};

TEST_F(Drawing, BlendModesOfTheGameWithinOneStep)
{
    // Worked, alpha gives 0.8 * 0.5 + 0.2 * 0.5 = 0.5 for red and 1 * 0.5 + 0.5 * 0.5 = 0.75 for
    // alpha; additive gives 0.4 + 0.2 = 0.6 red.
    const BlendCase cases[] = {
        {"replace", D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, {0.8f, 0.6f, 0.4f, 0.5f}},
        {"alpha", D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA,
         {0.8f * 0.5f + 0.2f * 0.5f, 0.6f * 0.5f + 0.4f * 0.5f, 0.4f * 0.5f + 0.6f * 0.5f, 0.5f + 0.5f * 0.5f}},
        {"additive", D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA,
         {0.8f * 0.5f + 0.2f, 0.6f * 0.5f + 0.4f, 0.4f * 0.5f + 0.6f, 0.5f + 0.5f * 0.5f}},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        ID3D11BlendState* blend = MakeBlend(device, c.src, c.dst, c.srcA, c.dstA);
        context->OMSetBlendState(blend, nullptr, 0xffffffff);
        // Reclears to the destination colour each time, so every case blends over the same (0.2,
        // 0.4, 0.6, 0.5).
        Clear(0.2f, 0.4f, 0.6f, 0.5f);
        Draw(FullScreen(0.5f, {0.8f, 0.6f, 0.4f, 0.5f}));
        EXPECT_TRUE(Near(Pixel(16, 16), ToBytes(c.expected)));
        blend->Release();
    }
}

TEST_F(Drawing, NullStatesAreTheDirect3DDefaults)
{
    // Default blend: none (the source replaces). Default depth: LESS with write.
    // Default rasterizer: clockwise front faces, back faces culled.
    Clear(0.2f, 0.4f, 0.6f, 0.5f, 1.0f);
    // After ClearState no blend, depth or rasterizer state is bound; the left half at z 0.5 passes
    // LESS against the cleared 1.0 and writes 0.5.
    Draw(Rect(-1, -1, 0, 1, 0.5f, {0.8f, 0.6f, 0.4f, 0.5f}));
    EXPECT_TRUE(Near(Pixel(8, 16), ToBytes({0.8f, 0.6f, 0.4f, 0.5f})));
    EXPECT_FLOAT_EQ(DepthAt(8, 16), 0.5f);
    Draw(Rect(-1, -1, 0, 1, 0.5f, {1, 0, 0, 1}));  // equal depth fails LESS
    EXPECT_TRUE(Near(Pixel(8, 16), ToBytes({0.8f, 0.6f, 0.4f, 0.5f})));
    std::vector<ColorVertex> ccw = Rect(0, -1, 1, 1, 0.5f, {0, 1, 0, 1});
    // Swapping the second and third vertex of each triangle turns its winding counter-clockwise,
    // so under default culling the right half stays the clear colour.
    std::swap(ccw[1], ccw[2]);
    std::swap(ccw[4], ccw[5]);
    Draw(ccw);
    EXPECT_TRUE(Near(Pixel(24, 16), ToBytes({0.2f, 0.4f, 0.6f, 0.5f})));
}

TEST_F(Drawing, DepthLessEqualWithWriteOnAndOff)
{
    struct Case {
        bool write;
        float depthAfter;
        std::array<float, 4> colourAfter;
    } cases[] = {
        {true, 0.5f, {0, 1, 0, 1}},   // the far quad fails against the written 0.5
        {false, 1.0f, {0, 0, 1, 1}},  // nothing written: the far quad passes against 1.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write ? "write on" : "write off");
        D3D11_DEPTH_STENCIL_DESC d{};
        d.DepthEnable = TRUE;
        d.DepthWriteMask = c.write ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO;
        d.DepthFunc = D3D11_COMPARISON_LESS_EQUAL;
        ID3D11DepthStencilState* state = nullptr;
        ASSERT_EQ(device->CreateDepthStencilState(&d, &state), S_OK);
        context->OMSetDepthStencilState(state, 0);
        Clear(0, 0, 0, 1, 1.0f);
        // Red at 0.5 passes LESS_EQUAL against the cleared 1.0 in both cases; only the write-on
        // case stores 0.5.
        Draw(FullScreen(0.5f, {1, 0, 0, 1}));
        Draw(FullScreen(0.5f, {0, 1, 0, 1}));  // equal depth passes LESS_EQUAL
        EXPECT_TRUE(Near(Pixel(16, 16), {0, 255, 0, 255}));
        // The blue quad at 0.75 is the one whose result depends on whether the red quad's depth
        // was written.
        Draw(FullScreen(0.75f, {0, 0, 1, 1}));
        EXPECT_TRUE(Near(Pixel(16, 16), ToBytes(c.colourAfter)));
        EXPECT_FLOAT_EQ(DepthAt(16, 16), c.depthAfter);
        state->Release();
    }
}

TEST_F(Drawing, DepthRangeIsZeroToOne)
{
    // z = 0 and z = 1 in clip space are inside; slightly outside is clipped.
    D3D11_DEPTH_STENCIL_DESC d{};
    d.DepthEnable = TRUE;
    d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    // ALWAYS lets each quad pass whatever is stored, so only clipping decides what is drawn.
    d.DepthFunc = D3D11_COMPARISON_ALWAYS;
    ID3D11DepthStencilState* always = nullptr;
    ASSERT_EQ(device->CreateDepthStencilState(&d, &always), S_OK);
    context->OMSetDepthStencilState(always, 0);
    // Depth cleared to 0.25, a value none of the quads carries, so an untouched pixel can be told
    // apart.
    Clear(0, 0, 0, 1, 0.25f);
    // Clip x -1..-0.5 covers pixel columns 0..7; the next quad covers 8..15 and the last 16..23,
    // where pixel 20 is read.
    Draw(Rect(-1, -1, -0.5f, 1, 0.0f, {1, 0, 0, 1}));
    Draw(Rect(-0.5f, -1, 0, 1, 1.0f, {0, 1, 0, 1}));
    // z of -0.01 lies below the near plane, so under the default depth clipping this quad leaves
    // depth 0.25 and the clear colour.
    Draw(Rect(0, -1, 0.5f, 1, -0.01f, {0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(DepthAt(4, 16), 0.0f);
    EXPECT_FLOAT_EQ(DepthAt(12, 16), 1.0f);
    EXPECT_FLOAT_EQ(DepthAt(20, 16), 0.25f);
    EXPECT_TRUE(Near(Pixel(20, 16), {0, 0, 0, 255}));
    always->Release();
}

TEST_F(Drawing, CullModesWithClockwiseFrontFaces)
{
    struct Case {
        D3D11_CULL_MODE cull;
        BOOL frontCounterClockwise;
        bool clockwiseShown, counterClockwiseShown;
    } cases[] = {
        {D3D11_CULL_NONE, FALSE, true, true},
        {D3D11_CULL_BACK, FALSE, true, false},
        {D3D11_CULL_FRONT, FALSE, false, true},
        {D3D11_CULL_BACK, TRUE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cull " << c.cull << " ccw " << c.frontCounterClockwise);
        // Depth clipping on, scissor off; only the cull mode and the winding taken as front change
        // between cases.
        D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, c.cull, c.frontCounterClockwise, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
        ID3D11RasterizerState* state = nullptr;
        ASSERT_EQ(device->CreateRasterizerState(&rd, &state), S_OK);
        context->RSSetState(state);
        Clear(0, 0, 0, 1);
        Draw(Rect(-1, -1, 0, 1, 0.5f, {1, 0, 0, 1}));  // left half, clockwise on screen
        std::vector<ColorVertex> ccw = Rect(0, -1, 1, 1, 0.5f, {0, 1, 0, 1});
        std::swap(ccw[1], ccw[2]);
        std::swap(ccw[4], ccw[5]);
        Draw(ccw);  // right half, counter-clockwise
        // Pixel 8 lies in the clockwise left half and pixel 24 in the counter-clockwise right
        // half; a culled half keeps the opaque black clear.
        EXPECT_TRUE(Near(Pixel(8, 16), c.clockwiseShown ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 255}));
        EXPECT_TRUE(Near(Pixel(24, 16), c.counterClockwiseShown ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 0, 255}));
        state->Release();
    }
}

TEST_F(Drawing, ViewportTopLeftIsTheTopOfTheTarget)
{
    // The viewport spans only rows 0..15, so a full-screen quad fills the upper half and row 28
    // keeps SetUp's transparent black.
    const D3D11_VIEWPORT top{0, 0, float(kSize), float(kSize) / 2, 0, 1};
    context->RSSetViewports(1, &top);
    Draw(FullScreen(0.5f, {1, 1, 1, 1}));
    EXPECT_TRUE(Near(Pixel(16, 4), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(Pixel(16, 28), {0, 0, 0, 0}));
    // Clip-space +y is up: the upper half of clip space lands in the upper rows.
    const D3D11_VIEWPORT all{0, 0, float(kSize), float(kSize), 0, 1};
    context->RSSetViewports(1, &all);
    Clear(0, 0, 0, 0);
    // Clip y 0..1 is the upper half of clip space; it lands in rows 0..15, where row 4 is read.
    Draw(Rect(-1, 0, 1, 1, 0.5f, {1, 0, 0, 1}));
    EXPECT_TRUE(Near(Pixel(16, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(16, 28), {0, 0, 0, 0}));
}

TEST_F(Drawing, ScissorRectCountsFromTheTop)
{
    D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, TRUE, FALSE, FALSE};
    ID3D11RasterizerState* state = nullptr;
    ASSERT_EQ(device->CreateRasterizerState(&rd, &state), S_OK);
    context->RSSetState(state);
    // Left 0, top 0, right 32, bottom 8: only rows 0..7 pass, so row 2 is drawn and row 20 is not.
    const D3D11_RECT r{0, 0, 32, 8};
    context->RSSetScissorRects(1, &r);
    Draw(FullScreen(0.5f, {1, 1, 1, 1}));
    EXPECT_TRUE(Near(Pixel(16, 2), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(Pixel(16, 20), {0, 0, 0, 0}));
    state->Release();
}

TEST_F(Drawing, RowMajorMatrixMovesTheTriangleAsOnDirect3D)
{
    // Row vector times matrix, translation in the fourth row, uploaded as written.
    const float m[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1};
    SetTransform(m);
    Draw(FullScreen(0.5f, {1, 1, 1, 1}));  // becomes x 0..1, y 0..1: the top-right quarter
    // One pixel in each quarter: (24, 8) inside the top-right quarter, the other three outside it.
    EXPECT_TRUE(Near(Pixel(24, 8), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(Pixel(8, 8), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(24, 24), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(8, 24), {0, 0, 0, 0}));
}

TEST_F(Drawing, VertexAndPixelStagesKeepTheirOwnConstantSlots)
{
    // VS b0 holds the matrix, PS b0 the tint: two buffers under one slot number.
    SetTint(0.5f, 1.0f, 0.25f, 1.0f);
    Draw(FullScreen(0.5f, {1, 1, 1, 1}));
    EXPECT_TRUE(Near(Pixel(16, 16), ToBytes({0.5f, 1.0f, 0.25f, 1.0f})));
    ID3D11Buffer* vsSlot = nullptr;
    ID3D11Buffer* psSlot = nullptr;
    // Each Get adds a reference to the buffer it returns, hence the SafeRelease calls at the end.
    context->VSGetConstantBuffers(0, 1, &vsSlot);
    context->PSGetConstantBuffers(0, 1, &psSlot);
    EXPECT_EQ(vsSlot, transform);
    EXPECT_EQ(psSlot, tint);
    SafeRelease(vsSlot);
    SafeRelease(psSlot);
}

TEST_F(Drawing, ConstantBufferFollowsHlslPacking)
{
    ID3D11PixelShader* packed = nullptr;
    ASSERT_EQ(device->CreatePixelShader(g_Packed_PS, sizeof g_Packed_PS, nullptr, &packed), S_OK);
    // 36 floats are 144 bytes, nine 16-byte registers; each index below is its byte offset divided
    // by 4.
    float block[36];
    for (float& f : block)
        f = 0.9f;  // anything read from a wrong place shows
    block[12 / 4] = 0.25f;         // g_b
    block[28 / 4] = 0.5f;          // g_d.y
    block[84 / 4] = 0.75f;         // g_m._42
    block[124 / 4] = 0.25f;        // g_items[1].w
    const int32_t count = 3;
    // Copied as bits, so the shader reads the integer 3, not the float 3.0 reinterpreted.
    std::memcpy(&block[128 / 4], &count, 4);  // g_count
    block[132 / 4] = 0.25f;        // g_f
    block[140 / 4] = 0.25f;        // g_g.y
    // A default-usage buffer filled at creation rather than through Write, bound to pixel slot 3.
    D3D11_BUFFER_DESC bd{sizeof block, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA init{block, 0, 0};
    ID3D11Buffer* cb = nullptr;
    ASSERT_EQ(device->CreateBuffer(&bd, &init, &cb), S_OK);
    UseTexturedShaders(packed);
    context->PSSetConstantBuffers(3, 1, &cb);
    Draw(std::vector<TexVertex>{{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}},
         D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_TRUE(Near(Pixel(16, 16), ToBytes({0.25f, 0.5f, 0.75f, 0.75f})));
    cb->Release();
    packed->Release();
}

// A 2x2 texture: red, green on the top row; blue, white below.
ID3D11ShaderResourceView* MakeQuadTexture(ID3D11Device* device)
{
    // Four bytes per texel, RGBA, rows top first.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    D3D11_TEXTURE2D_DESC td{2, 2, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    // Row pitch 8 bytes: two texels of four bytes.
    D3D11_SUBRESOURCE_DATA init{texels, 8, 0};
    ID3D11Texture2D* tex = nullptr;
    EXPECT_EQ(device->CreateTexture2D(&td, &init, &tex), S_OK);
    ID3D11ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device->CreateShaderResourceView(tex, nullptr, &srv), S_OK);
    tex->Release();  // the view keeps it
    return srv;
}

// v is 0 on the top clip edge, so texel row 0 should show at the top of the target; strip order is
// top-left, top-right, bottom-left, bottom-right.
const std::vector<TexVertex> kTexturedScreen = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};

TEST_F(Drawing, TextureRowZeroIsTheTopWithPointAndLinearSamplers)
{
    ID3D11ShaderResourceView* srv = MakeQuadTexture(device);
    UseTexturedShaders();
    context->PSSetShaderResources(0, 1, &srv);
    struct Case {
        D3D11_FILTER filter;
        Rgba topLeft, topRight, bottomLeft, bottomRight, centre;
    } cases[] = {
        {D3D11_FILTER_MIN_MAG_MIP_POINT, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255},
         {255, 255, 255, 255}},
        // Single-level texture under a mip-mapped linear filter; the centre averages all four.
        {D3D11_FILTER_MIN_MAG_MIP_LINEAR, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255},
         {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter);
        // Clamp addressing keeps edge pixels from mixing in texels of the opposite edge;
        // MaxAnisotropy 1 and LOD range 0 to FLOAT32_MAX.
        D3D11_SAMPLER_DESC sd{c.filter, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP,
                              0, 1, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
        ID3D11SamplerState* sampler = nullptr;
        ASSERT_EQ(device->CreateSamplerState(&sd, &sampler), S_OK);
        context->PSSetSamplers(0, 1, &sampler);
        Draw(kTexturedScreen, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        // Under linear filtering pixel 0 sits at texel coordinate 0.5 / 32 * 2 - 0.5 = -0.47,
        // which clamps onto texel 0, so even the corners show pure texel colours.
        EXPECT_TRUE(Near(Pixel(0, 0), c.topLeft));
        EXPECT_TRUE(Near(Pixel(31, 0), c.topRight));
        EXPECT_TRUE(Near(Pixel(0, 31), c.bottomLeft));
        EXPECT_TRUE(Near(Pixel(31, 31), c.bottomRight));
        // Only the linear case checks the centre; the point case's centre value is never read.
        if (c.filter != D3D11_FILTER_MIN_MAG_MIP_POINT) {
            std::vector<uint8_t> p = Pixels();
            // Between texel centres the colour is mixed: the middle four pixels average to grey.
            int sum = 0;
            for (auto [x, y] : {std::pair{15, 15}, {16, 15}, {15, 16}, {16, 16}})
                sum += p[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
            // Integer average of the four sums, within 8 of the expected 128.
            EXPECT_NEAR(sum / 4, c.centre[0], 8);
        }
        sampler->Release();
    }
    srv->Release();
}

TEST_F(Drawing, AnisotropicDefaultSamplerOfTheGameSamplesSingleLevelTextures)
{
    ID3D11ShaderResourceView* srv = MakeQuadTexture(device);
    UseTexturedShaders();
    context->PSSetShaderResources(0, 1, &srv);
    // Wrap addressing and anisotropy 4; the texture has only one mip level.
    D3D11_SAMPLER_DESC sd{D3D11_FILTER_ANISOTROPIC, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP,
                          0, 4, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
    ID3D11SamplerState* sampler = nullptr;
    ASSERT_EQ(device->CreateSamplerState(&sd, &sampler), S_OK);
    context->PSSetSamplers(0, 1, &sampler);
    Draw(kTexturedScreen, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_GT(Pixel(4, 4)[0], 128);  // mostly red, not the black of an incomplete texture
    // Pixel (27, 27) wraps between the bottom row's blue and white texels with a weight of about
    // 0.72 on them, so blue is near 183.
    EXPECT_GT(Pixel(27, 27)[2], 128);
    const std::vector<uint8_t> anisotropic = Pixels();
    sampler->Release();

    // Magnified, the anisotropic filter is the linear one.
    sd.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    ASSERT_EQ(device->CreateSamplerState(&sd, &sampler), S_OK);
    context->PSSetSamplers(0, 1, &sampler);
    Clear(0, 0, 0, 0, 1.0f);
    Draw(kTexturedScreen, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    // The whole picture must match byte for byte, not within a step.
    EXPECT_EQ(Pixels(), anisotropic);
    sampler->Release();
    srv->Release();
}

// 8x8 texels of vertical stripes two texels wide, white and black, with its
// whole mip chain: stripes one texel wide, then grey.
ID3D11ShaderResourceView* MakeStripesTexture(ID3D11Device* device)
{
    // Levels of 8, 4, 2 and 1 texels a side, each kept alive until CreateTexture2D has copied it.
    std::vector<uint8_t> levels[4];
    D3D11_SUBRESOURCE_DATA init[4];
    for (UINT level = 0, size = 8; level < 4; ++level, size /= 2) {
        for (UINT y = 0; y < size; ++y)
            for (UINT x = 0; x < size; ++x) {
                // Level 0 is white for x 0 and 1, black for 2 and 3, and so on; level 1 alternates
                // every texel; levels 2 and 3 are all 128.
                const uint8_t c = level == 0 ? ((x / 2) % 2 ? 0 : 255) : level == 1 ? (x % 2 ? 0 : 255) : 128;
                levels[level].insert(levels[level].end(), {c, c, c, 255});
            }
        // Row pitch is the level's width times four bytes.
        init[level] = {levels[level].data(), size * 4, 0};
    }
    D3D11_TEXTURE2D_DESC td{8, 8, 4, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    ID3D11Texture2D* tex = nullptr;
    EXPECT_EQ(device->CreateTexture2D(&td, init, &tex), S_OK);
    ID3D11ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device->CreateShaderResourceView(tex, nullptr, &srv), S_OK);
    tex->Release();
    return srv;
}

// Pixels of two pictures of the target that differ in any channel.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int count = 0;
    // Compares up to the shorter picture; two pictures of the same target compare every pixel.
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        count += std::memcmp(&a[i], &b[i], 4) != 0;
    return count;
}

// The game's anisotropic sampler on a floor seen at a grazing angle, where
// anisotropic and trilinear filtering differ: the far rows are minified along
// the depth many times more than across it. On the software rasteriser the
// layer filters it trilinearly, which is all the frame budget allows there.
TEST_F(Drawing, OnTheSoftwareRasteriserAnAnisotropicSamplerFiltersTrilinearly)
{
    struct FloorVertex {
        // w is carried into the rasteriser, so u and v are interpolated with perspective along the
        // floor.
        float x, y, z, w;  // clip space
        float u, v;        // in repeats of the texture
    };
    // The near edge along the bottom, the far edge eight times as far along
    // the top; a strip half a repeat wide near and four deep.
    const float far = 8.0f;
    // The far vertices divide by w = 8 to x of ±1, y 1 and z 0.5, the same depth as the near edge,
    // while their u spans four repeats against half a repeat near.
    const std::vector<FloorVertex> floor = {{-far, far, 0.5f * far, far, -2.0f, 4.0f},
                                            {far, far, 0.5f * far, far, 2.0f, 4.0f},
                                            {-1, -1, 0.5f, 1, -0.25f, 0.0f},
                                            {1, -1, 0.5f, 1, 0.25f, 0.0f}};
    // A float4 position at byte 0 and coordinates at byte 16, matching FloorVertex; checked
    // against the textured vertex program.
    const D3D11_INPUT_ELEMENT_DESC elems[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ID3D11InputLayout* layout = nullptr;
    ASSERT_EQ(device->CreateInputLayout(elems, 2, g_Textured_VS, sizeof g_Textured_VS, &layout), S_OK);
    UseTexturedShaders();
    // Replaces the layout UseTexturedShaders bound.
    context->IASetInputLayout(layout);

    using lxtest::D3D11Renderer;
    // The anisotropic sampler as the game makes it, at 4.
    auto picture = [&](D3D11_FILTER filter, D3D11Renderer renderer) {
        // Anisotropy 4 only for the anisotropic filter, 1 for the others.
        const UINT anisotropy = filter == D3D11_FILTER_ANISOTROPIC ? 4 : 1;
        D3D11_SAMPLER_DESC sd{filter, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP,
                              0, anisotropy, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
        // Only the sampler's creation runs under the requested renderer; the draw and read-back
        // always run after switching back to Software.
        lxtest::D3D11TakeRendererAs(renderer);
        ID3D11SamplerState* sampler = nullptr;
        EXPECT_EQ(device->CreateSamplerState(&sd, &sampler), S_OK);
        lxtest::D3D11TakeRendererAs(D3D11Renderer::Software);
        context->PSSetSamplers(0, 1, &sampler);
        Clear(0, 0, 0, 0, 1.0f);
        Draw(floor, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        // Unbound and released, so that the next equal description makes a
        // sampler of its own.
        ID3D11SamplerState* none = nullptr;
        context->PSSetSamplers(0, 1, &none);
        SafeRelease(sampler);
        return Pixels();
    };
    struct Case {
        const char* name;
        ID3D11ShaderResourceView* texture;
    };
    const Case cases[] = {
        {"mip-mapped stripes", MakeStripesTexture(device)},
        {"a single-level texture", MakeQuadTexture(device)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context->PSSetShaderResources(0, 1, &c.texture);
        // The baseline: a trilinear sampler made under Software.
        const std::vector<uint8_t> trilinear = picture(D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11Renderer::Software);
        // Honoured, the anisotropy shows: the picture can tell the filters apart.
        EXPECT_GT(DifferingPixels(picture(D3D11_FILTER_ANISOTROPIC, D3D11Renderer::Hardware), trilinear), 32);
        // An anisotropic sampler made under Software must give the trilinear picture exactly.
        EXPECT_EQ(DifferingPixels(picture(D3D11_FILTER_ANISOTROPIC, D3D11Renderer::Software), trilinear), 0);
        ID3D11ShaderResourceView* none = nullptr;
        // Unbound before release, so the next case starts with only its own texture bound.
        context->PSSetShaderResources(0, 1, &none);
        c.texture->Release();
    }
    layout->Release();
}

TEST_F(Drawing, NullShaderResourceSamplesTransparentBlack)
{
    // Cleared to opaque white, so a skipped draw would leave white rather than the expected (0, 0,
    // 0, 0).
    Clear(1, 1, 1, 1);
    UseTexturedShaders();
    ID3D11ShaderResourceView* none = nullptr;
    context->PSSetShaderResources(0, 1, &none);
    Draw(kTexturedScreen, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_TRUE(Near(Pixel(16, 16), {0, 0, 0, 0}));
}

TEST_F(Drawing, WithoutAVertexBufferNothingIsDrawn)
{
    Clear(0, 0, 1, 1);
    // Counters reset right before the draw, so only this one call is counted.
    lxtest::D3D11ResetCounters();
    ID3D11Buffer* none = nullptr;
    const UINT zero = 0;
    context->IASetVertexBuffers(0, 1, &none, &zero, &zero);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Six vertices asked for with no buffer bound; the target must keep the blue clear.
    context->Draw(6, 0);
    EXPECT_TRUE(Near(Pixel(16, 16), {0, 0, 255, 255}));
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 0u);
    EXPECT_EQ(lxtest::D3D11GetCounters().skippedDraws, 1u);
}

// Programs are compiled at their first draw; one that OpenGL refuses then
// skips its draws (with a message) and leaves every other program working.
TEST_F(Drawing, AShaderOpenGLRefusesSkipsOnlyItsOwnDraws)
{
    lxshader::Container c;
    // The colour pixel program is read back into its container, its GLSL replaced by text that
    // does not compile, and written again.
    ASSERT_TRUE(lxshader::Read(g_Color_PS, sizeof g_Color_PS, c));
    c.glsl = "#version 450\nvoid main() { this is not GLSL }\n";
    const std::vector<uint8_t> broken = lxshader::Write(c);
    ID3D11PixelShader* ps = nullptr;
    // Creation still succeeds; the refusal comes only at the first draw.
    ASSERT_EQ(device->CreatePixelShader(broken.data(), broken.size(), nullptr, &ps), S_OK);

    Clear(0, 0, 1, 1);
    lxtest::D3D11ResetCounters();
    context->PSSetShader(ps, nullptr, 0);
    ::testing::internal::CaptureStderr();
    Draw(FullScreen(0.5f, {1, 0, 0, 1}));
    Draw(FullScreen(0.5f, {1, 0, 0, 1}));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("shader refused by OpenGL"), std::string::npos) << said;
    // The second search starts one character past the first match, so a repeated message would be
    // found.
    EXPECT_EQ(said.find("shader refused", said.find("shader refused") + 1), std::string::npos) << "said once";
    EXPECT_TRUE(Near(Pixel(16, 16), {0, 0, 255, 255}));
    // Both draws skipped with the broken program bound, while the message appeared once.
    EXPECT_EQ(lxtest::D3D11GetCounters().skippedDraws, 2u);

    // Rebinding the working programs must draw again; draws counts 1, since the skipped draws were
    // not counted there.
    UseColorShaders();
    Draw(FullScreen(0.5f, {0, 1, 0, 1}));
    EXPECT_TRUE(Near(Pixel(16, 16), {0, 255, 0, 255}));
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 1u);
    ps->Release();
}

TEST_F(Drawing, IndexedTriangleStripWithSixteenBitIndices)
{
    // Four indices drawn as a strip give two triangles covering the whole target.
    const uint16_t indices[] = {0, 1, 2, 3};
    D3D11_BUFFER_DESC bd{sizeof indices, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA init{indices, 0, 0};
    ID3D11Buffer* ib = nullptr;
    ASSERT_EQ(device->CreateBuffer(&bd, &init, &ib), S_OK);
    std::vector<ColorVertex> strip = {{-1, 1, 0.5f, 1, 1, 0, 1}, {1, 1, 0.5f, 1, 1, 0, 1}, {-1, -1, 0.5f, 1, 1, 0, 1},
                                      {1, -1, 0.5f, 1, 1, 0, 1}};
    // Filled by hand because Draw issues a non-indexed draw.
    Write(vertices, strip.data(), strip.size() * sizeof(ColorVertex));
    const UINT stride = sizeof(ColorVertex), offset = 0;
    context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    context->IASetIndexBuffer(ib, DXGI_FORMAT_R16_UINT, 0);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    context->DrawIndexed(4, 0, 0);
    // Opposite corners lie in different triangles of the strip, so both must be yellow.
    EXPECT_TRUE(Near(Pixel(2, 2), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(29, 29), {255, 255, 0, 255}));
    ib->Release();
}

TEST_F(Drawing, EightBitColourVertexInputIsNormalised)
{
    // The mesh vertex's colour: four unsigned bytes, red in the lowest.
    struct MeshVertex {
        float x, y, z;
        uint32_t color;
    };
    const D3D11_INPUT_ELEMENT_DESC elems[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ID3D11InputLayout* layout = nullptr;
    // The same colour vertex program reads COLOR, now from four UNORM bytes turned into floats
    // 0..1.
    ASSERT_EQ(device->CreateInputLayout(elems, 2, g_Color_VS, sizeof g_Color_VS, &layout), S_OK);
    context->IASetInputLayout(layout);
    // Stored little-endian, the lowest byte comes first in memory and is read as red; 0x80 gives
    // 128 / 255, written back as 128.
    const uint32_t c = 0xff4080ffu;  // r 255, g 128, b 64, a 255
    Draw(std::vector<MeshVertex>{{-1, 1, 0.5f, c}, {1, 1, 0.5f, c}, {-1, -1, 0.5f, c}, {1, -1, 0.5f, c}},
         D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_TRUE(Near(Pixel(16, 16), {255, 128, 64, 255}));
    layout->Release();
}

} // namespace
