/*
 * Brings up the device on a hidden window and the shader manager once, through a global test
 * environment, before any test runs, and releases them after the last. Each test then rebinds the
 * standing states and camera through ResetDeviceState; SetCamera and the light and object setup
 * write the constant buffers' work copies and upload them. ScreenOf projects with the same work
 * copy of the camera that SetCamera filled, so a pixel looked up after a SetCamera call lines up
 * with what the draw used. ReadBack copies the back buffer through the test hooks into an RGBA
 * image that At indexes and SavePng writes.
 */
#include "EffectTestSupport.h"

#include "Effect/EffectPool.h"
#include "LxDirect3D.h"
#include "Shader/LxShaderManager.h"
#include "Support/HiddenWindow.h"

#include <Testing/D3D11Hooks.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace effecttest {

namespace {

// Holds one pointer and calls Release on it at the end of its scope, skipping null; here it
// releases each state object once it has been bound.
template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref()
    {
        if (p)
            p->Release();
    }
};

class DeviceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string error;
        // A failed start-up stops the environment's set-up with the device's error text.
        ASSERT_TRUE(LxDirect3D::GetInstance().Init(testsupport::HiddenWindow(Width, Height), Width, Height, false, error))
            << error;
        LxShaderManager::GetInstance().Init();
    }
    void TearDown() override
    {
        // The pool is deleted before the shaders are released, so no pool is left in place when
        // they go.
        EffectPool::DeleteInstance();
        LxShaderManager::GetInstance().Release();
    }
};

// Registered during static initialisation; Google Test takes ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DeviceEnvironment);

} // namespace

void ResetDeviceState()
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    // A missing context stops this function here, before any state is bound.
    ASSERT_NE(context, nullptr);
    // Blend state 1 is the one the drawing tests expect to find bound after a draw.
    Ref<ID3D11BlendState> blend{d3d.CreateBlendState(1)};
    const float factor[4] = {0, 0, 0, 0};
    context->OMSetBlendState(blend.p, factor, 0xFFFFFFFF);
    Ref<ID3D11DepthStencilState> depth{d3d.CreateDepthStencilState(true, true)};
    context->OMSetDepthStencilState(depth.p, 0);
    Ref<ID3D11RasterizerState> raster{d3d.CreateRasterizerState(D3D11_CULL_BACK, D3D11_FILL_SOLID, true, false)};
    context->RSSetState(raster.p);
    Ref<ID3D11SamplerState> sampler{d3d.CreateSamplerState(2, 4, 0, false)};
    // The sampler is passed as an array of one at slot 0.
    context->PSSetSamplers(0, 1, &sampler.p);

    LxShaderManager& shaders = LxShaderManager::GetInstance();
    // The light buffer is zeroed first, then given full ambient light and a directional light
    // pointing down at 45 degrees along x with colour 3.
    shaders.lightCB.Work() = cbLight{};
    shaders.lightCB.Work().g_AmbientLight = Vector3(1, 1, 1);
    shaders.lightCB.Work().g_DL_Dir = Vector3(0.70710677f, -0.70710677f, 0.0f);
    shaders.lightCB.Work().g_DL_Color = Vector3(3, 3, 3);
    shaders.lightCB.WriteWorkData();
    shaders.standardShader.objectCB.Work() = cbObject{};
    shaders.standardShader.objectCB.WriteWorkData();
    SetCamera(Vector3(0, 0, -5), Vector3(0, 0, 0));
}

void SetCamera(const Vector3& eye, const Vector3& target)
{
    LxShaderManager& shaders = LxShaderManager::GetInstance();
    cbCamera& camera = shaders.cameraCB.Work();
    // The work copy is reset to defaults first, so no field set by an earlier camera is left in
    // it.
    camera = cbCamera{};
    camera.g_mV = DirectX::XMMatrixLookAtLH(DirectX::XMVectorSet(eye.x, eye.y, eye.z, 1),
                                            DirectX::XMVectorSet(target.x, target.y, target.z, 1),
                                            DirectX::XMVectorSet(0, 1, 0, 0));
    // A 60-degree vertical view, the back buffer's 1280 by 720 aspect, near 0.1 and far 1500.
    camera.g_mP = DirectX::XMMatrixPerspectiveFovLH(DirectX::XM_PI / 3.0f, float(Width) / float(Height), 0.1f, 1500.0f);
    camera.g_CamPos = eye;
    shaders.cameraCB.WriteWorkData();
}

void Clear(float r, float g, float b)
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    const float colour[4] = {r, g, b, 1.0f};
    d3d.GetDeviceContext()->ClearRenderTargetView(d3d.GetBackBuffer()->RTV, colour);
    d3d.GetDeviceContext()->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
}

std::array<int, 4> Image::At(int x, int y) const
{
    // Rows run top to bottom at 4 bytes a pixel: (2, 1) in a 1280-wide image starts at byte (1280
    // + 2) x 4 = 5128.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Image ReadBack()
{
    Image image;
    UINT w = 0, h = 0;
    // A failed read is recorded as a test failure, and the image comes back with the size the hook
    // reported.
    EXPECT_TRUE(lxtest::D3D11ReadBackBuffer(LxDirect3D::GetInstance().GetSwapChain(), image.rgba, &w, &h));
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    return image;
}

bool SavePng(const Image& image, const std::string& path)
{
    std::error_code ec;
    // The error-code overload keeps a folder that cannot be made from throwing; the failure then
    // shows as the write returning 0.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

std::string BuildDir()
{
    const char* dir = std::getenv("HALCYRA_BUILD_DIR");
    // An empty variable counts as unset.
    return dir && *dir ? std::string(dir) : std::filesystem::current_path().string();
}

std::unique_ptr<LxTexture> SolidTexture(int width, int height, int r, int g, int b, int a)
{
    // Red goes in the lowest byte, so on a little-endian machine the bytes lie in memory as R, G,
    // B, A, the order of R8G8B8A8.
    const uint32_t texel = static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16)
                           | (static_cast<uint32_t>(a) << 24);
    std::vector<uint32_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height), texel);
    D3D11_SUBRESOURCE_DATA data = {};
    data.pSysMem = texels.data();
    // Each row is width x 4 bytes with no padding.
    data.SysMemPitch = static_cast<UINT>(width * 4);
    auto texture = std::make_unique<LxTexture>();
    EXPECT_TRUE(texture->Create(static_cast<UINT>(width), static_cast<UINT>(height), DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data));
    return texture;
}

std::array<float, 2> ScreenOf(const Vector3& world)
{
    const cbCamera& camera = LxShaderManager::GetInstance().cameraCB.Work();
    // SimpleMath multiplies row vectors, so the view comes before the projection.
    const Matrix viewProjection = camera.g_mV * camera.g_mP;
    const Vector4 clip = Vector4::Transform(Vector4(world.x, world.y, world.z, 1.0f), viewProjection);
    // Dividing by w gives -1 to 1, which is mapped onto pixels with y turned over; a point
    // straight ahead lands at (640, 360).
    return {(clip.x / clip.w + 1.0f) * 0.5f * Width, (1.0f - clip.y / clip.w) * 0.5f * Height};
}

} // namespace effecttest
