// Drawn billboards and model effects read back from the device: blending over
// a known background, facing a turned camera, the pool's drawing order.
#include "EffectTestSupport.h"

#include "Effect/EffectPool.h"
#include "LxDirect3D.h"

#include <Testing/D3D11Hooks.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace effecttest;

namespace {

class EffectDrawGpuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDeviceState();
        EffectPool::DeleteInstance();
    }
    void TearDown() override { EffectPool::DeleteInstance(); }
};

// Pixels of the image that differ from the colour by more than 3 in a channel.
int CountDifferent(const Image& image, int r, int g, int b)
{
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto p = image.At(x, y);
            if (std::abs(p[0] - r) > 3 || std::abs(p[1] - g) > 3 || std::abs(p[2] - b) > 3)
                ++n;
        }
    return n;
}

void ExpectPixel(const Image& image, const std::array<float, 2>& at, int r, int g, int b, const char* what)
{
    const auto p = image.At(int(at[0]), int(at[1]));
    EXPECT_NEAR(p[0], r, 3) << what;
    EXPECT_NEAR(p[1], g, 3) << what;
    EXPECT_NEAR(p[2], b, 3) << what;
}

} // namespace

TEST_F(EffectDrawGpuTest, AlphaAndAdditiveBillboardsBlendOverTheBackground)
{
    SetCamera(Vector3(0, 0, -40), Vector3(0, 0, 0));
    auto texture = SolidTexture(4, 4, 200, 100, 50, 128);
    BillboardEffect led(14);    // alpha blending, colour (1, 1, 1, 1)
    BillboardEffect spark(9);   // additive, colour (1, 1, 1, alpha)
    led.texture = texture.get();
    spark.texture = texture.get();
    led.Spawn(Matrix::CreateTranslation(-8, 0, 0));
    spark.Spawn(Matrix::CreateTranslation(8, 0, 0));
    led.Update();
    spark.Update();

    Clear(0.2f, 0.4f, 0.6f);
    led.Draw();
    spark.Draw();
    const Image image = ReadBack();

    const float a = 128.0f / 255.0f;
    // Alpha: texture x colour x a + background x (1 - a).
    ExpectPixel(image, ScreenOf(led.position), int(std::lround(200 * a + 51 * (1 - a))),
                int(std::lround(100 * a + 102 * (1 - a))), int(std::lround(50 * a + 153 * (1 - a))), "alpha");
    // Additive: texture x colour x a + background.
    ExpectPixel(image, ScreenOf(spark.position), int(std::lround(200 * a + 51)), int(std::lround(100 * a + 102)),
                int(std::lround(50 * a + 153)), "additive");
    // Between and around them the background is untouched.
    ExpectPixel(image, ScreenOf(Vector3(0, 0, 0)), 51, 102, 153, "between");
    ExpectPixel(image, {20, 20}, 51, 102, 153, "corner");

    // The draw put back the standing states: alpha blending, cull back, depth writes.
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    ID3D11BlendState* blend = nullptr;
    float factor[4];
    UINT mask = 0;
    context->OMGetBlendState(&blend, factor, &mask);
    ID3D11BlendState* standing = d3d.CreateBlendState(1);
    EXPECT_EQ(blend, standing);
    ID3D11DepthStencilState* depth = nullptr;
    UINT ref = 0;
    context->OMGetDepthStencilState(&depth, &ref);
    ID3D11DepthStencilState* depthOn = d3d.CreateDepthStencilState(true, true);
    EXPECT_EQ(depth, depthOn);
    for (IUnknown* object : {static_cast<IUnknown*>(blend), static_cast<IUnknown*>(standing),
                             static_cast<IUnknown*>(depth), static_cast<IUnknown*>(depthOn)})
        if (object)
            object->Release();
}

TEST_F(EffectDrawGpuTest, BillboardFacesTheCameraAfterTheViewTurns)
{
    auto texture = SolidTexture(4, 4, 255, 255, 255);
    for (const Vector3 eye : {Vector3(0, 0, -40), Vector3(40, 0, 0), Vector3(-20, 20, 28.28427f)}) {
        SetCamera(eye, Vector3(0, 0, 0));
        BillboardEffect led(14);
        led.texture = texture.get();
        led.Spawn(Matrix::CreateTranslation(0, -0.1f, 0));
        led.Update();  // rises to the origin
        Clear(0, 0, 0);
        led.Draw();
        const Image image = ReadBack();
        // A 10 x 10 square 40 away: about 156 pixels a side at a 60-degree view.
        const float side = 10.0f / (2 * 40 * std::tan(DirectX::XM_PI / 6)) * Height;
        const int covered = CountDifferent(image, 0, 0, 0);
        EXPECT_NEAR(covered, side * side, side * side * 0.05f) << eye.x << " " << eye.y << " " << eye.z;
        ExpectPixel(image, {Width / 2.0f, Height / 2.0f}, 255, 255, 255, "centre");
    }
    // A spark that spins instead of facing stands edge-on to a camera on +x.
    SetCamera(Vector3(40, 0, 0), Vector3(0, 0, 0));
    BillboardEffect spark(8);
    spark.texture = texture.get();
    spark.Spawn(Matrix::Identity);
    spark.Update();
    Clear(0, 0, 0);
    spark.Draw();
    EXPECT_LT(CountDifferent(ReadBack(), 0, 0, 0), 200);
}

TEST_F(EffectDrawGpuTest, NothingIsDrawnWhileIdleOrOnceTheFadeHasEnded)
{
    BillboardEffect idle(9);
    lxtest::D3D11ResetCounters();
    idle.Draw();
    EXPECT_EQ(lxtest::D3D11GetCounters().draws + lxtest::D3D11GetCounters().skippedDraws, 0u);

    BillboardEffect spark(9);
    spark.Spawn(Matrix::Identity);
    spark.Draw();  // spawned, never updated: no quad yet
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 0u);
    spark.Update();
    lxtest::D3D11ResetCounters();
    spark.Draw();
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 1u);
    while (!spark.dead)
        spark.Update();
    lxtest::D3D11ResetCounters();
    spark.Draw();  // the update that ended the fade still carries the last opacity
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 1u);
    spark.Update();
    lxtest::D3D11ResetCounters();
    spark.Draw();
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 0u);
    EXPECT_TRUE(spark.active);
    // Started again, it shows again.
    spark.Spawn(Matrix::Identity);
    spark.Update();
    spark.Draw();
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 1u);
}

TEST_F(EffectDrawGpuTest, PoolDrawsModelEffectsFirstThenBillboardsByType)
{
    SetCamera(Vector3(0, 2, -40), Vector3(0, 2, 0));
    auto white = SolidTexture(4, 4, 255, 255, 255);
    EffectPool* pool = EffectPool::GetInstance();

    // Added in the opposite order to the drawing order.
    pool->AddBillboard(16);
    pool->AddBillboard(3);
    pool->AddModel(1);
    pool->SetModelIndex(1, 0);
    pool->SetModelTransform(Matrix::Identity, 1);
    ModelEffect* blast = pool->GetModel(1, 0);
    blast->scale = Vector3(4, 4, 4);
    blast->alpha = 1.0f;
    for (int type : {16, 3}) {
        BillboardEffect* b = pool->GetBillboard(type, 0);
        b->texture = white.get();
        pool->SetBillboardIndex(type, 0);
        pool->SpawnBillboard(Matrix::CreateTranslation(0, 2, 0), type);
    }
    pool->GetBillboard(3, 0)->maxScale = 1;
    pool->GetBillboard(3, 0)->scale = Vector3(0.95f, 0.95f, 0.95f);
    pool->UpdateAll();
    blast->alpha = 1.0f;  // opaque where it is drawn
    blast->Update();

    // The model alone covers the centre.
    Clear(0.2f, 0.2f, 0.2f);
    blast->Draw();
    const auto centre = ScreenOf(Vector3(0, 2, 0));
    const auto alone = ReadBack().At(int(centre[0]), int(centre[1]));
    EXPECT_GT(std::abs(alone[0] - 51) + std::abs(alone[1] - 51) + std::abs(alone[2] - 51), 20);

    Clear(0.2f, 0.2f, 0.2f);
    pool->DrawAll();
    const Image image = ReadBack();
    // Type 3 (0, 0, 0.5 at alpha 1) hides the model; the cloud (alpha 0.1) adds on top.
    ExpectPixel(image, centre, 26, 26, 128 + 26, "model, then type 3, then type 16");
}

// Billboards wholly off the screen do not reach the device, those touching it
// do, and the picture is the one every draw gives.
TEST_F(EffectDrawGpuTest, BillboardsOffTheScreenAreNotDrawn)
{
    // Camera at z = -40 looking along +z: at z = 0 the view reaches about 41
    // to each side. A cloud's quad is 20 wide and 24 high.
    const Vector3 places[] = {
        {0, 0, 0},      // middle
        {-45, 0, 0},    // across the left edge
        {0, 28, 0},     // across the top edge
        {90, 0, 0},     // right, off
        {0, -70, 0},    // below, off
        {0, 0, -90},    // behind the eye
        {400, 0, 300},  // far right, off
    };
    std::vector<std::unique_ptr<BillboardEffect>> clouds;
    for (const Vector3& at : places) {
        auto b = std::make_unique<BillboardEffect>(16);
        SetCamera(Vector3(0, 0, -40), Vector3(0, 0, 0));
        b->Spawn(Matrix::CreateTranslation(at));
        b->Update();
        clouds.push_back(std::move(b));
    }

    auto draw = [&](bool cameraUploaded) {
        SetCamera(Vector3(0, 0, -40), Vector3(0, 0, 0));
        if (!cameraUploaded)
            LxShaderManager::GetInstance().cameraCB.Work();  // changed, not uploaded: nothing is judged
        Clear(0.1f, 0.1f, 0.2f);
        lxtest::D3D11ResetCounters();
        for (const auto& b : clouds)
            b->Draw();
        return std::make_pair(lxtest::D3D11GetCounters().draws, ReadBack());
    };
    const auto [allDraws, everyDraw] = draw(false);
    const auto [draws, picture] = draw(true);
    EXPECT_EQ(allDraws, 7u);
    EXPECT_EQ(draws, 3u);
    EXPECT_TRUE(picture.rgba == everyDraw.rgba);
    EXPECT_GT(CountDifferent(picture, 26, 26, 51), 1000);
}
