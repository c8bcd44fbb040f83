// The texture generators, grouped by screen area. Each job writes one file under Data/Texture/.
#pragma once

#include <string>
#include <vector>

namespace assetgen::textures {

struct TextureJob {
    const char* fileName;                     // name inside Data/Texture/
    void (*write)(const std::string& path);   // writes the file at path
};

std::vector<TextureJob> HudTextureJobs();     // banners, digit atlases, gauges, labels
std::vector<TextureJob> ScreenTextureJobs();  // title and result screens
std::vector<TextureJob> EffectTextureJobs();  // billboard sprite sheets

} // namespace assetgen::textures
