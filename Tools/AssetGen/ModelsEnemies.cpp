// The enemies: a crimson one-eyed hunter with bat wings (attacks), a violet wasp-like
// creature with glassy wings (hatches from the trees and chases people), the hunter's
// spiked shot, and the dark tree with its two crowns. Forward is -Z in the file.
#include "ModelBuild.h"

namespace assetgen::mdl {

namespace {

// Bat wing: a membrane stretched between finger bones; hinge at the origin, reaching to -X.
void AttackWing(const std::string& dir, bool left)
{
    Model model(left ? "attackEnemyLeftWing" : "attackEnemyRightWing");
    const int skin = model.AddMaterial(Mat("Membrane", Rgb(0.34f, 0.05f, 0.08f), 0.6f));
    const int bone = model.AddMaterial(Mat("Bone", Rgb(0.16f, 0.07f, 0.07f), 0.5f));

    const V2 wrist{-1.0f, 0.78f};
    const V2 tips[] = {{-2.15f, 1.15f}, {-2.0f, 0.22f}, {-1.5f, -0.38f}, {-0.72f, -0.52f}};
    const std::vector<V2> outline = {{0, 0.16f},         {-0.55f, 0.62f},  wrist + V2{0, 0.06f}, tips[0],
                                     {-1.82f, 0.68f},    {-1.78f, 0.45f},  tips[1],              {-1.62f, 0.0f},
                                     {-1.58f, -0.14f},   tips[2],          {-1.12f, -0.22f},     {-1.0f, -0.3f},
                                     tips[3],            {-0.42f, -0.22f}, {0, -0.2f}};
    const M4 pose = RotY(0.25f) * RotX(0.2f);
    const M4 side = left ? M4{} : ScaleM(-1, 1, 1);
    model.Part(skin).Append(Extrude(outline, -0.02f, 0.02f, 25.0f), side * pose);

    auto p3 = [](V2 p) { return V3{p.x, p.y, 0}; };
    Mesh bones;
    bones.Append(Horn({{0, 0, 0}, {-0.5f, 0.5f, 0}, p3(wrist)}, 0.08f, 0.05f, 6));
    for (V2 t : tips) {
        const V2 mid = wrist + (t - wrist) * 0.5f + V2{0, 0.05f};
        bones.Append(Horn({p3(wrist), p3(mid), p3(t)}, 0.045f, 0.015f, 5));
    }
    bones.Append(Horn({p3(wrist), p3(wrist + V2{0.06f, 0.18f}), p3(wrist + V2{0.16f, 0.3f})}, 0.06f, 0.0f, 5));
    model.Part(bone).Append(bones, side * pose);
    model.Write(dir);
}

// Round crimson shell with one great burning eye, horns, a spine and a cannon below the eye.
void AttackEnemy(const std::string& dir)
{
    Model model("attackEnemy");
    const int shell = model.AddMaterial(Mat("Shell", Rgb(0.5f, 0.07f, 0.1f), 0.35f));
    const int iron = model.AddMaterial(Mat("Iron", Rgb(0.13f, 0.1f, 0.12f), 0.45f, {}, 0.5f));
    const int eye = model.AddMaterial(Mat("Eye", Rgb(1.0f, 0.8f, 0.25f), 0.3f, {0.9f, 0.55f, 0.1f}));
    const int pupil = model.AddMaterial(Mat("Pupil", Rgb(0.02f, 0.01f, 0.01f), 0.2f));
    const int bone = model.AddMaterial(Mat("Horn", Rgb(0.62f, 0.56f, 0.46f), 0.6f));
    const int fire = model.AddMaterial(Mat("Muzzle", Rgb(1.0f, 0.5f, 0.1f), 0.5f, {1.0f, 0.45f, 0.05f}));

    const V3 shellR{0.85f, 0.78f, 0.89f};
    model.Part(shell).Append(Ellipsoid(shellR, 14, 9));
    model.Part(iron).Append(Torus(0.87f, 0.07f, 16, 4), ScaleM(1, 1, 1.04f));
    model.Part(eye).Append(Sphere(0.42f, 12, 8), Translate(0, 0.08f, -0.62f));
    model.Part(pupil).Append(Ellipsoid({0.07f, 0.26f, 0.05f}, 8, 5), Translate(0, 0.08f, -1.03f));
    for (float s : {-1.0f, 1.0f}) {
        model.Part(iron).Append(Box({0.22f, 0.05f, 0.08f}), Translate(s * 0.21f, 0.52f, -0.7f) * RotZ(s * 0.35f));
        model.Part(bone).Append(Horn({{s * 0.4f, 0.55f, -0.2f}, {s * 0.62f, 0.95f, -0.05f}, {s * 0.78f, 1.3f, 0.15f},
                                      {s * 0.74f, 1.55f, 0.38f}},
                                     0.15f, 0.0f, 6));
    }
    // Spine: spikes along the back, each along the shell's outward normal.
    for (float a : {0.55f, 1.0f, 1.45f}) {
        const V3 on{0, shellR.y * std::cos(a), shellR.z * std::sin(a)};
        const V3 n = Normalize(V3{0, on.y / (shellR.y * shellR.y), on.z / (shellR.z * shellR.z)});
        model.Part(iron).Append(Horn({on - n * 0.05f, on + n * 0.22f, on + n * 0.42f}, 0.11f, 0.0f, 5));
    }
    model.Part(iron).Append(Cylinder(0.17f, 0.15f, 0.34f, 10), Translate(0, -0.45f, -0.62f) * RotX(-kPi / 2));
    model.Part(fire).Append(Cylinder(0.1f, 0.1f, 0.02f, 10, false, true), Translate(0, -0.45f, -0.955f) * RotX(-kPi / 2));
    model.Write(dir);
}

// Spiked orb glowing from within.
void EnemyBullet(const std::string& dir)
{
    Model model("enemyBullet");
    const int core = model.AddMaterial(Mat("Core", Rgb(1.0f, 0.25f, 0.45f), 0.4f, {0.9f, 0.1f, 0.35f}));
    const int spike = model.AddMaterial(Mat("Spike", Rgb(0.28f, 0.02f, 0.07f), 0.6f, {0.08f, 0.0f, 0.02f}));
    model.Part(core).Append(Sphere(0.38f, 10, 7));
    model.Part(core).Append(Torus(0.48f, 0.035f, 14, 3), RotX(0.5f) * RotZ(0.3f));
    const Mesh ico = IcoSphere(0);
    for (const Vertex& v : ico.v) {
        const V3 d = Normalize(v.p);
        model.Part(spike).Append(Horn({d * 0.25f, d * 0.5f, d * 0.74f}, 0.11f, 0.0f, 5));
    }
    model.Write(dir);
}

// Violet wasp: a segmented body along -Z with glowing bands, eyes and feelers, a sting
// behind and thin legs hanging below. The game hangs the wings 1 behind the origin, so
// the body sits back far enough for them to spring from the front of its abdomen.
void ChaseEnemy(const std::string& dir)
{
    Model model("chaseEnemy");
    Mesh bodyMesh, glowMesh, darkMesh;
    const int body = model.AddMaterial(Mat("Carapace", Rgb(0.30f, 0.13f, 0.44f), 0.35f));
    const int glow = model.AddMaterial(Mat("Glow", Rgb(0.85f, 0.25f, 0.75f), 0.5f, {0.7f, 0.1f, 0.6f}));
    const int dark = model.AddMaterial(Mat("Chitin", Rgb(0.08f, 0.04f, 0.1f), 0.5f));

    const M4 alongZ = RotX(-kPi / 2); // profile +Y (head) to -Z (forward)
    bodyMesh.Append(Lathe({{0, -1.2f}, {0.14f, -1.1f}, {0.34f, -0.85f}, {0.5f, -0.5f}, {0.54f, -0.2f},
                                   {0.46f, 0.05f}, {0.32f, 0.18f}, {0.3f, 0.25f}, {0.42f, 0.38f}, {0.46f, 0.55f},
                                   {0.4f, 0.75f}, {0.22f, 0.9f}, {0, 0.95f}},
                                  12),
                            alongZ);
    glowMesh.Append(Torus(0.525f, 0.05f, 14, 4), alongZ * Translate(0, -0.35f, 0));
    glowMesh.Append(Torus(0.43f, 0.045f, 12, 4), alongZ * Translate(0, -0.72f, 0));
    for (float s : {-1.0f, 1.0f}) {
        glowMesh.Append(Ellipsoid({0.12f, 0.13f, 0.09f}, 8, 5), Translate(s * 0.2f, 0.14f, -0.86f));
        darkMesh.Append(Horn({{s * 0.12f, 0.3f, -0.62f}, {s * 0.25f, 0.68f, -0.82f}, {s * 0.4f, 0.95f, -0.72f}},
                                     0.035f, 0.02f, 5));
        glowMesh.Append(Sphere(0.07f, 6, 4), Translate(s * 0.4f, 0.95f, -0.72f));
        darkMesh.Append(Horn({{s * 0.13f, -0.16f, -0.82f}, {s * 0.11f, -0.3f, -1.02f}, {s * 0.02f, -0.34f, -1.1f}},
                                     0.055f, 0.0f, 5));
        for (float z : {-0.45f, -0.2f, 0.05f}) {
            darkMesh.Append(Horn({{s * 0.25f, -0.3f, z}, {s * 0.5f, -0.62f, z + 0.05f}, {s * 0.44f, -0.95f, z + 0.15f}},
                                         0.035f, 0.012f, 4));
        }
    }
    darkMesh.Append(Horn({{0, 0, 1.1f}, {0, -0.04f, 1.3f}, {0, -0.12f, 1.5f}}, 0.1f, 0.0f, 6));
    const M4 back = Translate(0, 0, 0.55f);
    model.Part(body).Append(bodyMesh, back);
    model.Part(glow).Append(glowMesh, back);
    model.Part(dark).Append(darkMesh, back);
    model.Write(dir);
}

std::vector<V2> WingLobe(float len, float width)
{
    return {{0, 0},
            {0.1f * len, 0.25f * width},
            {0.3f * len, 0.48f * width},
            {0.6f * len, 0.5f * width},
            {0.85f * len, 0.38f * width},
            {0.98f * len, 0.15f * width},
            {len, 0},
            {0.95f * len, -0.2f * width},
            {0.75f * len, -0.42f * width},
            {0.45f * len, -0.45f * width},
            {0.2f * len, -0.3f * width},
            {0.05f * len, -0.1f * width}};
}

// Two glassy lobes with dark veins; hinge at the origin, reaching to -X.
void ChaseWing(const std::string& dir, bool left)
{
    Model model(left ? "chaseEnemyLeftWing" : "chaseEnemyRightWing");
    const int vein = model.AddMaterial(Mat("Vein", Rgb(0.25f, 0.1f, 0.35f), 0.4f));
    Material glass = Mat("Membrane", V4{0.72f, 0.52f, 0.95f, 0.75f}, 0.3f, {0.2f, 0.08f, 0.3f});
    glass.blend = true;
    const int membrane = model.AddMaterial(glass); // after the veins: the veins show through

    struct L {
        V2 root;
        float angleDeg, len, width, z;
    };
    // Spread like a dragonfly's, raised in a shallow V: the long lobe sweeps back, the short one forward.
    const L lobes[] = {{{0, 0.05f}, 165, 1.9f, 0.62f, 0.0f}, {{0, -0.05f}, 202, 1.45f, 0.5f, 0.03f}};
    const M4 pose = RotZ(-0.5f) * RotY(0.3f) * RotX(1.2f);
    const M4 side = left ? M4{} : ScaleM(-1, 1, 1);
    for (const L& l : lobes) {
        const M4 place = side * pose * Translate(l.root.x, l.root.y, l.z) * RotZ(Rad(l.angleDeg));
        model.Part(membrane).Append(Extrude(WingLobe(l.len, l.width), -0.012f, 0.012f, 25.0f), place);
        Mesh veins;
        veins.Append(Horn({{0, 0, 0}, {0.5f * l.len, 0.02f, 0}, {0.92f * l.len, 0, 0}}, 0.03f, 0.008f, 4));
        veins.Append(Horn({{0.25f * l.len, 0, 0}, {0.55f * l.len, 0.2f * l.width, 0}, {0.8f * l.len, 0.3f * l.width, 0}},
                          0.02f, 0.006f, 4));
        veins.Append(Horn({{0.3f * l.len, 0, 0}, {0.55f * l.len, -0.2f * l.width, 0}, {0.75f * l.len, -0.36f * l.width, 0}},
                          0.02f, 0.006f, 4));
        model.Part(vein).Append(veins, place);
    }
    model.Write(dir);
}

// Dark twisted trunk, foot at the origin, about 1 wide and 2 tall (the game stretches it
// to 5 by 16), with roots, thorny stubs and glowing veins in its bark. The game grows it
// from nothing by scaling about the origin, which stands above the ground: a long taproot
// and diving roots keep even a young tree standing in the ground.
void EnemyTree(const std::string& dir)
{
    Model model("enemyTree");
    Material barkMat = Mat("DarkBark", kWhite, 0.85f, {0.9f, 0.3f, 1.0f});
    barkMat.baseTexture = model.AddImage(DarkBarkImage());
    barkMat.emissiveTexture = model.AddImage(DarkBarkGlowImage());
    const int bark = model.AddMaterial(barkMat);

    const int segs = 9, rings = 8;
    const float height = 2.05f;
    // Deep enough to reach the ground from a vertical scale of about 0.2 on (some 40
    // updates into the growth, while the trunk is still a sliver).
    const float taproot = -6.0f;
    Mesh trunk;
    for (int k = -1; k <= rings; ++k) {
        // The taproot keeps the girth and turn of the foot.
        const float y = std::max(height * static_cast<float>(k) / rings, 0.0f);
        const float r = 0.42f - 0.1f * y + 0.22f * std::exp(-4.0f * y);
        const float twist = 0.6f * y;
        const V3 centre{0.06f * std::sin(2.0f * y), k < 0 ? taproot : y, 0.04f * std::sin(1.3f * y + 1.0f)};
        for (int s = 0; s <= segs; ++s) {
            const float a = 2 * kPi * static_cast<float>(s % segs) / segs + twist;
            const float wobble = 1.0f + 0.3f * (Noise3(static_cast<float>(s % segs) * 0.9f, y * 2.5f, 0, 91) - 0.5f);
            const V3 p = centre + V3{std::sin(a), 0, std::cos(a)} * (r * wobble);
            trunk.Add(p, {static_cast<float>(s) / segs, (height - centre.y) * 1.5f});
        }
    }
    for (int k = 0; k <= rings; ++k) {
        for (int s = 0; s < segs; ++s) {
            const uint32_t a = static_cast<uint32_t>(k * (segs + 1) + s), b = a + 1;
            const uint32_t d = a + static_cast<uint32_t>(segs + 1), c = d + 1;
            trunk.Quad(a, b, c, d);
        }
    }
    const uint32_t top = trunk.Add({0.06f * std::sin(2.0f * height), height + 0.08f, 0.04f * std::sin(1.3f * height + 1)},
                                   {0.5f, 0});
    for (int s = 0; s < segs; ++s) {
        const uint32_t a = static_cast<uint32_t>((rings + 1) * (segs + 1) + s);
        trunk.Tri(a, a + 1, top);
    }
    AutoNormals(trunk, 70.0f);
    model.Part(bark).Append(trunk);

    for (int i = 0; i < 5; ++i) {
        const float a = Rad(15.0f + 72.0f * static_cast<float>(i));
        const V3 d{std::sin(a), 0, std::cos(a)};
        model.Part(bark).Append(Horn({d * 0.3f + V3{0, 0.32f, 0}, d * 0.66f + V3{0, 0.1f, 0}, d * 0.98f + V3{0, -0.03f, 0},
                                      d * 1.1f + V3{0, -1.2f, 0}},
                                     0.16f, 0.03f, 5));
    }
    const float thornY[] = {1.25f, 1.45f, 1.65f, 1.82f};
    for (int i = 0; i < 4; ++i) {
        const float a = Rad(40.0f + 97.0f * static_cast<float>(i));
        const V3 d{std::sin(a), 0, std::cos(a)};
        const V3 base{0, thornY[i], 0};
        model.Part(bark).Append(Horn({base + d * 0.12f, base + d * 0.42f + V3{0, 0.18f, 0}, base + d * 0.55f + V3{0, 0.42f, 0}},
                                     0.085f, 0.0f, 5));
    }
    model.Write(dir);
}

V4 CrownColour(V3 c, V3 n, uint32_t seed)
{
    const float h = HashUnit(static_cast<int>(c.x * 97), static_cast<int>(c.y * 89), static_cast<int>(c.z * 83), seed);
    const float up = Clamp01(n.y * 0.5f + 0.5f);
    V4 col = Lerp(Rgb(0.15f, 0.07f, 0.21f), Rgb(0.31f, 0.14f, 0.38f), Clamp01(h * 0.8f + up * 0.4f));
    if (h > 0.82f) col = Rgb(0.11f, 0.22f, 0.24f); // a few sickly teal leaves
    return col;
}

// First crown: a dark violet leafy mass with glowing pods, origin at its centre, about 6 across.
void Leaf(const std::string& dir)
{
    Model model("Leaf");
    const int leaves = model.AddMaterial(Mat("Leaves", kWhite, 0.9f));
    const int pod = model.AddMaterial(Mat("Pod", Rgb(0.9f, 0.3f, 0.8f), 0.4f, {0.9f, 0.2f, 0.8f}));

    auto colour = [](uint32_t seed) { return [seed](V3 c, V3 n) { return CrownColour(c, n, seed); }; };
    const float bigR = 2.3f, bump = 0.18f;
    const uint32_t bigSeed = 101;
    model.Part(leaves).Append(Lump(bigR, 2, bump, bigSeed, colour(102)));
    for (int i = 0; i < 4; ++i) {
        const float a = Rad(30.0f + 90.0f * static_cast<float>(i));
        const V3 at{1.75f * std::sin(a), -0.45f, 1.75f * std::cos(a)};
        model.Part(leaves).Append(Lump(1.35f, 1, 0.22f, 110 + static_cast<uint32_t>(i), colour(120 + i)), Translate(at));
    }
    const V3 podDirs[] = {{0.3f, 0.5f, -0.8f}, {-0.7f, 0.2f, -0.6f}, {0.85f, 0.1f, 0.4f}, {-0.4f, 0.6f, 0.65f},
                          {0.1f, 0.95f, 0.1f},  {-0.9f, -0.1f, 0.3f}, {0.5f, -0.3f, -0.75f}};
    for (V3 d : podDirs) {
        const V3 u = Normalize(d);
        model.Part(pod).Append(Sphere(0.24f, 6, 4), Translate(u * (LumpRadius(u, bigR, bump, bigSeed) * 0.98f)));
    }
    model.Write(dir);
}

// Second crown: a ring of long drooping thorn blades and spikes rising from the top. It
// grows inside the first crown (both end at the same height), so it reaches well beyond it.
void AddLeaf(const std::string& dir)
{
    Model model("addLeaf");
    const int thorn = model.AddMaterial(Mat("Thorn", kWhite, 0.6f));
    const int pod = model.AddMaterial(Mat("Pod", Rgb(0.9f, 0.3f, 0.8f), 0.4f, {0.9f, 0.2f, 0.8f}));

    const std::vector<V2> diamond = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const V2 path[] = {{1.0f, 0.6f}, {2.8f, 1.2f}, {4.7f, 0.9f}, {6.1f, -0.2f}, {6.9f, -1.4f}};
    const std::vector<V2> scale = {{0.5f, 0.1f}, {0.75f, 0.12f}, {0.65f, 0.1f}, {0.4f, 0.07f}, {0.05f, 0.02f}};
    for (int i = 0; i < 9; ++i) {
        const float a = Rad(10.0f + 40.0f * static_cast<float>(i));
        const float lift = 0.35f * std::sin(static_cast<float>(i) * 2.1f);
        std::vector<V3> p;
        for (V2 q : path) p.push_back({q.x * std::sin(a), q.y + lift, q.x * std::cos(a)});
        Mesh blade = Sweep(p, diamond, scale, {0, 1, 0}, true, false);
        AutoNormals(blade, 50.0f);
        PaintVertices(blade, [&](V3 v, V3) {
            const float t = Clamp01((std::sqrt(v.x * v.x + v.z * v.z) - 1.0f) / 5.0f);
            return Lerp(Rgb(0.09f, 0.05f, 0.13f), Rgb(0.34f, 0.13f, 0.42f), t);
        });
        model.Part(thorn).Append(blade);
    }
    for (int i = 0; i < 5; ++i) {
        const float a = Rad(35.0f + 72.0f * static_cast<float>(i));
        const V3 d{std::sin(a), 0, std::cos(a)};
        const float rise = i == 0 ? 6.0f : 5.0f;
        const V3 tip = i == 0 ? V3{0, rise, 0} : d * 2.8f + V3{0, rise, 0};
        const V3 start = d * (i == 0 ? 0.0f : 0.8f) + V3{0, 1.4f, 0};
        Mesh spike = Horn({start, (start + tip) * 0.5f + d * 0.25f, tip}, 0.38f, 0.0f, 6);
        Paint(spike, Rgb(0.14f, 0.06f, 0.19f));
        model.Part(thorn).Append(spike);
        model.Part(pod).Append(Sphere(0.2f, 6, 4), Translate((start + tip) * 0.5f + d * 0.25f + V3{0, 0.2f, 0}));
    }
    model.Write(dir);
}

} // namespace

void WriteEnemyModels(const std::string& dataDir)
{
    const std::string dir = dataDir + "/enemy";
    AttackEnemy(dir);
    AttackWing(dir, true);
    AttackWing(dir, false);
    EnemyBullet(dir);
    ChaseEnemy(dir);
    ChaseWing(dir, true);
    ChaseWing(dir, false);
    EnemyTree(dir);
    Leaf(dir);
    AddLeaf(dir);
}

} // namespace assetgen::mdl
