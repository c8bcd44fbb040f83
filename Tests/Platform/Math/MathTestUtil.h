// Comparison helpers shared by the maths tests.
#pragma once

#include <DirectXMath.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace mathtest {

using Rows = std::array<std::array<float, 4>, 4>;
using Vec4 = std::array<float, 4>;

// Returns at the first element outside the tolerance and names it in the 1-based _rc style of
// XMFLOAT4X4, so a failure reads "element _23 is ...". The test is written as !(diff <= tol) so a
// NaN element also fails; with tol 0 only exact equality passes.
inline ::testing::AssertionResult MatrixNear(const DirectX::XMMATRIX& m, const Rows& expected, float tol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(m.m[r][c] - expected[r][c]) <= tol))
                return ::testing::AssertionFailure()
                       << "element _" << (r + 1) << (c + 1) << " is " << m.m[r][c] << ", expected " << expected[r][c];
    return ::testing::AssertionSuccess();
}

// Copies b into a Rows table so two matrices are compared with the same per-element message as
// MatrixNear.
inline ::testing::AssertionResult MatricesNear(const DirectX::XMMATRIX& a, const DirectX::XMMATRIX& b, float tol) {
    Rows rows{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) rows[r][c] = b.m[r][c];
    return MatrixNear(a, rows, tol);
}

// Compares the first n components.
inline ::testing::AssertionResult VectorNear(DirectX::FXMVECTOR v, const Vec4& expected, float tol, int n = 4) {
    // Reads the lanes through m128_f32; n = 3 lets xyz be checked while w is ignored. NaN fails
    // here too.
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(v.m128_f32[i] - expected[i]) <= tol))
            return ::testing::AssertionFailure()
                   << "component " << i << " is " << v.m128_f32[i] << ", expected " << expected[i];
    return ::testing::AssertionSuccess();
}

// w is 0, so this suits both directions and points passed to the 3-component transforms.
inline DirectX::XMVECTOR V3(float x, float y, float z) { return DirectX::XMVectorSet(x, y, z, 0.0f); }

// Deterministic pseudo-random floats in [lo, hi).
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    float Next(float lo, float hi) {
        // Each call advances the shared state, so one seed always gives the same sequence.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits of the state divided by 16777216 give a fraction in [0, 1); for example,
        // 0.25 with lo = -1 and hi = 1 gives -0.5.
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / 16777216.0f;
    }

private:
    uint32_t state_;
};

} // namespace mathtest
