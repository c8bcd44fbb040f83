// Small vector, matrix, random and noise helpers for building the game's models.
// Column-vector convention: A * B applies B first. Right-handed, Y up, as glTF.
#pragma once

#include <cmath>
#include <cstdint>

namespace assetgen::mdl {

constexpr float kPi = 3.14159265358979f;

inline float Rad(float deg) { return deg * kPi / 180.0f; }
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Hermite ease of x across e0..e1: clamps to 0..1, then applies 3t² - 2t³, giving zero slope at
// both ends. For example, SmoothStep(0, 2, 1) has t 0.5 and returns 0.5.
inline float SmoothStep(float e0, float e1, float x)
{
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator-(V3 a) { return {-a.x, -a.y, -a.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline V3& operator+=(V3& a, V3 b) { a = a + b; return a; }
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 Normalize(V3 a)
{
    const float l = Length(a);
    // Vectors shorter than 1e-20 come back as +Y instead of dividing by almost zero, so degenerate
    // normals and directions still yield a unit vector.
    return l > 1e-20f ? a * (1.0f / l) : V3{0, 1, 0};
}
inline V3 Lerp(V3 a, V3 b, float t) { return a + (b - a) * t; }

struct V4 {
    float x = 0, y = 0, z = 0, w = 0;
};
inline V4 operator*(V4 a, V4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
inline V4 Lerp(V4 a, V4 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)}; }
inline V4 Rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
inline V4 Scale(V4 c, float s) { return {c.x * s, c.y * s, c.z * s, c.w}; }
const V4 kWhite{1, 1, 1, 1};

// Affine transform: rows of a 3x4 matrix, p' = M p + t.
struct M4 {
    // Defaults to identity. Column 3 is the translation; the implied bottom row (0, 0, 0, 1) is
    // never stored.
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    V3 Point(V3 p) const
    {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    // Like Point but without the translation column, for directions and offsets.
    V3 Dir(V3 d) const
    {
        return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z,
                m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
                m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
    }
    // Determinant of the 3x3 linear part; it is negative exactly when the transform mirrors.
    float Det() const
    {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    }
    // Normals transform by the inverse transpose; the cofactor matrix is that up to scale.
    V3 Normal(V3 n) const
    {
        const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
        const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
        const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
        const float c10 = m[0][2] * m[2][1] - m[0][1] * m[2][2];
        const float c11 = m[0][0] * m[2][2] - m[0][2] * m[2][0];
        const float c12 = m[0][1] * m[2][0] - m[0][0] * m[2][1];
        const float c20 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
        const float c21 = m[0][2] * m[1][0] - m[0][0] * m[1][2];
        const float c22 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
        // The cofactor matrix equals det times the inverse transpose, so r has the right direction
        // up to the sign of det.
        V3 r{c00 * n.x + c01 * n.y + c02 * n.z, c10 * n.x + c11 * n.y + c12 * n.z, c20 * n.x + c21 * n.y + c22 * n.z};
        // Restores the sign that dividing by a negative det would give. For example, ScaleM(-1, 1,
        // 1) has cofactors 1, -1, -1 on the diagonal and det -1, so normal (1, 0, 0) becomes (1,
        // 0, 0) and then (-1, 0, 0), matching the mirrored surface.
        if (Det() < 0) r = -r;
        return Normalize(r);
    }
};

// Composes a after b: the linear parts multiply, and only a's own translation is added to the
// product's translation column, so (a * b).Point(p) equals a.Point(b.Point(p)).
inline M4 operator*(const M4& a, const M4& b)
{
    M4 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float s = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
            if (j == 3) s += a.m[i][3];
            r.m[i][j] = s;
        }
    }
    return r;
}

inline M4 Translate(V3 t)
{
    M4 r;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}
inline M4 Translate(float x, float y, float z) { return Translate(V3{x, y, z}); }
inline M4 ScaleM(V3 s)
{
    M4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}
inline M4 ScaleM(float x, float y, float z) { return ScaleM(V3{x, y, z}); }
inline M4 ScaleM(float s) { return ScaleM(V3{s, s, s}); }
// Right-handed: a positive angle turns +Y toward +Z.
inline M4 RotX(float rad)
{
    M4 r;
    const float c = std::cos(rad), s = std::sin(rad);
    r.m[1][1] = c; r.m[1][2] = -s;
    r.m[2][1] = s; r.m[2][2] = c;
    return r;
}
// A positive angle turns +Z toward +X; RotY(90°) maps (0, 0, 1) to (1, 0, 0).
inline M4 RotY(float rad)
{
    M4 r;
    const float c = std::cos(rad), s = std::sin(rad);
    r.m[0][0] = c; r.m[0][2] = s;
    r.m[2][0] = -s; r.m[2][2] = c;
    return r;
}
// A positive angle turns +X toward +Y.
inline M4 RotZ(float rad)
{
    M4 r;
    const float c = std::cos(rad), s = std::sin(rad);
    r.m[0][0] = c; r.m[0][1] = -s;
    r.m[1][0] = s; r.m[1][1] = c;
    return r;
}
// Rotation taking +Y onto the unit direction d (about the axis Y x d).
inline M4 AlignY(V3 d)
{
    d = Normalize(d);
    const V3 up{0, 1, 0};
    const float c = Dot(up, d);
    // Already along +Y: identity is returned, because the rotation axis below would be undefined.
    if (c > 0.99999f) return M4{};
    // Pointing down: the axis is again undefined and any half turn about a horizontal axis works,
    // so RotX(pi) is used.
    if (c < -0.99999f) return RotX(kPi);
    const V3 a = Normalize(Cross(up, d));
    // Rotation about unit axis a by the angle between +Y and d (Rodrigues' formula), with c its
    // cosine, s its sine and t = 1 - c.
    const float s = std::sqrt(1.0f - c * c), t = 1.0f - c;
    M4 r;
    r.m[0][0] = t * a.x * a.x + c;       r.m[0][1] = t * a.x * a.y - s * a.z; r.m[0][2] = t * a.x * a.z + s * a.y;
    r.m[1][0] = t * a.x * a.y + s * a.z; r.m[1][1] = t * a.y * a.y + c;       r.m[1][2] = t * a.y * a.z - s * a.x;
    r.m[2][0] = t * a.x * a.z - s * a.y; r.m[2][1] = t * a.y * a.z + s * a.x; r.m[2][2] = t * a.z * a.z + c;
    return r;
}

// Fixed-seed generator (splitmix64): the same seed gives the same model on every run.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint32_t Next()
    {
        // Each call advances the state by a fixed odd step and scrambles the sum, so a given seed
        // always yields the same sequence. The high 32 bits of the mixed word are returned.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // The top 24 bits of Next times 2^-24 give a value in [0, 1) that never reaches 1, so Range(a,
    // b) stays in [a, b).
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * Uniform(); }

private:
    uint64_t state_;
};

// Stateless hash of a lattice cell and a seed: the same cell always gets the same value whatever
// order cells are visited in, which Rng's running state could not give.
inline uint32_t Hash3(int32_t x, int32_t y, int32_t z, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}
inline float HashUnit(int32_t x, int32_t y, int32_t z, uint32_t seed)
{
    return static_cast<float>(Hash3(x, y, z, seed) >> 8) * (1.0f / 16777216.0f);
}

// Value noise in [0, 1]. periodX/periodY > 0 make it tile along that axis.
inline float Noise3(float x, float y, float z, uint32_t seed, int periodX = 0, int periodY = 0)
{
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    const float tx = x - fx, ty = y - fy, tz = z - fz;
    // Smoothstep weights make the blend's slope zero at lattice points, which hides the grid.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty), sz = tz * tz * (3 - 2 * tz);
    // Wraps a lattice index into [0, p) even when negative: v -1 with p 4 gives (-1 + 4) % 4 = 3.
    // The corner at x = p therefore hashes like x = 0 and the noise tiles; p 0 leaves v unchanged.
    // z is never wrapped.
    auto wrap = [](int v, int p) { return p > 0 ? ((v % p) + p) % p : v; };
    auto h = [&](int dx, int dy, int dz) {
        return HashUnit(wrap(ix + dx, periodX), wrap(iy + dy, periodY), iz + dz, seed);
    };
    const float x00 = Lerp(h(0, 0, 0), h(1, 0, 0), sx), x10 = Lerp(h(0, 1, 0), h(1, 1, 0), sx);
    const float x01 = Lerp(h(0, 0, 1), h(1, 0, 1), sx), x11 = Lerp(h(0, 1, 1), h(1, 1, 1), sx);
    // Trilinear blend of the eight hashed corners. The result stays between their smallest and
    // largest values, hence in [0, 1).
    return Lerp(Lerp(x00, x10, sy), Lerp(x01, x11, sy), sz);
}

// Fractal sum of value noise, normalised to [0, 1]; periods double with each octave.
inline float Fbm3(float x, float y, float z, uint32_t seed, int octaves, int periodX = 0, int periodY = 0)
{
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed offset so that octaves do not repeat the same lattice
        // values.
        sum += amp * Noise3(x, y, z, seed + static_cast<uint32_t>(o) * 101u, periodX, periodY);
        norm += amp;
        amp *= 0.5f;
        x *= 2; y *= 2; z *= 2;
        // Coordinates and periods double together: a period of 4 at scale 1 becomes 8 at scale 2,
        // the same repeat distance in the input, so the sum still tiles.
        periodX *= 2; periodY *= 2;
    }
    // Dividing by the summed amplitudes keeps the result in [0, 1]; with two octaves the divisor
    // is 1.5.
    return sum / norm;
}

} // namespace assetgen::mdl
