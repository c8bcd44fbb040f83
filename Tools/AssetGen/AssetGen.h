// Shared entry points of the data generator. Each area writes its part of Data/.
#pragma once

#include <string>

namespace assetgen {

// dataDir is the Data/ folder to fill (created if missing).
void GenerateModels(const std::string& dataDir);
void GenerateTextures(const std::string& dataDir);
void GenerateSounds(const std::string& dataDir);

// Creates a folder and its parents; throws std::runtime_error on failure.
void MakeDirs(const std::string& path);

} // namespace assetgen
