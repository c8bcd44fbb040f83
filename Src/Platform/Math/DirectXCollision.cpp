/*
 * Implements the bounding-sphere and axis-aligned-box operations declared in DirectXCollision.h:
 * transforms, containment and overlap tests, ray casts, and building volumes from each other or
 * from point lists. Boxes are stored as center and extents; most box code works on min/max corners
 * through BoxMin and BoxMax and converts back with SetFromMinMax. Sphere-box tests lean on each
 * other: BoundingBox::Intersects with a sphere forwards to the sphere's closest-point test, and
 * both Contains overloads call it first. Point lists are read with a byte stride, so positions can
 * sit inside larger interleaved vertices.
 */
#include <DirectXCollision.h>

#include <cstring>

namespace DirectX {

namespace {

inline XMVECTOR Load(const XMFLOAT3& f) { return XMLoadFloat3(&f); }
inline float X(FXMVECTOR v) { return v.m128_f32[0]; }

XMFLOAT3 PointAt(const XMFLOAT3* base, size_t index, size_t stride) {
    XMFLOAT3 p;
    // memcpy makes no alignment assumption about the source; with a stride of 32, point i is read
    // from byte 32 * i.
    std::memcpy(&p, reinterpret_cast<const unsigned char*>(base) + index * stride, sizeof(p));
    return p;
}

XMVECTOR BoxMin(const BoundingBox& b) { return XMVectorSubtract(Load(b.Center), Load(b.Extents)); }
XMVECTOR BoxMax(const BoundingBox& b) { return XMVectorAdd(Load(b.Center), Load(b.Extents)); }

void SetFromMinMax(BoundingBox& out, FXMVECTOR mn, FXMVECTOR mx) {
    XMStoreFloat3(&out.Center, XMVectorScale(XMVectorAdd(mn, mx), 0.5f));
    XMStoreFloat3(&out.Extents, XMVectorScale(XMVectorSubtract(mx, mn), 0.5f));
}

// Ray against an axis-aligned box by slabs; origin inside gives 0.
bool RaySlabs(FXMVECTOR origin, FXMVECTOR dir, FXMVECTOR mn, FXMVECTOR mx, float& dist) {
    // tNear starts at 0, so hits behind the origin are clipped away, and an origin inside the box
    // returns distance 0.
    float tNear = 0.0f;
    float tFar = 3.402823466e+38f;
    for (int i = 0; i < 3; ++i) {
        const float o = origin.m128_f32[i], d = dir.m128_f32[i];
        const float lo = mn.m128_f32[i], hi = mx.m128_f32[i];
        // A direction with no component on this axis runs parallel to the slab: it misses unless
        // the origin already lies between the two planes.
        if (std::fabs(d) < 1.0e-20f) {
            if (o < lo || o > hi) return false;
            continue;
        }
        // Entry and exit parameters for this axis. With origin x 0, direction x 2 and the box
        // spanning x 4 to 6, they are 2 and 3.
        float t1 = (lo - o) / d, t2 = (hi - o) / d;
        if (t1 > t2) {
            const float t = t1;
            t1 = t2;
            t2 = t;
        }
        tNear = XMMax(tNear, t1);
        tFar = XMMin(tFar, t2);
        // The per-axis intervals no longer overlap, so the ray misses.
        if (tNear > tFar) return false;
    }
    dist = tNear;
    return true;
}

// The first four corners have z = +1 and the last four z = -1; each group runs (-x,-y), (+x,-y),
// (+x,+y), (-x,+y).
constexpr float kBoxOffsets[BoundingBox::CORNER_COUNT][3] = {
    {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f},
    {-1.0f, -1.0f, -1.0f}, {1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, -1.0f}, {-1.0f, 1.0f, -1.0f},
};

} // namespace

// ---- BoundingSphere ----

void XM_CALLCONV BoundingSphere::Transform(BoundingSphere& Out, FXMMATRIX M) const noexcept {
    const XMVECTOR center = XMVector3Transform(Load(Center), M);
    float maxRowSq = 0.0f;
    // The radius is scaled by the longest of the three basis rows, which covers non-uniform scale:
    // scales 1, 3 and 2 turn radius 2 into 6.
    for (int i = 0; i < 3; ++i) maxRowSq = XMMax(maxRowSq, X(XMVector3LengthSq(M.r[i])));
    XMStoreFloat3(&Out.Center, center);
    Out.Radius = Radius * std::sqrt(maxRowSq);
}

ContainmentType XM_CALLCONV BoundingSphere::Contains(FXMVECTOR Point) const noexcept {
    const float distSq = X(XMVector3LengthSq(XMVectorSubtract(Point, Load(Center))));
    // A point exactly on the surface counts as contained.
    return distSq <= Radius * Radius ? CONTAINS : DISJOINT;
}

ContainmentType BoundingSphere::Contains(const BoundingSphere& sh) const noexcept {
    const float d = X(XMVector3Length(XMVectorSubtract(Load(sh.Center), Load(Center))));
    // With centers 5 apart and radii 4 and 1, 4 + 1 < 5 is false and 4 - 1 >= 5 is false, so the
    // result is INTERSECTS.
    if (Radius + sh.Radius < d) return DISJOINT;
    return (Radius - sh.Radius >= d) ? CONTAINS : INTERSECTS;
}

ContainmentType BoundingSphere::Contains(const BoundingBox& box) const noexcept {
    // A sphere is convex, so the box is inside when all eight corners are; one outside corner
    // downgrades the result to INTERSECTS.
    if (!Intersects(box)) return DISJOINT;
    XMFLOAT3 corners[BoundingBox::CORNER_COUNT];
    box.GetCorners(corners);
    for (const XMFLOAT3& c : corners)
        if (Contains(Load(c)) == DISJOINT) return INTERSECTS;
    return CONTAINS;
}

bool BoundingSphere::Intersects(const BoundingSphere& sh) const noexcept {
    const float distSq = X(XMVector3LengthSq(XMVectorSubtract(Load(sh.Center), Load(Center))));
    const float r = Radius + sh.Radius;
    return distSq <= r * r;
}

bool BoundingSphere::Intersects(const BoundingBox& box) const noexcept {
    const XMVECTOR c = Load(Center);
    // Clamping the center to the box gives the nearest box point; a center inside the box clamps
    // to itself and always intersects.
    const XMVECTOR nearest = XMVectorClamp(c, BoxMin(box), BoxMax(box));
    return X(XMVector3LengthSq(XMVectorSubtract(c, nearest))) <= Radius * Radius;
}

bool XM_CALLCONV BoundingSphere::Intersects(FXMVECTOR Origin, FXMVECTOR Direction, float& Dist) const noexcept {
    const XMVECTOR l = XMVectorSubtract(Load(Center), Origin);
    // s is the center's projection on the ray and m2 the squared distance from the ray's line;
    // these formulas read Direction as unit length.
    const float s = X(XMVector3Dot(l, Direction));
    const float l2 = X(XMVector3Dot(l, l));
    const float r2 = Radius * Radius;
    const float m2 = l2 - s * s;
    // Misses when the center lies behind an origin outside the sphere, or when the line passes
    // farther than the radius.
    if ((s < 0.0f && l2 > r2) || m2 > r2) {
        Dist = 0.0f;
        return false;
    }
    const float q = std::sqrt(r2 - m2);
    // An outside origin takes the near hit, an inside one the exit. Origin 0, direction +x, center
    // (5,0,0) and radius 1 give s 5, m2 0, q 1, so Dist is 4.
    Dist = (l2 > r2) ? s - q : s + q;
    return true;
}

void BoundingSphere::CreateMerged(BoundingSphere& Out, const BoundingSphere& S1, const BoundingSphere& S2) noexcept {
    const XMVECTOR c1 = Load(S1.Center);
    const XMVECTOR delta = XMVectorSubtract(Load(S2.Center), c1);
    const float d = X(XMVector3Length(delta));
    // When one sphere holds the other, the larger is returned as is. Since one of these tests
    // always holds at d = 0, the division below only runs with d > 0.
    if (S1.Radius + d <= S2.Radius) {
        Out = S2;
        return;
    }
    if (S2.Radius + d <= S1.Radius) {
        Out = S1;
        return;
    }
    // The merged diameter spans both far sides. Centers 0 and 4 with radii 1 give radius 3, and
    // the center moves 4 * (3 - 1) / 4 = 2 along delta.
    const float radius = (S1.Radius + S2.Radius + d) * 0.5f;
    const XMVECTOR center = XMVectorAdd(c1, XMVectorScale(delta, (radius - S1.Radius) / d));
    XMStoreFloat3(&Out.Center, center);
    Out.Radius = radius;
}

void BoundingSphere::CreateFromBoundingBox(BoundingSphere& Out, const BoundingBox& box) noexcept {
    Out.Center = box.Center;
    // The radius is the half-diagonal, so the sphere passes through all eight corners.
    Out.Radius = X(XMVector3Length(Load(box.Extents)));
}

void BoundingSphere::CreateFromPoints(BoundingSphere& Out, size_t Count, const XMFLOAT3* pPoints, size_t Stride) noexcept {
    // An empty or null list leaves Out unchanged.
    if (Count == 0 || pPoints == nullptr) return;

    // Extreme points along each axis; the first point found wins ties.
    XMVECTOR minX = Load(PointAt(pPoints, 0, Stride));
    XMVECTOR maxX = minX, minY = minX, maxY = minX, minZ = minX, maxZ = minX;
    for (size_t i = 1; i < Count; ++i) {
        const XMVECTOR p = Load(PointAt(pPoints, i, Stride));
        if (XMVectorGetX(p) < XMVectorGetX(minX)) minX = p;
        if (XMVectorGetX(p) > XMVectorGetX(maxX)) maxX = p;
        if (XMVectorGetY(p) < XMVectorGetY(minY)) minY = p;
        if (XMVectorGetY(p) > XMVectorGetY(maxY)) maxY = p;
        if (XMVectorGetZ(p) < XMVectorGetZ(minZ)) minZ = p;
        if (XMVectorGetZ(p) > XMVectorGetZ(maxZ)) maxZ = p;
    }

    // The widest of the three pairs; x, then y, on equal widths.
    XMVECTOR lo = minX, hi = maxX;
    float widest = X(XMVector3Length(XMVectorSubtract(maxX, minX)));
    const float distY = X(XMVector3Length(XMVectorSubtract(maxY, minY)));
    if (distY > widest) {
        widest = distY;
        lo = minY;
        hi = maxY;
    }
    const float distZ = X(XMVector3Length(XMVectorSubtract(maxZ, minZ)));
    if (distZ > widest) {
        widest = distZ;
        lo = minZ;
        hi = maxZ;
    }

    XMVECTOR center = XMVectorScale(XMVectorAdd(lo, hi), 0.5f);
    float radius = widest * 0.5f;

    // Grow for every point still outside: the new sphere just covers the old
    // one and the point.
    for (size_t i = 0; i < Count; ++i) {
        const XMVECTOR delta = XMVectorSubtract(Load(PointAt(pPoints, i, Stride)), center);
        const float dist = X(XMVector3Length(delta));
        if (dist > radius) {
            // The new sphere runs from the old one's far side to the point. Radius 1 at the origin
            // and a point at 3 give radius 2 and a center moved by 3 * (1 - 2/3) = 1.
            radius = (radius + dist) * 0.5f;
            center = XMVectorAdd(center, XMVectorScale(delta, 1.0f - radius / dist));
        }
    }

    XMStoreFloat3(&Out.Center, center);
    Out.Radius = radius;
}

// ---- BoundingBox ----

void XM_CALLCONV BoundingBox::Transform(BoundingBox& Out, FXMMATRIX M) const noexcept {
    XMFLOAT3 corners[CORNER_COUNT];
    GetCorners(corners);
    // The result is the box around all eight transformed corners, so under rotation it can be
    // larger than the rotated box itself.
    XMVECTOR mn = XMVector3Transform(Load(corners[0]), M);
    XMVECTOR mx = mn;
    for (size_t i = 1; i < CORNER_COUNT; ++i) {
        const XMVECTOR p = XMVector3Transform(Load(corners[i]), M);
        mn = XMVectorMin(mn, p);
        mx = XMVectorMax(mx, p);
    }
    SetFromMinMax(Out, mn, mx);
}

void BoundingBox::GetCorners(XMFLOAT3* Corners) const noexcept {
    for (size_t i = 0; i < CORNER_COUNT; ++i)
        Corners[i] = XMFLOAT3(Center.x + kBoxOffsets[i][0] * Extents.x, Center.y + kBoxOffsets[i][1] * Extents.y,
                              Center.z + kBoxOffsets[i][2] * Extents.z);
}

ContainmentType XM_CALLCONV BoundingBox::Contains(FXMVECTOR Point) const noexcept {
    // Compares the absolute offset from the center against the extents on x, y and z; points on a
    // face count as inside.
    return XMVector3LessOrEqual(XMVectorAbs(XMVectorSubtract(Point, Load(Center))), Load(Extents)) ? CONTAINS
                                                                                                    : DISJOINT;
}

ContainmentType BoundingBox::Contains(const BoundingSphere& sh) const noexcept {
    if (!sh.Intersects(*this)) return DISJOINT;
    const XMVECTOR c = Load(sh.Center);
    const XMVECTOR r = XMVectorReplicate(sh.Radius);
    // The sphere is contained when its own bounding cube fits inside the box.
    const bool inside = XMVector3GreaterOrEqual(XMVectorSubtract(c, r), BoxMin(*this)) &&
                        XMVector3LessOrEqual(XMVectorAdd(c, r), BoxMax(*this));
    return inside ? CONTAINS : INTERSECTS;
}

ContainmentType BoundingBox::Contains(const BoundingBox& box) const noexcept {
    if (!Intersects(box)) return DISJOINT;
    const bool inside = XMVector3GreaterOrEqual(BoxMin(box), BoxMin(*this)) &&
                        XMVector3LessOrEqual(BoxMax(box), BoxMax(*this));
    return inside ? CONTAINS : INTERSECTS;
}

bool BoundingBox::Intersects(const BoundingSphere& sh) const noexcept { return sh.Intersects(*this); }

bool BoundingBox::Intersects(const BoundingBox& box) const noexcept {
    // Touching faces count as overlapping.
    return XMVector3LessOrEqual(BoxMin(*this), BoxMax(box)) && XMVector3LessOrEqual(BoxMin(box), BoxMax(*this));
}

bool XM_CALLCONV BoundingBox::Intersects(FXMVECTOR Origin, FXMVECTOR Direction, float& Dist) const noexcept {
    float d = 0.0f;
    // On a miss d is not used and Dist is set to 0.
    if (!RaySlabs(Origin, Direction, BoxMin(*this), BoxMax(*this), d)) {
        Dist = 0.0f;
        return false;
    }
    Dist = d;
    return true;
}

void BoundingBox::CreateMerged(BoundingBox& Out, const BoundingBox& b1, const BoundingBox& b2) noexcept {
    const XMVECTOR mn = XMVectorMin(BoxMin(b1), BoxMin(b2));
    const XMVECTOR mx = XMVectorMax(BoxMax(b1), BoxMax(b2));
    SetFromMinMax(Out, mn, mx);
}

void BoundingBox::CreateFromSphere(BoundingBox& Out, const BoundingSphere& sh) noexcept {
    Out.Center = sh.Center;
    // Gives the cube whose faces touch the sphere.
    Out.Extents = XMFLOAT3(sh.Radius, sh.Radius, sh.Radius);
}

void XM_CALLCONV BoundingBox::CreateFromPoints(BoundingBox& Out, FXMVECTOR pt1, FXMVECTOR pt2) noexcept {
    // The two points may come in any order.
    SetFromMinMax(Out, XMVectorMin(pt1, pt2), XMVectorMax(pt1, pt2));
}

void BoundingBox::CreateFromPoints(BoundingBox& Out, size_t Count, const XMFLOAT3* pPoints, size_t Stride) noexcept {
    // An empty or null list leaves Out unchanged.
    if (Count == 0 || pPoints == nullptr) return;
    XMVECTOR mn = Load(PointAt(pPoints, 0, Stride));
    XMVECTOR mx = mn;
    for (size_t i = 1; i < Count; ++i) {
        const XMVECTOR p = Load(PointAt(pPoints, i, Stride));
        mn = XMVectorMin(mn, p);
        mx = XMVectorMax(mx, p);
    }
    SetFromMinMax(Out, mn, mx);
}

} // namespace DirectX
