// Test hooks of the Direct3D 11 layer (implemented in Src/Platform/D3D11).
// Production code never calls them.
//
// The real executable can be driven through environment variables, read at
// start-up (TestCapture.cpp):
//   HALCYRA_TEST_FAIL_DEVICE=1       every D3D11CreateDevice fails with E_FAIL.
//   HALCYRA_TEST_CAPTURE_FRAME=N     buffer 0 of the swap chain, as presented by
//   HALCYRA_TEST_CAPTURE_PATH=file   the Nth Present (from 1), is written to a PNG.
//                                    Several: "N1,N2" with "file1,file2".
#pragma once

#include <d3d11.h>

#include <cstdint>
#include <vector>

namespace lxtest {

// Calls that a test can make fail.
enum class D3D11Fail {
    Factory,           // CreateDXGIFactory / CreateDXGIFactory1
    Device,            // D3D11CreateDevice
    SwapChain,         // IDXGIFactory::CreateSwapChain
    SwapChainBuffer,   // IDXGISwapChain::GetBuffer
    Texture2D,         // ID3D11Device::CreateTexture2D
    Buffer,            // ID3D11Device::CreateBuffer
    ShaderResourceView,
    RenderTargetView,
    DepthStencilView,
    VertexShader,
    PixelShader,
    InputLayout,
    StateObject,       // CreateBlendState / DepthStencilState / RasterizerState / SamplerState
    Map,               // ID3D11DeviceContext::Map
};

// The call of that kind after `skip` further successful ones fails with `hr`,
// `count` times in a row (count 0 disarms it). Nothing is created and the
// out pointer is set to null, as on a real failure.
void D3D11FailCall(D3D11Fail what, HRESULT hr = E_FAIL, unsigned skip = 0, unsigned count = 1);
// Disarms every armed failure.
void D3D11ResetFailures();

// Counters of calls into the layer since the last reset (successful calls only).
struct D3D11Counters {
    uint64_t buffersCreated = 0;
    uint64_t texturesCreated = 0;
    uint64_t stateObjectsCreated = 0;  // new objects; a description seen before does not count
    uint64_t maps = 0;
    uint64_t unmaps = 0;
    uint64_t updateSubresources = 0;
    uint64_t draws = 0;                 // Draw/DrawIndexed calls that reached the GPU
    uint64_t skippedDraws = 0;          // draws refused (no shader, missing vertex buffer, no target)
    uint64_t presents = 0;
};
D3D11Counters D3D11GetCounters();
void D3D11ResetCounters();

// Buffer 0 of the swap chain as RGBA8, top row first (width*height*4 bytes).
bool D3D11ReadBackBuffer(IDXGISwapChain* swapChain, std::vector<uint8_t>& rgba, UINT* width = nullptr,
                         UINT* height = nullptr);

// Mip 0 of array slice `slice` of a texture, top row first (row 0 is the top
// of an uploaded image and of a rendered one alike). Colour formats come as
// RGBA8, 4 bytes a texel (channels a format lacks read 0, alpha 1; floats are
// clamped to 0..1); depth formats as one float a texel. A staging texture gives
// its own bytes as they are.
bool D3D11ReadTexture(ID3D11Texture2D* texture, std::vector<uint8_t>& bytes, UINT slice = 0);

// The current contents of a buffer (what the GPU would read).
bool D3D11ReadBuffer(ID3D11Buffer* buffer, std::vector<uint8_t>& bytes);

// What the layer takes the renderer to be where a state depends on the
// driver: a software rasteriser filters anisotropic samplers trilinearly, a
// hardware driver honours the anisotropy (slowly, on a software rasteriser).
// AsReported goes by the name GL reports, which Mesa can be told to fake.
// Samplers made from now on follow it; those made before keep theirs, and an
// equal description gives the sampler made before, so a test makes one of its
// own.
enum class D3D11Renderer { AsReported, Software, Hardware };
void D3D11TakeRendererAs(D3D11Renderer renderer);

// Reads the HALCYRA_TEST_* variables above again (the capture's Present count
// starts anew).
void D3D11ReloadTestEnvironment();

// Number of live objects of the device (resources, views, states, shaders,
// input layouts); 0 for a null or released device. For leak checks.
size_t D3D11LiveObjectCount(ID3D11Device* device);

} // namespace lxtest
