/*
 * Implements DXGI factories and swap chains over OpenGL windows managed through SDL, together with
 * the exported factory and device-plus-swap-chain entry points. CreateDXGIFactory1 builds a
 * Factory. Factory::CreateSwapChain validates the description, retains the SDL window behind the
 * HWND, makes it the core's draw window and allocates one Texture2D as the back buffer.
 * SwapChain::Present blits that texture into the window and swaps. Each swap chain holds
 * references on its factory, device, buffer and window, and Destroy gives them back in a fixed
 * order. Test hooks read through TakeFailure can force failures at factory, swap chain and buffer
 * creation.
 */
#include "D3D11Internal.h"

#include <Win32/LxNativeWindow.h>

#include <SDL.h>

namespace lxd3d {

// Called by Present after every swap, with the swap chain that was just shown.
void CapturePresentedFrame(IDXGISwapChain* swapChain);  // TestCapture.cpp

namespace {

// Minimal factory whose count starts at 1 for its creator; only swap chain creation and the stored
// window association do real work, and IsCurrent always reports TRUE.
class Factory final : public IDXGIFactory1 {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // Each interface in the factory's single inheritance chain gets the same pointer, cast to
        // the most derived one.
        if (IidIn<IUnknown, IDXGIObject, IDXGIFactory, IDXGIFactory1>(riid)) {
            *ppv = static_cast<IDXGIFactory1*>(this);
            // A successful QueryInterface hands out its own reference, which the caller must
            // Release.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // A count already at zero is left there, so an extra Release does not delete the object a
        // second time.
        if (refs_ == 0)
            return 0;
        ULONG r = --refs_;
        if (r == 0)
            delete this;
        return r;
    }
    // The factory reports no parent and nulls the output so callers never see a stale pointer.
    HRESULT STDMETHODCALLTYPE GetParent(REFIID, void** ppParent) override
    {
        if (ppParent)
            *ppParent = nullptr;
        return E_NOINTERFACE;
    }
    // The flags are ignored; the window is only stored for GetWindowAssociation to return.
    HRESULT STDMETHODCALLTYPE MakeWindowAssociation(HWND window, UINT) override
    {
        association_ = window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetWindowAssociation(HWND* window) override
    {
        if (!window)
            return DXGI_ERROR_INVALID_CALL;
        *window = association_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc, IDXGISwapChain** ppSwapChain) override;
    BOOL STDMETHODCALLTYPE IsCurrent() override { return TRUE; }

private:
    // The creator's reference; CreateDXGIFactory1 drops it once QueryInterface has added the
    // caller's.
    ULONG refs_ = 1;
    HWND association_ = nullptr;
};

// Buffer 0 is an ordinary texture; Present copies it into the window.
class SwapChain final : public IDXGISwapChain {
public:
    // Takes over the creation reference of the buffer and the retain on the window made in
    // CreateSwapChain, but adds its own references on factory and device; Destroy releases all
    // four.
    SwapChain(Factory* factory, Device* device, SDL_Window* window, Texture2D* buffer, const DXGI_SWAP_CHAIN_DESC& desc)
        : factory_(factory), device_(device), window_(window), buffer_(buffer), desc_(desc)
    {
        factory_->AddRef();
        device_->AddRef();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (IidIn<IUnknown, IDXGIObject, IDXGIDeviceSubObject, IDXGISwapChain>(riid)) {
            *ppv = static_cast<IDXGISwapChain*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (refs_ == 0)
            return 0;
        ULONG r = --refs_;
        if (r == 0)
            Destroy();
        return r;
    }
    // The parent is the factory that created this swap chain.
    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** ppParent) override { return factory_->QueryInterface(riid, ppParent); }
    HRESULT STDMETHODCALLTYPE GetDevice(REFIID riid, void** ppDevice) override { return device_->QueryInterface(riid, ppDevice); }

    HRESULT STDMETHODCALLTYPE Present(UINT SyncInterval, UINT Flags) override;
    HRESULT STDMETHODCALLTYPE GetBuffer(UINT index, REFIID riid, void** ppSurface) override
    {
        if (!ppSurface)
            return DXGI_ERROR_INVALID_CALL;
        *ppSurface = nullptr;
        HRESULT hr = S_OK;
        // The test hook runs before the index is checked, so a forced failure applies to any
        // index.
        if (TakeFailure(lxtest::D3D11Fail::SwapChainBuffer, &hr))
            return hr;
        if (index != 0)  // only the buffer being drawn is reachable, as with the discard effect
            return DXGI_ERROR_INVALID_CALL;
        // Hands out the same texture with an added reference on every call for index 0.
        return buffer_->QueryInterface(riid, ppSurface);
    }
    // Only windowed mode exists: asking for fullscreen fails, asking for windowed succeeds and
    // changes nothing.
    HRESULT STDMETHODCALLTYPE SetFullscreenState(BOOL Fullscreen, IDXGIOutput*) override
    {
        return Fullscreen ? DXGI_ERROR_UNSUPPORTED : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFullscreenState(BOOL* pFullscreen, IDXGIOutput** ppTarget) override
    {
        if (pFullscreen)
            *pFullscreen = FALSE;
        if (ppTarget)
            *ppTarget = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) override
    {
        // GetDesc returns the description as adjusted at creation, with any zero width or height
        // already filled in.
        if (!pDesc)
            return DXGI_ERROR_INVALID_CALL;
        *pDesc = desc_;
        return S_OK;
    }

    Texture2D* buffer() const { return buffer_; }

private:
    void Destroy();

    ULONG refs_ = 1;
    Factory* factory_;
    Device* device_;
    SDL_Window* window_;
    Texture2D* buffer_;
    DXGI_SWAP_CHAIN_DESC desc_;
    // Framebuffer that reads buffer_ for the blit; 0 until the first Present creates it.
    GLuint readFbo_ = 0;
    // Starts at -1 so the first Present always sets the swap interval, since the computed value is
    // only ever 0 or 1.
    int interval_ = -1;
};

void SwapChain::Destroy()
{
    Core* core = device_->core();
    // With a dead core its GL objects and draw window are gone, so only references are released.
    if (core->alive()) {
        // The framebuffer is deleted only when core->Use() succeeds, so the GL call runs in the
        // core's context.
        if (readFbo_ && core->Use())
            glDeleteFramebuffers(1, &readFbo_);
        // Detaches this window from the core before the window is released.
        if (core->drawWindow() == window_)
            core->SetDrawWindow(nullptr);
    }
    // The buffer and window go before device and factory, which were still needed to reach the
    // core above.
    buffer_->Release();
    // The window may only go once no context draws into it any more.
    lxplat::ReleaseNativeWindow(window_);
    device_->Release();
    factory_->Release();
    // Deletes itself last; no member is touched afterwards.
    delete this;
}

HRESULT STDMETHODCALLTYPE SwapChain::Present(UINT SyncInterval, UINT Flags)
{
    // A test present is only a status query: nothing is drawn and it succeeds even when the core
    // is dead.
    if (Flags & DXGI_PRESENT_TEST)
        return S_OK;
    Core* core = device_->core();
    if (!core->alive())
        return DXGI_ERROR_DEVICE_REMOVED;
    // The draw window is switched only when another window is current; a dead core, a failed
    // switch or a failed Use all report device removed.
    if (core->drawWindow() != window_ && !core->SetDrawWindow(window_))
        return DXGI_ERROR_DEVICE_REMOVED;
    if (!core->Use())
        return DXGI_ERROR_DEVICE_REMOVED;
    // Created once, within the core's context, reading level 0 of the back buffer, and reused on
    // every later Present.
    if (!readFbo_) {
        glCreateFramebuffers(1, &readFbo_);
        glNamedFramebufferTexture(readFbo_, GL_COLOR_ATTACHMENT0, buffer_->name(), 0);
        glNamedFramebufferReadBuffer(readFbo_, GL_COLOR_ATTACHMENT0);
    }
    int w = 0, h = 0;
    // The drawable size is read on every Present, so a resized window is filled without changing
    // the buffer size in desc_.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Example: a 1280x720 buffer into a 1920x1080 drawable blits source (0,0)-(1280,720) to
    // destination (0,1080)-(1920,0), flipping rows and scaling with GL_LINEAR; equal sizes use
    // GL_NEAREST.
    const GLint bw = static_cast<GLint>(desc_.BufferDesc.Width), bh = static_cast<GLint>(desc_.BufferDesc.Height);
    core->PrepareClear();  // a blit obeys the scissor test
    // Row 0 of the buffer is the top; the window's row 0 is its bottom.
    glBlitNamedFramebuffer(readFbo_, 0, 0, 0, bw, bh, 0, h, w, 0, GL_COLOR_BUFFER_BIT, (w == bw && h == bh) ? GL_NEAREST : GL_LINEAR);
    // Any nonzero interval becomes 1, so SyncInterval 2 waits for one vertical blank, not two.
    const int interval = SyncInterval ? 1 : 0;
    if (interval != interval_) {
        // SDL_GL_SetSwapInterval is called only when the value changes, cached in interval_.
        SDL_GL_SetSwapInterval(interval);
        interval_ = interval;
    }
    SDL_GL_SwapWindow(window_);
    // Counted after the swap so tests reading D3D11GetCounters see only presents that reached the
    // window.
    ++g_counters.presents;
    CapturePresentedFrame(this);
    // Shaders are compiled at their first draw; those not drawn yet are
    // compiled one a frame once the frame is up, in the time it leaves over,
    // so that the first frame of a later scene does not wait for them.
    core->CompilePendingProgram();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Factory::CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc, IDXGISwapChain** ppSwapChain)
{
    if (!ppSwapChain)
        return DXGI_ERROR_INVALID_CALL;
    *ppSwapChain = nullptr;
    HRESULT hr = S_OK;
    // Test hook that can force this call to fail with an armed HRESULT.
    if (TakeFailure(lxtest::D3D11Fail::SwapChain, &hr))
        return hr;
    Device* device = DeviceFromUnknown(pDevice);
    // A device that DeviceFromUnknown cannot resolve, a null description or a dead core are
    // refused.
    if (!device || !pDesc || !device->core()->alive())
        return DXGI_ERROR_INVALID_CALL;
    // Works on a copy so zero sizes can be filled in without writing to the caller's description.
    DXGI_SWAP_CHAIN_DESC d = *pDesc;
    const bool flip = d.SwapEffect == DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL || d.SwapEffect == DXGI_SWAP_EFFECT_FLIP_DISCARD;
    // Accepts RGBA8 or BGRA8 unorm, no multisampling, 1 to 16 buffers with at least 2 for the flip
    // effects, the four listed swap effects and only the listed usage bits; for example
    // FLIP_DISCARD with one buffer is refused and DISCARD with one is accepted. The buffer count
    // is only checked: one texture is made whatever it says.
    if ((d.BufferDesc.Format != DXGI_FORMAT_R8G8B8A8_UNORM && d.BufferDesc.Format != DXGI_FORMAT_B8G8R8A8_UNORM) ||
        d.SampleDesc.Count != 1 || d.SampleDesc.Quality != 0 || d.BufferCount < (flip ? 2u : 1u) || d.BufferCount > 16 ||
        (d.SwapEffect != DXGI_SWAP_EFFECT_DISCARD && d.SwapEffect != DXGI_SWAP_EFFECT_SEQUENTIAL && !flip) ||
        (d.BufferUsage & ~(DXGI_USAGE_SHADER_INPUT | DXGI_USAGE_RENDER_TARGET_OUTPUT | DXGI_USAGE_BACK_BUFFER |
                           DXGI_USAGE_DISCARD_ON_PRESENT)))
        return DXGI_ERROR_INVALID_CALL;
    // Retains the SDL window behind the HWND; each later failure must release it, and on success
    // the swap chain owns the retain.
    SDL_Window* window = lxplat::RetainNativeWindow(d.OutputWindow);
    if (!window)
        return DXGI_ERROR_INVALID_CALL;
    // If either size is zero both come from the drawable, at least 1 each; a 0x0 drawable gives a
    // 1x1 buffer.
    if (d.BufferDesc.Width == 0 || d.BufferDesc.Height == 0) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        d.BufferDesc.Width = static_cast<UINT>(w > 0 ? w : 1);
        d.BufferDesc.Height = static_cast<UINT>(h > 0 ? h : 1);
    }
    Core* core = device->core();
    // Sizes above the Direct3D 11 texture limit, or a window the core cannot draw into, give back
    // the retain and fail.
    if (d.BufferDesc.Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || d.BufferDesc.Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
        !core->SetDrawWindow(window)) {
        lxplat::ReleaseNativeWindow(window);
        return DXGI_ERROR_INVALID_CALL;
    }
    // The back buffer has one level, one layer and default usage; render target and shader
    // resource binding follow the buffer usage bits.
    D3D11_TEXTURE2D_DESC td{};
    td.Width = d.BufferDesc.Width;
    td.Height = d.BufferDesc.Height;
    td.MipLevels = 1;
    td.ArraySize = 1;
    td.Format = d.BufferDesc.Format;
    td.SampleDesc = {1, 0};
    td.Usage = D3D11_USAGE_DEFAULT;
    if (d.BufferUsage & DXGI_USAGE_RENDER_TARGET_OUTPUT)
        td.BindFlags |= D3D11_BIND_RENDER_TARGET;
    if (d.BufferUsage & DXGI_USAGE_SHADER_INPUT)
        td.BindFlags |= D3D11_BIND_SHADER_RESOURCE;
    // Both formats allowed above are in the format table, so FindFormat finds an entry; with
    // render-target usage Init with no data starts the texture cleared.
    auto* buffer = new Texture2D(core, td, FindFormat(td.Format));
    buffer->Init(nullptr);
    *ppSwapChain = new SwapChain(this, device, window, buffer, d);
    return S_OK;
}

} // namespace

// Returns the back buffer of a swap chain made here, without adding a reference; null or a pointer
// that does not answer IDXGISwapChain gives nullptr, and anything that does answer is treated as
// this file's SwapChain.
Texture2D* SwapChainBuffer(IDXGISwapChain* swapChain)
{
    IDXGISwapChain* check = nullptr;
    if (!swapChain || FAILED(swapChain->QueryInterface(__uuidof(IDXGISwapChain), reinterpret_cast<void**>(&check))))
        return nullptr;
    check->Release();
    return static_cast<SwapChain*>(swapChain)->buffer();
}

} // namespace lxd3d

using namespace lxd3d;

HRESULT WINAPI CreateDXGIFactory1(REFIID riid, void** ppFactory)
{
    if (!ppFactory)
        return E_INVALIDARG;
    *ppFactory = nullptr;
    HRESULT hr = S_OK;
    if (TakeFailure(lxtest::D3D11Fail::Factory, &hr))
        return hr;
    // The new factory holds one creation reference; a successful QueryInterface adds the caller's,
    // and the Release below drops the creation one, so an unknown IID deletes the factory and
    // returns the error.
    auto* factory = new Factory;
    hr = factory->QueryInterface(riid, ppFactory);
    factory->Release();
    return hr;
}

// CreateDXGIFactory and CreateDXGIFactory1 give the same factory.
HRESULT WINAPI CreateDXGIFactory(REFIID riid, void** ppFactory) { return CreateDXGIFactory1(riid, ppFactory); }

HRESULT WINAPI D3D11CreateDeviceAndSwapChain(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, HMODULE Software, UINT Flags,
                                             const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels, UINT SDKVersion,
                                             const DXGI_SWAP_CHAIN_DESC* pSwapChainDesc, IDXGISwapChain** ppSwapChain,
                                             ID3D11Device** ppDevice, D3D_FEATURE_LEVEL* pFeatureLevel,
                                             ID3D11DeviceContext** ppImmediateContext)
{
    // The swap chain output is nulled first so every failure leaves it null.
    if (ppSwapChain)
        *ppSwapChain = nullptr;
    // A swap chain request without a description fails before any device is made.
    if (ppSwapChain && !pSwapChainDesc)
        return E_INVALIDARG;
    ID3D11Device* device = nullptr;
    // The device is kept in a local so it can be released on a swap chain failure whether or not
    // the caller asked for it.
    HRESULT hr = D3D11CreateDevice(pAdapter, DriverType, Software, Flags, pFeatureLevels, FeatureLevels, SDKVersion, &device,
                                   pFeatureLevel, ppImmediateContext);
    if (FAILED(hr))
        return hr;
    if (ppSwapChain) {
        IDXGIFactory1* factory = nullptr;
        hr = CreateDXGIFactory1(IID_PPV_ARGS(&factory));
        if (SUCCEEDED(hr)) {
            // CreateSwapChain takes a non-const description, so a copy keeps the caller's const
            // one unwritten.
            DXGI_SWAP_CHAIN_DESC desc = *pSwapChainDesc;
            hr = factory->CreateSwapChain(device, &desc, ppSwapChain);
            factory->Release();
        }
        // On swap chain failure the context and device are both released, so the caller is left
        // holding neither.
        if (FAILED(hr)) {
            if (ppImmediateContext && *ppImmediateContext) {
                (*ppImmediateContext)->Release();
                *ppImmediateContext = nullptr;
            }
            device->Release();
            return hr;
        }
    }
    // Without ppDevice the local reference is dropped; a created swap chain keeps its own device
    // reference.
    if (ppDevice)
        *ppDevice = device;
    else
        device->Release();
    return S_OK;
}
