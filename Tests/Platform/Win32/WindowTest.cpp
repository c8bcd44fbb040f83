/*
 * Tests of the emulated windowing layer. They cover class registration rules, the order of
 * creation and destruction messages, client-sized windows, and how the window style and caption
 * map onto the backing SDL window. Destroyed handles must drop their queued messages and their
 * native window, unless that native window was retained, in which case a reference count decides
 * when it goes. Window properties, stub system resources and per-thread COM initialisation counts
 * are checked as well.
 */
#include "Win32TestSupport.h"

#include <Win32/LxNativeWindow.h>

#include <SDL.h>

namespace {

using WindowTest = Win32Test;

TEST_F(WindowTest, RegisterClassRefusesBadOrDuplicateClasses)
{
    struct Case {
        const char* what;
        UINT cbSize;
        bool withProc;
        const wchar_t* name;
    };
    const Case cases[] = {
        {"wrong structure size", sizeof(WNDCLASSEXW) - 4, true, L"A"},
        {"no procedure", sizeof(WNDCLASSEXW), false, L"A"},
        {"no name", sizeof(WNDCLASSEXW), true, nullptr},
        {"empty name", sizeof(WNDCLASSEXW), true, L""},
    };
    for (const Case& c : cases) {
        WNDCLASSEXW wc = {};
        wc.cbSize = c.cbSize;
        wc.lpfnWndProc = c.withProc ? &RecordingProc : nullptr;
        wc.lpszClassName = c.name;
        // The last error is cleared so that each check sees only the value set by this call.
        SetLastError(0);
        EXPECT_EQ(RegisterClassExW(&wc), 0) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    }

    EXPECT_NE(RegisterRecordingClass(), 0);
    EXPECT_EQ(RegisterRecordingClass(), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    // A name differing only in case counts as a duplicate.
    EXPECT_EQ(RegisterRecordingClass(L"TESTCLASS"), 0) << "class names ignore case";

    HWND h = MakeWindow();
    ASSERT_NE(h, nullptr);
    // Unregistering is refused while a window of the class exists, and succeeds once that window
    // is destroyed.
    EXPECT_FALSE(UnregisterClassW(L"TestClass", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClassW(L"TestClass", nullptr));
    EXPECT_NE(RegisterRecordingClass(), 0);
}

// WM_NCCREATE and then WM_CREATE are sent before CreateWindowExW returns. lpCreateParams carries
// the param pointer, and the client rect is already 320x200 during WM_CREATE.
TEST_F(WindowTest, CreationSendsCreateMessagesWithTheParameterBeforeReturning)
{
    RegisterRecordingClass();
    int marker = 0;
    void* seenParam = nullptr;
    RECT clientDuringCreate = {};
    handler = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT*) {
        if (m == WM_CREATE) {
            seenParam = reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams;
            EXPECT_TRUE(GetClientRect(h, &clientDuringCreate));
        }
        return false;
    };
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, &marker);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    EXPECT_EQ(seenParam, &marker);
    EXPECT_EQ(clientDuringCreate.right, 320);
    EXPECT_EQ(clientDuringCreate.bottom, 200);
    EXPECT_FALSE(IsWindowVisible(h)) << "not visible without WS_VISIBLE";
    // ShowWindow returns the previous visibility, which is false here.
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(h));

    HWND shown = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_TRUE(IsWindowVisible(shown));
}

TEST_F(WindowTest, CreateRefusedByTheProcedureGivesNoWindow)
{
    RegisterRecordingClass();
    // Returning -1 from WM_CREATE makes creation fail: the window is sent WM_DESTROY and
    // WM_NCDESTROY, and its handle is no longer valid.
    handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_CREATE)
            return false;
        *r = -1;
        return true;
    };
    EXPECT_EQ(MakeWindow(), nullptr);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(received.front().hwnd));
}

TEST_F(WindowTest, ForcedFailureFailsOnlyTheNextCreation)
{
    RegisterRecordingClass();
    // The forced failure happens before any message is sent and affects only one creation.
    lxtest::FailNextWindowCreation();
    EXPECT_EQ(MakeWindow(), nullptr);
    EXPECT_TRUE(received.empty()) << "no message reaches the procedure";
    EXPECT_NE(MakeWindow(), nullptr);
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

// The size given to CreateWindowExW is the client size, and the outer rect is at least that large.
// MoveWindow takes an outer size, so 640 plus the frame width gives a 640-wide client. Only
// WM_SIZE is sent, with width in the low word and height in the high word.
TEST_F(WindowTest, ClientAreaIsTheSizeGivenAndMoveWindowKeepsFrameOutside)
{
    RegisterRecordingClass();
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW, 0, 0, 1280, 720);
    ASSERT_NE(h, nullptr);
    RECT client = {}, outer = {};
    ASSERT_TRUE(GetClientRect(h, &client));
    ASSERT_TRUE(GetWindowRect(h, &outer));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 1280);
    EXPECT_EQ(client.bottom, 720);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_GE(outer.right - outer.left, 1280);
    EXPECT_GE(outer.bottom - outer.top, 720);

    received.clear();
    const int frameW = (outer.right - outer.left) - 1280;
    const int frameH = (outer.bottom - outer.top) - 720;
    ASSERT_TRUE(MoveWindow(h, 10, 20, 640 + frameW, 480 + frameH, TRUE));
    GetClientRect(h, &client);
    GetWindowRect(h, &outer);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 20);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SIZE}));
    EXPECT_EQ(LOWORD(received[0].lParam), 640);
    EXPECT_EQ(HIWORD(received[0].lParam), 480);
}

TEST_F(WindowTest, StyleDecidesTheSdlWindowKind)
{
    RegisterRecordingClass();
    struct Case {
        DWORD style;
        bool resizable;
        bool borderless;
    };
    // WS_OVERLAPPEDWINDOW includes WS_THICKFRAME and so gives a resizable window, a caption
    // without the thick frame gives a fixed one, and WS_POPUP gives a borderless one.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, true, false},
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, false, false},
        {WS_POPUP, false, true},
    };
    for (const Case& c : cases) {
        HWND h = MakeWindow(c.style);
        SDL_Window* w = lxplat::NativeWindowFromHwnd(h);
        ASSERT_NE(w, nullptr);
        Uint32 flags = SDL_GetWindowFlags(w);
        EXPECT_EQ((flags & SDL_WINDOW_RESIZABLE) != 0, c.resizable) << std::hex << c.style;
        EXPECT_EQ((flags & SDL_WINDOW_BORDERLESS) != 0, c.borderless) << std::hex << c.style;
        EXPECT_NE(flags & SDL_WINDOW_OPENGL, 0u) << "the Direct3D layer draws with OpenGL";
    }
}

TEST_F(WindowTest, CaptionReachesTheSdlWindow)
{
    RegisterRecordingClass();
    HWND h = CreateWindowExW(0, L"TestClass", L"Halcyra  1.0.1 \u30A8", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    wchar_t text[64];
    // The count leaves out the terminator: 15 ASCII characters plus one katakana make 16. The SDL
    // title receives the same text as UTF-8, and SetWindowTextW updates it.
    EXPECT_EQ(GetWindowTextW(h, text, 64), 16);
    EXPECT_STREQ(text, L"Halcyra  1.0.1 \u30A8");
    EXPECT_STREQ(SDL_GetWindowTitle(lxplat::NativeWindowFromHwnd(h)), reinterpret_cast<const char*>(u8"Halcyra  1.0.1 エ"));
    SetWindowTextW(h, L"x");
    EXPECT_STREQ(SDL_GetWindowTitle(lxplat::NativeWindowFromHwnd(h)), "x");
}

TEST_F(WindowTest, DestroyWindowSendsDestroyWhileTheHandleIsStillValid)
{
    RegisterRecordingClass();
    HWND h = MakeWindow();
    int data = 0;
    SetPropW(h, L"P", &data);
    HANDLE propDuringDestroy = nullptr;
    handler = [&](HWND hw, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_DESTROY)
            propDuringDestroy = GetPropW(hw, L"P");
        return false;
    };
    received.clear();
    // This is posted before the destroy to show that destroying the window discards it.
    PostMessageW(h, WM_USER, 0, 0);
    EXPECT_TRUE(DestroyWindow(h));
    // Properties can still be read during WM_DESTROY. Afterwards the handle and its native window
    // mapping are gone, and a second DestroyWindow fails with ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(propDuringDestroy, &data);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(lxplat::NativeWindowFromHwnd(h), nullptr);
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "its queued messages are gone with it";
}

TEST_F(WindowTest, NativeWindowOutlivesItsHandleWhileRetained)
{
    RegisterRecordingClass();
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Retaining keeps the SDL window alive, but hidden, after its handle is destroyed. A dead
    // handle cannot be retained, and releasing the last reference destroys the SDL window.
    SDL_Window* w = lxplat::RetainNativeWindow(h);
    ASSERT_NE(w, nullptr);
    const Uint32 id = SDL_GetWindowID(w);
    DestroyWindow(h);
    EXPECT_EQ(lxplat::NativeWindowFromHwnd(h), nullptr);
    EXPECT_EQ(lxplat::RetainNativeWindow(h), nullptr);
    ASSERT_EQ(SDL_GetWindowFromID(id), w) << "still there for the GL context";
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN, 0u) << "but hidden";
    lxplat::ReleaseNativeWindow(w);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);

    HWND unretained = MakeWindow();
    const Uint32 id2 = SDL_GetWindowID(lxplat::NativeWindowFromHwnd(unretained));
    DestroyWindow(unretained);
    EXPECT_EQ(SDL_GetWindowFromID(id2), nullptr) << "nobody retained it: destroyed at once";
}

// Both retains return the same window, and the SDL window lasts until the handle is gone and every
// retain has been released, in whichever order these happen.
TEST_F(WindowTest, RetainsAreCountedAndOutliveAnyOrder)
{
    RegisterRecordingClass();
    HWND h = MakeWindow();
    SDL_Window* a = lxplat::RetainNativeWindow(h);
    SDL_Window* b = lxplat::RetainNativeWindow(h);
    ASSERT_EQ(a, b);
    const Uint32 id = SDL_GetWindowID(a);
    lxplat::ReleaseNativeWindow(a);
    EXPECT_EQ(SDL_GetWindowFromID(id), a) << "the handle is alive";
    DestroyWindow(h);
    EXPECT_EQ(SDL_GetWindowFromID(id), a) << "one reference left";
    lxplat::ReleaseNativeWindow(b);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
    lxplat::ReleaseNativeWindow(b); // an extra release is harmless
    lxplat::ReleaseNativeWindow(nullptr);
}

// Properties are keyed by both window and name. RemovePropW returns the stored value once and null
// after that, and a null window is refused.
TEST_F(WindowTest, PropertiesAreKeptPerWindowAndName)
{
    RegisterRecordingClass();
    HWND a = MakeWindow();
    HWND b = MakeWindow();
    int x = 0, y = 0;
    EXPECT_TRUE(SetPropW(a, L"GameWindowInstance", &x));
    EXPECT_TRUE(SetPropW(b, L"GameWindowInstance", &y));
    EXPECT_EQ(GetPropW(a, L"GameWindowInstance"), &x);
    EXPECT_EQ(GetPropW(b, L"GameWindowInstance"), &y);
    EXPECT_EQ(GetPropW(a, L"Other"), nullptr);
    EXPECT_EQ(RemovePropW(a, L"GameWindowInstance"), &x);
    EXPECT_EQ(GetPropW(a, L"GameWindowInstance"), nullptr);
    EXPECT_EQ(RemovePropW(a, L"GameWindowInstance"), nullptr);
    EXPECT_FALSE(SetPropW(nullptr, L"P", &x));
}

// These stubs return non-null handles, and the module handle is the same on every call.
TEST_F(WindowTest, ModuleAndSystemResourcesAreHarmlessHandles)
{
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));
    EXPECT_NE(LoadIconW(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), nullptr);
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
}

// The first init returns S_OK, a repeat returns S_FALSE, and a different mode returns
// RPC_E_CHANGED_MODE. Two CoUninitialize calls match the two successful inits, after which the
// apartment mode is accepted again.
TEST_F(WindowTest, ComInitialisationIsCountedPerThread)
{
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CoUninitialize();
}

} // namespace
