/*
 * Creates and binds the billboard programs. Init builds the vertex shader, the input layout
 * checked against that shader's bytecode, and the pixel shader, and on any refusal releases
 * whatever it had already made. It then creates the per-object block. SetToDevice binds all of
 * these with the block at slot 0 of both stages, so Init must have succeeded first.
 * SamplesAnisotropically only reads back the sampler the device already holds.
 */
#include "LxEffectShader.h"

#include <LxD3D11Driver.h>

#include "LxDirect3D.h"
#include "g_LxEffectShader_PS.h"
#include "g_LxEffectShader_VS.h"
#include "LxSafeRelease.h"

namespace {

// Offsets 0, 12 and 20 match pos, uv and color of EffectVertex, giving its 36-byte stride; the
// header's static_assert ties the two together.
const D3D11_INPUT_ELEMENT_DESC EffectLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 20, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

} // namespace

LxEffectShader::~LxEffectShader()
{
    Release();
}

bool LxEffectShader::Init()
{
    // Anything an earlier Init left would leak.
    Release();

    ID3D11Device* device = LxDirect3D::GetInstance().GetDevice();
    if (!device)
        return false;

    if (FAILED(device->CreateVertexShader(g_LxEffectShader_VS, sizeof(g_LxEffectShader_VS), nullptr, &vertexShader))) {
        // Cleared so that the Release below never touches a pointer the failed call may have left.
        vertexShader = nullptr;
        Release();
        return false;
    }
    // The layout is validated against the vertex program's input signature, which is why the
    // vertex bytecode is passed again; 3 is the element count of EffectLayout.
    if (FAILED(device->CreateInputLayout(EffectLayout, 3, g_LxEffectShader_VS, sizeof(g_LxEffectShader_VS),
                                         &inputLayout))) {
        inputLayout = nullptr;
        Release();
        return false;
    }
    if (FAILED(device->CreatePixelShader(g_LxEffectShader_PS, sizeof(g_LxEffectShader_PS), nullptr, &pixelShader))) {
        pixelShader = nullptr;
        Release();
        return false;
    }

    // Created with no initial contents; callers fill it through the block's CPU copy.
    perObjectCB.Create(nullptr);
    return true;
}

void LxEffectShader::Release()
{
    LxSafeRelease(vertexShader);
    LxSafeRelease(pixelShader);
    LxSafeRelease(inputLayout);
    perObjectCB.Release();
}

void LxEffectShader::SetToDevice()
{
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    if (!context)
        return;
    context->VSSetShader(vertexShader, nullptr, 0);
    context->IASetInputLayout(inputLayout);
    context->PSSetShader(pixelShader, nullptr, 0);
    // The one block serves both programs at b0, so the same buffer goes to both stages.
    ID3D11Buffer* block = perObjectCB.GetBuffer();
    context->VSSetConstantBuffers(0, 1, &block);
    context->PSSetConstantBuffers(0, 1, &block);
}

bool LxEffectShader::SamplesAnisotropically() const
{
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    if (!context)
        return false;
    ID3D11SamplerState* sampler = nullptr;
    // The Get call adds a reference to whatever sampler is bound there, and LxSafeRelease below
    // drops it again.
    context->PSGetSamplers(0, 1, &sampler);
    const bool anisotropic = LxSamplerFiltersAnisotropically(sampler);
    LxSafeRelease(sampler);
    return anisotropic;
}
