// Renders every model with the game's standard shader under the play scene's
// light and writes the pictures to <build>/contact-sheet/ for a person to look
// at: one PNG per model, a scene put together as the level places things, and
// one sheet of them all.
#include "DataFiles.h"
#include "DataTestSupport.h"

#include "LxDirect3D.h"
#include "LxModel.h"
#include "ModelCache.h"
#include "Shader/LxShaderManager.h"

#include <Testing/D3D11Hooks.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace datatest {
namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

// Renders each model in the kModels table alone, then a composed corner of the level, and checks
// each picture by reading back the back buffer. Every picture follows one order: Clear, SetCamera
// (or the framing that calls it), one or more Draw calls, ReadScreen, Measure, then keep.
// SetPlayLight runs once at the start because the light stays fixed for all pictures. Draw picks
// blend, cull and depth states from the model's Look and binds them before the standard shader
// draws. Each picture is saved as a half-size PNG and kept as a quarter-size tile, and all tiles
// are joined into one labelled sheet at the end.
constexpr float ClearGrey = 0.2f;  // the play scene's clear colour

// Holds one COM reference and releases it when the holder goes out of scope; a null pointer, such
// as from a failed create call, is skipped.
template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref()
    {
        if (p)
            p->Release();
    }
};

// The play scene's light: white ambient, a directional light of 3 along (1, -1, 0).
void SetPlayLight(LxShaderManager& shaders)
{
    // Work() is the CPU-side copy; resetting it to cbLight{} zeroes every field not set below, and
    // nothing reaches the shader until WriteWorkData uploads it.
    cbLight& light = shaders.lightCB.Work();
    light = cbLight{};
    light.g_AmbientLight = Vector3(1, 1, 1);
    // (1, -1, 0) normalised: each component is 1/sqrt(2).
    light.g_DL_Dir = Vector3(0.70710677f, -0.70710677f, 0.0f);
    light.g_DL_Color = Vector3(3, 3, 3);
    shaders.lightCB.WriteWorkData();
}

void SetCamera(LxShaderManager& shaders, const Vector3& eye, const Vector3& target, float fovY, float nearZ, float farZ)
{
    cbCamera& camera = shaders.cameraCB.Work();
    camera.g_mV = DirectX::XMMatrixLookAtLH(DirectX::XMVectorSet(eye.x, eye.y, eye.z, 1),
                                            DirectX::XMVectorSet(target.x, target.y, target.z, 1),
                                            DirectX::XMVectorSet(0, 1, 0, 0));
    // The aspect comes from the screen constants; fog is switched off so distant framings are not
    // tinted.
    camera.g_mP = DirectX::XMMatrixPerspectiveFovLH(fovY, float(ScreenWidth) / float(ScreenHeight), nearZ, farZ);
    camera.g_CamPos = eye;
    camera.g_DistanceFogEnable = 0;
    shaders.cameraCB.WriteWorkData();
}

void Clear()
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    const float colour[4] = {ClearGrey, ClearGrey, ClearGrey, 1.0f};
    // Depth is cleared to 1 (the far plane) and stencil to 0, so no earlier picture can hide part
    // of the next.
    d3d.GetDeviceContext()->ClearRenderTargetView(d3d.GetBackBuffer()->RTV, colour);
    d3d.GetDeviceContext()->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1, 0);
}

// Draws one model as the game would for its look.
void Draw(LxShaderManager& shaders, LxModel* model, const Matrix& world, const ModelFile& file)
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    // Effect and EffectAlpha count as effects; Additive and Effect take blend mode 2, all other
    // looks mode 1. For example, Additive blends additively but is still back-face culled and
    // writes depth.
    const bool effect = file.look == Look::Effect || file.look == Look::EffectAlpha;
    const bool additive = file.look == Look::Additive || file.look == Look::Effect;
    Ref<ID3D11BlendState> blend{d3d.CreateBlendState(additive ? 2 : 1)};
    const float factor[4] = {0, 0, 0, 0};
    // The context keeps its own reference to a bound state, so releasing the Ref on return leaves
    // the binding in place for the draw.
    context->OMSetBlendState(blend.p, factor, 0xFFFFFFFF);
    // The 3D pass sets no cull state (back faces culled); effects draw both sides
    // without writing depth.
    Ref<ID3D11RasterizerState> raster{
        d3d.CreateRasterizerState(effect ? D3D11_CULL_NONE : D3D11_CULL_BACK, D3D11_FILL_SOLID, true, false)};
    context->RSSetState(raster.p);
    Ref<ID3D11DepthStencilState> depth{d3d.CreateDepthStencilState(true, !effect)};
    context->OMSetDepthStencilState(depth.p, 0);

    LxStandardShader& shader = shaders.standardShader;
    shader.SetToDevice();
    // Unlit is the only look that turns lighting off.
    shader.objectCB.Work().g_LightEnable = file.look == Look::Unlit ? 0 : 1;
    shader.objectTransform = world;
    shader.DrawModel(model, file.alpha);
    // Lighting is switched back on after the draw, so a later model that is not Unlit is lit
    // again.
    shader.objectCB.Work().g_LightEnable = 1;
}

// Linear search by string equality. An unknown path records a non-fatal failure and falls back to
// the first entry, so the picture is still drawn.
const ModelFile& FileOf(const char* path)
{
    for (const ModelFile& m : kModels)
        if (std::string(m.path) == path)
            return m;
    ADD_FAILURE() << path << " is not in the table";
    return kModels[0];
}

void DrawAt(LxShaderManager& shaders, const char* path, const Matrix& world)
{
    Draw(shaders, ModelCache::GetInstance().GetModel(path), world, FileOf(path));
}

struct Bounds {
    // Starts inverted so that the first position sets both corners; a model with no mesh positions
    // keeps these extremes.
    Vector3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
};
Bounds BoundsOf(const LxModel& model)
{
    Bounds b;
    for (const LxModel::Node& node : model.Nodes)
        if (node.Mesh)
            for (const Vector3& p : node.Mesh->Positions) {
                // Each position is moved by its own node's Transform before it widens the box.
                const Vector3 q = Vector3::Transform(p, node.Transform);
                b.min = Vector3::Min(b.min, q);
                b.max = Vector3::Max(b.max, q);
            }
    return b;
}

Image ReadScreen()
{
    Image image;
    UINT w = 0, h = 0;
    // A failed read-back only records a failure; the width assertion in the test then stops that
    // model.
    EXPECT_TRUE(lxtest::D3D11ReadBackBuffer(LxDirect3D::GetInstance().GetSwapChain(), image.rgba, &w, &h));
    image.width = int(w);
    image.height = int(h);
    return image;
}

// Share of pixels that are not the clear colour, and their mean brightness.
struct Coverage {
    float share = 0;
    float brightness = 0;
};
Coverage Measure(const Image& image)
{
    // lround(0.2 * 255) = 51. A pixel counts as covered when its three channel differences from 51
    // add up to more than 6, so (54, 54, 52) with a sum of 7 counts.
    const int grey = int(std::lround(ClearGrey * 255));
    long n = 0;
    double light = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            if (std::abs(p[0] - grey) + std::abs(p[1] - grey) + std::abs(p[2] - grey) > 6) {
                ++n;
                // Brightness is the mean of the three channels, scaled to 0..1, averaged over
                // covered pixels only.
                light += (p[0] + p[1] + p[2]) / (3.0 * 255.0);
            }
        }
    const long all = long(image.width) * image.height;
    // Both divisions are guarded, so an empty image or one with no covered pixel yields 0.
    return {all ? float(n) / float(all) : 0.0f, n ? float(light / double(n)) : 0.0f};
}

// Box filter by a whole factor; the result is opaque.
Image Shrink(const Image& image, int factor)
{
    Image out;
    // Integer division drops leftover rows and columns; for example, width 1281 at factor 2 gives
    // 640.
    out.width = image.width / factor;
    out.height = image.height / factor;
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 255);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int k = 0; k < 3; ++k) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += image.At(x * factor + dx, y * factor + dy)[k];
                // The average truncates: at factor 2 a sum of 1021 gives 255. Channel 3 stays at
                // the 255 set by assign.
                out.rgba[(size_t(y) * size_t(out.width) + size_t(x)) * 4 + size_t(k)] =
                    uint8_t(sum / (factor * factor));
            }
    return out;
}

std::string PictureName(const std::string& path)
{
    // "Data/player/beam.gltf" -> "player_beam"
    const std::filesystem::path p(path);
    return p.parent_path().filename().string() + "_" + p.stem().string();
}

struct Tile {
    std::string label;
    Image picture;  // 320x180
};

// A corner of the level as the play scene shows it, from behind the player.
void DrawScene(LxShaderManager& shaders)
{
    // The eye is 10 behind and 4 above the player, looking level at height 4 along +z.
    const float fov = DirectX::XM_PI / 3.0f;
    const Vector3 player(45, 1, -5);
    SetCamera(shaders, player + Vector3(0, 4, -10), Vector3(player.x, 4, player.z), fov, 0.01f, kFarPlane);
    // A half turn about y, so models built facing +z face the camera.
    const Matrix turn = Matrix::CreateRotationY(DirectX::XM_PI);  // facing the camera

    DrawAt(shaders, "Data/sky/sky.gltf", Matrix::CreateScale(kSkyScale));
    DrawAt(shaders, "Data/ground/ground.gltf", Matrix::CreateScale(kGroundScaleXZ, kGroundScaleY, kGroundScaleXZ));
    // 23 fence pieces, 3 apart along x = 70; the side fence below has 21 pieces along z = 69.
    for (float z = 0; z <= 66; z += 3)
        DrawAt(shaders, "Data/object/fence.gltf", Matrix::CreateTranslation(70, 0, z));
    for (float x = 10; x <= 70; x += 3)
        DrawAt(shaders, "Data/object/sideFence.gltf", Matrix::CreateTranslation(x, 0, 69));
    DrawAt(shaders, "Data/object/blueHome.gltf", Matrix::CreateTranslation(28, 0, 22));
    DrawAt(shaders, "Data/object/orangeHome.gltf", Matrix::CreateTranslation(58, 0, 48));
    DrawAt(shaders, "Data/object/redHome.gltf", Matrix::CreateTranslation(22, 0, 52));
    DrawAt(shaders, "Data/object/tree.gltf", Matrix::CreateTranslation(52, 0, 28));
    DrawAt(shaders, "Data/object/tree.gltf", Matrix::CreateTranslation(62, 0, 16));
    DrawAt(shaders, "Data/object/backTree.gltf", Matrix::CreateTranslation(30, 0, 110));
    DrawAt(shaders, "Data/object/sideBackTree.gltf", Matrix::CreateTranslation(75, 0, 120));
    // A grown enemy tree: trunk at (5, 8, 5), crowns at height 18.
    const Vector3 tree(42, 0, 80);
    // Scaling comes before translation, so the trunk stretches about its own base before it is
    // moved.
    DrawAt(shaders, "Data/enemy/enemyTree.gltf", Matrix::CreateScale(5, 8, 5) * Matrix::CreateTranslation(tree));
    DrawAt(shaders, "Data/enemy/Leaf.gltf", Matrix::CreateScale(1.3f) * Matrix::CreateTranslation(tree.x, 18, tree.z));
    DrawAt(shaders, "Data/enemy/addLeaf.gltf",
           Matrix::CreateScale(0.8f) * Matrix::CreateTranslation(tree.x, 18, tree.z));
    // People, one contaminated with its heart 6 above.
    DrawAt(shaders, "Data/human/normalHuman.gltf", turn * Matrix::CreateTranslation(38, 0, 12));
    const Matrix sick = turn * Matrix::CreateTranslation(50, 0, 14);
    DrawAt(shaders, "Data/human/contaminatedHuman.gltf", sick);
    DrawAt(shaders, "Data/human/brokenHeart.gltf", Matrix::CreateTranslation(0, 6, 0) * sick);
    DrawAt(shaders, "Data/human/LedHuman.gltf", turn * Matrix::CreateTranslation(44, 0, 24));
    // Enemies with their wings one unit behind them (attacking ones at 0.7).
    const Matrix attack = turn * Matrix::CreateTranslation(56, 2.5f, 8);
    DrawAt(shaders, "Data/enemy/attackEnemy.gltf", attack);
    // Same order as a wing's world with a straight flap: scale, one unit back, then the owner's
    // matrix.
    DrawAt(shaders, "Data/enemy/attackEnemyLeftWing.gltf", Matrix::CreateScale(0.7f) * Matrix::CreateTranslation(0, 0, -1) * attack);
    DrawAt(shaders, "Data/enemy/attackEnemyRightWing.gltf", Matrix::CreateScale(0.7f) * Matrix::CreateTranslation(0, 0, -1) * attack);
    DrawAt(shaders, "Data/enemy/enemyBullet.gltf", Matrix::CreateTranslation(53, 2.5f, 4));
    const Matrix chase = turn * Matrix::CreateTranslation(34, 2, 8);
    DrawAt(shaders, "Data/enemy/chaseEnemy.gltf", chase);
    DrawAt(shaders, "Data/enemy/chaseEnemyLeftWing.gltf", Matrix::CreateTranslation(0, 0, -1) * chase);
    DrawAt(shaders, "Data/enemy/chaseEnemyRightWing.gltf", Matrix::CreateTranslation(0, 0, -1) * chase);
    // The player with hands and wings, a bullet and a beam ahead of it.
    const Matrix body = Matrix::CreateTranslation(player);
    DrawAt(shaders, "Data/player/player.gltf", body);
    DrawAt(shaders, "Data/player/playerLeftHand.gltf", Matrix::CreateTranslation(-2, 0, 0) * body);
    DrawAt(shaders, "Data/player/playerRightHand.gltf", Matrix::CreateTranslation(2, 0, 0) * body);
    DrawAt(shaders, "Data/player/playerLeftWing.gltf", Matrix::CreateTranslation(0, 0, -1) * body);
    DrawAt(shaders, "Data/player/playerRightWing.gltf", Matrix::CreateTranslation(0, 0, -1) * body);
    DrawAt(shaders, "Data/player/playerBullet.gltf", Matrix::CreateTranslation(0, 0, 6) * body);
    DrawAt(shaders, "Data/player/beam.gltf", Matrix::CreateTranslation(-3, 0, 12) * body);
}

TEST(ContactSheet, EveryModelRendersWithTheStandardShader)
{
    // Every later step needs the device and shader, so these are fatal assertions.
    ASSERT_TRUE(ReadyDevice());
    LxShaderManager& shaders = LxShaderManager::GetInstance();
    ASSERT_TRUE(shaders.standardShader.IsReady());
    SetPlayLight(shaders);

    const std::filesystem::path folder = std::filesystem::path(BuildDir()) / "contact-sheet";
    std::filesystem::create_directories(folder);
    std::vector<Tile> tiles;

    // Each screen is halved for the PNG and halved again for the tile. The sheet copy reads
    // 320x180 per tile, which needs a 1280x720 screen.
    auto keep = [&](const std::string& name, const Image& screen) {
        const Image half = Shrink(screen, 2);
        EXPECT_TRUE(WritePng((folder / (name + ".png")).string(), half.width, half.height, half.rgba)) << name;
        tiles.push_back({name, Shrink(half, 2)});
    };

    for (const ModelFile& file : kModels) {
        SCOPED_TRACE(file.path);
        LxModel* model = ModelCache::GetInstance().GetModel(file.path);
        ASSERT_FALSE(model->Nodes.empty());
        Clear();
        // The default share of 1% suits framed models; the sky and ground set their own bars.
        float minShare = 0.01f;
        if (file.origin == Origin::Sky) {
            // From inside, as the player sees it: it must fill the view.
            SetCamera(shaders, Vector3(0, 5, -10), Vector3(0, 60, 100), DirectX::XM_PI / 3.0f, 0.01f, kFarPlane);
            Draw(shaders, model, Matrix::CreateScale(kSkyScale), file);
            minShare = 0.95f;
        } else if (file.origin == Origin::Ground) {
            SetCamera(shaders, Vector3(-80, 160, -360), Vector3(25, 0, 0), DirectX::XM_PI / 3.0f, 0.5f, kFarPlane);
            Draw(shaders, model, Matrix::CreateScale(kGroundScaleXZ, kGroundScaleY, kGroundScaleXZ), file);
            minShare = 0.3f;
        } else {
            // Framed by its bounds, seen from the front (+z), right and above.
            Bounds b = BoundsOf(*model);
            // What reaches down into the ground is framed only at its top.
            if (file.origin == Origin::Rooted)
                b.min.y = std::max(b.min.y, -0.3f * b.max.y);
            const Vector3 centre = (b.min + b.max) * 0.5f;
            const float radius = std::max((b.max - b.min).Length() * 0.5f, 0.01f);
            const float fov = DirectX::XMConvertToRadians(40.0f);
            // The sphere round the box fits with room to spare; come a little closer.
            const float distance = 0.8f * radius / std::sin(fov / 2.0f);
            Vector3 direction(0.6f, 0.45f, 1.0f);
            direction.Normalize();
            // Near is the larger of distance - 2r and 5% of distance: for r 1 and d 2.34 that is
            // 0.34 against 0.117, so 0.34; far is 4.34, which keeps the whole sphere in range.
            SetCamera(shaders, centre + direction * distance, centre, fov, std::max(distance - 2 * radius, distance * 0.05f),
                      distance + 2 * radius);
            Draw(shaders, model, Matrix::Identity, file);
        }
        const Image screen = ReadScreen();
        ASSERT_EQ(screen.width, ScreenWidth);
        const Coverage coverage = Measure(screen);
        EXPECT_GE(coverage.share, minShare) << "share of the picture the model covers";
        EXPECT_GE(coverage.brightness, 0.08f) << "drawn almost black";
        keep(PictureName(file.path), screen);
    }

    Clear();
    DrawScene(shaders);
    const Image scene = ReadScreen();
    // The scene has the sky behind it, so almost every pixel should differ from the clear grey.
    EXPECT_GE(Measure(scene).share, 0.95f);
    keep("scene", scene);

    // One sheet: the tiles in table order, each with its name beneath.
    const int columns = 6, labelHeight = 24, tileW = 320, tileH = 180;
    // Ceiling division: 40 tiles at 6 columns give 7 rows, and the last row is partly empty.
    const int rows = int((tiles.size() + columns - 1) / columns);
    Image sheet;
    sheet.width = columns * tileW;
    sheet.height = rows * (tileH + labelHeight);
    // The sheet starts black, and the loop below sets every alpha byte to 255 so it is opaque.
    sheet.rgba.assign(size_t(sheet.width) * size_t(sheet.height) * 4, 0);
    for (size_t i = 3; i < sheet.rgba.size(); i += 4)
        sheet.rgba[i] = 255;
    const uint8_t white[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < tiles.size(); ++i) {
        // For example, tile 7 lands in column 1, row 1, at x0 = 320 and y0 = 204, since each row
        // is 180 + 24 tall.
        const int x0 = int(i % columns) * tileW, y0 = int(i / columns) * (tileH + labelHeight);
        for (int y = 0; y < tileH; ++y)
            std::copy_n(&tiles[i].picture.rgba[size_t(y) * tileW * 4], tileW * 4,
                        &sheet.rgba[(size_t(y0 + y) * size_t(sheet.width) + size_t(x0)) * 4]);
        // The label sits 4 pixels in from the tile's left edge and 3 pixels below the picture,
        // inside the 24-pixel strip.
        DrawLabel(sheet, x0 + 4, y0 + tileH + 3, tiles[i].label, 2, white);
    }
    EXPECT_TRUE(WritePng((folder / "contact-sheet.png").string(), sheet.width, sheet.height, sheet.rgba));
    std::printf("contact sheet: %s\n", (folder / "contact-sheet.png").string().c_str());
}

} // namespace
} // namespace datatest
