/*
 * Turns a parsed glTF file into an LxModel. Materials get their textures loaded from the model's
 * folder. Each glTF node becomes a Node at the same index, with its own LxMesh built from the
 * loader's records. The root list is filled afterwards with copies of those Nodes.
 */
#include "LxModel.h"

#include "LxDirect3D.h"
#include "LxGLTF.h"

LxMaterial::LxMaterial()
    : BaseColorTex(LxDirect3D::GetInstance().GetWhiteTex()),
      MetallicRoughnessTex(LxDirect3D::GetInstance().GetWhiteTex()),
      EmissiveTex(LxDirect3D::GetInstance().GetWhiteTex())
{
}

std::string LxGetDirFromPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t backslash = path.find_last_of('\\');
    size_t last = std::string::npos;
    // The later of the two separators wins, so "a/b\c.gltf" gives "a/b\".
    if (slash != std::string::npos && backslash != std::string::npos)
        last = slash > backslash ? slash : backslash;
    else if (slash != std::string::npos)
        last = slash;
    else
        last = backslash;
    if (last == std::string::npos)
        return std::string();
    return path.substr(0, last + 1);
}

namespace
{
    // A texture of its own from the model's folder; the white one when it cannot be loaded.
    std::shared_ptr<LxTexture> LoadOrWhite(const std::string& path)
    {
        auto tex = std::make_shared<LxTexture>();
        if (tex->Load(path, false, false, false))
            return tex;
        // A loaded texture is a new object, but every failed slot of every material points to the
        // same white texture.
        return LxDirect3D::GetInstance().GetWhiteTex();
    }
}

bool LxModel::Load(const std::string& path)
{
    // Clearing first means that a failed parse below still leaves all three lists empty.
    Materials.clear();
    Nodes.clear();
    RootNodes.clear();

    // Textures live beside the model; a bare file name means the working
    // directory, so no separator is added then.
    const std::string dir = LxGetDirFromPath(path);
    const std::string prefix = dir.empty() ? std::string() : dir + "/";

    std::shared_ptr<LxGLTFModel> gltf = LxLoadGLTFModel(path);
    if (!gltf)
        return false;

    Materials.resize(gltf->Materials.size());
    for (size_t i = 0; i < gltf->Materials.size(); ++i)
    {
        const LxGLTFMaterial& src = gltf->Materials[i];
        LxMaterial& dst = Materials[i];
        dst.Name = src.Name;
        dst.BaseColor = src.BaseColor;
        // An empty texture name leaves only the folder as the path, and that does not load as an
        // image, so the slot keeps the white texture.
        dst.BaseColorTex = LoadOrWhite(prefix + src.BaseColorTexture);
        dst.Metallic = src.Metallic;
        dst.Roughness = src.Roughness;
        dst.MetallicRoughnessTex = LoadOrWhite(prefix + src.MetallicRoughnessTexture);
        dst.Emissive = src.Emissive;
        dst.EmissiveTex = LoadOrWhite(prefix + src.EmissiveTexture);
        // There is no white fallback here: a failed load leaves a texture whose SRV is null.
        dst.NormalTex = std::make_shared<LxTexture>();
        dst.NormalTex->Load(prefix + src.NormalTexture, false, false, false);
    }

    Nodes.resize(gltf->Nodes.size());
    for (size_t i = 0; i < gltf->Nodes.size(); ++i)
    {
        const LxGLTFNode& src = *gltf->Nodes[i];
        Node& dst = Nodes[i];
        dst.Name = src.Name;
        dst.Transform = src.LocalTransform;
        dst.NodeIndex = static_cast<int32_t>(i);
        if (src.IsMesh)
        {
            dst.Mesh = std::make_shared<LxMesh>();
            // Nodes without a mesh keep a null Mesh.
            dst.Mesh->Create(src.Vertices, src.Faces, src.Subsets);
        }
    }

    RootNodes.resize(gltf->RootNodes.size());
    for (size_t k = 0; k < gltf->RootNodes.size(); ++k)
        RootNodes[k] = Nodes[static_cast<size_t>(gltf->RootNodes[k]->NodeIndex)];
    return true;
}
