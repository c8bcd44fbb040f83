// Internals of Direct3D 11 on OpenGL 4.5 core. One Core per device owns the GL
// context and everything that is GL-global (caches, binding state); every
// object keeps a reference to its Core so that objects outliving the device
// release nothing in GL.
#pragma once

#include <d3d11.h>
#include <dxgi.h>
#include <Testing/D3D11Hooks.h>

#include "ShaderContainer.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Window;

namespace lxd3d {

// ---- test hooks (Hooks.cpp) ----
bool TakeFailure(lxtest::D3D11Fail what, HRESULT* hr);
extern lxtest::D3D11Counters g_counters;

// ---- formats (Formats.cpp) ----
enum FormatFlags : uint32_t {
    kFmtTexture = 1u << 0,       // may be the format of a texture
    kFmtRenderTarget = 1u << 1,
    kFmtDepth = 1u << 2,         // a depth format (typed) or a typeless depth family
    kFmtStencil = 1u << 3,
    kFmtTypeless = 1u << 4,
    kFmtViewOnly = 1u << 5,      // only as a view format (R24_UNORM_X8_TYPELESS)
    kFmtNoAlpha = 1u << 6,       // alpha reads as 1
    kFmtVertex = 1u << 7,
    kFmtIndex = 1u << 8,
};

struct FormatInfo {
    DXGI_FORMAT format;
    uint32_t flags;
    uint32_t bytes;          // bytes per texel / element
    GLenum internal;         // storage when not bound for depth
    GLenum depthInternal;    // storage when bound for depth (typeless families), else 0
    GLenum uploadFormat;     // pixel transfer format and type
    GLenum uploadType;
    GLint vertexComponents;  // vertex formats
    GLenum vertexType;
    GLboolean vertexNormalized;
};

const FormatInfo* FindFormat(DXGI_FORMAT format);

// ---- intrusive helpers ----
template <typename... I>
inline bool IidIn(REFIID riid)
{
    return ((riid == __uuidof(I)) || ...);
}

class Core;
class Device;
class Context;
class Buffer;
class Texture2D;
class ShaderResourceView;
class RenderTargetView;
class DepthStencilView;
class BlendState;
class DepthStencilState;
class RasterizerState;
class SamplerState;
class Program;
class VertexShader;
class PixelShader;
class InputLayout;

// Binding state of one vertex array object, to skip redundant GL calls.
struct VaoState {
    GLuint vao = 0;
    std::array<GLuint, 32> buffer{};
    std::array<GLintptr, 32> offset{};
    std::array<GLsizei, 32> stride{};
    GLuint indexBuffer = 0;
};

// What is currently set in GL, so that state is only sent when it changes.
struct GLState {
    static constexpr uint64_t kUnknown = ~0ull;
    GLuint drawFbo = ~0u;
    GLuint vao = ~0u;
    GLuint vsProgram = ~0u;
    GLuint psProgram = ~0u;
    uint64_t blendId = kUnknown;
    std::array<float, 4> blendFactor{-1, -1, -1, -1};
    uint64_t depthId = kUnknown;
    UINT stencilRef = 0;
    bool readOnlyDepth = false;
    uint64_t rasterId = kUnknown;
    bool viewportValid = false;
    D3D11_VIEWPORT viewport{};
    bool scissorValid = false;
    D3D11_RECT scissor{};
    std::array<GLuint, 32> unitTexture{};
    std::array<GLuint, 32> unitSampler{};
};

struct FboKey {
    std::array<uint64_t, 8> rt{};
    uint64_t ds = 0;
    bool operator==(const FboKey& o) const { return rt == o.rt && ds == o.ds; }
};
struct FboKeyHash {
    size_t operator()(const FboKey& k) const noexcept;
};

// A state description reduced to words, for the cache.
template <size_t N>
struct StateKey {
    std::array<uint32_t, N> w{};
    bool operator==(const StateKey& o) const { return w == o.w; }
};
struct StateKeyHash {
    template <size_t N>
    size_t operator()(const StateKey<N>& k) const noexcept
    {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t v : k.w) {
            h ^= v;
            h *= 1099511628211ull;
        }
        return static_cast<size_t>(h ^ (h >> 29));
    }
};
using BlendKey = StateKey<2 + 8 * 8>;
using DepthKey = StateKey<14>;
using RasterKey = StateKey<10>;
using SamplerKey = StateKey<13>;

class Core {
public:
    static Core* Create(UINT flags, HRESULT* hr);

    void AddRef() { ++refs_; }
    void Release();

    bool alive() const { return alive_; }
    // Makes this device's context current; false when the device is gone.
    bool Use();
    // Presents into `window` from now on (null: back to the hidden window).
    bool SetDrawWindow(SDL_Window* window);
    SDL_Window* drawWindow() const { return drawWindow_; }

    uint64_t NextSerial() { return ++serial_; }

    // Called by the device when its last reference goes.
    void Shutdown();

    // ---- GL resources shared by the device ----
    // A fresh range of `bytes` in the upload ring, never one that queued GL
    // work may still read; false when the ring cannot give one. `ticket`
    // tells RingIntact later whether the range still holds what was written.
    bool RingAllocate(size_t bytes, GLuint* name, GLintptr* offset, uint8_t** data, uint64_t* ticket);
    bool RingIntact(uint64_t ticket) const
    {
        return ringHead_ / kRingSegmentSize < ticket / kRingSegmentSize + kRingSegments;
    }
    GLuint AcquireBufferName();
    void RecycleBufferName(GLuint name);
    void ForgetTexture(GLuint name);   // a texture name is being deleted
    void ForgetSampler(GLuint name);
    void ForgetView(uint64_t serial);  // purge framebuffers that use the view
    GLuint GetFramebuffer(const FboKey& key, RenderTargetView* const* rtvs, DepthStencilView* dsv);
    GLuint nullTexture(lxshader::SamplerType type) const { return nullTextures_[static_cast<size_t>(type)]; }
    GLuint defaultSampler() const { return defaultSampler_; }
    GLuint defaultSingleLevelSampler() const { return defaultSingleLevel_; }
    GLuint pipeline() const { return pipeline_; }
    VaoState& emptyVao() { return emptyVao_; }
    GLState& gl() { return gl_; }

    // Applies blend/depth/rasterizer state; null takes the D3D default.
    void ApplyBlend(const BlendState* state, const FLOAT factor[4]);
    void ApplyDepthStencil(const DepthStencilState* state, UINT stencilRef, bool readOnlyDepth);
    void ApplyRasterizer(const RasterizerState* state);
    // Puts GL into the state a D3D clear ignores (no scissor, all masks on).
    void PrepareClear();

    // ---- caches of equal descriptions ----
    std::unordered_map<BlendKey, BlendState*, StateKeyHash> blendCache;
    std::unordered_map<DepthKey, DepthStencilState*, StateKeyHash> depthCache;
    std::unordered_map<RasterKey, RasterizerState*, StateKeyHash> rasterCache;
    std::unordered_map<SamplerKey, SamplerState*, StateKeyHash> samplerCache;
    std::unordered_map<std::string, Program*> programCache;
    bool programsPending = false;  // some program in the cache has not been compiled yet
    // Compiles one program that has not been drawn yet, if any.
    void CompilePendingProgram();

    size_t liveObjects = 0;
    uint64_t fboGeneration = 0;  // changes whenever cached framebuffers are dropped
    Device* device = nullptr;
    Context* context = nullptr;

private:
    Core() = default;
    ~Core() = default;
    bool InitGL();

    unsigned refs_ = 1;
    bool alive_ = false;
    bool sdlVideo_ = false;
    SDL_Window* hidden_ = nullptr;
    SDL_Window* drawWindow_ = nullptr;
    void* glContext_ = nullptr;
    uint64_t serial_ = 0;

    // The upload ring: one persistently mapped buffer cut into segments; a
    // fence closes each segment when the ring moves on, and the segment is
    // written again only once that fence has passed.
    static constexpr size_t kRingSize = 4u << 20;
    static constexpr size_t kRingSegments = 16;
    static constexpr size_t kRingSegmentSize = kRingSize / kRingSegments;
    GLuint ringName_ = 0;
    uint8_t* ringData_ = nullptr;
    uint64_t ringHead_ = 0;  // bytes handed out since the start, never wrapped
    size_t ringAlign_ = 256;
    std::array<GLsync, kRingSegments> ringFences_{};

    std::vector<GLuint> freeBufferNames_;
    std::unordered_map<FboKey, GLuint, FboKeyHash> fbos_;
    std::array<GLuint, 3> nullTextures_{};
    GLuint defaultSampler_ = 0;
    GLuint defaultSingleLevel_ = 0;
    GLuint pipeline_ = 0;
    VaoState emptyVao_;
    GLState gl_;
};

// Base of every device child: reference count, device link, QueryInterface.
template <class I>
class Child : public I {
public:
    explicit Child(Core* core) : core_(core)
    {
        core_->AddRef();
        ++core_->liveObjects;
    }
    virtual ~Child()
    {
        --core_->liveObjects;
        core_->Release();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (Implements(riid)) {
            *ppv = static_cast<I*>(this);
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
            delete this;
        return r;
    }
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override;

    Core* core() const { return core_; }
    ULONG refs() const { return refs_; }

protected:
    virtual bool Implements(REFIID riid) const = 0;
    Core* core_;
    ULONG refs_ = 1;
};

// Takes `value` into `slot`, moving the reference (AddRef new, Release old).
template <class T>
inline void Assign(T*& slot, T* value)
{
    if (slot == value)
        return;
    if (value)
        value->AddRef();
    T* old = slot;
    slot = value;
    if (old)
        old->Release();
}

// ---- resources ----

class Buffer final : public Child<ID3D11Buffer> {
public:
    Buffer(Core* core, const D3D11_BUFFER_DESC& desc);
    ~Buffer() override;
    bool Init(const D3D11_SUBRESOURCE_DATA* initial);

    void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* dim) override { *dim = D3D11_RESOURCE_DIMENSION_BUFFER; }
    void STDMETHODCALLTYPE GetDesc(D3D11_BUFFER_DESC* desc) override { *desc = desc_; }

    const D3D11_BUFFER_DESC& desc() const { return desc_; }
    GLuint name() const { return name_; }
    uint8_t* shadow() { return shadow_.get(); }
    // Shadow → GL after a map. A dynamic constant buffer is read by the
    // programs through copies in the upload ring, so its own GL store is
    // brought up to date only when something reads it (SyncStore).
    void Upload();
    void SyncStore();
    bool mapped = false;
    // Identity for the device's lifetime and a count of content changes, so
    // that copies made from the contents can tell when they are stale.
    uint64_t serial() const { return serial_; }
    uint64_t version() const { return version_; }
    void Changed() { ++version_; }

private:
    bool Implements(REFIID riid) const override
    {
        return IidIn<IUnknown, ID3D11DeviceChild, ID3D11Resource, ID3D11Buffer>(riid);
    }
    D3D11_BUFFER_DESC desc_;
    GLuint name_ = 0;
    std::unique_ptr<uint8_t[]> shadow_;
    uint64_t serial_;
    uint64_t version_ = 0;
    bool storeStale_ = false;
};

class Texture2D final : public Child<ID3D11Texture2D> {
public:
    Texture2D(Core* core, const D3D11_TEXTURE2D_DESC& desc, const FormatInfo* fmt);
    ~Texture2D() override;
    HRESULT Init(const D3D11_SUBRESOURCE_DATA* initial);

    void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* dim) override { *dim = D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
    void STDMETHODCALLTYPE GetDesc(D3D11_TEXTURE2D_DESC* desc) override { *desc = desc_; }

    const D3D11_TEXTURE2D_DESC& desc() const { return desc_; }
    const FormatInfo* format() const { return fmt_; }
    GLuint name() const { return name_; }
    GLenum target() const { return target_; }
    GLenum internalFormat() const { return internal_; }
    UINT MipWidth(UINT mip) const { return desc_.Width >> mip ? desc_.Width >> mip : 1; }
    UINT MipHeight(UINT mip) const { return desc_.Height >> mip ? desc_.Height >> mip : 1; }
    // Writes one subresource region from CPU memory (rows top first).
    void WriteRegion(UINT mip, UINT slice, UINT x, UINT y, UINT w, UINT h, const void* src, UINT rowPitch);
    // CPU copy of each subresource for dynamic and staging textures.
    std::vector<uint8_t>& shadow(UINT sub) { return shadows_[sub]; }
    UINT RowPitch(UINT mip) const { return MipWidth(mip) * fmt_->bytes; }
    bool hasShadow() const { return !shadows_.empty(); }
    std::vector<bool> mapped;

private:
    bool Implements(REFIID riid) const override
    {
        return IidIn<IUnknown, ID3D11DeviceChild, ID3D11Resource, ID3D11Texture2D>(riid);
    }
    D3D11_TEXTURE2D_DESC desc_;
    const FormatInfo* fmt_;
    GLuint name_ = 0;
    GLenum target_ = GL_TEXTURE_2D;
    GLenum internal_ = 0;
    std::vector<std::vector<uint8_t>> shadows_;
};

class ShaderResourceView final : public Child<ID3D11ShaderResourceView> {
public:
    ShaderResourceView(Core* core, Texture2D* tex, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);
    ~ShaderResourceView() override;
    bool Init();

    void STDMETHODCALLTYPE GetResource(ID3D11Resource** res) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) override { *desc = desc_; }

    Texture2D* texture() const { return tex_; }
    GLuint name() const { return name_; }
    lxshader::SamplerType samplerType() const { return type_; }
    UINT levels() const { return levels_; }

private:
    bool Implements(REFIID riid) const override
    {
        return IidIn<IUnknown, ID3D11DeviceChild, ID3D11View, ID3D11ShaderResourceView>(riid);
    }
    Texture2D* tex_;
    D3D11_SHADER_RESOURCE_VIEW_DESC desc_;
    GLuint name_ = 0;
    bool ownsName_ = false;
    lxshader::SamplerType type_ = lxshader::SamplerType::Tex2D;
    UINT levels_ = 0;
};

// What a render-target or depth-stencil view attaches.
struct Attachment {
    Texture2D* tex = nullptr;
    UINT mip = 0;
    UINT firstSlice = 0;
    UINT sliceCount = 1;  // more than one: the whole texture is attached layered
    uint64_t serial = 0;
};

class RenderTargetView final : public Child<ID3D11RenderTargetView> {
public:
    RenderTargetView(Core* core, const Attachment& at, const D3D11_RENDER_TARGET_VIEW_DESC& desc);
    ~RenderTargetView() override;

    void STDMETHODCALLTYPE GetResource(ID3D11Resource** res) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) override { *desc = desc_; }

    const Attachment& attachment() const { return at_; }

private:
    bool Implements(REFIID riid) const override
    {
        return IidIn<IUnknown, ID3D11DeviceChild, ID3D11View, ID3D11RenderTargetView>(riid);
    }
    Attachment at_;
    D3D11_RENDER_TARGET_VIEW_DESC desc_;
};

class DepthStencilView final : public Child<ID3D11DepthStencilView> {
public:
    DepthStencilView(Core* core, const Attachment& at, const D3D11_DEPTH_STENCIL_VIEW_DESC& desc);
    ~DepthStencilView() override;

    void STDMETHODCALLTYPE GetResource(ID3D11Resource** res) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* desc) override { *desc = desc_; }

    const Attachment& attachment() const { return at_; }
    bool hasStencil() const { return (at_.tex->format()->flags & kFmtStencil) != 0; }
    bool readOnlyDepth() const { return (desc_.Flags & D3D11_DSV_READ_ONLY_DEPTH) != 0; }

private:
    bool Implements(REFIID riid) const override
    {
        return IidIn<IUnknown, ID3D11DeviceChild, ID3D11View, ID3D11DepthStencilView>(riid);
    }
    Attachment at_;
    D3D11_DEPTH_STENCIL_VIEW_DESC desc_;
};

// ---- state objects ----

class BlendState final : public Child<ID3D11BlendState> {
public:
    BlendState(Core* core, const D3D11_BLEND_DESC& desc, const BlendKey& key)
        : Child(core), desc_(desc), key_(key), id_(core->NextSerial()) {}
    ~BlendState() override;
    void STDMETHODCALLTYPE GetDesc(D3D11_BLEND_DESC* desc) override { *desc = desc_; }
    const D3D11_BLEND_DESC& desc() const { return desc_; }
    uint64_t id() const { return id_; }

private:
    bool Implements(REFIID riid) const override { return IidIn<IUnknown, ID3D11DeviceChild, ID3D11BlendState>(riid); }
    D3D11_BLEND_DESC desc_;
    BlendKey key_;
    uint64_t id_;
};

class DepthStencilState final : public Child<ID3D11DepthStencilState> {
public:
    DepthStencilState(Core* core, const D3D11_DEPTH_STENCIL_DESC& desc, const DepthKey& key)
        : Child(core), desc_(desc), key_(key), id_(core->NextSerial()) {}
    ~DepthStencilState() override;
    void STDMETHODCALLTYPE GetDesc(D3D11_DEPTH_STENCIL_DESC* desc) override { *desc = desc_; }
    const D3D11_DEPTH_STENCIL_DESC& desc() const { return desc_; }
    uint64_t id() const { return id_; }

private:
    bool Implements(REFIID riid) const override { return IidIn<IUnknown, ID3D11DeviceChild, ID3D11DepthStencilState>(riid); }
    D3D11_DEPTH_STENCIL_DESC desc_;
    DepthKey key_;
    uint64_t id_;
};

class RasterizerState final : public Child<ID3D11RasterizerState> {
public:
    RasterizerState(Core* core, const D3D11_RASTERIZER_DESC& desc, const RasterKey& key)
        : Child(core), desc_(desc), key_(key), id_(core->NextSerial()) {}
    ~RasterizerState() override;
    void STDMETHODCALLTYPE GetDesc(D3D11_RASTERIZER_DESC* desc) override { *desc = desc_; }
    const D3D11_RASTERIZER_DESC& desc() const { return desc_; }
    uint64_t id() const { return id_; }

private:
    bool Implements(REFIID riid) const override { return IidIn<IUnknown, ID3D11DeviceChild, ID3D11RasterizerState>(riid); }
    D3D11_RASTERIZER_DESC desc_;
    RasterKey key_;
    uint64_t id_;
};

class SamplerState final : public Child<ID3D11SamplerState> {
public:
    SamplerState(Core* core, const D3D11_SAMPLER_DESC& desc, const SamplerKey& key);
    ~SamplerState() override;
    void STDMETHODCALLTYPE GetDesc(D3D11_SAMPLER_DESC* desc) override { *desc = desc_; }
    GLuint name() const { return name_; }
    // For views of one mip level, or 0 (see SingleLevelSamplerFits).
    GLuint singleLevelName() const { return singleLevel_; }
    // As configured in GL, which may be less than the description asks.
    bool anisotropic() const { return anisotropic_; }

private:
    bool Implements(REFIID riid) const override { return IidIn<IUnknown, ID3D11DeviceChild, ID3D11SamplerState>(riid); }
    D3D11_SAMPLER_DESC desc_;
    SamplerKey key_;
    GLuint name_ = 0;
    GLuint singleLevel_ = 0;
    bool anisotropic_ = false;
};

// Fills `sampler` (a GL sampler object) from a description. `singleLevel`
// leaves out mip filtering, for textures that have only one level.
void ConfigureSampler(GLuint sampler, const D3D11_SAMPLER_DESC& desc, bool singleLevel = false);
// A texture of one level samples the same under a filter without mip
// filtering when minification and magnification filter alike (the level of
// detail then decides nothing), and a software rasteriser skips the
// derivatives and the second fetch of the mip blend.
bool SingleLevelSamplerFits(const D3D11_SAMPLER_DESC& desc);
// The maximum anisotropy a sampler of that description filters with here;
// 1 when it filters without (not asked for, not supported, or a software rasteriser).
float EffectiveAnisotropy(const D3D11_SAMPLER_DESC& desc);
// Test hook: what the renderer is taken to be when samplers are configured.
extern lxtest::D3D11Renderer g_rendererTakenAs;

// ---- shaders ----

// A separable program, shared by every shader object made from the same bytes.
// It is compiled and linked at its first draw: the game makes all its shaders
// at start, and compiling those the title does not draw took a tenth of the
// time to its first frame.
class Program {
public:
    unsigned refs = 1;
    uint64_t serial = 0;       // unique for the device's lifetime (GL names are reused)
    lxshader::Container info;  // the GLSL text only until it is compiled
    std::string key;
    GLuint unitBase = 0;
    lxshader::Stage stage = lxshader::Stage::Vertex;
    // The GL program, made now if it is not yet; 0 when OpenGL refused the source.
    GLuint Name();
    bool compiled() const { return compiled_; }
    void Release(Core* core);

private:
    GLuint name_ = 0;
    bool compiled_ = false;
};

class VertexShader final : public Child<ID3D11VertexShader> {
public:
    VertexShader(Core* core, Program* program) : Child(core), program_(program) {}
    ~VertexShader() override { program_->Release(core_); }
    Program* program() const { return program_; }

private:
    bool Implements(REFIID riid) const override { return IidIn<IUnknown, ID3D11DeviceChild, ID3D11VertexShader>(riid); }
    Program* program_;
};

class PixelShader final : public Child<ID3D11PixelShader> {
public:
    PixelShader(Core* core, Program* program) : Child(core), program_(program) {}
    ~PixelShader() override { program_->Release(core_); }
    Program* program() const { return program_; }

private:
    bool Implements(REFIID riid) const override { return IidIn<IUnknown, ID3D11DeviceChild, ID3D11PixelShader>(riid); }
    Program* program_;
};

class InputLayout final : public Child<ID3D11InputLayout> {
public:
    explicit InputLayout(Core* core) : Child(core) {}
    ~InputLayout() override;

    VaoState vao;
    uint32_t slotsUsed = 0;  // bit per input slot that feeds the shader

private:
    bool Implements(REFIID riid) const override { return IidIn<IUnknown, ID3D11DeviceChild, ID3D11InputLayout>(riid); }
};

// ---- device and context ----

class Context final : public ID3D11DeviceContext {
public:
    explicit Context(Core* core);
    ~Context();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override;

    void STDMETHODCALLTYPE IASetInputLayout(ID3D11InputLayout* pInputLayout) override;
    void STDMETHODCALLTYPE IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                                              const UINT* pStrides, const UINT* pOffsets) override;
    void STDMETHODCALLTYPE IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) override;
    void STDMETHODCALLTYPE IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) override;
    void STDMETHODCALLTYPE IAGetInputLayout(ID3D11InputLayout** ppInputLayout) override;
    void STDMETHODCALLTYPE IAGetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppVertexBuffers, UINT* pStrides,
                                              UINT* pOffsets) override;
    void STDMETHODCALLTYPE IAGetIndexBuffer(ID3D11Buffer** pIndexBuffer, DXGI_FORMAT* Format, UINT* Offset) override;
    void STDMETHODCALLTYPE IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* pTopology) override;

    void STDMETHODCALLTYPE VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const* ppClassInstances,
                                       UINT NumClassInstances) override;
    void STDMETHODCALLTYPE VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) override;
    void STDMETHODCALLTYPE VSSetShaderResources(UINT StartSlot, UINT NumViews,
                                                ID3D11ShaderResourceView* const* ppShaderResourceViews) override;
    void STDMETHODCALLTYPE VSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) override;
    void STDMETHODCALLTYPE VSGetShader(ID3D11VertexShader** ppVertexShader, ID3D11ClassInstance** ppClassInstances,
                                       UINT* pNumClassInstances) override;
    void STDMETHODCALLTYPE VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers) override;
    void STDMETHODCALLTYPE VSGetShaderResources(UINT StartSlot, UINT NumViews,
                                                ID3D11ShaderResourceView** ppShaderResourceViews) override;
    void STDMETHODCALLTYPE VSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** ppSamplers) override;

    void STDMETHODCALLTYPE PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const* ppClassInstances,
                                       UINT NumClassInstances) override;
    void STDMETHODCALLTYPE PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) override;
    void STDMETHODCALLTYPE PSSetShaderResources(UINT StartSlot, UINT NumViews,
                                                ID3D11ShaderResourceView* const* ppShaderResourceViews) override;
    void STDMETHODCALLTYPE PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) override;
    void STDMETHODCALLTYPE PSGetShader(ID3D11PixelShader** ppPixelShader, ID3D11ClassInstance** ppClassInstances,
                                       UINT* pNumClassInstances) override;
    void STDMETHODCALLTYPE PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers) override;
    void STDMETHODCALLTYPE PSGetShaderResources(UINT StartSlot, UINT NumViews,
                                                ID3D11ShaderResourceView** ppShaderResourceViews) override;
    void STDMETHODCALLTYPE PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** ppSamplers) override;

    void STDMETHODCALLTYPE GSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) override;
    void STDMETHODCALLTYPE GSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** ppSamplers) override;
    void STDMETHODCALLTYPE CSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) override;
    void STDMETHODCALLTYPE CSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** ppSamplers) override;

    void STDMETHODCALLTYPE RSSetState(ID3D11RasterizerState* pRasterizerState) override;
    void STDMETHODCALLTYPE RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports) override;
    void STDMETHODCALLTYPE RSSetScissorRects(UINT NumRects, const D3D11_RECT* pRects) override;
    void STDMETHODCALLTYPE RSGetState(ID3D11RasterizerState** ppRasterizerState) override;
    void STDMETHODCALLTYPE RSGetViewports(UINT* pNumViewports, D3D11_VIEWPORT* pViewports) override;
    void STDMETHODCALLTYPE RSGetScissorRects(UINT* pNumRects, D3D11_RECT* pRects) override;

    void STDMETHODCALLTYPE OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                                              ID3D11DepthStencilView* pDepthStencilView) override;
    void STDMETHODCALLTYPE OMSetBlendState(ID3D11BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) override;
    void STDMETHODCALLTYPE OMSetDepthStencilState(ID3D11DepthStencilState* pDepthStencilState, UINT StencilRef) override;
    void STDMETHODCALLTYPE OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRenderTargetViews,
                                              ID3D11DepthStencilView** ppDepthStencilView) override;
    void STDMETHODCALLTYPE OMGetBlendState(ID3D11BlendState** ppBlendState, FLOAT BlendFactor[4], UINT* pSampleMask) override;
    void STDMETHODCALLTYPE OMGetDepthStencilState(ID3D11DepthStencilState** ppDepthStencilState, UINT* pStencilRef) override;

    void STDMETHODCALLTYPE Draw(UINT VertexCount, UINT StartVertexLocation) override;
    void STDMETHODCALLTYPE DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) override;
    void STDMETHODCALLTYPE DrawInstanced(UINT VertexCountPerInstance, UINT InstanceCount, UINT StartVertexLocation,
                                         UINT StartInstanceLocation) override;
    void STDMETHODCALLTYPE DrawIndexedInstanced(UINT IndexCountPerInstance, UINT InstanceCount, UINT StartIndexLocation,
                                                INT BaseVertexLocation, UINT StartInstanceLocation) override;

    HRESULT STDMETHODCALLTYPE Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT MapFlags,
                                  D3D11_MAPPED_SUBRESOURCE* pMappedResource) override;
    void STDMETHODCALLTYPE Unmap(ID3D11Resource* pResource, UINT Subresource) override;
    void STDMETHODCALLTYPE UpdateSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, const D3D11_BOX* pDstBox,
                                             const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch) override;
    void STDMETHODCALLTYPE CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource) override;
    void STDMETHODCALLTYPE ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) override;
    void STDMETHODCALLTYPE ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                                                 UINT8 Stencil) override;
    void STDMETHODCALLTYPE GenerateMips(ID3D11ShaderResourceView* pShaderResourceView) override;
    void STDMETHODCALLTYPE ClearState() override;
    void STDMETHODCALLTYPE Flush() override;

    // Drops every binding (device shutdown).
    void UnbindAll();
    // Binds the current render targets; the framebuffer or 0 when none can be made.
    GLuint ApplyFramebuffer();

private:
    struct Stage {
        std::array<Buffer*, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> cb{};
        std::array<ShaderResourceView*, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT> srv{};
        std::array<SamplerState*, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT> sampler{};
    };

    void SetConstantBuffers(Stage& stage, GLuint base, UINT start, UINT count, ID3D11Buffer* const* buffers);
    void SetResources(Stage& stage, UINT start, UINT count, ID3D11ShaderResourceView* const* views);
    static void SetSamplers(Stage& stage, UINT start, UINT count, ID3D11SamplerState* const* samplers);
    static void GetConstantBuffers(const Stage& stage, UINT start, UINT count, ID3D11Buffer** out);
    static void GetResources(const Stage& stage, UINT start, UINT count, ID3D11ShaderResourceView** out);
    static void GetSamplers(const Stage& stage, UINT start, UINT count, ID3D11SamplerState** out);
    void Unbind(Stage& stage);
    bool PrepareDraw(bool indexed);
    // Hands the draws so far to the rasteriser every so often, so that it
    // works while the rest of the frame is still being issued.
    void AfterDraw();
    int drawsSinceFlush_ = 0;
    void ApplyViewportAndScissor();
    bool ApplyInputAssembly(bool indexed);
    void ApplyTextures(const Program* program, const Stage& stage);
    struct BlockCopy;
    void ApplyBlocks(const Program* program, const Stage& stage, GLuint base,
                     std::array<BlockCopy, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT>& copies, bool masked);
    GLenum GLTopology() const;
    bool BindProgramStages();
    GLuint ClearTarget(const FboKey& key, RenderTargetView* rtv, DepthStencilView* dsv, GLint* drawBuffer);

    Core* core_;
    ULONG refs_ = 0;

    InputLayout* layout_ = nullptr;
    std::array<Buffer*, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> vb_{};
    std::array<UINT, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> vbStride_{};
    std::array<UINT, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> vbOffset_{};
    Buffer* ib_ = nullptr;
    DXGI_FORMAT ibFormat_ = DXGI_FORMAT_UNKNOWN;
    UINT ibOffset_ = 0;
    D3D11_PRIMITIVE_TOPOLOGY topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;

    VertexShader* vs_ = nullptr;
    PixelShader* ps_ = nullptr;
    Stage vsStage_;
    Stage psStage_;

    // What a block binding of a stage holds. A dynamic buffer is bound as a
    // copy in the upload ring, so an update never writes a store that queued
    // draws still read; in the copy the bytes the program does not read are
    // zero. A draw that only changed bytes the other stage reads (a world
    // matrix) then leaves this program's inputs as they were, and the
    // rasteriser keeps its state instead of storing a new one per draw.
    struct BlockCopy {
        uint64_t buffer = 0;   // serial of the buffer, 0 for none
        uint64_t version = 0;
        uint64_t program = 0;  // serial of the program whose ranges were applied
        GLuint name = 0;       // what the GL binding holds
        GLintptr offset = 0;
        GLsizeiptr size = 0;   // 0: the whole buffer `name`
        uint64_t ticket = 0;
        std::vector<uint8_t> bytes;
    };
    std::array<BlockCopy, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> vsCopies_{};
    std::array<BlockCopy, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> psCopies_{};
    std::vector<uint8_t> scratch_;
    std::array<SamplerState*, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT> gsSamplers_{};
    std::array<SamplerState*, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT> csSamplers_{};

    RasterizerState* raster_ = nullptr;
    UINT numViewports_ = 0;
    std::array<D3D11_VIEWPORT, 16> viewports_{};
    UINT numScissors_ = 0;
    std::array<D3D11_RECT, 16> scissors_{};

    std::array<RenderTargetView*, 8> rtv_{};
    DepthStencilView* dsv_ = nullptr;
    BlendState* blend_ = nullptr;
    std::array<FLOAT, 4> blendFactor_{1, 1, 1, 1};
    UINT sampleMask_ = 0xffffffff;
    DepthStencilState* depth_ = nullptr;
    UINT stencilRef_ = 0;

    bool fboDirty_ = true;
    uint64_t fboGeneration_ = 0;
    GLuint fbo_ = 0;
};

class Device final : public ID3D11Device {
public:
    Device(Core* core, UINT flags, D3D_FEATURE_LEVEL level);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                           ID3D11Buffer** ppBuffer) override;
    HRESULT STDMETHODCALLTYPE CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                              ID3D11Texture2D** ppTexture2D) override;
    HRESULT STDMETHODCALLTYPE CreateShaderResourceView(ID3D11Resource* pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                                       ID3D11ShaderResourceView** ppSRView) override;
    HRESULT STDMETHODCALLTYPE CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                                     ID3D11RenderTargetView** ppRTView) override;
    HRESULT STDMETHODCALLTYPE CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                                     ID3D11DepthStencilView** ppDepthStencilView) override;
    HRESULT STDMETHODCALLTYPE CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                                                const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                                                ID3D11InputLayout** ppInputLayout) override;
    HRESULT STDMETHODCALLTYPE CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                                 ID3D11ClassLinkage* pClassLinkage, ID3D11VertexShader** ppVertexShader) override;
    HRESULT STDMETHODCALLTYPE CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                                ID3D11ClassLinkage* pClassLinkage, ID3D11PixelShader** ppPixelShader) override;
    HRESULT STDMETHODCALLTYPE CreateBlendState(const D3D11_BLEND_DESC* pBlendStateDesc, ID3D11BlendState** ppBlendState) override;
    HRESULT STDMETHODCALLTYPE CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDepthStencilDesc,
                                                      ID3D11DepthStencilState** ppDepthStencilState) override;
    HRESULT STDMETHODCALLTYPE CreateRasterizerState(const D3D11_RASTERIZER_DESC* pRasterizerDesc,
                                                    ID3D11RasterizerState** ppRasterizerState) override;
    HRESULT STDMETHODCALLTYPE CreateSamplerState(const D3D11_SAMPLER_DESC* pSamplerDesc, ID3D11SamplerState** ppSamplerState) override;
    HRESULT STDMETHODCALLTYPE CheckFormatSupport(DXGI_FORMAT Format, UINT* pFormatSupport) override;
    D3D_FEATURE_LEVEL STDMETHODCALLTYPE GetFeatureLevel() override { return level_; }
    UINT STDMETHODCALLTYPE GetCreationFlags() override { return flags_; }
    void STDMETHODCALLTYPE GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) override;

    Core* core() const { return core_; }

private:
    HRESULT CreateProgram(lxshader::Stage stage, const void* bytes, SIZE_T length, Program** out);

    Core* core_;
    ULONG refs_ = 1;
    UINT flags_;
    D3D_FEATURE_LEVEL level_;
};

// The device behind an interface pointer, or null when it is not one of ours.
Device* DeviceFromUnknown(IUnknown* unknown);

template <class I>
void STDMETHODCALLTYPE Child<I>::GetDevice(ID3D11Device** ppDevice)
{
    if (!ppDevice)
        return;
    *ppDevice = core_->alive() ? core_->device : nullptr;
    if (*ppDevice)
        (*ppDevice)->AddRef();
}

} // namespace lxd3d
