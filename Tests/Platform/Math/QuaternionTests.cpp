/*
 * Checks DirectXMath quaternion functions: conversion to and from rotation matrices, products,
 * normalisation, inverse and conjugate, and spherical interpolation. Each quaternion result is
 * compared either against an independent construction, such as an axis-angle matrix, or against
 * hand-computed values. SameRotation absorbs the sign ambiguity, since q and -q describe one
 * rotation. The slerp tests cover interpolation, extrapolation beyond [0, 1], negated end points,
 * and nearly equal or identical ends.
 */
#include "MathTestUtil.h"

#include <DirectXMath.h>

using namespace DirectX;
using namespace mathtest;

namespace {

// Copies all four lanes so that a computed vector can be used as the expected value in VectorNear.
Vec4 ToVec4(FXMVECTOR v) { return {v.m128_f32[0], v.m128_f32[1], v.m128_f32[2], v.m128_f32[3]}; }

// q and -q are the same rotation.
::testing::AssertionResult SameRotation(FXMVECTOR a, FXMVECTOR b, float tol) {
    // A negative dot product means the two quaternions lie in opposite hemispheres, so a is
    // negated before the component-wise comparison.
    const float sign = XMVectorGetX(XMQuaternionDot(a, b)) < 0.0f ? -1.0f : 1.0f;
    return VectorNear(a * sign, ToVec4(b), tol);
}

struct AxisAngle {
    const char* name;
    Vec4 axis;
    float degrees;
};

// Covers each branch of the matrix-to-quaternion extraction: the largest of
// |w|, |x|, |y|, |z|.
const AxisAngle kRotations[] = {
    {"identity", {0, 1, 0, 0}, 0.0f},
    {"w largest: 30 about y", {0, 1, 0, 0}, 30.0f},
    {"x largest: 170 about x", {1, 0, 0, 0}, 170.0f},
    {"y largest: 170 about y", {0, 1, 0, 0}, 170.0f},
    {"z largest: 170 about z", {0, 0, 1, 0}, 170.0f},
    {"half turn about y", {0, 1, 0, 0}, 180.0f},
    {"120 about the diagonal", {1, 1, 1, 0}, 120.0f},
    {"250 about a skew axis", {1, -2, 0.5f, 0}, 250.0f},
    {"-75 about a skew axis", {-0.3f, 0.2f, 0.9f, 0}, -75.0f},
};

TEST(XMQuaternion, MatrixRoundTrip) {
    for (const AxisAngle& c : kRotations) {
        SCOPED_TRACE(c.name);
        const XMVECTOR axis = V3(c.axis[0], c.axis[1], c.axis[2]);
        const float angle = XMConvertToRadians(c.degrees);
        // The matrix is built without quaternions, so each direction is checked
        // against an independent construction.
        const XMMATRIX m = XMMatrixRotationAxis(axis, angle);
        const XMVECTOR q = XMQuaternionRotationMatrix(m);
        // The quaternion extracted from a pure rotation matrix must have unit length.
        EXPECT_NEAR(XMVectorGetX(XMQuaternionLength(q)), 1.0f, 1e-6f);
        EXPECT_TRUE(SameRotation(q, XMQuaternionRotationAxis(axis, angle), 1e-6f));
        EXPECT_TRUE(MatricesNear(XMMatrixRotationQuaternion(q), m, 1e-6f));
    }
}

TEST(XMQuaternion, ExtractsRotationFromAWorldMatrix) {
    // The rotation part of a pose: rows 1-3 of a rotate-then-translate matrix.
    const XMMATRIX pose = XMMatrixRotationY(XMConvertToRadians(37.0f)) * XMMatrixTranslation(40, 1, -3);
    // Normalised before comparing, since the expected value is a unit quaternion.
    const XMVECTOR q = XMQuaternionNormalize(XMQuaternionRotationMatrix(pose));
    EXPECT_TRUE(SameRotation(q, XMQuaternionRotationNormal(V3(0, 1, 0), XMConvertToRadians(37.0f)), 1e-6f));
}

TEST(XMQuaternion, MultiplyMatchesMatrixProductAndRotate) {
    const XMVECTOR a = XMQuaternionRotationAxis(V3(1, 2, 3), 0.8f);
    const XMVECTOR b = XMQuaternionRotationAxis(V3(-1, 0, 2), -1.9f);
    // a then b, as the matrix product applies the left factor first.
    EXPECT_TRUE(MatricesNear(XMMatrixRotationQuaternion(XMQuaternionMultiply(a, b)),
                             XMMatrixRotationQuaternion(a) * XMMatrixRotationQuaternion(b), 1e-6f));
    const XMVECTOR v = V3(0.5f, -2, 4);
    // Rotating by the quaternion must match transforming by its matrix as a direction; the
    // tolerance is 1e-5 because v has components up to 4.
    EXPECT_TRUE(VectorNear(XMVector3Rotate(v, a), ToVec4(XMVector3TransformNormal(v, XMMatrixRotationQuaternion(a))),
                           1e-5f, 3));
}

TEST(XMQuaternion, RollPitchYawMatchesMatrix) {
    const float p = 0.4f, y = 2.2f, r = -0.9f;
    EXPECT_TRUE(MatricesNear(XMMatrixRotationQuaternion(XMQuaternionRotationRollPitchYaw(p, y, r)),
                             XMMatrixRotationRollPitchYaw(p, y, r), 1e-6f));
}

TEST(XMQuaternion, NormalizeInverseConjugate) {
    // (0,3,0,4) has length 5, giving (0, 0.6, 0, 0.8).
    EXPECT_TRUE(VectorNear(XMQuaternionNormalize(XMVectorSet(0, 3, 0, 4)), {0, 0.6f, 0, 0.8f}, 1e-7f));
    // A zero quaternion normalises to zero at tolerance 0, so a NaN result would fail.
    EXPECT_TRUE(VectorNear(XMQuaternionNormalize(XMVectorZero()), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(VectorNear(XMQuaternionConjugate(XMVectorSet(1, 2, 3, 4)), {-1, -2, -3, 4}, 0));
    const XMVECTOR q = XMVectorSet(1, 2, 3, 4);
    // The inverse is the conjugate divided by the squared length (30 here), so the product must be
    // the identity (0, 0, 0, 1).
    EXPECT_TRUE(VectorNear(XMQuaternionMultiply(q, XMQuaternionInverse(q)), {0, 0, 0, 1}, 1e-6f));
    EXPECT_TRUE(VectorNear(XMQuaternionInverse(XMVectorZero()), {0, 0, 0, 0}, 0));
}

// ---- slerp ----

const float kS225 = 0.38268343f, kC225 = 0.92387953f, kR2 = 0.70710678f;

TEST(XMQuaternionSlerp, FromIdentityToQuarterTurn) {
    const XMVECTOR q0 = XMQuaternionIdentity();
    // cos 45 and sin 45 about y give a quarter turn.
    const XMVECTOR q1 = XMVectorSet(0, kR2, 0, kR2);  // 90 degrees about y
    struct {
        float t;
        Vec4 expected;
    } cases[] = {
        {0.0f, {0, 0, 0, 1}},
        {0.5f, {0, kS225, 0, kC225}},       // 45 degrees
        {1.0f, {0, kR2, 0, kR2}},           // 90
        {1.5f, {0, kC225, 0, kS225}},       // 135: extrapolated
        {-0.5f, {0, -kS225, 0, kC225}},     // -45: extrapolated backwards
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(VectorNear(XMQuaternionSlerp(q0, q1, c.t), c.expected, 1e-6f));
        // The negated end is the same rotation; slerp still takes the short way.
        EXPECT_TRUE(VectorNear(XMQuaternionSlerp(q0, -q1, c.t), c.expected, 1e-6f));
    }
}

TEST(XMQuaternionSlerp, NearlyEqualEndsBlendLinearly) {
    const XMVECTOR q0 = XMQuaternionIdentity();
    const XMVECTOR q1 = XMQuaternionRotationNormal(V3(0, 1, 0), 1e-4f);
    for (float t : {0.0f, 0.5f, 1.0f, 1.36f, -0.04f}) {
        SCOPED_TRACE(t);
        const XMVECTOR r = XMQuaternionSlerp(q0, q1, t);
        // The ends are 1e-4 rad apart, and the result must match the plain linear blend within
        // 1e-7 even for t outside [0, 1].
        EXPECT_TRUE(VectorNear(r, ToVec4(q0 * (1.0f - t) + q1 * t), 1e-7f));
    }
    // Equal ends (both hand poses share the player's rotation) stay put at any
    // t, with no division by a zero sine.
    const XMVECTOR q = XMQuaternionRotationNormal(V3(0, 1, 0), 2.5f);
    for (float t : {0.0f, 0.7f, 1.36f, -0.04f, -0.2f, 0.35f}) {
        SCOPED_TRACE(t);
        // Slerp from q to q must return q for every t, including negative and extrapolated values.
        EXPECT_TRUE(VectorNear(XMQuaternionSlerp(q, q, t), ToVec4(q), 1e-6f));
    }
}

TEST(XMQuaternionSlerp, MatchesAxisAngleAlongTheArc) {
    const XMVECTOR axis = XMVector3Normalize(V3(1, -1, 2));
    const XMVECTOR q0 = XMQuaternionRotationNormal(axis, 0.3f);
    const XMVECTOR q1 = XMQuaternionRotationNormal(axis, 1.7f);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 1.5f}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(VectorNear(XMQuaternionSlerp(q0, q1, t),
                               ToVec4(XMQuaternionRotationNormal(axis, 0.3f + (1.7f - 0.3f) * t)), 1e-6f));
    }
}

} // namespace
