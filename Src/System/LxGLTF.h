// glTF 2.0 files (.gltf JSON or .glb binary) read into an intermediate model:
// every node with its tree, local and world matrices and triangle meshes, the
// roots of the first scene and the materials with their texture file names.
// Everything is converted to the left-handed system on the way in.
#pragma once

#include <SimpleMath.h>

#include <memory>
#include <string>
#include <vector>

#include "LxMeshRecords.h"

struct LxGLTFMaterial
{
    std::string Name;
    std::string AlphaMode = "OPAQUE";
    float AlphaCutoff = 0.5f;
    bool DoubleSided = false;

    std::string BaseColorTexture;  // image URIs, relative to the model file's folder
    DirectX::SimpleMath::Vector4 BaseColor{1.0f, 1.0f, 1.0f, 1.0f};

    std::string MetallicRoughnessTexture;
    float Metallic = 1.0f;
    float Roughness = 1.0f;

    std::string EmissiveTexture;
    DirectX::SimpleMath::Vector3 Emissive{0.0f, 0.0f, 0.0f};

    std::string NormalTexture;
    std::string OcclusionTexture;
};

struct LxGLTFNode
{
    std::string Name;
    int32_t NodeIndex = 0;
    std::vector<std::shared_ptr<LxGLTFNode>> Children;
    DirectX::SimpleMath::Matrix LocalTransform;  // left-handed, relative to the parent
    DirectX::SimpleMath::Matrix WorldTransform;  // identity unless reached from the first scene

    bool IsMesh = false;
    std::vector<LxMeshVertex> Vertices;
    std::vector<LxMeshFace> Faces;
    std::vector<LxMeshSubset> Subsets;
};

struct LxGLTFModel
{
    std::vector<std::shared_ptr<LxGLTFNode>> Nodes;      // file order
    std::vector<std::shared_ptr<LxGLTFNode>> RootNodes;  // first scene's nodes
    std::vector<LxGLTFMaterial> Materials;               // never empty
};

// Empty pointer when the file cannot be read or is not a usable glTF file;
// the reason is printed to standard output.
std::shared_ptr<LxGLTFModel> LxLoadGLTFModel(const std::string& path);
