// Triangle meshes for the game's models: shape builders, transforms, normals and painting.
// Every builder gives counter-clockwise front faces seen from outside (glTF's rule).
#pragma once

#include "ModelMath.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen::mdl {

struct Vertex {
    V3 p;
    V3 n{0, 1, 0};
    V2 uv;
    V4 c = kWhite;
};

struct Mesh {
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;

    uint32_t Add(const Vertex& vx)
    {
        v.push_back(vx);
        return static_cast<uint32_t>(v.size() - 1);
    }
    uint32_t Add(V3 p, V2 uv = {}) { return Add(Vertex{p, {0, 1, 0}, uv, kWhite}); }
    void Tri(uint32_t a, uint32_t b, uint32_t c)
    {
        idx.push_back(a);
        idx.push_back(b);
        idx.push_back(c);
    }
    // Corners in counter-clockwise order seen from the front.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    size_t Tris() const { return idx.size() / 3; }
    // Appends src moved by xf with its colours multiplied by tint. A mirroring xf
    // reverses the winding so that front faces stay front faces.
    void Append(const Mesh& src, const M4& xf = M4{}, V4 tint = kWhite);
};

// Per-corner normals from the faces: faces meeting at one position are smoothed
// together when their normals differ by less than creaseDeg (0 gives flat shading).
void AutoNormals(Mesh& m, float creaseDeg);
// Every triangle gets its own three vertices (for per-face colours).
Mesh Unweld(const Mesh& m);
void Flip(Mesh& m);
void Paint(Mesh& m, V4 c);
// Colours each triangle of an unwelded mesh from its centre and face normal.
void PaintFaces(Mesh& m, const std::function<V4(V3 centre, V3 normal)>& f);
// Colours each vertex from its position and normal.
void PaintVertices(Mesh& m, const std::function<V4(V3 p, V3 n)>& f);
void MovePoints(Mesh& m, const std::function<V3(V3 p)>& f);

enum BoxFace : unsigned { kPosX = 1, kNegX = 2, kPosY = 4, kNegY = 8, kPosZ = 16, kNegZ = 32, kAllFaces = 63 };

// Box centred at the origin; planar UVs at uvPerUnit texture repeats per unit.
Mesh Box(V3 half, float uvPerUnit = 1.0f, unsigned faces = kAllFaces);
// Surface of revolution about +Y. profile holds (radius, y) from bottom to top; a point
// repeated twice makes a crease there. Radius 0 closes the surface at that end.
Mesh Lathe(const std::vector<V2>& profile, int segments, float uPerTurn = 1.0f, float vPerUnit = 1.0f);
Mesh Sphere(float radius, int segments, int rings);
// Frustum from y 0 to y h with optional flat caps.
Mesh Cylinder(float r0, float r1, float h, int segments, bool capBottom = true, bool capTop = true);
Mesh Torus(float majorRadius, float minorRadius, int segments, int sides);
// Polygon in the XY plane (any winding, simple) extruded from z0 to z1. Side normals are
// smoothed across corners flatter than creaseDeg.
Mesh Extrude(const std::vector<V2>& outline, float z0, float z1, float creaseDeg = 30.0f, float uvPerUnit = 1.0f);
// Unit icosphere, each subdivision quadrupling the 20 faces.
Mesh IcoSphere(int subdivisions);
// Sweeps a closed cross-section (unit polygon in the plane across the path) along a path.
// scale[k] stretches the section at path point k (x along the side, y along the up vector).
Mesh Sweep(const std::vector<V3>& path, const std::vector<V2>& section, const std::vector<V2>& scale, V3 upHint,
           bool capStart, bool capEnd);
// Regular polygon of n corners of radius 1, counter-clockwise, first corner at angle phase.
std::vector<V2> Circle(int n, float phase = 0.0f);
// Triangulates a simple polygon (counter-clockwise) into index triples.
std::vector<uint32_t> Triangulate(const std::vector<V2>& poly);

} // namespace assetgen::mdl
