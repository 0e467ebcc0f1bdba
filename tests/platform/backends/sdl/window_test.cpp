// A real window on a bare X server (Xvfb without a window manager, as on a
// kiosk or a fresh machine's test display): fullscreen, by F11 or from the
// start, makes the X window itself cover the display, so the size SDL
// reports (and the game lays its frame out for) is the window's own, and
// leaving it gives the window back its size. Skipped when Xvfb is missing
// (tools/setup.sh installs it).
#include "platform/backends/sdl/window.h"
// GoogleTest first: the X11 headers SDL_syswm.h brings define macros
// (None, Bool) that its own names would collide with.
#include <gtest/gtest.h>
// clang-format off
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
// clang-format on
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifdef PT_HAVE_X11
#include <X11/Xlib.h>
#endif


namespace {

// The window's life runs in a child process that ends with _exit: the X11
// client libraries (libdbus, SDL's X11 driver) keep a few allocations until
// a process ends, not ours to free, which the leak checker would count.
// What the child measured comes back through a pipe: the X window's real
// size (from the server, not SDL's idea of it) and the size SDL reports,
// after each step.
struct Sizes {
    int xw = -1, xh = -1, sdlw = -1, sdlh = -1;
    bool fullscreen = false;
};

std::vector<Sizes> runWindow(bool startFullscreen, int toggles) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        auto settle = [] {
            for (int i = 0; i < 25; ++i) {
                SDL_PumpEvents();
                SDL_Delay(20);
            }
        };
        sdl::WindowOptions o;
        o.title = "window test";
        o.width = 405;
        o.height = 720;
        o.fullscreen = startFullscreen;
        std::string error;
        std::unique_ptr<sdl::Window> w = sdl::Window::create(o, error);
        if (!w) _exit(3);
        auto measure = [&] {
            settle();
            Sizes s;
#ifdef PT_HAVE_X11
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            XWindowAttributes a;
            if (SDL_GetWindowWMInfo(w->handle(), &info) && info.subsystem == SDL_SYSWM_X11 &&
                XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) {
                s.xw = a.width;
                s.xh = a.height;
            }
#endif
            const engine::Size d = w->drawableSize();
            s.sdlw = static_cast<int>(d.width);
            s.sdlh = static_cast<int>(d.height);
            s.fullscreen = w->fullscreen();
            if (write(fds[1], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) _exit(4);
        };
        measure();
        for (int k = 0; k < toggles; ++k) {
            w->setFullscreen(!w->fullscreen());
            measure();
        }
        _exit(0);
    }
    close(fds[1]);
    std::vector<Sizes> out;
    Sizes s;
    while (read(fds[0], &s, sizeof s) == static_cast<ssize_t>(sizeof s)) out.push_back(s);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the window's process failed: " << status;
    return out;
}

class SdlWindowOnBareX : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef PT_HAVE_X11
        GTEST_SKIP() << "built without Xlib";
#else
        if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb (tools/setup.sh installs it)";
        display_ = 90 + static_cast<int>(getpid() % 400);
        const std::string name = ":" + std::to_string(display_);
        server_ = fork();
        if (server_ == 0) {
            execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display_);
        for (int i = 0; i < 250 && !std::filesystem::exists(socket); ++i) usleep(20000);
        ASSERT_TRUE(std::filesystem::exists(socket)) << "Xvfb did not start on " << name;
        setenv("DISPLAY", name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
#endif
    }
    void TearDown() override {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    int display_ = 0;
    pid_t server_ = -1;
};

void expectSizes(const std::vector<Sizes>& got, const std::vector<std::pair<int, int>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k) + (got[k].fullscreen ? " (fullscreen)" : " (window)"));
        EXPECT_EQ(std::make_pair(got[k].xw, got[k].xh), want[k]) << "the X window's own size";
        EXPECT_EQ(std::make_pair(got[k].sdlw, got[k].sdlh), want[k]) << "the size the frame is laid out for";
    }
}

TEST_F(SdlWindowOnBareX, F11CoversTheDisplayAndGivesTheWindowBack) {
    expectSizes(runWindow(false, 3), {{405, 720}, {1280, 1024}, {405, 720}, {1280, 1024}});
}

TEST_F(SdlWindowOnBareX, StartingFullscreenCoversTheDisplay) {
    expectSizes(runWindow(true, 1), {{1280, 1024}, {405, 720}});
}

}  // namespace
