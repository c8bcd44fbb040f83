// Root class of the static objects of the play field: a shared model placed by
// a world matrix, with a hit radius. The ten scenery classes and the enemy
// tree derive from it.
#pragma once

#include <SimpleMath.h>

class LxModel;

class ObjectBase
{
public:
    ObjectBase() = default;
    // Virtual so that any owner may delete through the base; it owns nothing.
    virtual ~ObjectBase() = default;

    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    // The model at world with its own material colours; the caller has bound
    // the standard shader and chosen the states and the lighting switch.
    virtual void Draw();

    LxModel* model = nullptr;  // owned by the model cache
    DirectX::SimpleMath::Matrix world;
    float radius = 1.0f;
};
