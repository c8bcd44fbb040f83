/*
 * Builds and edits indexed triangle meshes: generators (box, lathe, sphere, cylinder, torus,
 * extrusion, icosphere, sweep) emit vertices plus index triples, and helpers transform, recolour,
 * flip or recompute normals on them in place. Winding is kept in step with facing: Append reverses
 * it under a mirroring transform, and Flip reverses it together with the normals. Lathe is the
 * shared core behind Sphere and Cylinder, and Extrude depends on PolyArea and Triangulate for its
 * caps. AutoNormals matches corners by quantised position rather than vertex index, so it can
 * smooth across duplicated seam vertices or, after Unweld, give faceted shading.
 */
#include "ModelMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

namespace assetgen::mdl {

namespace {

// Position quantised to 1e-4 units so that nearly equal points compare and hash as equal.
struct PosKey {
    int64_t x, y, z;
    bool operator==(const PosKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PosKeyHash {
    size_t operator()(const PosKey& k) const
    {
        // XOR of coordinates times large multipliers; collisions only cost lookups, since
        // operator== decides equality.
        return static_cast<size_t>(k.x * 73856093ll ^ k.y * 19349663ll ^ k.z * 83492791ll);
    }
};
PosKey KeyOf(V3 p)
{
    // Rounds each axis at 1e-4, e.g. 0.12344 and 0.12341 both become 1234; two points closer than
    // that can still land on opposite sides of a rounding step.
    return {std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4)};
}

// Face normal scaled by twice the triangle's area.
V3 FaceCross(const Mesh& m, size_t t)
{
    const V3 a = m.v[m.idx[3 * t]].p, b = m.v[m.idx[3 * t + 1]].p, c = m.v[m.idx[3 * t + 2]].p;
    // The sign follows the corner order, so a reversed triangle yields the opposite direction.
    return Cross(b - a, c - a);
}

// Z of (a-o)×(b-o): positive when o, a, b turn counter-clockwise, e.g. o=(0,0), a=(1,0), b=(0,1)
// gives 1.
float Cross2(V2 o, V2 a, V2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Shoelace signed area, positive for counter-clockwise order: the unit square
// (0,0),(1,0),(1,1),(0,1) sums 0+1+1+0 and returns 1. An empty outline gives 0.
float PolyArea(const std::vector<V2>& p)
{
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const V2 u = p[i], w = p[(i + 1) % p.size()];
        a += u.x * w.y - w.x * u.y;
    }
    return a * 0.5f;
}

} // namespace

// Copies src's vertices transformed by xf with colours scaled by tint, and offsets src's indices
// by this mesh's old vertex count so they point at the copies.
void Mesh::Append(const Mesh& src, const M4& xf, V4 tint)
{
    const uint32_t base = static_cast<uint32_t>(v.size());
    for (const Vertex& s : src.v) {
        Vertex d = s;
        d.p = xf.Point(s.p);
        d.n = xf.Normal(s.n);
        d.c = s.c * tint;
        v.push_back(d);
    }
    // A negative determinant mirrors the geometry, which would turn every triangle inside out;
    // swapping the last two corners restores the facing.
    const bool mirror = xf.Det() < 0;
    // Trailing indices that do not make a full triple are skipped.
    for (size_t i = 0; i + 2 < src.idx.size(); i += 3) {
        if (mirror)
            Tri(base + src.idx[i], base + src.idx[i + 2], base + src.idx[i + 1]);
        else
            Tri(base + src.idx[i], base + src.idx[i + 1], base + src.idx[i + 2]);
    }
}

// Gives each corner the area-weighted average of the faces meeting at its position that lie within
// creaseDeg of its own face, then rebuilds the vertex list so a vertex splits only where its
// corners' normals differ.
void AutoNormals(Mesh& m, float creaseDeg)
{
    const size_t tris = m.Tris();
    std::vector<V3> cross(tris), unit(tris);
    for (size_t t = 0; t < tris; ++t) {
        cross[t] = FaceCross(m, t);
        // Zero-area faces get a zero unit normal, which the steps below treat as matching
        // everything.
        unit[t] = Length(cross[t]) > 1e-12f ? Normalize(cross[t]) : V3{};
    }
    // Keyed by position, not index, so seams whose vertices are duplicated (like a lathe's wrap
    // column) still smooth across.
    std::unordered_map<PosKey, std::vector<uint32_t>, PosKeyHash> groups; // corners by position
    for (size_t c = 0; c < m.idx.size(); ++c) groups[KeyOf(m.v[m.idx[c]].p)].push_back(static_cast<uint32_t>(c));

    // creaseDeg 60 gives a limit of 0.5, so faces up to 60 degrees apart blend; zero or less gives
    // 0.9999, so only nearly coplanar faces merge and the result is faceted.
    const float cosLimit = creaseDeg <= 0 ? 0.9999f : std::cos(Rad(creaseDeg));
    Mesh out;
    out.v.reserve(m.v.size());
    out.idx.resize(m.idx.size());
    std::map<std::tuple<uint32_t, int64_t, int64_t, int64_t>, uint32_t> welded;
    for (size_t c = 0; c < m.idx.size(); ++c) {
        const size_t t = c / 3;
        V3 sum{};
        for (uint32_t o : groups[KeyOf(m.v[m.idx[c]].p)]) {
            const size_t ot = o / 3;
            // The group includes this corner's own face; summing the unnormalised cross products
            // weights each face by its area.
            if (Length(unit[t]) == 0 || Dot(unit[t], unit[ot]) >= cosLimit) sum += cross[ot];
        }
        // Falls back to the face normal, then to the vertex's existing normal, when the sum
        // cancels out.
        V3 n = Length(sum) > 1e-12f ? Normalize(sum) : (Length(unit[t]) > 0 ? unit[t] : m.v[m.idx[c]].n);
        // Corners of one source vertex whose normals round equal at 1e-4 share one output vertex;
        // differing normals split it.
        const auto key = std::make_tuple(m.idx[c], std::llround(n.x * 1e4), std::llround(n.y * 1e4),
                                         std::llround(n.z * 1e4));
        auto it = welded.find(key);
        if (it == welded.end()) {
            Vertex vx = m.v[m.idx[c]];
            vx.n = n;
            it = welded.emplace(key, out.Add(vx)).first;
        }
        out.idx[c] = it->second;
    }
    // Only vertices referenced by some index survive, so the vertex count may grow or shrink.
    m = std::move(out);
}

// One output vertex per index, so no two corners share a vertex. PaintFaces writes colours per
// vertex, where the last face painted wins on shared vertices; unwelding first gives each face its
// own colour.
Mesh Unweld(const Mesh& m)
{
    Mesh out;
    out.v.reserve(m.idx.size());
    for (uint32_t i : m.idx) out.idx.push_back(out.Add(m.v[i]));
    return out;
}

// Reversing the winding and the normals together makes the surface face the other way, e.g. seen
// from inside.
void Flip(Mesh& m)
{
    for (size_t i = 0; i + 2 < m.idx.size(); i += 3) std::swap(m.idx[i + 1], m.idx[i + 2]);
    for (Vertex& v : m.v) v.n = -v.n;
}

void Paint(Mesh& m, V4 c)
{
    for (Vertex& v : m.v) v.c = c;
}

// Passes each face's centroid and unit face normal to f and writes the result to all three of its
// vertices.
void PaintFaces(Mesh& m, const std::function<V4(V3, V3)>& f)
{
    for (size_t t = 0; t < m.Tris(); ++t) {
        const uint32_t a = m.idx[3 * t], b = m.idx[3 * t + 1], c = m.idx[3 * t + 2];
        const V3 centre = (m.v[a].p + m.v[b].p + m.v[c].p) * (1.0f / 3.0f);
        const V4 col = f(centre, Normalize(FaceCross(m, t)));
        m.v[a].c = m.v[b].c = m.v[c].c = col;
    }
}

void PaintVertices(Mesh& m, const std::function<V4(V3, V3)>& f)
{
    for (Vertex& v : m.v) v.c = f(v.p, v.n);
}

void MovePoints(Mesh& m, const std::function<V3(V3)>& f)
{
    for (Vertex& v : m.v) v.p = f(v.p);
}

// h holds half-extents; each face bit selected adds four vertices of its own with a flat normal,
// so edges stay hard.
Mesh Box(V3 h, float uvPerUnit, unsigned faces)
{
    Mesh m;
    // u and w are half-edge vectors with u×w pointing outward, so a, b, c, d run counter-clockwise
    // seen from outside. UVs span the full edge: h.x=1 with uvPerUnit=1 gives lu=2.
    auto face = [&](V3 centre, V3 u, V3 w) {
        const float lu = 2 * Length(u) * uvPerUnit, lw = 2 * Length(w) * uvPerUnit;
        const V3 n = Normalize(Cross(u, w));
        const uint32_t a = m.Add({centre - u - w, n, {0, lw}});
        const uint32_t b = m.Add({centre + u - w, n, {lu, lw}});
        const uint32_t c = m.Add({centre + u + w, n, {lu, 0}});
        const uint32_t d = m.Add({centre - u + w, n, {0, 0}});
        m.Quad(a, b, c, d);
    };
    if (faces & kPosX) face({h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0});
    if (faces & kNegX) face({-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0});
    if (faces & kPosY) face({0, h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z});
    if (faces & kNegY) face({0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z});
    if (faces & kPosZ) face({0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0});
    if (faces & kNegZ) face({0, 0, -h.z}, {-h.x, 0, 0}, {0, h.y, 0});
    return m;
}

// Revolves a (radius, height) profile about +Y. Each profile point gets segments+1 vertices, the
// last repeating the first at a full turn so u runs 0..uPerTurn with no wrap; v is the arc length
// from that point to the profile's end.
Mesh Lathe(const std::vector<V2>& profile, int segments, float uPerTurn, float vPerUnit)
{
    Mesh m;
    const size_t n = profile.size();
    std::vector<float> arc(n, 0.0f);
    for (size_t k = 1; k < n; ++k) {
        const V2 d = profile[k] - profile[k - 1];
        arc[k] = arc[k - 1] + std::sqrt(d.x * d.x + d.y * d.y);
    }
    // Two equal consecutive points mark a crease: each copy takes its normal from its own side,
    // and the zero-length span between them emits no triangles.
    auto same = [&](size_t a, size_t b) {
        return std::fabs(profile[a].x - profile[b].x) < 1e-7f && std::fabs(profile[a].y - profile[b].y) < 1e-7f;
    };
    // Normals in the (radius, y) plane: a repeated point is a crease, so each copy
    // looks only at its own side.
    std::vector<V2> nrm(n);
    // Central-difference tangent, rotated clockwise into a normal: a profile rising straight up,
    // t=(0,1), gives (1,0), pointing radially out.
    for (size_t k = 0; k < n; ++k) {
        size_t prev = k, next = k;
        if (k > 0 && !same(k, k - 1)) prev = k - 1;
        if (k + 1 < n && !same(k, k + 1)) next = k + 1;
        V2 t = profile[next] - profile[prev];
        const float l = std::sqrt(t.x * t.x + t.y * t.y);
        // A lone point with no distinct neighbour falls back to tangent (0,1), i.e. a radial
        // normal.
        t = l > 0 ? t * (1.0f / l) : V2{0, 1};
        nrm[k] = {t.y, -t.x};
    }
    const int cols = segments + 1;
    for (size_t k = 0; k < n; ++k) {
        for (int s = 0; s < cols; ++s) {
            // th runs 0..2π, placing column 0 on +Z with sin on X and cos on Z.
            const float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float sn = std::sin(th), cs = std::cos(th);
            const V2 p = profile[k];
            Vertex vx;
            vx.p = {p.x * sn, p.y, p.x * cs};
            vx.n = Normalize(V3{nrm[k].x * sn, nrm[k].y, nrm[k].x * cs});
            vx.uv = {uPerTurn * static_cast<float>(s) / static_cast<float>(segments), (arc[n - 1] - arc[k]) * vPerUnit};
            m.Add(vx);
        }
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        if (same(k, k + 1)) continue;
        // On a ring of radius about 0 all vertices coincide, so the triangle with two corners on
        // that ring has no area and is dropped.
        const bool bottomPole = profile[k].x <= 1e-7f, topPole = profile[k + 1].x <= 1e-7f;
        for (int s = 0; s < segments; ++s) {
            // Ring k starts at k*cols; a, b lie on ring k and d, c directly above on ring k+1.
            const uint32_t a = static_cast<uint32_t>(k * cols + s), b = a + 1;
            const uint32_t d = static_cast<uint32_t>((k + 1) * cols + s), c = d + 1;
            if (!bottomPole) m.Tri(a, b, c);
            if (!topPole) m.Tri(a, c, d);
        }
    }
    return m;
}

// The profile runs from the south pole to the north with both ends forced to radius 0, so Lathe
// drops the degenerate pole triangles. v is scaled by 1/(πr), going from 0 at the top to nearly 1
// at the bottom, since the chords sum to slightly less than πr.
Mesh Sphere(float r, int segments, int rings)
{
    std::vector<V2> prof;
    for (int i = 0; i <= rings; ++i) {
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
        prof.push_back({i == 0 || i == rings ? 0.0f : r * std::cos(a), r * std::sin(a)});
    }
    Mesh m = Lathe(prof, segments, 1.0f, 1.0f / (kPi * r));
    // The analytic normals of a sphere are exact; the lathe's are close but not radial.
    for (Vertex& v : m.v) {
        if (Length(v.p) > 1e-6f) v.n = Normalize(v.p);
    }
    return m;
}

// Each cap adds a repeated rim point, e.g. (0,0),(r0,0),(r0,0),(r1,h), so the flat disc and the
// side meet at a crease with separate normals.
Mesh Cylinder(float r0, float r1, float h, int segments, bool capBottom, bool capTop)
{
    std::vector<V2> prof;
    if (capBottom) {
        prof.push_back({0, 0});
        prof.push_back({r0, 0});
    }
    prof.push_back({r0, 0});
    prof.push_back({r1, h});
    if (capTop) {
        prof.push_back({r1, h});
        prof.push_back({0, h});
    }
    return Lathe(prof, segments);
}

// A ring of radius R in the XZ plane with a tube of radius r. n is the tube's outward direction,
// so the positions and normals are exact; both seams repeat a row so UVs run 0..1.
Mesh Torus(float R, float r, int segments, int sides)
{
    Mesh m;
    for (int i = 0; i <= segments; ++i) {
        const float th = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        for (int j = 0; j <= sides; ++j) {
            const float ph = 2 * kPi * static_cast<float>(j) / static_cast<float>(sides);
            const V3 n{std::cos(ph) * std::sin(th), std::sin(ph), std::cos(ph) * std::cos(th)};
            const V3 c{R * std::sin(th), 0, R * std::cos(th)};
            m.Add({c + n * r, n, {static_cast<float>(i) / static_cast<float>(segments),
                                  static_cast<float>(j) / static_cast<float>(sides)}});
        }
    }
    const uint32_t cols = static_cast<uint32_t>(sides + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(sides); ++j) {
            const uint32_t a = i * cols + j, b = (i + 1) * cols + j, c = b + 1, d = a + 1;
            m.Quad(a, b, c, d);
        }
    }
    return m;
}

// n points on the unit circle, counter-clockwise from angle phase.
std::vector<V2> Circle(int n, float phase)
{
    std::vector<V2> c;
    for (int i = 0; i < n; ++i) {
        const float a = phase + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        c.push_back({std::cos(a), std::sin(a)});
    }
    return c;
}

// Ear clipping on a counter-clockwise outline, returning index triples into poly. A corner is an
// ear when it turns left by more than 1e-9 and no other remaining point lies strictly inside its
// triangle.
std::vector<uint32_t> Triangulate(const std::vector<V2>& poly)
{
    std::vector<uint32_t> out;
    std::vector<uint32_t> rest;
    for (uint32_t i = 0; i < poly.size(); ++i) rest.push_back(i);
    auto inside = [&](V2 p, V2 a, V2 b, V2 c) {
        return Cross2(a, b, p) > 1e-9f && Cross2(b, c, p) > 1e-9f && Cross2(c, a, p) > 1e-9f;
    };
    while (rest.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < rest.size() && !clipped; ++i) {
            // Previous and next remaining points, wrapping around the list.
            const uint32_t ia = rest[(i + rest.size() - 1) % rest.size()], ib = rest[i], ic = rest[(i + 1) % rest.size()];
            const V2 a = poly[ia], b = poly[ib], c = poly[ic];
            // Reflex and collinear corners cannot be ears.
            if (Cross2(a, b, c) <= 1e-9f) continue;
            bool ear = true;
            for (uint32_t o : rest) {
                if (o != ia && o != ib && o != ic && inside(poly[o], a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            out.insert(out.end(), {ia, ib, ic});
            // After a clip the scan stops and the next pass starts again from the front of the
            // shrunken list.
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) { // degenerate leftovers: drop a vertex and go on
            rest.erase(rest.begin());
        }
    }
    // Fewer than three points, or a final triple without a positive turn, add nothing.
    if (rest.size() == 3 && Cross2(poly[rest[0]], poly[rest[1]], poly[rest[2]]) > 1e-9f)
        out.insert(out.end(), {rest[0], rest[1], rest[2]});
    return out;
}

// Front cap at z1 facing +Z, back cap at z0 with reversed winding, and one quad of four vertices
// per outline edge for the sides.
Mesh Extrude(const std::vector<V2>& outlineIn, float z0, float z1, float creaseDeg, float uvPerUnit)
{
    std::vector<V2> outline = outlineIn;
    // Forces counter-clockwise order, which Triangulate's left-turn tests and the outward edge
    // normals below both depend on.
    if (PolyArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    const size_t n = outline.size();
    Mesh m;
    const std::vector<uint32_t> tri = Triangulate(outline);
    // Front cap faces +Z, back cap -Z.
    const uint32_t front = static_cast<uint32_t>(m.v.size());
    for (V2 p : outline) m.Add({{p.x, p.y, z1}, {0, 0, 1}, {p.x * uvPerUnit, -p.y * uvPerUnit}});
    const uint32_t back = static_cast<uint32_t>(m.v.size());
    // Negating u on the back cap keeps its texture reading the same way when seen from -Z.
    for (V2 p : outline) m.Add({{p.x, p.y, z0}, {0, 0, -1}, {-p.x * uvPerUnit, -p.y * uvPerUnit}});
    for (size_t i = 0; i < tri.size(); i += 3) {
        m.Tri(front + tri[i], front + tri[i + 1], front + tri[i + 2]);
        m.Tri(back + tri[i], back + tri[i + 2], back + tri[i + 1]);
    }
    // Sides: outward normal of edge i (p_i -> p_i+1) of a counter-clockwise outline.
    std::vector<V3> en(n);
    for (size_t i = 0; i < n; ++i) {
        const V2 d = outline[(i + 1) % n] - outline[i];
        // On a counter-clockwise outline, edge (0,0)->(1,0) gives d=(1,0) and normal (0,-1,0),
        // pointing outward.
        en[i] = Normalize(V3{d.y, -d.x, 0});
    }
    const float cosLimit = std::cos(Rad(creaseDeg));
    // At a corner whose two edge normals lie within creaseDeg both quads use their bisector, so
    // the edge looks smooth; otherwise each quad keeps its own edge normal. With creaseDeg 20 the
    // limit is about 0.94, so a square's corners (dot 0) stay hard.
    auto cornerNormal = [&](size_t corner, size_t edge) {
        const size_t before = (corner + n - 1) % n;
        const V3 a = en[before], b = en[corner];
        if (Dot(a, b) >= cosLimit) return Normalize(a + b);
        return en[edge];
    };
    // u accumulates along the perimeter so the side texture runs on from one edge to the next.
    float u = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const V2 p = outline[i], q = outline[j];
        const float len = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y)) * uvPerUnit;
        const V3 np = cornerNormal(i, i), nq = cornerNormal(j, i);
        const float vz = (z1 - z0) * uvPerUnit;
        const uint32_t a = m.Add({{p.x, p.y, z0}, np, {u, vz}});
        const uint32_t b = m.Add({{q.x, q.y, z0}, nq, {u + len, vz}});
        const uint32_t c = m.Add({{q.x, q.y, z1}, nq, {u + len, 0}});
        const uint32_t d = m.Add({{p.x, p.y, z1}, np, {u, 0}});
        m.Quad(a, b, c, d);
        u += len;
    }
    return m;
}

// Unit icosahedron from the golden ratio; each subdivision splits every triangle into four and
// pushes the new points out to the sphere, giving 20*4^s faces. Normals equal positions.
Mesh IcoSphere(int subdivisions)
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<V3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (V3& q : p) q = Normalize(q);
    std::vector<uint32_t> f = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,
                               11, 10, 2, 10, 7, 6, 7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8,
                               3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
        auto midpoint = [&](uint32_t a, uint32_t b) {
            // minmax keys (a,b) and (b,a) alike, so a midpoint is shared by both triangles along
            // an edge; the cache starts afresh at each level.
            const auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            p.push_back(Normalize(p[a] + p[b]));
            const uint32_t i = static_cast<uint32_t>(p.size() - 1);
            mid.emplace(key, i);
            return i;
        };
        std::vector<uint32_t> nf;
        for (size_t i = 0; i < f.size(); i += 3) {
            const uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
            const uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            // Three corner triangles and a centre one, all keeping the parent's winding.
            nf.insert(nf.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        f = std::move(nf);
    }
    Mesh m;
    for (V3 q : p) {
        // u follows longitude around Y; v is 0 at +Y and 1 at -Y.
        const float u = 0.5f + std::atan2(q.x, q.z) / (2 * kPi), v = 0.5f - std::asin(q.y) / kPi;
        m.Add({q, q, {u, v}});
    }
    m.idx = f;
    return m;
}

// Carries section along path in a frame built from each point's tangent and upHint, scaled per
// point by scale, which needs at least as many entries as path. Normals point out from the path;
// uv.y is the distance travelled.
Mesh Sweep(const std::vector<V3>& path, const std::vector<V2>& section, const std::vector<V2>& scale, V3 upHint,
           bool capStart, bool capEnd)
{
    Mesh m;
    const size_t n = path.size(), s = section.size();
    const uint32_t cols = static_cast<uint32_t>(s + 1);
    std::vector<V3> tangent(n);
    for (size_t k = 0; k < n; ++k) {
        // Central differences, one-sided at the ends.
        const V3 a = path[k > 0 ? k - 1 : k], b = path[k + 1 < n ? k + 1 : k];
        tangent[k] = Normalize(b - a);
    }
    float along = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0) along += Length(path[k] - path[k - 1]);
        // The tangent must not be parallel to upHint, or this cross product is zero.
        const V3 side = Normalize(Cross(tangent[k], upHint));
        const V3 up = Cross(side, tangent[k]);
        for (size_t j = 0; j <= s; ++j) {
            const V2 q = section[j % s];
            const V3 off = side * (q.x * scale[k].x) + up * (q.y * scale[k].y);
            m.Add({path[k] + off, Normalize(off), {static_cast<float>(j) / static_cast<float>(s), along}});
        }
    }
    for (uint32_t k = 0; k + 1 < n; ++k) {
        for (uint32_t j = 0; j < s; ++j) {
            const uint32_t a = k * cols + j, b = a + 1, d = (k + 1) * cols + j, c = d + 1;
            m.Quad(a, d, c, b);
        }
    }
    // Fan from a new centre vertex; rim copies carry the cap normal so the rim stays a hard edge,
    // and the winding is swapped between ends so each cap faces outward along ±tangent.
    auto cap = [&](size_t k, bool atEnd) {
        const V3 nrm = atEnd ? tangent[k] : -tangent[k];
        const uint32_t centre = m.Add({path[k], nrm, {0.5f, along}});
        const uint32_t first = static_cast<uint32_t>(m.v.size());
        for (size_t j = 0; j < s; ++j) {
            Vertex vx = m.v[k * cols + j];
            vx.n = nrm;
            m.Add(vx);
        }
        for (uint32_t j = 0; j < s; ++j) {
            const uint32_t a = first + j, b = first + (j + 1) % static_cast<uint32_t>(s);
            if (atEnd)
                m.Tri(centre, b, a);
            else
                m.Tri(centre, a, b);
        }
    };
    if (capStart) cap(0, false);
    if (capEnd) cap(n - 1, true);
    return m;
}

} // namespace assetgen::mdl
