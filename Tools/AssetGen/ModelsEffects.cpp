// Effect models: the lead marker around a person being led away, and the two explosions
// left by a destroyed enemy tree (a fiery dome and a shock ring). The game places them at
// y 0, above the ground, and scales the explosions about that point from 1 up to about 29,
// so the explosions carry a skirt reaching the ground even at scale 1.
#include "ModelBuild.h"

#include <algorithm>
#include <cmath>

namespace assetgen::mdl {

namespace {

// Aqua rings and rising chevrons around a person's feet; spun about Y and drawn additively.
// It takes the person's place mid-bob (up to 0.2 either way), so the lowest ring sits that
// much above the feet to stay clear of the ground.
void LeadEffect(const std::string& dir)
{
    const float feet = kGroundLevel + 0.2f;
    Model model("LeadEffect");
    Material lead = Mat("Lead", Rgb(0.1f, 0.35f, 0.3f), 1.0f, {0.3f, 1.0f, 0.85f});
    lead.doubleSided = true; // effects draw without culling
    const int glow = model.AddMaterial(lead);
    Mesh& m = model.Part(glow);
    m.Append(Torus(2.0f, 0.08f, 24, 4), Translate(0, feet + 0.12f, 0));
    m.Append(Torus(1.4f, 0.05f, 20, 3), Translate(0, feet + 2.3f, 0));
    const std::vector<V2> chevron = {{-0.35f, 0.08f}, {0, 0.43f}, {0.35f, 0.08f}, {0.35f, -0.1f}, {0, 0.25f}, {-0.35f, -0.1f}};
    const Mesh arrow = Extrude(chevron, -0.02f, 0.02f, 10.0f);
    for (int k = 0; k < 6; ++k) {
        const float a = Rad(60.0f * static_cast<float>(k));
        const V3 out{std::sin(a), 0, std::cos(a)};
        for (float y : {0.55f, 1.3f}) m.Append(arrow, Translate(out * 2.0f + V3{0, feet + y, 0}) * RotY(a));
    }
    model.Write(dir);
}

// Depth of the explosions' skirts below their origin: to the ground at scale 1.
constexpr float kSkirt = -kGroundLevel + 0.05f;

// A lumpy fiery dome of radius about 1 with a brighter core inside, on a skirt of fire
// down into the ground.
void BigExplosion(const std::string& dir)
{
    Model model("BigExplosion");
    const int fireImg = model.AddImage(FireImage());
    Material core = Mat("Core", Rgb(1.0f, 0.9f, 0.6f), 1.0f, {1.0f, 0.85f, 0.45f});
    core.baseTexture = core.emissiveTexture = fireImg;
    Material shell = Mat("Fireball", Rgb(1.0f, 0.75f, 0.55f), 1.0f, {1.0f, 0.55f, 0.25f});
    shell.baseTexture = shell.emissiveTexture = fireImg;
    core.blend = shell.blend = true;
    core.doubleSided = shell.doubleSided = true;
    const int coreMat = model.AddMaterial(core);
    const int shellMat = model.AddMaterial(shell);

    auto dome = [](float radius, float bump, uint32_t seed) {
        std::vector<V2> prof;
        prof.push_back({radius * 1.08f, -kSkirt});
        prof.push_back({radius * 1.08f, -0.03f});
        for (int i = 0; i <= 8; ++i) {
            const float e = kPi / 2 * static_cast<float>(i) / 8.0f;
            prof.push_back({i == 8 ? 0.0f : radius * std::cos(e), radius * 0.85f * std::sin(e)});
        }
        Mesh m = Lathe(prof, 16, 2.0f, 1.0f);
        MovePoints(m, [&](V3 p) {
            const float n = Fbm3(p.x * 2.5f + 3, p.y * 2.5f, p.z * 2.5f + 7, seed, 2);
            const float k = 1.0f + bump * (n - 0.5f) * 2;
            return V3{p.x * k, p.y < -0.05f ? p.y : std::max(p.y * k, -0.03f), p.z * k};
        });
        AutoNormals(m, 60.0f);
        return m;
    };
    model.Part(coreMat).Append(dome(0.6f, 0.1f, 301));
    model.Part(shellMat).Append(dome(1.0f, 0.14f, 302));
    model.Write(dir);
}

// A low flaring ring wall, bright at the ground and fading upward, and a fading disc inside.
// The wall runs on down into the ground in its brightest colour; the disc lies a little
// below the origin, so it settles onto the ground as the ring grows.
void AroundExplosion(const std::string& dir)
{
    Model model("AroundExplosion");
    const int shockImg = model.AddImage(ShockImage());
    Material ring = Mat("Shock", kWhite, 1.0f, {1.0f, 0.6f, 0.25f});
    ring.baseTexture = ring.emissiveTexture = shockImg;
    ring.blend = true;
    ring.doubleSided = true;
    const int mat = model.AddMaterial(ring);

    const std::vector<V2> wall = {{0.72f, 0.0f}, {0.92f, 0.06f}, {1.0f, 0.16f}, {1.02f, 0.24f}};
    float len = 0;
    for (size_t i = 1; i < wall.size(); ++i) {
        const V2 d = wall[i] - wall[i - 1];
        len += std::sqrt(d.x * d.x + d.y * d.y);
    }
    std::vector<V2> skirted = wall;
    skirted.insert(skirted.begin(), {wall.front().x, -kSkirt});
    Mesh band = Lathe(skirted, 32, 4.0f, 1.0f / len);
    for (Vertex& v : band.v) v.uv.y = std::min(v.uv.y, 1.0f);
    model.Part(mat).Append(band);
    model.Part(mat).Append(Lathe({{0.74f, -0.06f}, {0.4f, -0.06f}}, 32, 4.0f, 1.0f / 0.34f));
    model.Write(dir);
}

} // namespace

void WriteEffectModels(const std::string& dataDir)
{
    const std::string dir = dataDir + "/Effect";
    LeadEffect(dir);
    BigExplosion(dir);
    AroundExplosion(dir);
}

} // namespace assetgen::mdl
