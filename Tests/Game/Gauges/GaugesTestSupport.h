// Helpers of the gauge suites: a play scene without its level (the countdown
// over, time remaining), the HUD sprites drawn inside one sprite pass as the
// play scene's HUD pass draws them, and stand-in textures of one colour.
#pragma once

#include "Support/FieldTestSupport.h"

#include "LxTexture.h"
#include "Shader/LxShaderManager.h"

#include <Testing/D3D11Hooks.h>

#include <functional>
#include <memory>

namespace gaugetest {

// The quads a drawing issues, inside one sprite pass.
inline uint64_t QuadsOf(const std::function<void()>& draw)
{
    LxSpriteShader& sprite = LxShaderManager::GetInstance().spriteShader;
    sprite.Begin(false, true);
    lxtest::D3D11ResetCounters();
    draw();
    const uint64_t draws = lxtest::D3D11GetCounters().draws;
    sprite.End();
    return draws;
}

inline std::unique_ptr<LxTexture> Solid(int width, int height, uint32_t texel)
{
    return gametest::MakeTexture(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, texel));
}

// Fully transparent: the sprite shader discards every texel.
inline std::unique_ptr<LxTexture> Clear(int width, int height)
{
    return Solid(width, height, 0u);
}

inline const DirectX::SimpleMath::Matrix& SpriteTransform()
{
    return LxShaderManager::GetInstance().spriteShader.spriteCB.Work().g_mTransform;
}

} // namespace gaugetest
