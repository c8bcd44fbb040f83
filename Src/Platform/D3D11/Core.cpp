/*
 * Implements the per-device Core of the Direct3D 11 layer on OpenGL 4.5 core. Create starts SDL
 * video and opens a hidden 1x1 window with a core-profile context, then InitGL builds the shared
 * GL objects: the program pipeline, an empty vertex array, null textures, default samplers and a
 * persistently mapped upload ring. ApplyBlend, ApplyDepthStencil and ApplyRasterizer turn D3D
 * state objects into GL calls and skip the calls when gl_ shows the same object id is already
 * applied. Framebuffers are cached under the serials of their views, and ForgetView drops them.
 * Shutdown releases GL and SDL, while Release deletes the Core when its count reaches zero.
 */
#include "D3D11Internal.h"

#include <SDL.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
// Defined under AddressSanitizer so that WarmUpDriverForLeakChecker can pause the leak checker
// through the lsan interface.
#define LX_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature rather than __SANITIZE_ADDRESS__.
#define LX_LEAK_CHECKER 1
#endif
#endif
#ifdef LX_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace lxd3d {

namespace {

// Direct3D's default blend state for every target: blending off, source weight one, destination
// weight zero, all channels written. ApplyBlend uses it when no state object is bound.
const D3D11_BLEND_DESC kDefaultBlend = [] {
    D3D11_BLEND_DESC d{};
    for (auto& rt : d.RenderTarget) {
        rt.BlendEnable = FALSE;
        rt.SrcBlend = D3D11_BLEND_ONE;
        rt.DestBlend = D3D11_BLEND_ZERO;
        rt.BlendOp = D3D11_BLEND_OP_ADD;
        rt.SrcBlendAlpha = D3D11_BLEND_ONE;
        rt.DestBlendAlpha = D3D11_BLEND_ZERO;
        rt.BlendOpAlpha = D3D11_BLEND_OP_ADD;
        rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    }
    return d;
}();

// Default used when no depth-stencil state is bound: depth test LESS with writes, stencil off, and
// both faces keep the stencil on every outcome.
const D3D11_DEPTH_STENCIL_DESC kDefaultDepth = [] {
    D3D11_DEPTH_STENCIL_DESC d{};
    d.DepthEnable = TRUE;
    d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    d.DepthFunc = D3D11_COMPARISON_LESS;
    d.StencilEnable = FALSE;
    d.StencilReadMask = D3D11_DEFAULT_STENCIL_READ_MASK;
    d.StencilWriteMask = D3D11_DEFAULT_STENCIL_WRITE_MASK;
    d.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
    d.BackFace = d.FrontFace;
    return d;
}();

// In field order: solid fill, back faces culled, clockwise front, no bias, depth clipping on,
// scissor, multisample and line antialiasing off.
const D3D11_RASTERIZER_DESC kDefaultRaster = {D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.0f, 0.0f, TRUE, FALSE, FALSE, FALSE};

// Trilinear filtering, clamp on all three axes, no LOD bias, anisotropy 1, white border and an
// unbounded LOD range. InitGL configures both default samplers from it.
const D3D11_SAMPLER_DESC kDefaultSampler = {D3D11_FILTER_MIN_MAG_MIP_LINEAR,
                                            D3D11_TEXTURE_ADDRESS_CLAMP,
                                            D3D11_TEXTURE_ADDRESS_CLAMP,
                                            D3D11_TEXTURE_ADDRESS_CLAMP,
                                            0.0f,
                                            1,
                                            D3D11_COMPARISON_NEVER,
                                            {1.0f, 1.0f, 1.0f, 1.0f},
                                            -FLT_MAX,
                                            FLT_MAX};

// The BLEND_FACTOR pair maps to GL's constant colour, which ApplyBlend sets with glBlendColor.
// Values not listed fall back to GL_ONE.
GLenum GLBlend(D3D11_BLEND b)
{
    switch (b) {
    case D3D11_BLEND_ZERO: return GL_ZERO;
    case D3D11_BLEND_ONE: return GL_ONE;
    case D3D11_BLEND_SRC_COLOR: return GL_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA: return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR: return GL_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3D11_BLEND_SRC_ALPHA_SAT: return GL_SRC_ALPHA_SATURATE;
    case D3D11_BLEND_BLEND_FACTOR: return GL_CONSTANT_COLOR;
    case D3D11_BLEND_INV_BLEND_FACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    case D3D11_BLEND_SRC1_COLOR: return GL_SRC1_COLOR;
    case D3D11_BLEND_INV_SRC1_COLOR: return GL_ONE_MINUS_SRC1_COLOR;
    case D3D11_BLEND_SRC1_ALPHA: return GL_SRC1_ALPHA;
    case D3D11_BLEND_INV_SRC1_ALPHA: return GL_ONE_MINUS_SRC1_ALPHA;
    }
    return GL_ONE;
}

// Values not listed add.
GLenum GLBlendOp(D3D11_BLEND_OP op)
{
    switch (op) {
    case D3D11_BLEND_OP_ADD: return GL_FUNC_ADD;
    case D3D11_BLEND_OP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN: return GL_MIN;
    case D3D11_BLEND_OP_MAX: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

// Values not listed compare as ALWAYS.
GLenum GLCompare(D3D11_COMPARISON_FUNC f)
{
    switch (f) {
    case D3D11_COMPARISON_NEVER: return GL_NEVER;
    case D3D11_COMPARISON_LESS: return GL_LESS;
    case D3D11_COMPARISON_EQUAL: return GL_EQUAL;
    case D3D11_COMPARISON_LESS_EQUAL: return GL_LEQUAL;
    case D3D11_COMPARISON_GREATER: return GL_GREATER;
    case D3D11_COMPARISON_NOT_EQUAL: return GL_NOTEQUAL;
    case D3D11_COMPARISON_GREATER_EQUAL: return GL_GEQUAL;
    case D3D11_COMPARISON_ALWAYS: return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

// D3D's saturating increment and decrement are GL's plain INCR and DECR, and D3D's wrapping ones
// are GL's _WRAP forms. Values not listed keep.
GLenum GLStencilOp(D3D11_STENCIL_OP op)
{
    switch (op) {
    case D3D11_STENCIL_OP_KEEP: return GL_KEEP;
    case D3D11_STENCIL_OP_ZERO: return GL_ZERO;
    case D3D11_STENCIL_OP_REPLACE: return GL_REPLACE;
    case D3D11_STENCIL_OP_INCR_SAT: return GL_INCR;
    case D3D11_STENCIL_OP_DECR_SAT: return GL_DECR;
    case D3D11_STENCIL_OP_INVERT: return GL_INVERT;
    case D3D11_STENCIL_OP_INCR: return GL_INCR_WRAP;
    case D3D11_STENCIL_OP_DECR: return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

// Values not listed repeat.
GLenum GLAddress(D3D11_TEXTURE_ADDRESS_MODE m)
{
    switch (m) {
    case D3D11_TEXTURE_ADDRESS_WRAP: return GL_REPEAT;
    case D3D11_TEXTURE_ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3D11_TEXTURE_ADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    }
    return GL_REPEAT;
}

// With the debug output turned on in Create, only errors and high-severity messages reach stderr.
// Performance and other notes stay silent.
void GLAPIENTRY DebugOutput(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message, const void*)
{
    if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH)
        std::fprintf(stderr, "GL: %s\n", message);
}

// llvmpipe keeps a few bytes of its first draw's code generation where the leak
// checker cannot see them and reports them at exit; one draw made while the
// checker looks away keeps it quiet about the driver.
void WarmUpDriverForLeakChecker()
{
#ifdef LX_LEAK_CHECKER
    // Allocations made until __lsan_enable are left out of leak reports. Every GL object created
    // here is deleted again before that call.
    __lsan_disable();
    const char* vs = "#version 450\nout gl_PerVertex { vec4 gl_Position; };\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
    const char* fs = "#version 450\nlayout(location = 0) out vec4 o;\nvoid main() { o = vec4(0.0); }\n";
    GLuint pipeline = 0, vao = 0;
    GLuint v = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &vs);
    GLuint f = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &fs);
    glCreateProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, v);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, f);
    glBindProgramPipeline(pipeline);
    glCreateVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // One point with no vertex inputs is enough to make the driver generate draw code. glFinish
    // waits until it has run.
    glDrawArrays(GL_POINTS, 0, 1);
    glFinish();
    glBindVertexArray(0);
    glBindProgramPipeline(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgramPipelines(1, &pipeline);
    glDeleteProgram(v);
    glDeleteProgram(f);
    __lsan_enable();
#endif
}

void AttachView(GLuint fbo, GLenum attachment, const Attachment& at)
{
    // A plain 2D texture, or a view spanning more than one slice, attaches the whole mip level,
    // layered for arrays. A single slice of an array or cube attaches only layer firstSlice.
    if (at.tex->target() == GL_TEXTURE_2D || at.sliceCount > 1)
        glNamedFramebufferTexture(fbo, attachment, at.tex->name(), static_cast<GLint>(at.mip));
    else
        glNamedFramebufferTextureLayer(fbo, attachment, at.tex->name(), static_cast<GLint>(at.mip),
                                       static_cast<GLint>(at.firstSlice));
}

} // namespace

size_t FboKeyHash::operator()(const FboKey& k) const noexcept
{
    // Seeds the hash with the depth view's serial and folds each of the eight colour serials in
    // with xor and multiply. The final shift mixes the high bits into the low bits that the table
    // uses.
    uint64_t h = k.ds * 0x9E3779B97F4A7C15ull;
    for (uint64_t v : k.rt)
        h = (h ^ v) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 31));
}

// llvmpipe allocates the memory of every scene it bins afresh (tens of MB a
// frame) and frees it once the scene is drawn. With the C library's default
// limits the heap top is handed back to the system after each frame and the
// next frame faults it in again, page by page; that took more time than the
// drawing. Freed memory stays with the process instead.
static void KeepFreedMemory()
{
    // The static lambda runs only on the first call. Blocks below 32 MB are served from the heap
    // rather than mmap, the heap top is trimmed only when 512 MB lie free there, and each growth
    // asks for 64 MB extra.
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        mallopt(M_TOP_PAD, 64 << 20);
        return true;
    }();
    (void)once;
}

// On success *hr is S_OK and the Core comes back holding one reference. On any failure it returns
// null and leaves *hr as DXGI_ERROR_UNSUPPORTED.
Core* Core::Create(UINT flags, HRESULT* hr)
{
    KeepFreedMemory();
    Core* core = new Core;
    *hr = DXGI_ERROR_UNSUPPORTED;
    // Nothing has been set up yet at this point, so a plain delete is enough. Later failures go
    // through Shutdown to undo the partial setup.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        delete core;
        return nullptr;
    }
    core->sdlVideo_ = true;
    // These attributes apply to the next context SDL creates, so they must come before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, (flags & D3D11_CREATE_DEVICE_DEBUG) ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    // The frame is drawn into textures; the window only receives the finished picture.
    core->hidden_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (core->hidden_)
        core->glContext_ = SDL_GL_CreateContext(core->hidden_);
    // Refused when the window or context is missing, the context cannot be made current, or it is
    // not desktop GL 4.5 or newer. epoxy reports 4.5 as 45.
    if (!core->glContext_ || SDL_GL_MakeCurrent(core->hidden_, core->glContext_) != 0 || epoxy_gl_version() < 45 ||
        !epoxy_is_desktop_gl()) {
        // alive_ is set only because Shutdown returns at once for a dead Core. This way Shutdown
        // still frees the window, the context and the SDL subsystem, and Release then deletes the
        // Core.
        core->alive_ = true;
        core->Shutdown();
        core->Release();
        return nullptr;
    }
    core->alive_ = true;
    // The LX_GL_DEBUG environment variable turns on the callback even without the debug flag.
    // Synchronous output makes the callback run inside the GL call that caused the message.
    if ((flags & D3D11_CREATE_DEVICE_DEBUG) || std::getenv("LX_GL_DEBUG")) {
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(DebugOutput, nullptr);
    }
    // Runs with the context current, which the check above ensured. InitGL always returns true.
    core->InitGL();
    *hr = S_OK;
    return core;
}

bool Core::InitGL()
{
    // Runs first because the warm-up ends by binding pipeline 0 and vertex array 0. The device's
    // own pipeline is bound after it.
    WarmUpDriverForLeakChecker();
    // Direct3D conventions: depth 0..1, row 0 of every image (uploaded or
    // rendered) is the top row, so textures and render targets agree.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Alignment 1 lets tightly packed rows of any byte width be uploaded and read back without
    // padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Fixed-index restart makes the all-ones index of the index type cut the strip, as Direct3D's
    // strip cut does.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glEnable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
    glDisable(GL_DITHER);

    // One program pipeline stays bound for the device's lifetime, and the shader stages are
    // attached to it.
    glCreateProgramPipelines(1, &pipeline_);
    glBindProgramPipeline(pipeline_);
    glCreateVertexArrays(1, &emptyVao_.vao);

    // The null textures are indexed by the SamplerType value: 0 is a 2D texture, 1 a 2D array and
    // 2 a cube. Each texel holds RGBA8 zeros.
    const uint8_t zero[4] = {0, 0, 0, 0};
    glCreateTextures(GL_TEXTURE_2D, 1, &nullTextures_[0]);
    glTextureStorage2D(nullTextures_[0], 1, GL_RGBA8, 1, 1);
    glTextureSubImage2D(nullTextures_[0], 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    glCreateTextures(GL_TEXTURE_2D_ARRAY, 1, &nullTextures_[1]);
    glTextureStorage3D(nullTextures_[1], 1, GL_RGBA8, 1, 1, 1);
    glTextureSubImage3D(nullTextures_[1], 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    glCreateTextures(GL_TEXTURE_CUBE_MAP, 1, &nullTextures_[2]);
    glTextureStorage2D(nullTextures_[2], 1, GL_RGBA8, 1, 1);
    // Cube storage is written one face at a time through the 3D call, where the z offset selects
    // face 0 to 5.
    for (int face = 0; face < 6; ++face)
        glTextureSubImage3D(nullTextures_[2], 0, 0, 0, face, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);

    glCreateSamplers(1, &defaultSampler_);
    ConfigureSampler(defaultSampler_, kDefaultSampler);
    glCreateSamplers(1, &defaultSingleLevel_);
    // This default sampler has no mip filtering and serves views that have a single level.
    ConfigureSampler(defaultSingleLevel_, kDefaultSampler, true);

    GLint align = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    // Ring offsets are rounded up to this alignment so that any range can be bound as a uniform
    // block. 256 is the fallback when the query returns nothing.
    ringAlign_ = align > 0 ? size_t(align) : 256;
    // Persistent, coherent mapping keeps ringData_ mapped for the device's lifetime. Writes become
    // visible to GL without an explicit flush.
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glCreateBuffers(1, &ringName_);
    // 4 MB in total: 16 segments of 256 KB.
    glNamedBufferStorage(ringName_, kRingSize, nullptr, flags);
    ringData_ = static_cast<uint8_t*>(glMapNamedBufferRange(ringName_, 0, kRingSize, flags));
    return true;
}

// ringHead_ only ever grows, and the position inside the buffer is the head modulo kRingSize. The
// call fails when there is no mapping, when bytes is zero, or when the request is larger than one
// segment.
bool Core::RingAllocate(size_t bytes, GLuint* name, GLintptr* offset, uint8_t** data, uint64_t* ticket)
{
    if (!ringData_ || bytes == 0 || bytes > kRingSegmentSize)
        return false;
    // Rounds the head up to the alignment: head 1000 with alignment 256 gives start 1024.
    uint64_t start = (ringHead_ + ringAlign_ - 1) / ringAlign_ * ringAlign_;
    const uint64_t segment = ringHead_ / kRingSegmentSize;
    // A range that would start or end outside the head's segment moves to the start of the next
    // segment, so no range ever straddles two segments. Example: head 262000 rounds to 262144,
    // which already lies in segment 1. Segment 0 is fenced and the range starts at 262144.
    if (start / kRingSegmentSize != segment || (start + bytes - 1) / kRingSegmentSize != segment) {
        // Close the segment behind us; the next one may be written once the
        // work that read it the last time round has finished.
        GLsync& closing = ringFences_[segment % kRingSegments];
        if (closing)
            glDeleteSync(closing);
        // The fence covers every command issued so far, including all reads of the segment being
        // left.
        closing = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        start = (segment + 1) * kRingSegmentSize;
        GLsync& next = ringFences_[(segment + 1) % kRingSegments];
        if (next) {
            // Waits in one-second slices until the work issued before this segment was last
            // closed, a full round of the ring ago, has finished. The flush bit makes sure that
            // work is submitted, so the wait can end.
            while (glClientWaitSync(next, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull) == GL_TIMEOUT_EXPIRED) {
            }
            glDeleteSync(next);
            next = nullptr;
        }
    }
    // The ticket is the unwrapped start. RingIntact compares it with the head to tell whether the
    // ring has since come round to this segment again.
    ringHead_ = start + bytes;
    *name = ringName_;
    *offset = static_cast<GLintptr>(start % kRingSize);
    *data = ringData_ + start % kRingSize;
    *ticket = start;
    return true;
}

// Compiles at most one program per call: the first uncompiled one met while iterating the cache.
// The flag is cleared only by a pass that finds none left.
void Core::CompilePendingProgram()
{
    if (!programsPending)
        return;
    for (auto& entry : programCache)
        if (!entry.second->compiled()) {
            entry.second->Name();
            return;
        }
    programsPending = false;
}

void Core::Release()
{
    // Each Child takes a reference in its constructor and drops it in its destructor, so the Core
    // outlives every object made from it.
    if (--refs_ == 0)
        delete this;
}

bool Core::Use()
{
    if (!alive_)
        return false;
    // The current draw window takes the context when one is set; otherwise the hidden window keeps
    // the context usable.
    SDL_Window* window = drawWindow_ ? drawWindow_ : hidden_;
    // The context is switched only when another context or window is current.
    if (SDL_GL_GetCurrentContext() != glContext_ || SDL_GL_GetCurrentWindow() != window) {
        if (SDL_GL_MakeCurrent(window, glContext_) != 0)
            return false;
    }
    return true;
}

bool Core::SetDrawWindow(SDL_Window* window)
{
    if (!alive_)
        return false;
    SDL_Window* target = window ? window : hidden_;
    // On failure the previous window is made current again. drawWindow_ is left unchanged.
    if (SDL_GL_MakeCurrent(target, glContext_) != 0) {
        SDL_GL_MakeCurrent(drawWindow_ ? drawWindow_ : hidden_, glContext_);
        return false;
    }
    drawWindow_ = window;
    return true;
}

void Core::Shutdown()
{
    // A second call returns here, because alive_ is already false.
    if (!alive_)
        return;
    // Objects still alive keep their pointers to these caches' entries but
    // will not touch the caches once the device is gone.
    blendCache.clear();
    depthCache.clear();
    rasterCache.clear();
    samplerCache.clear();
    programCache.clear();
    // Framebuffer and recycled buffer names are only forgotten here. The GL objects go away when
    // the context is deleted below.
    fbos_.clear();
    freeBufferNames_.clear();
    // Sync objects are deleted with this context current, so Use runs first.
    if (glContext_ && Use())
        for (GLsync& fence : ringFences_)
            if (fence) {
                glDeleteSync(fence);
                fence = nullptr;
            }
    ringData_ = nullptr;  // goes with the context
    alive_ = false;
    if (glContext_) {
        SDL_GL_MakeCurrent(hidden_, nullptr);
        SDL_GL_DeleteContext(glContext_);
        glContext_ = nullptr;
    }
    if (hidden_) {
        SDL_DestroyWindow(hidden_);
        hidden_ = nullptr;
    }
    drawWindow_ = nullptr;
    // SDL video is quit only when Create initialised it, which keeps SDL's subsystem count
    // balanced.
    if (sdlVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlVideo_ = false;
    }
    // Combined with alive_ now being false, this makes GetDevice on surviving children return
    // null.
    device = nullptr;
    context = nullptr;
}

GLuint Core::AcquireBufferName()
{
    // Reuses the most recently recycled name when there is one; otherwise creates a new buffer.
    if (!freeBufferNames_.empty()) {
        GLuint name = freeBufferNames_.back();
        freeBufferNames_.pop_back();
        return name;
    }
    GLuint name = 0;
    glCreateBuffers(1, &name);
    return name;
}

void Core::RecycleBufferName(GLuint name)
{
    // Names are never deleted while the device lives, so bindings that still
    // mention a name always refer to the same GL object.
    freeBufferNames_.push_back(name);
}

// GL may reuse a deleted name. Clearing the cached unit bindings makes a later texture with that
// name get bound instead of being skipped as already current.
void Core::ForgetTexture(GLuint name)
{
    for (GLuint& t : gl_.unitTexture)
        if (t == name)
            t = 0;
}

void Core::ForgetSampler(GLuint name)
{
    for (GLuint& s : gl_.unitSampler)
        if (s == name)
            s = 0;
}

// Deletes every cached framebuffer whose key holds the serial, as a colour or depth attachment. A
// bound one resets drawFbo to ~0u so that the next bind is not skipped. fboGeneration tells
// contexts that their cached framebuffer may be gone.
void Core::ForgetView(uint64_t serial)
{
    for (auto it = fbos_.begin(); it != fbos_.end();) {
        bool uses = it->first.ds == serial;
        for (uint64_t s : it->first.rt)
            uses = uses || s == serial;
        if (uses) {
            if (gl_.drawFbo == it->second)
                gl_.drawFbo = ~0u;
            glDeleteFramebuffers(1, &it->second);
            it = fbos_.erase(it);
            ++fboGeneration;
        } else {
            ++it;
        }
    }
}

// Keys hold view serials, so equal sets of views share one framebuffer. Colour target i draws to
// buffer i, empty slots get GL_NONE, and the first present target becomes the read buffer. An
// incomplete framebuffer is deleted and 0 returned without caching, so the next call tries again.
GLuint Core::GetFramebuffer(const FboKey& key, RenderTargetView* const* rtvs, DepthStencilView* dsv)
{
    auto it = fbos_.find(key);
    if (it != fbos_.end())
        return it->second;
    GLuint fbo = 0;
    glCreateFramebuffers(1, &fbo);
    GLenum buffers[8];
    GLenum readBuffer = GL_NONE;
    for (int i = 0; i < 8; ++i) {
        buffers[i] = GL_NONE;
        if (rtvs && rtvs[i]) {
            AttachView(fbo, GL_COLOR_ATTACHMENT0 + i, rtvs[i]->attachment());
            buffers[i] = GL_COLOR_ATTACHMENT0 + i;
            if (readBuffer == GL_NONE)
                readBuffer = buffers[i];
        }
    }
    glNamedFramebufferDrawBuffers(fbo, 8, buffers);
    glNamedFramebufferReadBuffer(fbo, readBuffer);
    if (dsv)
        AttachView(fbo, dsv->hasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, dsv->attachment());
    if (glCheckNamedFramebufferStatus(fbo, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo);
        return 0;
    }
    fbos_.emplace(key, fbo);
    return fbo;
}

void Core::ApplyBlend(const BlendState* state, const FLOAT factor[4])
{
    // A null state gets id 0. No state object can have that id, because NextSerial starts at 1.
    uint64_t id = state ? state->id() : 0;
    if (gl_.blendId != id) {
        const D3D11_BLEND_DESC& d = state ? state->desc() : kDefaultBlend;
        if (!d.IndependentBlendEnable) {
            // Render target 0's settings for every target: the non-indexed calls do that at once.
            const D3D11_RENDER_TARGET_BLEND_DESC& rt = d.RenderTarget[0];
            if (rt.BlendEnable) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GLBlend(rt.SrcBlend), GLBlend(rt.DestBlend), GLBlend(rt.SrcBlendAlpha), GLBlend(rt.DestBlendAlpha));
                glBlendEquationSeparate(GLBlendOp(rt.BlendOp), GLBlendOp(rt.BlendOpAlpha));
            } else {
                glDisable(GL_BLEND);
            }
            const UINT8 m = rt.RenderTargetWriteMask;
            // Mask bits 1, 2, 4 and 8 are red, green, blue and alpha: 0x7 writes the colour but
            // leaves alpha.
            glColorMask((m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
        } else {
            // With independent blending, each of the 8 draw buffers is set through the indexed
            // calls.
            for (GLuint i = 0; i < 8; ++i) {
                const D3D11_RENDER_TARGET_BLEND_DESC& rt = d.RenderTarget[i];
                if (rt.BlendEnable) {
                    glEnablei(GL_BLEND, i);
                    glBlendFuncSeparatei(i, GLBlend(rt.SrcBlend), GLBlend(rt.DestBlend), GLBlend(rt.SrcBlendAlpha),
                                         GLBlend(rt.DestBlendAlpha));
                    glBlendEquationSeparatei(i, GLBlendOp(rt.BlendOp), GLBlendOp(rt.BlendOpAlpha));
                } else {
                    glDisablei(GL_BLEND, i);
                }
                const UINT8 m = rt.RenderTargetWriteMask;
                glColorMaski(i, (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
            }
        }
        gl_.blendId = id;
    }
    // A null factor means all ones. The factor can change without a new state object, so it is
    // compared on its own.
    static const FLOAT kOnes[4] = {1, 1, 1, 1};
    const FLOAT* f = factor ? factor : kOnes;
    // gl_.blendFactor starts at -1s, which differ from the ones, so the first call sends the
    // colour.
    if (std::memcmp(gl_.blendFactor.data(), f, sizeof(FLOAT) * 4) != 0) {
        glBlendColor(f[0], f[1], f[2], f[3]);
        std::memcpy(gl_.blendFactor.data(), f, sizeof(FLOAT) * 4);
    }
}

void Core::ApplyDepthStencil(const DepthStencilState* state, UINT stencilRef, bool readOnlyDepth)
{
    uint64_t id = state ? state->id() : 0;
    // All three inputs feed the GL state set below, so a change in any one of them rebuilds it.
    if (gl_.depthId == id && gl_.stencilRef == stencilRef && gl_.readOnlyDepth == readOnlyDepth)
        return;
    const D3D11_DEPTH_STENCIL_DESC& d = state ? state->desc() : kDefaultDepth;
    if (d.DepthEnable) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GLCompare(d.DepthFunc));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Depth writes stay off when the state's write mask is zero or the bound view is read-only
    // depth.
    glDepthMask(d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL && !readOnlyDepth ? GL_TRUE : GL_FALSE);
    if (d.StencilEnable) {
        glEnable(GL_STENCIL_TEST);
        const D3D11_DEPTH_STENCILOP_DESC* faces[2] = {&d.FrontFace, &d.BackFace};
        const GLenum glFaces[2] = {GL_FRONT, GL_BACK};
        for (int i = 0; i < 2; ++i) {
            // The D3D state has a single read mask and reference for both faces, so each face gets
            // the same values with its own function.
            glStencilFuncSeparate(glFaces[i], GLCompare(faces[i]->StencilFunc), static_cast<GLint>(stencilRef),
                                  d.StencilReadMask);
            glStencilOpSeparate(glFaces[i], GLStencilOp(faces[i]->StencilFailOp), GLStencilOp(faces[i]->StencilDepthFailOp),
                                GLStencilOp(faces[i]->StencilPassOp));
        }
        glStencilMask(d.StencilWriteMask);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    gl_.depthId = id;
    gl_.stencilRef = stencilRef;
    gl_.readOnlyDepth = readOnlyDepth;
}

void Core::ApplyRasterizer(const RasterizerState* state)
{
    uint64_t id = state ? state->id() : 0;
    if (gl_.rasterId == id)
        return;
    const D3D11_RASTERIZER_DESC& d = state ? state->desc() : kDefaultRaster;
    glPolygonMode(GL_FRONT_AND_BACK, d.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
    if (d.CullMode == D3D11_CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(d.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    // Facing is judged on screen, as Direct3D does (the upper-left origin does not mirror it).
    glFrontFace(d.FrontCounterClockwise ? GL_CCW : GL_CW);
    // With depth clipping off, depth is clamped instead of clipped at the near and far planes.
    if (d.DepthClipEnable)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
    if (d.ScissorEnable)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    // Both fill and wireframe modes get the offset. glPolygonOffset takes the slope factor first,
    // then the constant units.
    if (d.DepthBias != 0 || d.SlopeScaledDepthBias != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(d.SlopeScaledDepthBias, static_cast<GLfloat>(d.DepthBias));
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_POLYGON_OFFSET_LINE);
    }
    gl_.rasterId = id;
}

void Core::PrepareClear()
{
    // Sets the masks directly, then forgets the state ids. The next Apply calls then send their
    // full state instead of trusting a cache this call has overwritten.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    gl_.blendId = GLState::kUnknown;
    gl_.depthId = GLState::kUnknown;
    gl_.rasterId = GLState::kUnknown;
}

// Any value other than AsReported overrides the renderer detection below.
lxtest::D3D11Renderer g_rendererTakenAs = lxtest::D3D11Renderer::AsReported;

// Software rasterisers filter anisotropically by brute force: the game's
// repeated ground texture alone costs seconds a frame on llvmpipe. There the
// anisotropic filter is plain trilinear filtering, which is all the frame
// budget allows.
bool IsSoftwareRasteriser()
{
    if (g_rendererTakenAs != lxtest::D3D11Renderer::AsReported)
        return g_rendererTakenAs == lxtest::D3D11Renderer::Software;
    // The renderer string is read only once per process, from whichever context is current at the
    // first call.
    static const bool software = [] {
        const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return r && (std::strstr(r, "llvmpipe") || std::strstr(r, "softpipe") || std::strstr(r, "swrast"));
    }();
    return software;
}

bool AnisotropySupported()
{
    // Anisotropy is core from GL 4.6 and otherwise needs the EXT extension. The answer is cached
    // once per process.
    static const bool supported = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_gl_version() >= 46;
    return supported;
}

float EffectiveAnisotropy(const D3D11_SAMPLER_DESC& d)
{
    // Needs the anisotropic filter bit, support for it and a hardware rasteriser. The requested
    // maximum is clamped to 1..16: 0 gives 1 and 32 gives 16.
    if ((static_cast<unsigned>(d.Filter) & 0x40) == 0 || !AnisotropySupported() || IsSoftwareRasteriser())
        return 1.0f;
    return static_cast<float>(d.MaxAnisotropy < 1 ? 1 : (d.MaxAnisotropy > 16 ? 16 : d.MaxAnisotropy));
}

bool SingleLevelSamplerFits(const D3D11_SAMPLER_DESC& d)
{
    const unsigned f = static_cast<unsigned>(d.Filter);
    const bool anisotropic = (f & 0x40) != 0;
    const bool minLinear = anisotropic || (f & 0x10) != 0;
    const bool magLinear = anisotropic || (f & 0x04) != 0;
    // Anisotropic filtering is plain trilinear here (see below).
    return (f & 0x80) == 0 && minLinear == magLinear && (!anisotropic || IsSoftwareRasteriser());
}

void ConfigureSampler(GLuint s, const D3D11_SAMPLER_DESC& d, bool singleLevel)
{
    // The filter bits as read here: 0x10 linear min, 0x04 linear mag, 0x01 linear mip, 0x40
    // anisotropic (all three linear), 0x80 comparison. For example, 0x15 gives
    // GL_LINEAR_MIPMAP_LINEAR, or GL_LINEAR for a single-level sampler.
    const unsigned f = static_cast<unsigned>(d.Filter);
    const bool anisotropic = (f & 0x40) != 0;
    const bool minLinear = anisotropic || (f & 0x10) != 0;
    const bool magLinear = anisotropic || (f & 0x04) != 0;
    const bool mipLinear = anisotropic || (f & 0x01) != 0;
    GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                 : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    if (singleLevel)
        minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, static_cast<GLint>(GLAddress(d.AddressU)));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, static_cast<GLint>(GLAddress(d.AddressV)));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, static_cast<GLint>(GLAddress(d.AddressW)));
    glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, d.MipLODBias);
    glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, d.MinLOD);
    glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, d.MaxLOD);
    glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, d.BorderColor);
    // The anisotropy parameter is set only where it is supported; elsewhere the enum is not
    // accepted.
    if (AnisotropySupported())
        glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, EffectiveAnisotropy(d));
    // Comparison filters make sampling compare the reference value with the texel. Other filters
    // turn comparison off explicitly.
    if (f & 0x80) {
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(GLCompare(d.ComparisonFunc)));
    } else {
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
}

} // namespace lxd3d
