#include <windows.h>
#include <objbase.h>

#include <clocale>

#include "Application.h"

// Exit status 1 when the program could not start, so a script that runs the
// game sees the failure; 0 after a normal run.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    setlocale(LC_ALL, "japanese");

    const bool ran = Application::GetInstance().Execute();

    CoUninitialize();
    return ran ? 0 : 1;
}
