// Vector, matrix and quaternion maths with the DirectXMath conventions:
// row vectors (v * M), row-major storage with the translation in the fourth
// row, left-handed view and projection helpers, quaternions stored (x, y, z, w).
// Plain single-precision C++; no SIMD. Small operations are inline here, the
// larger ones live in Src/Platform/Math.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#ifndef XM_CALLCONV
#define XM_CALLCONV
#endif
#ifndef XM_CONST
// At namespace scope a constexpr variable is also const and so has internal linkage, so each
// translation unit that includes this header gets its own copy of the constants below.
#define XM_CONST constexpr
#endif
#ifndef XMGLOBALCONST
// Inline constexpr gives a variable one shared definition across all translation units instead of
// a copy per unit; a definition made before this header is included takes precedence.
#define XMGLOBALCONST inline constexpr
#endif

namespace DirectX {

// ---- constants ----
XM_CONST float XM_PI = 3.141592654f;
// These are float approximations. XM_2PI and XM_1DIV2PI are the pair XMScalarModAngle uses to
// count whole turns, and the degree and radian helpers divide by XM_PI.
XM_CONST float XM_2PI = 6.283185307f;
XM_CONST float XM_1DIVPI = 0.318309886f;
XM_CONST float XM_1DIV2PI = 0.159154943f;
XM_CONST float XM_PIDIV2 = 1.570796327f;
XM_CONST float XM_PIDIV4 = 0.785398163f;

// Per-lane masks with all 32 bits clear or all 32 bits set.
XM_CONST uint32_t XM_SELECT_0 = 0x00000000;
XM_CONST uint32_t XM_SELECT_1 = 0xFFFFFFFF;

// ---- register types ----
struct XMVECTOR {
    // Lanes 0 to 3 hold x, y, z and w, so 16 bytes with no padding, as the static_assert below
    // checks. Every operation in this header reads and writes these four floats directly.
    // FXMVECTOR, GXMVECTOR and HXMVECTOR pass a const copy by value, CXMVECTOR a const reference.
    // XM_CALLCONV expands to nothing unless it was defined before this header.
    float m128_f32[4];
};

using FXMVECTOR = const XMVECTOR;
using GXMVECTOR = const XMVECTOR;
using HXMVECTOR = const XMVECTOR;
using CXMVECTOR = const XMVECTOR&;

// A vector constant written as four floats ({ { { x, y, z, w } } }).
struct XMVECTORF32 {
    // The float member comes first, so a braced initialiser fills f, and that member is what both
    // conversions below read.
    union {
        float f[4];
        XMVECTOR v;
    };
    // Builds a new vector from the four floats rather than returning the union's vector member.
    operator XMVECTOR() const noexcept { return XMVECTOR{{f[0], f[1], f[2], f[3]}}; }
    // The pointer is into this object's own array and stays valid only while the object lives; a
    // temporary constant gives a pointer that dies with the full expression.
    operator const float*() const noexcept { return f; }
};

// The forward declaration lets FXMMATRIX and CXMMATRIX be named in the member signatures below
// before the class body is complete.
struct XMMATRIX;
using FXMMATRIX = const XMMATRIX&;
using CXMMATRIX = const XMMATRIX&;

struct XMMATRIX {
    // Three views of the same 64 bytes. r[i] is row i as a vector, _RC names row R and column C
    // counting from 1, and m[row][column] counts from 0, so _41 is m[3][0] and the first lane of
    // r[3].
    union {
        XMVECTOR r[4];
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };

    // Defaulted, so a plain declared XMMATRIX holds indeterminate values until assigned; use
    // XMMatrixIdentity when a known start is needed.
    XMMATRIX() = default;
    constexpr XMMATRIX(FXMVECTOR R0, FXMVECTOR R1, FXMVECTOR R2, CXMVECTOR R3) noexcept : r{R0, R1, R2, R3} {}
    constexpr XMMATRIX(float m00, float m01, float m02, float m03,
                       float m10, float m11, float m12, float m13,
                       float m20, float m21, float m22, float m23,
                       float m30, float m31, float m32, float m33) noexcept
        : r{XMVECTOR{{m00, m01, m02, m03}}, XMVECTOR{{m10, m11, m12, m13}},
            XMVECTOR{{m20, m21, m22, m23}}, XMVECTOR{{m30, m31, m32, m33}}} {}
    // Reads exactly 16 floats in row-major order: p[4*r + c] becomes m[r][c], so p[12], p[13] and
    // p[14] land in the fourth row.
    explicit XMMATRIX(const float* p) noexcept
        : r{XMVECTOR{{p[0], p[1], p[2], p[3]}}, XMVECTOR{{p[4], p[5], p[6], p[7]}},
            XMVECTOR{{p[8], p[9], p[10], p[11]}}, XMVECTOR{{p[12], p[13], p[14], p[15]}}} {}

    // No bounds check. Row and column must each be below 4.
    float operator()(size_t row, size_t column) const noexcept { return m[row][column]; }
    float& operator()(size_t row, size_t column) noexcept { return m[row][column]; }

    XMMATRIX operator+() const noexcept { return *this; }
    // The arithmetic operators declared here are defined inline at the end of the namespace, after
    // XMMatrixMultiply has been declared.
    XMMATRIX operator-() const noexcept;

    XMMATRIX& operator+=(FXMMATRIX M) noexcept;
    XMMATRIX& operator-=(FXMMATRIX M) noexcept;
    // Matrix product, not element-wise. M is applied after the current matrix, because *this
    // becomes XMMatrixMultiply(*this, M).
    XMMATRIX& operator*=(FXMMATRIX M) noexcept;
    XMMATRIX& operator*=(float S) noexcept;
    XMMATRIX& operator/=(float S) noexcept;

    XMMATRIX operator+(FXMMATRIX M) const noexcept;
    XMMATRIX operator-(FXMMATRIX M) const noexcept;
    XMMATRIX operator*(FXMMATRIX M) const noexcept;
    XMMATRIX operator*(float S) const noexcept;
    XMMATRIX operator/(float S) const noexcept;

    // Lets the scalar appear on the left. It forwards to the member operator, so S * M and M * S
    // give identical results.
    friend XMMATRIX operator*(float S, FXMMATRIX M) noexcept { return M * S; }
};

// ---- storage types ----
struct XMFLOAT2 {
    float x, y;
    // Like every storage type here, the default constructor leaves the members uninitialised.
    XMFLOAT2() = default;
    constexpr XMFLOAT2(float _x, float _y) noexcept : x(_x), y(_y) {}
    // Reads p[0] and p[1]; p must point at two readable floats.
    explicit XMFLOAT2(const float* p) noexcept : x(p[0]), y(p[1]) {}
};

struct XMFLOAT3 {
    float x, y, z;
    XMFLOAT3() = default;
    constexpr XMFLOAT3(float _x, float _y, float _z) noexcept : x(_x), y(_y), z(_z) {}
    // Reads p[0] to p[2]; p must point at three readable floats.
    explicit XMFLOAT3(const float* p) noexcept : x(p[0]), y(p[1]), z(p[2]) {}
};

struct XMFLOAT4 {
    float x, y, z, w;
    XMFLOAT4() = default;
    constexpr XMFLOAT4(float _x, float _y, float _z, float _w) noexcept : x(_x), y(_y), z(_z), w(_w) {}
    // Reads p[0] to p[3]; p must point at four readable floats.
    explicit XMFLOAT4(const float* p) noexcept : x(p[0]), y(p[1]), z(p[2]), w(p[3]) {}
};

// The aligned variants inherit the base constructors. alignas(16) rounds sizeof up to a multiple
// of 16, so an XMFLOAT2A or XMFLOAT3A occupies 16 bytes in arrays. Their load and store functions
// only forward to the unaligned ones.
struct alignas(16) XMFLOAT2A : XMFLOAT2 { using XMFLOAT2::XMFLOAT2; XMFLOAT2A() = default; };
struct alignas(16) XMFLOAT3A : XMFLOAT3 { using XMFLOAT3::XMFLOAT3; XMFLOAT3A() = default; };
struct alignas(16) XMFLOAT4A : XMFLOAT4 { using XMFLOAT4::XMFLOAT4; XMFLOAT4A() = default; };

struct XMINT2 {
    int32_t x, y;
    XMINT2() = default;
    constexpr XMINT2(int32_t _x, int32_t _y) noexcept : x(_x), y(_y) {}
};

// Nine packed floats, 36 bytes, with no fourth row or column. XMLoadFloat3x3 adds a zero
// translation and a 1 in _44.
struct XMFLOAT3X3 {
    union {
        struct {
            float _11, _12, _13;
            float _21, _22, _23;
            float _31, _32, _33;
        };
        float m[3][3];
    };
    XMFLOAT3X3() = default;
    constexpr XMFLOAT3X3(float m00, float m01, float m02,
                         float m10, float m11, float m12,
                         float m20, float m21, float m22) noexcept
        : _11(m00), _12(m01), _13(m02), _21(m10), _22(m11), _23(m12), _31(m20), _32(m21), _33(m22) {}
    float operator()(size_t row, size_t column) const noexcept { return m[row][column]; }
    float& operator()(size_t row, size_t column) noexcept { return m[row][column]; }
};

// Four rows of three floats, 48 bytes. The fourth row is the translation; the fourth column of a
// full matrix is dropped on store and rebuilt as 0, 0, 0, 1 on load.
struct XMFLOAT4X3 {
    union {
        struct {
            float _11, _12, _13;
            float _21, _22, _23;
            float _31, _32, _33;
            float _41, _42, _43;
        };
        float m[4][3];
    };
    XMFLOAT4X3() = default;
    constexpr XMFLOAT4X3(float m00, float m01, float m02,
                         float m10, float m11, float m12,
                         float m20, float m21, float m22,
                         float m30, float m31, float m32) noexcept
        : _11(m00), _12(m01), _13(m02), _21(m10), _22(m11), _23(m12),
          _31(m20), _32(m21), _33(m22), _41(m30), _42(m31), _43(m32) {}
    float operator()(size_t row, size_t column) const noexcept { return m[row][column]; }
    float& operator()(size_t row, size_t column) noexcept { return m[row][column]; }
};

// Same element layout as XMMATRIX but without the row vectors, for storage and upload. Load and
// store copy element by element.
struct XMFLOAT4X4 {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
    XMFLOAT4X4() = default;
    constexpr XMFLOAT4X4(float m00, float m01, float m02, float m03,
                         float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23,
                         float m30, float m31, float m32, float m33) noexcept
        : _11(m00), _12(m01), _13(m02), _14(m03),
          _21(m10), _22(m11), _23(m12), _24(m13),
          _31(m20), _32(m21), _33(m22), _34(m23),
          _41(m30), _42(m31), _43(m32), _44(m33) {}
    // Same row-major reading as the XMMATRIX pointer constructor: 16 floats, p[4*r + c] to
    // m[r][c].
    explicit XMFLOAT4X4(const float* p) noexcept
        : XMFLOAT4X4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7],
                     p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]) {}
    float operator()(size_t row, size_t column) const noexcept { return m[row][column]; }
    float& operator()(size_t row, size_t column) noexcept { return m[row][column]; }
};

// Adds only 16-byte alignment. Size and element order match XMFLOAT4X4, so the A load and store
// forward to the plain ones.
struct alignas(16) XMFLOAT4X4A : XMFLOAT4X4 { using XMFLOAT4X4::XMFLOAT4X4; XMFLOAT4X4A() = default; };

static_assert(sizeof(XMVECTOR) == 16 && sizeof(XMMATRIX) == 64 && sizeof(XMFLOAT4X4) == 64,
              "matrices are uploaded as 16 packed floats, row k at byte 16k");

// ---- scalar helpers ----
constexpr float XMConvertToRadians(float fDegrees) noexcept { return fDegrees * (XM_PI / 180.0f); }
// For example 90 degrees gives 90 * (3.141592654 / 180), about 1.5707964 radians;
// XMConvertToDegrees multiplies by the inverse factor.
constexpr float XMConvertToDegrees(float fRadians) noexcept { return fRadians * (180.0f / XM_PI); }

// Any comparison with NaN is false, so when either argument is NaN, XMMin and XMMax both return b.
// The vector min, max, clamp and saturate below inherit this lane by lane.
template <class T> inline T XMMin(T a, T b) noexcept { return (a < b) ? a : b; }
template <class T> inline T XMMax(T a, T b) noexcept { return (a > b) ? a : b; }

// Both pointers must be valid and writable. The two values come from two separate standard calls.
inline void XMScalarSinCos(float* pSin, float* pCos, float Value) noexcept {
    *pSin = std::sin(Value);
    *pCos = std::cos(Value);
}
inline float XMScalarSin(float Value) noexcept { return std::sin(Value); }
inline float XMScalarCos(float Value) noexcept { return std::cos(Value); }
inline float XMScalarASin(float Value) noexcept { return std::asin(Value); }
inline float XMScalarACos(float Value) noexcept { return std::acos(Value); }
// The test is inclusive, so a difference exactly equal to Epsilon counts as near. Any NaN input
// gives false.
inline bool XMScalarNearEqual(float S1, float S2, float Epsilon) noexcept { return std::fabs(S1 - S2) <= Epsilon; }
// Wraps an angle into [-pi, pi).
inline float XMScalarModAngle(float Angle) noexcept {
    // Shifting by pi first makes the floor count whole turns with the wanted range centred on
    // zero. Angle 4 gives a = 7.1416, a / 2pi = 1.137, floor 1, then 7.1416 - 6.2832 - 3.1416 =
    // -2.2832, which is 4 - 2pi.
    float a = Angle + XM_PI;
    // Floor rather than truncation keeps negative angles correct. Angle -4 gives a = -0.858, q =
    // -1, and the result is -0.858 + 6.2832 - 3.1416 = 2.2832.
    float q = std::floor(a * XM_1DIV2PI);
    return (a - q * XM_2PI) - XM_PI;
}

// ---- vector construction and access ----
inline XMVECTOR XMVectorSet(float x, float y, float z, float w) noexcept { return XMVECTOR{{x, y, z, w}}; }
// Construction helpers return a fresh vector by value. The splats copy one lane of V into all four
// lanes.
inline XMVECTOR XMVectorZero() noexcept { return XMVECTOR{{0.0f, 0.0f, 0.0f, 0.0f}}; }
inline XMVECTOR XMVectorReplicate(float v) noexcept { return XMVECTOR{{v, v, v, v}}; }
inline XMVECTOR XMVectorSplatOne() noexcept { return XMVectorReplicate(1.0f); }
inline XMVECTOR XMVectorSplatX(FXMVECTOR V) noexcept { return XMVectorReplicate(V.m128_f32[0]); }
inline XMVECTOR XMVectorSplatY(FXMVECTOR V) noexcept { return XMVectorReplicate(V.m128_f32[1]); }
inline XMVECTOR XMVectorSplatZ(FXMVECTOR V) noexcept { return XMVectorReplicate(V.m128_f32[2]); }
inline XMVECTOR XMVectorSplatW(FXMVECTOR V) noexcept { return XMVectorReplicate(V.m128_f32[3]); }

inline float XMVectorGetX(FXMVECTOR V) noexcept { return V.m128_f32[0]; }
inline float XMVectorGetY(FXMVECTOR V) noexcept { return V.m128_f32[1]; }
inline float XMVectorGetZ(FXMVECTOR V) noexcept { return V.m128_f32[2]; }
inline float XMVectorGetW(FXMVECTOR V) noexcept { return V.m128_f32[3]; }
// The index is unchecked and must be 0 to 3; XMVectorSetByIndex has the same rule.
inline float XMVectorGetByIndex(FXMVECTOR V, size_t i) noexcept { return V.m128_f32[i]; }
// The setters copy V and change one lane; V itself is untouched.
inline XMVECTOR XMVectorSetX(FXMVECTOR V, float x) noexcept { XMVECTOR R = V; R.m128_f32[0] = x; return R; }
inline XMVECTOR XMVectorSetY(FXMVECTOR V, float y) noexcept { XMVECTOR R = V; R.m128_f32[1] = y; return R; }
inline XMVECTOR XMVectorSetZ(FXMVECTOR V, float z) noexcept { XMVECTOR R = V; R.m128_f32[2] = z; return R; }
inline XMVECTOR XMVectorSetW(FXMVECTOR V, float w) noexcept { XMVECTOR R = V; R.m128_f32[3] = w; return R; }
inline XMVECTOR XMVectorSetByIndex(FXMVECTOR V, float f, size_t i) noexcept { XMVECTOR R = V; R.m128_f32[i] = f; return R; }

// ---- component-wise arithmetic ----
inline XMVECTOR XMVectorAdd(FXMVECTOR a, FXMVECTOR b) noexcept {
    // Like the other arithmetic helpers, this acts on all four lanes, w included, so a point with
    // w = 1 plus a point with w = 1 gives w = 2.
    return XMVECTOR{{a.m128_f32[0] + b.m128_f32[0], a.m128_f32[1] + b.m128_f32[1],
                     a.m128_f32[2] + b.m128_f32[2], a.m128_f32[3] + b.m128_f32[3]}};
}
inline XMVECTOR XMVectorSubtract(FXMVECTOR a, FXMVECTOR b) noexcept {
    return XMVECTOR{{a.m128_f32[0] - b.m128_f32[0], a.m128_f32[1] - b.m128_f32[1],
                     a.m128_f32[2] - b.m128_f32[2], a.m128_f32[3] - b.m128_f32[3]}};
}
inline XMVECTOR XMVectorMultiply(FXMVECTOR a, FXMVECTOR b) noexcept {
    return XMVECTOR{{a.m128_f32[0] * b.m128_f32[0], a.m128_f32[1] * b.m128_f32[1],
                     a.m128_f32[2] * b.m128_f32[2], a.m128_f32[3] * b.m128_f32[3]}};
}
inline XMVECTOR XMVectorDivide(FXMVECTOR a, FXMVECTOR b) noexcept {
    // IEEE rules apply lane by lane: a nonzero value over zero gives an infinity and 0 / 0 gives
    // NaN. Nothing is trapped.
    return XMVECTOR{{a.m128_f32[0] / b.m128_f32[0], a.m128_f32[1] / b.m128_f32[1],
                     a.m128_f32[2] / b.m128_f32[2], a.m128_f32[3] / b.m128_f32[3]}};
}
// a * b + c, rounded after the product (no fused multiply-add).
inline XMVECTOR XMVectorMultiplyAdd(FXMVECTOR a, FXMVECTOR b, FXMVECTOR c) noexcept {
    // Because the product is rounded before the add, results can differ in the last bit from a
    // fused multiply-add.
    return XMVectorAdd(XMVectorMultiply(a, b), c);
}
inline XMVECTOR XMVectorScale(FXMVECTOR V, float s) noexcept {
    return XMVECTOR{{V.m128_f32[0] * s, V.m128_f32[1] * s, V.m128_f32[2] * s, V.m128_f32[3] * s}};
}
inline XMVECTOR XMVectorNegate(FXMVECTOR V) noexcept {
    return XMVECTOR{{-V.m128_f32[0], -V.m128_f32[1], -V.m128_f32[2], -V.m128_f32[3]}};
}
inline XMVECTOR XMVectorAbs(FXMVECTOR V) noexcept {
    return XMVECTOR{{std::fabs(V.m128_f32[0]), std::fabs(V.m128_f32[1]), std::fabs(V.m128_f32[2]), std::fabs(V.m128_f32[3])}};
}
inline XMVECTOR XMVectorSqrt(FXMVECTOR V) noexcept {
    return XMVECTOR{{std::sqrt(V.m128_f32[0]), std::sqrt(V.m128_f32[1]), std::sqrt(V.m128_f32[2]), std::sqrt(V.m128_f32[3])}};
}
// The one-lane divide is exact per IEEE, so a zero lane becomes an infinity with the sign of that
// zero.
inline XMVECTOR XMVectorReciprocal(FXMVECTOR V) noexcept { return XMVectorDivide(XMVectorSplatOne(), V); }
inline XMVECTOR XMVectorMin(FXMVECTOR a, FXMVECTOR b) noexcept {
    return XMVECTOR{{XMMin(a.m128_f32[0], b.m128_f32[0]), XMMin(a.m128_f32[1], b.m128_f32[1]),
                     XMMin(a.m128_f32[2], b.m128_f32[2]), XMMin(a.m128_f32[3], b.m128_f32[3])}};
}
inline XMVECTOR XMVectorMax(FXMVECTOR a, FXMVECTOR b) noexcept {
    return XMVECTOR{{XMMax(a.m128_f32[0], b.m128_f32[0]), XMMax(a.m128_f32[1], b.m128_f32[1]),
                     XMMax(a.m128_f32[2], b.m128_f32[2]), XMMax(a.m128_f32[3], b.m128_f32[3])}};
}
inline XMVECTOR XMVectorClamp(FXMVECTOR V, FXMVECTOR lo, FXMVECTOR hi) noexcept {
    // Max with lo is applied first, then min with hi. If lo exceeds hi in some lane, that lane
    // ends as hi. A NaN lane in V passes through unchanged, because both comparisons fail and
    // XMMin and XMMax return their second argument.
    return XMVectorMin(hi, XMVectorMax(lo, V));
}
// Each lane is clamped to [0, 1]; for example (-0.5, 0.25, 2, 1) becomes (0, 0.25, 1, 1).
inline XMVECTOR XMVectorSaturate(FXMVECTOR V) noexcept { return XMVectorClamp(V, XMVectorZero(), XMVectorSplatOne()); }
// V0 + t (V1 - V0)
inline XMVECTOR XMVectorLerp(FXMVECTOR V0, FXMVECTOR V1, float t) noexcept {
    // t is not clamped. V0 = (0, 0, 0, 0), V1 = (8, 4, 0, 2) and t = 0.25 give (2, 1, 0, 0.5), and
    // t = 2 gives (16, 8, 0, 4).
    return XMVectorAdd(V0, XMVectorScale(XMVectorSubtract(V1, V0), t));
}

inline XMVECTOR operator+(FXMVECTOR V) noexcept { return V; }
inline XMVECTOR operator-(FXMVECTOR V) noexcept { return XMVectorNegate(V); }
inline XMVECTOR operator+(FXMVECTOR a, FXMVECTOR b) noexcept { return XMVectorAdd(a, b); }
inline XMVECTOR operator-(FXMVECTOR a, FXMVECTOR b) noexcept { return XMVectorSubtract(a, b); }
// Vector times vector is the lane-wise product, not a dot product; use the XMVector3Dot family for
// that.
inline XMVECTOR operator*(FXMVECTOR a, FXMVECTOR b) noexcept { return XMVectorMultiply(a, b); }
inline XMVECTOR operator/(FXMVECTOR a, FXMVECTOR b) noexcept { return XMVectorDivide(a, b); }
inline XMVECTOR operator*(FXMVECTOR V, float s) noexcept { return XMVectorScale(V, s); }
inline XMVECTOR operator*(float s, FXMVECTOR V) noexcept { return XMVectorScale(V, s); }
// Dividing by a scalar replicates it and divides each lane. It does not multiply by a reciprocal,
// so results match XMVectorDivide exactly.
inline XMVECTOR operator/(FXMVECTOR V, float s) noexcept { return XMVectorDivide(V, XMVectorReplicate(s)); }
inline XMVECTOR& operator+=(XMVECTOR& a, FXMVECTOR b) noexcept { a = XMVectorAdd(a, b); return a; }
inline XMVECTOR& operator-=(XMVECTOR& a, FXMVECTOR b) noexcept { a = XMVectorSubtract(a, b); return a; }
inline XMVECTOR& operator*=(XMVECTOR& a, FXMVECTOR b) noexcept { a = XMVectorMultiply(a, b); return a; }
inline XMVECTOR& operator/=(XMVECTOR& a, FXMVECTOR b) noexcept { a = XMVectorDivide(a, b); return a; }
inline XMVECTOR& operator*=(XMVECTOR& a, float s) noexcept { a = XMVectorScale(a, s); return a; }
// Routed through the operator above, so it keeps the same per-lane divide.
inline XMVECTOR& operator/=(XMVECTOR& a, float s) noexcept { a = a / s; return a; }

// ---- 2D vectors ----
inline XMVECTOR XMVector2Dot(FXMVECTOR a, FXMVECTOR b) noexcept {
    // Only x and y contribute. The sum is replicated into all four lanes, so XMVectorGetX reads
    // the scalar; the same holds for the 3D and 4D dots and for the lengths built on them.
    return XMVectorReplicate(a.m128_f32[0] * b.m128_f32[0] + a.m128_f32[1] * b.m128_f32[1]);
}
// The z of the 3D cross product of (a, 0) and (b, 0), in every component.
inline XMVECTOR XMVector2Cross(FXMVECTOR a, FXMVECTOR b) noexcept {
    // For a = (1, 0) and b = (0, 1) this gives 1 * 1 - 0 * 0 = 1; swapping the arguments gives -1.
    return XMVectorReplicate(a.m128_f32[0] * b.m128_f32[1] - a.m128_f32[1] * b.m128_f32[0]);
}
inline XMVECTOR XMVector2LengthSq(FXMVECTOR V) noexcept { return XMVector2Dot(V, V); }
// The square root of the dot, replicated. The LengthSq variants skip the root when only
// comparisons are needed.
inline XMVECTOR XMVector2Length(FXMVECTOR V) noexcept { return XMVectorSqrt(XMVector2Dot(V, V)); }
XMVECTOR XM_CALLCONV XMVector2Normalize(FXMVECTOR V) noexcept;
XMVECTOR XM_CALLCONV XMVector2Transform(FXMVECTOR V, FXMMATRIX M) noexcept;
XMVECTOR XM_CALLCONV XMVector2TransformCoord(FXMVECTOR V, FXMMATRIX M) noexcept;
XMVECTOR XM_CALLCONV XMVector2TransformNormal(FXMVECTOR V, FXMMATRIX M) noexcept;

// ---- 3D vectors (w ignored unless stated) ----
inline XMVECTOR XMVector3Dot(FXMVECTOR a, FXMVECTOR b) noexcept {
    // Lanes z take part but w is ignored, so a point stored with w = 1 dots the same as with w =
    // 0.
    return XMVectorReplicate(a.m128_f32[0] * b.m128_f32[0] + a.m128_f32[1] * b.m128_f32[1] +
                             a.m128_f32[2] * b.m128_f32[2]);
}
// w of the result is 0.
inline XMVECTOR XMVector3Cross(FXMVECTOR a, FXMVECTOR b) noexcept {
    // For a = (1, 0, 0) and b = (0, 1, 0): x = 0*0 - 0*1 = 0, y = 0*0 - 1*0 = 0, z = 1*1 - 0*0 =
    // 1, giving (0, 0, 1, 0). Swapping the arguments flips the sign.
    return XMVECTOR{{a.m128_f32[1] * b.m128_f32[2] - a.m128_f32[2] * b.m128_f32[1],
                     a.m128_f32[2] * b.m128_f32[0] - a.m128_f32[0] * b.m128_f32[2],
                     a.m128_f32[0] * b.m128_f32[1] - a.m128_f32[1] * b.m128_f32[0], 0.0f}};
}
inline XMVECTOR XMVector3LengthSq(FXMVECTOR V) noexcept { return XMVector3Dot(V, V); }
inline XMVECTOR XMVector3Length(FXMVECTOR V) noexcept { return XMVectorSqrt(XMVector3Dot(V, V)); }
// Every component divided by the 3D length. A zero vector stays zero; a
// vector of infinite length gives NaN in every component.
XMVECTOR XM_CALLCONV XMVector3Normalize(FXMVECTOR V) noexcept;
// (x, y, z, 1) * M, without the divide by w.
XMVECTOR XM_CALLCONV XMVector3Transform(FXMVECTOR V, FXMMATRIX M) noexcept;
// (x, y, z, 1) * M, divided by the resulting w.
XMVECTOR XM_CALLCONV XMVector3TransformCoord(FXMVECTOR V, FXMMATRIX M) noexcept;
// (x, y, z, 0) * M: a direction, the translation does not apply.
XMVECTOR XM_CALLCONV XMVector3TransformNormal(FXMVECTOR V, FXMMATRIX M) noexcept;
// World point to viewport: x from the left, y downward from the top, z the
// depth mapped to [ViewportMinZ, ViewportMaxZ]. Points behind the camera of a
// perspective projection come out with a depth above ViewportMaxZ.
XMVECTOR XM_CALLCONV XMVector3Project(FXMVECTOR V, float ViewportX, float ViewportY,
                                      float ViewportWidth, float ViewportHeight,
                                      float ViewportMinZ, float ViewportMaxZ,
                                      FXMMATRIX Projection, CXMMATRIX View, CXMMATRIX World) noexcept;
XMVECTOR XM_CALLCONV XMVector3Unproject(FXMVECTOR V, float ViewportX, float ViewportY,
                                        float ViewportWidth, float ViewportHeight,
                                        float ViewportMinZ, float ViewportMaxZ,
                                        FXMMATRIX Projection, CXMMATRIX View, CXMMATRIX World) noexcept;
// Rotation of V by the unit quaternion Q.
XMVECTOR XM_CALLCONV XMVector3Rotate(FXMVECTOR V, FXMVECTOR Q) noexcept;
// V - 2 dot(V, N) N
inline XMVECTOR XMVector3Reflect(FXMVECTOR Incident, FXMVECTOR Normal) noexcept {
    // The result is a mirror image only when Normal has unit length. Scale and subtract act on all
    // four lanes, so w becomes Incident.w - 2 d Normal.w. Incident (1, -1, 0) with Normal (0, 1,
    // 0) has dot -1, Normal is scaled by -2 to (0, -2, 0), and the result is (1, 1, 0).
    return XMVectorSubtract(Incident, XMVectorScale(Normal, 2.0f * XMVector3Dot(Incident, Normal).m128_f32[0]));
}
// Exact comparison of x, y and z only; w never matters. +0 equals -0, and any NaN lane makes Equal
// false and NotEqual true.
inline bool XMVector3Equal(FXMVECTOR a, FXMVECTOR b) noexcept {
    return a.m128_f32[0] == b.m128_f32[0] && a.m128_f32[1] == b.m128_f32[1] && a.m128_f32[2] == b.m128_f32[2];
}
inline bool XMVector3NotEqual(FXMVECTOR a, FXMVECTOR b) noexcept {
    return a.m128_f32[0] != b.m128_f32[0] || a.m128_f32[1] != b.m128_f32[1] || a.m128_f32[2] != b.m128_f32[2];
}
// Each lane uses its own tolerance from eps, and each test is inclusive. A NaN difference fails
// its test.
inline bool XMVector3NearEqual(FXMVECTOR a, FXMVECTOR b, FXMVECTOR eps) noexcept {
    return std::fabs(a.m128_f32[0] - b.m128_f32[0]) <= eps.m128_f32[0] &&
           std::fabs(a.m128_f32[1] - b.m128_f32[1]) <= eps.m128_f32[1] &&
           std::fabs(a.m128_f32[2] - b.m128_f32[2]) <= eps.m128_f32[2];
}
// All three lanes must pass. Because of that, Less being false does not imply GreaterOrEqual is
// true: (1, 5, 0) against (2, 3, 0) fails both Less and GreaterOrEqual.
inline bool XMVector3Less(FXMVECTOR a, FXMVECTOR b) noexcept {
    return a.m128_f32[0] < b.m128_f32[0] && a.m128_f32[1] < b.m128_f32[1] && a.m128_f32[2] < b.m128_f32[2];
}
inline bool XMVector3LessOrEqual(FXMVECTOR a, FXMVECTOR b) noexcept {
    return a.m128_f32[0] <= b.m128_f32[0] && a.m128_f32[1] <= b.m128_f32[1] && a.m128_f32[2] <= b.m128_f32[2];
}
inline bool XMVector3Greater(FXMVECTOR a, FXMVECTOR b) noexcept {
    return a.m128_f32[0] > b.m128_f32[0] && a.m128_f32[1] > b.m128_f32[1] && a.m128_f32[2] > b.m128_f32[2];
}
inline bool XMVector3GreaterOrEqual(FXMVECTOR a, FXMVECTOR b) noexcept {
    return a.m128_f32[0] >= b.m128_f32[0] && a.m128_f32[1] >= b.m128_f32[1] && a.m128_f32[2] >= b.m128_f32[2];
}
// Only x, y and z are examined, so NaN or infinity in w goes unnoticed by these two checks.
inline bool XMVector3IsNaN(FXMVECTOR V) noexcept {
    return std::isnan(V.m128_f32[0]) || std::isnan(V.m128_f32[1]) || std::isnan(V.m128_f32[2]);
}
inline bool XMVector3IsInfinite(FXMVECTOR V) noexcept {
    return std::isinf(V.m128_f32[0]) || std::isinf(V.m128_f32[1]) || std::isinf(V.m128_f32[2]);
}

// ---- 4D vectors ----
inline XMVECTOR XMVector4Dot(FXMVECTOR a, FXMVECTOR b) noexcept {
    // The 4D dot includes w, which is why quaternion dot, length and normalisation forward to
    // these.
    return XMVectorReplicate(a.m128_f32[0] * b.m128_f32[0] + a.m128_f32[1] * b.m128_f32[1] +
                             a.m128_f32[2] * b.m128_f32[2] + a.m128_f32[3] * b.m128_f32[3]);
}
inline XMVECTOR XMVector4LengthSq(FXMVECTOR V) noexcept { return XMVector4Dot(V, V); }
inline XMVECTOR XMVector4Length(FXMVECTOR V) noexcept { return XMVectorSqrt(XMVector4Dot(V, V)); }
// As XMVector3Normalize, over all four components.
XMVECTOR XM_CALLCONV XMVector4Normalize(FXMVECTOR V) noexcept;
XMVECTOR XM_CALLCONV XMVector4Transform(FXMVECTOR V, FXMMATRIX M) noexcept;
inline bool XMVector4Equal(FXMVECTOR a, FXMVECTOR b) noexcept {
    // Reuses the exact xyz test and adds w with the same NaN and signed-zero behaviour.
    return XMVector3Equal(a, b) && a.m128_f32[3] == b.m128_f32[3];
}
inline bool XMVector4NearEqual(FXMVECTOR a, FXMVECTOR b, FXMVECTOR eps) noexcept {
    return XMVector3NearEqual(a, b, eps) && std::fabs(a.m128_f32[3] - b.m128_f32[3]) <= eps.m128_f32[3];
}

// ---- loads and stores ----
inline XMVECTOR XMLoadFloat(const float* p) noexcept { return XMVECTOR{{*p, 0.0f, 0.0f, 0.0f}}; }
// Lanes beyond the stored ones are set to 0, so a point loaded with XMLoadFloat3 has w = 0. The 3D
// transform functions treat w as 1 or 0 themselves, but the generic arithmetic and the 4D
// functions see that 0.
inline XMVECTOR XMLoadFloat2(const XMFLOAT2* p) noexcept { return XMVECTOR{{p->x, p->y, 0.0f, 0.0f}}; }
inline XMVECTOR XMLoadFloat3(const XMFLOAT3* p) noexcept { return XMVECTOR{{p->x, p->y, p->z, 0.0f}}; }
inline XMVECTOR XMLoadFloat4(const XMFLOAT4* p) noexcept { return XMVECTOR{{p->x, p->y, p->z, p->w}}; }
inline XMVECTOR XMLoadFloat2A(const XMFLOAT2A* p) noexcept { return XMLoadFloat2(p); }
inline XMVECTOR XMLoadFloat3A(const XMFLOAT3A* p) noexcept { return XMLoadFloat3(p); }
inline XMVECTOR XMLoadFloat4A(const XMFLOAT4A* p) noexcept { return XMLoadFloat4(p); }
inline XMMATRIX XMLoadFloat4x4(const XMFLOAT4X4* p) noexcept {
    // An element-by-element copy; the storage order already matches XMMATRIX rows.
    return XMMATRIX(p->_11, p->_12, p->_13, p->_14, p->_21, p->_22, p->_23, p->_24,
                    p->_31, p->_32, p->_33, p->_34, p->_41, p->_42, p->_43, p->_44);
}
inline XMMATRIX XMLoadFloat4x4A(const XMFLOAT4X4A* p) noexcept { return XMLoadFloat4x4(p); }
inline XMMATRIX XMLoadFloat4x3(const XMFLOAT4X3* p) noexcept {
    // Rebuilds the dropped fourth column as 0, 0, 0, 1, so the result is always affine.
    return XMMATRIX(p->_11, p->_12, p->_13, 0.0f, p->_21, p->_22, p->_23, 0.0f,
                    p->_31, p->_32, p->_33, 0.0f, p->_41, p->_42, p->_43, 1.0f);
}
inline XMMATRIX XMLoadFloat3x3(const XMFLOAT3X3* p) noexcept {
    // Adds a zero translation row and a 1 in _44, giving a pure linear transform.
    return XMMATRIX(p->_11, p->_12, p->_13, 0.0f, p->_21, p->_22, p->_23, 0.0f,
                    p->_31, p->_32, p->_33, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

// Stores write only the lanes the target holds; the other lanes of V are discarded.
inline void XMStoreFloat(float* p, FXMVECTOR V) noexcept { *p = V.m128_f32[0]; }
inline void XMStoreFloat2(XMFLOAT2* p, FXMVECTOR V) noexcept { p->x = V.m128_f32[0]; p->y = V.m128_f32[1]; }
inline void XMStoreFloat3(XMFLOAT3* p, FXMVECTOR V) noexcept {
    p->x = V.m128_f32[0]; p->y = V.m128_f32[1]; p->z = V.m128_f32[2];
}
inline void XMStoreFloat4(XMFLOAT4* p, FXMVECTOR V) noexcept {
    p->x = V.m128_f32[0]; p->y = V.m128_f32[1]; p->z = V.m128_f32[2]; p->w = V.m128_f32[3];
}
inline void XMStoreFloat2A(XMFLOAT2A* p, FXMVECTOR V) noexcept { XMStoreFloat2(p, V); }
inline void XMStoreFloat3A(XMFLOAT3A* p, FXMVECTOR V) noexcept { XMStoreFloat3(p, V); }
inline void XMStoreFloat4A(XMFLOAT4A* p, FXMVECTOR V) noexcept { XMStoreFloat4(p, V); }
inline void XMStoreFloat4x4(XMFLOAT4X4* p, FXMMATRIX M) noexcept {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) p->m[r][c] = M.m[r][c];
}
inline void XMStoreFloat4x4A(XMFLOAT4X4A* p, FXMMATRIX M) noexcept { XMStoreFloat4x4(p, M); }
// The fourth column is dropped. Any projective terms in _14, _24, _34 or _44 are lost, and
// reloading gives 0, 0, 0, 1 there.
inline void XMStoreFloat4x3(XMFLOAT4X3* p, FXMMATRIX M) noexcept {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) p->m[r][c] = M.m[r][c];
}
inline void XMStoreFloat3x3(XMFLOAT3X3* p, FXMMATRIX M) noexcept {
    // Keeps only the upper-left 3x3 block; translation and the fourth column are dropped.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p->m[r][c] = M.m[r][c];
}

// ---- matrices ----
inline XMMATRIX XMMatrixSet(float m00, float m01, float m02, float m03,
                            float m10, float m11, float m12, float m13,
                            float m20, float m21, float m22, float m23,
                            float m30, float m31, float m32, float m33) noexcept {
    // Arguments are given row by row, m<row><column>, matching the XMMATRIX element constructor.
    return XMMATRIX(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
}
inline XMMATRIX XMMatrixIdentity() noexcept {
    return XMMATRIX(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}
bool XM_CALLCONV XMMatrixIsIdentity(FXMMATRIX M) noexcept;
// A * B: row r of the result is sum over k of A(r, k) * row k of B, so A acts first.
XMMATRIX XM_CALLCONV XMMatrixMultiply(FXMMATRIX A, CXMMATRIX B) noexcept;
// Transpose(A * B)
XMMATRIX XM_CALLCONV XMMatrixMultiplyTranspose(FXMMATRIX A, CXMMATRIX B) noexcept;
XMMATRIX XM_CALLCONV XMMatrixTranspose(FXMMATRIX M) noexcept;
// General 4x4 inverse; pDeterminant may be null. A singular matrix gives
// non-finite elements.
XMMATRIX XM_CALLCONV XMMatrixInverse(XMVECTOR* pDeterminant, FXMMATRIX M) noexcept;
XMVECTOR XM_CALLCONV XMMatrixDeterminant(FXMMATRIX M) noexcept;
// Scale, rotation quaternion and translation of an affine matrix; false when
// a scale is zero.
bool XM_CALLCONV XMMatrixDecompose(XMVECTOR* outScale, XMVECTOR* outRotQuat, XMVECTOR* outTrans, FXMMATRIX M) noexcept;

inline XMMATRIX XMMatrixTranslation(float x, float y, float z) noexcept {
    // The offsets go into _41, _42 and _43. With row vectors, (0, 0, 0, 1) times
    // XMMatrixTranslation(1, 2, 3) is the fourth row, (1, 2, 3, 1); a direction with w = 0 is not
    // moved.
    return XMMATRIX(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, x, y, z, 1.0f);
}
inline XMMATRIX XMMatrixTranslationFromVector(FXMVECTOR V) noexcept {
    // The w lane of V is ignored.
    return XMMatrixTranslation(V.m128_f32[0], V.m128_f32[1], V.m128_f32[2]);
}
inline XMMATRIX XMMatrixScaling(float x, float y, float z) noexcept {
    // The fourth row and column stay as in the identity, so w passes through. A zero or negative
    // factor is accepted as is.
    return XMMATRIX(x, 0.0f, 0.0f, 0.0f, 0.0f, y, 0.0f, 0.0f, 0.0f, 0.0f, z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}
inline XMMATRIX XMMatrixScalingFromVector(FXMVECTOR V) noexcept {
    return XMMatrixScaling(V.m128_f32[0], V.m128_f32[1], V.m128_f32[2]);
}
// Rows (1, 0, 0, 0), (0, c, s, 0), (0, -s, c, 0), (0, 0, 0, 1).
inline XMMATRIX XMMatrixRotationX(float Angle) noexcept {
    float s, c;
    XMScalarSinCos(&s, &c, Angle);
    // At Angle pi/2, c is about 0 and s is 1, so (0, 1, 0, 0) times M is row 2, (0, c, s, 0),
    // about (0, 0, 1, 0): y turns into z.
    return XMMATRIX(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}
// Rows (c, 0, -s, 0), (0, 1, 0, 0), (s, 0, c, 0), (0, 0, 0, 1).
inline XMMATRIX XMMatrixRotationY(float Angle) noexcept {
    float s, c;
    XMScalarSinCos(&s, &c, Angle);
    // At Angle pi/2, (0, 0, 1, 0) times M is row 3, (s, 0, c, 0), about (1, 0, 0, 0): z turns into
    // x.
    return XMMATRIX(c, 0.0f, -s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, s, 0.0f, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}
// Rows (c, s, 0, 0), (-s, c, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1).
inline XMMATRIX XMMatrixRotationZ(float Angle) noexcept {
    float s, c;
    XMScalarSinCos(&s, &c, Angle);
    // At Angle pi/2, (1, 0, 0, 0) times M is row 1, (c, s, 0, 0), about (0, 1, 0, 0): x turns into
    // y.
    return XMMATRIX(c, s, 0.0f, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}
// Rotation about a unit axis; positive angles turn as XMMatrixRotationX/Y/Z do.
XMMATRIX XM_CALLCONV XMMatrixRotationNormal(FXMVECTOR NormalAxis, float Angle) noexcept;
XMMATRIX XM_CALLCONV XMMatrixRotationAxis(FXMVECTOR Axis, float Angle) noexcept;
// Roll about Z first, then pitch about X, then yaw about Y.
XMMATRIX XM_CALLCONV XMMatrixRotationRollPitchYaw(float Pitch, float Yaw, float Roll) noexcept;
XMMATRIX XM_CALLCONV XMMatrixRotationRollPitchYawFromVector(FXMVECTOR Angles) noexcept;
// Rotation matrix of Q = (x, y, z, w), not normalised first:
// (1-2y^2-2z^2, 2xy+2zw, 2xz-2yw), (2xy-2zw, 1-2x^2-2z^2, 2yz+2xw), (2xz+2yw, 2yz-2xw, 1-2x^2-2y^2).
XMMATRIX XM_CALLCONV XMMatrixRotationQuaternion(FXMVECTOR Quaternion) noexcept;
XMMATRIX XM_CALLCONV XMMatrixAffineTransformation(FXMVECTOR Scaling, FXMVECTOR RotationOrigin,
                                                  FXMVECTOR RotationQuaternion, GXMVECTOR Translation) noexcept;

// View matrices. LH looks along +z of view space, RH along -z.
XMMATRIX XM_CALLCONV XMMatrixLookAtLH(FXMVECTOR EyePosition, FXMVECTOR FocusPosition, FXMVECTOR UpDirection) noexcept;
XMMATRIX XM_CALLCONV XMMatrixLookAtRH(FXMVECTOR EyePosition, FXMVECTOR FocusPosition, FXMVECTOR UpDirection) noexcept;
XMMATRIX XM_CALLCONV XMMatrixLookToLH(FXMVECTOR EyePosition, FXMVECTOR EyeDirection, FXMVECTOR UpDirection) noexcept;
XMMATRIX XM_CALLCONV XMMatrixLookToRH(FXMVECTOR EyePosition, FXMVECTOR EyeDirection, FXMVECTOR UpDirection) noexcept;

// Projections map view depth NearZ to 0 and FarZ to 1.
XMMATRIX XM_CALLCONV XMMatrixPerspectiveFovLH(float FovAngleY, float AspectRatio, float NearZ, float FarZ) noexcept;
XMMATRIX XM_CALLCONV XMMatrixPerspectiveFovRH(float FovAngleY, float AspectRatio, float NearZ, float FarZ) noexcept;
XMMATRIX XM_CALLCONV XMMatrixPerspectiveLH(float ViewWidth, float ViewHeight, float NearZ, float FarZ) noexcept;
XMMATRIX XM_CALLCONV XMMatrixPerspectiveRH(float ViewWidth, float ViewHeight, float NearZ, float FarZ) noexcept;
XMMATRIX XM_CALLCONV XMMatrixPerspectiveOffCenterLH(float ViewLeft, float ViewRight, float ViewBottom, float ViewTop,
                                                    float NearZ, float FarZ) noexcept;
XMMATRIX XM_CALLCONV XMMatrixPerspectiveOffCenterRH(float ViewLeft, float ViewRight, float ViewBottom, float ViewTop,
                                                    float NearZ, float FarZ) noexcept;
XMMATRIX XM_CALLCONV XMMatrixOrthographicLH(float ViewWidth, float ViewHeight, float NearZ, float FarZ) noexcept;
XMMATRIX XM_CALLCONV XMMatrixOrthographicRH(float ViewWidth, float ViewHeight, float NearZ, float FarZ) noexcept;
XMMATRIX XM_CALLCONV XMMatrixOrthographicOffCenterLH(float ViewLeft, float ViewRight, float ViewBottom, float ViewTop,
                                                     float NearZ, float FarZ) noexcept;
XMMATRIX XM_CALLCONV XMMatrixOrthographicOffCenterRH(float ViewLeft, float ViewRight, float ViewBottom, float ViewTop,
                                                     float NearZ, float FarZ) noexcept;

// ---- quaternions (x, y, z, w) ----
inline XMVECTOR XMQuaternionIdentity() noexcept { return XMVECTOR{{0.0f, 0.0f, 0.0f, 1.0f}}; }
// Quaternion dot, length and normalisation are the 4D vector versions over (x, y, z, w), so a zero
// quaternion normalises to zero.
inline XMVECTOR XMQuaternionDot(FXMVECTOR a, FXMVECTOR b) noexcept { return XMVector4Dot(a, b); }
inline XMVECTOR XMQuaternionLengthSq(FXMVECTOR Q) noexcept { return XMVector4LengthSq(Q); }
inline XMVECTOR XMQuaternionLength(FXMVECTOR Q) noexcept { return XMVector4Length(Q); }
inline XMVECTOR XMQuaternionNormalize(FXMVECTOR Q) noexcept { return XMVector4Normalize(Q); }
inline XMVECTOR XMQuaternionConjugate(FXMVECTOR Q) noexcept {
    // For a unit quaternion the conjugate is the opposite rotation. (0, 0, s, c) becomes (0, 0,
    // -s, c).
    return XMVECTOR{{-Q.m128_f32[0], -Q.m128_f32[1], -Q.m128_f32[2], Q.m128_f32[3]}};
}
XMVECTOR XM_CALLCONV XMQuaternionInverse(FXMVECTOR Q) noexcept;
// The rotation Q1 followed by Q2 (the Hamilton product Q2 Q1), matching
// XMMatrixRotationQuaternion(Q1) * XMMatrixRotationQuaternion(Q2).
XMVECTOR XM_CALLCONV XMQuaternionMultiply(FXMVECTOR Q1, FXMVECTOR Q2) noexcept;
XMVECTOR XM_CALLCONV XMQuaternionRotationNormal(FXMVECTOR NormalAxis, float Angle) noexcept;
XMVECTOR XM_CALLCONV XMQuaternionRotationAxis(FXMVECTOR Axis, float Angle) noexcept;
XMVECTOR XM_CALLCONV XMQuaternionRotationRollPitchYaw(float Pitch, float Yaw, float Roll) noexcept;
XMVECTOR XM_CALLCONV XMQuaternionRotationRollPitchYawFromVector(FXMVECTOR Angles) noexcept;
// Unit quaternion of the rotation in the upper 3x3 of M (assumed orthonormal).
XMVECTOR XM_CALLCONV XMQuaternionRotationMatrix(FXMMATRIX M) noexcept;
// Spherical interpolation Q0 -> Q1 along the shorter arc; t outside 0..1
// extrapolates; nearly equal quaternions are blended linearly.
XMVECTOR XM_CALLCONV XMQuaternionSlerp(FXMVECTOR Q0, FXMVECTOR Q1, float t) noexcept;
void XM_CALLCONV XMQuaternionToAxisAngle(XMVECTOR* pAxis, float* pAngle, FXMVECTOR Q) noexcept;

// ---- XMMATRIX operators ----
inline XMMATRIX XMMATRIX::operator-() const noexcept {
    // Each matrix operator except the product works row by row through the vector helpers, so it
    // is element-wise across all 16 elements.
    XMMATRIX R;
    for (int i = 0; i < 4; ++i) R.r[i] = XMVectorNegate(r[i]);
    return R;
}
inline XMMATRIX& XMMATRIX::operator+=(FXMMATRIX M) noexcept {
    for (int i = 0; i < 4; ++i) r[i] = XMVectorAdd(r[i], M.r[i]);
    return *this;
}
inline XMMATRIX& XMMATRIX::operator-=(FXMMATRIX M) noexcept {
    for (int i = 0; i < 4; ++i) r[i] = XMVectorSubtract(r[i], M.r[i]);
    return *this;
}
// Assigns XMMatrixMultiply(*this, M), so with row vectors v * (*this) is applied first and M
// second.
inline XMMATRIX& XMMATRIX::operator*=(FXMMATRIX M) noexcept { *this = XMMatrixMultiply(*this, M); return *this; }
inline XMMATRIX& XMMATRIX::operator*=(float S) noexcept {
    for (int i = 0; i < 4; ++i) r[i] = XMVectorScale(r[i], S);
    return *this;
}
inline XMMATRIX& XMMATRIX::operator/=(float S) noexcept {
    // Each row goes through the vector-by-scalar divide, which replicates S and divides each
    // element. S = 0 gives infinities, or NaN for zero elements.
    for (int i = 0; i < 4; ++i) r[i] = r[i] / S;
    return *this;
}
// The binary operators copy *this and apply the matching compound operator, so both forms give the
// same results.
inline XMMATRIX XMMATRIX::operator+(FXMMATRIX M) const noexcept { XMMATRIX R = *this; R += M; return R; }
inline XMMATRIX XMMATRIX::operator-(FXMMATRIX M) const noexcept { XMMATRIX R = *this; R -= M; return R; }
// Same product as operator*=, without changing *this.
inline XMMATRIX XMMATRIX::operator*(FXMMATRIX M) const noexcept { return XMMatrixMultiply(*this, M); }
inline XMMATRIX XMMATRIX::operator*(float S) const noexcept { XMMATRIX R = *this; R *= S; return R; }
inline XMMATRIX XMMATRIX::operator/(float S) const noexcept { XMMATRIX R = *this; R /= S; return R; }

} // namespace DirectX
