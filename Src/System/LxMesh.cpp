/*
 * Builds a mesh's GPU buffers and CPU copies from loader records and draws it one subset at a
 * time. Create fills both buffers, the position and face copies and the bounds. SetToDevice binds
 * the buffers and the topology once, and each DrawSubset then issues an indexed draw for one run
 * of faces. The device context is fetched from the LxDirect3D singleton on every call, so nothing
 * is bound or drawn while it has none.
 */
#include "LxMesh.h"

#include "LxDirect3D.h"

#include <climits>

LxMesh::~LxMesh()
{
    Release();
}

bool LxMesh::Create(const std::vector<LxMeshVertex>& vertices, const std::vector<LxMeshFace>& faces,
                    const std::vector<LxMeshSubset>& subsets)
{
    // Emptying first means that a call with no vertices or no faces leaves the matching buffer and
    // list empty, instead of keeping the previous mesh's.
    Release();
    Subsets = subsets;

    if (!vertices.empty())
    {
        // A byte width beyond 32 bits cannot be a buffer: leave it empty.
        if (vertices.size() <= UINT_MAX / sizeof(LxMeshVertex))
        {
            D3D11_SUBRESOURCE_DATA data = {};
            data.pSysMem = vertices.data();
            VertexBuffer.Create(D3D11_BIND_VERTEX_BUFFER, static_cast<UINT>(vertices.size() * sizeof(LxMeshVertex)),
                                D3D11_USAGE_DEFAULT, &data);
        }

        Positions.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i)
            Positions[i] = vertices[i].Pos;

        // Takes the per-axis minimum and maximum. For example, points (0,0,0) and (2,4,-2) give
        // center (1,2,-1) and extents (1,2,1).
        DirectX::SimpleMath::Vector3 lo = Positions[0], hi = Positions[0];
        for (size_t i = 1; i < Positions.size(); ++i)
        {
            const auto& p = Positions[i];
            lo.x = p.x < lo.x ? p.x : lo.x;
            lo.y = p.y < lo.y ? p.y : lo.y;
            lo.z = p.z < lo.z ? p.z : lo.z;
            hi.x = p.x > hi.x ? p.x : hi.x;
            hi.y = p.y > hi.y ? p.y : hi.y;
            hi.z = p.z > hi.z ? p.z : hi.z;
        }
        AABB.Center = DirectX::XMFLOAT3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
        AABB.Extents = DirectX::XMFLOAT3((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f);

        DirectX::BoundingSphere::CreateFromPoints(BSphere, Positions.size(), Positions.data(),
                                                  sizeof(DirectX::SimpleMath::Vector3));
    }

    if (!faces.empty())
    {
        // With 12-byte faces the limit is UINT_MAX / 12, which is 357913941 faces. Beyond it the
        // index buffer stays empty, while Faces is still copied.
        if (faces.size() <= UINT_MAX / sizeof(LxMeshFace))
        {
            D3D11_SUBRESOURCE_DATA data = {};
            data.pSysMem = faces.data();
            IndexBuffer.Create(D3D11_BIND_INDEX_BUFFER, static_cast<UINT>(faces.size() * sizeof(LxMeshFace)),
                               D3D11_USAGE_DEFAULT, &data);
        }
        Faces = faces;
    }
    return true;
}

void LxMesh::SetToDevice()
{
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    if (!context)
        return;
    ID3D11Buffer* vb = VertexBuffer.GetBuffer();
    const UINT stride = sizeof(LxMeshVertex);
    const UINT offset = 0;
    context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    // The 32-bit format matches LxMeshFace's uint32_t indices.
    context->IASetIndexBuffer(IndexBuffer.GetBuffer(), DXGI_FORMAT_R32_UINT, 0);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

void LxMesh::DrawSubset(int subsetNo)
{
    if (subsetNo < 0 || static_cast<size_t>(subsetNo) >= Subsets.size())
        return;
    const LxMeshSubset& subset = Subsets[static_cast<size_t>(subsetNo)];
    if (subset.FaceCount == 0)
        return;
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    if (!context)
        return;
    // Subset counts are in faces, so both are multiplied by three to give indices: FaceStart 10
    // and FaceCount 4 draw 12 indices starting at index 30. Base vertex 0 means the indices
    // address the whole vertex buffer.
    context->DrawIndexed(subset.FaceCount * 3, subset.FaceStart * 3, 0);
}

void LxMesh::Release()
{
    VertexBuffer.Release();
    IndexBuffer.Release();
    Subsets.clear();
    Positions.clear();
    Faces.clear();
}
