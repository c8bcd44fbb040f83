/*
 * Direct3D 11 buffers, 2D textures and the three view types, each backed by GL objects of the core
 * they belong to. Dynamic and staging resources keep CPU shadow copies; staging ones never get a
 * GL name, which readers use to tell them apart. Views hold a reference on their texture until
 * destroyed; a shader resource view either shares the texture's GL name or builds a GL texture
 * view, while render target and depth views take a serial the core is told to forget when they go.
 * Destructors touch GL only while the core is alive.
 */
#include "D3D11Internal.h"

#include <cstring>

namespace lxd3d {

// ---- Buffer ----

Buffer::Buffer(Core* core, const D3D11_BUFFER_DESC& desc) : Child(core), desc_(desc), serial_(core->NextSerial()) {}

// The GL name goes back to the core for reuse rather than being deleted.
Buffer::~Buffer()
{
    if (name_ && core_->alive())
        core_->RecycleBufferName(name_);
}

// Example: a dynamic buffer copies the initial data into its shadow, or zeroes it, and fills the
// GL store from the shadow with GL_STREAM_DRAW; a default buffer without data is filled from a
// zeroed temporary. Always returns true.
bool Buffer::Init(const D3D11_SUBRESOURCE_DATA* initial)
{
    const size_t size = desc_.ByteWidth;
    const void* data = initial ? initial->pSysMem : nullptr;
    if (desc_.Usage == D3D11_USAGE_DYNAMIC || desc_.Usage == D3D11_USAGE_STAGING) {
        shadow_.reset(new uint8_t[size]);
        if (data)
            std::memcpy(shadow_.get(), data, size);
        else
            std::memset(shadow_.get(), 0, size);
        data = shadow_.get();
    }
    // Staging buffers return before a GL name is taken, so name_ stays 0.
    if (desc_.Usage == D3D11_USAGE_STAGING)
        return true;  // CPU memory only
    std::unique_ptr<uint8_t[]> zeros;
    if (!data) {
        zeros.reset(new uint8_t[size]());
        data = zeros.get();
    }
    // The name comes from the core, which gets it back in the destructor.
    name_ = core_->AcquireBufferName();
    glNamedBufferData(name_, static_cast<GLsizeiptr>(size), data,
                      desc_.Usage == D3D11_USAGE_DYNAMIC ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    return true;
}

void Buffer::Upload()
{
    // Each whole-buffer upload bumps version_.
    ++version_;
    // Re-specifying the store lets draws that still read the old contents go on.
    glNamedBufferData(name_, static_cast<GLsizeiptr>(desc_.ByteWidth), shadow_.get(), GL_STREAM_DRAW);
}

// Only when storeStale_ is set and a GL name exists; writes into the existing store, unlike
// Upload, which re-specifies it.
void Buffer::SyncStore()
{
    if (!storeStale_ || !name_)
        return;
    glNamedBufferSubData(name_, 0, static_cast<GLsizeiptr>(desc_.ByteWidth), shadow_.get());
    storeStale_ = false;
}

// ---- Texture2D ----

Texture2D::Texture2D(Core* core, const D3D11_TEXTURE2D_DESC& desc, const FormatInfo* fmt)
    : Child(core), desc_(desc), fmt_(fmt)
{
}

Texture2D::~Texture2D()
{
    // Deletes the GL texture only while the core is alive, after the core forgets the name.
    if (name_ && core_->alive()) {
        core_->ForgetTexture(name_);
        glDeleteTextures(1, &name_);
    }
}

HRESULT Texture2D::Init(const D3D11_SUBRESOURCE_DATA* initial)
{
    // MipLevels 0 asks for the full chain: for 256x64 the larger side halves 256, 128, ..., 1,
    // giving 9 levels.
    if (desc_.MipLevels == 0) {
        UINT size = desc_.Width > desc_.Height ? desc_.Width : desc_.Height;
        desc_.MipLevels = 1;
        while (size > 1) {
            size >>= 1;
            ++desc_.MipLevels;
        }
    }
    // Subresources are indexed mip plus slice times MipLevels; with 3 mips and 2 slices, slice 1
    // mip 2 is index 5.
    const UINT subresources = desc_.MipLevels * desc_.ArraySize;
    // One mapped flag per subresource, all starting false.
    mapped.assign(subresources, false);
    if (desc_.Usage == D3D11_USAGE_DYNAMIC || desc_.Usage == D3D11_USAGE_STAGING) {
        shadows_.resize(subresources);
        for (UINT slice = 0; slice < desc_.ArraySize; ++slice) {
            for (UINT mip = 0; mip < desc_.MipLevels; ++mip) {
                UINT sub = mip + slice * desc_.MipLevels;
                std::vector<uint8_t>& s = shadows_[sub];
                // Each shadow is RowPitch(mip) times MipHeight(mip) bytes; initial rows with
                // SysMemPitch 0 are read at that pitch.
                const UINT pitch = RowPitch(mip);
                s.assign(static_cast<size_t>(pitch) * MipHeight(mip), 0);
                if (initial) {
                    const auto* src = static_cast<const uint8_t*>(initial[sub].pSysMem);
                    const UINT srcPitch = initial[sub].SysMemPitch ? initial[sub].SysMemPitch : pitch;
                    for (UINT y = 0; y < MipHeight(mip); ++y)
                        std::memcpy(s.data() + static_cast<size_t>(y) * pitch, src + static_cast<size_t>(y) * srcPitch, pitch);
                }
            }
        }
    }
    if (desc_.Usage == D3D11_USAGE_STAGING)
        return S_OK;  // CPU memory only

    // A cube with 6 layers is a cube map and with more a cube map array; otherwise 1 layer is 2D
    // and more is a 2D array.
    const bool cube = (desc_.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0;
    if (cube)
        target_ = desc_.ArraySize == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_CUBE_MAP_ARRAY;
    else
        target_ = desc_.ArraySize == 1 ? GL_TEXTURE_2D : GL_TEXTURE_2D_ARRAY;
    const bool depthBound = (desc_.BindFlags & D3D11_BIND_DEPTH_STENCIL) != 0;
    // Formats with a depth internal form use it only when bound as depth-stencil.
    internal_ = depthBound && fmt_->depthInternal ? fmt_->depthInternal : fmt_->internal;

    glCreateTextures(target_, 1, &name_);
    const GLsizei levels = static_cast<GLsizei>(desc_.MipLevels);
    const GLsizei w = static_cast<GLsizei>(desc_.Width), h = static_cast<GLsizei>(desc_.Height);
    // Immutable storage is set once for all levels; cube maps use 2D storage, which covers all six
    // faces.
    if (target_ == GL_TEXTURE_2D || target_ == GL_TEXTURE_CUBE_MAP)
        glTextureStorage2D(name_, levels, internal_, w, h);
    else
        glTextureStorage3D(name_, levels, internal_, w, h, static_cast<GLsizei>(desc_.ArraySize));
    // Sampling never reaches past the levels that exist, whatever the filter.
    glTextureParameteri(name_, GL_TEXTURE_BASE_LEVEL, 0);
    glTextureParameteri(name_, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // X8 formats sample alpha as one whatever memory holds.
    if (fmt_->flags & kFmtNoAlpha)
        glTextureParameteri(name_, GL_TEXTURE_SWIZZLE_A, GL_ONE);

    // Initial data follows the same subresource order as the shadows above.
    if (initial) {
        for (UINT slice = 0; slice < desc_.ArraySize; ++slice)
            for (UINT mip = 0; mip < desc_.MipLevels; ++mip) {
                const D3D11_SUBRESOURCE_DATA& d = initial[mip + slice * desc_.MipLevels];
                WriteRegion(mip, slice, 0, 0, MipWidth(mip), MipHeight(mip), d.pSysMem, d.SysMemPitch);
            }
    } else if (depthBound || (desc_.BindFlags & D3D11_BIND_RENDER_TARGET)) {
        // Targets start cleared rather than with whatever memory held.
        for (GLint mip = 0; mip < levels; ++mip)
            glClearTexImage(name_, mip, depthBound ? ((fmt_->flags & kFmtStencil) ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT) : GL_RGBA,
                            depthBound ? ((fmt_->flags & kFmtStencil) ? GL_UNSIGNED_INT_24_8 : GL_FLOAT) : GL_UNSIGNED_BYTE, nullptr);
    }
    return S_OK;
}

// Does nothing without a GL name, data or a non-empty region, so staging textures are never
// written here.
void Texture2D::WriteRegion(UINT mip, UINT slice, UINT x, UINT y, UINT w, UINT h, const void* src, UINT rowPitch)
{
    if (!name_ || !src || w == 0 || h == 0)
        return;
    const UINT bytes = fmt_->bytes;
    const UINT tight = w * bytes;
    // A row pitch of 0 means tightly packed rows of w times bytes per texel.
    const UINT pitch = rowPitch ? rowPitch : tight;
    const bool depthStorage = internal_ == GL_DEPTH_COMPONENT32F || internal_ == GL_DEPTH_COMPONENT16 ||
                              internal_ == GL_DEPTH24_STENCIL8;
    GLenum format = fmt_->uploadFormat;
    const GLenum type = fmt_->uploadType;
    // Depth storage is uploaded with a depth format whatever the table's upload format.
    if (depthStorage)
        format = internal_ == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT;

    std::vector<uint8_t> packed;
    const void* pixels = src;
    GLint rowLength = 0;
    // Every texel is rotated by 8 bits so the stencil byte moves from the top to the bottom:
    // 0x01FFFFFF becomes 0xFFFFFF01. Rows are read at the source pitch and written tightly.
    if (internal_ == GL_DEPTH24_STENCIL8) {
        // Direct3D keeps depth in the low 24 bits, GL in the high 24.
        packed.resize(static_cast<size_t>(tight) * h);
        for (UINT row = 0; row < h; ++row)
            for (UINT col = 0; col < w; ++col) {
                uint32_t v;
                std::memcpy(&v, static_cast<const uint8_t*>(src) + static_cast<size_t>(row) * pitch + col * 4, 4);
                v = (v << 8) | (v >> 24);
                std::memcpy(packed.data() + (static_cast<size_t>(row) * w + col) * 4, &v, 4);
            }
        pixels = packed.data();
    } else if (pitch % bytes == 0) {
        rowLength = pitch == tight ? 0 : static_cast<GLint>(pitch / bytes);
    } else {
        packed.resize(static_cast<size_t>(tight) * h);
        for (UINT row = 0; row < h; ++row)
            std::memcpy(packed.data() + static_cast<size_t>(row) * tight, static_cast<const uint8_t*>(src) + static_cast<size_t>(row) * pitch,
                        tight);
        pixels = packed.data();
    }
    if (rowLength)
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    // Arrays and cube maps take the slice as the z offset, so one layer or face is written.
    if (target_ == GL_TEXTURE_2D)
        glTextureSubImage2D(name_, static_cast<GLint>(mip), static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w),
                            static_cast<GLsizei>(h), format, type, pixels);
    else
        glTextureSubImage3D(name_, static_cast<GLint>(mip), static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLint>(slice),
                            static_cast<GLsizei>(w), static_cast<GLsizei>(h), 1, format, type, pixels);
    // The row length is reset to 0 so later uploads assume tight rows again.
    if (rowLength)
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// ---- views ----

ShaderResourceView::ShaderResourceView(Core* core, Texture2D* tex, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc)
    : Child(core), tex_(tex), desc_(desc)
{
    // The view keeps its texture alive; the destructor releases it.
    tex_->AddRef();
}

ShaderResourceView::~ShaderResourceView()
{
    // Only a GL name created by this view is deleted; a shared one belongs to the texture.
    if (ownsName_ && core_->alive()) {
        core_->ForgetTexture(name_);
        glDeleteTextures(1, &name_);
    }
    tex_->Release();
}

// Maps the view dimension to a GL target and a level and layer range; any other dimension fails.
bool ShaderResourceView::Init()
{
    const D3D11_TEXTURE2D_DESC& td = tex_->desc();
    GLenum target = GL_TEXTURE_2D;
    UINT minLevel = 0, levels = td.MipLevels, minLayer = 0, layers = 1;
    switch (desc_.ViewDimension) {
    case D3D11_SRV_DIMENSION_TEXTURE2D:
        minLevel = desc_.Texture2D.MostDetailedMip;
        levels = desc_.Texture2D.MipLevels;
        type_ = lxshader::SamplerType::Tex2D;
        break;
    case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
        target = GL_TEXTURE_2D_ARRAY;
        minLevel = desc_.Texture2DArray.MostDetailedMip;
        levels = desc_.Texture2DArray.MipLevels;
        minLayer = desc_.Texture2DArray.FirstArraySlice;
        layers = desc_.Texture2DArray.ArraySize;
        type_ = lxshader::SamplerType::Tex2DArray;
        break;
    case D3D11_SRV_DIMENSION_TEXTURECUBE:
        target = GL_TEXTURE_CUBE_MAP;
        minLevel = desc_.TextureCube.MostDetailedMip;
        levels = desc_.TextureCube.MipLevels;
        layers = 6;
        type_ = lxshader::SamplerType::Cube;
        break;
    default:
        return false;
    }
    // MipLevels of -1 means all levels from MostDetailedMip: 9 levels from mip 2 gives 7.
    if (levels == UINT(-1))
        levels = td.MipLevels - minLevel;
    levels_ = levels;
    // A view covering the whole texture with the same target shares its GL name instead of making
    // a new object.
    if (target == tex_->target() && minLevel == 0 && levels == td.MipLevels && minLayer == 0 && layers == td.ArraySize) {
        name_ = tex_->name();
        return true;
    }
    // glGenTextures is used because glTextureView needs a name that has never been bound; the
    // source has immutable storage from Init.
    glGenTextures(1, &name_);
    glTextureView(name_, target, tex_->name(), tex_->internalFormat(), minLevel, levels, minLayer, layers);
    // A failed view deletes its name and leaves name_ 0.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name_);
        name_ = 0;
        return false;
    }
    ownsName_ = true;
    // X8 views also sample alpha as one.
    if (tex_->format()->flags & kFmtNoAlpha)
        glTextureParameteri(name_, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    return true;
}

void STDMETHODCALLTYPE ShaderResourceView::GetResource(ID3D11Resource** res)
{
    // Returns the texture with an added reference for the caller.
    tex_->AddRef();
    *res = tex_;
}

RenderTargetView::RenderTargetView(Core* core, const Attachment& at, const D3D11_RENDER_TARGET_VIEW_DESC& desc)
    : Child(core), at_(at), desc_(desc)
{
    at_.tex->AddRef();
    // Each view gets a fresh serial from the core, replacing any serial in the attachment passed
    // in.
    at_.serial = core->NextSerial();
}

RenderTargetView::~RenderTargetView()
{
    // The core forgets this view's serial only while it is alive.
    if (core_->alive())
        core_->ForgetView(at_.serial);
    at_.tex->Release();
}

void STDMETHODCALLTYPE RenderTargetView::GetResource(ID3D11Resource** res)
{
    // Returns the attached texture with an added reference for the caller.
    at_.tex->AddRef();
    *res = at_.tex;
}

DepthStencilView::DepthStencilView(Core* core, const Attachment& at, const D3D11_DEPTH_STENCIL_VIEW_DESC& desc)
    : Child(core), at_(at), desc_(desc)
{
    at_.tex->AddRef();
    // Each view gets a fresh serial from the core, replacing any serial in the attachment passed
    // in.
    at_.serial = core->NextSerial();
}

DepthStencilView::~DepthStencilView()
{
    // The core forgets this view's serial only while it is alive.
    if (core_->alive())
        core_->ForgetView(at_.serial);
    at_.tex->Release();
}

void STDMETHODCALLTYPE DepthStencilView::GetResource(ID3D11Resource** res)
{
    // Returns the attached texture with an added reference for the caller.
    at_.tex->AddRef();
    *res = at_.tex;
}

} // namespace lxd3d
