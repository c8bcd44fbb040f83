/*
 * Tests DirectXMath's BoundingBox and BoundingSphere: their defaults, building them from strided
 * point lists including the empty one, whether random clouds are enclosed, and how they behave
 * against spheres, boxes and rays, under a transform, and when merged. The cases are tables of
 * inputs with hand-worked expected centres, extents and radii. Float3Near loads an XMFLOAT3 and
 * hands it to the shared vector comparison.
 */
#include "MathTestUtil.h"

#include <DirectXCollision.h>

#include <cstdint>
#include <vector>

using namespace DirectX;
using namespace mathtest;

namespace {

::testing::AssertionResult Float3Near(const XMFLOAT3& v, const Vec4& e, float tol) {
    return VectorNear(XMLoadFloat3(&v), e, tol, 3);
}

TEST(BoundingVolumes, Defaults) {
    const BoundingBox box;
    EXPECT_TRUE(Float3Near(box.Center, {0, 0, 0}, 0));
    EXPECT_TRUE(Float3Near(box.Extents, {1, 1, 1}, 0));
    const BoundingSphere sphere;
    EXPECT_TRUE(Float3Near(sphere.Center, {0, 0, 0}, 0));
    EXPECT_EQ(sphere.Radius, 1.0f);
}

// One point list with the box and sphere that CreateFromPoints is expected to build from it.
struct PointsCase {
    const char* name;
    std::vector<XMFLOAT3> points;
    Vec4 boxCenter, boxExtents;
    Vec4 sphereCenter;
    float sphereRadius;
};

// Half the distance from (0, 0, 0) to (2, 4, -6): sqrt(4 + 16 + 36) = sqrt 56 = 2 sqrt 14.
const float kSqrt14 = 3.7416574f;

TEST(BoundingVolumes, CreateFromPoints) {
    // The box spans each axis's minimum to its maximum; for the two-point case that is (0, 0, -6)
    // to (2, 4, 0), giving centre (1, 2, -3) and extents (1, 2, 3). In the y-pair case the y
    // spread of 6 beats an x spread of 1, so the sphere is centred on the y pair with radius 3 and
    // (1, 0, 0) already lies inside.
    const PointsCase cases[] = {
        {"two points", {{0, 0, 0}, {2, 4, -6}}, {1, 2, -3}, {1, 2, 3}, {1, 2, -3}, kSqrt14},
        {"one point", {{5, -1, 2}}, {5, -1, 2}, {0, 0, 0}, {5, -1, 2}, 0.0f},
        {"same point twice", {{1, 1, 1}, {1, 1, 1}}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, 0.0f},
        // The x pair gives centre 0 and radius 1; (0, 1.5, 0) lies outside and
        // the sphere grows to radius 1.25 around (0, 0.25, 0). The smallest
        // enclosing sphere would have radius 1.0833 around (0, 0.4167, 0).
        {"grows for a point outside", {{-1, 0, 0}, {1, 0, 0}, {0, 1.5f, 0}},
         {0, 0.75f, 0}, {1, 0.75f, 0}, {0, 0.25f, 0}, 1.25f},
        {"y pair widest", {{0, -3, 0}, {0, 3, 0}, {1, 0, 0}}, {0.5f, 0, 0}, {0.5f, 3, 0}, {0, 0, 0}, 3.0f},
        {"z pair widest", {{0, 0, -4}, {0, 1, 0}, {0, 0, 4}}, {0, 0.5f, 0}, {0, 0.5f, 4}, {0, 0, 0}, 4.0f},
    };
    for (const PointsCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoundingBox box;
        BoundingBox::CreateFromPoints(box, c.points.size(), c.points.data(), sizeof(XMFLOAT3));
        EXPECT_TRUE(Float3Near(box.Center, c.boxCenter, 1e-6f));
        EXPECT_TRUE(Float3Near(box.Extents, c.boxExtents, 1e-6f));

        BoundingSphere sphere;
        BoundingSphere::CreateFromPoints(sphere, c.points.size(), c.points.data(), sizeof(XMFLOAT3));
        EXPECT_TRUE(Float3Near(sphere.Center, c.sphereCenter, 1e-6f));
        EXPECT_NEAR(sphere.Radius, c.sphereRadius, 1e-6f);
    }
}

TEST(BoundingVolumes, TwoPointSphereIsExactlyHalfTheDistance) {
    const XMFLOAT3 points[] = {{0, 0, 0}, {2, 4, -6}};
    BoundingSphere sphere;
    BoundingSphere::CreateFromPoints(sphere, 2, points, sizeof(XMFLOAT3));
    // Exact equality with sqrtf(14) is stricter than the tolerance in the table test.
    EXPECT_EQ(sphere.Radius, std::sqrt(14.0f));
}

TEST(BoundingVolumes, StrideSkipsTheRestOfEachVertex) {
    // Positions inside 36-byte mesh vertices.
    struct Vertex {
        XMFLOAT3 pos;
        XMFLOAT2 uv;
        XMFLOAT3 normal;
        uint32_t color;
    };
    // 12 + 8 + 12 + 4 bytes with no padding, so the stride equals the struct size.
    static_assert(sizeof(Vertex) == 36);
    // Every field other than pos holds plus or minus 99, so reading any byte outside pos would
    // change the result.
    const Vertex vertices[] = {
        {{0, 0, 0}, {99, 99}, {99, 99, 99}, 0xFFFFFFFFu},
        {{2, 4, -6}, {-99, -99}, {-99, -99, -99}, 0u},
    };
    BoundingBox box;
    BoundingBox::CreateFromPoints(box, 2, &vertices[0].pos, sizeof(Vertex));
    EXPECT_TRUE(Float3Near(box.Center, {1, 2, -3}, 0));
    EXPECT_TRUE(Float3Near(box.Extents, {1, 2, 3}, 0));
    BoundingSphere sphere;
    BoundingSphere::CreateFromPoints(sphere, 2, &vertices[0].pos, sizeof(Vertex));
    EXPECT_TRUE(Float3Near(sphere.Center, {1, 2, -3}, 0));
    EXPECT_FLOAT_EQ(sphere.Radius, kSqrt14);
}

TEST(BoundingVolumes, NoPointsLeaveTheVolumeAsItWas) {
    const XMFLOAT3 unused(9, 9, 9);
    BoundingBox box(XMFLOAT3(1, 2, 3), XMFLOAT3(4, 5, 6));
    // Count 0 with a valid pointer: the volumes must keep the values given to their constructors.
    BoundingBox::CreateFromPoints(box, 0, &unused, sizeof(XMFLOAT3));
    EXPECT_TRUE(Float3Near(box.Center, {1, 2, 3}, 0));
    EXPECT_TRUE(Float3Near(box.Extents, {4, 5, 6}, 0));
    BoundingSphere sphere(XMFLOAT3(1, 2, 3), 7);
    BoundingSphere::CreateFromPoints(sphere, 0, &unused, sizeof(XMFLOAT3));
    EXPECT_TRUE(Float3Near(sphere.Center, {1, 2, 3}, 0));
    EXPECT_EQ(sphere.Radius, 7.0f);
}

TEST(BoundingVolumes, SphereEnclosesEveryPointOfACloud) {
    Lcg rng(2024);
    for (int cloud = 0; cloud < 20; ++cloud) {
        SCOPED_TRACE(cloud);
        std::vector<XMFLOAT3> points(50);
        for (XMFLOAT3& p : points) p = XMFLOAT3(rng.Next(-10, 10), rng.Next(-3, 3), rng.Next(-20, 5));
        BoundingSphere sphere;
        BoundingSphere::CreateFromPoints(sphere, points.size(), points.data(), sizeof(XMFLOAT3));
        BoundingBox box;
        BoundingBox::CreateFromPoints(box, points.size(), points.data(), sizeof(XMFLOAT3));
        for (const XMFLOAT3& p : points) {
            const XMVECTOR d = XMLoadFloat3(&p) - XMLoadFloat3(&sphere.Center);
            // The 1.000001 factor allows for rounding on points that lie on the surface.
            EXPECT_LE(XMVectorGetX(XMVector3Length(d)), sphere.Radius * 1.000001f);
            EXPECT_EQ(box.Contains(XMLoadFloat3(&p)), CONTAINS);
        }
    }
}

TEST(BoundingVolumes, Intersections) {
    const BoundingSphere a(XMFLOAT3(0, 0, 0), 2);
    struct {
        const char* name;
        BoundingSphere b;
        bool intersects;
    } spheres[] = {
        {"apart", BoundingSphere(XMFLOAT3(4.5f, 0, 0), 2), false},
        {"touching", BoundingSphere(XMFLOAT3(4, 0, 0), 2), true},
        {"overlapping", BoundingSphere(XMFLOAT3(0, 3, 0), 2), true},
    };
    for (const auto& c : spheres) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(a.Intersects(c.b), c.intersects);
    }

    // The box spans x from 2 to 4: radius 2 reaches x = 2, and radius 1.9 falls 0.1 short.
    const BoundingBox box(XMFLOAT3(3, 0, 0), XMFLOAT3(1, 1, 1));
    EXPECT_TRUE(a.Intersects(box));
    EXPECT_FALSE(BoundingSphere(XMFLOAT3(0, 0, 0), 1.9f).Intersects(box));
    // The box's nearest corner (2, 1, 1) is sqrt 3 = 1.732 from the centre.
    EXPECT_FALSE(BoundingSphere(XMFLOAT3(1, 0, 0), 1.7f).Intersects(BoundingBox(XMFLOAT3(3, 2, 2), XMFLOAT3(1, 1, 1))));
    // 1.75 exceeds sqrt 3 = 1.732, so the sphere reaches that corner.
    EXPECT_TRUE(BoundingSphere(XMFLOAT3(1, 0, 0), 1.75f).Intersects(BoundingBox(XMFLOAT3(3, 2, 2), XMFLOAT3(1, 1, 1))));
    // Boxes spanning 2..4 and 4..6 share the face x = 4; moving the second to 5.1 leaves a gap of
    // 0.1.
    EXPECT_TRUE(box.Intersects(BoundingBox(XMFLOAT3(5, 0, 0), XMFLOAT3(1, 1, 1))));
    EXPECT_FALSE(box.Intersects(BoundingBox(XMFLOAT3(5.1f, 0, 0), XMFLOAT3(1, 1, 1))));

    // Within a's radius of 2: a unit sphere at 0.5 reaches 1.5 and is contained, at 1.5 it reaches
    // 2.5 and only intersects, and at 5 its nearest point, 4, is out of reach.
    EXPECT_EQ(a.Contains(BoundingSphere(XMFLOAT3(0.5f, 0, 0), 1)), CONTAINS);
    EXPECT_EQ(a.Contains(BoundingSphere(XMFLOAT3(1.5f, 0, 0), 1)), INTERSECTS);
    EXPECT_EQ(a.Contains(BoundingSphere(XMFLOAT3(5, 0, 0), 1)), DISJOINT);
    // The box spans 2..4 in x and -1..1 in y and z, so a point on the y = -1 face still counts as
    // contained.
    EXPECT_EQ(box.Contains(V3(3.5f, -1, 0.9f)), CONTAINS);
    EXPECT_EQ(box.Contains(V3(4.5f, 0, 0)), DISJOINT);
}

TEST(BoundingVolumes, Rays) {
    const BoundingSphere sphere(XMFLOAT3(0, 0, 10), 2);
    float dist = -1;
    // The sphere spans z from 8 to 12, so a ray from the origin along +z first meets it at
    // distance 8.
    EXPECT_TRUE(sphere.Intersects(V3(0, 0, 0), V3(0, 0, 1), dist));
    EXPECT_NEAR(dist, 8.0f, 1e-6f);
    // Pointing away, the ray misses even though the line through it crosses the sphere; at y = 3
    // it passes outside radius 2.
    EXPECT_FALSE(sphere.Intersects(V3(0, 0, 0), V3(0, 0, -1), dist));
    EXPECT_FALSE(sphere.Intersects(V3(0, 3, 0), V3(0, 0, 1), dist));

    const BoundingBox box(XMFLOAT3(0, 0, 10), XMFLOAT3(1, 1, 1));
    EXPECT_TRUE(box.Intersects(V3(0, 0, 0), V3(0, 0, 1), dist));
    EXPECT_NEAR(dist, 9.0f, 1e-6f);
    // A ray starting inside the box reports distance 0.
    EXPECT_TRUE(box.Intersects(V3(0, 0, 10), V3(1, 0, 0), dist));
    EXPECT_EQ(dist, 0.0f);
    EXPECT_FALSE(box.Intersects(V3(0, 2, 0), V3(0, 0, 1), dist));
}

TEST(BoundingVolumes, Transform) {
    // DirectXMath multiplies row vectors, so points are scaled by 2, then turned 90 degrees about
    // y, then moved +10 in x: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12, 0, 0).
    const XMMATRIX m = XMMatrixScaling(2, 2, 2) * XMMatrixRotationY(XM_PIDIV2) * XMMatrixTranslation(10, 0, 0);
    BoundingSphere s;
    BoundingSphere(XMFLOAT3(0, 0, 1), 1.5f).Transform(s, m);
    EXPECT_TRUE(Float3Near(s.Center, {12, 0, 0}, 1e-5f));
    // The radius scales by 2, from 1.5 to 3.
    EXPECT_NEAR(s.Radius, 3.0f, 1e-6f);

    BoundingBox b;
    BoundingBox(XMFLOAT3(0, 0, 1), XMFLOAT3(1, 2, 3)).Transform(b, m);
    EXPECT_TRUE(Float3Near(b.Center, {12, 0, 0}, 1e-5f));
    // Scaling gives extents (2, 4, 6), and the quarter turn swaps x and z to give (6, 4, 2).
    EXPECT_TRUE(Float3Near(b.Extents, {6, 4, 2}, 1e-5f));

    BoundingSphere merged;
    // Two unit spheres at x = -2 and x = 2 span -3..3, so the merged sphere has centre 0 and
    // radius 3.
    BoundingSphere::CreateMerged(merged, BoundingSphere(XMFLOAT3(-2, 0, 0), 1), BoundingSphere(XMFLOAT3(2, 0, 0), 1));
    EXPECT_TRUE(Float3Near(merged.Center, {0, 0, 0}, 1e-6f));
    EXPECT_NEAR(merged.Radius, 3.0f, 1e-6f);
}

} // namespace
