// The field: three kinds of houses, fences, trees, the ground and the sky dome.
// Houses and fences use vertex colours under one material so each costs one or two draws;
// the front door faces +Z in the file (the side a player first sees at the start).
// Houses, fences and trees are placed at y 0 and reach down to the ground below it.
#include "ModelBuild.h"

#include <algorithm>
#include <cmath>

namespace assetgen::mdl {

namespace {

// ---------------------------------------------------------------- houses

struct HouseColours {
    V4 wall, trim, door, shutter, stone, chimney, glass, timber;
};

// Rotation taking local +Z to an axis-aligned wall normal.
M4 Facing(V3 n)
{
    if (n.z > 0.5f) return M4{};
    if (n.z < -0.5f) return RotY(kPi);
    return n.x > 0 ? RotY(kPi / 2) : RotY(-kPi / 2);
}

Mesh Painted(Mesh m, V4 c)
{
    Paint(m, c);
    return m;
}

constexpr unsigned kNoBack = kAllFaces & ~kNegZ;
constexpr unsigned kFrontOnly = kPosZ;

// A framed window with a cross of glazing bars and a sill, on the wall at p facing n.
// Small parts show only their front: they stand out by a few centimetres.
void Window(Mesh& walls, V3 p, V3 n, float ww, float wh, const HouseColours& c, bool shutters)
{
    const M4 at = Translate(p) * Facing(n);
    walls.Append(Painted(Box({ww / 2 + 0.1f, wh / 2 + 0.1f, 0.08f}, 1, kNoBack), c.trim), at * Translate(0, 0, 0.03f));
    walls.Append(Painted(Box({ww / 2, wh / 2, 0.01f}, 1, kFrontOnly), c.glass), at * Translate(0, 0, 0.115f));
    walls.Append(Painted(Box({0.035f, wh / 2, 0.01f}, 1, kFrontOnly), c.trim), at * Translate(0, 0, 0.125f));
    walls.Append(Painted(Box({ww / 2, 0.035f, 0.01f}, 1, kFrontOnly), c.trim), at * Translate(0, 0.05f, 0.126f));
    walls.Append(Painted(Box({ww / 2 + 0.18f, 0.05f, 0.1f}, 1, kPosZ | kPosY), c.trim), at * Translate(0, -wh / 2 - 0.15f, 0.08f));
    if (shutters) {
        for (float s : {-1.0f, 1.0f}) {
            walls.Append(Painted(Box({ww * 0.28f, wh / 2 + 0.06f, 0.03f}, 1, kFrontOnly), c.shutter),
                         at * Translate(s * (ww / 2 + 0.14f + ww * 0.28f), 0, 0.04f));
        }
    }
}

void Door(Mesh& walls, V3 p, float width, float height, const HouseColours& c)
{
    const M4 at = Translate(p);
    walls.Append(Painted(Box({width / 2 + 0.12f, height / 2 + 0.06f, 0.08f}, 1, kNoBack), c.trim),
                 at * Translate(0, 0.06f, 0.02f));
    walls.Append(Painted(Box({width / 2, height / 2, 0.05f}, 1, kFrontOnly), c.door), at * Translate(0, 0, 0.07f));
    walls.Append(Painted(Box({0.06f, 0.06f, 0.04f}, 1, kFrontOnly), Rgb(0.75f, 0.6f, 0.25f)),
                 at * Translate(width * 0.3f, -0.05f, 0.1f));
    walls.Append(Painted(Box({width / 2 + 0.35f, 0.12f, 0.35f}, 1, kPosY | kPosZ | kPosX | kNegX), c.stone),
                 Translate(p.x, 0.12f, p.z + 0.35f));
}

struct Opening {
    char wall;   // 'F' front (+Z), 'B' back, 'L' left (-X), 'R' right (+X)
    float along; // x on front/back walls, z on side walls
    float y;     // centre height
};

struct HousePlan {
    float w, d, wallH, roofH, overhang;
    HouseColours c;
    std::vector<Opening> windows;
    bool shutters;
    float doorX, doorW, doorH;
    float chimneyX; // on the back slope; a value beyond the walls means no chimney
    float bandY;    // timber band between floors, 0 for none
};

// Walls (vertex colours) go to walls, roof slabs (tiled texture) to roof; place moves it all.
void House(Mesh& walls, Mesh& roof, const HousePlan& h, const M4& place)
{
    Mesh w, r;
    const float hd = h.d / 2, hw = h.w / 2;
    const float top = h.wallH + h.roofH;
    // Body: the gable cross-section extruded along X.
    w.Append(Painted(Extrude({{-hd, 0}, {hd, 0}, {hd, h.wallH}, {0, top}, {-hd, h.wallH}}, -hw, hw, 5.0f), h.c.wall),
             RotY(kPi / 2));
    w.Append(Painted(Box({hw + 0.08f, 0.18f, hd + 0.08f}, 1, kAllFaces & ~kNegY), h.c.stone), Translate(0, 0.18f, 0));
    if (h.bandY > 0)
        w.Append(Painted(Box({hw + 0.05f, 0.1f, hd + 0.05f}, 1, kAllFaces), h.c.timber), Translate(0, h.bandY, 0));

    // Roof: two tiled slabs meeting at the ridge, and a ridge bar.
    const float alpha = std::atan2(h.roofH, hd), slope = std::sqrt(hd * hd + h.roofH * h.roofH);
    const float t = 0.22f, len = slope + h.overhang + 0.1f, width = h.w + 2 * h.overhang;
    const V3 ridge{0, top, 0}, down{0, -std::sin(alpha), std::cos(alpha)}, up{0, std::cos(alpha), std::sin(alpha)};
    Mesh slab = Box({width / 2, t / 2, len / 2}, 0.6f);
    const M4 slabAt = Translate(ridge + down * (len / 2 - 0.1f) + up * (t / 2)) * RotX(alpha);
    r.Append(slab, slabAt);
    r.Append(slab, ScaleM(1, 1, -1) * slabAt);
    r.Append(Box({width / 2 + 0.05f, 0.14f, 0.14f}, 0.6f), Translate(0, top + t * 0.9f, 0) * RotX(kPi / 4));

    if (std::fabs(h.chimneyX) < hw) {
        const float cz = -hd * 0.45f;
        const float roofY = h.wallH + h.roofH * (1 - std::fabs(cz) / hd);
        const float y0 = roofY - 0.6f, y1 = top + 0.7f;
        w.Append(Painted(Box({0.35f, (y1 - y0) / 2, 0.35f}, 1, kAllFaces & ~kNegY), h.c.chimney),
                 Translate(h.chimneyX, (y0 + y1) / 2, cz));
        w.Append(Painted(Box({0.44f, 0.08f, 0.44f}), h.c.stone), Translate(h.chimneyX, y1 + 0.08f, cz));
    }
    Door(w, {h.doorX, 0.3f + h.doorH / 2, hd}, h.doorW, h.doorH, h.c);
    for (const Opening& o : h.windows) {
        V3 p, n;
        switch (o.wall) {
        case 'F': p = {o.along, o.y, hd}; n = {0, 0, 1}; break;
        case 'B': p = {o.along, o.y, -hd}; n = {0, 0, -1}; break;
        case 'L': p = {-hw, o.y, o.along}; n = {-1, 0, 0}; break;
        default: p = {hw, o.y, o.along}; n = {1, 0, 0}; break;
        }
        Window(w, p, n, 1.0f, 1.2f, h.c, h.shutters && (o.wall == 'F' || o.wall == 'B'));
    }
    walls.Append(w, place);
    roof.Append(r, place);
}

// The plans are drawn with the floor at 0; the whole house is set down onto the ground.
void HouseModel(const std::string& dir, const char* name, V4 roofColour, const std::function<void(Mesh&, Mesh&)>& build)
{
    Model model(name);
    const int walls = model.AddMaterial(Mat("Walls", kWhite, 0.9f));
    Material roofMat = Mat("Roof", roofColour, 0.75f);
    roofMat.baseTexture = model.AddImage(RoofTileImage());
    const int roof = model.AddMaterial(roofMat);
    Mesh w, r;
    build(w, r);
    model.Part(walls).Append(w, Translate(0, kGroundLevel, 0));
    model.Part(roof).Append(r, Translate(0, kGroundLevel, 0));
    model.Write(dir);
}

void BlueHome(const std::string& dir)
{
    HousePlan h;
    h.w = 6.4f; h.d = 5.6f; h.wallH = 3.4f; h.roofH = 2.5f; h.overhang = 0.45f;
    h.c = {Rgb(0.62f, 0.6f, 0.55f), Rgb(0.66f, 0.66f, 0.64f), Rgb(0.18f, 0.28f, 0.5f), Rgb(0.2f, 0.33f, 0.56f),
           Rgb(0.36f, 0.35f, 0.34f), Rgb(0.48f, 0.26f, 0.2f), Rgb(0.15f, 0.22f, 0.36f), Rgb(0.35f, 0.24f, 0.16f)};
    h.windows = {{'F', -1.95f, 1.75f}, {'F', 1.95f, 1.75f}, {'B', -1.5f, 1.75f}, {'B', 1.5f, 1.75f},
                 {'L', 0.0f, 1.75f},   {'R', 0.0f, 1.75f}};
    h.shutters = true;
    h.doorX = 0; h.doorW = 1.0f; h.doorH = 2.0f;
    h.chimneyX = 1.6f;
    h.bandY = 0;
    HouseModel(dir, "blueHome", Rgb(0.34f, 0.5f, 0.82f), [&](Mesh& w, Mesh& r) { House(w, r, h, M4{}); });
}

void OrangeHome(const std::string& dir)
{
    HousePlan h;
    h.w = 12.0f; h.d = 9.0f; h.wallH = 5.6f; h.roofH = 3.6f; h.overhang = 0.55f;
    h.c = {Rgb(0.66f, 0.58f, 0.42f), Rgb(0.66f, 0.66f, 0.64f), Rgb(0.36f, 0.22f, 0.13f), Rgb(0.36f, 0.22f, 0.13f),
           Rgb(0.36f, 0.35f, 0.34f), Rgb(0.5f, 0.28f, 0.2f), Rgb(0.15f, 0.22f, 0.36f), Rgb(0.36f, 0.22f, 0.13f)};
    h.windows = {{'F', -3.6f, 1.6f}, {'F', 3.6f, 1.6f},  {'F', -3.6f, 4.3f}, {'F', 0.0f, 4.3f},
                 {'F', 3.6f, 4.3f},  {'B', -3.0f, 1.6f}, {'B', 3.0f, 1.6f},  {'B', -3.0f, 4.3f},
                 {'B', 3.0f, 4.3f},  {'L', 0.0f, 1.6f},  {'L', 0.0f, 4.3f},  {'R', 0.0f, 1.6f},
                 {'R', 0.0f, 4.3f}};
    h.shutters = false;
    h.doorX = 0; h.doorW = 1.2f; h.doorH = 2.2f;
    h.chimneyX = -3.5f;
    h.bandY = 2.95f;
    HouseModel(dir, "orangeHome", Rgb(0.9f, 0.5f, 0.2f), [&](Mesh& w, Mesh& r) {
        House(w, r, h, M4{});
        // A little porch roof over the door.
        r.Append(Box({1.3f, 0.09f, 0.75f}, 0.6f), Translate(0, 2.95f, h.d / 2 + 0.62f) * RotX(0.3f));
        for (float s : {-1.0f, 1.0f})
            w.Append(Painted(Box({0.07f, 1.3f, 0.07f}, 1, kAllFaces & ~kNegY & ~kPosY), h.c.timber),
                     Translate(s * 1.15f, 1.45f, h.d / 2 + 1.2f));
    });
}

void RedHome(const std::string& dir)
{
    HousePlan h;
    h.w = 12.0f; h.d = 10.0f; h.wallH = 4.6f; h.roofH = 4.4f; h.overhang = 0.6f;
    h.c = {Rgb(0.6f, 0.55f, 0.48f), Rgb(0.68f, 0.68f, 0.66f), Rgb(0.55f, 0.13f, 0.1f), Rgb(0.55f, 0.13f, 0.1f),
           Rgb(0.34f, 0.33f, 0.32f), Rgb(0.45f, 0.25f, 0.2f), Rgb(0.15f, 0.22f, 0.36f), Rgb(0.36f, 0.22f, 0.13f)};
    h.windows = {{'F', -3.6f, 2.2f}, {'F', 3.6f, 2.2f}, {'B', -3.0f, 2.2f}, {'B', 0.0f, 2.2f}, {'B', 3.0f, 2.2f},
                 {'R', -2.5f, 2.2f}, {'R', 2.5f, 2.2f}};
    h.shutters = true;
    h.doorX = 0; h.doorW = 2.4f; h.doorH = 3.0f;
    h.chimneyX = 99.0f;
    h.bandY = 0;
    const float shift = 1.5f; // the lean-to shed fills the -X side of the footprint
    HouseModel(dir, "redHome", Rgb(0.85f, 0.24f, 0.17f), [&](Mesh& w, Mesh& r) {
        House(w, r, h, Translate(shift, 0, 0));
        // Barn doors: white bracing crosses on the red leaves.
        const float brace = std::atan2(h.doorH, h.doorW / 2);
        for (float s : {-1.0f, 1.0f}) {
            for (float a : {brace, -brace}) {
                w.Append(Painted(Box({0.85f, 0.06f, 0.02f}, 1, kFrontOnly), h.c.trim),
                         Translate(shift + s * h.doorW / 4, 0.3f + h.doorH / 2, h.d / 2 + 0.14f) * RotZ(a));
            }
        }
        w.Append(Painted(Box({0.04f, h.doorH / 2, 0.02f}, 1, kFrontOnly), h.c.trim),
                 Translate(shift, 0.3f + h.doorH / 2, h.d / 2 + 0.14f));
        // Round window high in each gable.
        for (float s : {-1.0f, 1.0f}) {
            const M4 gable = Translate(shift + s * h.w / 2, h.wallH + 1.5f, 0) * Facing({s, 0, 0});
            w.Append(Painted(Extrude(Circle(10), 0.0f, 0.08f, 10.0f), h.c.trim), gable * ScaleM(0.75f, 0.75f, 1));
            w.Append(Painted(Extrude(Circle(10), 0.0f, 0.1f, 10.0f), h.c.glass), gable * ScaleM(0.55f, 0.55f, 1));
        }
        // Lean-to shed on the -X side with a single sloping roof.
        const float sx = shift - h.w / 2 - 1.6f;
        w.Append(Painted(Box({1.6f, 1.5f, 3.0f}, 1, kAllFaces & ~kNegY & ~kPosX), h.c.wall), Translate(sx, 1.5f, 0));
        w.Append(Painted(Box({1.68f, 0.18f, 3.08f}, 1, kAllFaces & ~kNegY & ~kPosX), h.c.stone), Translate(sx, 0.18f, 0));
        Window(w, {sx - 1.6f, 1.7f, 0}, {-1, 0, 0}, 1.0f, 1.0f, h.c, false);
        r.Append(Box({2.0f, 0.11f, 3.4f}, 0.6f), Translate(sx - 0.1f, 3.25f, 0) * RotZ(0.2f));
    });
}

// ---------------------------------------------------------------- fences and trees

// Fence segment 3 long running along Z: a post in the middle and two rails.
Mesh FenceSegment()
{
    Mesh m;
    Mesh post = Box({0.12f, 0.62f, 0.12f}, 1, kAllFaces & ~kNegY & ~kPosY);
    for (Vertex& v : post.v) std::swap(v.uv.x, v.uv.y); // grain runs up the post
    m.Append(Painted(post, Rgb(0.5f, 0.36f, 0.24f)), Translate(0, 0.62f, 0));
    Mesh cap;
    const V3 apex{0, 1.42f, 0};
    const V3 c[4] = {{-0.12f, 1.24f, 0.12f}, {0.12f, 1.24f, 0.12f}, {0.12f, 1.24f, -0.12f}, {-0.12f, 1.24f, -0.12f}};
    for (int i = 0; i < 4; ++i) {
        const uint32_t a = cap.Add(c[i], {0, 1}), b = cap.Add(c[(i + 1) % 4], {0.24f, 1}), t = cap.Add(apex, {0.12f, 0.8f});
        cap.Tri(a, b, t);
    }
    AutoNormals(cap, 0.0f);
    m.Append(Painted(cap, Rgb(0.45f, 0.32f, 0.21f)));
    for (float y : {0.45f, 0.95f})
        m.Append(Painted(Box({0.05f, 0.08f, 1.5f}), Rgb(0.58f, 0.43f, 0.28f)), Translate(0, y, 0));
    return m;
}

void FenceModel(const std::string& dir, const char* name, const M4& turn)
{
    Model model(name);
    Material wood = Mat("Wood", kWhite, 0.85f);
    wood.baseTexture = model.AddImage(WoodImage());
    model.Part(model.AddMaterial(wood)).Append(FenceSegment(), Translate(0, kGroundLevel, 0) * turn);
    model.Write(dir);
}

Material BarkMat(Model& model)
{
    Material bark = Mat("Bark", kWhite, 0.9f);
    bark.baseTexture = model.AddImage(BarkImage());
    return bark;
}

std::function<V4(V3, V3)> Foliage(V4 dark, V4 light, V4 accent, uint32_t seed)
{
    return [=](V3 c, V3 n) {
        const float h = HashUnit(static_cast<int>(c.x * 61), static_cast<int>(c.y * 67), static_cast<int>(c.z * 71), seed);
        if (h > 0.9f) return accent;
        return Lerp(dark, light, Clamp01(0.35f + n.y * 0.35f + (h - 0.5f) * 0.6f));
    };
}

// Field tree: a trunk about 1.1 wide at the foot and a crown of three leafy lumps. The trunk
// runs on down to the ground, so the crown stands where the level expects it.
void FieldTree(const std::string& dir)
{
    Model model("tree");
    const int bark = model.AddMaterial(BarkMat(model));
    const int leaves = model.AddMaterial(Mat("Leaves", kWhite, 0.9f));
    model.Part(bark).Append(Lathe({{0.6f, kGroundLevel}, {0.55f, 0}, {0.38f, 0.9f}, {0.3f, 3.6f}, {0, 4.6f}}, 6, 2.0f, 0.5f));
    model.Part(bark).Append(Horn({{0, 3.2f, 0}, {0.8f, 4.1f, 0.3f}, {1.2f, 4.6f, 0.5f}}, 0.18f, 0.08f, 5));
    const auto pick = Foliage(Rgb(0.15f, 0.3f, 0.09f), Rgb(0.3f, 0.5f, 0.14f), Rgb(0.36f, 0.46f, 0.12f), 201);
    model.Part(leaves).Append(Lump(2.3f, 1, 0.2f, 202, pick), Translate(0, 6.1f, 0));
    model.Part(leaves).Append(Lump(1.7f, 1, 0.2f, 203, pick), Translate(-1.35f, 5.0f, 0.55f));
    model.Part(leaves).Append(Lump(1.6f, 1, 0.2f, 204, pick), Translate(1.25f, 5.2f, -0.5f));
    model.Write(dir);
}

// Background pine: four ragged tiers, about 21 tall above its origin, trunk down to the ground.
void BackTree(const std::string& dir)
{
    Model model("backTree");
    const int bark = model.AddMaterial(BarkMat(model));
    const int needles = model.AddMaterial(Mat("Needles", kWhite, 0.9f));
    model.Part(bark).Append(Cylinder(0.7f, 0.35f, 7.0f - kGroundLevel, 6, false, true), Translate(0, kGroundLevel, 0));
    const auto pick = Foliage(Rgb(0.08f, 0.2f, 0.12f), Rgb(0.16f, 0.33f, 0.17f), Rgb(0.2f, 0.3f, 0.12f), 211);
    for (int i = 0; i < 4; ++i) {
        const float r = 5.2f - 1.1f * static_cast<float>(i), y = 3.5f + 4.2f * static_cast<float>(i);
        const float h = 6.8f - 0.6f * static_cast<float>(i);
        Mesh tier = Lathe({{0, y - 0.4f}, {r, y}, {r, y}, {0, y + h}}, 10);
        MovePoints(tier, [&](V3 p) {
            // Ragged hem: alternate rim corners dip and lift.
            if (std::fabs(std::sqrt(p.x * p.x + p.z * p.z) - r) > 0.01f) return p;
            const float a = std::atan2(p.x, p.z);
            const int k = static_cast<int>(std::lround(a / (2 * kPi / 10)));
            return V3{p.x, p.y + ((k & 1) ? 0.45f : -0.35f), p.z};
        });
        tier = Unweld(tier);
        AutoNormals(tier, 0.0f);
        PaintFaces(tier, [&](V3 c, V3 n) { return n.y < 0 ? Rgb(0.06f, 0.14f, 0.08f) : pick(c, n); });
        model.Part(needles).Append(tier, RotY(0.4f * static_cast<float>(i)));
    }
    model.Write(dir);
}

// Background broadleaf: a thick trunk with two boughs under three big olive lumps, about 15
// tall above its origin, trunk down to the ground.
void SideBackTree(const std::string& dir)
{
    Model model("sideBackTree");
    const int bark = model.AddMaterial(BarkMat(model));
    const int leaves = model.AddMaterial(Mat("Leaves", kWhite, 0.9f));
    model.Part(bark).Append(Lathe({{1.05f, kGroundLevel}, {1.0f, 0}, {0.65f, 1.2f}, {0.5f, 6.5f}, {0, 7.4f}}, 7, 2.0f, 0.4f));
    for (float s : {-1.0f, 1.0f})
        model.Part(bark).Append(Horn({{0, 5.0f, 0}, {s * 1.2f, 6.6f, s * 0.4f}, {s * 2.3f, 8.2f, s * 0.8f}}, 0.35f, 0.15f, 4));
    const auto pick = Foliage(Rgb(0.2f, 0.3f, 0.08f), Rgb(0.36f, 0.44f, 0.12f), Rgb(0.48f, 0.36f, 0.1f), 221);
    model.Part(leaves).Append(Lump(4.2f, 1, 0.2f, 222, pick), Translate(0, 10.6f, 0));
    model.Part(leaves).Append(Lump(3.2f, 1, 0.22f, 223, pick), Translate(-3.2f, 8.8f, 0.8f));
    model.Part(leaves).Append(Lump(3.0f, 1, 0.22f, 224, pick), Translate(3.0f, 9.2f, -0.9f));
    model.Write(dir);
}

// ---------------------------------------------------------------- ground and sky

// The game draws the ground scaled by (40, 30, 40). It is built here in world units and
// shrunk by that scale: flat at the ground level over the fenced field and its
// surroundings (to 250 from the centre), rising into low hills toward its edge at 600.
void Ground(const std::string& dir)
{
    Model model("ground");
    Material grass = Mat("Grass", kWhite, 1.0f);
    grass.baseTexture = model.AddImage(GrassImage());
    const int mat = model.AddMaterial(grass);

    const int cells = 48;
    const float extent = 600.0f, tile = 10.0f;
    const V3 unscale{1.0f / 40.0f, 1.0f / 30.0f, 1.0f / 40.0f};
    Mesh m;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            const float x = -extent + 2 * extent * static_cast<float>(i) / cells;
            const float z = -extent + 2 * extent * static_cast<float>(j) / cells;
            const float edge = std::max(std::fabs(x), std::fabs(z));
            const float hill = SmoothStep(260.0f, 560.0f, edge) * (18.0f + 55.0f * Fbm3(x / 170.0f, z / 170.0f, 0, 231, 3));
            m.Add({x, kGroundLevel + hill, z}, {x / tile, z / tile});
        }
    }
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const uint32_t a = static_cast<uint32_t>(j * (cells + 1) + i), b = a + 1;
            const uint32_t d = a + static_cast<uint32_t>(cells + 1), c = d + 1;
            m.Quad(a, d, c, b); // +Z rows: counter-clockwise seen from above
        }
    }
    AutoNormals(m, 60.0f);
    // Broad patches of lighter and darker grass; the far hills fade toward a dry olive.
    PaintVertices(m, [](V3 p, V3) {
        const float patch = Fbm3(p.x / 90.0f, p.z / 90.0f, 0.5f, 232, 3);
        const float dry = SmoothStep(0.55f, 0.75f, Fbm3(p.x / 140.0f, p.z / 140.0f, 0.5f, 233, 2));
        const float far = SmoothStep(280.0f, 560.0f, std::max(std::fabs(p.x), std::fabs(p.z)));
        V4 near = Lerp(Rgb(0.74f, 0.8f, 0.76f), kWhite, SmoothStep(0.3f, 0.7f, patch));
        near = Lerp(near, Rgb(1.0f, 0.94f, 0.72f), dry * 0.7f);
        return Lerp(near, Rgb(0.95f, 0.88f, 0.7f), far * 0.6f);
    });
    model.Part(mat).Append(m, ScaleM(unscale));
    model.Write(dir);
}

// Sky dome of radius 22 (the game scales it by 50), open at the bottom 25 degrees below
// the horizon, faces turned inward. Drawn unlit, so the texture is the colour.
void Sky(const std::string& dir)
{
    Model model("sky");
    Material sky = Mat("Sky", kWhite, 1.0f);
    sky.baseTexture = model.AddImage(SkyImage());
    const int mat = model.AddMaterial(sky);

    const float radius = 22.0f, lowest = -25.0f;
    const int segs = 24, rings = 12;
    std::vector<V2> prof;
    for (int i = 0; i <= rings; ++i) {
        const float e = Rad(Lerp(lowest, 90.0f, static_cast<float>(i) / rings));
        prof.push_back({i == rings ? 0.0f : radius * std::cos(e), radius * std::sin(e)});
    }
    Mesh dome = Lathe(prof, segs);
    for (Vertex& v : dome.v) {
        const float e = std::asin(std::clamp(v.p.y / radius, -1.0f, 1.0f)) * 180.0f / kPi;
        v.uv.y = (90.0f - e) / (90.0f - lowest);
    }
    Flip(dome);
    model.Part(mat).Append(dome);
    model.Write(dir);
}

} // namespace

void WriteSceneryModels(const std::string& dataDir)
{
    const std::string objects = dataDir + "/object";
    BlueHome(objects);
    OrangeHome(objects);
    RedHome(objects);
    FenceModel(objects, "fence", M4{});
    FenceModel(objects, "sideFence", RotY(kPi / 2));
    FieldTree(objects);
    BackTree(objects);
    SideBackTree(objects);
    Ground(dataDir + "/ground");
    Sky(dataDir + "/sky");
}

} // namespace assetgen::mdl
