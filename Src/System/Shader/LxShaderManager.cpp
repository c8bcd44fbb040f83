/*
 * Sets up the singleton that owns every shader and the shared camera and light blocks. Init tries
 * each shader on its own, so one failure leaves the others usable. It then creates both blocks and
 * binds them once at b7 and b8 for both stages. Finally it writes a default camera into the CPU
 * copy only. Release frees all five objects.
 */
#include "LxShaderManager.h"

#include <DirectXMath.h>

#include <cstdio>
#include <memory>

#include "LxDirect3D.h"
#include "LxTexture.h"

using DirectX::SimpleMath::Matrix;

LxShaderManager& LxShaderManager::GetInstance()
{
    // Built on the first call and destroyed at program exit.
    static LxShaderManager instance;
    return instance;
}

void LxShaderManager::Init()
{
    // Not fatal: the game runs on with whatever could be made, but a missing
    // shader would otherwise only show as an empty screen.
    if (!standardShader.Init())
        std::fprintf(stderr, "LxShaderManager: LxStandardShader could not be created\n");
    if (!effectShader.Init())
        std::fprintf(stderr, "LxShaderManager: LxEffectShader could not be created\n");
    if (!spriteShader.Init())
        std::fprintf(stderr, "LxShaderManager: LxSpriteShader could not be created\n");

    LxDirect3D& d3d = LxDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.GetDeviceContext();

    cameraCB.Create(nullptr);
    if (context) {
        ID3D11Buffer* camera = cameraCB.GetBuffer();
        // Bound once here; nothing in this file binds slot 7 again.
        context->VSSetConstantBuffers(CameraSlot, 1, &camera);
        context->PSSetConstantBuffers(CameraSlot, 1, &camera);
    }

    // Default camera: standing at (0, 0, -5), looking along +z.
    cameraCB.Work().g_mV = Matrix::CreateTranslation(0.0f, 0.0f, -5.0f);
    // The view matrix is the inverse of the camera's placement. Inverting the move to (0, 0, -5)
    // shifts the world 5 units along +z, so the origin ends up 5 units in front of the camera.
    cameraCB.Work().g_mV = DirectX::XMMatrixInverse(nullptr, cameraCB.Work().g_mV);

    float aspect = 1.0f;
    {
        const std::shared_ptr<LxTexture> backBuffer = d3d.GetBackBuffer();
        // For example, 1920 by 1080 gives an aspect of about 1.778. With no back buffer, or a zero
        // height, the aspect stays 1 rather than dividing by zero.
        if (backBuffer && backBuffer->Desc.Height > 0)
            aspect = static_cast<float>(backBuffer->Desc.Width) / static_cast<float>(backBuffer->Desc.Height);
    }
    // Left-handed projection with a 60-degree vertical field of view, near plane 0.01 and far
    // plane 1000.
    cameraCB.Work().g_mP = DirectX::XMMatrixPerspectiveFovLH(DirectX::XM_PI / 3.0f, aspect, 0.01f, 1000.0f);

    lightCB.Create(nullptr);
    if (context) {
        ID3D11Buffer* light = lightCB.GetBuffer();
        context->VSSetConstantBuffers(LightSlot, 1, &light);
        context->PSSetConstantBuffers(LightSlot, 1, &light);
    }
}

void LxShaderManager::Release()
{
    standardShader.Release();
    effectShader.Release();
    spriteShader.Release();
    cameraCB.Release();
    lightCB.Release();
}
