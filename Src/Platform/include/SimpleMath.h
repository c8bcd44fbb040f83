// SimpleMath: value types over DirectXMath (namespace DirectX::SimpleMath).
// Same conventions as DirectXMath (row vectors, translation in the fourth
// row), but note SimpleMath's own naming, which is right-handed:
// Matrix::CreateLookAt, CreatePerspectiveFieldOfView, CreatePerspective* and
// CreateOrthographic* are the RH variants, Matrix::Forward() is -z and
// Vector3::Forward is (0, 0, -1). Left-handed callers use the XM...LH functions
// and read the third row (Backward()) as the forward axis.
#pragma once

#include <DirectXMath.h>
#include <DirectXCollision.h>

namespace DirectX::SimpleMath {

// Declared ahead because the vector types declare Transform with Matrix and Quaternion arguments.
// Those bodies are defined at the end, once Matrix is complete.
struct Vector2;
struct Vector3;
struct Vector4;
struct Matrix;
struct Quaternion;
struct Color;

// ---------------------------------------------------------------- Vector2
struct Vector2 : public XMFLOAT2 {
    // Zero by default, unlike Quaternion and Color, whose defaults set w to 1.
    constexpr Vector2() noexcept : XMFLOAT2(0.0f, 0.0f) {}
    // Both components get ix. It is explicit, so a bare float never converts to Vector2, and v *
    // 2.0f always takes the scalar overload.
    constexpr explicit Vector2(float ix) noexcept : XMFLOAT2(ix, ix) {}
    constexpr Vector2(float ix, float iy) noexcept : XMFLOAT2(ix, iy) {}
    // Reads pArray[0] and pArray[1]; the caller must supply at least two floats.
    explicit Vector2(const float* pArray) noexcept : XMFLOAT2(pArray) {}
    // Implicit, so the XMVECTOR returned by any DirectXMath call converts straight to Vector2.
    // Lanes z and w are dropped.
    Vector2(FXMVECTOR V) noexcept : XMFLOAT2(V.m128_f32[0], V.m128_f32[1]) {}
    Vector2(const XMFLOAT2& V) noexcept : XMFLOAT2(V.x, V.y) {}
    explicit Vector2(const XMVECTORF32& F) noexcept : XMFLOAT2(F.f[0], F.f[1]) {}

    // Implicit, so a Vector2 can go into any DirectXMath call. XMLoadFloat2 fills z and w with 0.
    operator XMVECTOR() const noexcept { return XMLoadFloat2(this); }

    // Exact float comparison with no tolerance. A NaN component makes a vector unequal even to
    // itself.
    bool operator==(const Vector2& V) const noexcept { return x == V.x && y == V.y; }
    bool operator!=(const Vector2& V) const noexcept { return !(*this == V); }

    Vector2& operator+=(const Vector2& V) noexcept { x += V.x; y += V.y; return *this; }
    Vector2& operator-=(const Vector2& V) noexcept { x -= V.x; y -= V.y; return *this; }
    // Component-wise product, not a dot product: (2, 3) *= (4, 5) gives (8, 15).
    Vector2& operator*=(const Vector2& V) noexcept { x *= V.x; y *= V.y; return *this; }
    Vector2& operator*=(float S) noexcept { x *= S; y *= S; return *this; }
    Vector2& operator/=(float S) noexcept { x /= S; y /= S; return *this; }

    Vector2 operator+() const noexcept { return *this; }
    Vector2 operator-() const noexcept { return Vector2(-x, -y); }

    // True when the point lies in the box from -Bounds to +Bounds, edges included: (3, -2) is
    // inside (3, 2). A negative bound component makes the result false.
    bool InBounds(const Vector2& Bounds) const noexcept {
        return x <= Bounds.x && x >= -Bounds.x && y <= Bounds.y && y >= -Bounds.y;
    }
    float Length() const noexcept { return std::sqrt(x * x + y * y); }
    float LengthSquared() const noexcept { return x * x + y * y; }
    float Dot(const Vector2& V) const noexcept { return x * V.x + y * V.y; }
    // The z of the 3D cross product, in both components.
    Vector2 Cross(const Vector2& V) const noexcept { return XMVector2Cross(*this, V); }
    void Cross(const Vector2& V, Vector2& result) const noexcept { result = Cross(V); }
    // As with Vector3, a zero vector stays zero rather than becoming NaN.
    void Normalize() noexcept { *this = XMVector2Normalize(*this); }
    void Normalize(Vector2& result) const noexcept { result = XMVector2Normalize(*this); }
    // Clamps each component separately to its range in vmin and vmax.
    void Clamp(const Vector2& vmin, const Vector2& vmax) noexcept { *this = XMVectorClamp(*this, vmin, vmax); }
    void Clamp(const Vector2& vmin, const Vector2& vmax, Vector2& result) const noexcept {
        result = XMVectorClamp(*this, vmin, vmax);
    }

    // Length of v2 - v1: from (0, 0) to (3, 4) is 5.
    static float Distance(const Vector2& v1, const Vector2& v2) noexcept { return Vector2(v2.x - v1.x, v2.y - v1.y).Length(); }
    // Skips the square root. Compare the result with squared thresholds, e.g. 25 for a radius of
    // 5.
    static float DistanceSquared(const Vector2& v1, const Vector2& v2) noexcept {
        return Vector2(v2.x - v1.x, v2.y - v1.y).LengthSquared();
    }
    // Works per component, so Min((1, 5), (3, 2)) is (1, 2), which equals neither input.
    static Vector2 Min(const Vector2& v1, const Vector2& v2) noexcept { return XMVectorMin(v1, v2); }
    static Vector2 Max(const Vector2& v1, const Vector2& v2) noexcept { return XMVectorMax(v1, v2); }
    // Computes v1 + t * (v2 - v1) with t unclamped, so t = 2 extrapolates past v2.
    static Vector2 Lerp(const Vector2& v1, const Vector2& v2, float t) noexcept { return XMVectorLerp(v1, v2, t); }
    static Vector2 SmoothStep(const Vector2& v1, const Vector2& v2, float t) noexcept {
        // Clamping first keeps the cubic inside [0, 1]; outside that range it would overshoot.
        t = (t > 1.0f) ? 1.0f : ((t < 0.0f) ? 0.0f : t);
        // Computes 3t² - 2t³, which is flat at both ends: t = 0.25 becomes 0.15625, and t = 0.5
        // stays 0.5.
        t = t * t * (3.0f - 2.0f * t);
        return XMVectorLerp(v1, v2, t);
    }
    // Computes ivec - 2(ivec·nvec)nvec, which is a mirror reflection only when nvec has unit
    // length. (1, -1) off (0, 1) gives d = -2 and result (1, 1).
    static Vector2 Reflect(const Vector2& ivec, const Vector2& nvec) noexcept {
        const float d = 2.0f * ivec.Dot(nvec);
        return Vector2(ivec.x - d * nvec.x, ivec.y - d * nvec.y);
    }
    // Transform treats v as the point (x, y, 0, 1), so translation applies, and divides by the
    // resulting w. TransformNormal ignores the translation row.
    static Vector2 Transform(const Vector2& v, const Matrix& m) noexcept;
    static Vector2 TransformNormal(const Vector2& v, const Matrix& m) noexcept;

    // Declared const here and defined inline constexpr after the class, once the type is complete.
    static const Vector2 Zero;
    static const Vector2 One;
    static const Vector2 UnitX;
    static const Vector2 UnitY;
};

inline Vector2 operator+(const Vector2& a, const Vector2& b) noexcept { return Vector2(a.x + b.x, a.y + b.y); }
inline Vector2 operator-(const Vector2& a, const Vector2& b) noexcept { return Vector2(a.x - b.x, a.y - b.y); }
// Component-wise product and quotient. A zero component in b gives infinity or NaN in that
// component.
inline Vector2 operator*(const Vector2& a, const Vector2& b) noexcept { return Vector2(a.x * b.x, a.y * b.y); }
inline Vector2 operator/(const Vector2& a, const Vector2& b) noexcept { return Vector2(a.x / b.x, a.y / b.y); }
inline Vector2 operator*(const Vector2& V, float S) noexcept { return Vector2(V.x * S, V.y * S); }
inline Vector2 operator*(float S, const Vector2& V) noexcept { return Vector2(V.x * S, V.y * S); }
inline Vector2 operator/(const Vector2& V, float S) noexcept { return Vector2(V.x / S, V.y / S); }

inline constexpr Vector2 Vector2::Zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::One{1.0f, 1.0f};
inline constexpr Vector2 Vector2::UnitX{1.0f, 0.0f};
inline constexpr Vector2 Vector2::UnitY{0.0f, 1.0f};

// ---------------------------------------------------------------- Vector3
struct Vector3 : public XMFLOAT3 {
    constexpr Vector3() noexcept : XMFLOAT3(0.0f, 0.0f, 0.0f) {}
    // All three components get ix; explicit for the same reason as Vector2's.
    constexpr explicit Vector3(float ix) noexcept : XMFLOAT3(ix, ix, ix) {}
    constexpr Vector3(float ix, float iy, float iz) noexcept : XMFLOAT3(ix, iy, iz) {}
    explicit Vector3(const float* pArray) noexcept : XMFLOAT3(pArray) {}
    // Lane w of V is dropped.
    Vector3(FXMVECTOR V) noexcept : XMFLOAT3(V.m128_f32[0], V.m128_f32[1], V.m128_f32[2]) {}
    Vector3(const XMFLOAT3& V) noexcept : XMFLOAT3(V.x, V.y, V.z) {}
    explicit Vector3(const XMVECTORF32& F) noexcept : XMFLOAT3(F.f[0], F.f[1], F.f[2]) {}

    // XMLoadFloat3 sets w to 0, so four-component DirectXMath operations see the Vector3 as a
    // direction.
    operator XMVECTOR() const noexcept { return XMLoadFloat3(this); }

    bool operator==(const Vector3& V) const noexcept { return x == V.x && y == V.y && z == V.z; }
    bool operator!=(const Vector3& V) const noexcept { return !(*this == V); }

    Vector3& operator+=(const Vector3& V) noexcept { x += V.x; y += V.y; z += V.z; return *this; }
    Vector3& operator-=(const Vector3& V) noexcept { x -= V.x; y -= V.y; z -= V.z; return *this; }
    Vector3& operator*=(const Vector3& V) noexcept { x *= V.x; y *= V.y; z *= V.z; return *this; }
    Vector3& operator*=(float S) noexcept { x *= S; y *= S; z *= S; return *this; }
    Vector3& operator/=(float S) noexcept { x /= S; y /= S; z /= S; return *this; }

    Vector3 operator+() const noexcept { return *this; }
    Vector3 operator-() const noexcept { return Vector3(-x, -y, -z); }

    // Same box test as Vector2::InBounds, with z added.
    bool InBounds(const Vector3& Bounds) const noexcept {
        return x <= Bounds.x && x >= -Bounds.x && y <= Bounds.y && y >= -Bounds.y && z <= Bounds.z && z >= -Bounds.z;
    }
    float Length() const noexcept { return std::sqrt(x * x + y * y + z * z); }
    float LengthSquared() const noexcept { return x * x + y * y + z * z; }
    float Dot(const Vector3& V) const noexcept { return x * V.x + y * V.y + z * V.z; }
    // Computed directly, not through XMVector3Cross: UnitX.Cross(UnitY) gives (0, 0, 1), UnitZ.
    Vector3 Cross(const Vector3& V) const noexcept {
        return Vector3(y * V.z - z * V.y, z * V.x - x * V.z, x * V.y - y * V.x);
    }
    void Cross(const Vector3& V, Vector3& result) const noexcept { result = Cross(V); }
    // As XMVector3Normalize: a zero vector stays zero.
    void Normalize() noexcept { *this = XMVector3Normalize(*this); }
    void Normalize(Vector3& result) const noexcept { result = XMVector3Normalize(*this); }
    void Clamp(const Vector3& vmin, const Vector3& vmax) noexcept { *this = XMVectorClamp(*this, vmin, vmax); }
    void Clamp(const Vector3& vmin, const Vector3& vmax, Vector3& result) const noexcept {
        result = XMVectorClamp(*this, vmin, vmax);
    }

    static float Distance(const Vector3& v1, const Vector3& v2) noexcept {
        return Vector3(v2.x - v1.x, v2.y - v1.y, v2.z - v1.z).Length();
    }
    static float DistanceSquared(const Vector3& v1, const Vector3& v2) noexcept {
        return Vector3(v2.x - v1.x, v2.y - v1.y, v2.z - v1.z).LengthSquared();
    }
    static Vector3 Min(const Vector3& v1, const Vector3& v2) noexcept { return XMVectorMin(v1, v2); }
    static Vector3 Max(const Vector3& v1, const Vector3& v2) noexcept { return XMVectorMax(v1, v2); }
    // t is unclamped, as in Vector2::Lerp.
    static Vector3 Lerp(const Vector3& v1, const Vector3& v2, float t) noexcept { return XMVectorLerp(v1, v2, t); }
    static Vector3 SmoothStep(const Vector3& v1, const Vector3& v2, float t) noexcept {
        t = (t > 1.0f) ? 1.0f : ((t < 0.0f) ? 0.0f : t);
        t = t * t * (3.0f - 2.0f * t);
        return XMVectorLerp(v1, v2, t);
    }
    // Same formula as Vector2::Reflect; nvec should have unit length.
    static Vector3 Reflect(const Vector3& ivec, const Vector3& nvec) noexcept { return XMVector3Reflect(ivec, nvec); }
    // Point transform (divided by w).
    static Vector3 Transform(const Vector3& v, const Matrix& m) noexcept;
    // Rotates v by q through XMVector3Rotate. q should be a unit quaternion, or the result is also
    // scaled.
    static Vector3 Transform(const Vector3& v, const Quaternion& q) noexcept;
    // Direction transform (no translation).
    static Vector3 TransformNormal(const Vector3& v, const Matrix& m) noexcept;

    static const Vector3 Zero;
    static const Vector3 One;
    static const Vector3 UnitX;
    static const Vector3 UnitY;
    static const Vector3 UnitZ;
    // Up, Right and their opposites equal UnitY, UnitX and their negations. Forward and Backward
    // follow the right-handed naming.
    static const Vector3 Up;
    static const Vector3 Down;
    static const Vector3 Right;
    static const Vector3 Left;
    static const Vector3 Forward;   // (0, 0, -1)
    static const Vector3 Backward;  // (0, 0, 1)
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) noexcept { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3 operator-(const Vector3& a, const Vector3& b) noexcept { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3 operator*(const Vector3& a, const Vector3& b) noexcept { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
inline Vector3 operator/(const Vector3& a, const Vector3& b) noexcept { return Vector3(a.x / b.x, a.y / b.y, a.z / b.z); }
// A scalar on either side gives the same result.
inline Vector3 operator*(const Vector3& V, float S) noexcept { return Vector3(V.x * S, V.y * S, V.z * S); }
inline Vector3 operator*(float S, const Vector3& V) noexcept { return Vector3(V.x * S, V.y * S, V.z * S); }
inline Vector3 operator/(const Vector3& V, float S) noexcept { return Vector3(V.x / S, V.y / S, V.z / S); }

inline constexpr Vector3 Vector3::Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::UnitX{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::UnitY{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::UnitZ{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::Down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::Forward{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::Backward{0.0f, 0.0f, 1.0f};

// ---------------------------------------------------------------- Vector4
struct Vector4 : public XMFLOAT4 {
    constexpr Vector4() noexcept : XMFLOAT4(0.0f, 0.0f, 0.0f, 0.0f) {}
    constexpr explicit Vector4(float ix) noexcept : XMFLOAT4(ix, ix, ix, ix) {}
    constexpr Vector4(float ix, float iy, float iz, float iw) noexcept : XMFLOAT4(ix, iy, iz, iw) {}
    explicit Vector4(const float* pArray) noexcept : XMFLOAT4(pArray) {}
    // Unlike Vector2 and Vector3, keeps all four lanes.
    Vector4(FXMVECTOR V) noexcept : XMFLOAT4(V.m128_f32[0], V.m128_f32[1], V.m128_f32[2], V.m128_f32[3]) {}
    Vector4(const XMFLOAT4& V) noexcept : XMFLOAT4(V.x, V.y, V.z, V.w) {}
    explicit Vector4(const XMVECTORF32& F) noexcept : XMFLOAT4(F.f[0], F.f[1], F.f[2], F.f[3]) {}

    operator XMVECTOR() const noexcept { return XMLoadFloat4(this); }

    bool operator==(const Vector4& V) const noexcept { return x == V.x && y == V.y && z == V.z && w == V.w; }
    bool operator!=(const Vector4& V) const noexcept { return !(*this == V); }

    Vector4& operator+=(const Vector4& V) noexcept { x += V.x; y += V.y; z += V.z; w += V.w; return *this; }
    Vector4& operator-=(const Vector4& V) noexcept { x -= V.x; y -= V.y; z -= V.z; w -= V.w; return *this; }
    Vector4& operator*=(const Vector4& V) noexcept { x *= V.x; y *= V.y; z *= V.z; w *= V.w; return *this; }
    Vector4& operator*=(float S) noexcept { x *= S; y *= S; z *= S; w *= S; return *this; }
    Vector4& operator/=(float S) noexcept { x /= S; y /= S; z /= S; w /= S; return *this; }

    Vector4 operator+() const noexcept { return *this; }
    Vector4 operator-() const noexcept { return Vector4(-x, -y, -z, -w); }

    // Goes through LengthSquared over all four components, w included.
    float Length() const noexcept { return std::sqrt(LengthSquared()); }
    float LengthSquared() const noexcept { return x * x + y * y + z * z + w * w; }
    float Dot(const Vector4& V) const noexcept { return x * V.x + y * V.y + z * V.z + w * V.w; }
    void Normalize() noexcept { *this = XMVector4Normalize(*this); }
    void Normalize(Vector4& result) const noexcept { result = XMVector4Normalize(*this); }
    void Clamp(const Vector4& vmin, const Vector4& vmax) noexcept { *this = XMVectorClamp(*this, vmin, vmax); }
    void Clamp(const Vector4& vmin, const Vector4& vmax, Vector4& result) const noexcept {
        result = XMVectorClamp(*this, vmin, vmax);
    }

    static float Distance(const Vector4& v1, const Vector4& v2) noexcept {
        return Vector4(v2.x - v1.x, v2.y - v1.y, v2.z - v1.z, v2.w - v1.w).Length();
    }
    static float DistanceSquared(const Vector4& v1, const Vector4& v2) noexcept {
        return Vector4(v2.x - v1.x, v2.y - v1.y, v2.z - v1.z, v2.w - v1.w).LengthSquared();
    }
    static Vector4 Min(const Vector4& v1, const Vector4& v2) noexcept { return XMVectorMin(v1, v2); }
    static Vector4 Max(const Vector4& v1, const Vector4& v2) noexcept { return XMVectorMax(v1, v2); }
    static Vector4 Lerp(const Vector4& v1, const Vector4& v2, float t) noexcept { return XMVectorLerp(v1, v2, t); }
    // Loads v as (x, y, 0, 1) and returns the full product without the divide by w that
    // Vector2::Transform does. With a projection matrix, w holds the value still to divide by.
    static Vector4 Transform(const Vector2& v, const Matrix& m) noexcept;
    // Loads v as (x, y, z, 1), so translation applies; there is no divide by w.
    static Vector4 Transform(const Vector3& v, const Matrix& m) noexcept;
    // Full four-component product. Translation applies in proportion to v.w, so a direction with w
    // = 0 is not moved.
    static Vector4 Transform(const Vector4& v, const Matrix& m) noexcept;

    static const Vector4 Zero;
    static const Vector4 One;
    static const Vector4 UnitX;
    static const Vector4 UnitY;
    static const Vector4 UnitZ;
    static const Vector4 UnitW;
};

inline Vector4 operator+(const Vector4& a, const Vector4& b) noexcept { return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4 operator-(const Vector4& a, const Vector4& b) noexcept { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4 operator*(const Vector4& a, const Vector4& b) noexcept { return Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline Vector4 operator/(const Vector4& a, const Vector4& b) noexcept { return Vector4(a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w); }
inline Vector4 operator*(const Vector4& V, float S) noexcept { return Vector4(V.x * S, V.y * S, V.z * S, V.w * S); }
inline Vector4 operator*(float S, const Vector4& V) noexcept { return Vector4(V.x * S, V.y * S, V.z * S, V.w * S); }
inline Vector4 operator/(const Vector4& V, float S) noexcept { return Vector4(V.x / S, V.y / S, V.z / S, V.w / S); }

inline constexpr Vector4 Vector4::Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::One{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::UnitX{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::UnitY{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::UnitZ{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr Vector4 Vector4::UnitW{0.0f, 0.0f, 0.0f, 1.0f};

// ---------------------------------------------------------------- Quaternion
struct Quaternion : public XMFLOAT4 {
    // The identity rotation (0, 0, 0, 1) by default, unlike the zero vectors.
    constexpr Quaternion() noexcept : XMFLOAT4(0.0f, 0.0f, 0.0f, 1.0f) {}
    constexpr Quaternion(float ix, float iy, float iz, float iw) noexcept : XMFLOAT4(ix, iy, iz, iw) {}
    // v is the vector part and scalar the w part. This is not axis-angle; CreateFromAxisAngle
    // builds that.
    constexpr Quaternion(const Vector3& v, float scalar) noexcept : XMFLOAT4(v.x, v.y, v.z, scalar) {}
    explicit constexpr Quaternion(const Vector4& v) noexcept : XMFLOAT4(v.x, v.y, v.z, v.w) {}
    explicit Quaternion(const float* pArray) noexcept : XMFLOAT4(pArray) {}
    Quaternion(FXMVECTOR V) noexcept : XMFLOAT4(V.m128_f32[0], V.m128_f32[1], V.m128_f32[2], V.m128_f32[3]) {}
    Quaternion(const XMFLOAT4& q) noexcept : XMFLOAT4(q.x, q.y, q.z, q.w) {}
    explicit Quaternion(const XMVECTORF32& F) noexcept : XMFLOAT4(F.f[0], F.f[1], F.f[2], F.f[3]) {}

    operator XMVECTOR() const noexcept { return XMLoadFloat4(this); }

    // Exact comparison. q and -q are the same rotation, yet they compare unequal.
    bool operator==(const Quaternion& q) const noexcept { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternion& q) const noexcept { return !(*this == q); }

    // Adds component by component; it does not compose rotations, which *= does.
    Quaternion& operator+=(const Quaternion& q) noexcept { x += q.x; y += q.y; z += q.z; w += q.w; return *this; }
    Quaternion& operator-=(const Quaternion& q) noexcept { x -= q.x; y -= q.y; z -= q.z; w -= q.w; return *this; }
    // q1 *= q2: the rotation q1 followed by q2.
    Quaternion& operator*=(const Quaternion& q) noexcept { *this = XMQuaternionMultiply(*this, q); return *this; }
    // Scaling changes the length, so the result also scales vectors until it is normalised.
    Quaternion& operator*=(float S) noexcept { x *= S; y *= S; z *= S; w *= S; return *this; }
    // Multiplies by the inverse of q, taking q back off the end of a composition.
    Quaternion& operator/=(const Quaternion& q) noexcept {
        *this = XMQuaternionMultiply(*this, XMQuaternionInverse(q));
        return *this;
    }

    Quaternion operator+() const noexcept { return *this; }
    // Negating all four components gives the same rotation, reached along the other arc.
    Quaternion operator-() const noexcept { return Quaternion(-x, -y, -z, -w); }

    float Length() const noexcept { return std::sqrt(LengthSquared()); }
    float LengthSquared() const noexcept { return x * x + y * y + z * z + w * w; }
    void Normalize() noexcept { *this = XMQuaternionNormalize(*this); }
    void Normalize(Quaternion& result) const noexcept { result = XMQuaternionNormalize(*this); }
    // Negates the vector part only. For a unit quaternion this is the inverse, without the
    // division that Inverse does.
    void Conjugate() noexcept { x = -x; y = -y; z = -z; }
    void Conjugate(Quaternion& result) const noexcept { result = Quaternion(-x, -y, -z, w); }
    // Conjugate divided by the squared length, so non-unit quaternions invert too.
    void Inverse(Quaternion& result) const noexcept { result = XMQuaternionInverse(*this); }
    // For unit quaternions, a negative result means the two lie on opposite hemispheres. Lerp
    // below branches on that sign.
    float Dot(const Quaternion& q) const noexcept { return x * q.x + y * q.y + z * q.z + w * q.w; }

    // The angle is in radians. XMQuaternionRotationAxis normalises the axis, so any nonzero length
    // works.
    static Quaternion CreateFromAxisAngle(const Vector3& axis, float angle) noexcept {
        return XMQuaternionRotationAxis(axis, angle);
    }
    // Reorders the arguments, because DirectXMath takes pitch first, then yaw, then roll.
    static Quaternion CreateFromYawPitchRoll(float yaw, float pitch, float roll) noexcept {
        return XMQuaternionRotationRollPitchYaw(pitch, yaw, roll);
    }
    // angles: x pitch, y yaw, z roll.
    static Quaternion CreateFromYawPitchRoll(const Vector3& angles) noexcept {
        // Passed through unchanged, because the vector already holds pitch first, as DirectXMath
        // expects.
        return XMQuaternionRotationRollPitchYaw(angles.x, angles.y, angles.z);
    }
    static Quaternion CreateFromRotationMatrix(const Matrix& M) noexcept;

    // Normalised linear blend along the shorter arc.
    static Quaternion Lerp(const Quaternion& q1, const Quaternion& q2, float t) noexcept {
        const XMVECTOR a = q1, b = q2;
        XMVECTOR r;
        // When the dot is negative, subtracting t·b blends toward -q2, the same rotation as q2, so
        // the path takes the shorter arc. Without this branch, identity and (0, 0, 0, -1), which
        // is also identity, would average to zero at t = 0.5.
        if (XMVectorGetX(XMVector4Dot(a, b)) >= 0.0f)
            r = XMVectorAdd(XMVectorScale(a, 1.0f - t), XMVectorScale(b, t));
        else
            r = XMVectorSubtract(XMVectorScale(a, 1.0f - t), XMVectorScale(b, t));
        // A linear blend of unit quaternions is shorter than 1. Halfway between identity and a 90°
        // turn about z, (0, 0, 0.707, 0.707), gives (0, 0, 0.354, 0.854) of length 0.924, which
        // normalises to the 45° turn.
        return XMQuaternionNormalize(r);
    }
    // Moves at constant angular speed, unlike Lerp, at the cost of trigonometry.
    static Quaternion Slerp(const Quaternion& q1, const Quaternion& q2, float t) noexcept {
        return XMQuaternionSlerp(q1, q2, t);
    }
    // Concatenate(q1, q2) applies q2 first, then q1 (the reverse of q1 * q2).
    static Quaternion Concatenate(const Quaternion& q1, const Quaternion& q2) noexcept {
        // The arguments are swapped so that q2 is applied first.
        return XMQuaternionMultiply(q2, q1);
    }

    static const Quaternion Identity;
};

inline Quaternion operator+(const Quaternion& a, const Quaternion& b) noexcept {
    return Quaternion(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Quaternion operator-(const Quaternion& a, const Quaternion& b) noexcept {
    return Quaternion(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
// Rotation a followed by b, the same order as operator*=.
inline Quaternion operator*(const Quaternion& a, const Quaternion& b) noexcept { return XMQuaternionMultiply(a, b); }
inline Quaternion operator*(const Quaternion& Q, float S) noexcept { return Quaternion(Q.x * S, Q.y * S, Q.z * S, Q.w * S); }
inline Quaternion operator*(float S, const Quaternion& Q) noexcept { return Q * S; }
// a times the inverse of b, so (q1 * q2) / q2 gives back q1.
inline Quaternion operator/(const Quaternion& a, const Quaternion& b) noexcept {
    return XMQuaternionMultiply(a, XMQuaternionInverse(b));
}

inline constexpr Quaternion Quaternion::Identity{0.0f, 0.0f, 0.0f, 1.0f};

// ---------------------------------------------------------------- Matrix
// 16 floats, row-major, row vectors; identity by default.
struct Matrix : public XMFLOAT4X4 {
    // Identity by default, so an unset transform leaves geometry unchanged.
    constexpr Matrix() noexcept
        : XMFLOAT4X4(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f) {}
    // Arguments go row by row, so m30, m31 and m32 hold the translation.
    constexpr Matrix(float m00, float m01, float m02, float m03,
                     float m10, float m11, float m12, float m13,
                     float m20, float m21, float m22, float m23,
                     float m30, float m31, float m32, float m33) noexcept
        : XMFLOAT4X4(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33) {}
    // Three basis rows, zero translation and a last column of (0, 0, 0, 1).
    explicit constexpr Matrix(const Vector3& r0, const Vector3& r1, const Vector3& r2) noexcept
        : XMFLOAT4X4(r0.x, r0.y, r0.z, 0.0f, r1.x, r1.y, r1.z, 0.0f, r2.x, r2.y, r2.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f) {}
    explicit constexpr Matrix(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3) noexcept
        : XMFLOAT4X4(r0.x, r0.y, r0.z, r0.w, r1.x, r1.y, r1.z, r1.w, r2.x, r2.y, r2.z, r2.w, r3.x, r3.y, r3.z, r3.w) {}
    Matrix(const XMFLOAT4X4& M) noexcept : XMFLOAT4X4(M) {}
    // Fills the upper-left 3x3 and leaves the translation at zero.
    Matrix(const XMFLOAT3X3& M) noexcept
        : XMFLOAT4X4(M._11, M._12, M._13, 0.0f, M._21, M._22, M._23, 0.0f, M._31, M._32, M._33, 0.0f,
                     0.0f, 0.0f, 0.0f, 1.0f) {}
    // The 4x3's fourth row becomes the translation, and the last column is filled with (0, 0, 0,
    // 1).
    Matrix(const XMFLOAT4X3& M) noexcept
        : XMFLOAT4X4(M._11, M._12, M._13, 0.0f, M._21, M._22, M._23, 0.0f, M._31, M._32, M._33, 0.0f,
                     M._41, M._42, M._43, 1.0f) {}
    // Reads 16 floats in row order.
    explicit Matrix(const float* pArray) noexcept : XMFLOAT4X4(pArray) {}
    Matrix(CXMMATRIX M) noexcept { XMStoreFloat4x4(this, M); }

    Matrix(const Matrix&) = default;
    Matrix& operator=(const Matrix&) = default;
    // Goes through the converting constructor, so parts the source lacks are reset: assigning an
    // XMFLOAT3X3 clears the translation.
    Matrix& operator=(const XMFLOAT3X3& M) noexcept { return *this = Matrix(M); }
    Matrix& operator=(const XMFLOAT4X3& M) noexcept { return *this = Matrix(M); }

    // Implicit, so a Matrix can go into any DirectXMath function that takes an XMMATRIX.
    operator XMMATRIX() const noexcept { return XMLoadFloat4x4(this); }

    // Compares all 16 entries exactly, with no tolerance.
    bool operator==(const Matrix& M) const noexcept {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (m[r][c] != M.m[r][c]) return false;
        return true;
    }
    bool operator!=(const Matrix& M) const noexcept { return !(*this == M); }

    Matrix& operator+=(const Matrix& M) noexcept {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] += M.m[r][c];
        return *this;
    }
    Matrix& operator-=(const Matrix& M) noexcept {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] -= M.m[r][c];
        return *this;
    }
    // Computes *this times M: the current transform first, then M.
    Matrix& operator*=(const Matrix& M) noexcept { return *this = XMMatrixMultiply(*this, M); }
    Matrix& operator*=(float S) noexcept {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] *= S;
        return *this;
    }
    Matrix& operator/=(float S) noexcept {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] /= S;
        return *this;
    }
    // Element by element.
    Matrix& operator/=(const Matrix& M) noexcept {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] /= M.m[r][c];
        return *this;
    }

    Matrix operator+() const noexcept { return *this; }
    // Negates every entry, the last row and column included.
    Matrix operator-() const noexcept { Matrix R = *this; R *= -1.0f; return R; }

    // Basis rows. Forward() is -z (third row negated), Backward() the third row.
    Vector3 Up() const noexcept { return Vector3(_21, _22, _23); }
    // Each setter writes only the three entries of its row, leaving the last column alone, and
    // nothing re-orthonormalises the basis. Down stores its argument negated in the second row.
    void Up(const Vector3& v) noexcept { _21 = v.x; _22 = v.y; _23 = v.z; }
    Vector3 Down() const noexcept { return Vector3(-_21, -_22, -_23); }
    void Down(const Vector3& v) noexcept { _21 = -v.x; _22 = -v.y; _23 = -v.z; }
    Vector3 Right() const noexcept { return Vector3(_11, _12, _13); }
    void Right(const Vector3& v) noexcept { _11 = v.x; _12 = v.y; _13 = v.z; }
    Vector3 Left() const noexcept { return Vector3(-_11, -_12, -_13); }
    void Left(const Vector3& v) noexcept { _11 = -v.x; _12 = -v.y; _13 = -v.z; }
    Vector3 Forward() const noexcept { return Vector3(-_31, -_32, -_33); }
    // Stores v negated, so Forward(v) followed by Backward() returns -v.
    void Forward(const Vector3& v) noexcept { _31 = -v.x; _32 = -v.y; _33 = -v.z; }
    Vector3 Backward() const noexcept { return Vector3(_31, _32, _33); }
    void Backward(const Vector3& v) noexcept { _31 = v.x; _32 = v.y; _33 = v.z; }
    // The fourth row, where the Create functions place translation.
    Vector3 Translation() const noexcept { return Vector3(_41, _42, _43); }
    void Translation(const Vector3& v) noexcept { _41 = v.x; _42 = v.y; _43 = v.z; }

    // All three outputs are written even when XMMatrixDecompose returns false, so test the result
    // before using them.
    bool Decompose(Vector3& scale, Quaternion& rotation, Vector3& translation) noexcept {
        XMVECTOR s, r, t;
        const bool ok = XMMatrixDecompose(&s, &r, &t, *this);
        scale = s;
        rotation = r;
        translation = t;
        return ok;
    }
    Matrix Transpose() const noexcept { return XMMatrixTranspose(*this); }
    void Transpose(Matrix& result) const noexcept { result = XMMatrixTranspose(*this); }
    // XMMatrixInverse divides by the determinant, so a singular matrix (Determinant() == 0) gives
    // non-finite entries.
    Matrix Invert() const noexcept { return XMMatrixInverse(nullptr, *this); }
    void Invert(Matrix& result) const noexcept { result = XMMatrixInverse(nullptr, *this); }
    float Determinant() const noexcept { return XMVectorGetX(XMMatrixDeterminant(*this)); }

    // Translation goes in the fourth row: CreateTranslation(1, 2, 3) sets _41 = 1, _42 = 2 and _43
    // = 3.
    static Matrix CreateTranslation(const Vector3& position) noexcept {
        return XMMatrixTranslation(position.x, position.y, position.z);
    }
    static Matrix CreateTranslation(float x, float y, float z) noexcept { return XMMatrixTranslation(x, y, z); }
    // The scales go on the diagonal.
    static Matrix CreateScale(const Vector3& scales) noexcept { return XMMatrixScaling(scales.x, scales.y, scales.z); }
    static Matrix CreateScale(float xs, float ys, float zs) noexcept { return XMMatrixScaling(xs, ys, zs); }
    static Matrix CreateScale(float scale) noexcept { return XMMatrixScaling(scale, scale, scale); }
    // Angles are in radians.
    static Matrix CreateRotationX(float radians) noexcept { return XMMatrixRotationX(radians); }
    static Matrix CreateRotationY(float radians) noexcept { return XMMatrixRotationY(radians); }
    static Matrix CreateRotationZ(float radians) noexcept { return XMMatrixRotationZ(radians); }
    // XMMatrixRotationAxis normalises the axis, so any nonzero length works.
    static Matrix CreateFromAxisAngle(const Vector3& axis, float angle) noexcept {
        return XMMatrixRotationAxis(axis, angle);
    }
    // Right-handed, as SimpleMath defines them.
    static Matrix CreatePerspectiveFieldOfView(float fov, float aspectRatio, float nearPlane, float farPlane) noexcept {
        // fov is the vertical angle in radians. The camera looks along -z, and depth from
        // nearPlane to farPlane maps to 0 to 1.
        return XMMatrixPerspectiveFovRH(fov, aspectRatio, nearPlane, farPlane);
    }
    // width and height are the size of the view volume at the near plane.
    static Matrix CreatePerspective(float width, float height, float nearPlane, float farPlane) noexcept {
        return XMMatrixPerspectiveRH(width, height, nearPlane, farPlane);
    }
    static Matrix CreatePerspectiveOffCenter(float left, float right, float bottom, float top, float nearPlane,
                                             float farPlane) noexcept {
        return XMMatrixPerspectiveOffCenterRH(left, right, bottom, top, nearPlane, farPlane);
    }
    // Parallel projection of a width × height box along -z, with depth between the planes mapped
    // to 0 to 1.
    static Matrix CreateOrthographic(float width, float height, float zNearPlane, float zFarPlane) noexcept {
        return XMMatrixOrthographicRH(width, height, zNearPlane, zFarPlane);
    }
    static Matrix CreateOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                              float zFarPlane) noexcept {
        return XMMatrixOrthographicOffCenterRH(left, right, bottom, top, zNearPlane, zFarPlane);
    }
    static Matrix CreateLookAt(const Vector3& position, const Vector3& target, const Vector3& up) noexcept {
        // If position equals target, or up is parallel to the line between them, the basis is
        // undefined.
        return XMMatrixLookAtRH(position, target, up);
    }
    // World matrix at position whose Forward() is forward and Up() lies in the
    // plane of up and forward.
    static Matrix CreateWorld(const Vector3& position, const Vector3& forward, const Vector3& up) noexcept {
        // The third row holds -forward, so Forward() reads back the normalised forward.
        const XMVECTOR zaxis = XMVector3Normalize(XMVectorNegate(forward));
        // Computes up × z. If up is parallel to forward, the cross product is zero and stays zero,
        // which collapses the basis.
        const XMVECTOR xaxis = XMVector3Normalize(XMVector3Cross(up, zaxis));
        // Recomputed from z and x, so the rows are orthonormal even when up was not perpendicular
        // to forward. Both inputs are unit length and perpendicular, so no normalising is needed.
        const XMVECTOR yaxis = XMVector3Cross(zaxis, xaxis);
        // Forward (0, 0, -1) and up (0, 1, 0) give z = (0, 0, 1), x = (1, 0, 0) and y = (0, 1, 0),
        // the identity rotation.
        Matrix R{Vector3(xaxis), Vector3(yaxis), Vector3(zaxis)};
        R.Translation(position);
        return R;
    }
    // quat should have unit length; otherwise the matrix also scales.
    static Matrix CreateFromQuaternion(const Quaternion& quat) noexcept { return XMMatrixRotationQuaternion(quat); }
    static Matrix CreateFromYawPitchRoll(float yaw, float pitch, float roll) noexcept {
        // Same reordering as Quaternion::CreateFromYawPitchRoll.
        return XMMatrixRotationRollPitchYaw(pitch, yaw, roll);
    }
    // angles: x pitch, y yaw, z roll.
    static Matrix CreateFromYawPitchRoll(const Vector3& angles) noexcept {
        // Passed through unchanged, as in Quaternion's vector overload.
        return XMMatrixRotationRollPitchYaw(angles.x, angles.y, angles.z);
    }
    static Matrix Lerp(const Matrix& M1, const Matrix& M2, float t) noexcept {
        Matrix R;
        // Blends element by element, so halfway between two rotations need not be a rotation.
        // Identity and CreateRotationZ(pi) average to _11 = _22 = 0, which flattens x and y.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) R.m[r][c] = M1.m[r][c] + (M2.m[r][c] - M1.m[r][c]) * t;
        return R;
    }
    // M followed by the rotation.
    static Matrix Transform(const Matrix& M, const Quaternion& rotation) noexcept {
        return XMMatrixMultiply(M, XMMatrixRotationQuaternion(rotation));
    }

    static const Matrix Identity;
};

inline Matrix operator+(const Matrix& M1, const Matrix& M2) noexcept { Matrix R = M1; R += M2; return R; }
inline Matrix operator-(const Matrix& M1, const Matrix& M2) noexcept { Matrix R = M1; R -= M2; return R; }
// M1 applied first, then M2.
inline Matrix operator*(const Matrix& M1, const Matrix& M2) noexcept { return XMMatrixMultiply(M1, M2); }
// A scalar on either side gives the same matrix.
inline Matrix operator*(const Matrix& M, float S) noexcept { Matrix R = M; R *= S; return R; }
inline Matrix operator*(float S, const Matrix& M) noexcept { Matrix R = M; R *= S; return R; }
inline Matrix operator/(const Matrix& M, float S) noexcept { Matrix R = M; R /= S; return R; }
// Divides element by element; it is not a multiplication by the inverse, as Quaternion's operator/
// is.
inline Matrix operator/(const Matrix& M1, const Matrix& M2) noexcept { Matrix R = M1; R /= M2; return R; }

// The default constructor's identity.
inline constexpr Matrix Matrix::Identity{};

// Holds only while deriving from the XMFLOAT bases adds no members or padding: 3 × 4 = 12, 4 × 4 =
// 16 and 16 × 4 = 64 bytes.
static_assert(sizeof(Matrix) == 64 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16,
              "SimpleMath types mirror the packed GPU layouts");

// ---------------------------------------------------------------- Color
// RGBA floats; opaque black by default.
struct Color : public XMFLOAT4 {
    // Alpha is 1 by default, so an unset colour is opaque.
    constexpr Color() noexcept : XMFLOAT4(0.0f, 0.0f, 0.0f, 1.0f) {}
    constexpr Color(float _r, float _g, float _b) noexcept : XMFLOAT4(_r, _g, _b, 1.0f) {}
    constexpr Color(float _r, float _g, float _b, float _a) noexcept : XMFLOAT4(_r, _g, _b, _a) {}
    explicit constexpr Color(const Vector3& clr) noexcept : XMFLOAT4(clr.x, clr.y, clr.z, 1.0f) {}
    // Alpha comes from clr.w.
    explicit constexpr Color(const Vector4& clr) noexcept : XMFLOAT4(clr.x, clr.y, clr.z, clr.w) {}
    explicit Color(const float* pArray) noexcept : XMFLOAT4(pArray) {}
    Color(FXMVECTOR V) noexcept : XMFLOAT4(V.m128_f32[0], V.m128_f32[1], V.m128_f32[2], V.m128_f32[3]) {}
    Color(const XMFLOAT4& c) noexcept : XMFLOAT4(c.x, c.y, c.z, c.w) {}
    explicit Color(const XMVECTORF32& F) noexcept : XMFLOAT4(F.f[0], F.f[1], F.f[2], F.f[3]) {}

    operator XMVECTOR() const noexcept { return XMLoadFloat4(this); }
    // Points at x, with y, z and w following, for calls that take four floats, such as a clear
    // colour. The pointer is valid only while the Color lives.
    operator const float*() const noexcept { return &x; }

    bool operator==(const Color& c) const noexcept { return x == c.x && y == c.y && z == c.z && w == c.w; }
    bool operator!=(const Color& c) const noexcept { return !(*this == c); }

    // r, g, b and a are the x, y, z and w of the base.
    float R() const noexcept { return x; }
    void R(float r) noexcept { x = r; }
    float G() const noexcept { return y; }
    void G(float g) noexcept { y = g; }
    float B() const noexcept { return z; }
    void B(float b) noexcept { z = b; }
    float A() const noexcept { return w; }
    void A(float a) noexcept { w = a; }

    Color& operator+=(const Color& c) noexcept { x += c.x; y += c.y; z += c.z; w += c.w; return *this; }
    Color& operator-=(const Color& c) noexcept { x -= c.x; y -= c.y; z -= c.z; w -= c.w; return *this; }
    // Works component by component, alpha included.
    Color& operator*=(const Color& c) noexcept { x *= c.x; y *= c.y; z *= c.z; w *= c.w; return *this; }
    Color& operator*=(float S) noexcept { x *= S; y *= S; z *= S; w *= S; return *this; }
    // A zero component in c gives infinity or NaN in that component.
    Color& operator/=(const Color& c) noexcept { x /= c.x; y /= c.y; z /= c.z; w /= c.w; return *this; }

    Color operator+() const noexcept { return *this; }
    // Negates alpha too, unlike Negate below.
    Color operator-() const noexcept { return Color(-x, -y, -z, -w); }

    Vector3 ToVector3() const noexcept { return Vector3(x, y, z); }
    Vector4 ToVector4() const noexcept { return Vector4(x, y, z, w); }

    // 1 - rgb, alpha kept.
    void Negate() noexcept { x = 1.0f - x; y = 1.0f - y; z = 1.0f - z; }
    void Negate(Color& result) const noexcept { result = Color(1.0f - x, 1.0f - y, 1.0f - z, w); }
    // Clamps all four components, alpha included, to [0, 1].
    void Saturate() noexcept { *this = XMVectorSaturate(*this); }
    void Saturate(Color& result) const noexcept { result = XMVectorSaturate(*this); }
    // rgb * alpha.
    void Premultiply() noexcept { x *= w; y *= w; z *= w; }
    void Premultiply(Color& result) const noexcept { result = Color(x * w, y * w, z * w, w); }

    // Same as operator*, alpha included: (1, 0.5, 0, 1) with (0.5, 0.5, 0.5, 0.5) gives (0.5,
    // 0.25, 0, 0.5).
    static Color Modulate(const Color& c1, const Color& c2) noexcept {
        return Color(c1.x * c2.x, c1.y * c2.y, c1.z * c2.z, c1.w * c2.w);
    }
    // t is unclamped, and alpha is blended too.
    static Color Lerp(const Color& c1, const Color& c2, float t) noexcept { return XMVectorLerp(c1, c2, t); }
};

inline Color operator+(const Color& a, const Color& b) noexcept { return Color(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Color operator-(const Color& a, const Color& b) noexcept { return Color(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Color operator*(const Color& a, const Color& b) noexcept { return Color(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline Color operator*(const Color& c, float S) noexcept { return Color(c.x * S, c.y * S, c.z * S, c.w * S); }
inline Color operator*(float S, const Color& c) noexcept { return c * S; }
inline Color operator/(const Color& a, const Color& b) noexcept { return Color(a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w); }

// ---------------------------------------------------------------- definitions needing later types
inline Vector2 Vector2::Transform(const Vector2& v, const Matrix& m) noexcept { return XMVector2TransformCoord(v, m); }
// Ignores translation: with CreateTranslation(1, 2, 3), (0, 1) stays (0, 1).
inline Vector2 Vector2::TransformNormal(const Vector2& v, const Matrix& m) noexcept {
    return XMVector2TransformNormal(v, m);
}
// Multiplies (x, y, z, 1) by m and divides by w. With CreateTranslation(1, 2, 3), the origin
// becomes (1, 2, 3).
inline Vector3 Vector3::Transform(const Vector3& v, const Matrix& m) noexcept { return XMVector3TransformCoord(v, m); }
inline Vector3 Vector3::Transform(const Vector3& v, const Quaternion& q) noexcept { return XMVector3Rotate(v, q); }
// Uses the upper 3x3 only.
inline Vector3 Vector3::TransformNormal(const Vector3& v, const Matrix& m) noexcept {
    return XMVector3TransformNormal(v, m);
}
// The four-component results of these three are not divided by w.
inline Vector4 Vector4::Transform(const Vector2& v, const Matrix& m) noexcept { return XMVector2Transform(v, m); }
inline Vector4 Vector4::Transform(const Vector3& v, const Matrix& m) noexcept { return XMVector3Transform(v, m); }
inline Vector4 Vector4::Transform(const Vector4& v, const Matrix& m) noexcept { return XMVector4Transform(v, m); }
// M should be a pure rotation; any scale in it yields a quaternion that does not describe M.
inline Quaternion Quaternion::CreateFromRotationMatrix(const Matrix& M) noexcept { return XMQuaternionRotationMatrix(M); }

} // namespace DirectX::SimpleMath
