// The GPU form of one glTF node's triangles: one vertex buffer and one index
// buffer for all of its primitives, the subsets that divide the indices by
// material, and CPU copies of the positions and faces with their bounds.
#pragma once

#include <DirectXCollision.h>
#include <SimpleMath.h>

#include <vector>

#include "LxBuffer.h"
#include "LxMeshRecords.h"

class LxMesh
{
public:
    LxBuffer VertexBuffer;  // LxMeshVertex records, 36 bytes each
    LxBuffer IndexBuffer;   // LxMeshFace records: 32-bit indices
    std::vector<LxMeshSubset> Subsets;
    DirectX::BoundingBox AABB;
    DirectX::BoundingSphere BSphere;
    std::vector<DirectX::SimpleMath::Vector3> Positions;
    std::vector<LxMeshFace> Faces;

    LxMesh() = default;
    ~LxMesh();

    LxMesh(const LxMesh&) = delete;
    LxMesh& operator=(const LxMesh&) = delete;

    // Replaces the content; the bounds change only when there are vertices.
    // A buffer the device refuses stays empty; the result is true regardless.
    bool Create(const std::vector<LxMeshVertex>& vertices, const std::vector<LxMeshFace>& faces,
                const std::vector<LxMeshSubset>& subsets);

    // Binds both buffers (null when empty) and the triangle-list topology.
    void SetToDevice();

    // Draws one subset with whatever is bound; nothing for an index outside
    // Subsets or a subset without faces.
    void DrawSubset(int subsetNo);

    // Empties buffers and lists; the bounds stay.
    void Release();
};
