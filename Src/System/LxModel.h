// A drawable glTF model: flat node records with their local matrices and
// meshes, copies of the root records, and the materials with their textures.
#pragma once

#include <SimpleMath.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LxMesh.h"
#include "LxTexture.h"

class LxMaterial
{
public:
    std::string Name;
    std::shared_ptr<LxTexture> BaseColorTex;  // the device's white texture unless loaded
    DirectX::SimpleMath::Vector4 BaseColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<LxTexture> MetallicRoughnessTex;  // white unless loaded
    float Metallic = 0.0f;
    float Roughness = 1.0f;
    std::shared_ptr<LxTexture> EmissiveTex;  // white unless loaded
    DirectX::SimpleMath::Vector3 Emissive{0.0f, 0.0f, 0.0f};
    std::shared_ptr<LxTexture> NormalTex;  // kept even when its load failed

    LxMaterial();
    ~LxMaterial() = default;
    LxMaterial(const LxMaterial&) = default;
    LxMaterial& operator=(const LxMaterial&) = default;
};

class LxModel
{
public:
    struct Node
    {
        std::string Name;
        int32_t NodeIndex = -1;                 // position in Nodes, the glTF node index
        DirectX::SimpleMath::Matrix Transform;  // local: the parent's matrix is never applied
        std::shared_ptr<LxMesh> Mesh;           // shared with the RootNodes copy
    };

    std::vector<Node> Nodes;
    std::vector<Node> RootNodes;
    std::vector<LxMaterial> Materials;

    // Reads the glTF file (path in CP932) and loads the materials' textures
    // from its folder. False, with all lists empty, when the file gives nothing.
    bool Load(const std::string& path);
};

// The directory part of a path up to and including its last '/' or '\';
// empty when there is neither.
std::string LxGetDirFromPath(const std::string& path);
