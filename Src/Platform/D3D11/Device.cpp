/*
 * Implements the device side of a Direct3D 11 layer over OpenGL. Each Create call checks its
 * description against D3D11 rules, refuses any breach through Refuse (E_INVALIDARG unless stated),
 * returns S_FALSE when every check passes but the out pointer is null, and only then builds the
 * object. Most creators also consult the test failure hook through Fail; buffers, textures, views
 * and shaders do so before validating, state objects after. Before allocating, a creator calls
 * either core_->Use() or core_->alive(), and a false result maps to DXGI_ERROR_DEVICE_REMOVED.
 * Shader programs and the four state-object kinds are shared through caches on the Core, and the
 * Device owns the Core's immediate Context, which it tears down in Release.
 */
#include "D3D11Internal.h"

#include <bit>
#include <cstdio>
#include <strings.h>

namespace lxd3d {

namespace {

// Accepts the blend factors this layer knows. The alpha flag selects the stricter alpha-channel
// set, so D3D11_BLEND_SRC_COLOR passes for SrcBlend but fails for SrcBlendAlpha. Any value outside
// both groups, including out-of-range integers, falls through to false.
bool ValidBlend(D3D11_BLEND b, bool alpha)
{
    switch (b) {
    case D3D11_BLEND_SRC_COLOR:
    case D3D11_BLEND_INV_SRC_COLOR:
    case D3D11_BLEND_DEST_COLOR:
    case D3D11_BLEND_INV_DEST_COLOR:
    case D3D11_BLEND_SRC1_COLOR:
    case D3D11_BLEND_INV_SRC1_COLOR:
        return !alpha;  // colour factors are not allowed for alpha
    case D3D11_BLEND_ZERO:
    case D3D11_BLEND_ONE:
    case D3D11_BLEND_SRC_ALPHA:
    case D3D11_BLEND_INV_SRC_ALPHA:
    case D3D11_BLEND_DEST_ALPHA:
    case D3D11_BLEND_INV_DEST_ALPHA:
    case D3D11_BLEND_SRC_ALPHA_SAT:
    case D3D11_BLEND_BLEND_FACTOR:
    case D3D11_BLEND_INV_BLEND_FACTOR:
    case D3D11_BLEND_SRC1_ALPHA:
    case D3D11_BLEND_INV_SRC1_ALPHA:
        return true;
    }
    return false;
}

// These range checks rely on each enum's members being contiguous between the named first and last
// values. None of these enums has a zero member, so a zero-filled field fails.
bool ValidBlendOp(D3D11_BLEND_OP op) { return op >= D3D11_BLEND_OP_ADD && op <= D3D11_BLEND_OP_MAX; }
bool ValidCompare(D3D11_COMPARISON_FUNC f) { return f >= D3D11_COMPARISON_NEVER && f <= D3D11_COMPARISON_ALWAYS; }
bool ValidStencilOp(D3D11_STENCIL_OP op) { return op >= D3D11_STENCIL_OP_KEEP && op <= D3D11_STENCIL_OP_DECR; }
bool ValidAddress(D3D11_TEXTURE_ADDRESS_MODE m) { return m >= D3D11_TEXTURE_ADDRESS_WRAP && m <= D3D11_TEXTURE_ADDRESS_MIRROR_ONCE; }

// Lists the point, linear, anisotropic and comparison filters only; every other filter value, the
// minimum and maximum reduction filters among them, returns false.
bool ValidFilter(D3D11_FILTER f)
{
    switch (f) {
    case D3D11_FILTER_MIN_MAG_MIP_POINT:
    case D3D11_FILTER_MIN_MAG_POINT_MIP_LINEAR:
    case D3D11_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT:
    case D3D11_FILTER_MIN_POINT_MAG_MIP_LINEAR:
    case D3D11_FILTER_MIN_LINEAR_MAG_MIP_POINT:
    case D3D11_FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR:
    case D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT:
    case D3D11_FILTER_MIN_MAG_MIP_LINEAR:
    case D3D11_FILTER_ANISOTROPIC:
    case D3D11_FILTER_COMPARISON_MIN_MAG_MIP_POINT:
    case D3D11_FILTER_COMPARISON_MIN_MAG_POINT_MIP_LINEAR:
    case D3D11_FILTER_COMPARISON_MIN_POINT_MAG_LINEAR_MIP_POINT:
    case D3D11_FILTER_COMPARISON_MIN_POINT_MAG_MIP_LINEAR:
    case D3D11_FILTER_COMPARISON_MIN_LINEAR_MAG_MIP_POINT:
    case D3D11_FILTER_COMPARISON_MIN_LINEAR_MAG_POINT_MIP_LINEAR:
    case D3D11_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT:
    case D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR:
    case D3D11_FILTER_COMPARISON_ANISOTROPIC:
        return true;
    }
    return false;
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The view format a depth family is read or written through.
DXGI_FORMAT DepthViewFormat(DXGI_FORMAT texture, bool forDepthStencil)
{
    // A typeless family maps to a D-format for depth-stencil views and to a readable colour format
    // for shader views; for example, R24G8_TYPELESS becomes D24_UNORM_S8_UINT or
    // R24_UNORM_X8_TYPELESS. Typed depth formats can only be viewed as themselves for
    // depth-stencil. Any other case yields DXGI_FORMAT_UNKNOWN, which callers treat as having no
    // valid view format.
    switch (texture) {
    case DXGI_FORMAT_R32_TYPELESS:
        return forDepthStencil ? DXGI_FORMAT_D32_FLOAT : DXGI_FORMAT_R32_FLOAT;
    case DXGI_FORMAT_R24G8_TYPELESS:
        return forDepthStencil ? DXGI_FORMAT_D24_UNORM_S8_UINT : DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
    case DXGI_FORMAT_R16_TYPELESS:
        return forDepthStencil ? DXGI_FORMAT_D16_UNORM : DXGI_FORMAT_R16_UNORM;
    case DXGI_FORMAT_D32_FLOAT:
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
    case DXGI_FORMAT_D16_UNORM:
        return forDepthStencil ? texture : DXGI_FORMAT_UNKNOWN;
    default:
        return DXGI_FORMAT_UNKNOWN;
    }
}

// Returns the implementation texture behind a resource. It returns null for null input or for any
// dimension other than 2D, so a buffer passed to a view creator is refused rather than miscast.
// The cast goes through ID3D11Texture2D to reach Texture2D.
Texture2D* TextureOf(ID3D11Resource* resource)
{
    if (!resource)
        return nullptr;
    D3D11_RESOURCE_DIMENSION dim = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    resource->GetType(&dim);
    if (dim != D3D11_RESOURCE_DIMENSION_TEXTURE2D)
        return nullptr;
    return static_cast<Texture2D*>(static_cast<ID3D11Texture2D*>(resource));
}

// Asks TakeFailure whether a failure is armed for this kind of object. If one is, its HRESULT is
// returned and the out pointer nulled; otherwise S_OK lets creation go on. A null out pointer is
// tolerated.
template <class T>
HRESULT Fail(lxtest::D3D11Fail what, T** pp)
{
    HRESULT hr = S_OK;
    if (TakeFailure(what, &hr)) {
        if (pp)
            *pp = nullptr;
        return hr;
    }
    return S_OK;
}

// Shared exit for rejected creation: it nulls the out pointer when there is one and returns the
// given code, E_INVALIDARG by default.
template <class T>
HRESULT Refuse(T** pp, HRESULT hr = E_INVALIDARG)
{
    if (pp)
        *pp = nullptr;
    return hr;
}

} // namespace

// Registers itself as the Core's device and creates the immediate Context on the same Core, so
// both Core::device and Core::context are set once construction ends. Release later deletes that
// Context.
Device::Device(Core* core, UINT flags, D3D_FEATURE_LEVEL level) : core_(core), flags_(flags), level_(level)
{
    core_->device = this;
    core_->context = new Context(core_);
}

// Only IUnknown and ID3D11Device are answered, both with the same pointer and one added reference;
// any other IID nulls *ppv.
HRESULT STDMETHODCALLTYPE Device::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IidIn<IUnknown, ID3D11Device>(riid)) {
        *ppv = static_cast<ID3D11Device*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE Device::Release()
{
    // A call with the count already at zero returns 0 and changes nothing.
    if (refs_ == 0)
        return 0;
    ULONG r = --refs_;
    if (r != 0)
        return r;
    // Objects that outlive the device stay valid as objects but no longer
    // touch GL; the context lets go of everything it holds first.
    Context* context = core_->context;
    // UnbindAll runs only when the Core can still be made current. Shutdown, the context's
    // deletion and the Core's release happen either way, in that order, before the device deletes
    // itself.
    if (core_->Use())
        context->UnbindAll();
    core_->Shutdown();
    delete context;  // its references are part of ours, so none are left
    core_->Release();
    delete this;
    return 0;
}

// Maps any IUnknown to this Device by asking for ID3D11Device. The reference QueryInterface adds
// is dropped at once, so the result is borrowed and valid only while the caller holds its own
// reference. Null input or a failed query gives null.
Device* DeviceFromUnknown(IUnknown* unknown)
{
    if (!unknown)
        return nullptr;
    ID3D11Device* device = nullptr;
    if (FAILED(unknown->QueryInterface(__uuidof(ID3D11Device), reinterpret_cast<void**>(&device))))
        return nullptr;
    device->Release();
    return static_cast<Device*>(device);
}

// Hands out the Core's context with one added reference, which the caller must release; a null out
// pointer does nothing.
void STDMETHODCALLTYPE Device::GetImmediateContext(ID3D11DeviceContext** pp)
{
    if (!pp)
        return;
    *pp = core_->context;
    if (*pp)
        (*pp)->AddRef();
}

// Builds the support mask from the format table's flags. A format with no table entry, or one
// whose flags produce no bits, gives E_FAIL with *support left at 0.
HRESULT STDMETHODCALLTYPE Device::CheckFormatSupport(DXGI_FORMAT format, UINT* support)
{
    if (!support)
        return E_INVALIDARG;
    *support = 0;
    const FormatInfo* f = FindFormat(format);
    if (!f)
        return E_FAIL;
    if (f->flags & kFmtVertex)
        *support |= D3D11_FORMAT_SUPPORT_BUFFER | D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER;
    if (f->flags & kFmtIndex)
        *support |= D3D11_FORMAT_SUPPORT_BUFFER | D3D11_FORMAT_SUPPORT_IA_INDEX_BUFFER;
    // Typeless entries get no texture or depth-stencil bits, and depth formats get no
    // SHADER_SAMPLE. A typed depth texture format therefore reports TEXTURE2D, TEXTURECUBE, MIP
    // and DEPTH_STENCIL.
    if ((f->flags & kFmtTexture) && !(f->flags & kFmtTypeless)) {
        *support |= D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_TEXTURECUBE | D3D11_FORMAT_SUPPORT_MIP;
        if (!(f->flags & kFmtDepth))
            *support |= D3D11_FORMAT_SUPPORT_SHADER_SAMPLE;
    }
    if (f->flags & kFmtRenderTarget)
        *support |= D3D11_FORMAT_SUPPORT_RENDER_TARGET | D3D11_FORMAT_SUPPORT_BLENDABLE;
    if ((f->flags & kFmtDepth) && !(f->flags & kFmtTypeless))
        *support |= D3D11_FORMAT_SUPPORT_DEPTH_STENCIL;
    return *support ? S_OK : E_FAIL;
}

// ---- buffers and textures ----

HRESULT STDMETHODCALLTYPE Device::CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                               ID3D11Buffer** ppBuffer)
{
    // The failure hook runs before any validation here, so an armed buffer failure wins even over
    // a null description.
    if (HRESULT hr = Fail(lxtest::D3D11Fail::Buffer, ppBuffer); FAILED(hr))
        return hr;
    // A zero ByteWidth is refused, and initial data, when given, must point at memory.
    if (!pDesc || pDesc->ByteWidth == 0 || (pInitialData && !pInitialData->pSysMem))
        return Refuse(ppBuffer);
    const D3D11_BUFFER_DESC& d = *pDesc;
    const UINT allowedBind = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER;
    if (d.BindFlags & ~allowedBind)
        return Refuse(ppBuffer);
    // A constant buffer must be bound only as a constant buffer, and its size must be a multiple
    // of 16 and at most 65536 bytes: 48 passes, while 40 or 65552 are refused.
    if ((d.BindFlags & D3D11_BIND_CONSTANT_BUFFER) &&
        (d.BindFlags != D3D11_BIND_CONSTANT_BUFFER || d.ByteWidth % 16 != 0 || d.ByteWidth > 65536))
        return Refuse(ppBuffer);
    if (d.CPUAccessFlags & ~(D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE))
        return Refuse(ppBuffer);
    // DEFAULT takes no CPU access; IMMUTABLE needs initial data and no CPU access; DYNAMIC needs
    // exactly CPU write and some bind flag; STAGING needs no bind flags and some CPU access.
    // Unknown usages are refused.
    switch (d.Usage) {
    case D3D11_USAGE_DEFAULT:
        if (d.CPUAccessFlags)
            return Refuse(ppBuffer);
        break;
    case D3D11_USAGE_IMMUTABLE:
        if (d.CPUAccessFlags || !pInitialData)
            return Refuse(ppBuffer);
        break;
    case D3D11_USAGE_DYNAMIC:
        if (d.CPUAccessFlags != D3D11_CPU_ACCESS_WRITE || d.BindFlags == 0)
            return Refuse(ppBuffer);
        break;
    case D3D11_USAGE_STAGING:
        if (d.BindFlags != 0 || d.CPUAccessFlags == 0)
            return Refuse(ppBuffer);
        break;
    default:
        return Refuse(ppBuffer);
    }
    // Once every check passes, a null out pointer means the caller asked only for validation,
    // which D3D11 reports as S_FALSE.
    if (!ppBuffer)
        return S_FALSE;
    // A failed Use() is reported as device removal. Only after Use() succeeds is the Buffer built
    // and its initial data handed to Init.
    if (!core_->Use())
        return Refuse(ppBuffer, DXGI_ERROR_DEVICE_REMOVED);
    auto* buffer = new Buffer(core_, d);
    buffer->Init(pInitialData);
    *ppBuffer = buffer;
    // Bumped only after a buffer is handed out.
    ++g_counters.buffersCreated;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                                  ID3D11Texture2D** ppTexture2D)
{
    if (HRESULT hr = Fail(lxtest::D3D11Fail::Texture2D, ppTexture2D); FAILED(hr))
        return hr;
    if (!pDesc)
        return Refuse(ppTexture2D);
    const D3D11_TEXTURE2D_DESC& d = *pDesc;
    const FormatInfo* fmt = FindFormat(d.Format);
    // The format must be in the table and flagged as usable for textures.
    if (!fmt || !(fmt->flags & kFmtTexture))
        return Refuse(ppTexture2D);
    // Sizes are bounded by the D3D11 request limits. Multisampling is not accepted, so SampleDesc
    // must be exactly count 1, quality 0.
    if (d.Width == 0 || d.Height == 0 || d.Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
        d.Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || d.ArraySize == 0 ||
        d.ArraySize > D3D11_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION || d.SampleDesc.Count != 1 || d.SampleDesc.Quality != 0)
        return Refuse(ppTexture2D);
    // maxLevels counts the full mip chain of the larger side: for 256x64 the loop halves 256 down
    // to 1 in 8 steps, giving 9. A MipLevels of 0 passes this check and later stands for the full
    // chain.
    UINT maxLevels = 1;
    for (UINT size = d.Width > d.Height ? d.Width : d.Height; size > 1; size >>= 1)
        ++maxLevels;
    if (d.MipLevels > maxLevels)
        return Refuse(ppTexture2D);
    const UINT allowedBind = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL;
    if (d.BindFlags & ~allowedBind)
        return Refuse(ppTexture2D);
    // Depth binding needs a depth-family format and excludes render-target binding. A typed depth
    // format cannot also be a shader resource, so a depth texture that is to be sampled must use a
    // typeless family such as R32_TYPELESS.
    const bool depthBind = (d.BindFlags & D3D11_BIND_DEPTH_STENCIL) != 0;
    const bool typedDepth = (fmt->flags & kFmtDepth) && !(fmt->flags & kFmtTypeless);
    if (depthBind && (!(fmt->flags & kFmtDepth) || (d.BindFlags & D3D11_BIND_RENDER_TARGET)))
        return Refuse(ppTexture2D);
    if ((d.BindFlags & D3D11_BIND_RENDER_TARGET) && !(fmt->flags & kFmtRenderTarget))
        return Refuse(ppTexture2D);
    if (typedDepth && (d.BindFlags & D3D11_BIND_SHADER_RESOURCE))
        return Refuse(ppTexture2D);
    // A cube needs square faces and a slice count that is a multiple of 6; GENERATE_MIPS and
    // TEXTURECUBE are the only misc flags accepted.
    if ((d.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) && (d.ArraySize % 6 != 0 || d.Width != d.Height))
        return Refuse(ppTexture2D);
    if (d.MiscFlags & ~(D3D11_RESOURCE_MISC_GENERATE_MIPS | D3D11_RESOURCE_MISC_TEXTURECUBE))
        return Refuse(ppTexture2D);
    // Generating mips needs both shader-resource and render-target binding.
    if ((d.MiscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS) &&
        (d.BindFlags & (D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET)) !=
            (D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET))
        return Refuse(ppTexture2D);
    if (d.CPUAccessFlags & ~(D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE))
        return Refuse(ppTexture2D);
    // IMMUTABLE may only be bound as a shader resource. DYNAMIC must be a single-level,
    // single-slice shader resource with exactly CPU write. STAGING, as for buffers, has no bind
    // flags and some CPU access.
    switch (d.Usage) {
    case D3D11_USAGE_DEFAULT:
        if (d.CPUAccessFlags)
            return Refuse(ppTexture2D);
        break;
    case D3D11_USAGE_IMMUTABLE:
        if (d.CPUAccessFlags || !pInitialData || (d.BindFlags & ~D3D11_BIND_SHADER_RESOURCE))
            return Refuse(ppTexture2D);
        break;
    case D3D11_USAGE_DYNAMIC:
        if (d.CPUAccessFlags != D3D11_CPU_ACCESS_WRITE || d.MipLevels != 1 || d.ArraySize != 1 ||
            d.BindFlags != D3D11_BIND_SHADER_RESOURCE)
            return Refuse(ppTexture2D);
        break;
    case D3D11_USAGE_STAGING:
        if (d.BindFlags != 0 || d.CPUAccessFlags == 0)
            return Refuse(ppTexture2D);
        break;
    default:
        return Refuse(ppTexture2D);
    }
    // Initial data must supply levels * ArraySize entries, each with memory. A 256x64 texture with
    // MipLevels 0 and ArraySize 6 needs 9 * 6 = 54 entries.
    if (pInitialData) {
        const UINT levels = d.MipLevels ? d.MipLevels : maxLevels;
        for (UINT i = 0; i < levels * d.ArraySize; ++i)
            if (!pInitialData[i].pSysMem)
                return Refuse(ppTexture2D);
    }
    if (!ppTexture2D)
        return S_FALSE;
    if (!core_->Use())
        return Refuse(ppTexture2D, DXGI_ERROR_DEVICE_REMOVED);
    // Init can fail after allocation; the half-built texture is then released and Init's own code
    // is returned.
    auto* tex = new Texture2D(core_, d, fmt);
    HRESULT hr = tex->Init(pInitialData);
    if (FAILED(hr)) {
        tex->Release();
        return Refuse(ppTexture2D, hr);
    }
    *ppTexture2D = tex;
    ++g_counters.texturesCreated;
    return S_OK;
}

// ---- views ----

HRESULT STDMETHODCALLTYPE Device::CreateShaderResourceView(ID3D11Resource* pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                                           ID3D11ShaderResourceView** ppSRView)
{
    if (HRESULT hr = Fail(lxtest::D3D11Fail::ShaderResourceView, ppSRView); FAILED(hr))
        return hr;
    Texture2D* tex = TextureOf(pResource);
    // Only a 2D texture with a nonzero name() and shader-resource binding qualifies.
    if (!tex || !tex->name() || !(tex->desc().BindFlags & D3D11_BIND_SHADER_RESOURCE))
        return Refuse(ppSRView);
    const D3D11_TEXTURE2D_DESC& td = tex->desc();
    const FormatInfo* texFmt = tex->format();
    const bool typeless = (texFmt->flags & kFmtTypeless) != 0;
    D3D11_SHADER_RESOURCE_VIEW_DESC d{};
    if (pDesc) {
        d = *pDesc;
    } else {
        // Without a description, the view covers every mip and slice. It is a cube view only for a
        // cube texture with exactly 6 slices, so a 12-slice cube texture, like any other
        // multi-slice texture, gets a 2D array view.
        const bool cube = (td.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) && td.ArraySize == 6;
        if (cube) {
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
            d.TextureCube = {0, td.MipLevels};
        } else if (td.ArraySize > 1) {
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
            d.Texture2DArray = {0, td.MipLevels, 0, td.ArraySize};
        } else {
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
            d.Texture2D = {0, td.MipLevels};
        }
    }
    // An unknown format is taken from the texture, but a typeless texture has no format to inherit
    // and is refused.
    if (d.Format == DXGI_FORMAT_UNKNOWN) {
        if (typeless)
            return Refuse(ppSRView);
        d.Format = td.Format;
    }
    // A typeless texture must be viewed through its family's readable format, so R32_TYPELESS
    // allows only R32_FLOAT. A typeless format outside the depth families maps to UNKNOWN, which
    // no explicit format can equal, so such a texture gets no view.
    const DXGI_FORMAT expected = typeless ? DepthViewFormat(td.Format, false) : td.Format;
    if (d.Format != expected)
        return Refuse(ppSRView);
    // MostDetailedMip must lie inside the texture. The count is either UINT(-1), meaning all
    // remaining levels, or a nonzero span ending inside the chain: with 5 mips, most 2 with count
    // 3 passes (2 + 3 = 5) and count 4 fails.
    auto levelsOk = [&](UINT most, UINT count) {
        if (most >= td.MipLevels)
            return false;
        return count == UINT(-1) || (count > 0 && most + count <= td.MipLevels);
    };
    switch (d.ViewDimension) {
    case D3D11_SRV_DIMENSION_TEXTURE2D:
        if (td.ArraySize != 1 || !levelsOk(d.Texture2D.MostDetailedMip, d.Texture2D.MipLevels))
            return Refuse(ppSRView);
        break;
    case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
        // The slice range must be nonempty and end within the texture's ArraySize.
        if (!levelsOk(d.Texture2DArray.MostDetailedMip, d.Texture2DArray.MipLevels) || d.Texture2DArray.ArraySize == 0 ||
            d.Texture2DArray.FirstArraySlice + d.Texture2DArray.ArraySize > td.ArraySize)
            return Refuse(ppSRView);
        break;
    // A cube view needs a texture created with the cube flag.
    case D3D11_SRV_DIMENSION_TEXTURECUBE:
        if (!(td.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) || !levelsOk(d.TextureCube.MostDetailedMip, d.TextureCube.MipLevels))
            return Refuse(ppSRView);
        break;
    default:
        return Refuse(ppSRView);
    }
    if (!ppSRView)
        return S_FALSE;
    if (!core_->Use())
        return Refuse(ppSRView, DXGI_ERROR_DEVICE_REMOVED);
    // The view's own Init may still fail; the view is then released and the call refused with
    // E_INVALIDARG.
    auto* view = new ShaderResourceView(core_, tex, d);
    if (!view->Init()) {
        view->Release();
        return Refuse(ppSRView);
    }
    *ppSRView = view;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Device::CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                                         ID3D11RenderTargetView** ppRTView)
{
    if (HRESULT hr = Fail(lxtest::D3D11Fail::RenderTargetView, ppRTView); FAILED(hr))
        return hr;
    Texture2D* tex = TextureOf(pResource);
    if (!tex || !tex->name() || !(tex->desc().BindFlags & D3D11_BIND_RENDER_TARGET))
        return Refuse(ppRTView);
    const D3D11_TEXTURE2D_DESC& td = tex->desc();
    // By default, an array texture gets a 2D array view over all slices at mip 0, and any other
    // texture a plain 2D view whose zero-initialised MipSlice is 0.
    D3D11_RENDER_TARGET_VIEW_DESC d{};
    if (pDesc) {
        d = *pDesc;
    } else if (td.ArraySize > 1) {
        d.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
        d.Texture2DArray = {0, 0, td.ArraySize};
    } else {
        d.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    }
    // A render-target view's format must equal the texture's format exactly; no reinterpretation
    // is allowed.
    if (d.Format == DXGI_FORMAT_UNKNOWN)
        d.Format = td.Format;
    if (d.Format != td.Format)
        return Refuse(ppRTView);
    // The Attachment records the texture, mip and slice range the view targets. A plain 2D view
    // sets only the mip and leaves the slice fields as Attachment initialises them.
    Attachment at;
    at.tex = tex;
    switch (d.ViewDimension) {
    case D3D11_RTV_DIMENSION_TEXTURE2D:
        if (td.ArraySize != 1 || d.Texture2D.MipSlice >= td.MipLevels)
            return Refuse(ppRTView);
        at.mip = d.Texture2D.MipSlice;
        break;
    case D3D11_RTV_DIMENSION_TEXTURE2DARRAY:
        if (d.Texture2DArray.MipSlice >= td.MipLevels || d.Texture2DArray.ArraySize == 0 ||
            d.Texture2DArray.FirstArraySlice + d.Texture2DArray.ArraySize > td.ArraySize)
            return Refuse(ppRTView);
        at.mip = d.Texture2DArray.MipSlice;
        at.firstSlice = d.Texture2DArray.FirstArraySlice;
        at.sliceCount = d.Texture2DArray.ArraySize;
        break;
    default:
        return Refuse(ppRTView);
    }
    if (!ppRTView)
        return S_FALSE;
    if (!core_->alive())
        return Refuse(ppRTView, DXGI_ERROR_DEVICE_REMOVED);
    *ppRTView = new RenderTargetView(core_, at, d);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Device::CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                                         ID3D11DepthStencilView** ppDepthStencilView)
{
    if (HRESULT hr = Fail(lxtest::D3D11Fail::DepthStencilView, ppDepthStencilView); FAILED(hr))
        return hr;
    Texture2D* tex = TextureOf(pResource);
    if (!tex || !tex->name() || !(tex->desc().BindFlags & D3D11_BIND_DEPTH_STENCIL))
        return Refuse(ppDepthStencilView);
    const D3D11_TEXTURE2D_DESC& td = tex->desc();
    const bool typeless = (tex->format()->flags & kFmtTypeless) != 0;
    D3D11_DEPTH_STENCIL_VIEW_DESC d{};
    if (pDesc) {
        d = *pDesc;
    } else if (td.ArraySize > 1) {
        d.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DARRAY;
        d.Texture2DArray = {0, 0, td.ArraySize};
    } else {
        d.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    }
    // As with shader views, a typeless texture needs an explicit format.
    if (d.Format == DXGI_FORMAT_UNKNOWN) {
        if (typeless)
            return Refuse(ppDepthStencilView);
        d.Format = td.Format;
    }
    // The format must be the depth-stencil form of the texture's family, so R24G8_TYPELESS accepts
    // only D24_UNORM_S8_UINT and typed D32_FLOAT accepts only itself. Flags may hold only the two
    // read-only bits.
    if (d.Format != DepthViewFormat(td.Format, true) || (d.Flags & ~(D3D11_DSV_READ_ONLY_DEPTH | D3D11_DSV_READ_ONLY_STENCIL)))
        return Refuse(ppDepthStencilView);
    Attachment at;
    at.tex = tex;
    switch (d.ViewDimension) {
    case D3D11_DSV_DIMENSION_TEXTURE2D:
        if (td.ArraySize != 1 || d.Texture2D.MipSlice >= td.MipLevels)
            return Refuse(ppDepthStencilView);
        at.mip = d.Texture2D.MipSlice;
        break;
    case D3D11_DSV_DIMENSION_TEXTURE2DARRAY:
        if (d.Texture2DArray.MipSlice >= td.MipLevels || d.Texture2DArray.ArraySize == 0 ||
            d.Texture2DArray.FirstArraySlice + d.Texture2DArray.ArraySize > td.ArraySize)
            return Refuse(ppDepthStencilView);
        at.mip = d.Texture2DArray.MipSlice;
        at.firstSlice = d.Texture2DArray.FirstArraySlice;
        at.sliceCount = d.Texture2DArray.ArraySize;
        break;
    default:
        return Refuse(ppDepthStencilView);
    }
    if (!ppDepthStencilView)
        return S_FALSE;
    if (!core_->alive())
        return Refuse(ppDepthStencilView, DXGI_ERROR_DEVICE_REMOVED);
    *ppDepthStencilView = new DepthStencilView(core_, at, d);
    return S_OK;
}

// ---- shaders ----

HRESULT Device::CreateProgram(lxshader::Stage stage, const void* bytes, SIZE_T length, Program** out)
{
    *out = nullptr;
    // Shared path for both shader stages. out must be non-null because it is cleared first, and
    // null or empty bytecode is refused.
    if (!bytes || length == 0)
        return E_INVALIDARG;
    // The cache key is the whole bytecode with the stage appended as one byte, so the same bytes
    // used as a vertex and as a pixel shader make two entries.
    std::string key(static_cast<const char*>(bytes), length);
    key.push_back(static_cast<char>(stage));
    // A cache hit adds to the Program's own refs count and returns it without re-reading the
    // container, so the checks below run only when a key is first created.
    if (auto it = core_->programCache.find(key); it != core_->programCache.end()) {
        ++it->second->refs;
        *out = it->second;
        return S_OK;
    }
    lxshader::Container c;
    // The container must parse, match the requested stage and declare at most 16 samplers.
    // Constant-buffer, texture and sampler slots must fit the D3D11 slot counts, and input
    // locations must be below 16.
    if (!lxshader::Read(bytes, length, c) || c.stage != stage || c.samplers.size() > 16)
        return E_INVALIDARG;
    for (const auto& b : c.blocks)
        if (b.slot >= D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT)
            return E_INVALIDARG;
    for (const auto& s : c.samplers)
        if (s.textureSlot >= D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT || s.samplerSlot >= D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT)
            return E_INVALIDARG;
    for (const auto& in : c.inputs)
        if (in.location >= 16)
            return E_INVALIDARG;
    if (!core_->Use())
        return DXGI_ERROR_DEVICE_REMOVED;
    auto* p = new Program;
    p->serial = core_->NextSerial();
    p->stage = stage;
    p->unitBase = stage == lxshader::Stage::Pixel ? lxshader::kPixelUnitBase : lxshader::kVertexUnitBase;
    p->info = std::move(c);
    p->key = std::move(key);
    // The map key is copied from p->key after the move, so the map and the Program hold equal
    // strings. programsPending is set for every new program.
    core_->programCache.emplace(p->key, p);
    core_->programsPending = true;
    *out = p;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Device::CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D11ClassLinkage*,
                                                     ID3D11VertexShader** ppVertexShader)
{
    if (HRESULT hr = Fail(lxtest::D3D11Fail::VertexShader, ppVertexShader); FAILED(hr))
        return hr;
    lxshader::Container c;
    // With no out pointer, only the container and its stage are checked before S_FALSE is
    // returned; neither the cache nor GL is touched.
    if (!ppVertexShader)
        return lxshader::Read(pShaderBytecode, BytecodeLength, c) && c.stage == lxshader::Stage::Vertex ? S_FALSE : E_INVALIDARG;
    Program* p = nullptr;
    // Errors from CreateProgram, device removal among them, are passed on with the out pointer
    // nulled.
    HRESULT hr = CreateProgram(lxshader::Stage::Vertex, pShaderBytecode, BytecodeLength, &p);
    if (FAILED(hr))
        return Refuse(ppVertexShader, hr);
    *ppVertexShader = new VertexShader(core_, p);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Device::CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D11ClassLinkage*,
                                                    ID3D11PixelShader** ppPixelShader)
{
    if (HRESULT hr = Fail(lxtest::D3D11Fail::PixelShader, ppPixelShader); FAILED(hr))
        return hr;
    lxshader::Container c;
    // Same validation-only path as for vertex shaders, with the pixel stage required.
    if (!ppPixelShader)
        return lxshader::Read(pShaderBytecode, BytecodeLength, c) && c.stage == lxshader::Stage::Pixel ? S_FALSE : E_INVALIDARG;
    Program* p = nullptr;
    HRESULT hr = CreateProgram(lxshader::Stage::Pixel, pShaderBytecode, BytecodeLength, &p);
    if (FAILED(hr))
        return Refuse(ppPixelShader, hr);
    *ppPixelShader = new PixelShader(core_, p);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pDescs, UINT NumElements, const void* pBytecode,
                                                    SIZE_T BytecodeLength, ID3D11InputLayout** ppInputLayout)
{
    if (HRESULT hr = Fail(lxtest::D3D11Fail::InputLayout, ppInputLayout); FAILED(hr))
        return hr;
    // At most 32 elements are allowed, and a nonzero count needs an array.
    if (NumElements > 32 || (NumElements && !pDescs))
        return Refuse(ppInputLayout);
    lxshader::Container c;
    // The bytecode is read only for its input list and must be a vertex container.
    if (!lxshader::Read(pBytecode, BytecodeLength, c) || c.stage != lxshader::Stage::Vertex)
        return Refuse(ppInputLayout);

    // Holds what each description resolves to, for use when the vertex array is built.
    struct Element {
        const FormatInfo* fmt;
        UINT slot;
        UINT offset;
        bool instanced;
        UINT stepRate;
    };
    std::vector<Element> elements(NumElements);
    // next holds, per input slot, the byte just past the last element placed there;
    // D3D11_APPEND_ALIGNED_ELEMENT uses it as the offset.
    std::array<UINT, 32> next{};
    for (UINT i = 0; i < NumElements; ++i) {
        const D3D11_INPUT_ELEMENT_DESC& e = pDescs[i];
        const FormatInfo* fmt = FindFormat(e.Format);
        // Each element needs a semantic name, a vertex-capable format, a slot below 32 and a known
        // slot class, and per-vertex data must have step rate 0.
        if (!e.SemanticName || !fmt || !(fmt->flags & kFmtVertex) || e.InputSlot >= 32 ||
            (e.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA && e.InputSlotClass != D3D11_INPUT_PER_INSTANCE_DATA) ||
            (e.InputSlotClass == D3D11_INPUT_PER_VERTEX_DATA && e.InstanceDataStepRate != 0))
            return Refuse(ppInputLayout);
        // Name and index pairs must be unique, with names compared case-insensitively, so TEXCOORD
        // with index 0 clashes with texcoord with index 0.
        for (UINT j = 0; j < i; ++j)
            if (pDescs[j].SemanticIndex == e.SemanticIndex && strcasecmp(pDescs[j].SemanticName, e.SemanticName) == 0)
                return Refuse(ppInputLayout);
        // An appended offset follows on from the slot's previous element: after a format of 12
        // bytes at offset 0, an appended 8-byte element gets offset 12 and moves next to 20.
        // Offsets above 2047 are refused.
        UINT offset = e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? next[e.InputSlot] : e.AlignedByteOffset;
        if (offset > 2047)
            return Refuse(ppInputLayout);
        next[e.InputSlot] = offset + fmt->bytes;
        elements[i] = {fmt, e.InputSlot, offset, e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA, e.InstanceDataStepRate};
    }
    // Every input the shader reads must be fed, matched by semantic as Direct3D does.
    std::vector<std::pair<const lxshader::Input*, const Element*>> matches;
    for (const lxshader::Input& in : c.inputs) {
        const Element* found = nullptr;
        // The first description with a matching index and case-insensitive name feeds the input.
        // Descriptions the shader does not read are allowed.
        for (UINT i = 0; i < NumElements && !found; ++i)
            if (pDescs[i].SemanticIndex == in.semanticIndex && strcasecmp(pDescs[i].SemanticName, in.semanticName.c_str()) == 0)
                found = &elements[i];
        if (!found || in.location >= 16)
            return Refuse(ppInputLayout);
        matches.emplace_back(&in, found);
    }
    if (!ppInputLayout)
        return S_FALSE;
    if (!core_->Use())
        return Refuse(ppInputLayout, DXGI_ERROR_DEVICE_REMOVED);
    auto* layout = new InputLayout(core_);
    // The VAO exists before the loop so that each matched input can be set on it directly by name.
    GLuint vao = 0;
    glCreateVertexArrays(1, &vao);
    layout->vao.vao = vao;
    for (const auto& [in, e] : matches) {
        // Attribute locations come from the shader, bindings from the input slots, and the element
        // offset becomes the attribute's relative offset within its binding.
        glEnableVertexArrayAttrib(vao, in->location);
        glVertexArrayAttribFormat(vao, in->location, e->fmt->vertexComponents, e->fmt->vertexType, e->fmt->vertexNormalized,
                                  e->offset);
        glVertexArrayAttribBinding(vao, in->location, e->slot);
        // The divisor belongs to the binding, so all attributes sharing a slot share it and the
        // last one set stands. Per-instance data with step rate 0 gets divisor 1, and per-vertex
        // data gets 0.
        glVertexArrayBindingDivisor(vao, e->slot, e->instanced ? (e->stepRate ? e->stepRate : 1) : 0);
        // One bit per bound slot; slots are below 32, so the shift fits.
        layout->slotsUsed |= 1u << e->slot;
    }
    *ppInputLayout = layout;
    return S_OK;
}

// ---- state objects ----

HRESULT STDMETHODCALLTYPE Device::CreateBlendState(const D3D11_BLEND_DESC* pDesc, ID3D11BlendState** ppBlendState)
{
    // Without independent blending, only the first target's entry is validated.
    if (!pDesc)
        return Refuse(ppBlendState);
    const D3D11_BLEND_DESC& d = *pDesc;
    const int count = d.IndependentBlendEnable ? 8 : 1;
    for (int i = 0; i < count; ++i) {
        const D3D11_RENDER_TARGET_BLEND_DESC& rt = d.RenderTarget[i];
        // The write mask has 4 bits, so 15 is the largest accepted value.
        if (rt.RenderTargetWriteMask > 15)
            return Refuse(ppBlendState);
        if (rt.BlendEnable && (!ValidBlend(rt.SrcBlend, false) || !ValidBlend(rt.DestBlend, false) ||
                               !ValidBlend(rt.SrcBlendAlpha, true) || !ValidBlend(rt.DestBlendAlpha, true) ||
                               !ValidBlendOp(rt.BlendOp) || !ValidBlendOp(rt.BlendOpAlpha)))
            return Refuse(ppBlendState);
    }
    // State objects consult the failure hook only after validation, so an invalid description is
    // refused even when a failure is armed.
    if (HRESULT hr = Fail(lxtest::D3D11Fail::StateObject, ppBlendState); FAILED(hr))
        return hr;
    // The key packs 2 global words plus 8 words per target, 66 in all, and covers all eight
    // targets whatever IndependentBlendEnable says.
    BlendKey key;
    key.w[0] = static_cast<uint32_t>(d.AlphaToCoverageEnable);
    key.w[1] = static_cast<uint32_t>(d.IndependentBlendEnable);
    for (int i = 0; i < 8; ++i) {
        const D3D11_RENDER_TARGET_BLEND_DESC& rt = d.RenderTarget[i];
        uint32_t* w = &key.w[2 + 8 * i];
        w[0] = static_cast<uint32_t>(rt.BlendEnable);
        w[1] = rt.SrcBlend;
        w[2] = rt.DestBlend;
        w[3] = rt.BlendOp;
        w[4] = rt.SrcBlendAlpha;
        w[5] = rt.DestBlendAlpha;
        w[6] = rt.BlendOpAlpha;
        w[7] = rt.RenderTargetWriteMask;
    }
    if (!ppBlendState)
        return S_FALSE;
    if (!core_->alive())
        return Refuse(ppBlendState, DXGI_ERROR_DEVICE_REMOVED);
    // try_emplace inserts a null placeholder for a new key, which is then filled with a new
    // object. A later equal key gets that same object with one more reference, so equal
    // descriptions share one object.
    auto [it, fresh] = core_->blendCache.try_emplace(key, nullptr);
    if (fresh) {
        it->second = new BlendState(core_, d, key);
        ++g_counters.stateObjectsCreated;
    } else {
        it->second->AddRef();
    }
    *ppBlendState = it->second;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDesc,
                                                          ID3D11DepthStencilState** ppDepthStencilState)
{
    if (!pDesc)
        return Refuse(ppDepthStencilState);
    const D3D11_DEPTH_STENCIL_DESC& d = *pDesc;
    // Only ZERO and ALL are valid write masks. The depth function is checked only with depth
    // enabled, and both faces' stencil ops and functions only with stencil enabled.
    if (d.DepthWriteMask != D3D11_DEPTH_WRITE_MASK_ZERO && d.DepthWriteMask != D3D11_DEPTH_WRITE_MASK_ALL)
        return Refuse(ppDepthStencilState);
    if (d.DepthEnable && !ValidCompare(d.DepthFunc))
        return Refuse(ppDepthStencilState);
    if (d.StencilEnable) {
        for (const D3D11_DEPTH_STENCILOP_DESC* f : {&d.FrontFace, &d.BackFace})
            if (!ValidStencilOp(f->StencilFailOp) || !ValidStencilOp(f->StencilDepthFailOp) || !ValidStencilOp(f->StencilPassOp) ||
                !ValidCompare(f->StencilFunc))
                return Refuse(ppDepthStencilState);
    }
    if (HRESULT hr = Fail(lxtest::D3D11Fail::StateObject, ppDepthStencilState); FAILED(hr))
        return hr;
    DepthKey key;
    // The key takes every field, including those of disabled features, so descriptions that differ
    // only there get separate objects.
    key.w = {static_cast<uint32_t>(d.DepthEnable), d.DepthWriteMask, d.DepthFunc, static_cast<uint32_t>(d.StencilEnable),
             d.StencilReadMask, d.StencilWriteMask, d.FrontFace.StencilFailOp, d.FrontFace.StencilDepthFailOp,
             d.FrontFace.StencilPassOp, d.FrontFace.StencilFunc, d.BackFace.StencilFailOp, d.BackFace.StencilDepthFailOp,
             d.BackFace.StencilPassOp, d.BackFace.StencilFunc};
    if (!ppDepthStencilState)
        return S_FALSE;
    if (!core_->alive())
        return Refuse(ppDepthStencilState, DXGI_ERROR_DEVICE_REMOVED);
    auto [it, fresh] = core_->depthCache.try_emplace(key, nullptr);
    if (fresh) {
        it->second = new DepthStencilState(core_, d, key);
        ++g_counters.stateObjectsCreated;
    } else {
        it->second->AddRef();
    }
    *ppDepthStencilState = it->second;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* pDesc, ID3D11RasterizerState** ppRasterizerState)
{
    if (!pDesc)
        return Refuse(ppRasterizerState);
    const D3D11_RASTERIZER_DESC& d = *pDesc;
    // Fill mode must be wireframe or solid, and cull mode must lie in the NONE to BACK range.
    if ((d.FillMode != D3D11_FILL_WIREFRAME && d.FillMode != D3D11_FILL_SOLID) || d.CullMode < D3D11_CULL_NONE ||
        d.CullMode > D3D11_CULL_BACK)
        return Refuse(ppRasterizerState);
    if (HRESULT hr = Fail(lxtest::D3D11Fail::StateObject, ppRasterizerState); FAILED(hr))
        return hr;
    RasterKey key;
    // DepthBias is stored by its two's-complement value, and the two float fields go in through
    // Bits.
    key.w = {d.FillMode,
             d.CullMode,
             static_cast<uint32_t>(d.FrontCounterClockwise),
             static_cast<uint32_t>(d.DepthBias),
             Bits(d.DepthBiasClamp),
             Bits(d.SlopeScaledDepthBias),
             static_cast<uint32_t>(d.DepthClipEnable),
             static_cast<uint32_t>(d.ScissorEnable),
             static_cast<uint32_t>(d.MultisampleEnable),
             static_cast<uint32_t>(d.AntialiasedLineEnable)};
    if (!ppRasterizerState)
        return S_FALSE;
    if (!core_->alive())
        return Refuse(ppRasterizerState, DXGI_ERROR_DEVICE_REMOVED);
    auto [it, fresh] = core_->rasterCache.try_emplace(key, nullptr);
    if (fresh) {
        it->second = new RasterizerState(core_, d, key);
        ++g_counters.stateObjectsCreated;
    } else {
        it->second->AddRef();
    }
    *ppRasterizerState = it->second;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Device::CreateSamplerState(const D3D11_SAMPLER_DESC* pDesc, ID3D11SamplerState** ppSamplerState)
{
    if (!pDesc)
        return Refuse(ppSamplerState);
    const D3D11_SAMPLER_DESC& d = *pDesc;
    // NaN is refused for every LOD field: the bias test is a negated range, so NaN fails it, and x
    // != x holds only for NaN. The bias must lie in [-16, 15.99], and ComparisonFunc is checked
    // whatever the filter.
    if (!ValidFilter(d.Filter) || !ValidAddress(d.AddressU) || !ValidAddress(d.AddressV) || !ValidAddress(d.AddressW) ||
        d.MaxAnisotropy > 16 || !ValidCompare(d.ComparisonFunc) || !(d.MipLODBias >= -16.0f && d.MipLODBias <= 15.99f) ||
        d.MinLOD != d.MinLOD || d.MaxLOD != d.MaxLOD)
        return Refuse(ppSamplerState);
    if (HRESULT hr = Fail(lxtest::D3D11Fail::StateObject, ppSamplerState); FAILED(hr))
        return hr;
    SamplerKey key;
    // Border colour and both LOD limits enter by bit pattern, so a MaxLOD of FLT_MAX and one of
    // infinity make different samplers.
    key.w = {d.Filter,
             d.AddressU,
             d.AddressV,
             d.AddressW,
             Bits(d.MipLODBias),
             d.MaxAnisotropy,
             d.ComparisonFunc,
             Bits(d.BorderColor[0]),
             Bits(d.BorderColor[1]),
             Bits(d.BorderColor[2]),
             Bits(d.BorderColor[3]),
             Bits(d.MinLOD),
             Bits(d.MaxLOD)};
    if (!ppSamplerState)
        return S_FALSE;
    // Of the state objects in this file, only samplers call Use() rather than alive() before
    // creation.
    if (!core_->Use())
        return Refuse(ppSamplerState, DXGI_ERROR_DEVICE_REMOVED);
    auto [it, fresh] = core_->samplerCache.try_emplace(key, nullptr);
    if (fresh) {
        it->second = new SamplerState(core_, d, key);
        ++g_counters.stateObjectsCreated;
    } else {
        it->second->AddRef();
    }
    *ppSamplerState = it->second;
    return S_OK;
}

} // namespace lxd3d

// ---- creation ----

using namespace lxd3d;

HRESULT WINAPI D3D11CreateDevice(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, HMODULE Software, UINT Flags,
                                 const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels, UINT SDKVersion, ID3D11Device** ppDevice,
                                 D3D_FEATURE_LEVEL* pFeatureLevel, ID3D11DeviceContext** ppImmediateContext)
{
    // Out pointers are cleared first so that every failure leaves them null; the device failure
    // hook then runs before any argument check.
    if (ppDevice)
        *ppDevice = nullptr;
    if (ppImmediateContext)
        *ppImmediateContext = nullptr;
    HRESULT hr = S_OK;
    if (TakeFailure(lxtest::D3D11Fail::Device, &hr))
        return hr;
    // A level array and a nonzero count must come together.
    if (SDKVersion != D3D11_SDK_VERSION || (pFeatureLevels && FeatureLevels == 0) || (!pFeatureLevels && FeatureLevels != 0))
        return E_INVALIDARG;
    // An adapter requires D3D_DRIVER_TYPE_UNKNOWN and no adapter forbids it; a software driver
    // type also needs a module handle.
    if (pAdapter ? DriverType != D3D_DRIVER_TYPE_UNKNOWN : DriverType == D3D_DRIVER_TYPE_UNKNOWN)
        return E_INVALIDARG;
    if (DriverType == D3D_DRIVER_TYPE_SOFTWARE && !Software)
        return E_INVALIDARG;
    // After those checks, any explicit adapter, and any driver type other than hardware or WARP,
    // is unsupported.
    if (pAdapter || (DriverType != D3D_DRIVER_TYPE_HARDWARE && DriverType != D3D_DRIVER_TYPE_WARP))
        return DXGI_ERROR_UNSUPPORTED;

    // Used when no list is given. It has 6 entries, matching the count below, and its first entry
    // makes the default result 11_0.
    static const D3D_FEATURE_LEVEL kDefaultLevels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0,
                                                       D3D_FEATURE_LEVEL_9_3,  D3D_FEATURE_LEVEL_9_2,  D3D_FEATURE_LEVEL_9_1};
    const D3D_FEATURE_LEVEL* levels = pFeatureLevels ? pFeatureLevels : kDefaultLevels;
    const UINT count = pFeatureLevels ? FeatureLevels : 6;
    D3D_FEATURE_LEVEL obtained{};
    bool found = false;
    // The first 11_0 or 11_1 in the list is the level obtained, but every entry is still checked,
    // so an unknown value anywhere gives E_INVALIDARG. {10_0, 11_1, 11_0} yields 11_1, and {10_1,
    // 10_0} yields DXGI_ERROR_UNSUPPORTED.
    for (UINT i = 0; i < count; ++i) {
        switch (levels[i]) {
        case D3D_FEATURE_LEVEL_11_1:
        case D3D_FEATURE_LEVEL_11_0:
            if (!found) {
                obtained = levels[i];
                found = true;
            }
            break;
        case D3D_FEATURE_LEVEL_10_1:
        case D3D_FEATURE_LEVEL_10_0:
        case D3D_FEATURE_LEVEL_9_3:
        case D3D_FEATURE_LEVEL_9_2:
        case D3D_FEATURE_LEVEL_9_1:
            break;
        default:
            return E_INVALIDARG;
        }
    }
    // OpenGL 4.5 core gives what levels 11_0 and 11_1 promise and nothing lower is emulated.
    if (!found)
        return DXGI_ERROR_UNSUPPORTED;
    // The obtained level is reported even when no object is requested; that call then ends with
    // S_FALSE without creating a Core.
    if (pFeatureLevel)
        *pFeatureLevel = obtained;
    if (!ppDevice && !ppImmediateContext)
        return S_FALSE;

    // Core::Create writes its own failure code into hr.
    Core* core = Core::Create(Flags, &hr);
    if (!core)
        return hr;
    auto* device = new Device(core, Flags, obtained);  // holds the core's first reference
    // The context handed out gets its own added reference.
    if (ppImmediateContext) {
        *ppImmediateContext = core->context;
        core->context->AddRef();
    }
    if (ppDevice)
        *ppDevice = device;
    else
        device->Release();  // the context keeps it alive
    return S_OK;
}
