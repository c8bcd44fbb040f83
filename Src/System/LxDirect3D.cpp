/*
 * Holds the program's single Direct3D 11 device and brings it up in a fixed order: factory, device
 * and immediate context, swap chain, back buffer, depth buffer, then the render target, a
 * full-window viewport and default blend, sampler, rasterizer and depth states. Each failing step
 * up to the depth buffer writes errorText and calls Release, so the object is empty after a false
 * return; the later steps never fail Init. The Create*State factories build states from small mode
 * numbers, and DrawVertices streams CPU vertices through the size-graded dynamic buffers.
 */
#include "LxDirect3D.h"
#include "LxSafeRelease.h"

#include <cfloat>

LxDirect3D& LxDirect3D::GetInstance()
{
    static LxDirect3D instance;
    return instance;
}

LxDirect3D::~LxDirect3D()
{
    Release();
}

bool LxDirect3D::Init(HWND hWnd, int width, int height, bool isDebug, std::string& errorText)
{
    // A second Init would otherwise leak the first device.
    Release();

    // 1. Factory.
    if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&m_factory))) || !m_factory) {
        // Cleared before Release so that Release does not touch whatever the failed call left in
        // the pointer.
        m_factory = nullptr;
        errorText = "ファクトリー作成失敗";
        Release();
        return false;
    }

    // 2. Device and immediate context: one attempt, default adapter.
    const D3D_FEATURE_LEVEL featureLevels[] = {
        D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0,
        D3D_FEATURE_LEVEL_9_3,  D3D_FEATURE_LEVEL_9_2,  D3D_FEATURE_LEVEL_9_1,
    };
    // The debug layer is requested only when asked for; the device takes the first level in the
    // list that the hardware supports, from 11_1 down to 9_1.
    const UINT flags = isDebug ? D3D11_CREATE_DEVICE_DEBUG : 0;
    D3D_FEATURE_LEVEL obtained = {};
    if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, flags, featureLevels,
                                 static_cast<UINT>(sizeof(featureLevels) / sizeof(featureLevels[0])),
                                 D3D11_SDK_VERSION, &m_device, &obtained, &m_context))
        || !m_device || !m_context) {
        errorText = "Direct3D11デバイス作成失敗";
        Release();
        return false;
    }

    // 3. Swap chain of the window.
    DXGI_SWAP_CHAIN_DESC scd = {};
    scd.BufferDesc.Width = static_cast<UINT>(width);
    scd.BufferDesc.Height = static_cast<UINT>(height);
    scd.BufferDesc.RefreshRate.Numerator = 0;
    scd.BufferDesc.RefreshRate.Denominator = 1;
    scd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    scd.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    scd.BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
    scd.SampleDesc.Count = 1;
    scd.SampleDesc.Quality = 0;
    // Shader input lets the back buffer also be read as a texture, not only drawn to.
    scd.BufferUsage = DXGI_USAGE_SHADER_INPUT | DXGI_USAGE_RENDER_TARGET_OUTPUT;
    scd.BufferCount = 2;
    scd.OutputWindow = hWnd;
    scd.Windowed = TRUE;
    scd.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    scd.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    if (FAILED(m_factory->CreateSwapChain(m_device, &scd, &m_swapChain)) || !m_swapChain) {
        m_swapChain = nullptr;
        errorText = "スワップチェイン作成失敗";
        Release();
        return false;
    }

    // 4. Buffer 0 of the swap chain.
    ID3D11Texture2D* backBufferTex = nullptr;
    // GetBuffer adds a reference, which step 5 gives back.
    if (FAILED(m_swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&backBufferTex)))
        || !backBufferTex) {
        errorText = "バックバッファ取得失敗";
        Release();
        return false;
    }

    // 5. The back-buffer texture with its views; the views keep buffer 0 alive,
    // so our own reference goes either way.
    m_backBuffer = std::make_shared<LxTexture>();
    const bool backBufferMade = m_backBuffer->Create(backBufferTex);
    backBufferTex->Release();
    if (!backBufferMade) {
        errorText = "バックバッファ作成失敗";
        Release();
        return false;
    }

    // 6. Depth buffer, readable as R32_FLOAT too.
    D3D11_TEXTURE2D_DESC zd = {};
    zd.Width = static_cast<UINT>(width);
    zd.Height = static_cast<UINT>(height);
    zd.MipLevels = 1;
    zd.ArraySize = 1;
    // A typeless format lets one texture carry both a depth-stencil view and a shader view; a
    // typed depth format could not be bound as a shader resource.
    zd.Format = DXGI_FORMAT_R32_TYPELESS;
    zd.SampleDesc.Count = 1;
    zd.SampleDesc.Quality = 0;
    zd.Usage = D3D11_USAGE_DEFAULT;
    zd.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
    zd.CPUAccessFlags = 0;
    zd.MiscFlags = 0;
    m_zBuffer = std::make_shared<LxTexture>();
    if (!m_zBuffer->Create(zd, nullptr)) {
        errorText = "Zバッファ作成失敗";
        Release();
        return false;
    }

    // 7. Render target and depth buffer.
    m_context->OMSetRenderTargets(1, &m_backBuffer->RTV, m_zBuffer->DSV);

    // 8. Viewport over the whole back buffer.
    D3D11_VIEWPORT vp = {};
    vp.TopLeftX = 0.0f;
    vp.TopLeftY = 0.0f;
    vp.Width = static_cast<float>(width);
    vp.Height = static_cast<float>(height);
    vp.MinDepth = 0.0f;
    vp.MaxDepth = 1.0f;
    m_context->RSSetViewports(1, &vp);

    // 9-13. Default states. The context keeps each bound state alive, so our
    // own references go at once; a refused state leaves the stage's default.
    {
        ID3D11BlendState* blend = CreateBlendState(1);
        const FLOAT blendFactor[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        // The zero blend factor goes unused, because alpha blending reads no factor; the all-ones
        // mask keeps every sample.
        m_context->OMSetBlendState(blend, blendFactor, 0xFFFFFFFF);
        LxSafeRelease(blend);
    }
    // Slot 0 gets a wrapping sampler and slot 1 a clamping one, both anisotropic at 4x: the slot
    // number is passed as the address mode to CreateSamplerState.
    for (UINT slot = 0; slot < 2; ++slot) {
        ID3D11SamplerState* sampler = CreateSamplerState(2, 4, static_cast<int>(slot), false);
        m_context->VSSetSamplers(slot, 1, &sampler);
        m_context->PSSetSamplers(slot, 1, &sampler);
        m_context->GSSetSamplers(slot, 1, &sampler);
        m_context->CSSetSamplers(slot, 1, &sampler);
        LxSafeRelease(sampler);
    }
    {
        ID3D11RasterizerState* raster = CreateRasterizerState(D3D11_CULL_BACK, D3D11_FILL_SOLID, true, false);
        m_context->RSSetState(raster);
        LxSafeRelease(raster);
    }
    {
        ID3D11DepthStencilState* depth = CreateDepthStencilState(true, true);
        m_context->OMSetDepthStencilState(depth, 0);
        LxSafeRelease(depth);
    }

    // 14. The 1x1 opaque white texture that stands in for missing material textures.
    {
        const uint32_t white = 0xFFFFFFFFu;
        D3D11_SUBRESOURCE_DATA data = {};
        data.pSysMem = &white;
        // One 4-byte texel per row; the slice pitch is unused for a 2D texture.
        data.SysMemPitch = 4;
        data.SysMemSlicePitch = 0;
        m_whiteTex = std::make_shared<LxTexture>();
        // Init still returns true if this Create fails.
        m_whiteTex->Create(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data);
    }

    // 15. Dynamic vertex buffers of 80 x 2^i bytes; one that fails stays at size 0.
    for (int i = 0; i < DynamicBufferCount; ++i)
        m_dynamicBuffers[i].Create(D3D11_BIND_VERTEX_BUFFER, SmallestDynamicBufferSize << i, D3D11_USAGE_DYNAMIC, nullptr);

    return true;
}

void LxDirect3D::Release()
{
    // The buffers and textures made on the device go first, and the device itself goes last.
    for (LxBuffer& buffer : m_dynamicBuffers)
        buffer.Release();
    m_overflowBuffer.Release();

    m_backBuffer.reset();
    m_zBuffer.reset();
    m_whiteTex.reset();

    LxSafeRelease(m_swapChain);
    LxSafeRelease(m_factory);
    LxSafeRelease(m_context);
    LxSafeRelease(m_device);
}

ID3D11BlendState* LxDirect3D::CreateBlendState(int mode)
{
    // An unknown mode returns null before the device is looked at.
    D3D11_BLEND srcColor, destColor;
    switch (mode) {
    case 0: srcColor = D3D11_BLEND_ONE; destColor = D3D11_BLEND_ZERO; break;
    case 1: srcColor = D3D11_BLEND_SRC_ALPHA; destColor = D3D11_BLEND_INV_SRC_ALPHA; break;
    case 2: srcColor = D3D11_BLEND_SRC_ALPHA; destColor = D3D11_BLEND_ONE; break;
    default: return nullptr;
    }
    if (!m_device)
        return nullptr;

    D3D11_BLEND_DESC desc = {};
    desc.AlphaToCoverageEnable = FALSE;
    desc.IndependentBlendEnable = FALSE;
    D3D11_RENDER_TARGET_BLEND_DESC& rt = desc.RenderTarget[0];
    rt.BlendEnable = TRUE;
    rt.SrcBlend = srcColor;
    rt.DestBlend = destColor;
    rt.BlendOp = D3D11_BLEND_OP_ADD;
    rt.SrcBlendAlpha = D3D11_BLEND_ONE;
    // Mode 0 keeps blending on, but ONE/ZERO replaces colour and alpha alike; modes 1 and 2 take
    // source alpha plus destination alpha scaled by one minus source alpha.
    rt.DestBlendAlpha = mode == 0 ? D3D11_BLEND_ZERO : D3D11_BLEND_INV_SRC_ALPHA;
    rt.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;

    ID3D11BlendState* state = nullptr;
    if (FAILED(m_device->CreateBlendState(&desc, &state)))
        return nullptr;
    return state;
}

ID3D11DepthStencilState* LxDirect3D::CreateDepthStencilState(bool depthEnable, bool depthWrite)
{
    if (!m_device)
        return nullptr;

    D3D11_DEPTH_STENCIL_DESC desc = {};
    desc.DepthEnable = depthEnable ? TRUE : FALSE;
    desc.DepthWriteMask = depthWrite ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO;
    // LESS_EQUAL lets a later pass at the same depth draw over an earlier one.
    desc.DepthFunc = D3D11_COMPARISON_LESS_EQUAL;
    desc.StencilEnable = FALSE;
    desc.StencilReadMask = 0;
    desc.StencilWriteMask = 0;

    ID3D11DepthStencilState* state = nullptr;
    if (FAILED(m_device->CreateDepthStencilState(&desc, &state)))
        return nullptr;
    return state;
}

ID3D11RasterizerState* LxDirect3D::CreateRasterizerState(int cullMode, int fillMode, bool depthClip, bool scissor)
{
    if (!m_device)
        return nullptr;

    D3D11_RASTERIZER_DESC desc = {};
    // The ints are cast without a range check; a value the device refuses makes creation fail, and
    // null comes back.
    desc.FillMode = static_cast<D3D11_FILL_MODE>(fillMode);
    desc.CullMode = static_cast<D3D11_CULL_MODE>(cullMode);
    desc.FrontCounterClockwise = FALSE;
    desc.DepthBias = 0;
    desc.DepthBiasClamp = 0.0f;
    desc.SlopeScaledDepthBias = 0.0f;
    desc.DepthClipEnable = depthClip ? TRUE : FALSE;
    desc.ScissorEnable = scissor ? TRUE : FALSE;
    desc.MultisampleEnable = FALSE;
    desc.AntialiasedLineEnable = FALSE;

    ID3D11RasterizerState* state = nullptr;
    if (FAILED(m_device->CreateRasterizerState(&desc, &state)))
        return nullptr;
    return state;
}

ID3D11SamplerState* LxDirect3D::CreateSamplerState(int filter, UINT maxAnisotropy, int addressMode, bool comparison)
{
    D3D11_SAMPLER_DESC desc = {};
    switch (filter) {
    case 1:
        desc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        break;
    case 2:
        desc.Filter = D3D11_FILTER_ANISOTROPIC;
        // MaxAnisotropy is set only for the anisotropic filter and stays 0 for the others.
        desc.MaxAnisotropy = maxAnisotropy;
        break;
    default:
        desc.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
        break;
    }

    D3D11_TEXTURE_ADDRESS_MODE address;
    switch (addressMode) {
    case 0: address = D3D11_TEXTURE_ADDRESS_WRAP; break;
    case 1: address = D3D11_TEXTURE_ADDRESS_CLAMP; break;
    // Any address mode other than 0 or 1 returns null.
    default: return nullptr;
    }
    desc.AddressU = address;
    desc.AddressV = address;
    desc.AddressW = address;

    if (comparison) {
        // Comparison overrides whichever filter was chosen above, anisotropic included.
        desc.Filter = D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR;
        desc.ComparisonFunc = D3D11_COMPARISON_LESS_EQUAL;
    } else {
        desc.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    }

    desc.MipLODBias = 0.0f;
    desc.BorderColor[0] = desc.BorderColor[1] = desc.BorderColor[2] = desc.BorderColor[3] = 0.0f;
    desc.MinLOD = 0.0f;
    // A MaxLOD of FLT_MAX allows every mip level.
    desc.MaxLOD = FLT_MAX;

    if (!m_device)
        return nullptr;
    ID3D11SamplerState* state = nullptr;
    if (FAILED(m_device->CreateSamplerState(&desc, &state)))
        return nullptr;
    return state;
}

void LxDirect3D::DrawVertices(D3D11_PRIMITIVE_TOPOLOGY topology, UINT vertexCount, const void* vertices, UINT stride)
{
    if (!m_context)
        return;
    m_context->IASetPrimitiveTopology(topology);

    // Example: 100 vertices of 32 bytes make 3200 bytes; 80 through 2560 are too small, so the
    // 5120-byte buffer is used. A zero count gives 0 bytes and the smallest buffer that exists.
    const uint32_t byteCount = vertexCount * stride;

    // The first fixed buffer strictly larger than the data; past those, the
    // overflow buffer, which only ever grows.
    LxBuffer* chosen = nullptr;
    for (LxBuffer& buffer : m_dynamicBuffers) {
        // A buffer whose Create failed has size 0 and so is never chosen.
        if (buffer.GetSize() > byteCount) {
            chosen = &buffer;
            break;
        }
    }
    if (!chosen) {
        // Reused while it is at least as large as the data, otherwise recreated at exactly
        // byteCount, for example 50000 bytes after a 45000-byte draw; a failed Create leaves it at
        // size 0 and nothing is drawn.
        if (m_overflowBuffer.GetSize() < byteCount
            && !m_overflowBuffer.Create(D3D11_BIND_VERTEX_BUFFER, byteCount, D3D11_USAGE_DYNAMIC, nullptr))
            return;
        chosen = &m_overflowBuffer;
    }

    // Stale contents must never be drawn.
    if (!chosen->WriteData(vertices, byteCount))
        return;

    ID3D11Buffer* buffer = chosen->GetBuffer();
    const UINT offset = 0;
    // Binds slot 0 only, from offset 0; the buffer stays bound after the draw.
    m_context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    m_context->Draw(vertexCount, 0);
}
