// Window and GL context creation.
#include "platform/backends/sdl/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/backends/gl/frame_fit.h"
#include "platform/engine/log.h"

namespace sdl {
namespace {
constexpr const char* kTag = "window";
// Process-wide: the driver is settled by the first successful `startVideo`, and both values are
// set only once video and the GL library are up.
bool g_videoStarted = false;
bool g_videoOffscreen = false;
}  // namespace

// Fits a 9:16 window into 90% of the usable area, by height first and by width if that is too
// wide. 1920 x 1000 gives h = 900 and w = 506 (506.25 floored). 800 x 1600 gives 1440 and 810,
// wider than 720, so it becomes 720 x 1280. The lower bound of 90 x 160 wins even on a smaller
// area.
engine::Size defaultWindowSize(engine::Size usable) {
    if (usable.width <= 0 || usable.height <= 0) return {720, 1280};
    float h = std::floor(usable.height * 0.9f);
    float w = std::floor(h * 9.0f / 16.0f);
    if (w > usable.width * 0.9f) {
        w = std::floor(usable.width * 0.9f);
        h = std::floor(w * 16.0f / 9.0f);
    }
    return {std::max(w, 90.0f), std::max(h, 160.0f)};
}

// Can be called for each window: once video runs, a call with the same driver just succeeds, and
// one asking for the other driver fails without disturbing what runs.
bool startVideo(bool offscreen, std::string& error) {
    if (g_videoStarted) {
        if (offscreen != g_videoOffscreen) {
            error = "SDL video already started with the other driver";
            return false;
        }
        return true;
    }
    // SDL reads this hint while video initialises, so it has to be set before the next call.
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video does not start: ") + SDL_GetError();
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = std::string("cannot load the GL library: ") + SDL_GetError();
        // Undoes the initialisation so that a later call starts afresh. The error text is taken
        // before this, while it still tells of the GL failure.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    g_videoStarted = true;
    g_videoOffscreen = offscreen;
    return true;
}

// Returns null with `error` set on failure. From the moment `win` exists, an early return lets its
// destructor release whatever was made so far.
std::unique_ptr<Window> Window::create(const WindowOptions& o, std::string& error) {
    if (!startVideo(o.offscreen, error)) return nullptr;

    // GL attributes are global to SDL and are used when the window and context are made. Resetting
    // drops what an earlier window asked for, and all of them must be set before
    // `SDL_CreateWindow`.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const engine::ContextAttributes& a = o.attributes;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);

    int w = o.width, h = o.height;
    // One missing dimension replaces both, so a lone width is not kept. Offscreen windows, or a
    // display that gives no bounds, get 720 x 1280.
    if (w <= 0 || h <= 0) {
        engine::Size size{720, 1280};
        SDL_Rect usable;
        if (!o.offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0)
            size = defaultWindowSize({static_cast<float>(usable.w), static_cast<float>(usable.h)});
        w = static_cast<int>(size.width);
        h = static_cast<int>(size.height);
    }
    // Fullscreen comes after, the way F11 goes there (setFullscreen): a
    // window made fullscreen at once kept its windowed size on a bare X
    // server while SDL reported the display's.
    const uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    std::unique_ptr<Window> win(new Window);
    win->offscreen_ = o.offscreen;
    win->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w, h, flags);
    if (!win->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    win->context_ = SDL_GL_CreateContext(win->window_);
    if (!win->context_) {
        error = std::string("cannot create an OpenGL ES 2.0 context (") +
                std::to_string(a.red) + "/" + std::to_string(a.green) + "/" + std::to_string(a.blue) +
                "/" + std::to_string(a.alpha) + " colour, depth " + std::to_string(a.depth) +
                ", stencil " + std::to_string(a.stencil) + "): " + SDL_GetError();
        return nullptr;
    }
    int stencil = 0;
    // Asks what the new context, made current by its creation, really has. Too few stencil bits
    // only earn a warning.
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    if (stencil < a.stencil)
        PT_LOGW(kTag, "asked for %d stencil bits, got %d: clipping may be wrong", a.stencil, stencil);
    // `vsync_` holds what was granted, not what was asked: it stays false if the driver refuses
    // the interval.
    win->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    if (o.fullscreen) win->setFullscreen(true);
    return win;
}

// The context is released from the thread and deleted before its window goes. Either may be null
// when `create` gave up halfway. SDL video itself stays started for other windows.
Window::~Window() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
}

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

// Real pixels, while `windowSize` is in SDL's screen coordinates. The window allows high DPI, so
// they can differ: at a scale of 2, a 360 x 640 window may have 720 x 1280 pixels.
engine::Size Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Size Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::setIcon(int width, int height, const std::vector<uint8_t>& rgba) {
    // Four bytes a pixel: a 32 x 32 icon needs 4096. The cast makes the product a `size_t`, so
    // large sizes do not overflow an int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return;
    // The surface only borrows the pixels, so `rgba` must outlive it, which it does within this
    // call. RGBA32 means the bytes lie in the order R, G, B, A on any machine.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);  // SDL copies the pixels
    SDL_FreeSurface(icon);
}

void Window::setFullscreen(bool on) {
    // Asking for the present state does nothing, which also keeps the saved placement from being
    // overwritten with the fullscreen one.
    if (offscreen_ || on == fullscreen()) return;
    if (on) {
        // Cover the display as a plain window first (a bare X server does
        // that at once), then ask for fullscreen, which a window manager
        // grants on top: the size SDL reports is then the window's own.
        Placement was;
        SDL_GetWindowPosition(window_, &was.x, &was.y);
        SDL_GetWindowSize(window_, &was.w, &was.h);
        // Saved before the window is stretched over the display; afterwards its old place and size
        // could no longer be read.
        windowed_ = was;
        SDL_Rect bounds;
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        PT_LOGW(kTag, "cannot %s fullscreen: %s", on ? "go" : "leave", SDL_GetError());
    // Leaving runs in reverse: fullscreen ends first, then the border, size and position return,
    // since they belong to the plain window.
    if (!on) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        if (windowed_) {
            SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
            SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
        }
        windowed_.reset();
    }
}

// Asks SDL each time instead of keeping a flag, so a change made by the window manager is seen
// too.
bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

engine::Size WindowView::frameSize() const {
    // The exact 9:16 shape of the frame (the viewport is the same rectangle
    // in whole pixels), so the game sees exactly its 720 x 1280 screen.
    const engine::Size px = window_.drawableSize();
    if (px.width <= 0 || px.height <= 0) return {0, 0};
    // The full width, or the width that the full height allows if smaller: 1920 x 1080 pixels give
    // 607.5 x 1080. The fraction is kept, as rounding would bend the shape.
    const float w = std::min(px.width, px.height * gl::kFrameAspectWidth / gl::kFrameAspectHeight);
    return {w, w * gl::kFrameAspectHeight / gl::kFrameAspectWidth};
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace sdl
