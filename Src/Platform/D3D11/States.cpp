/*
 * Tears down device-cached state objects and lazily links GLSL programs for the D3D11 layer. Each
 * destructor removes its cache entry by key and frees its GL objects only while core_->alive()
 * reports the device still exists. After the device is gone, only the C++ object goes.
 * Program::Name compiles on the first call, binds uniform blocks and sampler units, and remembers
 * the outcome. Program::Release counts references by hand and deletes the object at zero. Before
 * deleting a GL name, Release and ~InputLayout reset the matching current-binding field in GLState
 * to ~0u, so the tracked value stops matching a name GL may hand out again.
 */
#include "D3D11Internal.h"

#include <LxD3D11Driver.h>

#include <cstdio>

namespace lxd3d {

// A state leaves its device's cache when its last reference goes; once the
// device is gone there is no cache left to leave.

BlendState::~BlendState()
{
    if (core_->alive())
        core_->blendCache.erase(key_);
}

DepthStencilState::~DepthStencilState()
{
    if (core_->alive())
        core_->depthCache.erase(key_);
}

RasterizerState::~RasterizerState()
{
    if (core_->alive())
        core_->rasterCache.erase(key_);
}

SamplerState::SamplerState(Core* core, const D3D11_SAMPLER_DESC& desc, const SamplerKey& key)
    : Child(core), desc_(desc), key_(key), anisotropic_(EffectiveAnisotropy(desc) > 1.0f)
{
    // name_ is always created. The second sampler, configured with the extra true argument, exists
    // only when SingleLevelSamplerFits accepts the description; the destructor deletes it only
    // when singleLevel_ is nonzero.
    glCreateSamplers(1, &name_);
    ConfigureSampler(name_, desc_);
    if (SingleLevelSamplerFits(desc_)) {
        glCreateSamplers(1, &singleLevel_);
        ConfigureSampler(singleLevel_, desc_, true);
    }
}

SamplerState::~SamplerState()
{
    if (core_->alive()) {
        core_->samplerCache.erase(key_);
        // Each sampler name is dropped from the core's tracking before GL deletes it.
        core_->ForgetSampler(name_);
        glDeleteSamplers(1, &name_);
        if (singleLevel_) {
            core_->ForgetSampler(singleLevel_);
            glDeleteSamplers(1, &singleLevel_);
        }
    }
}

GLuint Program::Name()
{
    if (compiled_)
        return name_;
    // compiled_ is set before the attempt, so a failed link is never retried: later calls return
    // name_, which the failure path never assigns.
    compiled_ = true;
    const char* src = info.glsl.c_str();
    GLuint prog = glCreateShaderProgramv(stage == lxshader::Stage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &src);
    GLint linked = GL_FALSE;
    if (prog)
        glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    // The source is released whether or not linking worked, because compiled_ prevents any second
    // compile.
    info.glsl.clear();
    info.glsl.shrink_to_fit();
    // glCreateShaderProgramv reports compile errors through the link status. A zero prog leaves
    // linked false and the zeroed log empty.
    if (!linked) {
        char log[2048] = {};
        if (prog)
            glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        std::fprintf(stderr, "Direct3D: shader refused by OpenGL, its draws are skipped: %s\n", log);
        if (prog)
            glDeleteProgram(prog);
        return 0;
    }
    // Pixel uniform blocks are shifted by kPixelBlockBase: a pixel shader's b3 binds to 19, while
    // a vertex shader's b3 binds to 3.
    const GLuint blockBase = stage == lxshader::Stage::Pixel ? lxshader::kPixelBlockBase : 0;
    for (const auto& b : info.blocks) {
        GLuint index = glGetUniformBlockIndex(prog, b.name.c_str());
        // Blocks the linked program does not expose return GL_INVALID_INDEX and are left unbound.
        if (index != GL_INVALID_INDEX)
            glUniformBlockBinding(prog, index, blockBase + b.slot);
    }
    for (size_t i = 0; i < info.samplers.size(); ++i) {
        GLint loc = glGetUniformLocation(prog, info.samplers[i].glslName.c_str());
        // Samplers take consecutive units from unitBase in list order; a name with no location
        // (-1) skips binding but still uses up its index.
        if (loc >= 0)
            glProgramUniform1i(prog, loc, static_cast<GLint>(unitBase + i));
    }
    name_ = prog;
    return name_;
}

void Program::Release(Core* core)
{
    // Each call drops one reference; the object is freed on the call that reaches zero, so callers
    // must not touch it afterwards.
    if (--refs != 0)
        return;
    if (core->alive()) {
        core->programCache.erase(key);
        if (name_) {
            GLState& gl = core->gl();
            if (gl.vsProgram == name_)
                gl.vsProgram = ~0u;
            if (gl.psProgram == name_)
                gl.psProgram = ~0u;
            glDeleteProgram(name_);
        }
    }
    // The object is freed even when the device is already gone; only the GL and cache cleanup is
    // skipped.
    delete this;
}

InputLayout::~InputLayout()
{
    if (core_->alive()) {
        // The current-VAO field is reset only if it names this VAO, then the VAO is deleted.
        if (core_->gl().vao == vao.vao)
            core_->gl().vao = ~0u;
        glDeleteVertexArrays(1, &vao.vao);
    }
}

} // namespace lxd3d

bool LxSamplerFiltersAnisotropically(ID3D11SamplerState* sampler)
{
    // A null sampler reports false.
    return sampler && static_cast<lxd3d::SamplerState*>(sampler)->anisotropic();
}
