// The program's one top-level window and the conversion of its narrow
// (Shift-JIS) texts to the wide strings the platform takes.
#pragma once

#include <windows.h>

#include <string>

class LxWindow
{
public:
    // Registers the class, creates the window with a client area of exactly
    // width x height at the top-left corner of the screen, shows it and sets the
    // 1 ms timer resolution. Caption and class name are CP932 texts.
    bool Create(int width, int height, const std::string& caption, const std::string& className);

    // Dispatches every waiting message of the thread without waiting; stops at WM_QUIT.
    void ProcessMessage();

    // Destroys the window if it exists; any number of calls.
    void Release();

    // Null before creation and once the window has been destroyed.
    HWND GetHWND() const { return m_hWnd; }

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND m_hWnd = nullptr;
};

// Converts a narrow text of the given code page; an empty or unconvertible text
// gives an empty string.
std::wstring LxToWideString(const std::string& text, int codePage);
