// The records that carry geometry from the glTF loader to the GPU: the
// standard shader's vertex, one triangle (also the index-buffer format), and a
// run of faces drawn with one material.
#pragma once

#include <SimpleMath.h>

#include <cstddef>
#include <cstdint>

// 36 bytes, the standard shader's input: POSITION, TEXCOORD0, NORMAL, COLOR.
struct LxMeshVertex
{
    DirectX::SimpleMath::Vector3 Pos{0.0f, 0.0f, 0.0f};
    DirectX::SimpleMath::Vector2 UV{0.0f, 0.0f};
    DirectX::SimpleMath::Vector3 Normal{0.0f, 0.0f, 0.0f};
    uint32_t Color = 0xFFFFFFFF;  // red in the low byte; opaque white
};

// Three vertex indices in drawing order (clockwise seen from the front).
struct LxMeshFace
{
    uint32_t Idx[3] = {0, 0, 0};
};

struct LxMeshSubset
{
    int32_t MaterialNo = 0;   // -1 draws with whatever material is bound
    uint32_t FaceStart = 0;
    uint32_t FaceCount = 0;
};

static_assert(sizeof(LxMeshVertex) == 36, "vertex layout is the shader's input");
static_assert(offsetof(LxMeshVertex, UV) == 12 && offsetof(LxMeshVertex, Normal) == 20
                  && offsetof(LxMeshVertex, Color) == 32,
              "vertex layout is the shader's input");
static_assert(sizeof(LxMeshFace) == 12, "a face is three 32-bit indices");
