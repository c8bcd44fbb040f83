// The least a start-up of the game can cost on this machine: SDL video, a
// 1280x720 window with an OpenGL 4.5 core context made the way the platform
// layer makes them (the library loaded once, a hidden 1x1 window holding the
// context, the game's window drawn into at the first present), one clear and
// one swap. bench_play --startup-only times it beside the game, through the
// same preloaded library, so the difference is what the game itself adds.
// Exit status 0 after the swap, 1 when no context could be made.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

int main(int, char**)
{
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) {
        std::fprintf(stderr, "bench_startup_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* hidden = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window && hidden ? SDL_GL_CreateContext(hidden) : nullptr;
    if (!context || SDL_GL_MakeCurrent(window, context) != 0 || epoxy_gl_version() < 45) {
        std::fprintf(stderr, "bench_startup_floor: no OpenGL 4.5 core context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowWindow(window);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);

    SDL_GL_MakeCurrent(hidden, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(hidden);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
