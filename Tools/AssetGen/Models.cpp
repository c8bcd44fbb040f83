// Writes every model of Data/ (glTF with its .bin and images beside it).
#include "AssetGen.h"
#include "ModelBuild.h"

namespace assetgen {

// Runs the five folder writers in order. An exception from one propagates and stops the ones after
// it.
void GenerateModels(const std::string& dataDir)
{
    mdl::WritePlayerModels(dataDir);
    mdl::WriteEnemyModels(dataDir);
    mdl::WriteHumanModels(dataDir);
    mdl::WriteSceneryModels(dataDir);
    mdl::WriteEffectModels(dataDir);
}

} // namespace assetgen

namespace assetgen::mdl {

Mesh Horn(const std::vector<V3>& path, float r0, float r1, int sides, bool capStart)
{
    std::vector<V2> scale;
    // The radius runs linearly by point index, not by distance along the path: three points give
    // r0, their mean, then r1.
    const float n = static_cast<float>(path.size() - 1);
    for (size_t k = 0; k < path.size(); ++k) {
        const float r = Lerp(r0, r1, static_cast<float>(k) / n);
        scale.push_back({r, r});
    }
    V3 dir = Normalize(path.back() - path.front());
    // A nearly vertical path would make +Y almost parallel to it, so +X serves as the up hint.
    const V3 up = std::fabs(dir.y) > 0.9f ? V3{1, 0, 0} : V3{0, 1, 0};
    Mesh m = Sweep(path, Circle(sides), scale, up, capStart, r1 > 1e-4f);
    AutoNormals(m, 60.0f);
    return m;
}

float LumpRadius(V3 dir, float radius, float bumpiness, uint32_t seed)
{
    const V3 p = Normalize(dir);
    const float n = Fbm3(p.x * 1.7f + 5, p.y * 1.7f + 9, p.z * 1.7f + 13, seed, 2);
    // Maps the noise from [0, 1] to [-1, 1]: radius 2 with bumpiness 0.1 ranges from 1.8 to 2.2.
    return radius * (1.0f + bumpiness * (n - 0.5f) * 2);
}

Mesh Lump(float radius, int subdivisions, float bumpiness, uint32_t seed, const std::function<V4(V3, V3)>& pick)
{
    Mesh m = IcoSphere(subdivisions);
    MovePoints(m, [&](V3 p) { return p * LumpRadius(p, radius, bumpiness, seed); });
    // Points are moved while still shared, so neighbouring faces stay joined. Unwelding afterwards
    // gives each face its own corners for flat normals and per-face colour.
    m = Unweld(m);
    AutoNormals(m, 0.0f);
    PaintFaces(m, pick);
    return m;
}

} // namespace assetgen::mdl
