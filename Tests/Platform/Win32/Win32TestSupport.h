// A window class that records what its procedure receives, and a fixture that
// leaves the Win32 layer clean around each test.
#pragma once

#include <windows.h>

#include <Testing/Win32Hooks.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class Win32Test : public ::testing::Test
{
protected:
    static inline std::vector<Received> received;
    // Optional per-message override; return true when handled (result in *result).
    static inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler;

    static LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        received.push_back({h, m, w, l});
        LRESULT r = 0;
        if (handler && handler(h, m, w, l, &r))
            return r;
        return DefWindowProcW(h, m, w, l);
    }

    void SetUp() override
    {
        lxtest::ResetWin32();
        received.clear();
        handler = nullptr;
    }

    void TearDown() override
    {
        handler = nullptr;
        lxtest::ResetWin32();
    }

    static ATOM RegisterRecordingClass(const wchar_t* name = L"TestClass")
    {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &RecordingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = name;
        return RegisterClassExW(&wc);
    }

    static HWND MakeWindow(DWORD style = WS_OVERLAPPEDWINDOW, int x = 0, int y = 0, int w = 320, int h = 200,
                           void* param = nullptr)
    {
        return CreateWindowExW(0, L"TestClass", L"test", style, x, y, w, h, nullptr, nullptr,
                               GetModuleHandleW(nullptr), param);
    }

    static std::vector<UINT> Messages(HWND only = nullptr)
    {
        std::vector<UINT> out;
        for (const Received& r : received)
            if (!only || r.hwnd == only)
                out.push_back(r.message);
        return out;
    }

    // One frame's drain, as the game's pump does it; returns the messages taken.
    static std::vector<MSG> Drain()
    {
        std::vector<MSG> taken;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            taken.push_back(msg);
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return taken;
    }
};
