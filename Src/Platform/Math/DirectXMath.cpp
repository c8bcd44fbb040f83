// The out-of-line part of DirectXMath.h: normalisation, transforms, matrix
// inverse, view and projection matrices, quaternions.
#include <DirectXMath.h>

#include <limits>

namespace DirectX {

namespace {

constexpr float kQNaN = std::numeric_limits<float>::quiet_NaN();

inline float X(FXMVECTOR v) { return v.m128_f32[0]; }
inline float Y(FXMVECTOR v) { return v.m128_f32[1]; }
inline float Z(FXMVECTOR v) { return v.m128_f32[2]; }
inline float W(FXMVECTOR v) { return v.m128_f32[3]; }

// Divides every component by a length: zero stays zero, an infinite length
// gives NaN throughout (the game's heading code relies on both).
XMVECTOR DivideByLength(FXMVECTOR V, float length) {
    // A NaN length passes both tests and still yields NaN from the division.
    if (std::isinf(length)) return XMVectorReplicate(kQNaN);
    if (length == 0.0f) return XMVectorZero();
    return V / length;
}

} // namespace

// ---- vectors ----

XMVECTOR XM_CALLCONV XMVector2Normalize(FXMVECTOR V) noexcept { return DivideByLength(V, X(XMVector2Length(V))); }
// Only the first 2, 3 or 4 components make up the length, but all four lanes are divided:
// Normalize3 turns (3,4,0,5) into (0.6,0.8,0,1).
XMVECTOR XM_CALLCONV XMVector3Normalize(FXMVECTOR V) noexcept { return DivideByLength(V, X(XMVector3Length(V))); }
XMVECTOR XM_CALLCONV XMVector4Normalize(FXMVECTOR V) noexcept { return DivideByLength(V, X(XMVector4Length(V))); }

XMVECTOR XM_CALLCONV XMVector2Transform(FXMVECTOR V, FXMMATRIX M) noexcept {
    // Row-vector convention: the result is x·r0 + y·r1 + r3, so the point's implied w of 1 picks
    // up row 3's translation.
    XMVECTOR r = XMVectorMultiplyAdd(XMVectorSplatY(V), M.r[1], M.r[3]);
    return XMVectorMultiplyAdd(XMVectorSplatX(V), M.r[0], r);
}

XMVECTOR XM_CALLCONV XMVector2TransformCoord(FXMVECTOR V, FXMMATRIX M) noexcept {
    XMVECTOR r = XMVector2Transform(V, M);
    // The result is divided by its own w with no check; a w of 0 gives infinite or NaN components.
    return r / W(r);
}

XMVECTOR XM_CALLCONV XMVector2TransformNormal(FXMVECTOR V, FXMMATRIX M) noexcept {
    // Row 3 is left out, so translation does not apply; this suits directions rather than points.
    XMVECTOR r = XMVectorMultiply(XMVectorSplatY(V), M.r[1]);
    return XMVectorMultiplyAdd(XMVectorSplatX(V), M.r[0], r);
}

XMVECTOR XM_CALLCONV XMVector3Transform(FXMVECTOR V, FXMMATRIX M) noexcept {
    // Same pattern in 3D: x·r0 + y·r1 + z·r2 + r3; the input's w is ignored.
    XMVECTOR r = XMVectorMultiplyAdd(XMVectorSplatZ(V), M.r[2], M.r[3]);
    r = XMVectorMultiplyAdd(XMVectorSplatY(V), M.r[1], r);
    return XMVectorMultiplyAdd(XMVectorSplatX(V), M.r[0], r);
}

XMVECTOR XM_CALLCONV XMVector3TransformCoord(FXMVECTOR V, FXMMATRIX M) noexcept {
    XMVECTOR r = XMVector3Transform(V, M);
    return r / W(r);
}

XMVECTOR XM_CALLCONV XMVector3TransformNormal(FXMVECTOR V, FXMMATRIX M) noexcept {
    XMVECTOR r = XMVectorMultiply(XMVectorSplatZ(V), M.r[2]);
    r = XMVectorMultiplyAdd(XMVectorSplatY(V), M.r[1], r);
    return XMVectorMultiplyAdd(XMVectorSplatX(V), M.r[0], r);
}

// All four components weigh in, including the input's own w on row 3.
XMVECTOR XM_CALLCONV XMVector4Transform(FXMVECTOR V, FXMMATRIX M) noexcept {
    XMVECTOR r = XMVectorMultiply(XMVectorSplatX(V), M.r[0]);
    r = XMVectorMultiplyAdd(XMVectorSplatY(V), M.r[1], r);
    r = XMVectorMultiplyAdd(XMVectorSplatZ(V), M.r[2], r);
    return XMVectorMultiplyAdd(XMVectorSplatW(V), M.r[3], r);
}

XMVECTOR XM_CALLCONV XMVector3Project(FXMVECTOR V, float ViewportX, float ViewportY,
                                      float ViewportWidth, float ViewportHeight,
                                      float ViewportMinZ, float ViewportMaxZ,
                                      FXMMATRIX Projection, CXMMATRIX View, CXMMATRIX World) noexcept {
    const float halfWidth = ViewportWidth * 0.5f;
    const float halfHeight = ViewportHeight * 0.5f;
    // y is scaled negatively because NDC y points up and viewport y down: NDC x -1 maps to
    // ViewportX and NDC y +1 to ViewportY. An 800x600 viewport at the origin sends NDC (0,0) to
    // (400,300), and NDC z 0..1 spans MinZ..MaxZ.
    const XMVECTOR scale = XMVectorSet(halfWidth, -halfHeight, ViewportMaxZ - ViewportMinZ, 0.0f);
    const XMVECTOR offset = XMVectorSet(ViewportX + halfWidth, ViewportY + halfHeight, ViewportMinZ, 0.0f);
    // World, then View, then Projection, in the row-vector order XMMatrixMultiply gives.
    const XMMATRIX transform = XMMatrixMultiply(XMMatrixMultiply(World, View), Projection);
    const XMVECTOR ndc = XMVector3TransformCoord(V, transform);
    return XMVectorMultiplyAdd(ndc, scale, offset);
}

XMVECTOR XM_CALLCONV XMVector3Unproject(FXMVECTOR V, float ViewportX, float ViewportY,
                                        float ViewportWidth, float ViewportHeight,
                                        float ViewportMinZ, float ViewportMaxZ,
                                        FXMMATRIX Projection, CXMMATRIX View, CXMMATRIX World) noexcept {
    // The reverse of the mapping in XMVector3Project: scale holds 2/W, -2/H and 1/(MaxZ-MinZ), and
    // offset folds in the viewport origin and the -1/+1 NDC shift. In an 800x600 viewport at the
    // origin, screen (400,300) returns to NDC (0,0).
    const XMVECTOR scale = XMVectorReciprocal(
        XMVectorSet(ViewportWidth * 0.5f, -ViewportHeight * 0.5f, ViewportMaxZ - ViewportMinZ, 1.0f));
    const XMVECTOR offset = XMVectorMultiplyAdd(scale, XMVectorSet(-ViewportX, -ViewportY, -ViewportMinZ, 0.0f),
                                                XMVectorSet(-1.0f, 1.0f, 0.0f, 0.0f));
    const XMMATRIX transform =
        XMMatrixInverse(nullptr, XMMatrixMultiply(XMMatrixMultiply(World, View), Projection));
    // The inverse projection then needs the divide by w that TransformCoord performs.
    return XMVector3TransformCoord(XMVectorMultiplyAdd(V, scale, offset), transform);
}

XMVECTOR XM_CALLCONV XMVector3Rotate(FXMVECTOR V, FXMVECTOR Q) noexcept {
    const XMVECTOR a = XMVectorSet(X(V), Y(V), Z(V), 0.0f);
    // w is cleared so V acts as a pure quaternion. The conjugate is used in place of the inverse,
    // which treats Q as unit length.
    return XMQuaternionMultiply(XMQuaternionMultiply(XMQuaternionConjugate(Q), a), Q);
}

// ---- matrices ----

bool XM_CALLCONV XMMatrixIsIdentity(FXMMATRIX M) noexcept {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (M.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

// Under row vectors, transforming by R equals transforming by A and then by B.
XMMATRIX XM_CALLCONV XMMatrixMultiply(FXMMATRIX A, CXMMATRIX B) noexcept {
    XMMATRIX R;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            R.m[r][c] = A.m[r][0] * B.m[0][c] + A.m[r][1] * B.m[1][c] + A.m[r][2] * B.m[2][c] + A.m[r][3] * B.m[3][c];
    return R;
}

XMMATRIX XM_CALLCONV XMMatrixMultiplyTranspose(FXMMATRIX A, CXMMATRIX B) noexcept {
    return XMMatrixTranspose(XMMatrixMultiply(A, B));
}

XMMATRIX XM_CALLCONV XMMatrixTranspose(FXMMATRIX M) noexcept {
    XMMATRIX R;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) R.m[r][c] = M.m[c][r];
    return R;
}

// Inverse by 2x2 sub-determinants of the upper and lower row pairs.
XMMATRIX XM_CALLCONV XMMatrixInverse(XMVECTOR* pDeterminant, FXMMATRIX M) noexcept {
    const float a00 = M.m[0][0], a01 = M.m[0][1], a02 = M.m[0][2], a03 = M.m[0][3];
    const float a10 = M.m[1][0], a11 = M.m[1][1], a12 = M.m[1][2], a13 = M.m[1][3];
    const float a20 = M.m[2][0], a21 = M.m[2][1], a22 = M.m[2][2], a23 = M.m[2][3];
    const float a30 = M.m[3][0], a31 = M.m[3][1], a32 = M.m[3][2], a33 = M.m[3][3];

    const float s0 = a00 * a11 - a10 * a01;
    const float s1 = a00 * a12 - a10 * a02;
    const float s2 = a00 * a13 - a10 * a03;
    const float s3 = a01 * a12 - a11 * a02;
    const float s4 = a01 * a13 - a11 * a03;
    const float s5 = a02 * a13 - a12 * a03;

    const float c5 = a22 * a33 - a32 * a23;
    const float c4 = a21 * a33 - a31 * a23;
    const float c3 = a21 * a32 - a31 * a22;
    const float c2 = a20 * a33 - a30 * a23;
    const float c1 = a20 * a32 - a30 * a22;
    const float c0 = a20 * a31 - a30 * a21;

    // The s terms are 2x2 determinants from rows 0 and 1 and the c terms from rows 2 and 3; det
    // expands over their pairings. A singular matrix is not detected: det 0 makes inv infinite and
    // the entries infinite or NaN, while the determinant itself is still reported as 0.
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (pDeterminant) *pDeterminant = XMVectorReplicate(det);
    const float inv = 1.0f / det;

    return XMMATRIX(
        (a11 * c5 - a12 * c4 + a13 * c3) * inv, (-a01 * c5 + a02 * c4 - a03 * c3) * inv,
        (a31 * s5 - a32 * s4 + a33 * s3) * inv, (-a21 * s5 + a22 * s4 - a23 * s3) * inv,

        (-a10 * c5 + a12 * c2 - a13 * c1) * inv, (a00 * c5 - a02 * c2 + a03 * c1) * inv,
        (-a30 * s5 + a32 * s2 - a33 * s1) * inv, (a20 * s5 - a22 * s2 + a23 * s1) * inv,

        (a10 * c4 - a11 * c2 + a13 * c0) * inv, (-a00 * c4 + a01 * c2 - a03 * c0) * inv,
        (a30 * s4 - a31 * s2 + a33 * s0) * inv, (-a20 * s4 + a21 * s2 - a23 * s0) * inv,

        (-a10 * c3 + a11 * c1 - a12 * c0) * inv, (a00 * c3 - a01 * c1 + a02 * c0) * inv,
        (-a30 * s3 + a31 * s1 - a32 * s0) * inv, (a20 * s3 - a21 * s1 + a22 * s0) * inv);
}

// The determinant comes from running the full inverse and discarding the matrix.
XMVECTOR XM_CALLCONV XMMatrixDeterminant(FXMMATRIX M) noexcept {
    XMVECTOR det;
    (void)XMMatrixInverse(&det, M);
    return det;
}

bool XM_CALLCONV XMMatrixDecompose(XMVECTOR* outScale, XMVECTOR* outRotQuat, XMVECTOR* outTrans, FXMMATRIX M) noexcept {
    *outTrans = XMVectorSet(M._41, M._42, M._43, 0.0f);

    // Translation is row 3; the upper three rows with w cleared hold scale times rotation, and
    // each row's length is that axis's scale.
    XMVECTOR rows[3] = {XMVectorSetW(M.r[0], 0.0f), XMVectorSetW(M.r[1], 0.0f), XMVectorSetW(M.r[2], 0.0f)};
    float scale[3];
    for (int i = 0; i < 3; ++i) scale[i] = X(XMVector3Length(rows[i]));

    // A mirrored basis keeps a proper rotation by taking the sign into the x scale.
    const float det3 = X(XMVector3Dot(rows[0], XMVector3Cross(rows[1], rows[2])));
    // A matrix scaling x by -1 has det3 -1, so scale x becomes -1, and dividing row 0 by it below
    // restores a proper rotation.
    if (det3 < 0.0f) scale[0] = -scale[0];
    *outScale = XMVectorSet(scale[0], scale[1], scale[2], 0.0f);

    // If any axis scale is under 1e-5 in magnitude the rotation cannot be recovered: the
    // quaternion is identity and the call fails, though scale and translation are already written.
    constexpr float kEpsilon = 1.0e-5f;
    for (float s : scale)
        if (std::fabs(s) < kEpsilon) {
            *outRotQuat = XMQuaternionIdentity();
            return false;
        }

    XMMATRIX rotation = XMMatrixIdentity();
    // Rows are only divided by their lengths, not made orthogonal, so a sheared matrix hands
    // XMQuaternionRotationMatrix a basis it treats as orthonormal.
    for (int i = 0; i < 3; ++i) rotation.r[i] = XMVectorScale(rows[i], 1.0f / scale[i]);
    *outRotQuat = XMQuaternionRotationMatrix(rotation);
    return true;
}

XMMATRIX XM_CALLCONV XMMatrixRotationNormal(FXMVECTOR NormalAxis, float Angle) noexcept {
    float s, c;
    // Rotation about a unit axis: the diagonal holds t·a² + c, and the off-diagonal terms pair
    // t·ab with ±s times the third component.
    XMScalarSinCos(&s, &c, Angle);
    const float x = X(NormalAxis), y = Y(NormalAxis), z = Z(NormalAxis);
    const float t = 1.0f - c;
    return XMMATRIX(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0.0f,
                    t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0.0f,
                    t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f);
}

XMMATRIX XM_CALLCONV XMMatrixRotationAxis(FXMVECTOR Axis, float Angle) noexcept {
    // A zero axis normalises to zero, which leaves cos(Angle) on the first three diagonal entries
    // and zeros elsewhere in the 3x3 part.
    return XMMatrixRotationNormal(XMVector3Normalize(Axis), Angle);
}

XMMATRIX XM_CALLCONV XMMatrixRotationRollPitchYaw(float Pitch, float Yaw, float Roll) noexcept {
    // Applies roll about z first, then pitch about x, then yaw about y.
    return XMMatrixMultiply(XMMatrixMultiply(XMMatrixRotationZ(Roll), XMMatrixRotationX(Pitch)),
                            XMMatrixRotationY(Yaw));
}

XMMATRIX XM_CALLCONV XMMatrixRotationRollPitchYawFromVector(FXMVECTOR Angles) noexcept {
    // The vector's x, y and z lanes are pitch, yaw and roll.
    return XMMatrixRotationRollPitchYaw(X(Angles), Y(Angles), Z(Angles));
}

XMMATRIX XM_CALLCONV XMMatrixRotationQuaternion(FXMVECTOR Q) noexcept {
    const float x = X(Q), y = Y(Q), z = Z(Q), w = W(Q);
    // Doubled terms keep the formula to products; a unit quaternion gives a pure rotation, and
    // (0,0,0,1) gives the identity. A quaternion that is not unit length yields a scaled and
    // skewed matrix.
    const float x2 = x + x, y2 = y + y, z2 = z + z;
    const float xx = x * x2, yy = y * y2, zz = z * z2;
    const float xy = x * y2, xz = x * z2, yz = y * z2;
    const float wx = w * x2, wy = w * y2, wz = w * z2;
    return XMMATRIX(1.0f - (yy + zz), xy + wz, xz - wy, 0.0f,
                    xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f,
                    xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f);
}

XMMATRIX XM_CALLCONV XMMatrixAffineTransformation(FXMVECTOR Scaling, FXMVECTOR RotationOrigin,
                                                  FXMVECTOR RotationQuaternion, GXMVECTOR Translation) noexcept {
    // Scale first, then move RotationOrigin to zero, rotate, move it back, and finally translate.
    XMMATRIX m = XMMatrixScalingFromVector(Scaling);
    m = XMMatrixMultiply(m, XMMatrixTranslationFromVector(XMVectorNegate(RotationOrigin)));
    m = XMMatrixMultiply(m, XMMatrixRotationQuaternion(RotationQuaternion));
    m = XMMatrixMultiply(m, XMMatrixTranslationFromVector(RotationOrigin));
    return XMMatrixMultiply(m, XMMatrixTranslationFromVector(Translation));
}

XMMATRIX XM_CALLCONV XMMatrixLookToLH(FXMVECTOR EyePosition, FXMVECTOR EyeDirection, FXMVECTOR UpDirection) noexcept {
    // r2 is forward, r0 = up × forward is right, and r1 is the recomputed up. An up parallel to
    // the direction makes the cross product zero, which normalises to zero.
    const XMVECTOR r2 = XMVector3Normalize(EyeDirection);
    const XMVECTOR r0 = XMVector3Normalize(XMVector3Cross(UpDirection, r2));
    const XMVECTOR r1 = XMVector3Cross(r2, r0);
    const XMVECTOR negEye = XMVectorNegate(EyePosition);
    // The view basis forms the matrix's columns, and row 3 carries the eye's offset in that basis,
    // so the eye itself lands at the origin.
    const float d0 = X(XMVector3Dot(r0, negEye));
    const float d1 = X(XMVector3Dot(r1, negEye));
    const float d2 = X(XMVector3Dot(r2, negEye));
    return XMMATRIX(X(r0), X(r1), X(r2), 0.0f,
                    Y(r0), Y(r1), Y(r2), 0.0f,
                    Z(r0), Z(r1), Z(r2), 0.0f,
                    d0, d1, d2, 1.0f);
}

XMMATRIX XM_CALLCONV XMMatrixLookToRH(FXMVECTOR EyePosition, FXMVECTOR EyeDirection, FXMVECTOR UpDirection) noexcept {
    // The right-handed form is the left-handed one looking the opposite way.
    return XMMatrixLookToLH(EyePosition, XMVectorNegate(EyeDirection), UpDirection);
}

XMMATRIX XM_CALLCONV XMMatrixLookAtLH(FXMVECTOR EyePosition, FXMVECTOR FocusPosition, FXMVECTOR UpDirection) noexcept {
    return XMMatrixLookToLH(EyePosition, XMVectorSubtract(FocusPosition, EyePosition), UpDirection);
}

XMMATRIX XM_CALLCONV XMMatrixLookAtRH(FXMVECTOR EyePosition, FXMVECTOR FocusPosition, FXMVECTOR UpDirection) noexcept {
    // Eye minus focus is the negated view direction, the same trick as in XMMatrixLookToRH.
    return XMMatrixLookToLH(EyePosition, XMVectorSubtract(EyePosition, FocusPosition), UpDirection);
}

XMMATRIX XM_CALLCONV XMMatrixPerspectiveFovLH(float FovAngleY, float AspectRatio, float NearZ, float FarZ) noexcept {
    float s, c;
    XMScalarSinCos(&s, &c, 0.5f * FovAngleY);
    // cos/sin of half the field of view is its cotangent: a 90° field gives height 1, and aspect 2
    // then gives width 0.5.
    const float height = c / s;
    const float width = height / AspectRatio;
    // w takes view z through column 3. After the divide, z = NearZ maps to 0 and z = FarZ to
    // range·(FarZ - NearZ)/FarZ = 1.
    const float range = FarZ / (FarZ - NearZ);
    return XMMATRIX(width, 0.0f, 0.0f, 0.0f,
                    0.0f, height, 0.0f, 0.0f,
                    0.0f, 0.0f, range, 1.0f,
                    0.0f, 0.0f, -range * NearZ, 0.0f);
}

XMMATRIX XM_CALLCONV XMMatrixPerspectiveFovRH(float FovAngleY, float AspectRatio, float NearZ, float FarZ) noexcept {
    float s, c;
    XMScalarSinCos(&s, &c, 0.5f * FovAngleY);
    const float height = c / s;
    const float width = height / AspectRatio;
    // Right-handed views look down -z, so w = -z and range is negative; -NearZ still maps to 0 and
    // -FarZ to 1.
    const float range = FarZ / (NearZ - FarZ);
    return XMMATRIX(width, 0.0f, 0.0f, 0.0f,
                    0.0f, height, 0.0f, 0.0f,
                    0.0f, 0.0f, range, -1.0f,
                    0.0f, 0.0f, range * NearZ, 0.0f);
}

XMMATRIX XM_CALLCONV XMMatrixPerspectiveLH(float ViewWidth, float ViewHeight, float NearZ, float FarZ) noexcept {
    // The view size is measured at the near plane: a width equal to 2·NearZ gives a scale of 1.
    const float twoNear = NearZ + NearZ;
    const float range = FarZ / (FarZ - NearZ);
    return XMMATRIX(twoNear / ViewWidth, 0.0f, 0.0f, 0.0f,
                    0.0f, twoNear / ViewHeight, 0.0f, 0.0f,
                    0.0f, 0.0f, range, 1.0f,
                    0.0f, 0.0f, -range * NearZ, 0.0f);
}

XMMATRIX XM_CALLCONV XMMatrixPerspectiveRH(float ViewWidth, float ViewHeight, float NearZ, float FarZ) noexcept {
    const float twoNear = NearZ + NearZ;
    const float range = FarZ / (NearZ - FarZ);
    return XMMATRIX(twoNear / ViewWidth, 0.0f, 0.0f, 0.0f,
                    0.0f, twoNear / ViewHeight, 0.0f, 0.0f,
                    0.0f, 0.0f, range, -1.0f,
                    0.0f, 0.0f, range * NearZ, 0.0f);
}

XMMATRIX XM_CALLCONV XMMatrixPerspectiveOffCenterLH(float ViewLeft, float ViewRight, float ViewBottom, float ViewTop,
                                                    float NearZ, float FarZ) noexcept {
    const float twoNear = NearZ + NearZ;
    // The third row shifts x and y by the window's center before the w divide, so an off-center
    // window still maps to -1..1.
    const float rw = 1.0f / (ViewRight - ViewLeft);
    const float rh = 1.0f / (ViewTop - ViewBottom);
    const float range = FarZ / (FarZ - NearZ);
    return XMMATRIX(twoNear * rw, 0.0f, 0.0f, 0.0f,
                    0.0f, twoNear * rh, 0.0f, 0.0f,
                    -(ViewLeft + ViewRight) * rw, -(ViewTop + ViewBottom) * rh, range, 1.0f,
                    0.0f, 0.0f, -range * NearZ, 0.0f);
}

XMMATRIX XM_CALLCONV XMMatrixPerspectiveOffCenterRH(float ViewLeft, float ViewRight, float ViewBottom, float ViewTop,
                                                    float NearZ, float FarZ) noexcept {
    const float twoNear = NearZ + NearZ;
    const float rw = 1.0f / (ViewRight - ViewLeft);
    const float rh = 1.0f / (ViewTop - ViewBottom);
    const float range = FarZ / (NearZ - FarZ);
    return XMMATRIX(twoNear * rw, 0.0f, 0.0f, 0.0f,
                    0.0f, twoNear * rh, 0.0f, 0.0f,
                    (ViewLeft + ViewRight) * rw, (ViewTop + ViewBottom) * rh, range, -1.0f,
                    0.0f, 0.0f, range * NearZ, 0.0f);
}

XMMATRIX XM_CALLCONV XMMatrixOrthographicLH(float ViewWidth, float ViewHeight, float NearZ, float FarZ) noexcept {
    // z maps linearly with w left at 1: z = NearZ gives 0 and z = FarZ gives (FarZ - NearZ)·range
    // = 1.
    const float range = 1.0f / (FarZ - NearZ);
    return XMMATRIX(2.0f / ViewWidth, 0.0f, 0.0f, 0.0f,
                    0.0f, 2.0f / ViewHeight, 0.0f, 0.0f,
                    0.0f, 0.0f, range, 0.0f,
                    0.0f, 0.0f, -range * NearZ, 1.0f);
}

XMMATRIX XM_CALLCONV XMMatrixOrthographicRH(float ViewWidth, float ViewHeight, float NearZ, float FarZ) noexcept {
    const float range = 1.0f / (NearZ - FarZ);
    return XMMATRIX(2.0f / ViewWidth, 0.0f, 0.0f, 0.0f,
                    0.0f, 2.0f / ViewHeight, 0.0f, 0.0f,
                    0.0f, 0.0f, range, 0.0f,
                    0.0f, 0.0f, range * NearZ, 1.0f);
}

XMMATRIX XM_CALLCONV XMMatrixOrthographicOffCenterLH(float ViewLeft, float ViewRight, float ViewBottom, float ViewTop,
                                                     float NearZ, float FarZ) noexcept {
    // x maps [ViewLeft, ViewRight] onto [-1, 1]: at ViewLeft, (2·ViewLeft - ViewLeft -
    // ViewRight)/(ViewRight - ViewLeft) = -1.
    const float rw = 1.0f / (ViewRight - ViewLeft);
    const float rh = 1.0f / (ViewTop - ViewBottom);
    const float range = 1.0f / (FarZ - NearZ);
    return XMMATRIX(rw + rw, 0.0f, 0.0f, 0.0f,
                    0.0f, rh + rh, 0.0f, 0.0f,
                    0.0f, 0.0f, range, 0.0f,
                    -(ViewLeft + ViewRight) * rw, -(ViewTop + ViewBottom) * rh, -range * NearZ, 1.0f);
}

XMMATRIX XM_CALLCONV XMMatrixOrthographicOffCenterRH(float ViewLeft, float ViewRight, float ViewBottom, float ViewTop,
                                                     float NearZ, float FarZ) noexcept {
    const float rw = 1.0f / (ViewRight - ViewLeft);
    const float rh = 1.0f / (ViewTop - ViewBottom);
    // With range = 1/(NearZ - FarZ), z = -NearZ gives 0 and z = -FarZ gives 1.
    const float range = 1.0f / (NearZ - FarZ);
    return XMMATRIX(rw + rw, 0.0f, 0.0f, 0.0f,
                    0.0f, rh + rh, 0.0f, 0.0f,
                    0.0f, 0.0f, range, 0.0f,
                    -(ViewLeft + ViewRight) * rw, -(ViewTop + ViewBottom) * rh, range * NearZ, 1.0f);
}

// ---- quaternions ----

XMVECTOR XM_CALLCONV XMQuaternionInverse(FXMVECTOR Q) noexcept {
    const float lengthSq = X(XMVector4LengthSq(Q));
    // A squared length at or below 1.192092896e-7 yields the zero quaternion instead of a huge
    // result; otherwise the conjugate divided by the squared length is the inverse.
    if (lengthSq <= 1.192092896e-7f) return XMVectorZero();
    return XMQuaternionConjugate(Q) / lengthSq;
}

XMVECTOR XM_CALLCONV XMQuaternionMultiply(FXMVECTOR Q1, FXMVECTOR Q2) noexcept {
    const float ax = X(Q1), ay = Y(Q1), az = Z(Q1), aw = W(Q1);
    const float bx = X(Q2), by = Y(Q2), bz = Z(Q2), bw = W(Q2);
    // The Hamilton product Q2·Q1, whose vector part is bw·a + aw·b + b×a. The result applies Q1's
    // rotation first and then Q2's, matching the order XMMatrixMultiply uses.
    return XMVectorSet(bw * ax + bx * aw + by * az - bz * ay,
                       bw * ay - bx * az + by * aw + bz * ax,
                       bw * az + bx * ay - by * ax + bz * aw,
                       bw * aw - bx * ax - by * ay - bz * az);
}

XMVECTOR XM_CALLCONV XMQuaternionRotationNormal(FXMVECTOR NormalAxis, float Angle) noexcept {
    float s, c;
    XMScalarSinCos(&s, &c, 0.5f * Angle);
    // Half-angle form: 180° about y gives (0,1,0,0).
    return XMVectorSet(X(NormalAxis) * s, Y(NormalAxis) * s, Z(NormalAxis) * s, c);
}

XMVECTOR XM_CALLCONV XMQuaternionRotationAxis(FXMVECTOR Axis, float Angle) noexcept {
    return XMQuaternionRotationNormal(XMVector3Normalize(Axis), Angle);
}

XMVECTOR XM_CALLCONV XMQuaternionRotationRollPitchYaw(float Pitch, float Yaw, float Roll) noexcept {
    const XMVECTOR roll = XMQuaternionRotationNormal(XMVectorSet(0.0f, 0.0f, 1.0f, 0.0f), Roll);
    const XMVECTOR pitch = XMQuaternionRotationNormal(XMVectorSet(1.0f, 0.0f, 0.0f, 0.0f), Pitch);
    const XMVECTOR yaw = XMQuaternionRotationNormal(XMVectorSet(0.0f, 1.0f, 0.0f, 0.0f), Yaw);
    // Composes roll, then pitch, then yaw, the same order as XMMatrixRotationRollPitchYaw.
    return XMQuaternionMultiply(XMQuaternionMultiply(roll, pitch), yaw);
}

XMVECTOR XM_CALLCONV XMQuaternionRotationRollPitchYawFromVector(FXMVECTOR Angles) noexcept {
    return XMQuaternionRotationRollPitchYaw(X(Angles), Y(Angles), Z(Angles));
}

// Picks the largest of |x|, |y|, |z|, |w| from the diagonal and derives the
// other three from the off-diagonal sums and differences, which keeps the
// square root away from zero.
XMVECTOR XM_CALLCONV XMQuaternionRotationMatrix(FXMMATRIX M) noexcept {
    const float r00 = M.m[0][0], r01 = M.m[0][1], r02 = M.m[0][2];
    const float r10 = M.m[1][0], r11 = M.m[1][1], r12 = M.m[1][2];
    const float r20 = M.m[2][0], r21 = M.m[2][1], r22 = M.m[2][2];

    // For a unit quaternion r22 = 1 - 2(x² + y²), so r22 <= 0 means x or y is the larger pair, and
    // dif10 = 2(y² - x²) then picks between them. Each branch's value is 4 times the chosen
    // component squared, and the chosen component comes out positive. The result may be -q rather
    // than q, which describes the same rotation.
    if (r22 <= 0.0f) {
        const float dif10 = r11 - r00;
        const float omr22 = 1.0f - r22;
        if (dif10 <= 0.0f) {
            const float fourXSq = omr22 - dif10;
            const float inv = 0.5f / std::sqrt(fourXSq);
            return XMVectorSet(fourXSq * inv, (r01 + r10) * inv, (r02 + r20) * inv, (r12 - r21) * inv);
        }
        const float fourYSq = omr22 + dif10;
        const float inv = 0.5f / std::sqrt(fourYSq);
        return XMVectorSet((r01 + r10) * inv, fourYSq * inv, (r12 + r21) * inv, (r20 - r02) * inv);
    }
    const float sum10 = r11 + r00;
    const float opr22 = 1.0f + r22;
    if (sum10 <= 0.0f) {
        const float fourZSq = opr22 - sum10;
        const float inv = 0.5f / std::sqrt(fourZSq);
        return XMVectorSet((r02 + r20) * inv, (r12 + r21) * inv, fourZSq * inv, (r01 - r10) * inv);
    }
    const float fourWSq = opr22 + sum10;
    const float inv = 0.5f / std::sqrt(fourWSq);
    return XMVectorSet((r12 - r21) * inv, (r20 - r02) * inv, (r01 - r10) * inv, fourWSq * inv);
}

XMVECTOR XM_CALLCONV XMQuaternionSlerp(FXMVECTOR Q0, FXMVECTOR Q1, float t) noexcept {
    constexpr float kOneMinusEpsilon = 1.0f - 0.00001f;
    float cosOmega = X(XMQuaternionDot(Q0, Q1));
    float sign = 1.0f;
    // q and -q are the same rotation; flipping the sign takes the shorter arc.
    if (cosOmega < 0.0f) {
        cosOmega = -cosOmega;
        sign = -1.0f;
    }
    float s0, s1;
    // Nearly parallel inputs fall back to linear weights so sinOmega is never a tiny divisor;
    // neither path renormalises the result.
    if (cosOmega < kOneMinusEpsilon) {
        const float sinOmega = std::sqrt(1.0f - cosOmega * cosOmega);
        const float omega = std::atan2(sinOmega, cosOmega);
        // For inputs 90° apart in 4D (cosOmega 0) and t = 0.5, both weights are sin(π/4)/1, about
        // 0.707.
        s0 = std::sin((1.0f - t) * omega) / sinOmega;
        s1 = std::sin(t * omega) / sinOmega;
    } else {
        s0 = 1.0f - t;
        s1 = t;
    }
    s1 *= sign;
    return XMVectorAdd(XMVectorScale(Q0, s0), XMVectorScale(Q1, s1));
}

// The axis is Q's xyz left unnormalised; for a unit quaternion its length is sin(angle/2). w is
// clamped into [-1, 1] so rounding cannot make acos return NaN, and the angle lies in [0, 2π].
void XM_CALLCONV XMQuaternionToAxisAngle(XMVECTOR* pAxis, float* pAngle, FXMVECTOR Q) noexcept {
    *pAxis = XMVectorSetW(Q, 0.0f);
    *pAngle = 2.0f * std::acos(XMMax(-1.0f, XMMin(1.0f, W(Q))));
}

} // namespace DirectX
