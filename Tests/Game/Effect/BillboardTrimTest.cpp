// The quad a billboard hands the rasteriser: cut to the part of its cell
// whose texels can show, and drawing the same picture as the whole quad.
#include "EffectTestSupport.h"
#include "Support/TempFolder.h"

#include "Effect/BillboardCellBounds.h"
#include "Effect/BillboardEffect.h"
#include "LxDirect3D.h"
#include "ModelCache.h"
#include "Shader/LxShaderManager.h"

#include <Testing/D3D11Hooks.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace effecttest;
using DirectX::SimpleMath::Vector2;

namespace {

struct Box {
    int x0, y0, x1, y1;  // inclusive texel bounds
};

AlphaCoverage Sheet(int width, int height, std::initializer_list<Box> boxes)
{
    AlphaCoverage sheet;
    sheet.width = width;
    sheet.height = height;
    sheet.covered.assign(static_cast<size_t>(width * height), 0);
    for (const Box& b : boxes)
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x)
                sheet.covered[static_cast<size_t>(y * width + x)] = 1;
    return sheet;
}

// A quad as BillboardEffect lays it out, showing the given cell.
void CellQuad(EffectVertex v[4], float left, float top, float right, float bottom)
{
    v[0].pos = Vector3(-10, 12, 0);
    v[1].pos = Vector3(10, 12, 0);
    v[2].pos = Vector3(-10, -12, 0);
    v[3].pos = Vector3(10, -12, 0);
    v[0].uv = Vector2(left, top);
    v[1].uv = Vector2(right, top);
    v[2].uv = Vector2(left, bottom);
    v[3].uv = Vector2(right, bottom);
    for (int i = 0; i < 4; ++i)
        v[i].color = Vector4(1, 0.5f, 0.25f, 0.1f + 0.1f * float(i));
}

// The texture coordinates the whole quad of CellQuad gives a point of its plane.
Vector2 WholeQuadUv(const EffectVertex whole[4], const Vector3& p)
{
    const float s = (p.x + 10.0f) / 20.0f;
    const float t = (12.0f - p.y) / 24.0f;
    return Vector2(whole[0].uv.x + s * (whole[1].uv.x - whole[0].uv.x), whole[0].uv.y + t * (whole[2].uv.y - whole[0].uv.y));
}

// A 32x16 sheet of two 16x16 cells: a 2x2 blob at texels (1-2, 12-13) of
// cell 0, cell 1 empty.
Image CornerBlobPicture()
{
    Image picture;
    picture.width = 32;
    picture.height = 16;
    picture.rgba.assign(32 * 16 * 4, 200);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            picture.rgba[static_cast<size_t>((y * 32 + x) * 4 + 3)] = (x >= 1 && x <= 2 && y >= 12 && y <= 13) ? 90 : 0;
    return picture;
}

} // namespace

TEST(BillboardCellBounds, LiveSpanIsTheCoveredBoxReadFromTheCellWidenedByTwoTexels)
{
    struct Case {
        const char* name;
        std::initializer_list<Box> boxes;
        float x0, x1;  // the cell, texel units; every cell spans rows 0-16
        QuadSpan want;
    };
    const float n = 16.0f;
    const Case cases[] = {
        {"blob in a corner", {{1, 12, 2, 13}}, 0, 16, {0, 5 / n, 10 / n, 1, false}},
        {"blob in the middle", {{7, 5, 8, 5}}, 0, 16, {5 / n, 11 / n, 3 / n, 8 / n, false}},
        {"empty cell", {{1, 12, 2, 13}}, 16, 32, {0, 1, 0, 1, true}},
        {"full cell", {{0, 0, 15, 15}}, 0, 16, {0, 1, 0, 1, false}},
        {"neighbour's first column is read", {{16, 4, 16, 4}}, 0, 16, {14 / n, 1, 2 / n, 7 / n, false}},
        {"past the right edge wraps to column 0", {{0, 8, 0, 8}}, 16, 32, {14 / n, 1, 6 / n, 11 / n, false}},
        {"a cell past the sheet wraps onto cell 0", {{7, 5, 8, 5}}, 32, 48, {5 / n, 11 / n, 3 / n, 8 / n, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AlphaCoverage sheet = Sheet(32, 16, c.boxes);
        const QuadSpan got = LiveCellSpan(sheet, c.x0, 0, c.x1, 16);
        EXPECT_EQ(got.empty, c.want.empty);
        if (c.want.empty)
            continue;
        EXPECT_FLOAT_EQ(got.s0, c.want.s0);
        EXPECT_FLOAT_EQ(got.s1, c.want.s1);
        EXPECT_FLOAT_EQ(got.t0, c.want.t0);
        EXPECT_FLOAT_EQ(got.t1, c.want.t1);
    }
}

TEST(BillboardCellBounds, CoverageReadsAlphaOfSingleLevelImagesOnly)
{
    DirectX::ScratchImage rgba;
    ASSERT_TRUE(SUCCEEDED(rgba.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 1, 1, 1)));
    const uint8_t alphas[4] = {0, 1, 255, 0};
    for (int x = 0; x < 4; ++x) {
        std::memset(rgba.GetPixels() + x * 4, 255, 3);
        rgba.GetPixels()[x * 4 + 3] = alphas[x];
    }
    AlphaCoverage coverage;
    ASSERT_TRUE(AlphaCoverageFromImage(rgba, coverage));
    EXPECT_EQ(coverage.covered, (std::vector<uint8_t>{0, 1, 1, 0}));

    DirectX::ScratchImage floats;
    ASSERT_TRUE(SUCCEEDED(floats.Initialize2D(DXGI_FORMAT_R32G32B32A32_FLOAT, 4, 1, 1, 1)));
    const float floatAlphas[4] = {0.0f, -0.0f, 0.25f, std::numeric_limits<float>::quiet_NaN()};
    for (int x = 0; x < 4; ++x)
        std::memcpy(floats.GetPixels() + x * 16 + 12, &floatAlphas[x], 4);
    ASSERT_TRUE(AlphaCoverageFromImage(floats, coverage));
    EXPECT_EQ(coverage.covered, (std::vector<uint8_t>{0, 0, 1, 1}));

    DirectX::ScratchImage chain, red;
    ASSERT_TRUE(SUCCEEDED(chain.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 1, 3)));
    EXPECT_FALSE(AlphaCoverageFromImage(chain, coverage));
    ASSERT_TRUE(SUCCEEDED(red.Initialize2D(DXGI_FORMAT_R8_UNORM, 4, 4, 1, 1)));
    EXPECT_FALSE(AlphaCoverageFromImage(red, coverage));
}

TEST(BillboardCellBounds, TrimmedCornersKeepTheCoordinatesTheWholeQuadGivesThem)
{
    EffectVertex whole[4], cut[4];
    CellQuad(whole, 0.5f, 0.0f, 1.0f, 1.0f);

    TrimQuad(whole, QuadSpan{0.125f, 0.75f, 0.5f, 1.0f, false}, cut);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vector2 want = WholeQuadUv(whole, cut[i].pos);
        EXPECT_NEAR(cut[i].uv.x, want.x, 1e-6f);
        EXPECT_NEAR(cut[i].uv.y, want.y, 1e-6f);
        EXPECT_FLOAT_EQ(cut[i].pos.z, 0.0f);
        EXPECT_EQ(cut[i].color, whole[i].color);
    }
    EXPECT_FLOAT_EQ(cut[0].pos.x, -7.5f);
    EXPECT_FLOAT_EQ(cut[3].pos.x, 5.0f);
    EXPECT_FLOAT_EQ(cut[0].pos.y, 0.0f);
    // An untouched side keeps its corners bit for bit.
    EXPECT_EQ(cut[3].pos.y, whole[3].pos.y);
    EXPECT_EQ(cut[3].uv.y, whole[3].uv.y);

    TrimQuad(whole, QuadSpan{0, 1, 0, 1, true}, cut);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(cut[i].pos, cut[0].pos) << "an empty cell leaves a quad of no area";
}

TEST(BillboardCellBounds, SpanOfATextureComesFromTheDecodeThatLoadedItAndOnlyASingleLevelOneIsCut)
{
    const TempFolder folder("billboard-trim");
    const std::string path = (folder.Path() / "corner_blob.png").string();
    const std::string unnotedPath = (folder.Path() / "corner_blob_unnoted.png").string();
    ASSERT_TRUE(SavePng(CornerBlobPicture(), path));
    ASSERT_TRUE(SavePng(CornerBlobPicture(), unnotedPath));
    EffectVertex cell0[4], cell1[4];
    CellQuad(cell0, 0.0f, 0.0f, 0.5f, 1.0f);
    CellQuad(cell1, 0.5f, 0.0f, 1.0f, 1.0f);

    auto plain = std::make_unique<LxTexture>();
    ASSERT_TRUE(plain->Load(path, false, false, false, NoteBillboardSheet));
    ASSERT_EQ(plain->Desc.MipLevels, 1u);
    // Spans come from what the load decoded: the file is not read again, so
    // damaging it now changes nothing.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "\x89PNG\r\n";
    const QuadSpan corner = BillboardCellSpan(plain.get(), cell0);
    EXPECT_FALSE(corner.empty);
    EXPECT_FLOAT_EQ(corner.s0, 0.0f);
    EXPECT_FLOAT_EQ(corner.s1, 5.0f / 16.0f);
    EXPECT_FLOAT_EQ(corner.t0, 10.0f / 16.0f);
    EXPECT_FLOAT_EQ(corner.t1, 1.0f);
    EXPECT_TRUE(BillboardCellSpan(plain.get(), cell1).empty);

    // The switch for picture comparisons gives whole quads.
    SetBillboardTrimming(false);
    const QuadSpan off = BillboardCellSpan(plain.get(), cell1);
    SetBillboardTrimming(true);
    EXPECT_FALSE(off.empty);
    EXPECT_EQ(off.s1 - off.s0, 1.0f);

    auto whole = [&](const LxTexture* texture) {
        const QuadSpan span = BillboardCellSpan(texture, cell1);
        return !span.empty && span.s0 == 0.0f && span.s1 == 1.0f && span.t0 == 0.0f && span.t1 == 1.0f;
    };
    struct Case {
        const char* name;
        const std::string& file;
        bool note, mipmap;
    };
    ASSERT_TRUE(SavePng(CornerBlobPicture(), path));
    const Case wholeCases[] = {
        {"lower levels spread the alpha", path, true, true},
        {"loaded without a note", unnotedPath, false, false},
    };
    for (const Case& c : wholeCases) {
        SCOPED_TRACE(c.name);
        auto texture = std::make_unique<LxTexture>();
        ASSERT_TRUE(texture->Load(c.file, false, false, c.mipmap, c.note ? NoteBillboardSheet : nullptr));
        EXPECT_TRUE(whole(texture.get()));
    }

    // A note of another picture under the same name does not fit the texture.
    DirectX::ScratchImage other;
    ASSERT_TRUE(SUCCEEDED(other.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 1, 1, 1)));
    NoteBillboardSheet(path, other);
    EXPECT_TRUE(whole(plain.get()));

    // A texture made in memory has no file to go by.
    const auto solid = SolidTexture(32, 16, 255, 255, 255, 0);
    EXPECT_TRUE(whole(solid.get()));
    std::filesystem::remove(path);
    std::filesystem::remove(unnotedPath);
}

namespace {

void DrawGround()
{
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.SetToDevice();
    shader.objectTransform = Matrix::CreateScale(40, 30, 40);
    shader.DrawModel(ModelCache::GetInstance().GetModel("Data/ground/ground.gltf"), 1.0f);
}

struct Frame {
    Image image;
    uint64_t draws = 0;
    double cloudArea = 0;         // drawn area of the cloud quads, in quad units
    std::vector<uint8_t> layers;  // per pixel: billboards whose whole quad may reach it
};

// Adds one to every pixel in the screen box of the billboard's whole quad
// (the whole screen when a corner is behind the eye).
void CountLayer(const BillboardEffect& b, std::vector<uint8_t>& layers)
{
    const cbCamera& camera = LxShaderManager::GetInstance().cameraCB.Work();
    const Matrix m = b.world * camera.g_mV * camera.g_mP;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool behind = false;
    for (const EffectVertex& v : b.vertices) {
        const Vector4 c = Vector4::Transform(Vector4(v.pos.x, v.pos.y, v.pos.z, 1.0f), m);
        behind = behind || c.w <= 0.01f;
        const float x = (c.x / c.w + 1.0f) * 0.5f * Width, y = (1.0f - c.y / c.w) * 0.5f * Height;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    auto pixel = [](float at, int size) { return int(std::clamp(at, 0.0f, float(size - 1))); };
    const int left = behind ? 0 : pixel(std::floor(x0) - 2.0f, Width);
    const int right = behind ? Width - 1 : pixel(std::ceil(x1) + 2.0f, Width);
    const int top = behind ? 0 : pixel(std::floor(y0) - 2.0f, Height);
    const int bottom = behind ? Height - 1 : pixel(std::ceil(y1) + 2.0f, Height);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            ++layers[static_cast<size_t>(y * Width + x)];
}

// Clouds low in the mist (through the ground, one just ahead of the eye, some
// half off the screen), fire, explosions, flat marks and hit flashes, seen
// from above at a slant, over the ground.
Frame DrawMix(bool trimming)
{
    SetBillboardTrimming(trimming);
    ResetDeviceState();
    SetCamera(Vector3(-4, 7, -32), Vector3(6, -1, 10));
    std::srand(4242);

    struct Placed {
        int type;
        Vector3 at;
        int updates;
    };
    std::vector<Placed> placed = {
        {16, {-2, 4, -24}, 3},   {16, {3, -2, -16}, 3},   {16, {-14, -2, -8}, 4},  {16, {24, 1, -4}, 3},
        {16, {-30, 0, 4}, 3},    {16, {8, -2, 6}, 5},     {16, {0, 3, 20}, 3},     {16, {14, -2, 30}, 2},
        {16, {-8, 6, 40}, 3},    {16, {30, -2, 60}, 3},   {16, {-2, -1, -20}, 1},  {8, {-6, 1, -12}, 4},
        {8, {5, 2, -8}, 2},      {0, {-3, 0, -4}, 3},     {9, {7, 3, 0}, 3},       {7, {-10, 2, 6}, 5},
        {12, {4, 0, -6}, 12},    {13, {-8, 0, 2}, 30},    {4, {12, 0, 8}, 6},      {2, {-2, 3, 12}, 6},
        {14, {10, 0, 14}, 2},    {19, {0, 0, -2}, 3},     {6, {16, 1, 2}, 3},      {15, {-16, 2, 16}, 7},
    };
    std::vector<std::unique_ptr<BillboardEffect>> boards;
    for (const Placed& p : placed) {
        auto b = std::make_unique<BillboardEffect>(p.type);
        b->Spawn(Matrix::CreateTranslation(p.at));
        for (int i = 0; i < p.updates; ++i)
            b->Update();
        boards.push_back(std::move(b));
    }

    Frame frame;
    for (const auto& b : boards) {
        if (b->type != 16)
            continue;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(lxtest::D3D11ReadBuffer(b->vertexBuffer.GetBuffer(), bytes));
        EffectVertex v[4];
        std::memcpy(v, bytes.data(), sizeof(v));
        frame.cloudArea += double((v[1].pos - v[0].pos).Length() * (v[2].pos - v[0].pos).Length())
                           / double((b->vertices[1].pos - b->vertices[0].pos).Length()
                                    * (b->vertices[2].pos - b->vertices[0].pos).Length());
    }

    frame.layers.assign(static_cast<size_t>(Width * Height), 0);
    for (const auto& b : boards)
        CountLayer(*b, frame.layers);

    Clear(0.25f, 0.3f, 0.35f);
    DrawGround();
    lxtest::D3D11ResetCounters();
    for (const auto& b : boards)
        b->Draw();
    frame.draws = lxtest::D3D11GetCounters().draws;
    frame.image = ReadBack();
    SetBillboardTrimming(true);
    return frame;
}

} // namespace

TEST(BillboardTrimPicture, TrimmedQuadsDrawTheSamePictureAsWholeOnes)
{
    const Frame whole = DrawMix(false);
    const Frame trimmed = DrawMix(true);

    EXPECT_EQ(trimmed.draws, whole.draws);
    EXPECT_EQ(whole.draws, 24u);
    // Eleven clouds: the whole ones fill eleven quads, the cut ones little more than half that.
    EXPECT_NEAR(whole.cloudArea, 11.0, 1e-3);
    EXPECT_LT(trimmed.cloudArea, 11.0 * 0.55);

    // Each blend rounds to 8 bits, and the cut quad's interpolated coordinates
    // differ from the whole one's in the last bits: a level either way per
    // billboard drawn over a pixel, and nothing where none is.
    ASSERT_EQ(whole.image.rgba.size(), trimmed.image.rgba.size());
    ASSERT_EQ(whole.layers, trimmed.layers);
    int worst = 0, beyond = 0, worstOnOne = 0;
    int histogram[4] = {};
    for (size_t p = 0; p < whole.layers.size(); ++p) {
        int d = 0;
        for (size_t c = 0; c < 4; ++c)
            d = std::max(d, std::abs(int(whole.image.rgba[p * 4 + c]) - int(trimmed.image.rgba[p * 4 + c])));
        worst = std::max(worst, d);
        ++histogram[std::min(d, 3)];
        beyond += d > whole.layers[p] ? 1 : 0;
        if (whole.layers[p] <= 1)
            worstOnOne = std::max(worstOnOne, d);
    }
    EXPECT_EQ(beyond, 0) << "pixels differing by 0, 1, 2, more levels: " << histogram[0] << ' ' << histogram[1] << ' '
                         << histogram[2] << ' ' << histogram[3];
    EXPECT_LE(worstOnOne, 1);
    EXPECT_LE(worst, 2);

    // The picture holds the effects: compare with the ground alone.
    int shown = 0;
    Clear(0.25f, 0.3f, 0.35f);
    DrawGround();
    const Image ground = ReadBack();
    for (size_t i = 0; i < ground.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(ground.rgba[i + c]) - int(whole.image.rgba[i + c])) > 4) {
                ++shown;
                break;
            }
    EXPECT_GT(shown, Width * Height / 4);
    if (::testing::Test::HasFailure()) {
        SavePng(whole.image, BuildDir() + "/screenshots/billboard_trim_whole.png");
        SavePng(trimmed.image, BuildDir() + "/screenshots/billboard_trim_cut.png");
    }
}

TEST(BillboardTrimPicture, UpdateCutsTheBufferButNotTheVerticesUnlessTheShaderMovesCoordinatesOrFiltersAnisotropically)
{
    ResetDeviceState();
    auto readQuad = [](const BillboardEffect& b, EffectVertex v[4]) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(lxtest::D3D11ReadBuffer(b.vertexBuffer.GetBuffer(), bytes));
        ASSERT_EQ(bytes.size(), 4 * sizeof(EffectVertex));
        std::memcpy(v, bytes.data(), bytes.size());
    };
    BillboardEffect cloud(16);
    cloud.Spawn(Matrix::Identity);
    cloud.Update();
    cloud.Update();
    EffectVertex drawn[4];
    readQuad(cloud, drawn);
    EXPECT_EQ(cloud.vertices[0].pos, Vector3(-10, 12, 0));
    EXPECT_EQ(cloud.vertices[3].uv, Vector2(1.0f, 1.0f));
    EXPECT_LT((drawn[1].pos - drawn[0].pos).Length(), 20.0f);
    EXPECT_LT((drawn[2].pos - drawn[0].pos).Length(), 24.0f * 0.6f);
    for (int i = 0; i < 4; ++i) {
        const Vector2 want = WholeQuadUv(cloud.vertices, drawn[i].pos);
        EXPECT_NEAR(drawn[i].uv.x, want.x, 1e-6f);
        EXPECT_NEAR(drawn[i].uv.y, want.y, 1e-6f);
    }

    // Moved or tiled coordinates sample other texels: whole quads then.
    cbPerObject& block = LxShaderManager::GetInstance().effectShader.perObjectCB.Work();
    block.g_UVTiling = Vector2(2.0f, 1.0f);
    cloud.Update();
    block = cbPerObject{};
    readQuad(cloud, drawn);
    EXPECT_EQ(std::memcmp(drawn, cloud.vertices, sizeof(drawn)), 0);

    // The standing sampler asks for anisotropy, which a hardware driver gives
    // and whose footprint reaches past the margin: whole quads there.
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    ID3D11SamplerState* standing = nullptr;
    context->PSGetSamplers(0, 1, &standing);
    lxtest::D3D11TakeRendererAs(lxtest::D3D11Renderer::Hardware);
    ID3D11SamplerState* hardware = LxDirect3D::GetInstance().CreateSamplerState(2, 8, 0, false);
    lxtest::D3D11TakeRendererAs(lxtest::D3D11Renderer::Software);
    ASSERT_NE(hardware, nullptr);
    context->PSSetSamplers(0, 1, &hardware);
    cloud.Update();
    readQuad(cloud, drawn);
    EXPECT_EQ(std::memcmp(drawn, cloud.vertices, sizeof(drawn)), 0);

    // On the software rasteriser the tests draw on, the standing sampler
    // filters trilinearly.
    context->PSSetSamplers(0, 1, &standing);
    cloud.Update();
    readQuad(cloud, drawn);
    EXPECT_LT((drawn[2].pos - drawn[0].pos).Length(), 24.0f * 0.6f);
    hardware->Release();
    standing->Release();
}
