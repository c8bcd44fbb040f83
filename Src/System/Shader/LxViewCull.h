// Whether a draw can reach a pixel of the view. The software rasteriser
// shades and clips every vertex of a draw on the calling thread, so a model or
// a billboard wholly outside the view costs that for nothing.
#pragma once

#include <DirectXCollision.h>
#include <SimpleMath.h>

#include <cmath>
#include <cstddef>

#include "Shader/LxShaderManager.h"

namespace lxcull {

// The view and projection the GPU holds; false while the camera block has
// changes not yet uploaded (then nothing can be judged).
inline bool UploadedViewProjection(DirectX::SimpleMath::Matrix& out)
{
    const LxConstantBuffer<cbCamera>& camera = LxShaderManager::GetInstance().cameraCB;
    if (camera.IsDirty())
        return false;
    out = camera.Peek().g_mV * camera.Peek().g_mP;
    return true;
}

// True when every point, taken through toClip, lies beyond one and the same
// side plane of the view volume (-w <= x, y <= w): then no triangle between
// them can reach a pixel. Near and far are left out, which only means a few
// more draws. A point counts as beyond only by a margin, so that the CPU's
// rounding never drops what the GPU would just touch.
inline bool OutsideView(const DirectX::SimpleMath::Vector3* points, size_t count,
                        const DirectX::SimpleMath::Matrix& toClip)
{
    using DirectX::SimpleMath::Vector4;
    if (count == 0)
        return false;
    unsigned all = 0xF;
    for (size_t k = 0; k < count; ++k) {
        const Vector4 q = Vector4::Transform(Vector4(points[k].x, points[k].y, points[k].z, 1.0f), toClip);
        const float margin = 1e-4f * (std::fabs(q.x) + std::fabs(q.y) + std::fabs(q.w)) + 1e-6f;
        unsigned out = 0;
        out |= q.x < -q.w - margin ? 1u : 0u;
        out |= q.x > q.w + margin ? 2u : 0u;
        out |= q.y < -q.w - margin ? 4u : 0u;
        out |= q.y > q.w + margin ? 8u : 0u;
        all &= out;
        if (!all)
            return false;
    }
    return true;
}

inline bool OutsideView(const DirectX::BoundingBox& box, const DirectX::SimpleMath::Matrix& toClip)
{
    using DirectX::SimpleMath::Vector3;
    Vector3 corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = Vector3(box.Center.x + ((k & 1) ? box.Extents.x : -box.Extents.x),
                             box.Center.y + ((k & 2) ? box.Extents.y : -box.Extents.y),
                             box.Center.z + ((k & 4) ? box.Extents.z : -box.Extents.z));
    return OutsideView(corners, 8, toClip);
}

} // namespace lxcull
