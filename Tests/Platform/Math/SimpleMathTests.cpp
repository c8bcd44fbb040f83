/*
 * Checks SimpleMath's Matrix, Vector2/3/4, Quaternion and Color wrappers against DirectXMath
 * results and hand-computed values. The tests fix the memory layout (row-major, translation in
 * floats 12 to 14) and show that products apply the left factor first. They also show that
 * SimpleMath's camera helpers match DirectXMath's right-handed functions, and that its basis
 * accessors treat -z as forward. Vector, quaternion and colour tests cover operators, in-place and
 * out-parameter forms, and behaviour on a zero vector.
 */
#include "MathTestUtil.h"

#include <SimpleMath.h>

#include <cstddef>
#include <cstring>

using namespace DirectX;
using namespace DirectX::SimpleMath;
using namespace mathtest;

namespace {

::testing::AssertionResult Vec3Near(const Vector3& v, const Vec4& e, float tol) { return VectorNear(v, e, tol, 3); }

TEST(SimpleMathMatrix, DefaultIsIdentityAndLayoutIsRowMajor) {
    const Matrix m;
    EXPECT_TRUE(MatricesNear(m, XMMatrixIdentity(), 0));
    EXPECT_TRUE(MatricesNear(Matrix::Identity, XMMatrixIdentity(), 0));
    // _41 starts at byte 48 (12 floats), and _23 at byte 24 ((1·4 + 2) floats), which is row-major
    // order.
    EXPECT_EQ(offsetof(XMFLOAT4X4, _41), 48u);
    EXPECT_EQ(offsetof(XMFLOAT4X4, _23), 24u);

    const Matrix t = Matrix::CreateTranslation(7, 8, 9);
    float raw[16];
    // Copying the raw floats shows the translation stored at indices 12, 13 and 14.
    std::memcpy(raw, &t, sizeof raw);
    EXPECT_EQ(raw[12], 7.0f);
    EXPECT_EQ(raw[13], 8.0f);
    EXPECT_EQ(raw[14], 9.0f);
    EXPECT_TRUE(Vec3Near(t.Translation(), {7, 8, 9}, 0));
}

TEST(SimpleMathMatrix, ProductAppliesLeftFirst) {
    const Matrix world = Matrix::CreateScale(2) * Matrix::CreateRotationY(XM_PIDIV2) * Matrix::CreateTranslation(1, 2, 3);
    // (0, 0, 1): scaled to (0, 0, 2), turned to (2, 0, 0), moved to (3, 2, 3).
    EXPECT_TRUE(Vec3Near(Vector3::Transform(Vector3(0, 0, 1), world), {3, 2, 3}, 1e-6f));
    EXPECT_TRUE(Vec3Near(Vector3::TransformNormal(Vector3(0, 0, 1), world), {2, 0, 0}, 1e-6f));
    EXPECT_TRUE(MatricesNear(world, XMMatrixScaling(2, 2, 2) * XMMatrixRotationY(XM_PIDIV2) * XMMatrixTranslation(1, 2, 3),
                             0));

    // Translating first and then applying X+90 turns the stored (0,0,4) into (0,-4,0), since that
    // rotation turns +z to -y.
    Matrix m = Matrix::CreateTranslation(0, 0, 4);
    m *= Matrix::CreateRotationX(XM_PIDIV2);
    EXPECT_TRUE(Vec3Near(m.Translation(), {0, -4, 0}, 1e-6f));
}

// CreateFromYawPitchRoll takes (yaw, pitch, roll), while XMMatrixRotationRollPitchYaw takes
// (pitch, yaw, roll). The yaw-pitch-roll case therefore swaps the first two values.
TEST(SimpleMathMatrix, CreateHelpersMatchDirectXMath) {
    struct {
        const char* name;
        Matrix simple;
        XMMATRIX xm;
    } cases[] = {
        {"translation", Matrix::CreateTranslation(Vector3(1, -2, 3)), XMMatrixTranslation(1, -2, 3)},
        {"scale xyz", Matrix::CreateScale(1, 2, 3), XMMatrixScaling(1, 2, 3)},
        {"scale vector", Matrix::CreateScale(Vector3(4, 5, 6)), XMMatrixScaling(4, 5, 6)},
        {"rotation x", Matrix::CreateRotationX(0.3f), XMMatrixRotationX(0.3f)},
        {"rotation y", Matrix::CreateRotationY(-1.2f), XMMatrixRotationY(-1.2f)},
        {"rotation z", Matrix::CreateRotationZ(2.5f), XMMatrixRotationZ(2.5f)},
        {"axis angle", Matrix::CreateFromAxisAngle(Vector3(0, 0, 1), 0.4f), XMMatrixRotationZ(0.4f)},
        {"yaw pitch roll", Matrix::CreateFromYawPitchRoll(0.1f, 0.2f, 0.3f), XMMatrixRotationRollPitchYaw(0.2f, 0.1f, 0.3f)},
        {"quaternion", Matrix::CreateFromQuaternion(Quaternion(0, 0.7071068f, 0, 0.7071068f)),
         XMMatrixRotationY(XM_PIDIV2)},
        // SimpleMath's camera helpers are the right-handed ones.
        {"look at", Matrix::CreateLookAt(Vector3(1, 2, 3), Vector3(0, 0, 0), Vector3::Up),
         XMMatrixLookAtRH(V3(1, 2, 3), V3(0, 0, 0), V3(0, 1, 0))},
        {"perspective fov", Matrix::CreatePerspectiveFieldOfView(1.0f, 1.5f, 0.1f, 100.0f),
         XMMatrixPerspectiveFovRH(1.0f, 1.5f, 0.1f, 100.0f)},
        {"orthographic", Matrix::CreateOrthographic(1280, 720, 0, 1), XMMatrixOrthographicRH(1280, 720, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(MatricesNear(c.simple, c.xm, 1e-6f));
    }
    // The right-handed projection differs from the left-handed one.
    EXPECT_EQ(Matrix::CreatePerspectiveFieldOfView(1.0f, 1.5f, 0.1f, 100.0f)._34, -1.0f);
    EXPECT_EQ(Matrix(XMMatrixPerspectiveFovLH(1.0f, 1.5f, 0.1f, 100.0f))._34, 1.0f);
}

TEST(SimpleMathMatrix, BasisAccessorsUseSimpleMathNames) {
    // A character turned to yaw +90 faces +x: its third row.
    const Matrix world = Matrix::CreateRotationY(XM_PIDIV2) * Matrix::CreateTranslation(5, 0, 0);
    // Backward() returns the third row, and Forward() its negation. Right() returns the first row,
    // which is (cos, 0, -sin) = (0, 0, -1) after a turn of +90 about y.
    EXPECT_TRUE(Vec3Near(world.Backward(), {1, 0, 0}, 1e-6f));
    EXPECT_TRUE(Vec3Near(world.Forward(), {-1, 0, 0}, 1e-6f));
    EXPECT_TRUE(Vec3Near(world.Right(), {0, 0, -1}, 1e-6f));
    EXPECT_TRUE(Vec3Near(world.Up(), {0, 1, 0}, 1e-6f));
    EXPECT_TRUE(Vec3Near(world.Translation(), {5, 0, 0}, 0));

    Matrix m;
    // The setters overwrite whole rows: Translation writes _41 to _43, and Backward writes the
    // third row, so _33 becomes 2.
    m.Translation(Vector3(1, 2, 3));
    EXPECT_EQ(m._42, 2.0f);
    m.Backward(Vector3(0, 0, 2));
    EXPECT_EQ(m._33, 2.0f);
}

TEST(SimpleMathMatrix, InvertTransposeDecompose) {
    const Matrix world = Matrix::CreateScale(2, 3, 4) * Matrix::CreateRotationY(0.5f) * Matrix::CreateTranslation(10, -3, 7);
    EXPECT_TRUE(MatricesNear(world * world.Invert(), XMMatrixIdentity(), 1e-5f));
    Matrix inv;
    world.Invert(inv);
    // The out-parameter form of Invert must give exactly the returned matrix.
    EXPECT_TRUE(MatricesNear(inv, world.Invert(), 0));
    // Rotation and translation have determinant 1, so only the scale remains: 2·3·4 = 24.
    EXPECT_NEAR(world.Determinant(), 24.0f, 1e-4f);
    EXPECT_EQ(world.Transpose()._14, world._41);

    Vector3 s, t;
    Quaternion q;
    Matrix copy = world;
    ASSERT_TRUE(copy.Decompose(s, q, t));
    EXPECT_TRUE(Vec3Near(s, {2, 3, 4}, 1e-5f));
    // The translation row is taken over unchanged, so the tolerance is 0.
    EXPECT_TRUE(Vec3Near(t, {10, -3, 7}, 0));
    EXPECT_TRUE(MatricesNear(Matrix::CreateFromQuaternion(q), XMMatrixRotationY(0.5f), 1e-6f));
}

TEST(SimpleMathMatrix, CreateWorldPlacesForwardOnMinusZ) {
    const Matrix w = Matrix::CreateWorld(Vector3(1, 2, 3), Vector3(1, 0, 0), Vector3::Up);
    // Forward() reports the given forward direction (1,0,0), so the third row holds its negation.
    EXPECT_TRUE(Vec3Near(w.Forward(), {1, 0, 0}, 1e-6f));
    EXPECT_TRUE(Vec3Near(w.Up(), {0, 1, 0}, 1e-6f));
    EXPECT_TRUE(Vec3Near(w.Translation(), {1, 2, 3}, 0));
}

// ---- vectors ----

TEST(SimpleMathVector3, Arithmetic) {
    const Vector3 a(1, 2, 3), b(4, -5, 0.5f);
    struct {
        const char* name;
        Vector3 got;
        Vec4 expected;
    } cases[] = {
        {"a + b", a + b, {5, -3, 3.5f}},
        {"a - b", a - b, {-3, 7, 2.5f}},
        {"a * 2", a * 2.0f, {2, 4, 6}},
        {"2 * a", 2.0f * a, {2, 4, 6}},
        {"a / 2", a / 2.0f, {0.5f, 1, 1.5f}},
        {"a * b", a * b, {4, -10, 1.5f}},
        {"-a", -a, {-1, -2, -3}},
        {"a cross b", a.Cross(b), {2 * 0.5f - 3 * -5, 3 * 4 - 1 * 0.5f, 1 * -5 - 2 * 4}},
        {"lerp", Vector3::Lerp(a, b, 0.5f), {2.5f, -1.5f, 1.75f}},
        {"min", Vector3::Min(a, b), {1, -5, 0.5f}},
        {"max", Vector3::Max(a, b), {4, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Vec3Near(c.got, c.expected, 1e-6f));
    }

    Vector3 v = a;
    v += b;
    EXPECT_TRUE(Vec3Near(v, {5, -3, 3.5f}, 0));
    v -= b;
    // Every intermediate value is exact in float, so subtracting b restores a bit for bit.
    EXPECT_TRUE(v == a);
    v *= 3.0f;
    EXPECT_TRUE(Vec3Near(v, {3, 6, 9}, 0));
    EXPECT_TRUE(v != a);
}

TEST(SimpleMathVector3, LengthsAndNormalize) {
    const Vector3 v(2, 3, 6);
    // (2,3,6) has length exactly 7 (4 + 9 + 36 = 49), so plain equality is used.
    EXPECT_EQ(v.Length(), 7.0f);
    EXPECT_EQ(v.LengthSquared(), 49.0f);
    EXPECT_EQ(v.Dot(Vector3(1, 1, 1)), 11.0f);
    EXPECT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(3, 4, 7)), 7.0f);
    EXPECT_EQ(Vector3::DistanceSquared(Vector3(1, 1, 1), Vector3(3, 4, 7)), 49.0f);

    Vector3 n = v;
    n.Normalize();
    EXPECT_TRUE(Vec3Near(n, {2.0f / 7, 3.0f / 7, 6.0f / 7}, 1e-7f));
    Vector3 zero;
    // Normalising a zero vector leaves it zero.
    zero.Normalize();
    EXPECT_TRUE(zero == Vector3::Zero);
    Vector3 out(9, 9, 9);
    // The out-parameter form overwrites out completely; its old (9,9,9) does not carry through.
    Vector3(0, 0, -4).Normalize(out);
    EXPECT_TRUE(out == Vector3(0, 0, -1));
}

TEST(SimpleMathVector3, ConstantsAndConversions) {
    EXPECT_TRUE(Vector3() == Vector3::Zero);
    // Forward is -z and Backward is +z, which are the right-handed constants.
    EXPECT_TRUE(Vector3::Forward == Vector3(0, 0, -1));
    EXPECT_TRUE(Vector3::Backward == Vector3(0, 0, 1));
    EXPECT_TRUE(Vector3::Up == Vector3::UnitY);
    EXPECT_TRUE(Vector3::Right == Vector3::UnitX);

    const XMVECTOR x = Vector3(1, 2, 3);
    EXPECT_TRUE(VectorNear(x, {1, 2, 3, 0}, 0));
    const Vector3 back = XMVector3Normalize(XMVectorSet(0, 5, 0, 0));
    EXPECT_TRUE(back == Vector3::UnitY);
    const XMFLOAT3 f(4, 5, 6);
    const Vector3 fromFloat3 = f;
    EXPECT_EQ(fromFloat3.z, 6.0f);
    // A quaternion turn of +90 about up sends +x to -z, the same result as the matrix rotation
    // tests.
    EXPECT_TRUE(Vec3Near(Vector3::Transform(Vector3(1, 0, 0), Quaternion::CreateFromAxisAngle(Vector3::Up, XM_PIDIV2)),
                         {0, 0, -1}, 1e-6f));
}

TEST(SimpleMathVector, TwoAndFourComponents) {
    const Vector2 a(3, 4);
    EXPECT_EQ(a.Length(), 5.0f);
    EXPECT_TRUE(a + Vector2(1, 1) == Vector2(4, 5));
    EXPECT_TRUE(a * 2.0f == Vector2(6, 8));
    Vector2 n = a;
    n.Normalize();
    EXPECT_TRUE(VectorNear(n, {0.6f, 0.8f}, 1e-7f, 2));
    // Vector2::Transform treats (1,1) as a point, so it picks up the (2,3) translation.
    EXPECT_TRUE(VectorNear(Vector2::Transform(Vector2(1, 1), Matrix::CreateTranslation(2, 3, 0)), {3, 4}, 0, 2));

    const Vector4 v(1, 2, 3, 4);
    EXPECT_EQ(v.Dot(Vector4::One), 10.0f);
    EXPECT_TRUE(v - Vector4::One == Vector4(0, 1, 2, 3));
    // The Vector3 is transformed as a point with w = 1, so the result keeps w = 1 after
    // translation.
    EXPECT_TRUE(VectorNear(Vector4::Transform(Vector3(1, 2, 3), Matrix::CreateTranslation(1, 1, 1)), {2, 3, 4, 1}, 0));
}

// ---- quaternion and colour ----

TEST(SimpleMathQuaternion, IdentityProductsAndInterpolation) {
    const Quaternion id;
    EXPECT_TRUE(id == Quaternion::Identity);
    EXPECT_TRUE(id == Quaternion(0, 0, 0, 1));

    const Quaternion a = Quaternion::CreateFromAxisAngle(Vector3(1, 0, 0), 0.6f);
    const Quaternion b = Quaternion::CreateFromYawPitchRoll(0.4f, 0, 0);
    // a * b applies a first; Concatenate(a, b) applies b first.
    EXPECT_TRUE(MatricesNear(Matrix::CreateFromQuaternion(a * b),
                             Matrix::CreateFromQuaternion(a) * Matrix::CreateFromQuaternion(b), 1e-6f));
    EXPECT_TRUE(MatricesNear(Matrix::CreateFromQuaternion(Quaternion::Concatenate(a, b)),
                             Matrix::CreateFromQuaternion(b) * Matrix::CreateFromQuaternion(a), 1e-6f));

    const Quaternion q1 = Quaternion::CreateFromRotationMatrix(Matrix::CreateRotationY(XM_PIDIV2));
    EXPECT_TRUE(VectorNear(q1, {0, 0.70710678f, 0, 0.70710678f}, 1e-6f));
    EXPECT_TRUE(VectorNear(Quaternion::Slerp(id, q1, 0.5f), {0, 0.38268343f, 0, 0.92387953f}, 1e-6f));
    // The expected value has unit length, so Lerp normalises its blend. Halfway between these two
    // ends that coincides with slerp.
    EXPECT_TRUE(VectorNear(Quaternion::Lerp(id, q1, 0.5f), {0, 0.38268343f, 0, 0.92387953f}, 1e-6f));
    // Lerp takes the short way too.
    EXPECT_TRUE(VectorNear(Quaternion::Lerp(id, -q1, 0.5f), {0, 0.38268343f, 0, 0.92387953f}, 1e-6f));

    Quaternion n(0, 0, 3, 4);
    n.Normalize();
    EXPECT_TRUE(VectorNear(n, {0, 0, 0.6f, 0.8f}, 1e-7f));
    Quaternion inv;
    // The out-parameter form is used; multiplying by it must give the identity quaternion.
    n.Inverse(inv);
    EXPECT_TRUE(VectorNear(n * inv, {0, 0, 0, 1}, 1e-6f));
}

TEST(SimpleMathColor, ChannelsAndHelpers) {
    const Color black;
    // A default Color is opaque black, and the three-value constructor also sets alpha to 1.
    EXPECT_TRUE(VectorNear(black, {0, 0, 0, 1}, 0));
    const Color grey(0.2f, 0.2f, 0.2f);
    EXPECT_EQ(grey.A(), 1.0f);
    // The float pointer conversion exposes the channels in r, g, b, a order.
    const float* rgba = grey;
    EXPECT_EQ(rgba[0], 0.2f);
    EXPECT_EQ(rgba[3], 1.0f);

    Color c(1, 0.5f, 0.25f, 0.5f);
    EXPECT_EQ(c.R(), 1.0f);
    EXPECT_EQ(c.G(), 0.5f);
    EXPECT_EQ(c.B(), 0.25f);
    c.A(0.25f);
    EXPECT_EQ(c.w, 0.25f);
    Color p;
    c.Premultiply(p);
    // Premultiply scales r, g and b by alpha (0.25) and keeps alpha itself.
    EXPECT_TRUE(VectorNear(p, {0.25f, 0.125f, 0.0625f, 0.25f}, 0));
    Color neg;
    c.Negate(neg);
    // Negate gives 1 minus each of r, g and b, leaving alpha at 0.25.
    EXPECT_TRUE(VectorNear(neg, {0, 0.5f, 0.75f, 0.25f}, 0));
    Color bright(2, -1, 0.5f, 3);
    bright.Saturate();
    // Saturate clamps all four channels, including alpha, into [0, 1].
    EXPECT_TRUE(VectorNear(bright, {1, 0, 0.5f, 1}, 0));
    // Scalar multiplication scales alpha as well: 0.25 becomes 0.5.
    EXPECT_TRUE(VectorNear(c * 2.0f, {2, 1, 0.5f, 0.5f}, 0));
    EXPECT_TRUE(VectorNear(Color::Lerp(black, Color(1, 1, 1, 1), 0.5f), {0.5f, 0.5f, 0.5f, 1}, 0));
    EXPECT_TRUE(VectorNear(c.ToVector4(), {1, 0.5f, 0.25f, 0.25f}, 0));
}

} // namespace
