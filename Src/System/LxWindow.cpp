/*
 * Creates the top-level window and handles its messages. Create registers the class and passes the
 * object's address through CreateWindowExW. WindowProc stores that address as a window property on
 * WM_CREATE and reads it back for every later message. Esc is turned into WM_CLOSE, WM_CLOSE
 * destroys the window, and WM_DESTROY posts the quit message. ProcessMessage pumps the queue
 * without blocking, and LxToWideString converts narrow texts for the wide API calls.
 */
#include "LxWindow.h"

#include <vector>

namespace {
// Carries the LxWindow's address from WM_CREATE until WM_DESTROY.
const wchar_t* const kInstanceProp = L"GameWindowInstance";
} // namespace

bool LxWindow::Create(int width, int height, const std::string& caption, const std::string& className)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);

    std::wstring wideClassName = LxToWideString(className, 932);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(WNDCLASSEXW);
    wc.style = 0;
    wc.lpfnWndProc = &LxWindow::WindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = wideClassName.c_str();
    wc.hIconSm = LoadIconW(nullptr, IDI_APPLICATION);
    // Registering an existing class name fails, so a second Create with the same class name
    // returns false.
    if (!RegisterClassExW(&wc))
        return false;

    std::wstring wideCaption = LxToWideString(caption, 932);
    // A caption with system menu, minimise and maximise boxes, no sizing border.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // Passing this as the creation parameter is what lets WindowProc pick the object up on
    // WM_CREATE.
    m_hWnd = CreateWindowExW(0, wideClassName.c_str(), wideCaption.c_str(), style, 0, 0, width, height, nullptr,
                             nullptr, instance, this);
    if (!m_hWnd)
        return false;

    // Grow the window by its frame so that the client area gets the requested size.
    RECT outer = {};
    RECT client = {};
    GetWindowRect(m_hWnd, &outer);
    GetClientRect(m_hWnd, &client);
    const int frameWidth = (outer.right - outer.left) - (client.right - client.left);
    const int frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    // For example, a 1280 x 720 request with a frame 16 wide and 39 high moves the window to 1296
    // x 759, which leaves a 1280 x 720 client area.
    MoveWindow(m_hWnd, outer.left, outer.top, width + frameWidth, height + frameHeight, TRUE);

    ShowWindow(m_hWnd, SW_SHOW);
    UpdateWindow(m_hWnd);

    // For the frame pacing's Sleep; never lowered again.
    timeBeginPeriod(1);
    return true;
}

void LxWindow::ProcessMessage()
{
    MSG msg = {};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT ends the pump, and any messages queued behind it wait for the next call.
        if (msg.message == WM_QUIT)
            return;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void LxWindow::Release()
{
    if (m_hWnd) {
        DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
}

LRESULT CALLBACK LxWindow::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LxWindow* window = static_cast<LxWindow*>(GetPropW(hWnd, kInstanceProp));
    // Messages that arrive before WM_CREATE, such as WM_NCCREATE, come before the property is set
    // and go to the default handler.
    if (!window) {
        if (message == WM_CREATE) {
            const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetPropW(hWnd, kInstanceProp, cs->lpCreateParams);
            // Returning 0 lets window creation continue.
            return 0;
        }
        return DefWindowProcW(hWnd, message, wParam, lParam);
    }

    switch (message) {
    case WM_DESTROY:
        // The property is removed first, so later messages for this handle take the default path.
        RemovePropW(hWnd, kInstanceProp);
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        // Esc closes, key repeats included; other keys are read with GetAsyncKeyState.
        if (wParam == VK_ESCAPE)
            return WindowProc(hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        // DestroyWindow sends WM_DESTROY before it returns, so the quit message has already been
        // posted by the time m_hWnd is cleared.
        if (window->m_hWnd) {
            DestroyWindow(window->m_hWnd);
            window->m_hWnd = nullptr;
        }
        return 0;
    default:
        return DefWindowProcW(hWnd, message, wParam, lParam);
    }
}

std::wstring LxToWideString(const std::string& text, int codePage)
{
    const int length = static_cast<int>(text.size());
    // This first call has no output buffer and only measures. Because the length is passed
    // explicitly, n does not count a terminator. Empty text gives 0 and therefore an empty result.
    const int n = MultiByteToWideChar(static_cast<UINT>(codePage), 0, text.data(), length, nullptr, 0);
    std::vector<wchar_t> buffer(static_cast<size_t>(n), L'\0');
    if (n != 0)
        MultiByteToWideChar(static_cast<UINT>(codePage), 0, text.data(), length, buffer.data(), n);
    return std::wstring(buffer.begin(), buffer.end());
}
