// Preloaded into the game by bench_play to time its start-up from outside the
// game's own code: at the first buffer swap it waits until the frame has been
// drawn, then writes the monotonic clock ("seconds nanoseconds\n") to the
// descriptor named by HALCYRA_BENCH_PRESENT_FD. Later swaps pass straight on.
// With HALCYRA_BENCH_EXIT_AT_PRESENT=1 the process ends right there instead
// (status 0), so a profile of the start-up holds nothing after it:
//   HALCYRA_BENCH_EXIT_AT_PRESENT=1 LD_PRELOAD=Tools/Bench/libhalcyra_first_present.so perf record -g ./Halcyra
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

struct SDL_Window;

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window)
{
    using Swap = void (*)(SDL_Window*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static bool stamped = false;
    if (real)
        real(window);
    if (stamped)
        return;
    stamped = true;

    // A swap may return before the rasteriser has finished the frame.
    using GetProc = void* (*)(const char*);
    if (const auto get = reinterpret_cast<GetProc>(dlsym(RTLD_DEFAULT, "SDL_GL_GetProcAddress")))
        if (const auto finish = reinterpret_cast<void (*)()>(get("glFinish")))
            finish();

    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* fd = getenv("HALCYRA_BENCH_PRESENT_FD");
    if (fd && *fd) {
        char line[64];
        const int n = snprintf(line, sizeof line, "%lld %ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
        if (n > 0 && write(atoi(fd), line, static_cast<size_t>(n)) < 0)
            perror("first present");
    }
    const char* leave = getenv("HALCYRA_BENCH_EXIT_AT_PRESENT");
    if (leave && *leave == '1')
        _exit(0);
}
