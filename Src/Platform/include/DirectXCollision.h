// Bounding volumes with the DirectXMath collision conventions.
#pragma once

#include <DirectXMath.h>

namespace DirectX {

enum ContainmentType {
    DISJOINT = 0,
    INTERSECTS = 1,
    CONTAINS = 2,
};

struct BoundingBox;

struct BoundingSphere {
    XMFLOAT3 Center;
    float Radius;

    constexpr BoundingSphere() noexcept : Center(0.0f, 0.0f, 0.0f), Radius(1.0f) {}
    constexpr BoundingSphere(const XMFLOAT3& center, float radius) noexcept : Center(center), Radius(radius) {}

    // Centre transformed as a point; radius scaled by the largest row length
    // of the upper 3x3.
    void XM_CALLCONV Transform(BoundingSphere& Out, FXMMATRIX M) const noexcept;

    ContainmentType XM_CALLCONV Contains(FXMVECTOR Point) const noexcept;
    ContainmentType Contains(const BoundingSphere& sh) const noexcept;
    ContainmentType Contains(const BoundingBox& box) const noexcept;

    // Touching counts as intersecting.
    bool Intersects(const BoundingSphere& sh) const noexcept;
    bool Intersects(const BoundingBox& box) const noexcept;
    // Ray from Origin along the unit Direction; Dist is the distance to where
    // the ray crosses the surface (the exit point when the origin is inside).
    bool XM_CALLCONV Intersects(FXMVECTOR Origin, FXMVECTOR Direction, float& Dist) const noexcept;

    static void CreateMerged(BoundingSphere& Out, const BoundingSphere& S1, const BoundingSphere& S2) noexcept;
    static void CreateFromBoundingBox(BoundingSphere& Out, const BoundingBox& box) noexcept;
    // The classic approximation, not the smallest enclosing sphere: the
    // widest pair of the per-axis extreme points gives the first sphere, which
    // then grows just enough to take in each point left outside it.
    // Stride is in bytes; Count 0 leaves Out as it is.
    static void CreateFromPoints(BoundingSphere& Out, size_t Count, const XMFLOAT3* pPoints, size_t Stride) noexcept;
};

struct BoundingBox {
    static constexpr size_t CORNER_COUNT = 8;

    XMFLOAT3 Center;
    XMFLOAT3 Extents;

    constexpr BoundingBox() noexcept : Center(0.0f, 0.0f, 0.0f), Extents(1.0f, 1.0f, 1.0f) {}
    constexpr BoundingBox(const XMFLOAT3& center, const XMFLOAT3& extents) noexcept
        : Center(center), Extents(extents) {}

    // The axis-aligned box around the eight transformed corners.
    void XM_CALLCONV Transform(BoundingBox& Out, FXMMATRIX M) const noexcept;
    void GetCorners(XMFLOAT3* Corners) const noexcept;

    ContainmentType XM_CALLCONV Contains(FXMVECTOR Point) const noexcept;
    ContainmentType Contains(const BoundingSphere& sh) const noexcept;
    ContainmentType Contains(const BoundingBox& box) const noexcept;

    bool Intersects(const BoundingSphere& sh) const noexcept;
    bool Intersects(const BoundingBox& box) const noexcept;
    // Ray from Origin along Direction; Dist is the entry distance, 0 when the
    // origin is inside.
    bool XM_CALLCONV Intersects(FXMVECTOR Origin, FXMVECTOR Direction, float& Dist) const noexcept;

    static void CreateMerged(BoundingBox& Out, const BoundingBox& b1, const BoundingBox& b2) noexcept;
    static void CreateFromSphere(BoundingBox& Out, const BoundingSphere& sh) noexcept;
    // The box spanned by two corner points.
    static void XM_CALLCONV CreateFromPoints(BoundingBox& Out, FXMVECTOR pt1, FXMVECTOR pt2) noexcept;
    // Centre (min + max) * 0.5 and extents (max - min) * 0.5 over the points;
    // Stride is in bytes; Count 0 leaves Out as it is.
    static void CreateFromPoints(BoundingBox& Out, size_t Count, const XMFLOAT3* pPoints, size_t Stride) noexcept;
};

} // namespace DirectX
