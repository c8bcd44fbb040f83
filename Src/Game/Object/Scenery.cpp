/*
 * Each constructor fills the three ObjectBase fields through Place: the cached model of its file,
 * a hit radius and a world matrix. Objects given x, y, z are only translated, so they keep the
 * model's own size and facing.
 */
#include "Object/Scenery.h"

#include "ModelCache.h"

using DirectX::SimpleMath::Matrix;

namespace {

// Every object of a class shares the one cached model of its file.
void Place(ObjectBase& object, const char* modelFile, float radius, const Matrix& world)
{
    object.model = ModelCache::GetInstance().GetModel(modelFile);
    object.radius = radius;
    object.world = world;
}

} // namespace

// The radii are 4, 7 and 8 for the three houses, 3 for both fences and 1 for every tree.
BlueHome::BlueHome(float x, float y, float z)
{
    Place(*this, "Data/object/blueHome.gltf", 4.0f, Matrix::CreateTranslation(x, y, z));
}

OrangeHome::OrangeHome(float x, float y, float z)
{
    Place(*this, "Data/object/orangeHome.gltf", 7.0f, Matrix::CreateTranslation(x, y, z));
}

RedHome::RedHome(float x, float y, float z)
{
    Place(*this, "Data/object/redHome.gltf", 8.0f, Matrix::CreateTranslation(x, y, z));
}

Fence::Fence(float x, float y, float z)
{
    Place(*this, "Data/object/fence.gltf", 3.0f, Matrix::CreateTranslation(x, y, z));
}

SideFence::SideFence(float x, float y, float z)
{
    Place(*this, "Data/object/sideFence.gltf", 3.0f, Matrix::CreateTranslation(x, y, z));
}

Tree::Tree(float x, float y, float z)
{
    Place(*this, "Data/object/tree.gltf", 1.0f, Matrix::CreateTranslation(x, y, z));
}

BackTree::BackTree(float x, float y, float z)
{
    Place(*this, "Data/object/backTree.gltf", 1.0f, Matrix::CreateTranslation(x, y, z));
}

SideBackTree::SideBackTree(float x, float y, float z)
{
    Place(*this, "Data/object/sideBackTree.gltf", 1.0f, Matrix::CreateTranslation(x, y, z));
}

Ground::Ground()
{
    // Scaled 40 by 30 by 40 about the origin; the zero translation leaves it there.
    Place(*this, "Data/ground/ground.gltf", 1.0f, Matrix::CreateScale(40.0f, 30.0f, 40.0f) * Matrix::CreateTranslation(0.0f, 0.0f, 0.0f));
}

Sky::Sky()
{
    // A uniform 50 keeps the dome's shape.
    Place(*this, "Data/sky/sky.gltf", 1.0f, Matrix::CreateScale(50.0f, 50.0f, 50.0f));
}
