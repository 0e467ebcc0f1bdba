// The SDL window with its OpenGL ES 2.0 context, and the engine view on it.
//
// Video set-up: the first window starts SDL's video subsystem (the offscreen
// driver when asked: no display needed, Mesa's EGL renders into memory) and
// loads the GL library once for the whole process. Neither is shut down
// again: Mesa unloads its driver with the last GL window and leaves
// allocations behind that a leak checker reports; keeping the library loaded
// until the process ends avoids that and costs nothing.
//
// Owns the SDL_Window and the GL context (current on the creating thread
// from creation to destruction). Destroy the renderer before the window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/math.h"
#include "platform/engine/view.h"

struct SDL_Window;

namespace sdl {

struct WindowOptions {
    std::string title = "puzzletessra";
    // Size in window points; 0 x 0 picks defaultWindowSize() for the display
    // (720 x 1280 offscreen).
    int width = 0, height = 0;
    bool offscreen = false;  // SDL's offscreen video driver
    bool fullscreen = false;  // the whole desktop, at its own resolution
    engine::ContextAttributes attributes;
    bool vsync = true;

    // A design-sized (720 x 1280) offscreen surface without vsync: for tools,
    // tests and benchmarks that render frames to images.
    static WindowOptions offscreenDesign() {
        WindowOptions o;
        o.offscreen = true;
        o.width = 720;
        o.height = 1280;
        o.vsync = false;
        return o;
    }
};

class Window {
public:
    // Null with `error` set when no window or no GL ES 2 context can be made.
    static std::unique_ptr<Window> create(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    uint32_t id() const;
    // The GL drawable in pixels (larger than the window on HiDPI screens).
    engine::Size drawableSize() const;
    // The window in points, the unit of SDL's mouse events.
    engine::Size windowSize() const;
    void setTitle(const std::string& title);
    // The window's icon from RGBA8 pixels, rows from the top.
    void setIcon(int width, int height, const std::vector<uint8_t>& rgba);
    // Fullscreen on the desktop's resolution, or back to the window (its
    // size and place as they were). The window itself is first made to
    // cover its display: SDL's desktop fullscreen asks the window manager
    // for it, and without one (a bare X server) SDL reported the display's
    // size while the window kept its own, so the game was laid out for a
    // screen it did not have and showed cropped.
    void setFullscreen(bool on);
    bool fullscreen() const;
    void swap();
    // Whether the swap waits for the display (SDL_GL_SetSwapInterval took).
    bool vsync() const { return vsync_; }
    bool offscreen() const { return offscreen_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool offscreen_ = false;
    // The window's place and size before fullscreen, to go back to.
    struct Placement {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::optional<Placement> windowed_;
};

// The engine's view of a window: its name is the view's, its frame size the
// game's portrait frame inside the drawable (../gl/frame_fit.h), in pixels.
class WindowView : public engine::View {
public:
    WindowView(std::string name, const Window& window) : View(std::move(name)), window_(window) {}
    engine::Size frameSize() const override;

private:
    const Window& window_;
};

// A 9:16 window that fits the usable display area (90% of its height, or of
// its width when the display is too narrow); 720 x 1280 when the display is
// unknown.
engine::Size defaultWindowSize(engine::Size usable);

// Starts SDL video once per process (see above); false with `error` set.
bool startVideo(bool offscreen, std::string& error);

}  // namespace sdl
