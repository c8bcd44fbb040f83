// DirectX::SpriteBatch, as far as the game uses it: the sprite shader makes
// one on the immediate context and never draws with it.
#pragma once

#include <d3d11.h>

namespace DirectX {

class SpriteBatch
{
public:
    explicit SpriteBatch(ID3D11DeviceContext* /*deviceContext*/) {}

    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;
};

} // namespace DirectX
