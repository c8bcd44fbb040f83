/*
 * Checks DirectXMath's scalar, vector, load/store and viewport projection routines against
 * hand-worked values, pinning the conventions the engine relies on: translation in a matrix's
 * fourth row, left-handed cross products, and screen y growing downward. Table-driven tests loop
 * over their cases under SCOPED_TRACE so a failure names its case. Expected values are written as
 * the arithmetic that produces them. Tolerances run from exact (0) to looser ones where float
 * rounding of large angles or of depths near 1 is expected.
 */
#include "MathTestUtil.h"

#include <DirectXMath.h>

#include <cstring>
#include <limits>

using namespace DirectX;
using namespace mathtest;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(XMScalar, ConversionConstants) {
    // Exact equality: the conversions must give exactly these float values, not merely close ones.
    EXPECT_EQ(XMConvertToRadians(1.0f), 0.017453292f);
    EXPECT_EQ(XMConvertToDegrees(1.0f), 57.295776f);
    EXPECT_FLOAT_EQ(XMConvertToRadians(180.0f), XM_PI);
    EXPECT_FLOAT_EQ(XM_2PI, 2.0f * XM_PI);
    EXPECT_FLOAT_EQ(XM_PIDIV2, XM_PI / 2.0f);
    EXPECT_FLOAT_EQ(XM_PIDIV4, XM_PI / 4.0f);
}

TEST(XMScalar, SinCos) {
    struct {
        float angle, s, c;
    } cases[] = {
        {0.0f, 0.0f, 1.0f},
        {XM_PIDIV2, 1.0f, 0.0f},
        {0.5235988f, 0.5f, 0.8660254f},
        {-XM_PI, 0.0f, -1.0f},
        // An unwrapped mouse-look heading of many turns still gives a rotation.
        {XMConvertToRadians(90.0f + 360.0f * 1000.0f), 1.0f, 0.0f},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.angle);
        // Both outputs start at 2, outside the range of sine and cosine, so a call that left
        // either untouched fails the checks below.
        float s = 2, c = 2;
        XMScalarSinCos(&s, &c, tc.angle);
        // The 2e-3 tolerance is for the last case. About 6284.8 radians lies where float spacing
        // is 2^-11 (about 0.00049), so the angle is already off by up to half that before any sine
        // is taken. The unit-length check holds tightly regardless, because both outputs come from
        // the same angle.
        EXPECT_NEAR(s, tc.s, 2e-3f);
        EXPECT_NEAR(c, tc.c, 2e-3f);
        EXPECT_NEAR(s * s + c * c, 1.0f, 1e-6f);
    }
}

TEST(XMVector3Normalize, EdgeCases) {
    struct {
        const char* name;
        Vec4 in;
        Vec4 out;  // NaN marks "must be NaN"
    } cases[] = {
        {"3-4-5", {3, 0, 4, 0}, {0.6f, 0, 0.8f, 0}},
        {"negative axis", {0, -7, 0, 0}, {0, -1, 0, 0}},
        {"zero stays zero", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"length underflowing to zero stays zero", {1e-30f, 0, 0, 0}, {0, 0, 0, 0}},
        {"infinite component gives NaN everywhere", {kInf, 0, 0, 0}, {NAN, NAN, NAN, NAN}},
        {"overflowing length gives NaN everywhere", {1e30f, 1e30f, 0, 0}, {NAN, NAN, NAN, NAN}},
    };
    // In the underflow case, 1e-30 squared is 1e-60, below the smallest float, so the squared
    // length becomes 0 and zero comes back. In the overflow case, 1e30 squared twice sums past the
    // float range to infinity, giving NaN.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const XMVECTOR r = XMVector3Normalize(XMVectorSet(tc.in[0], tc.in[1], tc.in[2], tc.in[3]));
        for (int i = 0; i < 4; ++i) {
            // NaN never compares equal, so those slots are tested with isnan instead of a
            // distance.
            if (std::isnan(tc.out[i])) {
                EXPECT_TRUE(std::isnan(r.m128_f32[i])) << "component " << i;
            } else {
                EXPECT_NEAR(r.m128_f32[i], tc.out[i], 1e-7f) << "component " << i;
            }
        }
    }
}

// The 3D length of (0,0,2,5) is 2 and all four lanes are divided by it, so w goes from 5 to 2.5.
// The 2D (3,4) has length 5, and the 4D (1,1,1,1) has length 2.
TEST(XMVector3Normalize, Dimensions) {
    // Only x, y, z count for the 3D length; 2D and 4D use their own.
    EXPECT_TRUE(VectorNear(XMVector3Normalize(XMVectorSet(0, 0, 2, 5)), {0, 0, 1, 2.5f}, 1e-7f));
    EXPECT_TRUE(VectorNear(XMVector2Normalize(XMVectorSet(3, 4, 9, 9)), {0.6f, 0.8f}, 1e-7f, 2));
    EXPECT_TRUE(VectorNear(XMVector4Normalize(XMVectorSet(1, 1, 1, 1)), {0.5f, 0.5f, 0.5f, 0.5f}, 1e-7f));
    // Zero length gives zero back in 4D as well, compared exactly.
    EXPECT_TRUE(VectorNear(XMVector4Normalize(XMVectorZero()), {0, 0, 0, 0}, 0));
}

TEST(XMVector3, DotCrossLength) {
    const XMVECTOR a = V3(1, 2, 3), b = V3(-2, 0.5f, 4);
    // (1,2,3)·(-2,0.5,4) = 11 is replicated to every lane, hence the check on W as well as X.
    EXPECT_FLOAT_EQ(XMVectorGetX(XMVector3Dot(a, b)), -2 + 1 + 12);
    EXPECT_FLOAT_EQ(XMVectorGetW(XMVector3Dot(a, b)), 11.0f);
    // Component by component: (8-1.5, -6-4, 0.5+4) = (6.5, -10, 4.5), with w 0.
    EXPECT_TRUE(VectorNear(XMVector3Cross(a, b), {2 * 4 - 3 * 0.5f, 3 * -2 - 1 * 4, 1 * 0.5f - 2 * -2, 0}, 1e-6f));
    // Left-handed axes: x cross y = z.
    EXPECT_TRUE(VectorNear(XMVector3Cross(V3(1, 0, 0), V3(0, 1, 0)), {0, 0, 1, 0}, 0));
    // 4+9+36 = 49, so the length 7 is exact.
    EXPECT_FLOAT_EQ(XMVectorGetX(XMVector3Length(V3(2, 3, 6))), 7.0f);
    EXPECT_FLOAT_EQ(XMVectorGetX(XMVector3LengthSq(V3(2, 3, 6))), 49.0f);
}

TEST(XMVector, OperatorsAndAccessors) {
    XMVECTOR v = XMVectorSet(1, 2, 3, 4);
    const XMVECTOR w = XMVectorReplicate(2);
    EXPECT_TRUE(VectorNear(v + w, {3, 4, 5, 6}, 0));
    EXPECT_TRUE(VectorNear(v - w, {-1, 0, 1, 2}, 0));
    EXPECT_TRUE(VectorNear(v * w, {2, 4, 6, 8}, 0));
    EXPECT_TRUE(VectorNear(v / w, {0.5f, 1, 1.5f, 2}, 0));
    EXPECT_TRUE(VectorNear(v * 3.0f, {3, 6, 9, 12}, 0));
    EXPECT_TRUE(VectorNear(-v, {-1, -2, -3, -4}, 0));
    // v becomes (3,4,5,6), then (1.5,2,2.5,3) after the scalar multiply.
    v += w;
    v *= 0.5f;
    EXPECT_TRUE(VectorNear(v, {1.5f, 2, 2.5f, 3}, 0));
    // A lerp from 0 to 2 at t=0.25 gives 0.5 in each lane.
    EXPECT_TRUE(VectorNear(XMVectorLerp(XMVectorZero(), w, 0.25f), {0.5f, 0.5f, 0.5f, 0.5f}, 0));
    EXPECT_EQ(XMVectorGetZ(XMVectorSetZ(v, 9)), 9.0f);

    // The triple braces reach through the struct and its union to the float array.
    const XMVECTORF32 f = {{{1.0f, 2.0f, 3.0f, 4.0f}}};
    EXPECT_TRUE(VectorNear(f, {1, 2, 3, 4}, 0));
}

TEST(XMLoadStore, RoundTrips) {
    const XMFLOAT3 p(1, 2, 3);
    // XMLoadFloat3 fills w with 0; XMStoreFloat2 below keeps only x and y.
    const XMVECTOR v = XMLoadFloat3(&p);
    EXPECT_TRUE(VectorNear(v, {1, 2, 3, 0}, 0));
    XMFLOAT4 q;
    XMStoreFloat4(&q, XMVectorSet(5, 6, 7, 8));
    EXPECT_EQ(q.w, 8.0f);
    XMFLOAT2 t;
    XMStoreFloat2(&t, v);
    EXPECT_EQ(t.y, 2.0f);

    XMFLOAT4X4 f;
    // The translation lands in the fourth row (_41,_42,_43); m[3][2] and f(3,1) index that same
    // row by zero-based row and column.
    XMStoreFloat4x4(&f, XMMatrixTranslation(7, 8, 9));
    EXPECT_EQ(f._41, 7.0f);
    EXPECT_EQ(f.m[3][2], 9.0f);
    EXPECT_EQ(f(3, 1), 8.0f);
    // Row k at bytes 16k, the layout uploaded to row_major shader matrices.
    float raw[16];
    // raw[12..14] hold the fourth row's x to z, and raw[15] its w, which is 1 for a translation.
    std::memcpy(raw, &f, sizeof raw);
    EXPECT_EQ(raw[12], 7.0f);
    EXPECT_EQ(raw[15], 1.0f);
    EXPECT_TRUE(MatricesNear(XMLoadFloat4x4(&f), XMMatrixTranslation(7, 8, 9), 0));
}

TEST(XMVector3Transform, CoordDividesByW) {
    // Row 2, column 3 is 2 and row 3 is all zero, so w' = 2z with no constant term.
    const XMMATRIX m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0);  // w' = 2z
    // XMVector3Transform takes w as 1 and does not divide, so (4,6,1) gets w'=2. The Coord form
    // divides by that 2, giving (2,3,0.5) with w 1.
    EXPECT_TRUE(VectorNear(XMVector3Transform(V3(4, 6, 1), m), {4, 6, 1, 2}, 0));
    EXPECT_TRUE(VectorNear(XMVector3TransformCoord(V3(4, 6, 1), m), {2, 3, 0.5f, 1}, 0));
    // With w=1, the translation (1,1,1) is added to x, y and z.
    EXPECT_TRUE(VectorNear(XMVector4Transform(XMVectorSet(1, 2, 3, 1), XMMatrixTranslation(1, 1, 1)), {2, 3, 4, 1}, 0));
}

// ---- projection to the viewport ----

struct ProjectCase {
    const char* name;
    Vec4 world;
    Vec4 screen;  // x, y (from the top), depth
};

TEST(XMVector3Project, PointsInFrontOfAndBehindTheCamera) {
    // Default camera: at (0, 0, -5) looking along +z; 60 degree fov, 16:9.
    const XMMATRIX view = XMMatrixTranslation(0, 0, 5);
    const XMMATRIX proj = XMMatrixPerspectiveFovLH(XM_PI / 3.0f, 1280.0f / 720.0f, 0.01f, 1000.0f);
    // Depth at view z is r*(1 - near/z). At z=5 that is r*(1-0.002); at z=near it is 0; at z=far
    // it is r*(1-0.01/1000) = 1.
    const float r = 1000.0f / (1000.0f - 0.01f);
    // h is 1/tan(30°) = 1.7320508 from the 60-degree fov; w is h divided by 1280/720, giving
    // 0.97427857.
    const float w = 0.97427857f, h = 1.7320508f;
    // View z is world z + 5. Behind the camera z is negative, so the divide by z flips x and y
    // (the point at view z -495 lands left of and below centre) and depth exceeds 1, for example
    // r*(1+0.01/5) at z=-5.
    const ProjectCase cases[] = {
        {"centre", {0, 0, 0, 0}, {640, 360, r * (1 - 0.01f / 5)}},
        {"up and right: y grows downward", {1, 1, 0, 0}, {640 + w / 5 * 640, 360 - h / 5 * 360, r * (1 - 0.01f / 5)}},
        {"near plane", {0, 0, -4.99f, 0}, {640, 360, 0}},
        {"far plane", {0, 0, 995, 0}, {640, 360, 1}},
        {"beyond the far plane", {0, 0, 2995, 0}, {640, 360, r * (1 - 0.01f / 3000)}},
        {"behind the camera", {0, 0, -10, 0}, {640, 360, r * (1 + 0.01f / 5)}},
        {"far behind the camera", {3, 2, -500, 0}, {640 - w * 3 / 495 * 640, 360 + h * 2 / 495 * 360, r * (1 + 0.01f / 495)}},
    };
    for (const ProjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The viewport starts at (0,0), is 1280x720 and has depth range 0..1, so screen x = 640 +
        // ndcX*640 and y = 360 - ndcY*360.
        const XMVECTOR s = XMVector3Project(V3(c.world[0], c.world[1], c.world[2]), 0, 0, 1280, 720, 0, 1, proj, view,
                                            XMMatrixIdentity());
        EXPECT_TRUE(VectorNear(s, c.screen, 2e-3f, 2));
        // Depth is checked on its own at 5e-5, much tighter than the 2e-3 used with VectorNear.
        EXPECT_NEAR(XMVectorGetZ(s), c.screen[2], 5e-5f);
    }
}

TEST(XMVector3Project, BehindTheCameraAlwaysHasDepthOfOneOrMore) {
    const XMMATRIX view = XMMatrixLookAtLH(V3(45, 5, -15), V3(45, 4, -5), V3(0, 1, 0));
    const XMMATRIX proj = XMMatrixPerspectiveFovLH(XMConvertToRadians(60.0f), 16.0f / 9.0f, 0.01f, 1500.0f);
    Lcg rng(99);
    for (int i = 0; i < 500; ++i) {
        const XMVECTOR p = V3(rng.Next(-300, 300), rng.Next(-50, 50), rng.Next(-300, 300));
        // The view matrix is affine, so w stays 1 and the Coord divide leaves view-space z
        // unchanged.
        const float viewZ = XMVectorGetZ(XMVector3TransformCoord(p, view));
        // Points within 1e-3 of the camera plane are skipped, since projection divides by view z
        // there.
        if (std::fabs(viewZ) < 1e-3f) continue;
        const float depth =
            XMVectorGetZ(XMVector3Project(p, 0, 0, 1280, 720, 0, 1, proj, view, XMMatrixIdentity()));
        // Negative view z gives r*(1 + near/|z|), which is above 1. Points from the camera plane
        // up to far stay below 1 (negative between 0 and near). Points past far are not checked.
        if (viewZ < 0.0f) {
            EXPECT_GE(depth, 1.0f) << "view z " << viewZ;
        } else if (viewZ <= 1500.0f) {
            EXPECT_LT(depth, 1.0f) << "view z " << viewZ;
        }
    }
}

TEST(XMVector3Project, ViewportOffsetDepthRangeAndWorld) {
    const XMMATRIX view = XMMatrixTranslation(0, 0, 5);
    // Square aspect with near 1 and far 9, so far/(far-near) = 9/8.
    const XMMATRIX proj = XMMatrixPerspectiveFovLH(XM_PI / 3.0f, 1.0f, 1.0f, 9.0f);
    const XMMATRIX world = XMMatrixTranslation(0, 0, -2);  // moves (0,0,0) to view depth 3
    const XMVECTOR s = XMVector3Project(V3(0, 0, 0), 10, 20, 200, 100, 0.5f, 1.0f, proj, view, world);
    // At view depth 3: 9/8 * (1 - 1/3) = 0.75, mapped into the 0.5..1 range as 0.5 + 0.75*0.5 =
    // 0.875.
    const float ndcZ = (9.0f / 8.0f) * (1.0f - 1.0f / 3.0f);
    // The origin projects to the viewport centre: x = 10 + 200/2 = 110 and y = 20 + 100/2 = 70.
    EXPECT_TRUE(VectorNear(s, {110, 70, 0.5f + ndcZ * 0.5f, 0}, 1e-5f, 3));

    // Unproject takes it back.
    const XMVECTOR back = XMVector3Unproject(s, 10, 20, 200, 100, 0.5f, 1.0f, proj, view, world);
    // Unproject with the same viewport, matrices and world matrix must return the origin within
    // 1e-4.
    EXPECT_TRUE(VectorNear(back, {0, 0, 0, 0}, 1e-4f, 3));
}

} // namespace
