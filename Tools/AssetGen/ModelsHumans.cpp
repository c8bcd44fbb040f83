// The villagers: one rig (about 3.5 tall, facing -Z, feet on the ground below the origin
// the game places them at) in three looks: healthy, contaminated (violet, arms reaching
// forward) and led away (glowing, arms up); and the broken heart shown over a
// contaminated person.
#include "ModelBuild.h"

namespace assetgen::mdl {

namespace {

// Arm pose; Person's switch maps each value to three arm points and a hand position.
enum class Arms { Down, Forward, Up };
enum class Eyes { Open, Glowing, Closed };

// One set of colours and poses for the shared villager rig; Person builds one model per Look,
// named after file.
struct Look {
    const char* file;
    V4 skin, shirt, pants, hair, shoe, eye;
    float glow;       // emissive share of each colour: the people are drawn translucent
    V3 eyeEmissive;
    Arms arms;
    Eyes eyes;
    float headTilt;   // forward nod, radians
    bool goo;
};

Material Tone(const char* name, V4 c, float glow, float roughness)
{
    return Mat(name, c, roughness, {c.x * glow, c.y * glow, c.z * glow});
}

// Materials are added in a fixed order, so skin to eye take indices 0 to 5 and goo, when present,
// takes 6; the ground-level loop below depends on that contiguous range.
void Person(const std::string& dir, const Look& look)
{
    Model model(look.file);
    const int skin = model.AddMaterial(Tone("Skin", look.skin, look.glow, 0.7f));
    const int shirt = model.AddMaterial(Tone("Shirt", look.shirt, look.glow, 0.85f));
    const int pants = model.AddMaterial(Tone("Pants", look.pants, look.glow, 0.85f));
    const int hair = model.AddMaterial(Tone("Hair", look.hair, look.glow, 0.6f));
    const int shoe = model.AddMaterial(Tone("Shoes", look.shoe, look.glow, 0.6f));
    const int eye = model.AddMaterial(Mat("Eyes", look.eye, 0.3f, look.eyeEmissive));

    // s mirrors each leg and shoe to the left and right of the centre line.
    for (float s : {-1.0f, 1.0f}) {
        model.Part(pants).Append(Cylinder(0.16f, 0.19f, 1.05f, 8, false, false), Translate(s * 0.2f, 0.12f, 0));
        model.Part(shoe).Append(Ellipsoid({0.18f, 0.13f, 0.28f}, 6, 4), Translate(s * 0.2f, 0.12f, -0.07f));
    }
    // Squashes the torso's depth to 78% of its width.
    const M4 flat = ScaleM(1, 1, 0.78f);
    model.Part(pants).Append(Lathe({{0, 1.0f}, {0.36f, 1.02f}, {0.43f, 1.2f}, {0.44f, 1.35f}, {0, 1.4f}}, 10), flat);
    model.Part(shirt).Append(Lathe({{0, 1.22f}, {0.44f, 1.25f}, {0.46f, 1.5f}, {0.44f, 1.8f}, {0.49f, 2.1f},
                                    {0.42f, 2.3f}, {0.2f, 2.42f}, {0, 2.44f}},
                                   10),
                             flat);
    // The ring sits at height 1.3 and is squashed by flat like the torso it wraps.
    model.Part(shoe).Append(Torus(0.445f, 0.04f, 10, 3), flat * Translate(0, 1.3f, 0));

    // Head, hair and face turn together about the neck.
    const M4 nod = Translate(0, 2.45f, 0) * RotX(-look.headTilt) * Translate(0, -2.45f, 0);
    // The neck is left out of the nod and stays upright.
    model.Part(skin).Append(Cylinder(0.13f, 0.13f, 0.25f, 8, false, false), Translate(0, 2.3f, 0));
    model.Part(skin).Append(Sphere(0.52f, 10, 7), nod * Translate(0, 2.95f, 0));
    std::vector<V2> cap;
    // Six profile points from -0.25 rad up to pi/2; the last x is forced to 0 because cos(pi/2) in
    // float is not exactly 0, so the cap closes on its axis. For example, i = 0 gives about
    // (0.543, -0.139).
    for (int i = 0; i <= 5; ++i) {
        const float e = Lerp(-0.25f, kPi / 2, static_cast<float>(i) / 5.0f);
        cap.push_back({i == 5 ? 0.0f : 0.56f * std::cos(e), 0.56f * std::sin(e)});
    }
    model.Part(hair).Append(Lathe(cap, 10), nod * Translate(0, 2.97f, 0.02f) * RotX(0.6f));
    for (float s : {-1.0f, 1.0f}) {
        // Closed eyes are wide, low slits; open and glowing eyes are taller ovals.
        const V3 radii = look.eyes == Eyes::Closed ? V3{0.08f, 0.025f, 0.035f} : V3{0.065f, 0.095f, 0.04f};
        model.Part(eye).Append(Ellipsoid(radii, 6, 3), nod * Translate(s * 0.17f, 2.98f, -0.49f));
    }
    model.Part(eye).Append(Ellipsoid({0.08f, 0.025f, 0.02f}, 6, 3), nod * Translate(0, 2.78f, -0.49f));

    for (float s : {-1.0f, 1.0f}) {
        std::vector<V3> arm;
        V3 hand;
        // Each pose gives the three points passed to Horn, with the hand sphere placed just past
        // the last point.
        switch (look.arms) {
        case Arms::Down:
            arm = {{s * 0.5f, 2.2f, 0}, {s * 0.62f, 1.75f, 0.04f}, {s * 0.64f, 1.32f, 0}};
            hand = {s * 0.65f, 1.22f, 0};
            break;
        case Arms::Forward:
            arm = {{s * 0.48f, 2.2f, 0}, {s * 0.5f, 2.12f, -0.45f}, {s * 0.44f, 2.06f, -0.9f}};
            hand = {s * 0.43f, 2.05f, -1.02f};
            break;
        case Arms::Up:
            arm = {{s * 0.5f, 2.25f, 0}, {s * 0.8f, 2.65f, 0}, {s * 1.0f, 3.1f, 0}};
            hand = {s * 1.05f, 3.22f, 0};
            break;
        }
        model.Part(shirt).Append(Horn(arm, 0.13f, 0.1f, 6));
        model.Part(skin).Append(Sphere(0.13f, 6, 4), Translate(hand));
    }
    // Tracks the highest material index, so the ground-level loop covers the goo part only when it
    // exists.
    int last = eye;
    // Two blobs sit near the shoulders and stay put; the two on the head follow the nod.
    if (look.goo) {
        const int goo = model.AddMaterial(Mat("Goo", Rgb(0.3f, 0.05f, 0.36f), 0.2f, {0.12f, 0.0f, 0.15f}));
        model.Part(goo).Append(Ellipsoid({0.22f, 0.08f, 0.2f}, 8, 4), Translate(-0.42f, 2.28f, 0.02f) * RotZ(0.4f));
        model.Part(goo).Append(Ellipsoid({0.16f, 0.07f, 0.15f}, 8, 4), Translate(0.4f, 2.25f, -0.05f) * RotZ(-0.5f));
        model.Part(goo).Append(Ellipsoid({0.3f, 0.1f, 0.26f}, 8, 4), nod * Translate(0.08f, 3.45f, 0.1f) * RotZ(-0.2f));
        model.Part(goo).Append(Ellipsoid({0.06f, 0.2f, 0.06f}, 6, 4), nod * Translate(0.3f, 3.25f, -0.3f));
        last = goo;
    }
    // Built standing at 0; set down so the feet are on the ground.
    for (int part = 0; part <= last; ++part)
        for (Vertex& v : model.Part(part).v) v.p.y += kGroundLevel;
    model.Write(dir);
}

// Heart outline (unit-ish), t from 0 (top notch) round to 2*pi.
V2 HeartPoint(float t)
{
    // For example, t = 0 gives (0, 5) and t = pi gives (0, -17), so x spans about -16 to 16 and y
    // about -17 to 12.
    const float s = std::sin(t);
    return {16 * s * s * s, 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)};
}

// Red heart split by a jagged crack, its halves tilted apart. The game hangs it 6 above a
// person's origin; it is lowered with the people, so it floats just over the head.
void BrokenHeart(const std::string& dir)
{
    Model model("brokenHeart");
    const int red = model.AddMaterial(Mat("Heart", Rgb(0.78f, 0.06f, 0.12f), 0.35f, {0.3f, 0.0f, 0.05f}));

    // Scales the 32-unit width to 1.5 and shifts y by 2.5, so the shape sits roughly centred on
    // its origin.
    const float scale = 1.5f / 32.0f, centreY = -2.5f;
    auto at = [&](V2 p) { return V2{p.x * scale, (p.y - centreY) * scale}; };
    const V2 notch = HeartPoint(0), tip = HeartPoint(kPi);
    // The crack zigzags from just below the notch (y 1.5) to y -14, above the tip at -17.
    const std::vector<V2> crack = {{-1.2f, 1.5f}, {1.4f, -2.5f}, {-1.0f, -6.5f}, {1.0f, -10.5f}, {-0.5f, -14.0f}};
    // The right outline runs from the notch down the right side to the tip and back up the crack;
    // the left outline runs from the notch down the crack to the tip and up the left side. Both
    // therefore share the crack edge.
    std::vector<V2> right = {at(notch)}, left = {at(notch)};
    const int steps = 14;
    for (int i = 1; i < steps; ++i) right.push_back(at(HeartPoint(kPi * static_cast<float>(i) / steps)));
    right.push_back(at(tip));
    for (auto it = crack.rbegin(); it != crack.rend(); ++it) right.push_back(at(*it));
    for (V2 c : crack) left.push_back(at(c));
    left.push_back(at(tip));
    for (int i = 1; i < steps; ++i) left.push_back(at(HeartPoint(kPi + kPi * static_cast<float>(i) / steps)));

    const float depth = 0.16f;
    const V2 pivot = at(tip);
    // Rotates about the shared tip, then shifts sideways by dx, so the halves open from the bottom
    // point and spread 0.07 each way.
    auto place = [&](float dx, float angle) {
        return Translate(dx + pivot.x, pivot.y, 0) * RotZ(angle) * Translate(-pivot.x, -pivot.y, 0);
    };
    const M4 lower = Translate(0, kGroundLevel, 0);
    model.Part(red).Append(Extrude(right, -depth, depth, 35.0f), lower * place(0.07f, -0.12f));
    model.Part(red).Append(Extrude(left, -depth, depth, 35.0f), lower * place(-0.07f, 0.12f));
    model.Write(dir);
}

} // namespace

void WriteHumanModels(const std::string& dataDir)
{
    const std::string dir = dataDir + "/human";
    const Look normal{"normalHuman",
                      Rgb(0.8f, 0.58f, 0.45f), Rgb(0.85f, 0.5f, 0.18f), Rgb(0.25f, 0.36f, 0.62f),
                      Rgb(0.45f, 0.27f, 0.13f), Rgb(0.38f, 0.24f, 0.16f), Rgb(0.08f, 0.06f, 0.06f),
                      0.15f, {}, Arms::Down, Eyes::Open, 0.0f, false};
    const Look contaminated{"contaminatedHuman",
                            Rgb(0.62f, 0.55f, 0.78f), Rgb(0.36f, 0.15f, 0.46f), Rgb(0.16f, 0.1f, 0.22f),
                            Rgb(0.18f, 0.12f, 0.22f), Rgb(0.12f, 0.08f, 0.14f), Rgb(1.0f, 0.3f, 0.85f),
                            0.1f, {0.9f, 0.15f, 0.7f}, Arms::Forward, Eyes::Glowing, 0.3f, true};
    const Look led{"LedHuman",
                   Rgb(0.62f, 0.55f, 0.45f), Rgb(0.66f, 0.61f, 0.48f), Rgb(0.55f, 0.5f, 0.4f),
                   Rgb(0.7f, 0.55f, 0.28f), Rgb(0.55f, 0.48f, 0.35f), Rgb(0.4f, 0.26f, 0.1f),
                   0.4f, {}, Arms::Up, Eyes::Closed, -0.15f, false};
    // All four models write into the same human folder.
    Person(dir, normal);
    Person(dir, contaminated);
    Person(dir, led);
    BrokenHeart(dir);
}

} // namespace assetgen::mdl
