// Input translation: SDL events into what the engine understands.
//
// The mouse is touch 0 (left button press, moves while pressed, release);
// SDL finger events are touches 1, 2, ... (the lowest free id, reused after
// the finger lifts). Mouse events SDL synthesises from fingers are ignored so
// a finger never counts twice. Escape and the Android back key are
// KeyCode::Back. Positions become screen design units (y-down from the
// top-left of the visible area) through a PointerMapping; the director turns
// those into world positions.
//
// Window events become lifecycle actions: minimised, hidden or the system
// sending the app to the background -> Background; restored, shown, back to
// the foreground -> Foreground; the window closed or the program asked to
// quit -> Quit. Touches in progress are cancelled when the window goes to
// the background.
//
// Pure translation: touches nothing but its own touch bookkeeping.
#pragma once

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/backends/gl/gl_renderer.h"
#include "platform/engine/events.h"
#include "platform/engine/math.h"

namespace sdl {

// How window points map to screen design units.
struct PointerMapping {
    engine::Size windowPoints;    // SDL_GetWindowSize
    engine::Size drawablePixels;  // SDL_GL_GetDrawableSize
    gl::PixelRect viewport;           // where the visible area is drawn, GL origin bottom-left
    engine::Size visibleDesign;   // the director's visible size

    // A point in window points (mouse events).
    engine::Vec2 fromWindow(engine::Vec2 point) const;
    // A point given as fractions 0..1 of the window (finger events).
    engine::Vec2 fromNormalized(float x, float y) const;
};

struct InputAction {
    // Exposed: the window lost its image and must be drawn again.
    enum class Kind { Touch, Key, Background, Foreground, Resized, Exposed, Quit };
    Kind kind = Kind::Touch;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    int id = 0;
    engine::Vec2 screen;  // design units, y-down
    engine::KeyCode key = engine::KeyCode::Unknown;
    bool pressed = false;
};

class InputTranslator {
public:
    // Appends what the event means (often nothing).
    void translate(const SDL_Event& event, const PointerMapping& mapping,
                   std::vector<InputAction>& out);
    bool mouseDown() const { return mouseDown_; }
    size_t activeFingers() const { return fingers_.size(); }

private:
    void cancelAll(std::vector<InputAction>& out);
    int freeFingerId() const;

    bool mouseDown_ = false;
    engine::Vec2 mouseAt_;
    struct Finger {
        int id;
        engine::Vec2 at;
    };
    std::map<SDL_FingerID, Finger> fingers_;
};

}  // namespace sdl
