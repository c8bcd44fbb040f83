/*
 * Implements an immediate Direct3D 11 device context on top of OpenGL's direct-state-access calls.
 * The Set methods only record the bound objects, counts, offsets and pitches in the context's
 * fields, taking and dropping references through Assign, and the Get methods hand them back
 * through GetWithRef. Pipeline state reaches GL only when a draw runs PrepareDraw, which applies
 * it in a fixed order: framebuffer, blend, depth-stencil, rasterizer, viewport, program stages,
 * vertex arrays, textures, then uniform blocks. Each step compares against and updates the GLState
 * that Core keeps, so unchanged bindings cost no GL call. Map and Unmap work on CPU shadow copies
 * of buffers and textures, and dynamic resources are uploaded on Unmap.
 */
#include "D3D11Internal.h"

#include <algorithm>
#include <cstring>

namespace lxd3d {

namespace {

// Casts a Direct3D interface pointer to this library's implementing class without a check. Any
// object passed in must therefore have been created by this library, or the result is invalid.
// Null stays null.
template <class T, class I>
T* As(I* p)
{
    return static_cast<T*>(p);
}

// Hands a bound object out the COM way: the caller receives one reference of its own and must
// release it. An empty slot comes back as null without touching any count.
template <class T>
void GetWithRef(T* bound, T** out)
{
    *out = bound;
    if (bound)
        bound->AddRef();
}

// GetType tells buffers from textures. Any other dimension yields null, so Map, Unmap,
// UpdateSubresource and CopyResource ignore those resources.
Buffer* BufferOf(ID3D11Resource* r)
{
    D3D11_RESOURCE_DIMENSION dim = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    r->GetType(&dim);
    return dim == D3D11_RESOURCE_DIMENSION_BUFFER ? static_cast<Buffer*>(static_cast<ID3D11Buffer*>(r)) : nullptr;
}

Texture2D* TextureOf(ID3D11Resource* r)
{
    D3D11_RESOURCE_DIMENSION dim = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    r->GetType(&dim);
    return dim == D3D11_RESOURCE_DIMENSION_TEXTURE2D ? static_cast<Texture2D*>(static_cast<ID3D11Texture2D*>(r)) : nullptr;
}

// Dynamic resources accept only the two write-only map types. Staging resources accept a map type
// only when the resource was created with every CPU access flag that type needs. Default and
// immutable usage can never be mapped.
bool MapAllowed(D3D11_USAGE usage, UINT cpuAccess, D3D11_MAP type)
{
    switch (usage) {
    case D3D11_USAGE_DYNAMIC:
        return type == D3D11_MAP_WRITE_DISCARD || type == D3D11_MAP_WRITE_NO_OVERWRITE;
    case D3D11_USAGE_STAGING:
        switch (type) {
        case D3D11_MAP_READ: return (cpuAccess & D3D11_CPU_ACCESS_READ) != 0;
        case D3D11_MAP_WRITE: return (cpuAccess & D3D11_CPU_ACCESS_WRITE) != 0;
        case D3D11_MAP_READ_WRITE:
            // READ_WRITE needs both flags set; READ alone or WRITE alone is not enough for it.
            return (cpuAccess & (D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE)) == (D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE);
        default: return false;
        }
    default:
        return false;
    }
}

} // namespace

Context::Context(Core* core) : core_(core) {}

Context::~Context() = default;

// Answers for IUnknown, ID3D11DeviceChild and ID3D11DeviceContext, all through the one
// ID3D11DeviceContext vtable. Every other id gets E_NOINTERFACE and a nulled out-pointer.
HRESULT STDMETHODCALLTYPE Context::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IidIn<IUnknown, ID3D11DeviceChild, ID3D11DeviceContext>(riid)) {
        *ppv = static_cast<ID3D11DeviceContext*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The immediate context is part of the device: holding it holds the device.
ULONG STDMETHODCALLTYPE Context::AddRef()
{
    // Only the 0-to-1 step takes a device reference, so however many references callers hold on
    // the context, it holds exactly one on the device.
    if (refs_++ == 0)
        core_->device->AddRef();
    return refs_;
}

ULONG STDMETHODCALLTYPE Context::Release()
{
    // A Release at zero changes nothing and returns 0, so an extra release can neither wrap refs_
    // around nor release the device twice.
    if (refs_ == 0)
        return 0;
    ULONG r = --refs_;
    if (r == 0)
        core_->device->Release();
    return r;
}

void STDMETHODCALLTYPE Context::GetDevice(ID3D11Device** ppDevice)
{
    if (!ppDevice)
        return;
    *ppDevice = core_->device;
    if (*ppDevice)
        (*ppDevice)->AddRef();
}

// ---- input assembler ----

void STDMETHODCALLTYPE Context::IASetInputLayout(ID3D11InputLayout* p) { Assign(layout_, As<InputLayout>(p)); }

// Slots from start up to the end of vb_ are written, and anything past the end is dropped without
// an error. A buffer created without the vertex-buffer bind flag is bound as null, the same as
// Direct3D's rejected binding. Missing strides or offsets read as 0.
void STDMETHODCALLTYPE Context::IASetVertexBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                                   const UINT* offsets)
{
    for (UINT i = 0; i < count && start + i < vb_.size(); ++i) {
        Buffer* b = buffers ? As<Buffer>(buffers[i]) : nullptr;
        if (b && !(b->desc().BindFlags & D3D11_BIND_VERTEX_BUFFER))
            b = nullptr;
        Assign(vb_[start + i], b);
        vbStride_[start + i] = strides ? strides[i] : 0;
        vbOffset_[start + i] = offsets ? offsets[i] : 0;
    }
}

void STDMETHODCALLTYPE Context::IASetIndexBuffer(ID3D11Buffer* p, DXGI_FORMAT format, UINT offset)
{
    Buffer* b = As<Buffer>(p);
    // As with vertex buffers, a buffer lacking the index-buffer bind flag leaves the slot empty.
    // The format and offset are kept either way and checked only at an indexed draw.
    if (b && !(b->desc().BindFlags & D3D11_BIND_INDEX_BUFFER))
        b = nullptr;
    Assign(ib_, b);
    ibFormat_ = format;
    ibOffset_ = offset;
}

void STDMETHODCALLTYPE Context::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) { topology_ = topology; }

void STDMETHODCALLTYPE Context::IAGetInputLayout(ID3D11InputLayout** pp)
{
    if (pp)
        GetWithRef<ID3D11InputLayout>(layout_, pp);
}

// Every one of the count outputs is written, even past the last slot: there, buffers come back
// null and strides and offsets come back 0.
void STDMETHODCALLTYPE Context::IAGetVertexBuffers(UINT start, UINT count, ID3D11Buffer** buffers, UINT* strides, UINT* offsets)
{
    for (UINT i = 0; i < count; ++i) {
        const UINT slot = start + i;
        const bool valid = slot < vb_.size();
        if (buffers)
            GetWithRef<ID3D11Buffer>(valid ? vb_[slot] : nullptr, &buffers[i]);
        if (strides)
            strides[i] = valid ? vbStride_[slot] : 0;
        if (offsets)
            offsets[i] = valid ? vbOffset_[slot] : 0;
    }
}

void STDMETHODCALLTYPE Context::IAGetIndexBuffer(ID3D11Buffer** pp, DXGI_FORMAT* format, UINT* offset)
{
    if (pp)
        GetWithRef<ID3D11Buffer>(ib_, pp);
    if (format)
        *format = ibFormat_;
    if (offset)
        *offset = ibOffset_;
}

void STDMETHODCALLTYPE Context::IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* p)
{
    if (p)
        *p = topology_;
}

// ---- shader stages ----

void Context::SetConstantBuffers(Stage& stage, GLuint, UINT start, UINT count, ID3D11Buffer* const* buffers)
{
    // Blocks are bound at the draw, as the programs then bound need them.
    for (UINT i = 0; i < count && start + i < stage.cb.size(); ++i) {
        const UINT slot = start + i;
        Buffer* b = buffers ? As<Buffer>(buffers[i]) : nullptr;
        // A buffer that was not created for constant-buffer use leaves its slot empty.
        if (b && !(b->desc().BindFlags & D3D11_BIND_CONSTANT_BUFFER))
            b = nullptr;
        Assign(stage.cb[slot], b);
    }
}

void Context::SetResources(Stage& stage, UINT start, UINT count, ID3D11ShaderResourceView* const* views)
{
    for (UINT i = 0; i < count && start + i < stage.srv.size(); ++i)
        Assign(stage.srv[start + i], views ? As<ShaderResourceView>(views[i]) : nullptr);
}

void Context::SetSamplers(Stage& stage, UINT start, UINT count, ID3D11SamplerState* const* samplers)
{
    for (UINT i = 0; i < count && start + i < stage.sampler.size(); ++i)
        Assign(stage.sampler[start + i], samplers ? As<SamplerState>(samplers[i]) : nullptr);
}

// Slots past the stage's array come back as null rather than being skipped, so every entry of out
// is written.
void Context::GetConstantBuffers(const Stage& stage, UINT start, UINT count, ID3D11Buffer** out)
{
    for (UINT i = 0; out && i < count; ++i)
        GetWithRef<ID3D11Buffer>(start + i < stage.cb.size() ? stage.cb[start + i] : nullptr, &out[i]);
}

void Context::GetResources(const Stage& stage, UINT start, UINT count, ID3D11ShaderResourceView** out)
{
    for (UINT i = 0; out && i < count; ++i)
        GetWithRef<ID3D11ShaderResourceView>(start + i < stage.srv.size() ? stage.srv[start + i] : nullptr, &out[i]);
}

void Context::GetSamplers(const Stage& stage, UINT start, UINT count, ID3D11SamplerState** out)
{
    for (UINT i = 0; out && i < count; ++i)
        GetWithRef<ID3D11SamplerState>(start + i < stage.sampler.size() ? stage.sampler[start + i] : nullptr, &out[i]);
}

void STDMETHODCALLTYPE Context::VSSetShader(ID3D11VertexShader* p, ID3D11ClassInstance* const*, UINT)
{
    Assign(vs_, As<VertexShader>(p));
}

void STDMETHODCALLTYPE Context::VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers)
{
    SetConstantBuffers(vsStage_, 0, start, count, buffers);
}

void STDMETHODCALLTYPE Context::VSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views)
{
    SetResources(vsStage_, start, count, views);
}

void STDMETHODCALLTYPE Context::VSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers)
{
    SetSamplers(vsStage_, start, count, samplers);
}

void STDMETHODCALLTYPE Context::VSGetShader(ID3D11VertexShader** pp, ID3D11ClassInstance**, UINT* numInstances)
{
    if (pp)
        GetWithRef<ID3D11VertexShader>(vs_, pp);
    if (numInstances)
        *numInstances = 0;
}

void STDMETHODCALLTYPE Context::VSGetConstantBuffers(UINT start, UINT count, ID3D11Buffer** out)
{
    GetConstantBuffers(vsStage_, start, count, out);
}

void STDMETHODCALLTYPE Context::VSGetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView** out)
{
    GetResources(vsStage_, start, count, out);
}

void STDMETHODCALLTYPE Context::VSGetSamplers(UINT start, UINT count, ID3D11SamplerState** out)
{
    GetSamplers(vsStage_, start, count, out);
}

void STDMETHODCALLTYPE Context::PSSetShader(ID3D11PixelShader* p, ID3D11ClassInstance* const*, UINT)
{
    Assign(ps_, As<PixelShader>(p));
}

void STDMETHODCALLTYPE Context::PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers)
{
    SetConstantBuffers(psStage_, lxshader::kPixelBlockBase, start, count, buffers);
}

void STDMETHODCALLTYPE Context::PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views)
{
    SetResources(psStage_, start, count, views);
}

void STDMETHODCALLTYPE Context::PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers)
{
    SetSamplers(psStage_, start, count, samplers);
}

void STDMETHODCALLTYPE Context::PSGetShader(ID3D11PixelShader** pp, ID3D11ClassInstance**, UINT* numInstances)
{
    if (pp)
        GetWithRef<ID3D11PixelShader>(ps_, pp);
    if (numInstances)
        *numInstances = 0;
}

void STDMETHODCALLTYPE Context::PSGetConstantBuffers(UINT start, UINT count, ID3D11Buffer** out)
{
    GetConstantBuffers(psStage_, start, count, out);
}

void STDMETHODCALLTYPE Context::PSGetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView** out)
{
    GetResources(psStage_, start, count, out);
}

void STDMETHODCALLTYPE Context::PSGetSamplers(UINT start, UINT count, ID3D11SamplerState** out)
{
    GetSamplers(psStage_, start, count, out);
}

// Geometry- and compute-stage samplers are only stored so the getters can return them; PrepareDraw
// applies none of them.
void STDMETHODCALLTYPE Context::GSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers)
{
    for (UINT i = 0; i < count && start + i < gsSamplers_.size(); ++i)
        Assign(gsSamplers_[start + i], samplers ? As<SamplerState>(samplers[i]) : nullptr);
}

void STDMETHODCALLTYPE Context::GSGetSamplers(UINT start, UINT count, ID3D11SamplerState** out)
{
    for (UINT i = 0; out && i < count; ++i)
        GetWithRef<ID3D11SamplerState>(start + i < gsSamplers_.size() ? gsSamplers_[start + i] : nullptr, &out[i]);
}

void STDMETHODCALLTYPE Context::CSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers)
{
    for (UINT i = 0; i < count && start + i < csSamplers_.size(); ++i)
        Assign(csSamplers_[start + i], samplers ? As<SamplerState>(samplers[i]) : nullptr);
}

void STDMETHODCALLTYPE Context::CSGetSamplers(UINT start, UINT count, ID3D11SamplerState** out)
{
    for (UINT i = 0; out && i < count; ++i)
        GetWithRef<ID3D11SamplerState>(start + i < csSamplers_.size() ? csSamplers_[start + i] : nullptr, &out[i]);
}

// ---- rasterizer ----

void STDMETHODCALLTYPE Context::RSSetState(ID3D11RasterizerState* p) { Assign(raster_, As<RasterizerState>(p)); }

void STDMETHODCALLTYPE Context::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports)
{
    // The count is clipped to the capacity of viewports_, and a null array clears it. PrepareDraw
    // refuses to draw while the count is 0, and only viewport 0 is ever applied.
    numViewports_ = viewports ? std::min<UINT>(count, static_cast<UINT>(viewports_.size())) : 0;
    for (UINT i = 0; i < numViewports_; ++i)
        viewports_[i] = viewports[i];
}

void STDMETHODCALLTYPE Context::RSSetScissorRects(UINT count, const D3D11_RECT* rects)
{
    // Same clipping as for viewports. A count of 0 matters only when the rasterizer state enables
    // scissoring, and then it clips every pixel.
    numScissors_ = rects ? std::min<UINT>(count, static_cast<UINT>(scissors_.size())) : 0;
    for (UINT i = 0; i < numScissors_; ++i)
        scissors_[i] = rects[i];
}

void STDMETHODCALLTYPE Context::RSGetState(ID3D11RasterizerState** pp)
{
    if (pp)
        GetWithRef<ID3D11RasterizerState>(raster_, pp);
}

void STDMETHODCALLTYPE Context::RSGetViewports(UINT* count, D3D11_VIEWPORT* viewports)
{
    if (!count)
        return;
    // A null array asks only for the count. Otherwise exactly *count entries are filled, zeroed
    // past the ones that were set, and *count itself is left unchanged.
    if (!viewports) {
        *count = numViewports_;
        return;
    }
    for (UINT i = 0; i < *count; ++i)
        viewports[i] = i < numViewports_ ? viewports_[i] : D3D11_VIEWPORT{};
}

void STDMETHODCALLTYPE Context::RSGetScissorRects(UINT* count, D3D11_RECT* rects)
{
    if (!count)
        return;
    if (!rects) {
        *count = numScissors_;
        return;
    }
    for (UINT i = 0; i < *count; ++i)
        rects[i] = i < numScissors_ ? scissors_[i] : D3D11_RECT{};
}

// ---- output merger ----

void STDMETHODCALLTYPE Context::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* dsv)
{
    // Every slot is rewritten, so slots at or above count are unbound even if they held a view
    // before. Setting fboDirty_ makes the next draw or clear rebuild the framebuffer key.
    for (UINT i = 0; i < rtv_.size(); ++i)
        Assign(rtv_[i], views && i < count ? As<RenderTargetView>(views[i]) : nullptr);
    Assign(dsv_, As<DepthStencilView>(dsv));
    fboDirty_ = true;
}

void STDMETHODCALLTYPE Context::OMSetBlendState(ID3D11BlendState* p, const FLOAT factor[4], UINT sampleMask)
{
    Assign(blend_, As<BlendState>(p));
    // A null factor means 1,1,1,1, the same default that UnbindAll restores.
    for (int i = 0; i < 4; ++i)
        blendFactor_[i] = factor ? factor[i] : 1.0f;
    sampleMask_ = sampleMask;
}

void STDMETHODCALLTYPE Context::OMSetDepthStencilState(ID3D11DepthStencilState* p, UINT stencilRef)
{
    Assign(depth_, As<DepthStencilState>(p));
    stencilRef_ = stencilRef;
}

void STDMETHODCALLTYPE Context::OMGetRenderTargets(UINT count, ID3D11RenderTargetView** views, ID3D11DepthStencilView** dsv)
{
    for (UINT i = 0; views && i < count; ++i)
        GetWithRef<ID3D11RenderTargetView>(i < rtv_.size() ? rtv_[i] : nullptr, &views[i]);
    if (dsv)
        GetWithRef<ID3D11DepthStencilView>(dsv_, dsv);
}

void STDMETHODCALLTYPE Context::OMGetBlendState(ID3D11BlendState** pp, FLOAT factor[4], UINT* sampleMask)
{
    if (pp)
        GetWithRef<ID3D11BlendState>(blend_, pp);
    if (factor)
        std::memcpy(factor, blendFactor_.data(), sizeof(FLOAT) * 4);
    if (sampleMask)
        *sampleMask = sampleMask_;
}

void STDMETHODCALLTYPE Context::OMGetDepthStencilState(ID3D11DepthStencilState** pp, UINT* stencilRef)
{
    if (pp)
        GetWithRef<ID3D11DepthStencilState>(depth_, pp);
    if (stencilRef)
        *stencilRef = stencilRef_;
}

// ---- drawing ----

GLuint Context::ApplyFramebuffer()
{
    // The key is rebuilt when the bindings changed here or when Core's generation moved on since
    // this context last looked. The core generation check matters even with unchanged bindings,
    // because the framebuffer cached under the old key may no longer be current.
    if (fboDirty_ || fboGeneration_ != core_->fboGeneration) {
        FboKey key;
        bool any = false;
        // The key holds the attachment serials per slot, so two views of the same attachment share
        // one framebuffer.
        for (size_t i = 0; i < rtv_.size(); ++i)
            if (rtv_[i]) {
                key.rt[i] = rtv_[i]->attachment().serial;
                any = true;
            }
        if (dsv_) {
            key.ds = dsv_->attachment().serial;
            any = true;
        }
        // With nothing bound at all, fbo_ is 0 and no framebuffer is bound. PrepareDraw then
        // counts the draw as skipped, and ClearTarget falls back to a framebuffer of its own.
        fbo_ = any ? core_->GetFramebuffer(key, rtv_.data(), dsv_) : 0;
        fboDirty_ = false;
        fboGeneration_ = core_->fboGeneration;
    }
    GLState& gl = core_->gl();
    if (fbo_ && gl.drawFbo != fbo_) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        gl.drawFbo = fbo_;
    }
    return fbo_;
}

void Context::ApplyViewportAndScissor()
{
    GLState& gl = core_->gl();
    // Only the first viewport and the first scissor rectangle reach GL. A byte comparison with the
    // cached copy skips the GL calls when nothing changed.
    const D3D11_VIEWPORT& v = viewports_[0];
    if (!gl.viewportValid || std::memcmp(&gl.viewport, &v, sizeof v) != 0) {
        // With the upper-left origin, GL's window rows count from the top as Direct3D's do.
        glViewportIndexedf(0, v.TopLeftX, v.TopLeftY, v.Width, v.Height);
        glDepthRangeIndexed(0, v.MinDepth, v.MaxDepth);
        gl.viewport = v;
        gl.viewportValid = true;
    }
    if (raster_ && raster_->desc().ScissorEnable) {
        // When scissoring is enabled but no rectangle was ever set, an empty rectangle is used, so
        // every pixel is clipped.
        const D3D11_RECT r = numScissors_ ? scissors_[0] : D3D11_RECT{0, 0, 0, 0};
        if (!gl.scissorValid || std::memcmp(&gl.scissor, &r, sizeof r) != 0) {
            // An inverted rectangle clamps to zero size instead of passing a negative extent. For
            // example, left 10 and right 5 give w = 0.
            const LONG w = r.right > r.left ? r.right - r.left : 0;
            const LONG h = r.bottom > r.top ? r.bottom - r.top : 0;
            glScissorIndexed(0, r.left, r.top, w, h);
            gl.scissor = r;
            gl.scissorValid = true;
        }
    }
}

bool Context::BindProgramStages()
{
    GLState& gl = core_->gl();
    // Called only after PrepareDraw has checked that vs_ is set. A program whose name is 0 fails
    // the draw instead of running with a stage missing.
    const GLuint vs = vs_->program()->Name();
    // Without a pixel shader the fragment stage is set to program 0 and the draw goes ahead with
    // no fragment program.
    const GLuint ps = ps_ ? ps_->program()->Name() : 0;
    if (!vs || (ps_ && !ps))
        return false;
    if (gl.vsProgram != vs) {
        glUseProgramStages(core_->pipeline(), GL_VERTEX_SHADER_BIT, vs);
        gl.vsProgram = vs;
    }
    if (gl.psProgram != ps) {
        glUseProgramStages(core_->pipeline(), GL_FRAGMENT_SHADER_BIT, ps);
        gl.psProgram = ps;
    }
    return true;
}

bool Context::ApplyInputAssembly(bool indexed)
{
    VaoState* va = nullptr;
    if (layout_) {
        va = &layout_->vao;
        // Walks the set bits of slotsUsed from the lowest: ctz gives the slot, and mask &= mask -
        // 1 clears that bit. For example, mask 0b101 visits slot 0, then slot 2, then stops.
        for (uint32_t mask = layout_->slotsUsed; mask; mask &= mask - 1) {
            const unsigned slot = static_cast<unsigned>(__builtin_ctz(mask));
            const Buffer* b = vb_[slot];
            if (!b)
                return false;  // Direct3D would fetch zeros: nothing to see
            const GLintptr offset = vbOffset_[slot];
            const GLsizei stride = static_cast<GLsizei>(vbStride_[slot]);
            // The vertex array belongs to the input layout and remembers each slot's buffer,
            // offset and stride, so an unchanged slot costs no GL call.
            if (va->buffer[slot] != b->name() || va->offset[slot] != offset || va->stride[slot] != stride) {
                glVertexArrayVertexBuffer(va->vao, slot, b->name(), offset, stride);
                va->buffer[slot] = b->name();
                va->offset[slot] = offset;
                va->stride[slot] = stride;
            }
        }
    } else {
        // With no input layout, only a vertex shader that reads no vertex inputs can draw, and it
        // draws through Core's shared empty vertex array.
        if (!vs_->program()->info.inputs.empty())
            return false;
        va = &core_->emptyVao();
    }
    if (indexed) {
        // Only 16- and 32-bit indices are accepted. Any other format, or no index buffer, skips
        // the indexed draw.
        if (!ib_ || (ibFormat_ != DXGI_FORMAT_R16_UINT && ibFormat_ != DXGI_FORMAT_R32_UINT))
            return false;
        // The element buffer is state of the vertex array itself, so it is tracked in va rather
        // than in GLState.
        if (va->indexBuffer != ib_->name()) {
            glVertexArrayElementBuffer(va->vao, ib_->name());
            va->indexBuffer = ib_->name();
        }
    }
    GLState& gl = core_->gl();
    if (gl.vao != va->vao) {
        glBindVertexArray(va->vao);
        gl.vao = va->vao;
    }
    return true;
}

void Context::ApplyTextures(const Program* program, const Stage& stage)
{
    GLState& gl = core_->gl();
    const auto& samplers = program->info.samplers;
    for (size_t i = 0; i < samplers.size(); ++i) {
        const lxshader::Sampler& s = samplers[i];
        // Each of the program's samplers gets its own texture unit, counted up from the program's
        // unitBase in the order of info.samplers. Its texture and its sampler state come from the
        // stage slots the sampler names.
        const GLuint unit = program->unitBase + static_cast<GLuint>(i);
        const ShaderResourceView* view = stage.srv[s.textureSlot];
        // No view samples as transparent black, as on Direct3D.
        const GLuint tex = view && view->samplerType() == s.type ? view->name() : core_->nullTexture(s.type);
        const SamplerState* sampler = stage.sampler[s.samplerSlot];
        // The null texture has one level too.
        const bool oneLevel = !(view && view->samplerType() == s.type) || view->levels() == 1;
        GLuint smp = sampler ? sampler->name() : core_->defaultSampler();
        // When the texture has one level, the sampler's single-level variant is used if it has
        // one. When that name is 0, the regular sampler stays.
        if (oneLevel) {
            const GLuint single = sampler ? sampler->singleLevelName() : core_->defaultSingleLevelSampler();
            smp = single ? single : smp;
        }
        // Both bindings are compared per unit against GLState, so a unit that already holds the
        // right texture or sampler costs no GL call.
        if (gl.unitTexture[unit] != tex) {
            glBindTextureUnit(unit, tex);
            gl.unitTexture[unit] = tex;
        }
        if (gl.unitSampler[unit] != smp) {
            glBindSampler(unit, smp);
            gl.unitSampler[unit] = smp;
        }
    }
}

void Context::ApplyBlocks(const Program* program, const Stage& stage, GLuint base, std::array<BlockCopy, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT>& copies, bool masked)
{
    // Bindings are base + slot, so the vertex stage's slots start at 0 and the pixel stage's at
    // kPixelBlockBase. Slots beyond the copies array are skipped.
    for (const lxshader::Block& block : program->info.blocks) {
        if (block.slot >= copies.size())
            continue;
        BlockCopy& copy = copies[block.slot];
        const GLuint binding = base + block.slot;
        Buffer* b = stage.cb[block.slot];
        if (!masked || !b || !b->shadow() || b->desc().Usage != D3D11_USAGE_DYNAMIC || !b->name()) {
            // No CPU copy to take the program's bytes from: bound as it is.
            const GLuint name = b ? b->name() : 0;
            if (copy.name != name || copy.size != 0 || copy.buffer != 0) {
                glBindBufferBase(GL_UNIFORM_BUFFER, binding, name);
                copy = BlockCopy{};
                copy.name = name;
            }
            continue;
        }
        // The ring copy is still current when it came from the same buffer, at the same version,
        // for the same program, and Core still reports its ring ticket intact.
        if (copy.buffer == b->serial() && copy.version == b->version() && copy.program == program->serial && copy.size &&
            core_->RingIntact(copy.ticket))
            continue;
        // Scratch starts zeroed, and only the byte ranges the program is known to read are copied
        // into it. Bytes the program never reads are therefore always zero, so writes to them do
        // not count as a change.
        const size_t size = b->desc().ByteWidth;
        scratch_.assign(size, 0);
        if (!block.rangesKnown) {
            std::memcpy(scratch_.data(), b->shadow(), size);
        } else {
            for (const lxshader::Range& r : block.ranges)
                if (r.offset < size)
                    std::memcpy(scratch_.data() + r.offset, b->shadow() + r.offset, std::min<size_t>(r.size, size - r.offset));
        }
        copy.buffer = b->serial();
        copy.version = b->version();
        copy.program = program->serial;
        // Even after a new version of the buffer, an unchanged set of read bytes keeps the
        // existing ring binding. For example, a write that lands only outside block.ranges leaves
        // scratch_ equal to copy.bytes, and nothing is uploaded.
        if (copy.size == GLsizeiptr(size) && copy.bytes == scratch_ && core_->RingIntact(copy.ticket))
            continue;  // the program sees the same bytes: the binding stays
        GLuint name = 0;
        GLintptr offset = 0;
        uint8_t* data = nullptr;
        uint64_t ticket = 0;
        // When the ring cannot take the copy, the whole buffer is bound directly; SyncStore runs
        // first, before the buffer's GL name is bound.
        if (!core_->RingAllocate(size, &name, &offset, &data, &ticket)) {
            b->SyncStore();
            glBindBufferBase(GL_UNIFORM_BUFFER, binding, b->name());
            copy = BlockCopy{};
            copy.name = b->name();
            // A zero size fails the cache check above, and a nonzero buffer fails the unmasked
            // path's check, so either path binds again next time.
            copy.buffer = 1;  // not a ring copy: looked at again next time
            continue;
        }
        std::memcpy(data, scratch_.data(), size);
        // Only the slice of the ring buffer holding this copy is bound, at the offset the ring
        // returned.
        glBindBufferRange(GL_UNIFORM_BUFFER, binding, name, offset, GLsizeiptr(size));
        copy.name = name;
        copy.offset = offset;
        copy.size = GLsizeiptr(size);
        copy.ticket = ticket;
        // The swap keeps these bytes for the next comparison and hands the old bytes' storage back
        // to scratch_ for reuse.
        copy.bytes.swap(scratch_);
    }
}

GLenum Context::GLTopology() const
{
    // Any topology not listed, including adjacency, patch lists and UNDEFINED, maps to GL_NONE,
    // and PrepareDraw then skips the draw.
    switch (topology_) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST: return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST: return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP: return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST: return GL_TRIANGLES;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_NONE;
    }
}

bool Context::PrepareDraw(bool indexed)
{
    // When Core::Use fails, the draw returns without touching the skipped-draw counter.
    if (!core_->Use())
        return false;
    // ApplyFramebuffer runs last in this check, so it binds a framebuffer only once the shader,
    // topology and viewport checks have passed.
    if (!vs_ || GLTopology() == GL_NONE || numViewports_ == 0 || !ApplyFramebuffer()) {
        ++g_counters.skippedDraws;
        return false;
    }
    // Fixed-function state goes to GL before the programs and vertex arrays. A draw that fails
    // BindProgramStages or ApplyInputAssembly below has therefore already changed blend, depth and
    // rasterizer state.
    core_->ApplyBlend(blend_, blendFactor_.data());
    core_->ApplyDepthStencil(depth_, stencilRef_, dsv_ && dsv_->readOnlyDepth());
    core_->ApplyRasterizer(raster_);
    ApplyViewportAndScissor();
    if (!BindProgramStages() || !ApplyInputAssembly(indexed)) {
        ++g_counters.skippedDraws;
        return false;
    }
    // Vertex-stage blocks are always bound whole, since masked is false. Only pixel-stage blocks
    // go through the range-masked ring copies.
    ApplyTextures(vs_->program(), vsStage_);
    ApplyBlocks(vs_->program(), vsStage_, 0, vsCopies_, false);
    if (ps_) {
        ApplyTextures(ps_->program(), psStage_);
        ApplyBlocks(ps_->program(), psStage_, lxshader::kPixelBlockBase, psCopies_, true);
    }
    ++g_counters.draws;
    return true;
}

// A software rasteriser starts on the draws binned so far only when they are
// flushed; left to the present, it sits idle while the frame is issued and
// the calling thread then waits for all of it. A flush is cheap and does not
// wait. Every 256 draws measured best on the play field (128 and 512 close).
void Context::AfterDraw()
{
    // Counts only draws that reached GL. Skipped draws and the early returns for zero counts never
    // call AfterDraw.
    constexpr int kDrawsPerFlush = 256;
    if (++drawsSinceFlush_ >= kDrawsPerFlush) {
        drawsSinceFlush_ = 0;
        glFlush();
    }
}

void STDMETHODCALLTYPE Context::Draw(UINT count, UINT start)
{
    // A zero vertex count still runs PrepareDraw, so the state is applied and counted as a draw,
    // but nothing is issued.
    if (PrepareDraw(false) && count) {
        glDrawArrays(GLTopology(), static_cast<GLint>(start), static_cast<GLsizei>(count));
        AfterDraw();
    }
}

void STDMETHODCALLTYPE Context::DrawInstanced(UINT count, UINT instances, UINT start, UINT startInstance)
{
    if (PrepareDraw(false) && count && instances) {
        glDrawArraysInstancedBaseInstance(GLTopology(), static_cast<GLint>(start), static_cast<GLsizei>(count),
                                          static_cast<GLsizei>(instances), startInstance);
        AfterDraw();
    }
}

void STDMETHODCALLTYPE Context::DrawIndexed(UINT count, UINT start, INT baseVertex)
{
    if (!PrepareDraw(true) || !count)
        return;
    const bool small = ibFormat_ == DXGI_FORMAT_R16_UINT;
    // The index buffer lives in the vertex array, so the pointer argument carries a byte offset
    // into it: ibOffset_ plus start times the index size. For example, ibOffset_ 64, start 10 and
    // 16-bit indices give 84.
    const uintptr_t offset = ibOffset_ + static_cast<uintptr_t>(start) * (small ? 2 : 4);
    glDrawElementsBaseVertex(GLTopology(), static_cast<GLsizei>(count), small ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(offset), baseVertex);
    AfterDraw();
}

void STDMETHODCALLTYPE Context::DrawIndexedInstanced(UINT count, UINT instances, UINT start, INT baseVertex, UINT startInstance)
{
    if (!PrepareDraw(true) || !count || !instances)
        return;
    const bool small = ibFormat_ == DXGI_FORMAT_R16_UINT;
    const uintptr_t offset = ibOffset_ + static_cast<uintptr_t>(start) * (small ? 2 : 4);
    glDrawElementsInstancedBaseVertexBaseInstance(GLTopology(), static_cast<GLsizei>(count),
                                                  small ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset),
                                                  static_cast<GLsizei>(instances), baseVertex, startInstance);
    AfterDraw();
}

// ---- resources ----

HRESULT STDMETHODCALLTYPE Context::Map(ID3D11Resource* res, UINT sub, D3D11_MAP type, UINT, D3D11_MAPPED_SUBRESOURCE* out)
{
    HRESULT hr = S_OK;
    // The test hook goes first: when it fires, Map returns its HRESULT with out zeroed, even if
    // the arguments are invalid.
    if (TakeFailure(lxtest::D3D11Fail::Map, &hr)) {
        if (out)
            *out = {};
        return hr;
    }
    if (!res || !out)
        return E_INVALIDARG;
    *out = {};
    if (Buffer* b = BufferOf(res)) {
        const D3D11_BUFFER_DESC& d = b->desc();
        // A buffer maps only as subresource 0, only when it is not already mapped, and only with a
        // usage and map type that MapAllowed accepts. A second Map before Unmap fails.
        if (sub != 0 || b->mapped || !MapAllowed(d.Usage, d.CPUAccessFlags, type))
            return E_INVALIDARG;
        b->mapped = true;
        // The caller writes straight into the buffer's CPU shadow. For a dynamic buffer, nothing
        // reaches GL until Unmap uploads it.
        out->pData = b->shadow();
        out->RowPitch = d.ByteWidth;
        out->DepthPitch = d.ByteWidth;
        ++g_counters.maps;
        return S_OK;
    }
    if (Texture2D* t = TextureOf(res)) {
        const D3D11_TEXTURE2D_DESC& d = t->desc();
        // Subresources count mip + slice * MipLevels, and a texture without a shadow cannot be
        // mapped at all. Each subresource carries its own mapped flag.
        if (sub >= d.MipLevels * d.ArraySize || !t->hasShadow() || t->mapped[sub] || !MapAllowed(d.Usage, d.CPUAccessFlags, type))
            return E_INVALIDARG;
        t->mapped[sub] = true;
        // For example, with MipLevels 3, sub 5 is mip 2 of slice 1. The row and depth pitches come
        // from that mip's size.
        const UINT mip = sub % d.MipLevels;
        out->pData = t->shadow(sub).data();
        out->RowPitch = t->RowPitch(mip);
        out->DepthPitch = out->RowPitch * t->MipHeight(mip);
        ++g_counters.maps;
        return S_OK;
    }
    return E_INVALIDARG;
}

void STDMETHODCALLTYPE Context::Unmap(ID3D11Resource* res, UINT sub)
{
    if (!res)
        return;
    if (Buffer* b = BufferOf(res)) {
        if (sub != 0 || !b->mapped)
            return;
        b->mapped = false;
        // Only dynamic buffers are uploaded here. A staging buffer keeps its data in the shadow,
        // and so does a dynamic buffer when Core::Use fails.
        if (b->desc().Usage == D3D11_USAGE_DYNAMIC && core_->Use())
            b->Upload();
        ++g_counters.unmaps;
    } else if (Texture2D* t = TextureOf(res)) {
        const D3D11_TEXTURE2D_DESC& d = t->desc();
        if (sub >= d.MipLevels * d.ArraySize || !t->mapped[sub])
            return;
        t->mapped[sub] = false;
        const UINT mip = sub % d.MipLevels;
        // The whole mip of this slice is written from the shadow, whatever part of it the caller
        // changed.
        if (d.Usage == D3D11_USAGE_DYNAMIC && core_->Use())
            t->WriteRegion(mip, sub / d.MipLevels, 0, 0, t->MipWidth(mip), t->MipHeight(mip), t->shadow(sub).data(), t->RowPitch(mip));
        ++g_counters.unmaps;
    }
}

void STDMETHODCALLTYPE Context::UpdateSubresource(ID3D11Resource* dst, UINT sub, const D3D11_BOX* box, const void* src, UINT rowPitch,
                                                  UINT)
{
    if (!dst || !src || !core_->Use())
        return;
    if (Buffer* b = BufferOf(dst)) {
        const D3D11_BUFFER_DESC& d = b->desc();
        // Only default-usage resources accept this, the same as in Direct3D. Any other case
        // returns quietly.
        if (sub != 0 || d.Usage != D3D11_USAGE_DEFAULT)
            return;
        // A buffer box must be a non-empty byte span within ByteWidth, with a height and depth of
        // exactly 1.
        if (box) {
            if (box->left >= box->right || box->right > d.ByteWidth || box->top != 0 || box->bottom != 1 || box->front != 0 ||
                box->back != 1)
                return;
            glNamedBufferSubData(b->name(), box->left, box->right - box->left, src);
        } else {
            // Without a box, the buffer's whole GL store is redefined from src at ByteWidth bytes.
            glNamedBufferData(b->name(), d.ByteWidth, src, GL_STATIC_DRAW);
        }
        ++g_counters.updateSubresources;
    } else if (Texture2D* t = TextureOf(dst)) {
        const D3D11_TEXTURE2D_DESC& d = t->desc();
        if (sub >= d.MipLevels * d.ArraySize || d.Usage != D3D11_USAGE_DEFAULT)
            return;
        // The box must lie inside the mip with a depth of 1. The source depth pitch is ignored,
        // since a 2D subresource has one slice.
        const UINT mip = sub % d.MipLevels, slice = sub / d.MipLevels;
        UINT x = 0, y = 0, w = t->MipWidth(mip), h = t->MipHeight(mip);
        if (box) {
            if (box->left >= box->right || box->top >= box->bottom || box->right > w || box->bottom > h || box->front != 0 ||
                box->back != 1)
                return;
            x = box->left;
            y = box->top;
            w = box->right - box->left;
            h = box->bottom - box->top;
        }
        t->WriteRegion(mip, slice, x, y, w, h, src, rowPitch);
        ++g_counters.updateSubresources;
    }
}

void STDMETHODCALLTYPE Context::CopyResource(ID3D11Resource* dstRes, ID3D11Resource* srcRes)
{
    if (!dstRes || !srcRes || dstRes == srcRes || !core_->Use())
        return;
    Buffer* db = BufferOf(dstRes);
    Buffer* sb = BufferOf(srcRes);
    if (db && sb) {
        const UINT size = db->desc().ByteWidth;
        if (size != sb->desc().ByteWidth || db->desc().Usage == D3D11_USAGE_IMMUTABLE)
            return;
        // SyncStore runs on the source before its GL store is read or copied from.
        sb->SyncStore();
        // Four cases, by which side has a GL buffer: both, a GPU copy; only the source, a read
        // back into the destination's shadow; only the destination, an upload from the source's
        // shadow; neither, a shadow-to-shadow copy in the next step.
        if (sb->name() && db->name())
            glCopyNamedBufferSubData(sb->name(), db->name(), 0, 0, size);
        else if (sb->name())
            glGetNamedBufferSubData(sb->name(), 0, size, db->shadow());
        else if (db->name())
            glNamedBufferSubData(db->name(), 0, size, sb->shadow());
        // A destination holding both a shadow and a GL buffer has its shadow read back afterwards,
        // so later maps see the copied bytes. Changed then lets the destination's cached users
        // know it has new contents.
        if (db->shadow() && db->name() == 0 && sb->shadow() && sb->name() == 0)
            std::memcpy(db->shadow(), sb->shadow(), size);
        else if (db->shadow() && db->name())
            glGetNamedBufferSubData(db->name(), 0, size, db->shadow());
        db->Changed();
        return;
    }
    Texture2D* dt = TextureOf(dstRes);
    Texture2D* st = TextureOf(srcRes);
    if (!dt || !st)
        return;
    const D3D11_TEXTURE2D_DESC& dd = dt->desc();
    const D3D11_TEXTURE2D_DESC& sd = st->desc();
    // The textures must match in size, mip count, array size and bytes per texel. The formats
    // themselves may differ.
    if (dd.Width != sd.Width || dd.Height != sd.Height || dd.MipLevels != sd.MipLevels || dd.ArraySize != sd.ArraySize ||
        dt->format()->bytes != st->format()->bytes || dd.Usage == D3D11_USAGE_IMMUTABLE)
        return;
    for (UINT slice = 0; slice < dd.ArraySize; ++slice)
        for (UINT mip = 0; mip < dd.MipLevels; ++mip) {
            // The same four cases as for buffers, one subresource at a time. The subresource index
            // is again mip + slice * MipLevels.
            const UINT sub = mip + slice * dd.MipLevels;
            const GLsizei w = static_cast<GLsizei>(dt->MipWidth(mip)), h = static_cast<GLsizei>(dt->MipHeight(mip));
            if (st->name() && dt->name()) {
                glCopyImageSubData(st->name(), st->target(), static_cast<GLint>(mip), 0, 0, static_cast<GLint>(slice), dt->name(),
                                   dt->target(), static_cast<GLint>(mip), 0, 0, static_cast<GLint>(slice), w, h, 1);
            } else if (st->name()) {
                std::vector<uint8_t>& s = dt->shadow(sub);
                const FormatInfo* f = st->format();
                glGetTextureSubImage(st->name(), static_cast<GLint>(mip), 0, 0, static_cast<GLint>(slice), w, h, 1, f->uploadFormat,
                                     f->uploadType, static_cast<GLsizei>(s.size()), s.data());
            } else if (dt->name()) {
                dt->WriteRegion(mip, slice, 0, 0, static_cast<UINT>(w), static_cast<UINT>(h), st->shadow(sub).data(),
                                st->RowPitch(mip));
            } else {
                dt->shadow(sub) = st->shadow(sub);
            }
        }
}

GLuint Context::ClearTarget(const FboKey& key, RenderTargetView* rtv, DepthStencilView* dsv, GLint* drawBuffer)
{
    // Clearing through the bound framebuffer keeps the renderer on one target.
    *drawBuffer = 0;
    // A view counts as bound only when it is one of the currently bound views. Then the clear goes
    // through the draw framebuffer, at the index of the view's slot.
    bool bound = dsv ? dsv == dsv_ : false;
    for (size_t i = 0; rtv && i < rtv_.size(); ++i)
        if (rtv_[i] == rtv) {
            *drawBuffer = static_cast<GLint>(i);
            bound = true;
            break;
        }
    if (bound) {
        if (GLuint fbo = ApplyFramebuffer())
            return fbo;
        *drawBuffer = 0;
    }
    // Otherwise Core supplies a framebuffer with just this view, at slot 0 or as depth-stencil,
    // found under the caller's key.
    RenderTargetView* rtvs[8] = {rtv};
    return core_->GetFramebuffer(key, rtv ? rtvs : nullptr, dsv);
}

void STDMETHODCALLTYPE Context::ClearRenderTargetView(ID3D11RenderTargetView* p, const FLOAT color[4])
{
    auto* rtv = As<RenderTargetView>(p);
    if (!rtv || !color || !core_->Use())
        return;
    FboKey key;
    key.rt[0] = rtv->attachment().serial;
    GLint drawBuffer = 0;
    GLuint fbo = ClearTarget(key, rtv, nullptr, &drawBuffer);
    if (!fbo)
        return;
    // Core prepares its state before any glClear call.
    core_->PrepareClear();
    glClearNamedFramebufferfv(fbo, GL_COLOR, drawBuffer, color);
}

void STDMETHODCALLTYPE Context::ClearDepthStencilView(ID3D11DepthStencilView* p, UINT flags, FLOAT depth, UINT8 stencil)
{
    auto* dsv = As<DepthStencilView>(p);
    if (!dsv || !core_->Use())
        return;
    FboKey key;
    key.ds = dsv->attachment().serial;
    GLint drawBuffer = 0;
    GLuint fbo = ClearTarget(key, nullptr, dsv, &drawBuffer);
    if (!fbo)
        return;
    core_->PrepareClear();
    const bool clearDepth = (flags & D3D11_CLEAR_DEPTH) != 0;
    // A stencil clear is asked of GL only when the view has a stencil part. With neither flag set,
    // nothing is cleared, after PrepareClear has still run.
    const bool clearStencil = (flags & D3D11_CLEAR_STENCIL) && dsv->hasStencil();
    // Clear depths are clamped to the 0 to 1 range, as Direct3D does.
    depth = std::clamp(depth, 0.0f, 1.0f);
    if (clearDepth && clearStencil) {
        glClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, depth, stencil);
    } else if (clearDepth) {
        glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &depth);
    } else if (clearStencil) {
        const GLint s = stencil;
        glClearNamedFramebufferiv(fbo, GL_STENCIL, 0, &s);
    }
}

void STDMETHODCALLTYPE Context::GenerateMips(ID3D11ShaderResourceView* p)
{
    auto* view = As<ShaderResourceView>(p);
    // The view's whole texture gets its mips generated. Its level range and type are not checked
    // here.
    if (view && core_->Use())
        glGenerateTextureMipmap(view->name());
}

void Context::Unbind(Stage& stage)
{
    for (auto& b : stage.cb)
        Assign(b, static_cast<Buffer*>(nullptr));
    for (auto& v : stage.srv)
        Assign(v, static_cast<ShaderResourceView*>(nullptr));
    for (auto& s : stage.sampler)
        Assign(s, static_cast<SamplerState*>(nullptr));
}

void Context::UnbindAll()
{
    Assign(layout_, static_cast<InputLayout*>(nullptr));
    for (auto& b : vb_)
        Assign(b, static_cast<Buffer*>(nullptr));
    // Each value goes back to Direct3D's default, including a 1,1,1,1 blend factor and an all-ones
    // sample mask.
    vbStride_.fill(0);
    vbOffset_.fill(0);
    Assign(ib_, static_cast<Buffer*>(nullptr));
    ibFormat_ = DXGI_FORMAT_UNKNOWN;
    ibOffset_ = 0;
    topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    Assign(vs_, static_cast<VertexShader*>(nullptr));
    Assign(ps_, static_cast<PixelShader*>(nullptr));
    Unbind(vsStage_);
    Unbind(psStage_);
    for (auto& s : gsSamplers_)
        Assign(s, static_cast<SamplerState*>(nullptr));
    for (auto& s : csSamplers_)
        Assign(s, static_cast<SamplerState*>(nullptr));
    Assign(raster_, static_cast<RasterizerState*>(nullptr));
    numViewports_ = 0;
    numScissors_ = 0;
    for (auto& r : rtv_)
        Assign(r, static_cast<RenderTargetView*>(nullptr));
    Assign(dsv_, static_cast<DepthStencilView*>(nullptr));
    Assign(blend_, static_cast<BlendState*>(nullptr));
    blendFactor_ = {1, 1, 1, 1};
    sampleMask_ = 0xffffffff;
    Assign(depth_, static_cast<DepthStencilState*>(nullptr));
    stencilRef_ = 0;
    // Marking the framebuffer dirty makes the next draw rebuild its key. With no views bound, that
    // draw then finds no framebuffer and is skipped.
    fboDirty_ = true;
}

void STDMETHODCALLTYPE Context::ClearState()
{
    UnbindAll();
    if (!core_->Use())
        return;
    // The GL uniform-block bindings are released too, and every BlockCopy is reset, so the next
    // ApplyBlocks starts from nothing. If Core::Use fails, only the recorded state is cleared.
    for (size_t i = 0; i < psCopies_.size(); ++i) {
        if (vsCopies_[i].name)
            glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(i), 0);
        if (psCopies_[i].name)
            glBindBufferBase(GL_UNIFORM_BUFFER, lxshader::kPixelBlockBase + GLuint(i), 0);
        vsCopies_[i] = BlockCopy{};
        psCopies_[i] = BlockCopy{};
    }
}

void STDMETHODCALLTYPE Context::Flush()
{
    // Without a usable GL context, the flush does nothing.
    if (core_->Use())
        glFlush();
}

} // namespace lxd3d
