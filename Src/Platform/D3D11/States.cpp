#include "D3D11Internal.h"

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
    : Child(core), desc_(desc), key_(key)
{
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
        core_->ForgetSampler(name_);
        glDeleteSamplers(1, &name_);
        if (singleLevel_) {
            core_->ForgetSampler(singleLevel_);
            glDeleteSamplers(1, &singleLevel_);
        }
    }
}

void Program::Release(Core* core)
{
    if (--refs != 0)
        return;
    if (core->alive()) {
        core->programCache.erase(key);
        GLState& gl = core->gl();
        if (gl.vsProgram == name)
            gl.vsProgram = ~0u;
        if (gl.psProgram == name)
            gl.psProgram = ~0u;
        glDeleteProgram(name);
    }
    delete this;
}

InputLayout::~InputLayout()
{
    if (core_->alive()) {
        if (core_->gl().vao == vao.vao)
            core_->gl().vao = ~0u;
        glDeleteVertexArrays(1, &vao.vao);
    }
}

} // namespace lxd3d
