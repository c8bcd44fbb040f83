// The standard pixel program's shading, written out on the CPU from its
// formulas, and the ray casting that finds which cube face a pixel shows.
#pragma once

#include <SimpleMath.h>

#include <cmath>
#include <optional>
#include <vector>

namespace shadertest {

// The directional light shines along dlDir, so diffuse uses -dlDir. A point light only contributes
// strictly within its radius.
struct RefLight {
    DirectX::SimpleMath::Vector3 ambient{0, 0, 0};
    DirectX::SimpleMath::Vector3 dlDir{0, -1, 0};
    DirectX::SimpleMath::Vector3 dlColor{1, 1, 1};
    struct Point {
        DirectX::SimpleMath::Vector3 color;
        float radius;
        DirectX::SimpleMath::Vector3 pos;
    };
    std::vector<Point> points;
};

struct RefCamera {
    DirectX::SimpleMath::Vector3 pos{0, 0, -5};
    bool fog = false;
    DirectX::SimpleMath::Vector3 fogColor{1, 1, 1};
    float fogDensity = 0.001f;
};

// Defaults leave every factor at 1, except that metallic is 0 and lighting is on. With
// alphaThreshold 0, a zero-alpha base is discarded.
struct RefSurface {
    DirectX::SimpleMath::Vector4 baseColor{1, 1, 1, 1};   // the material's factor as uploaded
    DirectX::SimpleMath::Vector3 emissive{0, 0, 0};
    float metallic = 0;
    float roughness = 1;
    DirectX::SimpleMath::Vector4 baseTexel{1, 1, 1, 1};
    DirectX::SimpleMath::Vector3 emissiveTexel{1, 1, 1};
    DirectX::SimpleMath::Vector4 mrTexel{1, 1, 1, 1};
    DirectX::SimpleMath::Vector4 vertexColor{1, 1, 1, 1};
    bool lightEnable = true;
    float alphaThreshold = 0;
};

// Returns the program's output, or nothing when the pixel is discarded.
inline std::optional<DirectX::SimpleMath::Vector4> RefShade(const DirectX::SimpleMath::Vector3& wPos,
                                                            const DirectX::SimpleMath::Vector3& normal,
                                                            const RefSurface& s, const RefLight& light,
                                                            const RefCamera& camera)
{
    using DirectX::SimpleMath::Vector3;
    using DirectX::SimpleMath::Vector4;
    const float pi = 3.1415926535f;
    const auto sat = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
    // Normalised Blinn-Phong with factor (p+2)/(2π). lightDir is the direction light travels, so
    // point lights pass -l and the half vector is built from -lightDir and the view direction.
    const auto blinnPhong = [&](Vector3 lightDir, Vector3 vCam, Vector3 n, float specPower) {
        Vector3 h = -lightDir + vCam;
        h.Normalize();
        const float nDotH = sat(n.Dot(h));
        return std::pow(nDotH, specPower) * (specPower + 2) / (2 * pi);
    };

    Vector3 vCam = camera.pos - wPos;
    const float camDist = vCam.Length();
    vCam.Normalize();
    Vector3 n = normal;
    n.Normalize();
    // The metallic factor is scaled by the texture's blue channel and roughness by its green
    // channel.
    const float metallic = s.mrTexel.z * s.metallic;
    const float roughness = s.mrTexel.y * s.roughness;
    const Vector4 base = s.baseTexel * s.baseColor * s.vertexColor;
    if (base.w <= s.alphaThreshold)
        return std::nullopt;
    const Vector3 baseRgb(base.x, base.y, base.z);
    // The lit terms are scaled by the material's alpha alone, while the output alpha is the full
    // product base.w. For example, baseColor.w 0.5 with a texel alpha of 1 halves the colour and
    // gives alpha 0.5.
    const float a = s.baseColor.w;

    Vector3 color(0, 0, 0);
    if (s.lightEnable) {
        // Specular reflectance moves from 0.04 toward the base colour as metallic rises. At
        // metallic 0.25, the diffuse colour keeps 0.75 of the base.
        const Vector3 baseDiffuse = baseRgb * (1 - metallic);
        const Vector3 baseSpecular = Vector3(0.04f, 0.04f, 0.04f) + (baseRgb - Vector3(0.04f, 0.04f, 0.04f)) * metallic;
        const float d = sat((-light.dlDir).Dot(n)) / pi;
        color += light.dlColor * d * baseDiffuse * a;
        // Roughness 1 gives a power of 2^0 = 1, and roughness 0 gives 2^13 = 8192.
        const float specPower = std::pow(2.0f, 13 * (1 - roughness));
        color += light.dlColor * blinnPhong(light.dlDir, vCam, n, specPower) * baseSpecular * a;
        for (const RefLight::Point& p : light.points) {
            Vector3 l = p.pos - wPos;
            const float len = l.Length();
            if (len < p.radius) {
                l.Normalize();
                // Falls off linearly with distance: a point at half the radius gets 0.5.
                const float atten = sat(1 - len / p.radius);
                color += p.color * (sat(n.Dot(l)) / pi * atten) * baseDiffuse * a;
                color += p.color * (blinnPhong(-l, vCam, n, specPower) * atten) * baseSpecular * a;
            }
        }
        color += light.ambient * baseRgb * a;
        color += s.emissiveTexel * s.emissive * a;
    } else {
        color = baseRgb * a;
    }
    if (camera.fog) {
        // f = e^(-distance × density). At distance 5 and density 0.001, f ≈ 0.995, so the colour
        // moves about 0.5% toward the fog colour.
        const float f = sat(1 / std::exp(camDist * camera.fogDensity));
        color = camera.fogColor + (color - camera.fogColor) * f;
    }
    return Vector4(color.x, color.y, color.z, base.w);
}

struct CubeHit {
    DirectX::SimpleMath::Vector3 wPos;
    DirectX::SimpleMath::Vector3 wNormal;
};

// The world ray through the centre of pixel (px, py) of a 1280x720 target
// seen by the default camera (at (0, 0, -5), 60 degree field of view), cast
// at the unit cube placed by `world`. Nothing when it misses or lands within
// `edgeMargin` of an edge (where one pixel may show either face).
inline std::optional<CubeHit> CastAtCube(int px, int py, const DirectX::SimpleMath::Matrix& world,
                                         float edgeMargin = 0.03f)
{
    using DirectX::SimpleMath::Matrix;
    using DirectX::SimpleMath::Vector3;
    const float h = 1.0f / std::tan(3.1415926535f / 6.0f);
    const float aspect = 1280.0f / 720.0f;
    // Maps each pixel centre into the -1 to 1 range; pixel 639 gives 639.5/640 - 1 ≈ -0.00078.
    const float ndcX = (px + 0.5f) / 640.0f - 1.0f;
    const float ndcY = 1.0f - (py + 0.5f) / 360.0f;
    const Vector3 origin(0, 0, -5);
    // The camera looks along +z with no rotation, so the ray's z component is 1 and x and y are
    // scaled by aspect/h and 1/h.
    const Vector3 dir(ndcX * aspect / h, ndcY / h, 1.0f);

    // The ray is moved into the cube's own space, where it spans -0.5 to 0.5 on each axis. d is
    // not normalised, so t means the same point in both spaces, which lets wPos be rebuilt from
    // the world ray.
    const Matrix inverse = world.Invert();
    const Vector3 o = Vector3::Transform(origin, inverse);
    const Vector3 d = Vector3::TransformNormal(dir, inverse);
    float tNear = -1e30f, tFar = 1e30f;
    int axis = -1;
    float sign = 0;
    const float oc[3] = {o.x, o.y, o.z};
    const float dc[3] = {d.x, d.y, d.z};
    // Slab test: the axis with the largest entry t is the face hit. sign is -1 when the ray enters
    // through the -0.5 plane.
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab misses if its origin lies outside that slab.
        if (std::abs(dc[i]) < 1e-9f) {
            if (std::abs(oc[i]) > 0.5f)
                return std::nullopt;
            continue;
        }
        float t0 = (-0.5f - oc[i]) / dc[i];
        float t1 = (0.5f - oc[i]) / dc[i];
        float s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > tNear) {
            tNear = t0;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t1);
    }
    // tNear <= 0 means the cube starts at or behind the origin.
    if (axis < 0 || tNear > tFar || tNear <= 0)
        return std::nullopt;
    const Vector3 local = o + d * tNear;
    const float lc[3] = {local.x, local.y, local.z};
    for (int i = 0; i < 3; ++i)
        if (i != axis && std::abs(lc[i]) > 0.5f - edgeMargin)
            return std::nullopt;
    Vector3 n(0, 0, 0);
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
    CubeHit hit;
    hit.wPos = origin + dir * tNear;
    hit.wNormal = Vector3::TransformNormal(n, world);
    // Normalised because the world matrix may scale.
    hit.wNormal.Normalize();
    return hit;
}

} // namespace shadertest
