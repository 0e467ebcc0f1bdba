// The bare program the whole-process benchmark compares the game with: plain
// SDL2 and GL ES 2, no engine. It opens the window the game opens (same
// driver, size, context attributes and swap interval), and every frame clears
// and swaps. It takes the game's options that matter for a comparison:
//   --headless     SDL's offscreen video driver
//   --draw         also draw one full-frame picture each frame (a textured,
//                  blended quad): the least a program that shows anything
//                  asks of the GL driver (a shader program, the driver's
//                  pipeline for it, a texture), which plain clearing never
//                  does. Without it the program only clears.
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
#include <vector>

namespace {

bool g_quit = false;
bool g_paced = false;
uint32_t g_last = 0;
bool g_draw = false;

// The picture of --draw: its program and texture, made before the first frame.
struct Picture {
    GLuint program = 0, texture = 0;
    GLint position = -1, uv = -1;
};
Picture g_picture;

GLuint compile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

bool makePicture(int width, int height) {
    const GLuint vs = compile(GL_VERTEX_SHADER,
                              "attribute vec2 a_pos; attribute vec2 a_uv; varying vec2 v_uv;\n"
                              "void main() { v_uv = a_uv; gl_Position = vec4(a_pos, 0.0, 1.0); }\n");
    const GLuint fs = compile(GL_FRAGMENT_SHADER,
                              "precision mediump float; varying vec2 v_uv; uniform sampler2D u_tex;\n"
                              "void main() { gl_FragColor = texture2D(u_tex, v_uv); }\n");
    Picture& p = g_picture;
    p.program = glCreateProgram();
    glAttachShader(p.program, vs);
    glAttachShader(p.program, fs);
    glLinkProgram(p.program);
    GLint linked = 0;
    glGetProgramiv(p.program, GL_LINK_STATUS, &linked);
    if (!linked) return false;
    p.position = glGetAttribLocation(p.program, "a_pos");
    p.uv = glGetAttribLocation(p.program, "a_uv");
    // A gradient with soft alpha, the size of the frame.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* px = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            px[0] = static_cast<uint8_t>(x * 255 / width);
            px[1] = static_cast<uint8_t>(y * 255 / height);
            px[2] = 160;
            px[3] = 220;
        }
    glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return true;
}

void drawPicture() {
    static const float quad[] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
    const Picture& p = g_picture;
    glUseProgram(p.program);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnableVertexAttribArray(static_cast<GLuint>(p.position));
    glEnableVertexAttribArray(static_cast<GLuint>(p.uv));
    glVertexAttribPointer(static_cast<GLuint>(p.position), 2, GL_FLOAT, GL_FALSE, 16, quad);
    glVertexAttribPointer(static_cast<GLuint>(p.uv), 2, GL_FLOAT, GL_FALSE, 16, quad + 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void frame(SDL_Window* window) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) g_quit = true;
    glClearColor(0.1f, 0.2f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (g_draw) drawPicture();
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
        else if (!std::strcmp(argv[i], "--draw")) g_draw = true;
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
    if (g_draw && !makePicture(720, 1280)) {
        std::fprintf(stderr, "bare_window: the picture's shader program does not link\n");
        return 1;
    }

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
