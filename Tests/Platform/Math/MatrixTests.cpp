/*
 * Checks DirectXMath's matrix functions against hand-computed values: rotations, products,
 * translation and scaling, inversion and determinants, look-at views, perspective and orthographic
 * projections, and decomposition. Most checks go through MatrixNear, MatricesNear and VectorNear.
 * Table-driven tests wrap each case in SCOPED_TRACE so that a failure names its case. The expected
 * values follow the row-vector convention: a vector is multiplied on the left, so the left factor
 * of a product acts first and translation sits in the fourth row. The randomised inverse tests use
 * fixed Lcg seeds, so every run sees the same matrices.
 */
#include "MathTestUtil.h"

#include <DirectXMath.h>

using namespace DirectX;
using namespace mathtest;

namespace {

constexpr float kTol = 1e-6f;
// cos 30 degrees; sin 30 is exactly 0.5, so the 30-degree cases need only this one constant.
constexpr float kCos30 = 0.8660254f;

// ---- rotations ----

struct RotationCase {
    const char* name;
    // One of the principal-axis rotation builders; it takes radians, so degrees is converted
    // before the call.
    XMMATRIX (*make)(float);
    float degrees;
    // Only xyz of in and out are used: the input is rebuilt with w = 0 and the comparison checks
    // three components.
    Vec4 in;
    Vec4 out;
};

const RotationCase kRotationCases[] = {
    {"Y+90 turns +z to +x", XMMatrixRotationY, 90.0f, {0, 0, 1, 0}, {1, 0, 0, 0}},
    {"Y+90 turns +x to -z", XMMatrixRotationY, 90.0f, {1, 0, 0, 0}, {0, 0, -1, 0}},
    {"Y-90 turns +z to -x", XMMatrixRotationY, -90.0f, {0, 0, 1, 0}, {-1, 0, 0, 0}},
    {"Y+30 forward", XMMatrixRotationY, 30.0f, {0, 0, 1, 0}, {0.5f, 0, kCos30, 0}},
    {"X+90 turns +y to +z", XMMatrixRotationX, 90.0f, {0, 1, 0, 0}, {0, 0, 1, 0}},
    {"X+90 turns +z to -y", XMMatrixRotationX, 90.0f, {0, 0, 1, 0}, {0, -1, 0, 0}},
    {"X+30 up", XMMatrixRotationX, 30.0f, {0, 1, 0, 0}, {0, kCos30, 0.5f, 0}},
    {"Z+90 turns +x to +y", XMMatrixRotationZ, 90.0f, {1, 0, 0, 0}, {0, 1, 0, 0}},
    {"Z+90 turns +y to -x", XMMatrixRotationZ, 90.0f, {0, 1, 0, 0}, {-1, 0, 0, 0}},
    {"Z+30 right", XMMatrixRotationZ, 30.0f, {1, 0, 0, 0}, {kCos30, 0.5f, 0, 0}},
};

TEST(XMMatrixRotation, TurnsVectorsAsRowVectors) {
    for (const RotationCase& c : kRotationCases) {
        SCOPED_TRACE(c.name);
        const XMMATRIX m = c.make(XMConvertToRadians(c.degrees));
        // TransformNormal computes v * M with v as a row and ignores the fourth row. For Y+90, row
        // 2 of the matrix is (sin, 0, cos) = (1, 0, 0), which is why +z comes out as +x.
        const XMVECTOR v = XMVector3TransformNormal(XMVectorSet(c.in[0], c.in[1], c.in[2], 0), m);
        EXPECT_TRUE(VectorNear(v, c.out, 1e-6f, 3));
    }
}

TEST(XMMatrixRotation, RowsAtThirtyDegrees) {
    // 30 degrees in radians, passed directly rather than through XMConvertToRadians.
    const float a = 0.5235988f;
    const float s = 0.5f, c = kCos30;
    struct {
        const char* name;
        XMMATRIX m;
        Rows rows;
    } cases[] = {
        {"X", XMMatrixRotationX(a), {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}}},
        {"Y", XMMatrixRotationY(a), {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}}},
        {"Z", XMMatrixRotationZ(a), {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_TRUE(MatrixNear(tc.m, tc.rows, kTol));
    }
}

TEST(XMMatrixRotation, AxisMatchesPrincipalRotationsAndCyclesAboutDiagonal) {
    const float a = 0.7f;
    // RotationAxis normalises its axis, so lengths 2 and 3 give the same matrix as the unit axis.
    // RotationNormal does not normalise, so it is only given a unit axis.
    EXPECT_TRUE(MatricesNear(XMMatrixRotationAxis(V3(2, 0, 0), a), XMMatrixRotationX(a), kTol));
    EXPECT_TRUE(MatricesNear(XMMatrixRotationAxis(V3(0, 3, 0), a), XMMatrixRotationY(a), kTol));
    EXPECT_TRUE(MatricesNear(XMMatrixRotationNormal(V3(0, 0, 1), a), XMMatrixRotationZ(a), kTol));

    // 120 degrees about (1, 1, 1) cycles the axes x -> y -> z -> x.
    const XMMATRIX m = XMMatrixRotationAxis(V3(1, 1, 1), XMConvertToRadians(120.0f));
    EXPECT_TRUE(VectorNear(XMVector3TransformNormal(V3(1, 0, 0), m), {0, 1, 0, 0}, 1e-6f, 3));
    EXPECT_TRUE(VectorNear(XMVector3TransformNormal(V3(0, 1, 0), m), {0, 0, 1, 0}, 1e-6f, 3));
    EXPECT_TRUE(VectorNear(XMVector3TransformNormal(V3(0, 0, 1), m), {1, 0, 0, 0}, 1e-6f, 3));
}

TEST(XMMatrixRotation, RollPitchYawAppliesRollThenPitchThenYaw) {
    const float p = 0.3f, y = -1.1f, r = 2.0f;
    // The rows are multiplied left to right, so Z(roll) acts first, then X(pitch), then Y(yaw).
    // The library function takes its arguments in the order pitch, yaw, roll.
    const XMMATRIX expected = XMMatrixRotationZ(r) * XMMatrixRotationX(p) * XMMatrixRotationY(y);
    EXPECT_TRUE(MatricesNear(XMMatrixRotationRollPitchYaw(p, y, r), expected, kTol));
}

TEST(XMMatrixRotationQuaternion, UsesTheFormulaWithoutNormalising) {
    struct {
        const char* name;
        Vec4 q;
        Rows rows;
    } cases[] = {
        {"identity", {0, 0, 0, 1}, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
        {"quarter turn about y", {0, 0.7071068f, 0, 0.7071068f},
         {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}}},
        // (1, 0, 0, 1) has length sqrt 2; normalised it would be a quarter turn
        // about x with rows (0, 0, 1) and (0, -1, 0).
        {"unnormalised", {1, 0, 0, 1}, {{{1, 0, 0, 0}, {0, -1, 2, 0}, {0, -2, -1, 0}, {0, 0, 0, 1}}}},
        {"general", {0.1f, 0.2f, 0.3f, 0.4f},
         {{{1 - 2 * (0.04f + 0.09f), 2 * (0.02f + 0.12f), 2 * (0.03f - 0.08f), 0},
           {2 * (0.02f - 0.12f), 1 - 2 * (0.01f + 0.09f), 2 * (0.06f + 0.04f), 0},
           {2 * (0.03f + 0.08f), 2 * (0.06f - 0.04f), 1 - 2 * (0.01f + 0.04f), 0},
           {0, 0, 0, 1}}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_TRUE(MatrixNear(XMMatrixRotationQuaternion(XMVectorSet(tc.q[0], tc.q[1], tc.q[2], tc.q[3])), tc.rows,
                               1e-6f));
    }
}

// ---- products, translation, scaling ----

TEST(XMMatrixMultiply, LeftFactorActsFirst) {
    const XMMATRIX s = XMMatrixScaling(2, 2, 2);
    const XMMATRIX t = XMMatrixTranslation(1, 2, 3);
    const XMVECTOR p = V3(1, 1, 1);
    // Scale first: (1,1,1) becomes (2,2,2), and adding (1,2,3) gives (3,4,5). Translate first:
    // (2,3,4) doubles to (4,6,8). Every value is exact in float, so the tolerance is 0.
    EXPECT_TRUE(VectorNear(XMVector3TransformCoord(p, XMMatrixMultiply(s, t)), {3, 4, 5, 0}, 0, 3));
    EXPECT_TRUE(VectorNear(XMVector3TransformCoord(p, XMMatrixMultiply(t, s)), {4, 6, 8, 0}, 0, 3));
    // The operator* overload must give bit-for-bit the same product as XMMatrixMultiply.
    EXPECT_TRUE(MatricesNear(s * t, XMMatrixMultiply(s, t), 0));
}

TEST(XMMatrixMultiply, RowTimesMatrixByHand) {
    const XMMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // The first three rows of b swap y and z, and its fourth row adds (2, 2, 2). Row 0 of the
    // product is 1*(1,0,0,0) + 2*(0,0,1,0) + 3*(0,1,0,0) + 4*(2,2,2,1) = (9, 11, 10, 4).
    const XMMATRIX b(1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 2, 2, 1);
    // Row r of a*b = a(r,0)*b0 + a(r,1)*b1 + a(r,2)*b2 + a(r,3)*b3.
    const Rows expected = {{{1 + 8, 3 + 8, 2 + 8, 4},
                            {5 + 16, 7 + 16, 6 + 16, 8},
                            {9 + 24, 11 + 24, 10 + 24, 12},
                            {13 + 32, 15 + 32, 14 + 32, 16}}};
    EXPECT_TRUE(MatrixNear(XMMatrixMultiply(a, b), expected, 0));
}

TEST(XMMatrixTranslationScaling, TranslationInFourthRow) {
    const XMMATRIX t = XMMatrixTranslation(1, 2, -3);
    EXPECT_TRUE(MatrixNear(t, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, -3, 1}}}, 0));
    EXPECT_TRUE(MatrixNear(XMMatrixScaling(2, 3, 4), {{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}}, 0));
    // Directions ignore the translation, points take it.
    EXPECT_TRUE(VectorNear(XMVector3TransformNormal(V3(1, 1, 1), t), {1, 1, 1, 0}, 0, 3));
    // TransformCoord treats the input as a point with w = 1, so (1,1,1) picks up (1,2,-3) and
    // becomes (2,3,-2).
    EXPECT_TRUE(VectorNear(XMVector3TransformCoord(V3(1, 1, 1), t), {2, 3, -2, 0}, 0, 3));
    // Transposing moves the translation from the fourth row into the fourth column.
    EXPECT_TRUE(MatrixNear(XMMatrixTranspose(t), {{{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, -3}, {0, 0, 0, 1}}}, 0));
}

// ---- inverse ----

TEST(XMMatrixInverse, DefaultCameraTranslationInvertsExactly) {
    // Passing nullptr skips the determinant output. The inverse of a translation by (0,0,-5) is a
    // translation by (0,0,5), and the tolerance of 0 requires it exactly.
    const XMMATRIX view = XMMatrixInverse(nullptr, XMMatrixTranslation(0, 0, -5));
    EXPECT_TRUE(MatrixNear(view, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}}}, 0));
}

TEST(XMMatrixInverse, InverseTimesMatrixIsIdentityOnRandomMatrices) {
    Lcg rng(12345);
    const XMMATRIX identity = XMMatrixIdentity();
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        XMMATRIX m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m.m[r][c] = rng.Next(-1.0f, 1.0f) + (r == c ? 3.0f : 0.0f);
        XMVECTOR det;
        const XMMATRIX inv = XMMatrixInverse(&det, m);
        EXPECT_TRUE(MatricesNear(XMMatrixMultiply(inv, m), identity, 1e-5f));
        EXPECT_TRUE(MatricesNear(XMMatrixMultiply(m, inv), identity, 1e-5f));
        // The determinant written by XMMatrixInverse is expected to carry the same value in its x
        // and w lanes.
        EXPECT_FLOAT_EQ(XMVectorGetX(det), XMVectorGetW(det));
        EXPECT_GT(std::fabs(XMVectorGetX(det)), 0.0f);
    }
}

TEST(XMMatrixInverse, InvertsWorldMatrices) {
    Lcg rng(777);
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        // Scale, then rotate, then translate, with translations up to 200. The round trip is
        // checked at 1e-3 because float error grows with these magnitudes.
        const XMMATRIX world = XMMatrixScaling(rng.Next(0.5f, 2.0f), rng.Next(0.5f, 2.0f), rng.Next(0.5f, 2.0f)) *
                               XMMatrixRotationRollPitchYaw(rng.Next(-3, 3), rng.Next(-3, 3), rng.Next(-3, 3)) *
                               XMMatrixTranslation(rng.Next(-200, 200), rng.Next(-20, 20), rng.Next(-200, 200));
        const XMMATRIX inv = XMMatrixInverse(nullptr, world);
        const XMVECTOR p = V3(rng.Next(-50, 50), rng.Next(-50, 50), rng.Next(-50, 50));
        const XMVECTOR back = XMVector3TransformCoord(XMVector3TransformCoord(p, world), inv);
        EXPECT_TRUE(VectorNear(back, {XMVectorGetX(p), XMVectorGetY(p), XMVectorGetZ(p), 0}, 1e-3f, 3));
    }
}

TEST(XMMatrixInverse, DeterminantIsReported) {
    struct {
        const char* name;
        XMMATRIX m;
        float det;
    } cases[] = {
        {"identity", XMMatrixIdentity(), 1.0f},
        {"scaling", XMMatrixScaling(2, 3, 4), 24.0f},
        {"mirror", XMMatrixScaling(1, 1, -1), -1.0f},
        {"rotation and translation", XMMatrixRotationY(1.0f) * XMMatrixTranslation(5, 6, 7), 1.0f},
        {"flat", XMMatrixScaling(1, 0, 1), 0.0f},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        XMVECTOR det;
        XMMatrixInverse(&det, tc.m);
        // The determinant written by XMMatrixInverse and the one returned by XMMatrixDeterminant
        // must agree, including for the singular "flat" case.
        EXPECT_NEAR(XMVectorGetX(det), tc.det, 1e-6f);
        EXPECT_NEAR(XMVectorGetX(XMMatrixDeterminant(tc.m)), tc.det, 1e-6f);
    }
}

// ---- view and projection ----

TEST(XMMatrixLookAtLH, FollowCameraMatrix) {
    // Follow camera at yaw 0 behind a player at (45, y, -5).
    const XMMATRIX view = XMMatrixLookAtLH(V3(45, 5, -15), V3(45, 4, -5), V3(0, 1, 0));
    // Forward (0, -1, 10) / sqrt 101, right (1, 0, 0), up = forward x right.
    const float f1 = 0.09950372f, f2 = 0.99503719f;
    // Each column holds one camera axis (right, up, forward). The fourth row holds minus the eye
    // dotted with that axis; for example, -(45,5,-15)·(1,0,0) = -45 and -(45,5,-15)·(0,-f1,f2) =
    // 5f1 + 15f2.
    const Rows expected = {{{1, 0, 0, 0},
                            {0, f2, -f1, 0},
                            {0, f1, f2, 0},
                            {-45, -(5 * f2 - 15 * f1), 5 * f1 + 15 * f2, 1}}};
    EXPECT_TRUE(MatrixNear(view, expected, 1e-5f));

    // The camera position is the fourth row of the inverse.
    const XMMATRIX inv = XMMatrixInverse(nullptr, view);
    // All four components are compared, so w must come back as 1.
    EXPECT_TRUE(VectorNear(inv.r[3], {45, 5, -15, 1}, 1e-4f));
}

TEST(XMMatrixLookAt, EyeToOriginTargetAlongViewZ) {
    struct {
        const char* name;
        Vec4 eye, target, up;
    } cases[] = {
        {"yaw 0", {45, 5, -15, 0}, {45, 4, -5, 0}, {0, 1, 0, 0}},
        {"yaw 90: eye 10 toward -x", {-10, 5, 0, 0}, {0, 4, 0, 0}, {0, 1, 0, 0}},
        {"looking down", {0, 50, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}},
        {"tilted up vector", {3, 2, 1, 0}, {-4, 0, 8, 0}, {0.2f, 1, 0.1f, 0}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const XMVECTOR eye = V3(tc.eye[0], tc.eye[1], tc.eye[2]);
        const XMVECTOR target = V3(tc.target[0], tc.target[1], tc.target[2]);
        const XMVECTOR up = V3(tc.up[0], tc.up[1], tc.up[2]);
        // Length replicates its result across the lanes, so the x lane holds the eye-to-target
        // distance.
        const float dist = XMVectorGetX(XMVector3Length(target - eye));

        const XMMATRIX lh = XMMatrixLookAtLH(eye, target, up);
        EXPECT_TRUE(VectorNear(XMVector3TransformCoord(eye, lh), {0, 0, 0, 0}, 1e-4f, 3));
        // The left-handed view maps the eye to the origin and the target to (0, 0, dist) on +z.
        EXPECT_TRUE(VectorNear(XMVector3TransformCoord(target, lh), {0, 0, dist, 0}, 1e-4f, 3));
        // Right-handed: the target lies on -z.
        const XMMATRIX rh = XMMatrixLookAtRH(eye, target, up);
        EXPECT_TRUE(VectorNear(XMVector3TransformCoord(target, rh), {0, 0, -dist, 0}, 1e-4f, 3));
        // The up vector keeps a positive view y in both.
        EXPECT_GT(XMVectorGetY(XMVector3TransformNormal(up, lh)), 0.0f);
        EXPECT_GT(XMVectorGetY(XMVector3TransformNormal(up, rh)), 0.0f);
    }
}

TEST(XMMatrixLookAt, HandednessMirrorsX) {
    // Camera at (0, 0, -5) looking at the origin: +x is to the right in LH,
    // to the left in RH.
    const XMMATRIX lh = XMMatrixLookAtLH(V3(0, 0, -5), V3(0, 0, 0), V3(0, 1, 0));
    const XMMATRIX rh = XMMatrixLookAtRH(V3(0, 0, -5), V3(0, 0, 0), V3(0, 1, 0));
    // The world x axis stays +x in the left-handed view, and the origin lies 5 units ahead on +z.
    // The right-handed view flips both signs.
    EXPECT_TRUE(VectorNear(XMVector3TransformCoord(V3(1, 0, 0), lh), {1, 0, 5, 0}, 1e-6f, 3));
    EXPECT_TRUE(VectorNear(XMVector3TransformCoord(V3(1, 0, 0), rh), {-1, 0, -5, 0}, 1e-6f, 3));
}

TEST(XMMatrixPerspectiveFovLH, DefaultAndFollowCameraProjections) {
    struct {
        const char* name;
        float fov, aspect, nearZ, farZ;
        Rows rows;
    } cases[] = {
        {"default camera 1280x720", XM_PI / 3.0f, 1280.0f / 720.0f, 0.01f, 1000.0f,
         {{{0.97427857f, 0, 0, 0}, {0, 1.7320508f, 0, 0}, {0, 0, 1.0000100f, 1}, {0, 0, -0.0100001f, 0}}}},
        {"follow camera 16:9", XMConvertToRadians(60.0f), 16.0f / 9.0f, 0.01f, 1500.0f,
         {{{1.7320508f / 1.7777778f, 0, 0, 0},
           {0, 1.7320508f, 0, 0},
           {0, 0, 1500.0f / 1499.99f, 1},
           {0, 0, -0.01f * 1500.0f / 1499.99f, 0}}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const XMMATRIX p = XMMatrixPerspectiveFovLH(tc.fov, tc.aspect, tc.nearZ, tc.farZ);
        // The tolerance is 2e-6 rather than 1e-6 because entries such as 1.00001 are only rounded
        // literals.
        EXPECT_TRUE(MatrixNear(p, tc.rows, 2e-6f));
        // View depth near -> 0 and far -> 1.
        EXPECT_NEAR(XMVectorGetZ(XMVector3TransformCoord(V3(0, 0, tc.nearZ), p)), 0.0f, 1e-6f);
        // A point at far gives z' = (far·f - near·f) / far with f = far/(far-near), which is
        // exactly 1 after the divide by w.
        EXPECT_NEAR(XMVectorGetZ(XMVector3TransformCoord(V3(0, 0, tc.farZ), p)), 1.0f, 1e-6f);
    }
}

TEST(XMMatrixPerspectiveFovRH, LooksDownNegativeZ) {
    const XMMATRIX p = XMMatrixPerspectiveFovRH(XM_PI / 3.0f, 2.0f, 0.5f, 100.0f);
    // r = far/(near-far) is negative, and the -1 in row 2 sets w = -z. At z = -0.5, z' = -0.5r +
    // 0.5r = 0; at z = -100, z' = -99.5r / 100 = 1.
    const float h = 1.7320508f, r = 100.0f / (0.5f - 100.0f);
    EXPECT_TRUE(MatrixNear(p, {{{h / 2.0f, 0, 0, 0}, {0, h, 0, 0}, {0, 0, r, -1}, {0, 0, r * 0.5f, 0}}}, 1e-6f));
    EXPECT_NEAR(XMVectorGetZ(XMVector3TransformCoord(V3(0, 0, -0.5f), p)), 0.0f, 1e-6f);
    EXPECT_NEAR(XMVectorGetZ(XMVector3TransformCoord(V3(0, 0, -100.0f), p)), 1.0f, 1e-6f);
}

TEST(XMMatrixOrthographic, SpriteProjectionAndVariants) {
    struct {
        const char* name;
        XMMATRIX m;
        Rows rows;
    } cases[] = {
        {"LH 1280x720, depth 0..1", XMMatrixOrthographicLH(1280, 720, 0, 1),
         {{{2.0f / 1280, 0, 0, 0}, {0, 2.0f / 720, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
        {"LH near 1 far 11", XMMatrixOrthographicLH(4, 2, 1, 11),
         {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.1f, 0}, {0, 0, -0.1f, 1}}}},
        {"RH near 1 far 11", XMMatrixOrthographicRH(4, 2, 1, 11),
         {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -0.1f, 0}, {0, 0, -0.1f, 1}}}},
        {"LH off centre", XMMatrixOrthographicOffCenterLH(0, 1280, 0, 720, 0, 1),
         {{{2.0f / 1280, 0, 0, 0}, {0, 2.0f / 720, 0, 0}, {0, 0, 1, 0}, {-1, -1, 0, 1}}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_TRUE(MatrixNear(tc.m, tc.rows, 1e-7f));
    }
    // A screen corner in sprite pixels lands on the clip-space corner.
    EXPECT_TRUE(VectorNear(XMVector3TransformCoord(V3(640, -360, 0), XMMatrixOrthographicLH(1280, 720, 0, 1)),
                           {1, -1, 0, 0}, 1e-6f, 3));
}

TEST(XMMatrixDecompose, RecoversScaleRotationTranslation) {
    const XMVECTOR q = XMQuaternionRotationRollPitchYaw(0.2f, -0.7f, 1.3f);
    const XMMATRIX m = XMMatrixScaling(2, 3, 0.5f) * XMMatrixRotationQuaternion(q) * XMMatrixTranslation(4, 5, 6);
    XMVECTOR s, r, t;
    // ASSERT stops the test here on failure, because s, r and t are only meaningful after a
    // successful decomposition.
    ASSERT_TRUE(XMMatrixDecompose(&s, &r, &t, m));
    EXPECT_TRUE(VectorNear(s, {2, 3, 0.5f, 0}, 1e-5f, 3));
    EXPECT_TRUE(VectorNear(t, {4, 5, 6, 0}, 1e-6f, 3));
    // q and -q are the same rotation, so r is flipped to q's sign (judged by w) before the
    // components are compared.
    const float sign = XMVectorGetW(r) * XMVectorGetW(q) < 0 ? -1.0f : 1.0f;
    EXPECT_TRUE(VectorNear(r * sign, {XMVectorGetX(q), XMVectorGetY(q), XMVectorGetZ(q), XMVectorGetW(q)}, 1e-5f));

    // A zero scale on one axis leaves no rotation to recover, and the call reports this by
    // returning false.
    EXPECT_FALSE(XMMatrixDecompose(&s, &r, &t, XMMatrixScaling(1, 0, 1)));
}

} // namespace
