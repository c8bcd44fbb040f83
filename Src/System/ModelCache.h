// glTF models by file path, loaded and uploaded once per run and shared. The
// cache owns them until exit; a path whose file failed to load keeps its empty
// model and is not tried again.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "LxModel.h"

class ModelCache
{
public:
    static ModelCache& GetInstance();

    // Never null; the same path always gives the same model.
    LxModel* GetModel(std::string path);

    ModelCache(const ModelCache&) = delete;
    ModelCache& operator=(const ModelCache&) = delete;

private:
    ModelCache() = default;
    ~ModelCache();

    std::map<std::string, std::unique_ptr<LxModel>> m_models;
};
