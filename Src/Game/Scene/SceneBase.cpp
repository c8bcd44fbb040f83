/*
 * Runs one frame of any scene: the scene's Update, then a clear of whatever back and depth buffers
 * the device holds at that moment, then the scene's Draw, so changes made in Update are drawn in
 * the same frame.
 */
#include "SceneBase.h"

#include "LxDirect3D.h"

void SceneBase::Frame()
{
    Update();

    LxDirect3D& d3d = LxDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    // Without a device (it failed, or was released) there is nothing to clear.
    if (context) {
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // Either buffer may be missing or may lack its view; each one is cleared only when both
        // exist.
        if (std::shared_ptr<LxTexture> backBuffer = d3d.GetBackBuffer(); backBuffer && backBuffer->RTV)
            context->ClearRenderTargetView(backBuffer->RTV, white);
        if (std::shared_ptr<LxTexture> zBuffer = d3d.GetZBuffer(); zBuffer && zBuffer->DSV)
            context->ClearDepthStencilView(zBuffer->DSV, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
    }

    Draw();
}
