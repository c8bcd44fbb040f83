// The hero: a floating white-robed spirit knight with a blue helm, gold halo, red scarf,
// separate gloves and feathered wings; its golden shot and cyan beam.
// Forward is -Z in the file (the loader mirrors z), +X is the hero's right.
#include "ModelBuild.h"

namespace assetgen::mdl {

namespace {

const V4 kRobe = Rgb(0.62f, 0.62f, 0.65f);
const V4 kArmor = Rgb(0.22f, 0.45f, 0.78f);
const V4 kGold = Rgb(0.80f, 0.60f, 0.24f);

Material GoldMat() { return Mat("Gold", kGold, 0.4f, {0.10f, 0.07f, 0.01f}, 0.5f); }
Material GlowEyeMat() { return Mat("Glow", Rgb(0.2f, 0.7f, 0.9f), 0.5f, {0.1f, 0.5f, 0.6f}); }

// Gem or badge: a flat polygon with a little depth, facing +Z.
Mesh Badge(const std::vector<V2>& outline, float depth)
{
    return Extrude(outline, -depth * 0.5f, depth * 0.5f, 20.0f);
}

void Player(const std::string& dir)
{
    Model model("player");
    const int robe = model.AddMaterial(Mat("Robe", kRobe, 0.7f));
    const int armor = model.AddMaterial(Mat("Armor", kArmor, 0.45f));
    const int gold = model.AddMaterial(GoldMat());
    const int visor = model.AddMaterial(Mat("Visor", Rgb(0.04f, 0.06f, 0.12f), 0.25f));
    const int glow = model.AddMaterial(GlowEyeMat());
    const int scarf = model.AddMaterial(Mat("Scarf", Rgb(0.78f, 0.16f, 0.12f), 0.75f));
    const int halo = model.AddMaterial(Mat("Halo", Rgb(0.92f, 0.78f, 0.35f), 0.5f, {0.65f, 0.5f, 0.15f}));

    const M4 flatZ = ScaleM(1, 1, 0.85f);
    // Robe: an egg that tapers to a point below (the hero floats, no legs).
    model.Part(robe).Append(Lathe({{0, -0.95f}, {0.2f, -0.9f}, {0.42f, -0.75f}, {0.58f, -0.5f}, {0.67f, -0.2f},
                                   {0.66f, 0.08f}, {0.58f, 0.28f}, {0.4f, 0.42f}, {0, 0.48f}},
                                  12),
                            flatZ);
    model.Part(gold).Append(Torus(0.55f, 0.045f, 12, 4), flatZ * Translate(0, -0.55f, 0));
    model.Part(armor).Append(Torus(0.665f, 0.07f, 14, 4), flatZ * Translate(0, -0.1f, 0));
    model.Part(gold).Append(Badge({{0, 0.1f}, {0.09f, 0}, {0, -0.1f}, {-0.09f, 0}}, 0.06f), Translate(0, -0.1f, -0.64f));
    model.Part(glow).Append(Badge({{0, 0.08f}, {0.06f, 0}, {0, -0.08f}, {-0.06f, 0}}, 0.05f), Translate(0, 0.2f, -0.545f));

    // Scarf: a collar and two tails that stream behind (what the follow camera sees).
    model.Part(scarf).Append(Torus(0.34f, 0.11f, 12, 5), Translate(0, 0.42f, 0));
    for (float side : {-1.0f, 1.0f}) {
        const std::vector<V3> path = {{side * 0.12f, 0.40f, 0.34f}, {side * 0.17f, 0.12f, 0.58f},
                                      {side * 0.22f, -0.22f, 0.74f}, {side * 0.30f, -0.55f, 0.92f}};
        const std::vector<V2> section = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
        const std::vector<V2> scale = {{0.11f, 0.03f}, {0.11f, 0.025f}, {0.10f, 0.022f}, {0.08f, 0.02f}};
        Mesh tail = Sweep(path, section, scale, {0, 1, 0}, false, true);
        AutoNormals(tail, 40.0f);
        model.Part(scarf).Append(tail);
    }

    // Helm with a dark visor, glowing eyes and a gold crest; a halo floats above.
    model.Part(armor).Append(Sphere(0.42f, 12, 8), Translate(0, 0.8f, 0));
    model.Part(visor).Append(Ellipsoid({0.34f, 0.17f, 0.2f}, 12, 6), Translate(0, 0.78f, -0.27f));
    for (float side : {-1.0f, 1.0f})
        model.Part(glow).Append(Ellipsoid({0.06f, 0.085f, 0.03f}, 8, 4), Translate(side * 0.13f, 0.8f, -0.46f));
    model.Part(gold).Append(Extrude({{-0.22f, 1.1f}, {-0.05f, 1.38f}, {0.22f, 1.42f}, {0.5f, 1.24f}, {0.56f, 1.0f},
                                     {0.3f, 1.05f}, {0.0f, 1.12f}},
                                    -0.04f, 0.04f, 20.0f),
                            RotY(-kPi / 2));
    model.Part(halo).Append(Torus(0.3f, 0.04f, 16, 4), Translate(0, 1.45f, 0.05f) * RotX(0.3f));

    for (float side : {-1.0f, 1.0f}) {
        model.Part(armor).Append(Ellipsoid({0.26f, 0.17f, 0.26f}, 10, 6),
                                 Translate(side * 0.56f, 0.27f, 0) * RotZ(-side * 0.35f));
        model.Part(gold).Append(Torus(0.2f, 0.03f, 10, 3),
                                Translate(side * 0.6f, 0.24f, 0) * RotZ(-side * 0.35f) * ScaleM(1.2f, 1, 1.2f));
    }
    model.Write(dir);
}

// A glove with a thumb, a blue cuff with a gold rim and a glowing gem on its back.
void Hand(const std::string& dir, bool left)
{
    Model model(left ? "playerLeftHand" : "playerRightHand");
    const int glove = model.AddMaterial(Mat("Glove", kRobe, 0.7f));
    const int armor = model.AddMaterial(Mat("Armor", kArmor, 0.45f));
    const int gold = model.AddMaterial(GoldMat());
    const int glow = model.AddMaterial(GlowEyeMat());

    // Built as the left hand (thumb toward +X, the body side); the right hand is its mirror.
    Mesh fist, cuff, rim, gem;
    fist.Append(Ellipsoid({0.28f, 0.25f, 0.32f}, 10, 6), Translate(0, 0, -0.04f));
    fist.Append(Ellipsoid({0.1f, 0.09f, 0.17f}, 8, 4), Translate(0.22f, 0.06f, -0.12f) * RotY(0.35f));
    for (int k = 0; k < 4; ++k) // knuckles
        fist.Append(Ellipsoid({0.075f, 0.07f, 0.07f}, 6, 4), Translate(-0.17f + 0.105f * k, 0.09f, -0.32f));
    cuff.Append(Cylinder(0.22f, 0.26f, 0.24f, 10, false, true), Translate(0, 0, 0.2f) * RotX(kPi / 2));
    rim.Append(Torus(0.26f, 0.035f, 10, 4), Translate(0, 0, 0.44f) * RotX(kPi / 2));
    gem.Append(Ellipsoid({0.09f, 0.05f, 0.09f}, 6, 4), Translate(0, 0.27f, 0.02f));

    const M4 side = left ? M4{} : ScaleM(-1, 1, 1);
    model.Part(glove).Append(fist, side);
    model.Part(armor).Append(cuff, side);
    model.Part(gold).Append(rim, side);
    model.Part(glow).Append(gem, side);
    model.Write(dir);
}

// Feather outline along +X from its quill at the origin.
std::vector<V2> Feather(float len, float width)
{
    return {{0, 0},
            {0.12f * len, 0.40f * width},
            {0.5f * len, 0.5f * width},
            {0.85f * len, 0.36f * width},
            {len, 0.06f * width},
            {0.97f * len, -0.12f * width},
            {0.85f * len, -0.4f * width},
            {0.5f * len, -0.5f * width},
            {0.12f * len, -0.40f * width}};
}

// Wing with its hinge at the origin, reaching out to the side (left wing toward -X),
// up and a little back. The flap turns it about its own vertical axis.
void Wing(const std::string& dir, bool left)
{
    Model model(left ? "playerLeftWing" : "playerRightWing");
    const int white = model.AddMaterial(Mat("Feather", Rgb(0.66f, 0.68f, 0.72f), 0.8f));
    const int tip = model.AddMaterial(Mat("FeatherTip", Rgb(0.36f, 0.56f, 0.86f), 0.7f));
    const int gold = model.AddMaterial(GoldMat());

    struct F {
        V2 root;
        float angleDeg, len, width;
        bool primary;
    };
    // Three rows, drawn back to front so each row overlaps the one behind it.
    const F feathers[] = {
        {{-1.5f, 0.9f}, 160, 1.35f, 0.44f, true},   {{-1.48f, 0.88f}, 175, 1.3f, 0.44f, true},
        {{-1.44f, 0.86f}, 190, 1.2f, 0.44f, true},  {{-1.38f, 0.82f}, 205, 1.05f, 0.42f, true},
        {{-1.15f, 0.74f}, 218, 1.0f, 0.44f, false}, {{-0.85f, 0.6f}, 230, 0.95f, 0.44f, false},
        {{-0.55f, 0.42f}, 242, 0.85f, 0.42f, false}, {{-0.25f, 0.22f}, 254, 0.7f, 0.4f, false},
        {{-1.3f, 0.82f}, 195, 0.7f, 0.38f, false},  {{-1.0f, 0.68f}, 212, 0.65f, 0.38f, false},
        {{-0.7f, 0.52f}, 226, 0.6f, 0.36f, false},  {{-0.4f, 0.34f}, 240, 0.5f, 0.34f, false},
    };
    const M4 pose = RotY(0.3f) * RotX(0.25f) * ScaleM(0.82f); // about 2.1 out from the hinge
    const M4 side = left ? M4{} : ScaleM(-1, 1, 1);
    int i = 0;
    for (const F& f : feathers) {
        const float z = 0.012f * static_cast<float>(i++);
        Mesh m = Extrude(Feather(f.len, f.width), z - 0.02f, z + 0.02f, 40.0f);
        const M4 place = side * pose * Translate(f.root.x, f.root.y, 0) * RotZ(Rad(f.angleDeg));
        model.Part(f.primary ? tip : white).Append(m, place);
    }
    model.Part(white).Append(Horn({{0, 0, 0.06f}, {-0.6f, 0.45f, 0.08f}, {-1.2f, 0.78f, 0.1f}, {-1.62f, 0.95f, 0.12f}},
                                  0.12f, 0.06f, 6),
                             side * pose);
    model.Part(gold).Append(Sphere(0.13f, 8, 5), side * pose * Translate(0, 0, 0.06f));
    model.Write(dir);
}

// Golden dart about 1 long with four fins at the tail; its fire trail is a billboard.
void Bullet(const std::string& dir)
{
    Model model("playerBullet");
    const int core = model.AddMaterial(Mat("Core", Rgb(0.95f, 0.75f, 0.3f), 0.4f, {1.0f, 0.72f, 0.28f}));
    const int band = model.AddMaterial(Mat("Band", Rgb(1.0f, 0.95f, 0.8f), 0.4f, {1.0f, 0.95f, 0.75f}));
    const int fin = model.AddMaterial(Mat("Fin", Rgb(0.9f, 0.38f, 0.1f), 0.5f, {0.6f, 0.22f, 0.05f}));

    const M4 alongZ = RotX(-kPi / 2); // +Y (tip) to -Z, the direction of flight
    model.Part(core).Append(Lathe({{0, -0.5f}, {0.07f, -0.42f}, {0.14f, -0.2f}, {0.18f, 0.05f}, {0.15f, 0.25f},
                                   {0.08f, 0.42f}, {0, 0.52f}},
                                  8),
                            alongZ);
    model.Part(band).Append(Torus(0.165f, 0.03f, 8, 3), alongZ * Translate(0, 0.12f, 0));
    for (int k = 0; k < 4; ++k) {
        Mesh f = Extrude({{0.08f, -0.42f}, {0.32f, -0.56f}, {0.3f, -0.46f}, {0.1f, -0.12f}}, -0.015f, 0.015f, 10.0f);
        model.Part(fin).Append(f, alongZ * RotY(kPi / 4 + static_cast<float>(k) * kPi / 2));
    }
    model.Write(dir);
}

// Cyan bolt, about 3 long: a white-hot core inside a blue sheath, drawn additively.
void Beam(const std::string& dir)
{
    Model model("beam");
    const int core = model.AddMaterial(Mat("Core", Rgb(0.2f, 0.3f, 0.3f), 0.5f, {0.75f, 1.0f, 1.0f}));
    const int sheath = model.AddMaterial(Mat("Sheath", Rgb(0.0f, 0.0f, 0.0f), 1.0f, {0.08f, 0.5f, 1.0f}));
    const int ring = model.AddMaterial(Mat("Ring", Rgb(0.0f, 0.0f, 0.0f), 1.0f, {0.2f, 0.8f, 1.0f}));

    const M4 alongZ = RotX(-kPi / 2);
    model.Part(core).Append(Lathe({{0, -1.5f}, {0.05f, -1.3f}, {0.1f, -0.6f}, {0.11f, 0.6f}, {0.07f, 1.3f}, {0, 1.55f}}, 6),
                            alongZ);
    model.Part(sheath).Append(Lathe({{0, -1.65f}, {0.12f, -1.3f}, {0.27f, -0.5f}, {0.28f, 0.6f}, {0.18f, 1.35f},
                                     {0, 1.72f}},
                                    8),
                              alongZ);
    for (float y : {-1.05f, -0.55f})
        model.Part(ring).Append(Torus(0.33f + y * 0.05f, 0.03f, 10, 3), alongZ * Translate(0, y, 0));
    model.Write(dir);
}

} // namespace

void WritePlayerModels(const std::string& dataDir)
{
    const std::string dir = dataDir + "/player";
    Player(dir);
    Hand(dir, true);
    Hand(dir, false);
    Wing(dir, true);
    Wing(dir, false);
    Bullet(dir);
    Beam(dir);
}

} // namespace assetgen::mdl
