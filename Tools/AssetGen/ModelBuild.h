// What the model sources share: material shorthands, shaped parts, the texture images
// that sit beside the models, and one writer per Data/ folder.
#pragma once

#include "ModelGltf.h"

#include <string>

namespace assetgen::mdl {

// World height of the field's surface. The game stands scenery, people and enemy trees
// at y 0 and lays its flat marks at y -1, so the ground lies a little below the marks
// (far enough apart for the depth buffer at any distance in the field) and whatever
// stands on the field reaches down to it from its origin.
inline constexpr float kGroundLevel = -1.25f;

inline Material Mat(const std::string& name, V4 base, float roughness, V3 emissive = {}, float metallic = 0.0f)
{
    Material m;
    m.name = name;
    m.baseColor = base;
    m.roughness = roughness;
    m.emissive = emissive;
    m.metallic = metallic;
    return m;
}

// Unit sphere stretched to the given radii and placed at centre (smooth).
inline Mesh Ellipsoid(V3 radii, int segments, int rings)
{
    Mesh s = Sphere(1.0f, segments, rings);
    Mesh m;
    m.Append(s, ScaleM(radii));
    return m;
}

// A round tube or horn through the points, radius r0 at the start to r1 at the end.
Mesh Horn(const std::vector<V3>& path, float r0, float r1, int sides, bool capStart = true);

// Icosphere pushed in and out by noise, flat shaded, each face coloured by pick.
// LumpRadius gives its surface distance along a direction (to seat things on it).
float LumpRadius(V3 dir, float radius, float bumpiness, uint32_t seed);
Mesh Lump(float radius, int subdivisions, float bumpiness, uint32_t seed, const std::function<V4(V3, V3)>& pick);

// Texture images shared by models (ModelsImages.cpp).
Image BarkImage();
Image DarkBarkImage();
Image DarkBarkGlowImage();
Image RoofTileImage();
Image WoodImage();
Image GrassImage();
Image SkyImage();
Image FireImage();
Image ShockImage();

void WritePlayerModels(const std::string& dataDir);
void WriteEnemyModels(const std::string& dataDir);
void WriteHumanModels(const std::string& dataDir);
void WriteSceneryModels(const std::string& dataDir);
void WriteEffectModels(const std::string& dataDir);

} // namespace assetgen::mdl
