#include <windows.h>

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);

namespace
{
// The game opens everything under "Data/" of the working directory. Started
// by path from another folder it would find nothing, so it moves to its own
// folder when the data is there and not here. A working directory that has
// Data/ is left alone.
void FindDataFolder()
{
    std::error_code ec;
    if (std::filesystem::is_directory("Data", ec))
        return;
    const std::string here = std::filesystem::current_path(ec).string();

    std::string exeDir;
    if (char* base = SDL_GetBasePath())
    {
        exeDir = base;
        SDL_free(base);
    }
    if (!exeDir.empty() && std::filesystem::is_directory(std::filesystem::path(exeDir) / "Data", ec))
    {
        if (chdir(exeDir.c_str()) == 0)
            return;
        std::fprintf(stderr,
                     "Halcyra: no Data/ folder in the working directory (%s); the program's folder (%s) has one, "
                     "but the game cannot move there (%s) and runs without its data.\n",
                     here.c_str(), exeDir.c_str(), std::strerror(errno));
        return;
    }

    std::fprintf(stderr,
                 "Halcyra: no Data/ folder in the working directory (%s) nor beside the program (%s); "
                 "the game expects its data in Data/ of one of them and runs without it.\n",
                 here.c_str(), exeDir.empty() ? "unknown" : exeDir.c_str());
}
} // namespace

// The game takes no arguments: its command line is ignored.
int main(int, char**)
{
    FindDataFolder();
    static char emptyCmdLine[] = "";
    return WinMain(GetModuleHandleW(nullptr), nullptr, emptyCmdLine, SW_SHOWDEFAULT);
}
