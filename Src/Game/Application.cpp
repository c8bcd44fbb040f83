#include "Application.h"

#include <timeapi.h>

#include <string>

#include "LxAudioManager.h"
#include "LxDirect3D.h"
#include "Scene/SceneManager.h"
#include "Scene/Title.h"
#include "Shader/LxShaderManager.h"

Application& Application::GetInstance()
{
    static Application instance;
    return instance;
}

Application::~Application()
{
    window.Release();
}

bool Application::Init(int width, int height)
{
    const std::string className = "Window";
    const std::string caption = "Halcyra  1.0.1";
    if (!window.Create(width, height, caption, className)) {
        MessageBoxA(nullptr, "ウィンドウ作成に失敗", "エラー", MB_OK);
        return false;
    }

    std::string errorText;
    if (!LxDirect3D::GetInstance().Init(window.GetHWND(), width, height, false, errorText)) {
        MessageBoxA(window.GetHWND(), errorText.c_str(), "Direct3D初期化失敗", MB_ICONERROR);
        return false;
    }

    // A shader that cannot be made is not fatal.
    LxShaderManager::GetInstance().Init();

    if (!LxAudioManager::GetInstance().Init()) {
        // The device set-up's text, empty once the device is up.
        MessageBoxA(window.GetHWND(), errorText.c_str(), "サウンド初期化失敗", MB_ICONERROR);
        return false;
    }
    return true;
}

bool Application::Execute()
{
    if (!Init(1280, 720))
        return false;

    // The title is built before the scene manager is first used: the texture
    // cache the title fills is made first, so it outlives the manager and the
    // scene the manager deletes at exit.
    SceneBase* title = new Title();
    SceneManager::GetInstance().ChangeScene(title);

    while (RunFrame()) {
    }

    Shutdown();
    return true;
}

bool Application::RunFrame()
{
    // Taken before the pump, so message handling counts toward the frame.
    const DWORD frameStart = timeGetTime();

    window.ProcessMessage();
    if (!window.GetHWND())
        return false;

    LxAudioManager::GetInstance().Update();
    SceneManager::GetInstance().Frame();
    if (IDXGISwapChain* swapChain = LxDirect3D::GetInstance().GetSwapChain())
        swapChain->Present(0, 0);

    // Unsigned arithmetic stays right across the wrap of the millisecond counter.
    const DWORD elapsed = timeGetTime() - frameStart;
    const DWORD budget = static_cast<DWORD>(1000 / maxFrameRate);
    if (elapsed < budget)
        Sleep(budget - elapsed);
    return true;
}

void Application::Shutdown()
{
    LxShaderManager::GetInstance().Release();
    LxDirect3D::GetInstance().Release();
    LxAudioManager::GetInstance().Release();
    window.Release();
}
