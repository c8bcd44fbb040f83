/*
 * Lays out the play field as fixed data. `Build` appends single spots and evenly stepped rows to a
 * `Builder`, and the order of those calls is the creation order. `SceneryInCreationOrder` builds
 * that list once and caches it; `SceneryInDrawOrder` and `CountByKind` both read it. `CloudLayout`
 * uses its own seeded `Sequence`, so it gives the same positions on every call.
 */
#include "FieldLevel.h"

namespace field {

namespace {

// Holds placements in exactly the order the calls were made; nothing is sorted or merged, so a
// repeated spot stays in twice.
struct Builder {
    std::vector<Placed> out;

    void At(Scenery kind, float x, float z) { out.push_back({kind, x, z}); }
    // A row with a constant step, both ends included.
    void RowZ(Scenery kind, float x, float z0, float step, float z1)
    {
        // The sign of step picks the end test, so one loop walks either way, and step must not be
        // zero or the loop never ends. `RowZ(x 190, z0 40, step 40, z1 160)` gives z 40, 80, 120,
        // 160. Whole-number steps add exactly in float, which is why the far end is reached and
        // included.
        for (float z = z0; step > 0 ? z <= z1 : z >= z1; z += step)
            At(kind, x, z);
    }
    // The same as `RowZ` along x at a fixed z: `RowX(z 210, x0 40, step 20, x1 60)` gives x 40 and
    // 60.
    void RowX(Scenery kind, float z, float x0, float step, float x1)
    {
        for (float x = x0; step > 0 ? x <= x1 : x >= x1; x += step)
            At(kind, x, z);
    }
};

struct House {
    float x, z;
    char kind;  // B blue, O orange, R red
};

// The houses in creation order.
constexpr House kHouses[] = {
    {60, 190, 'B'},   {80, 190, 'O'},    {70, 50, 'B'},     {70, 90, 'B'},     {100, 30, 'B'},   {100, 50, 'B'},
    {100, 70, 'B'},   {100, 90, 'B'},    {120, 50, 'B'},    {120, 70, 'B'},    {130, 160, 'B'},  {140, 190, 'O'},
    {150, 30, 'B'},   {150, 50, 'B'},    {150, 70, 'B'},    {150, 160, 'R'},   {-10, 140, 'O'},  {-20, 40, 'R'},
    {-60, 40, 'O'},   {-60, 60, 'O'},    {-60, 80, 'B'},    {-60, 100, 'B'},   {-60, 120, 'O'},  {-60, 140, 'B'},
    {-60, 160, 'R'},  {-60, 180, 'B'},   {-120, 40, 'B'},   {-120, 60, 'R'},   {-120, 80, 'O'},  {-120, 100, 'B'},
    {-120, 120, 'R'}, {-120, 140, 'B'},  {-120, 160, 'O'},  {-120, 180, 'B'},  {140, -50, 'R'},  {0, -120, 'B'},
    {20, -170, 'R'},  {30, -130, 'O'},   {30, -145, 'B'},   {35, -107, 'B'},   {103, -90, 'O'},  {110, -150, 'B'},
    {-40, -150, 'R'}, {-60, -20, 'B'},   {-60, -40, 'B'},   {-60, -60, 'O'},   {-60, -80, 'R'},  {-120, -20, 'R'},
    {-120, -40, 'O'}, {-120, -60, 'O'},  {-120, -80, 'B'},  {-120, -140, 'R'}, {-10, -150, 'O'}, {-120, -180, 'B'},
};

// Moving a call here changes the creation order. `SceneryInDrawOrder` still regroups by kind, but
// within each kind the order follows these calls.
std::vector<Placed> Build()
{
    using S = Scenery;
    Builder b;
    b.RowZ(S::BackTree, 190, 40, 40, 160);
    b.RowX(S::SideBackTree, 210, 40, 20, 60);
    b.RowZ(S::BackTree, -150, 150, 30, 210);
    b.At(S::SideBackTree, -40, 210);
    for (auto [x, z] : {std::pair{0, 160}, {8, 120}, {10, 100}, {12, 90}, {16, 70}, {18, 60}, {20, 50}})
        b.At(S::Tree, float(x), float(z));
    // A falling row, z 40, 0, -40: three back trees at x 200.
    b.RowZ(S::BackTree, 200, 40, -40, -40);
    b.RowX(S::SideBackTree, -210, 20, 20, 140);
    b.RowZ(S::Tree, 40, -196, 4, -168);
    b.RowZ(S::Tree, 40, -128, 4, -112);
    b.RowZ(S::Tree, 160, -150, 10, -50);
    for (auto [x, z] : {std::pair{0, -80}, {10, -15}, {10, -70}, {20, -60}, {30, -160}, {40, -135}, {40, -150}, {40, -155},
                        {40, -163}})
        b.At(S::Tree, float(x), float(z));
    b.RowZ(S::BackTree, -150, 40, -40, -120);
    b.RowX(S::SideBackTree, -210, -20, -20, -140);
    for (auto [x, z] : {std::pair{-5, -30}, {-20, -50}, {-20, -90}, {-40, -70}, {-40, -100}, {-55, -100}, {-100, -130},
                        {-140, -195}})
        b.At(S::Tree, float(x), float(z));
    for (const House& h : kHouses)
        b.At(h.kind == 'B' ? S::BlueHome : h.kind == 'O' ? S::OrangeHome : S::RedHome, h.x, h.z);
    // z runs 3, 6, …, 195, so this row places 65 fences at x 180.
    b.RowZ(S::Fence, 180, 3, 3, 195);
    b.RowX(S::SideFence, 200, 0, 3, 177);
    for (auto [x, z] : {std::pair{-55, 48}, {-55, 53}, {-57, 67}, {-57, 73}, {-57, 87}, {-57, 93}, {-57, 107}, {-57, 113},
                        {-57, 128}, {-57, 133}, {-57, 147}, {-57, 153}, {-57, 167}, {-57, 173}, {-57, 187}, {-57, 193},
                        {-57, 198}})
        b.At(S::Fence, float(x), float(z));
    b.RowZ(S::Fence, -140, 3, 3, 195);
    b.RowX(S::SideFence, 200, 0, -3, -138);
    // z runs down from 3 to -201 in steps of 3, which makes 69 fences at x 180.
    b.RowZ(S::Fence, 180, 3, -3, -201);
    b.RowX(S::SideFence, -200, 0, 3, 177);
    for (auto [x, z] : {std::pair{-57, -27}, {-57, -33}, {-57, -46}, {-57, -52}, {-57, -68}})
        b.At(S::Fence, float(x), float(z));
    b.RowZ(S::Fence, -140, 3, -3, -189);
    b.RowX(S::SideFence, -200, 0, -3, -138);
    b.RowX(S::SideFence, -100, -60, -3, -135);
    b.RowX(S::SideFence, -100, 36, -3, -36);
    return b.out;
}

// A fixed stand-in for the C runtime's unseeded rand(): the same numbers on
// every run, whoever else draws.
struct Sequence {
    uint32_t state = 1;
    int Next()
    {
        // The state is unsigned and wraps modulo 2^32; the result keeps bits 16 to 30, so it lies
        // in 0..32767.
        state = state * 1103515245u + 12345u;
        return int((state >> 16) & 0x7FFF);
    }
};

} // namespace

const char* ModelFile(Scenery kind)
{
    switch (kind) {
    case Scenery::Tree: return "Data/object/tree.gltf";
    case Scenery::BackTree: return "Data/object/backTree.gltf";
    case Scenery::SideBackTree: return "Data/object/sideBackTree.gltf";
    case Scenery::BlueHome: return "Data/object/blueHome.gltf";
    case Scenery::OrangeHome: return "Data/object/orangeHome.gltf";
    case Scenery::RedHome: return "Data/object/redHome.gltf";
    case Scenery::Fence: return "Data/object/fence.gltf";
    case Scenery::SideFence: return "Data/object/sideFence.gltf";
    }
    return "";
}

const std::vector<Placed>& SceneryInCreationOrder()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<Placed> level = Build();
    return level;
}

std::vector<Placed> SceneryInDrawOrder()
{
    std::vector<Placed> out;
    // One pass over the list per kind, taken in enum order. Within a kind, creation order is kept.
    // This relies on the enum values running 0 to kSceneryKinds - 1.
    for (int k = 0; k < kSceneryKinds; ++k)
        for (const Placed& p : SceneryInCreationOrder())
            if (int(p.kind) == k)
                out.push_back(p);
    return out;
}

std::array<int, kSceneryKinds> CountByKind()
{
    std::array<int, kSceneryKinds> n{};
    for (const Placed& p : SceneryInCreationOrder())
        ++n[size_t(p.kind)];
    return n;
}

std::vector<CloudPos> CloudLayout()
{
    Sequence rnd;
    std::vector<CloudPos> out;
    // Each cluster takes 2 draws for its start and 3 per link, 32 in all. There are 30 clusters of
    // 1 start plus 10 links, 330 positions.
    for (int cluster = 0; cluster < 30; ++cluster) {
        CloudPos p;
        // % 401 - 200 puts each start between -200 and 200 in x and z.
        p.x = float(rnd.Next() % 401 - 200);
        p.z = float(rnd.Next() % 401 - 200);
        p.y = -2;
        out.push_back(p);
        for (int k = 0; k < 10; ++k) {
            // x and z drift by -5..5 per link, and y rises by 0 or 1, so a chain climbs from -2 to
            // at most 8.
            p.x += float(rnd.Next() % 11 - 5);
            p.y += float(rnd.Next() % 2);
            p.z += float(rnd.Next() % 11 - 5);
            out.push_back(p);
        }
    }
    return out;
}

} // namespace field
