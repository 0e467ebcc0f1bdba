// The bare program the whole-process benchmark compares the game with: plain
// SDL2 and GL ES 2, no engine. It opens the window the game opens (same
// driver, size, context attributes and swap interval), and every frame clears
// and swaps. It takes the game's options that matter for a comparison:
//   --headless     SDL's offscreen video driver
//   --frames N     run N frames, then quit
//   --script -     read the game's script lines from standard input: "wait S"
//                  runs round(S x 60) frames, "dump" prints one line (flushed),
//                  "quit" ends; every other command is one frame
// Anything else is ignored, so the benchmark can pass both programs the same
// command line.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

bool g_quit = false;
bool g_paced = false;
uint32_t g_last = 0;

void frame(SDL_Window* window) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) g_quit = true;
    glClearColor(0.1f, 0.2f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFlush();
    SDL_GL_SwapWindow(window);
    // In a window the game's frame limiter holds it to 60 frames a second.
    if (g_paced) {
        const uint32_t now = SDL_GetTicks();
        if (now - g_last < 16) SDL_Delay(16 - (now - g_last));
        g_last = SDL_GetTicks();
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false, script = false;
    long frames = -1;
    int width = 720, height = 1280;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--headless")) headless = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--script") && i + 1 < argc) script = !std::strcmp(argv[++i], "-");
        else if (!std::strcmp(argv[i], "--window") && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
    }
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    // Automated runs of the game draw without vsync; so does this.
    SDL_GL_SetSwapInterval(0);
    g_paced = !headless;

    if (script) {
        std::string line;
        while (!g_quit && std::getline(std::cin, line)) {
            if (line.rfind("wait ", 0) == 0) {
                const long n = std::lround(std::atof(line.c_str() + 5) * 60);
                for (long k = 0; k < std::max(n, 1L) && !g_quit; ++k) frame(window);
            } else if (line.rfind("dump", 0) == 0) {
                std::printf("{}\n");
                std::fflush(stdout);
            } else if (line.rfind("quit", 0) == 0) {
                break;
            } else if (!line.empty() && line[0] != '#') {
                frame(window);
            }
        }
    } else {
        for (long k = 0; !g_quit && (frames < 0 || k < frames); ++k) frame(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
