// A model as the game's glTF loader reads it, and its writer: one scene, one mesh node
// with an identity transform, one indexed triangle primitive per material, tightly packed
// float attributes, external .bin and PNG images beside the .gltf.
#pragma once

#include "ModelMesh.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen::mdl {

struct Image {
    std::string uri; // file name beside the .gltf
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Fills an RGBA image from a colour function of the texel centre (u, v in 0..1, v down).
Image MakeImage(const std::string& uri, int width, int height, const std::function<V4(float u, float v)>& texel);

struct Material {
    std::string name;
    V4 baseColor = kWhite;
    float metallic = 0.0f; // always written: the glTF default 1 would make a mirror
    float roughness = 0.8f;
    V3 emissive{};
    int baseTexture = -1;     // image index
    int emissiveTexture = -1; // image index
    bool blend = false;       // translucent: alphaMode BLEND
    bool doubleSided = false;
};

class Model {
public:
    explicit Model(std::string name) : name_(std::move(name)) {}

    int AddImage(Image image);
    int AddMaterial(Material material);
    // Geometry drawn with a material; one primitive per material.
    Mesh& Part(int material);

    // Writes <dir>/<name>.gltf, <dir>/<name>.bin and the images.
    void Write(const std::string& dir) const;

private:
    std::string name_;
    std::vector<Image> images_;
    std::vector<Material> materials_;
    std::vector<Mesh> parts_; // index = material
};

} // namespace assetgen::mdl
