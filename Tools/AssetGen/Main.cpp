/*
 * Command-line entry point: given exactly one Data folder path, it creates the folder and any
 * missing parents, then writes models, textures and sounds into it in that order. A wrong argument
 * count exits with 2, and any std::exception from a step is printed and exits with 1.
 */
#include "AssetGen.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

namespace assetgen {

void MakeDirs(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) throw std::runtime_error("cannot create " + path + ": " + ec.message());
}

} // namespace assetgen

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: AssetGen <Data folder>\n");
        return 2;
    }
    const std::string dataDir = argv[1];
    try {
        assetgen::MakeDirs(dataDir);
        assetgen::GenerateModels(dataDir);
        assetgen::GenerateTextures(dataDir);
        assetgen::GenerateSounds(dataDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "AssetGen: %s\n", e.what());
        return 1;
    }
    return 0;
}
