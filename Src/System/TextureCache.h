// Image textures by file path, loaded once per run and shared. The cache owns
// them until exit; a path whose file failed to load keeps its empty texture
// and is not tried again.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "LxTexture.h"

class TextureCache
{
public:
    static TextureCache& GetInstance();

    // Never null. Keys match byte for byte: "Cloud.png" and "cloud.png" are two.
    // `decoded` sees the image only when this call is the one that loads the file.
    LxTexture* GetTexture(std::string path, LxTextureDecoded decoded = nullptr);

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    TextureCache() = default;
    ~TextureCache();

    std::map<std::string, std::unique_ptr<LxTexture>> m_textures;
};
