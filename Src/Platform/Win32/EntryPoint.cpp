#include <windows.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);

// The game takes no arguments; like the original, the command line is ignored.
int main(int, char**)
{
    static char emptyCmdLine[] = "";
    return WinMain(GetModuleHandleW(nullptr), nullptr, emptyCmdLine, SW_SHOWDEFAULT);
}
