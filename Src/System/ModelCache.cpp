/*
 * Keeps one LxModel per path for the whole program in a function-local singleton, loading each
 * model on its first request.
 */
#include "ModelCache.h"

ModelCache& ModelCache::GetInstance()
{
    static ModelCache instance;
    return instance;
}

LxModel* ModelCache::GetModel(std::string path)
{
    auto found = m_models.find(path);
    if (found != m_models.end())
        return found->second.get();
    auto model = std::make_unique<LxModel>();
    // The result of Load is not checked: a failed load is cached as an empty model and returned
    // for every later request for that path.
    model->Load(path);
    LxModel* result = model.get();
    m_models.emplace(std::move(path), std::move(model));
    return result;
}

ModelCache::~ModelCache()
{
    // Materials first: their textures and the meshes go with the lists.
    for (auto& entry : m_models)
    {
        entry.second->Materials.clear();
        entry.second->Nodes.clear();
        entry.second->RootNodes.clear();
    }
    m_models.clear();
}
