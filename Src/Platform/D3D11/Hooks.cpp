/*
 * Test hooks for the D3D11 layer: a table of armed failures that TakeFailure consults at creation
 * points, the presentation and object counters, and readback of textures, swap chain buffers and
 * buffers into byte vectors. Tests arm with D3D11FailCall and clear with D3D11ResetFailures;
 * readback goes through the GL texture or buffer, or through the CPU shadow when a resource has no
 * GL name.
 */
#include "D3D11Internal.h"

#include <cstring>

namespace lxd3d {

Texture2D* SwapChainBuffer(IDXGISwapChain* swapChain);

lxtest::D3D11Counters g_counters;

namespace {

// One armed failure: the HRESULT to return, how many calls to let pass first, and how many to
// fail; count 0 means disarmed.
struct Armed {
    HRESULT hr = E_FAIL;
    unsigned skip = 0;
    unsigned count = 0;
};

// One slot per D3D11Fail value, sized so Map is the highest index.
Armed g_armed[static_cast<size_t>(lxtest::D3D11Fail::Map) + 1];

} // namespace

// Example: skip 2 and count 1 lets calls 1 and 2 pass, fails call 3 with the armed HRESULT, and
// lets every later call pass; hr is written only when it returns true.
bool TakeFailure(lxtest::D3D11Fail what, HRESULT* hr)
{
    Armed& a = g_armed[static_cast<size_t>(what)];
    if (a.count == 0)
        return false;
    if (a.skip > 0) {
        --a.skip;
        return false;
    }
    --a.count;
    *hr = a.hr;
    return true;
}

} // namespace lxd3d

namespace lxtest {

using namespace lxd3d;

void D3D11FailCall(D3D11Fail what, HRESULT hr, unsigned skip, unsigned count)
{
    // Replaces any earlier arming of the same kind.
    g_armed[static_cast<size_t>(what)] = {hr, skip, count};
}

void D3D11ResetFailures()
{
    for (auto& a : g_armed)
        a = {};
}

D3D11Counters D3D11GetCounters() { return g_counters; }

void D3D11ResetCounters() { g_counters = {}; }

// Reads level 0 of one array slice as 4 bytes per texel.
bool D3D11ReadTexture(ID3D11Texture2D* texture, std::vector<uint8_t>& bytes, UINT slice)
{
    bytes.clear();
    if (!texture)
        return false;
    auto* tex = static_cast<Texture2D*>(texture);
    const D3D11_TEXTURE2D_DESC& d = tex->desc();
    if (slice >= d.ArraySize)
        return false;
    const size_t texels = static_cast<size_t>(d.Width) * d.Height;
    // Without a GL name the texture is staging, and its shadow for level 0 of the slice, at index
    // slice times MipLevels, is returned in its own layout.
    if (!tex->name()) {
        // Staging textures live in CPU memory; hand back their bytes as they are.
        bytes = tex->shadow(slice * d.MipLevels);
        return true;
    }
    if (!tex->core()->Use())
        return false;
    const GLenum internal = tex->internalFormat();
    // Depth storage comes back as 32-bit floats and everything else as RGBA8, so a 4x4 texture
    // gives 64 bytes either way.
    const bool depth = internal == GL_DEPTH_COMPONENT32F || internal == GL_DEPTH_COMPONENT16 || internal == GL_DEPTH24_STENCIL8;
    bytes.resize(texels * 4);
    glGetTextureSubImage(tex->name(), 0, 0, 0, static_cast<GLint>(slice), static_cast<GLsizei>(d.Width), static_cast<GLsizei>(d.Height),
                         1, depth ? GL_DEPTH_COMPONENT : GL_RGBA, depth ? GL_FLOAT : GL_UNSIGNED_BYTE, static_cast<GLsizei>(bytes.size()),
                         bytes.data());
    // The alpha swizzle set in Texture2D::Init affects only sampling, so X8 formats get alpha 255
    // here.
    if (!depth && (tex->format()->flags & kFmtNoAlpha))
        for (size_t i = 0; i < texels; ++i)
            bytes[i * 4 + 3] = 255;
    return glGetError() == GL_NO_ERROR;
}

bool D3D11ReadBackBuffer(IDXGISwapChain* swapChain, std::vector<uint8_t>& rgba, UINT* width, UINT* height)
{
    // Width and height are written before the read, so they are set even when the read fails.
    Texture2D* buffer = SwapChainBuffer(swapChain);
    if (!buffer) {
        rgba.clear();
        return false;
    }
    if (width)
        *width = buffer->desc().Width;
    if (height)
        *height = buffer->desc().Height;
    return D3D11ReadTexture(buffer, rgba, 0);
}

bool D3D11ReadBuffer(ID3D11Buffer* buffer, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (!buffer)
        return false;
    auto* b = static_cast<Buffer*>(buffer);
    const UINT size = b->desc().ByteWidth;
    bytes.resize(size);
    // Without a GL name the buffer is staging and its bytes come straight from the shadow.
    if (!b->name()) {
        std::memcpy(bytes.data(), b->shadow(), size);
        return true;
    }
    if (!b->core()->Use())
        return false;
    // Pending shadow writes are pushed into the GL store before it is read.
    b->SyncStore();
    glGetNamedBufferSubData(b->name(), 0, size, bytes.data());
    return true;
}

void D3D11TakeRendererAs(D3D11Renderer renderer)
{
    g_rendererTakenAs = renderer;
}

size_t D3D11LiveObjectCount(ID3D11Device* device)
{
    // Reports 0 for a device that cannot be resolved or whose core is dead.
    Device* d = DeviceFromUnknown(device);
    return d && d->core()->alive() ? d->core()->liveObjects : 0;
}

} // namespace lxtest
