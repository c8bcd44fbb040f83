// Writes every texture of Data/Texture/. The pictures are independent, so they are made on a
// few threads; each uses only its own fixed seeds, so the bytes never depend on the order.
#include "AssetGen.h"
#include "Font.h"
#include "TextureSets.h"
#include "TextureStyle.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace assetgen {

void GenerateTextures(const std::string& dataDir)
{
    using namespace textures;
    const std::string dir = dataDir + "/Texture";
    MakeDirs(dir);

    // Fonts are loaded once, before the workers start.
    Font::Get(kSansBold);
    Font::Get(kSerifBold);

    // The costlier sheets come first in their groups, so the workers finish together.
    std::vector<TextureJob> jobs;
    for (auto group : {EffectTextureJobs, HudTextureJobs, ScreenTextureJobs}) {
        const std::vector<TextureJob> part = group();
        jobs.insert(jobs.end(), part.begin(), part.end());
    }

    std::atomic<size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto work = [&] {
        for (size_t i; (i = next++) < jobs.size();) {
            try {
                jobs[i].write(dir + "/" + jobs[i].fileName);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace assetgen
