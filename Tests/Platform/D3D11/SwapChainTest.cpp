// The swap chain of a Win32 window: buffer 0 as an ordinary texture, Present,
// the read-back hook, and a window destroyed before the device.
#include "D3D11TestSupport.h"

#include <D3D11/ShaderContainer.h>
#include <windows.h>

#include <string>

namespace {

// Each test starts with a 64x48 window, a test device with its context and a DXGI factory; a test
// creates its own swap chain into swapChain, which TearDown releases.
class SwapChain : public ::testing::Test {
protected:
    // Default handling only; the window exists only as an output target.
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

    void SetUp() override
    {
        // Forced failures are cleared here and again in TearDown, so a failure that one test arms
        // cannot reach the next test.
        lxtest::D3D11ResetFailures();
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"D3D11Test";
        // The result is ignored: after the first test the class already exists, registration
        // fails, and the existing class still serves CreateWindowExW.
        RegisterClassExW(&wc);
        hwnd = CreateWindowExW(0, L"D3D11Test", L"D3D11", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(hwnd, nullptr);
        device = CreateTestDevice(&context);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory)), S_OK);
    }

    void TearDown() override
    {
        // The swap chain is released before the factory, context and device, and the window goes
        // last; hwnd is null if the test already destroyed it.
        lxtest::D3D11ResetFailures();
        SafeRelease(swapChain);
        SafeRelease(factory);
        SafeRelease(context);
        SafeRelease(device);
        if (hwnd)
            DestroyWindow(hwnd);
    }

    // The description the game's device initialisation fills.
    DXGI_SWAP_CHAIN_DESC GameDesc(UINT w, UINT h) const
    {
        DXGI_SWAP_CHAIN_DESC d{};
        d.BufferDesc.Width = w;
        d.BufferDesc.Height = h;
        d.BufferDesc.RefreshRate = {0, 1};
        d.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.SampleDesc = {1, 0};
        // Shader-input usage is what gives buffer 0 its shader-resource bind flag in the first
        // test.
        d.BufferUsage = DXGI_USAGE_SHADER_INPUT | DXGI_USAGE_RENDER_TARGET_OUTPUT;
        d.BufferCount = 2;
        d.OutputWindow = hwnd;
        d.Windowed = TRUE;
        d.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        d.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
        return d;
    }

    HWND hwnd = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    IDXGIFactory1* factory = nullptr;
    IDXGISwapChain* swapChain = nullptr;
};

TEST_F(SwapChain, BufferZeroIsATextureWithTargetAndShaderViews)
{
    DXGI_SWAP_CHAIN_DESC d = GameDesc(1280, 720);
    ASSERT_EQ(factory->CreateSwapChain(device, &d, &swapChain), S_OK);
    ID3D11Texture2D* buffer = nullptr;
    ASSERT_EQ(swapChain->GetBuffer(0, IID_PPV_ARGS(&buffer)), S_OK);
    D3D11_TEXTURE2D_DESC td{};
    buffer->GetDesc(&td);
    EXPECT_EQ(td.Width, 1280u);
    EXPECT_EQ(td.Height, 720u);
    EXPECT_EQ(td.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(td.BindFlags, static_cast<UINT>(D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE));
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device->CreateRenderTargetView(buffer, nullptr, &rtv), S_OK);
    EXPECT_EQ(device->CreateShaderResourceView(buffer, nullptr, &srv), S_OK);
    ID3D11Resource* other = nullptr;
    // Only buffer 0 can be fetched, even though BufferCount is 2.
    EXPECT_EQ(swapChain->GetBuffer(1, __uuidof(ID3D11Resource), reinterpret_cast<void**>(&other)), DXGI_ERROR_INVALID_CALL);
    // Buffer 0 is a texture, so asking for it as a buffer interface is refused.
    EXPECT_EQ(swapChain->GetBuffer(0, __uuidof(ID3D11Buffer), reinterpret_cast<void**>(&other)), E_NOINTERFACE);
    SafeRelease(rtv);
    SafeRelease(srv);
    SafeRelease(buffer);
}

TEST_F(SwapChain, PresentShowsTheFrameAndReadBackStartsAtTheTop)
{
    DXGI_SWAP_CHAIN_DESC d = GameDesc(64, 48);
    ASSERT_EQ(factory->CreateSwapChain(device, &d, &swapChain), S_OK);
    ID3D11Texture2D* buffer = nullptr;
    ASSERT_EQ(swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&buffer)), S_OK);
    ID3D11RenderTargetView* rtv = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(buffer, nullptr, &rtv), S_OK);
    // The render target view keeps its own reference to the texture, so the test's reference from
    // GetBuffer can go at once.
    buffer->Release();

    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    ID3D11InputLayout* layout = nullptr;
    ASSERT_EQ(device->CreateVertexShader(g_Color_VS, sizeof g_Color_VS, nullptr, &vs), S_OK);
    ASSERT_EQ(device->CreatePixelShader(g_Color_PS, sizeof g_Color_PS, nullptr, &ps), S_OK);
    // Each vertex is seven floats, position x, y, z and then colour r, g, b, a, so COLOR begins at
    // byte 12.
    const D3D11_INPUT_ELEMENT_DESC elems[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    ASSERT_EQ(device->CreateInputLayout(elems, 2, g_Color_VS, sizeof g_Color_VS, &layout), S_OK);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    // One description is reused: 64 bytes for the identity matrix, then 16 for the white tint,
    // then the vertex data.
    D3D11_BUFFER_DESC bd{64, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA init{identity, 0, 0};
    ID3D11Buffer *m = nullptr, *tint = nullptr, *vb = nullptr;
    ASSERT_EQ(device->CreateBuffer(&bd, &init, &m), S_OK);
    bd.ByteWidth = 16;
    init.pSysMem = white;
    ASSERT_EQ(device->CreateBuffer(&bd, &init, &tint), S_OK);
    // The upper half of clip space in red.
    const ColorVertex tri[6] = {{-1, 1, 0, 1, 0, 0, 1}, {1, 1, 0, 1, 0, 0, 1}, {-1, 0, 0, 1, 0, 0, 1},
                                {-1, 0, 0, 1, 0, 0, 1}, {1, 1, 0, 1, 0, 0, 1}, {1, 0, 0, 1, 0, 0, 1}};
    bd = {sizeof tri, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    init.pSysMem = tri;
    ASSERT_EQ(device->CreateBuffer(&bd, &init, &vb), S_OK);

    const float blue[4] = {0, 0, 1, 1};
    context->OMSetRenderTargets(1, &rtv, nullptr);
    const D3D11_VIEWPORT vp{0, 0, 64, 48, 0, 1};
    context->RSSetViewports(1, &vp);
    // The clear comes before the draw, so the lower half that the triangles leave uncovered stays
    // blue.
    context->ClearRenderTargetView(rtv, blue);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->IASetInputLayout(layout);
    context->VSSetConstantBuffers(0, 1, &m);
    context->PSSetConstantBuffers(0, 1, &tint);
    const UINT stride = sizeof(ColorVertex), offset = 0;
    context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->Draw(6, 0);
    // Counters are zeroed just before Present, so exactly one present is counted.
    lxtest::D3D11ResetCounters();
    EXPECT_EQ(swapChain->Present(0, 0), S_OK);
    EXPECT_EQ(lxtest::D3D11GetCounters().presents, 1u);

    std::vector<uint8_t> rgba;
    UINT w = 0, h = 0;
    ASSERT_TRUE(lxtest::D3D11ReadBackBuffer(swapChain, rgba, &w, &h));
    ASSERT_EQ(w, 64u);
    ASSERT_EQ(h, 48u);
    ASSERT_EQ(rgba.size(), 64u * 48u * 4u);
    EXPECT_EQ(rgba[0], 255);  // top row: red
    EXPECT_EQ(rgba[2], 0);
    // The bottom row starts at pixel 47 * 64, which is byte 12032; its red byte must be 0 and its
    // blue byte 255, the clear colour.
    const size_t last = (47u * 64u) * 4u;
    EXPECT_EQ(rgba[last], 0);  // bottom row: the clear colour
    EXPECT_EQ(rgba[last + 2], 255);

    for (IUnknown* p : std::initializer_list<IUnknown*>{vs, ps, layout, m, tint, vb, rtv})
        p->Release();
}

// Shaders are compiled at their first draw; those not drawn yet are compiled
// one a frame after the present. Programs OpenGL refuses show when that happens.
TEST_F(SwapChain, ShadersNotDrawnYetAreCompiledOneAFrameAfterThePresent)
{
    DXGI_SWAP_CHAIN_DESC d = GameDesc(64, 48);
    ASSERT_EQ(factory->CreateSwapChain(device, &d, &swapChain), S_OK);
    lxshader::Container c;
    ASSERT_TRUE(lxshader::Read(g_Color_PS, sizeof g_Color_PS, c));
    ID3D11PixelShader* shaders[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Each shader gets a different GLSL text that cannot compile, so each refusal shows up as
        // its own message.
        c.glsl = "#version 450\nvoid main() { not GLSL " + std::to_string(i) + " }\n";
        const std::vector<uint8_t> bytes = lxshader::Write(c);
        // Creation succeeds because compilation is deferred; neither shader is ever drawn.
        ASSERT_EQ(device->CreatePixelShader(bytes.data(), bytes.size(), nullptr, &shaders[i]), S_OK);
    }
    // Counts the "shader refused" messages written to stderr during one Present.
    auto refusalsAtPresent = [&] {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(swapChain->Present(0, 0), S_OK);
        const std::string said = ::testing::internal::GetCapturedStderr();
        size_t n = 0;
        for (size_t at = said.find("shader refused"); at != std::string::npos; at = said.find("shader refused", at + 1))
            ++n;
        return n;
    };
    // One pending shader is compiled at each present: the first and second presents each refuse
    // one, and the third finds none left.
    EXPECT_EQ(refusalsAtPresent(), 1u);
    EXPECT_EQ(refusalsAtPresent(), 1u);
    EXPECT_EQ(refusalsAtPresent(), 0u);
    for (ID3D11PixelShader* ps : shaders)
        ps->Release();
}

TEST_F(SwapChain, ADestroyedWindowStaysDrawableUntilTheSwapChainGoes)
{
    DXGI_SWAP_CHAIN_DESC d = GameDesc(64, 48);
    ASSERT_EQ(factory->CreateSwapChain(device, &d, &swapChain), S_OK);
    ID3D11Texture2D* buffer = nullptr;
    ASSERT_EQ(swapChain->GetBuffer(0, IID_PPV_ARGS(&buffer)), S_OK);
    ID3D11RenderTargetView* rtv = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(buffer, nullptr, &rtv), S_OK);
    buffer->Release();
    ASSERT_TRUE(DestroyWindow(hwnd));  // as Esc does during play
    hwnd = nullptr;
    const float green[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(rtv, green);
    EXPECT_EQ(swapChain->Present(0, 0), S_OK);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(lxtest::D3D11ReadBackBuffer(swapChain, rgba));
    // Byte 1 is the green channel of the top-left pixel, which the clear set to 255.
    EXPECT_EQ(rgba[1], 255);
    rtv->Release();
    // The view and the buffer were already released, so the test holds the last reference and
    // Release reaches 0.
    EXPECT_EQ(swapChain->Release(), 0u);
    swapChain = nullptr;
    // The device goes on working without a window.
    context->ClearRenderTargetView(nullptr, green);
    D3D11_BUFFER_DESC bd{16, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    ID3D11Buffer* b = nullptr;
    EXPECT_EQ(device->CreateBuffer(&bd, nullptr, &b), S_OK);
    SafeRelease(b);
}

TEST_F(SwapChain, RefusedDescriptionsAndForcedFailures)
{
    DXGI_SWAP_CHAIN_DESC d = GameDesc(64, 48);
    // A sixteen-bit float back-buffer format is refused.
    d.BufferDesc.Format = DXGI_FORMAT_R16G16B16A16_FLOAT;
    EXPECT_EQ(factory->CreateSwapChain(device, &d, &swapChain), DXGI_ERROR_INVALID_CALL);
    d = GameDesc(64, 48);
    d.OutputWindow = nullptr;
    EXPECT_EQ(factory->CreateSwapChain(device, &d, &swapChain), DXGI_ERROR_INVALID_CALL);
    d = GameDesc(64, 48);
    EXPECT_EQ(factory->CreateSwapChain(nullptr, &d, &swapChain), DXGI_ERROR_INVALID_CALL);
    // A refused description leaves the out pointer null.
    EXPECT_EQ(swapChain, nullptr);

    // The armed failure covers one call only: the next CreateSwapChain succeeds.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::SwapChain, DXGI_ERROR_UNSUPPORTED);
    EXPECT_EQ(factory->CreateSwapChain(device, &d, &swapChain), DXGI_ERROR_UNSUPPORTED);
    EXPECT_EQ(swapChain, nullptr);
    ASSERT_EQ(factory->CreateSwapChain(device, &d, &swapChain), S_OK);
    // With no code given, the forced failure is E_FAIL.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::SwapChainBuffer);
    // The out pointer starts non-null, so the test can show that the failing call writes null into
    // it.
    ID3D11Texture2D* buffer = reinterpret_cast<ID3D11Texture2D*>(1);
    EXPECT_EQ(swapChain->GetBuffer(0, IID_PPV_ARGS(&buffer)), E_FAIL);
    EXPECT_EQ(buffer, nullptr);

    lxtest::D3D11FailCall(lxtest::D3D11Fail::Factory);
    // Pre-set for the same reason: the forced factory failure must write null.
    IDXGIFactory1* second = reinterpret_cast<IDXGIFactory1*>(1);
    EXPECT_EQ(CreateDXGIFactory1(IID_PPV_ARGS(&second)), E_FAIL);
    EXPECT_EQ(second, nullptr);
}

} // namespace
