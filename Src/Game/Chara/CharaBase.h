// Root class of the moving characters: a model from the model cache placed by
// a world matrix, with a hit radius. The player, its hands, wings, bullets and
// beams, the enemies, their bullets and the people derive from it.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

class LxModel;

class CharaBase
{
public:
    CharaBase() = default;
    // Characters are deleted through this class; the base owns nothing.
    virtual ~CharaBase() = default;

    CharaBase(const CharaBase&) = delete;
    CharaBase& operator=(const CharaBase&) = delete;

    // The model at world with its own material colours. Sets no blend, depth
    // or rasterizer state: the caller has bound the standard shader and
    // chosen them.
    virtual void Draw();

    LxModel* model = nullptr;  // owned by the model cache
    DirectX::SimpleMath::Matrix world;
    float radius = 2.0f;
    // The obstacle passes' latch: the character touches an obstacle and has
    // already been turned for it.
    bool obstacleContact = false;
    // Index in the play scene's list, for the classes that take one.
    int32_t listIndex = 0;
};
