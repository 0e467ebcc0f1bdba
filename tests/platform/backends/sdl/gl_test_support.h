// Test support for the GL tests: one offscreen window with a GL ES 2
// context for the whole test program (SDL's offscreen driver on Mesa), pixel
// checks with a small tolerance, and a log capture.
//
// There is no skipping: a machine where no context can be made fails these
// tests with SDL's reason (install Mesa's EGL and GLES drivers: tools/setup.sh).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sdl/window.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"

namespace sdltest {

// The program's offscreen window, made on first use; null with the reason in
// `error` when it cannot be made.
inline sdl::Window* offscreenWindow(std::string& error) {
    static std::unique_ptr<sdl::Window> window;
    static std::string failure;
    if (!window && failure.empty()) {
        window = sdl::Window::create(sdl::WindowOptions::offscreenDesign(), failure);
        if (!window && failure.empty()) failure = "unknown failure";
    }
    error = failure;
    return window.get();
}

#define PT_REQUIRE_GL_WINDOW()                                                           \
    do {                                                                                 \
        std::string why_;                                                                \
        ASSERT_NE(sdltest::offscreenWindow(why_), nullptr)                               \
            << "no offscreen GL ES 2 context (SDL_VIDEODRIVER=offscreen): " << why_;     \
    } while (0)

struct Rgb {
    int r, g, b;
};

inline ::testing::AssertionResult colorNear(const gl::Image& img, int x, int y, Rgb want,
                                            int tolerance = 3) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height)
        return ::testing::AssertionFailure()
               << "(" << x << ", " << y << ") is outside the " << img.width << "x" << img.height
               << " image";
    const uint8_t* p = img.at(x, y);
    if (std::abs(p[0] - want.r) <= tolerance && std::abs(p[1] - want.g) <= tolerance &&
        std::abs(p[2] - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << int(p[0]) << ", " << int(p[1]) << ", "
           << int(p[2]) << "), expected (" << want.r << ", " << want.g << ", " << want.b << ")";
}

class LogCapture {
public:
    LogCapture() {
        engine::log::setSink([this](engine::log::Level level, const std::string& tag,
                                    const std::string& message) {
            if (level == engine::log::Level::Error) errors.push_back(tag + ": " + message);
            if (level == engine::log::Level::Warn) warnings.push_back(tag + ": " + message);
        });
    }
    ~LogCapture() { engine::log::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool hasError(const std::string& part) const {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    std::string all() const {
        std::string s;
        for (const auto& e : errors) s += "E " + e + "\n";
        for (const auto& w : warnings) s += "W " + w + "\n";
        return s;
    }
    std::vector<std::string> errors, warnings;
};

}  // namespace sdltest
