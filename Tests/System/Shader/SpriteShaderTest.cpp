/*
 * Checks the sprite shader by drawing a 4x2 texture of distinct colours and reading the frame
 * back. It covers placement by pivot and transform, source rectangles, tint and the alpha cut, and
 * the saving and restoring of states around single draws and Begin/End passes. It also covers
 * missing textures, Release followed by Init, and failed creation. SetUp resets the shared
 * shaders, clears the sprite block, makes the texture and clears to opaque black. TearDown ends
 * any pass a test left open and resets again, and the FailureGuard member disarms forced failures
 * however a test exits.
 */
#include "ShaderTestSupport.h"

#include <gtest/gtest.h>

using namespace shadertest;

namespace {

// 4x2 texels, each its own colour; the top row first.
const std::vector<uint32_t> Checker = {
    Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 255),   Rgba(0, 0, 255, 255),   Rgba(255, 255, 0, 255),
    Rgba(0, 255, 255, 255), Rgba(255, 0, 255, 255), Rgba(128, 128, 128, 255), Rgba(255, 255, 255, 255),
};

std::array<int, 4> Texel(int i)
{
    const uint32_t t = Checker[size_t(i)];
    // The inverse of Rgba: the red channel is the low byte.
    return {int(t & 0xFF), int((t >> 8) & 0xFF), int((t >> 16) & 0xFF), int(t >> 24)};
}

// Only red, green and blue are compared, each within 1; alpha is ignored.
void ExpectRgb(const std::array<int, 4>& got, const std::array<int, 4>& want, const std::string& what)
{
    EXPECT_NEAR(got[0], want[0], 1) << what;
    EXPECT_NEAR(got[1], want[1], 1) << what;
    EXPECT_NEAR(got[2], want[2], 1) << what;
}

class SpriteShaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = &ReadyShaders();
        sprite = &manager->spriteShader;
        context = LxDirect3D::GetInstance().GetDeviceContext();
        // The sprite block is reset to its construction values so that a transform written by an
        // earlier test does not move this test's quads.
        sprite->spriteCB.Work() = cbSprite{};
        checker = MakeTexture(4, 2, Checker);
        ClearTarget(Vector4(0, 0, 0, 1));
    }
    void TearDown() override
    {
        // Ending first lets a pass left open put back the states it saved before ReadyShaders
        // binds the start-up ones.
        sprite->End();
        ReadyShaders();
    }

    LxShaderManager* manager = nullptr;
    LxSpriteShader* sprite = nullptr;
    ID3D11DeviceContext* context = nullptr;
    std::shared_ptr<LxTexture> checker;
    const float white[4] = {1, 1, 1, 1};
    // Pivot fractions: (0.5, 0.5) centres the quad on its position, and (0, 0) makes it extend
    // right and up from its position.
    const float centred[2] = {0.5f, 0.5f};
    const float corner[2] = {0.0f, 0.0f};
    // Destroyed with the fixture, after TearDown has run.
    FailureGuard guard;
};

} // namespace

TEST_F(SpriteShaderTest, QuadLandsWherePivotAndTransformPutIt)
{
    // Sprite coordinates put (0, 0) at the screen centre with y up. In the centred case, x -50..50
    // covers columns 640-50 = 590 through 640+50-1 = 689, and y 25 down to -25 covers rows 360-25
    // = 335 through 384. With a scale of 2 and a corner pivot moved to (-300, -200), the quad
    // spans x -300..-100, which is columns 340..539, and rows 360+100 = 460 through 360+200-1 =
    // 559.
    struct Case {
        const char* name;
        Matrix transform;
        const float* pivot;
        int left, top, right, bottom;  // covered pixels, inclusive; top row of the texture at `top`
    } cases[] = {
        // 100x50 centred on the screen centre: x -50..50, y -25..25.
        {"centred", Matrix::Identity, centred, 590, 335, 689, 384},
        // Pivot (0, 0): x 0..100, y 0..50, above and right of the centre.
        {"corner pivot", Matrix::Identity, corner, 640, 310, 739, 359},
        // Scaled twice, then moved to (-300, -200): x -300..-100, y -200..-100.
        {"scale then move", Matrix::CreateScale(2.0f) * Matrix::CreateTranslation(-300, -200, 0), corner, 340, 460,
         539, 559},
    };
    for (const Case& c : cases) {
        ClearTarget(Vector4(0, 0, 0, 1));
        // Only the work copy is written here; the placement checks pass only if DrawTex makes the
        // transform reach the GPU.
        sprite->spriteCB.Work().g_mTransform = c.transform;
        // A null source draws the whole texture, so all eight texels appear.
        sprite->DrawTex(checker.get(), 0, 0, 100, 50, nullptr, white, c.pivot);
        const Image image = ReadBack();
        // In the centred case, w = 100 and h = 50, so each texel's cell is 25x25 pixels.
        const int w = c.right - c.left + 1, h = c.bottom - c.top + 1;
        // Each probe stays one pixel in from a cell's top-left and two in from its bottom-right,
        // away from boundaries where rounding could pick a neighbour. For texel 5 of the centred
        // quad: x0 = 590+25+1 = 616, y0 = 335+25+1 = 361, x1 = 590+50-2 = 638, y1 = 335+50-2 =
        // 383.
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 4; ++tx) {
                // Near both corners of each texel's cell.
                const int x0 = c.left + tx * w / 4 + 1, y0 = c.top + ty * h / 2 + 1;
                const int x1 = c.left + (tx + 1) * w / 4 - 2, y1 = c.top + (ty + 1) * h / 2 - 2;
                ExpectRgb(image.At(x0, y0), Texel(ty * 4 + tx), c.name);
                ExpectRgb(image.At(x1, y1), Texel(ty * 4 + tx), c.name);
            }
        // Edges: the first and last covered pixels and their neighbours outside.
        ExpectRgb(image.At(c.left, c.top), Texel(0), std::string(c.name) + " top left");
        // The last covered pixel shows texel 7, the bottom-right one.
        ExpectRgb(image.At(c.right, c.bottom), Texel(7), std::string(c.name) + " bottom right");
        // Pixels just outside the quad must still hold the clear black.
        ExpectRgb(image.At(c.left - 1, c.top), {0, 0, 0, 255}, std::string(c.name) + " left of it");
        ExpectRgb(image.At(c.right + 1, c.bottom), {0, 0, 0, 255}, std::string(c.name) + " right of it");
        ExpectRgb(image.At(c.left, c.top - 1), {0, 0, 0, 255}, std::string(c.name) + " above it");
        ExpectRgb(image.At(c.right, c.bottom + 1), {0, 0, 0, 255}, std::string(c.name) + " below it");
    }
}

TEST_F(SpriteShaderTest, SourceRectangleColourAndAlphaCut)
{
    // Texels 1 and 2 of the top row, stretched over 100x50.
    const int source[4] = {1, 0, 2, 1};
    // The tint multiplies the texel. Green (0,255,0) becomes (0,127.5,0), read as 128, and blue
    // (0,0,255) becomes about 64 after the 0.25 factor.
    const float tint[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    sprite->DrawTex(checker.get(), 0, 0, 100, 50, source, tint, centred);
    Image image = ReadBack();
    // Column 600 lies in the left half of the quad (590..639), where texel 1 is stretched; column
    // 680 lies in the right half, where texel 2 is.
    ExpectRgb(image.At(600, 350), {0, 128, 0, 255}, "texel 1 tinted");
    ExpectRgb(image.At(680, 380), {0, 0, 64, 255}, "texel 2 tinted");

    // A null colour keeps the tint written last.
    ClearTarget(Vector4(0, 0, 0, 1));
    sprite->DrawTex(checker.get(), 0, 0, 100, 50, nullptr, nullptr, centred);
    image = ReadBack();
    // The kept tint turns red texel 0 into (255,0,0) and white texel 7 into (255,128,64).
    ExpectRgb(image.At(600, 340), {255, 0, 0, 255}, "texel 0 tinted");
    ExpectRgb(image.At(685, 380), {255, 128, 64, 255}, "texel 7 tinted");

    // Below 0.1 of texel alpha the pixel is dropped whatever the tint; 26/255 is kept.
    Ref<ID3D11BlendState> replace;
    // This blend state is used so the target stores the shader's alpha unchanged, which lets the
    // kept pixel's alpha be read back.
    replace.p = LxDirect3D::GetInstance().CreateBlendState(0);
    const float factor[4] = {0, 0, 0, 0};
    context->OMSetBlendState(replace.get(), factor, 0xFFFFFFFF);
    auto faint = MakeTexture(2, 1, {Rgba(255, 0, 0, 25), Rgba(0, 255, 0, 26)});
    // The target is cleared to transparent black, so a dropped pixel reads back as all zeros.
    ClearTarget(Vector4(0, 0, 0, 0));
    // A tint alpha of 4 would lift texel alpha 25/255 ≈ 0.098 to about 0.39, yet the pixel is
    // still cut, which shows the cut tests texel alpha before the tint. The kept texel comes out
    // at 26 × 4 = 104.
    const float opaque[4] = {1, 1, 1, 4};
    sprite->DrawTex(faint.get(), 0, 0, 100, 50, nullptr, opaque, centred);
    image = ReadBack();
    EXPECT_EQ(image.At(600, 360), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(image.At(680, 360)[1], 255);
    EXPECT_NEAR(image.At(680, 360)[3], 104, 1);
}

TEST_F(SpriteShaderTest, LoneDrawTexPutsBackTheStatesItFound)
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    Ref<ID3D11DepthStencilState> depth;
    // Unusual states and a stencil ref of 3 are set so that a correct restore cannot be confused
    // with start-up states or the sprite's own states.
    depth.p = d3d.CreateDepthStencilState(true, false);
    Ref<ID3D11RasterizerState> raster;
    raster.p = d3d.CreateRasterizerState(D3D11_CULL_FRONT, D3D11_FILL_WIREFRAME, false, true);
    Ref<ID3D11SamplerState> sampler;
    sampler.p = d3d.CreateSamplerState(1, 0, 1, true);
    context->OMSetDepthStencilState(depth.get(), 3);
    context->RSSetState(raster.get());
    context->PSSetSamplers(0, 1, &sampler.p);
    ID3D11Device* device = d3d.GetDevice();
    // Live objects are counted before the draw so that a reference kept on a saved state would
    // show up as a higher count.
    const size_t live = lxtest::D3D11LiveObjectCount(device);

    // Outside a pass, DrawTex has to save states, bind its own, draw and restore them by itself,
    // leaving no pass open.
    sprite->DrawTex(checker.get(), 0, 0, 10, 10, nullptr, white, centred);
    EXPECT_FALSE(sprite->begun);

    Ref<ID3D11DepthStencilState> gotDepth;
    UINT ref = 0;
    // D3D11 Get calls add a reference to what they return, and each Ref releases it at scope end.
    context->OMGetDepthStencilState(&gotDepth, &ref);
    Ref<ID3D11RasterizerState> gotRaster;
    context->RSGetState(&gotRaster);
    Ref<ID3D11SamplerState> gotSampler;
    context->PSGetSamplers(0, 1, &gotSampler);
    EXPECT_EQ(gotDepth.get(), depth.get());
    EXPECT_EQ(ref, 3u);
    EXPECT_EQ(gotRaster.get(), raster.get());
    EXPECT_EQ(gotSampler.get(), sampler.get());
    // Once the states are restored, the saved pointers must be cleared.
    EXPECT_EQ(sprite->savedDepthState, nullptr);
    EXPECT_EQ(sprite->savedRasterState, nullptr);
    EXPECT_EQ(sprite->savedSampler, nullptr);
    // Nothing is held on to: no reference of a saved state is left behind.
    EXPECT_EQ(lxtest::D3D11LiveObjectCount(device), live);

    Ref<ID3D11ShaderResourceView> view;
    // The texture must not be left bound to pixel slot 0 after the draw.
    context->PSGetShaderResources(0, 1, &view);
    EXPECT_EQ(view.get(), nullptr);
}

TEST_F(SpriteShaderTest, APassBindsItsStatesAndASecondBeginSavesNothing)
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    Ref<ID3D11DepthStencilState> first;
    first.p = d3d.CreateDepthStencilState(true, false);
    // A stencil ref of 5 identifies this state when it is restored at End.
    context->OMSetDepthStencilState(first.get(), 5);

    // With false as the first argument, the pass binds pointSampler, as checked below.
    sprite->Begin(false, true);
    {
        Ref<ID3D11DepthStencilState> inPass;
        // ref is seeded with 9, so the check for 0 fails unless the Get call really wrote it.
        UINT ref = 9;
        context->OMGetDepthStencilState(&inPass, &ref);
        EXPECT_EQ(inPass.get(), sprite->depthOffState);
        EXPECT_EQ(ref, 0u);
        Ref<ID3D11SamplerState> sampler;
        context->PSGetSamplers(0, 1, &sampler);
        EXPECT_EQ(sampler.get(), sprite->pointSampler);
        Ref<ID3D11RasterizerState> raster;
        context->RSGetState(&raster);
        EXPECT_EQ(raster.get(), sprite->rasterState);
        // The projection of the 1280x720 viewport.
        EXPECT_FLOAT_EQ(sprite->projection._11, 2.0f / 1280.0f);
        EXPECT_FLOAT_EQ(sprite->projection._22, 2.0f / 720.0f);
        EXPECT_FLOAT_EQ(sprite->projection._33, 1.0f);
        EXPECT_FLOAT_EQ(sprite->projection._44, 1.0f);
    }
    // A second Begin, here with the linear sampler, saves nothing new.
    Ref<ID3D11DepthStencilState> second;
    second.p = d3d.CreateDepthStencilState(false, true);
    // A different state is bound between the two Begins. If the second Begin saved it, End would
    // restore this state instead of first with ref 5.
    context->OMSetDepthStencilState(second.get(), 7);
    sprite->Begin(true, false);
    // A DrawTex inside a pass leaves the pass open.
    sprite->DrawTex(checker.get(), 0, 0, 10, 10, nullptr, white, centred);
    EXPECT_TRUE(sprite->begun);
    sprite->End();
    EXPECT_FALSE(sprite->begun);

    Ref<ID3D11DepthStencilState> restored;
    UINT ref = 0;
    context->OMGetDepthStencilState(&restored, &ref);
    EXPECT_EQ(restored.get(), first.get());
    EXPECT_EQ(ref, 5u);

    // A further End does nothing.
    context->OMSetDepthStencilState(second.get(), 7);
    // The pass is already closed, so End must leave the state bound just before it, with its ref
    // of 7, untouched.
    sprite->End();
    Ref<ID3D11DepthStencilState> after;
    context->OMGetDepthStencilState(&after, &ref);
    EXPECT_EQ(after.get(), second.get());
    EXPECT_EQ(ref, 7u);
}

TEST_F(SpriteShaderTest, MissingOrEmptyTextureDrawsNothing)
{
    auto empty = std::make_shared<LxTexture>();
    const int source[4] = {0, 0, 4, 4};
    lxtest::D3D11ResetCounters();
    sprite->DrawTex(nullptr, 0, 0, 10, 10, nullptr, white, centred);
    sprite->DrawTex(empty.get(), 0, 0, 10, 10, source, white, centred);
    // Both counters stay at zero, so neither call reached the device at all, not even as a skipped
    // draw.
    EXPECT_EQ(lxtest::D3D11GetCounters().draws + lxtest::D3D11GetCounters().skippedDraws, 0u);
    EXPECT_FALSE(sprite->begun);
    // Nothing was saved, so both draws returned before any state was touched.
    EXPECT_EQ(sprite->savedDepthState, nullptr);
}

TEST_F(SpriteShaderTest, WorksAgainAfterReleaseAndInit)
{
    // A second Release on an already released shader must be harmless.
    sprite->Release();
    sprite->Release();
    EXPECT_FALSE(sprite->IsReady());
    // The block is marked for upload, so a buffer created again by Init receives its contents.
    EXPECT_TRUE(sprite->spriteCB.IsDirty());
    lxtest::D3D11ResetCounters();
    sprite->DrawTex(checker.get(), 0, 0, 100, 50, nullptr, white, centred);
    // A released shader issues no draw.
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 0u);

    ASSERT_TRUE(sprite->Init());
    sprite->DrawTex(checker.get(), 0, 0, 100, 50, nullptr, white, centred);
    // (600, 340) lies in the top-left texel's cell of the centred quad.
    ExpectRgb(ReadBack().At(600, 340), Texel(0), "after Init");
}

TEST_F(SpriteShaderTest, FailedCreationLeavesNothing)
{
    // The failure is forced at pixel shader creation, and every piece checked below must be null
    // afterwards, whichever of them had already been created.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::PixelShader);
    EXPECT_FALSE(sprite->Init());
    EXPECT_EQ(sprite->vertexShader, nullptr);
    EXPECT_EQ(sprite->inputLayout, nullptr);
    EXPECT_EQ(sprite->pixelShader, nullptr);
    EXPECT_EQ(sprite->pointSampler, nullptr);
    EXPECT_EQ(sprite->spriteCB.GetBuffer(), nullptr);
}
