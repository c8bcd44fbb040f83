// A full effect pool as a play holds it: 330 clouds laid out and topped up as
// the level does it (chains of 11 from height -2), 150 other billboards of
// every other type around the player and the model effects of ten people and
// five enemy trees, updated and drawn every frame at 1280x720 on a hidden
// window through the follow camera. Dead billboards are swept and replaced,
// so the pool stays full. Prints frame times and the CPU cost per billboard.
//   cd build && SDL_VIDEODRIVER=offscreen ./Tools/Bench/bench_effects
#include <windows.h>
#include <d3d11.h>

#include <Testing/D3D11Hooks.h>

#include "Effect/BillboardCellBounds.h"
#include "Effect/EffectPool.h"
#include "LxDirect3D.h"
#include "Shader/LxShaderManager.h"

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// The window and back buffer size; the projection below also takes its 16:9 aspect from these two
// values.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// 330 clouds in chains of 11 gives 30 chains at the start.
constexpr int kClouds = 330;
constexpr int kOthers = 150;
// The first kWarmUp frames run the whole loop but record nothing, so 720 frames run and 600 are
// kept; the coverage sums are divided by kFrames to match.
constexpr int kWarmUp = 120;
constexpr int kFrames = 600;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The window class uses the default window procedure; if registration fails, CreateWindowExW
// returns null, and main reports that as no device.
HWND MakeWindow()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LxBenchWindow";
    RegisterClassExW(&wc);
    return CreateWindowExW(0, L"LxBenchWindow", L"bench_effects", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr,
                           nullptr, wc.hInstance, nullptr);
}

float Spread(float range)
{
    // rand() % 10001 gives 10001 steps mapped onto [-range, range]: 0 gives -range, 5000 gives 0
    // and 10000 gives +range. rand() is never seeded, so every run lays out the same field.
    return (static_cast<float>(std::rand() % 10001) / 10000.0f * 2.0f - 1.0f) * range;
}

// One chain of 11 clouds, each link a small step from the one before.
void CloudCluster(EffectPool* pool, Vector3 p)
{
    // The first link sits at p. Each later link moves x and z by -5..5 and y by 0 or 1, so a chain
    // climbs at most 10 above its start.
    for (int k = 0; k < 11; ++k) {
        if (k > 0) {
            p.x += static_cast<float>(std::rand() % 11 - 5);
            p.y += static_cast<float>(std::rand() % 2);
            p.z += static_cast<float>(std::rand() % 11 - 5);
        }
        // SpawnBillboard acts on the index set just before it, so the index is pointed at the
        // entry just added, the last of its type.
        pool->AddBillboard(16);
        pool->SetBillboardIndex(16, pool->GetBillboardCount(16) - 1);
        pool->SpawnBillboard(Matrix::CreateTranslation(p), 16);
    }
}

Matrix NearPlace()
{
    // x in -60..60, y in 0..4 and z in 10..110, all in front of the camera at z -10, which looks
    // toward +z.
    return Matrix::CreateTranslation(Spread(60.0f), 2.0f + Spread(2.0f), 60.0f + Spread(50.0f));
}

void AddAndSpawn(EffectPool* pool, int type, const Matrix& world)
{
    pool->AddBillboard(type);
    pool->SetBillboardIndex(type, pool->GetBillboardCount(type) - 1);
    pool->SpawnBillboard(world, type);
}

// The non-cloud types, one after another.
int OtherType(int i)
{
    // 19 types, with 16 (the clouds) left out; i cycles through them, so i = 16 gives type 17 and
    // i = 19 wraps back to 0.
    static const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19};
    return types[i % 19];
}

// Screen share covered by a drawn billboard's quad (its bounding box, clipped
// to the screen; a quad wholly behind the camera covers nothing, one reaching
// past it counts as the whole screen).
double Coverage(const BillboardEffect& b, const Matrix& viewProjection, bool drawnPart)
{
    // Only the alpha of vertex 0 is checked, so a billboard whose first vertex is fully
    // transparent counts as covering nothing.
    if (!b.active || b.vertices[0].color.w <= 0.0f)
        return 0.0;
    EffectVertex quad[4];
    // With drawnPart, the quad is cut to the span of its texture cell, which gives the texels
    // actually drawn. Otherwise the whole quad is measured.
    if (drawnPart)
        TrimQuad(b.vertices, BillboardCellSpan(b.texture, b.vertices), quad);
    else
        std::copy(std::begin(b.vertices), std::end(b.vertices), quad);
    // SimpleMath uses row vectors, so world comes first, then view and projection.
    const Matrix m = b.world * viewProjection;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    int behind = 0;
    DirectX::SimpleMath::Vector4 corners[4];
    for (int k = 0; k < 4; ++k) {
        const Vector3& p = quad[k].pos;
        corners[k] = DirectX::SimpleMath::Vector4::Transform(DirectX::SimpleMath::Vector4(p.x, p.y, p.z, 1.0f), m);
        // A w at or below 0.01, the projection's near distance, counts as behind the camera, where
        // dividing by w would flip or blow up the point.
        behind += corners[k].w <= 0.01f ? 1 : 0;
    }
    if (behind == 4)
        return 0.0;
    if (behind > 0)
        return 1.0;
    // Dividing by w gives normalised device coordinates, in which the screen spans -1..1 on both
    // axes.
    for (const DirectX::SimpleMath::Vector4& c : corners) {
        x0 = std::min(x0, c.x / c.w);
        x1 = std::max(x1, c.x / c.w);
        y0 = std::min(y0, c.y / c.w);
        y1 = std::max(y1, c.y / c.w);
    }
    // The box is clipped to the screen square, whose area is 2 x 2 = 4. A box from -0.5 to 0.5 on
    // both axes gives 1 x 1 / 4 = 0.25 of the screen.
    const float w = std::max(0.0f, std::min(x1, 1.0f) - std::max(x0, -1.0f));
    const float h = std::max(0.0f, std::min(y1, 1.0f) - std::max(y0, -1.0f));
    return double(w * h) / 4.0;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    // Nearest rank with rounding: for 600 samples, p = 0.95 picks index round(0.95 x 599) = 569 of
    // the sorted copy.
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

} // namespace

int main()
{
    HWND hwnd = MakeWindow();
    std::string error;
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    if (!hwnd || !d3d.Init(hwnd, kWidth, kHeight, false, error)) {
        std::fprintf(stderr, "bench_effects: no device\n");
        return 1;
    }
    LxShaderManager& shaders = LxShaderManager::GetInstance();
    shaders.Init();
    // The camera fields are written into this work copy, and WriteWorkData is then called to push
    // them. The loop calls it again every frame, after the clears.
    cbCamera& camera = shaders.cameraCB.Work();
    // The follow camera behind a player at the centre of the field.
    const Vector3 eye(0, 5, -10), target(0, 4, 0);
    camera.g_mV = DirectX::XMMatrixLookAtLH(DirectX::XMVectorSet(eye.x, eye.y, eye.z, 1),
                                            DirectX::XMVectorSet(target.x, target.y, target.z, 1),
                                            DirectX::XMVectorSet(0, 1, 0, 0));
    // 60 degrees of vertical field, near 0.01 and far 1500.
    camera.g_mP = DirectX::XMMatrixPerspectiveFovLH(DirectX::XM_PI / 3.0f, float(kWidth) / float(kHeight), 0.01f, 1500.0f);
    camera.g_CamPos = eye;
    shaders.cameraCB.WriteWorkData();

    EffectPool* pool = EffectPool::GetInstance();
    // 30 chains, started at height -2 with x and z each in -200..200.
    for (int i = 0; i < kClouds / 11; ++i) {
        const float x = static_cast<float>(std::rand() % 401 - 200);
        const float z = static_cast<float>(std::rand() % 401 - 200);
        CloudCluster(pool, Vector3(x, -2, z));
    }
    for (int i = 0; i < kOthers; ++i)
        AddAndSpawn(pool, OtherType(i), NearPlace());
    // Ten type-0 models at indices 0..9. The index is set first because SetModelTransform takes
    // only the type.
    for (int i = 0; i < 10; ++i) {
        pool->AddModel(0);
        pool->SetModelIndex(0, i);
        pool->SetModelTransform(NearPlace(), 0);
    }
    // Five each of types 1 and 2. With the ten above, that makes the 20 model effects in the
    // printout.
    for (int i = 0; i < 5; ++i)
        for (int type : {1, 2}) {
            pool->AddModel(type);
            pool->SetModelIndex(type, i);
            pool->SetModelTransform(NearPlace(), type);
        }

    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    IDXGISwapChain* swapChain = d3d.GetSwapChain();
    std::vector<double> frame, update, draw, present, slowestDraw, modelDraw;
    long stallCount = 0;
    std::vector<int> billboards, drawn;
    double cloudCover = 0, otherCover = 0, cloudDrawn = 0, otherDrawn = 0;
    // The camera never moves, so the product is taken once and reused by Coverage in every frame.
    const Matrix viewProjection = camera.g_mV * camera.g_mP;
    for (int f = 0; f < kWarmUp + kFrames; ++f) {
        const auto t0 = Clock::now();
        // The play scene's part: sweep what has ended and keep the pool full.
        for (int type = 0; type < BillboardTypeCount; ++type)
            for (int i = 0; i < pool->GetBillboardCount(type); ++i) {
                const BillboardEffect* b = pool->GetBillboard(type, i);
                // Ended or inactive billboards are removed, and so is any cloud whose translation
                // x has reached 200.
                if (b->dead || !b->active || (type == 16 && b->translation._41 >= 200.0f))
                    pool->RemoveBillboard(type, i);
            }
        // Below 150 clouds, ten more chains (110 clouds) start at x -190..-240, the end opposite
        // the removal line at x 200, with z in -200..200.
        if (pool->GetBillboardCount(16) < 150)
            for (int i = 0; i < 10; ++i) {
                const float x = -static_cast<float>(190 + std::rand() % 51);
                CloudCluster(pool, Vector3(x, -2, static_cast<float>(std::rand() % 401 - 200)));
            }
        int others = 0;
        for (int type = 0; type < BillboardTypeCount; ++type)
            others += type == 16 ? 0 : pool->GetBillboardCount(type);
        // The other types are topped back up to kOthers. f * 7 + i moves the type cycle each
        // frame, so new arrivals do not always start at type 0.
        for (int i = others; i < kOthers; ++i)
            AddAndSpawn(pool, OtherType(f * 7 + i), NearPlace());
        // Every type-1 and type-2 model is made active again each frame. Type-0 models are left as
        // they are.
        for (int type : {1, 2})
            for (int i = 0; i < pool->GetModelCount(type); ++i) {
                pool->SetModelIndex(type, i);
                pool->SetModelActive(type, true);
            }
        // t0..t1 is the update share: sweep, top-up, model reactivation and UpdateAll.
        pool->UpdateAll();
        const auto t1 = Clock::now();

        const float grey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        context->ClearRenderTargetView(d3d.GetBackBuffer()->RTV, grey);
        context->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH, 1.0f, 0);
        shaders.cameraCB.WriteWorkData();
        // Zeroed after the clears, so the draw count read before Present holds only the effects'
        // own draws.
        lxtest::D3D11ResetCounters();
        // DrawAll's own walk, with each effect's draw timed to find the ones
        // that wait for the rasteriser.
        double slowest = 0, modelMs = 0;
        int stalls = 0;
        // A generic lambda, so one body times both ModelEffect and BillboardEffect. It keeps the
        // slowest draw of the frame and counts draws over 1 ms as stalls.
        auto timed = [&](auto* effect) {
            const auto a = Clock::now();
            effect->Draw();
            const double ms = Ms(a, Clock::now());
            slowest = std::max(slowest, ms);
            stalls += ms > 1.0 ? 1 : 0;
            return ms;
        };
        // Model draw time is also summed on its own, for the model-effects line.
        for (auto& list : pool->modelLists)
            for (ModelEffect* effect : list.effects)
                modelMs += timed(effect);
        for (auto& list : pool->billboardLists)
            for (BillboardEffect* effect : list.effects)
                timed(effect);
        const auto counters = lxtest::D3D11GetCounters();
        const auto t2 = Clock::now();
        // Present with sync interval 0 does not wait for vertical blank, so t2..t3 measures only
        // how long the rasteriser takes to finish.
        swapChain->Present(0, 0);
        const auto t3 = Clock::now();

        if (f >= kWarmUp) {
            int count = 0;
            for (int type = 0; type < BillboardTypeCount; ++type)
                count += pool->GetBillboardCount(type);
            billboards.push_back(count);
            // Every billboard in the pool is measured twice, as a full quad and as its drawn part,
            // with clouds and other types kept apart.
            for (int type = 0; type < BillboardTypeCount; ++type)
                for (int i = 0; i < pool->GetBillboardCount(type); ++i) {
                    const BillboardEffect& b = *pool->GetBillboard(type, i);
                    (type == 16 ? cloudCover : otherCover) += Coverage(b, viewProjection, false);
                    (type == 16 ? cloudDrawn : otherDrawn) += Coverage(b, viewProjection, true);
                }
            drawn.push_back(static_cast<int>(counters.draws));
            update.push_back(Ms(t0, t1));
            draw.push_back(Ms(t1, t2));
            present.push_back(Ms(t2, t3));
            frame.push_back(Ms(t0, t3));
            slowestDraw.push_back(slowest);
            modelDraw.push_back(modelMs);
            stallCount += stalls;
        }
    }

    // billboards and drawn get one entry per recorded frame, so the two vectors always have the
    // same length.
    double billboardSum = 0, drawnSum = 0;
    for (size_t i = 0; i < billboards.size(); ++i) {
        billboardSum += billboards[i];
        drawnSum += drawn[i];
    }
    const double meanBillboards = billboardSum / double(billboards.size());
    const double meanDrawn = drawnSum / double(drawn.size());
    // The 20 is fixed to match the models added above; it is not read from the pool.
    std::printf("bench_effects: %d frames at %dx%d, %.0f billboards (%d clouds at the start) and %d model effects\n",
                kFrames, kWidth, kHeight, meanBillboards, kClouds, 20);
    std::printf("  draw calls per frame          %8.0f\n", meanDrawn);
    std::printf("  screens of quad area per frame: clouds %.1f, other billboards %.1f (blended fill)\n",
                cloudCover / kFrames, otherCover / kFrames);
    std::printf("  of which drawn (cut to the cells' visible texels): clouds %.1f, other billboards %.1f\n",
                cloudDrawn / kFrames, otherDrawn / kFrames);
    std::printf("  frame     median %7.3f ms   p95 %7.3f ms\n", Percentile(frame, 0.5), Percentile(frame, 0.95));
    std::printf("  update    median %7.3f ms   p95 %7.3f ms   (sweep, top-up, UpdateAll)\n", Percentile(update, 0.5),
                Percentile(update, 0.95));
    std::printf("  draw      median %7.3f ms   p95 %7.3f ms   (DrawAll, CPU side)\n", Percentile(draw, 0.5),
                Percentile(draw, 0.95));
    std::printf("  present   median %7.3f ms   p95 %7.3f ms   (waits for the rasteriser)\n", Percentile(present, 0.5),
                Percentile(present, 0.95));
    std::printf("  of which model effects median %7.3f ms   p95 %7.3f ms\n", Percentile(modelDraw, 0.5),
                Percentile(modelDraw, 0.95));
    std::printf("  slowest single draw per frame: median %.3f ms, p95 %.3f ms; draws over 1 ms: %.2f per frame\n",
                Percentile(slowestDraw, 0.5), Percentile(slowestDraw, 0.95), double(stallCount) / kFrames);
    // Median milliseconds x 1000 / mean billboards gives microseconds per billboard; for example
    // 1.5 ms over 480 billboards is 3.125 us.
    std::printf("  per billboard: update %.2f us, draw %.2f us (CPU, median frame)\n",
                Percentile(update, 0.5) * 1000.0 / meanBillboards, Percentile(draw, 0.5) * 1000.0 / meanBillboards);

    // The pool is deleted before the shaders and the device that its effects use are released.
    EffectPool::DeleteInstance();
    shaders.Release();
    d3d.Release();
    return 0;
}
