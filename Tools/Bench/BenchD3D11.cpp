// Cost of the objects the game makes by the hundred every frame: state objects
// (the effects ask the factories for ~900 a frame) and small dynamic vertex
// buffers (~400 a frame). Prints the cost of one create + release.
//   SDL_VIDEODRIVER=offscreen ./Tools/Bench/bench_d3d11
#include <d3d11.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kCount = 1000;
constexpr int kRounds = 20;

// Best of several rounds of kCount create + release pairs, in microseconds per pair.
double PerObject(const std::function<void()>& createAndRelease)
{
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCount; ++i)
            createAndRelease();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (us < best)
            best = us;
    }
    return best / kCount;
}

D3D11_DEPTH_STENCIL_DESC DepthDesc(bool enable, bool write)
{
    D3D11_DEPTH_STENCIL_DESC d{};
    d.DepthEnable = enable;
    d.DepthWriteMask = write ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO;
    d.DepthFunc = D3D11_COMPARISON_LESS_EQUAL;
    return d;
}

} // namespace

int main()
{
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &device, nullptr,
                                 &context))) {
        std::fprintf(stderr, "bench_d3d11: no device\n");
        return 1;
    }

    // As in the game: a state equal to one that is still held (bound or owned elsewhere).
    const D3D11_DEPTH_STENCIL_DESC held = DepthDesc(true, true);
    ID3D11DepthStencilState* keep = nullptr;
    device->CreateDepthStencilState(&held, &keep);
    context->OMSetDepthStencilState(keep, 0);
    const double dsShared = PerObject([&] {
        ID3D11DepthStencilState* s = nullptr;
        device->CreateDepthStencilState(&held, &s);
        s->Release();
    });
    // A description nobody holds: made and destroyed every time.
    const D3D11_DEPTH_STENCIL_DESC fresh = DepthDesc(false, true);
    const double dsFresh = PerObject([&] {
        ID3D11DepthStencilState* s = nullptr;
        device->CreateDepthStencilState(&fresh, &s);
        s->Release();
    });

    float vertices[36] = {};  // 144 bytes: a quad of four 36-byte effect vertices
    const D3D11_BUFFER_DESC bd{sizeof vertices, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    const D3D11_SUBRESOURCE_DATA init{vertices, 0, 0};
    const double vbEmpty = PerObject([&] {
        ID3D11Buffer* b = nullptr;
        device->CreateBuffer(&bd, nullptr, &b);
        b->Release();
    });
    const double vbFilled = PerObject([&] {
        ID3D11Buffer* b = nullptr;
        device->CreateBuffer(&bd, &init, &b);
        b->Release();
    });
    const double vbMapped = PerObject([&] {
        ID3D11Buffer* b = nullptr;
        device->CreateBuffer(&bd, nullptr, &b);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (SUCCEEDED(context->Map(b, 0, D3D11_MAP_WRITE_DISCARD, 0, &m))) {
            static_cast<float*>(m.pData)[0] = 1.0f;
            context->Unmap(b, 0);
        }
        b->Release();
    });

    std::printf("bench_d3d11: create + release, microseconds per object (best of %d rounds of %d)\n", kRounds, kCount);
    std::printf("  depth-stencil state, description held elsewhere   %8.3f\n", dsShared);
    std::printf("  depth-stencil state, description held by nobody   %8.3f\n", dsFresh);
    std::printf("  144-byte dynamic vertex buffer                    %8.3f\n", vbEmpty);
    std::printf("  144-byte dynamic vertex buffer with initial data  %8.3f\n", vbFilled);
    std::printf("  144-byte dynamic vertex buffer, mapped once       %8.3f\n", vbMapped);

    keep->Release();
    context->Release();
    device->Release();
    return 0;
}
