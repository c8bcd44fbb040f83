/*
 * Keeps one LxTexture per path in a map held by a function-local singleton: the first request
 * loads the file, later ones return that same pointer, and destruction releases each texture.
 */
#include "TextureCache.h"

TextureCache& TextureCache::GetInstance()
{
    static TextureCache instance;
    return instance;
}

LxTexture* TextureCache::GetTexture(std::string path, LxTextureDecoded decoded)
{
    auto found = m_textures.find(path);
    if (found != m_textures.end())
        return found->second.get();
    auto texture = std::make_unique<LxTexture>();
    texture->Load(path, false, false, false, decoded);
    LxTexture* result = texture.get();
    m_textures.emplace(std::move(path), std::move(texture));
    return result;
}

TextureCache::~TextureCache()
{
    for (auto& entry : m_textures)
        entry.second->Release();
    m_textures.clear();
}
