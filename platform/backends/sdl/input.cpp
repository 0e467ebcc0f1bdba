// SDL event translation.
#include "platform/backends/sdl/input.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include "platform/backends/gl/frame_fit.h"

namespace sdl {

// Turns SDL events into InputAction entries appended to the caller's list. Pointer positions pass
// through PointerMapping, which scales window points to drawable pixels and hands them to
// gl::pixelToDesign: in a window 800 points and 1600 pixels wide, x = 100 becomes pixel 200.
// InputTranslator remembers the pressed mouse and the fingers that are down, so moves and releases
// count only after a press it accepted. Going to the background cancels and forgets those touches
// first.
engine::Vec2 PointerMapping::fromWindow(engine::Vec2 p) const {
    const float sx = windowPoints.width > 0 ? drawablePixels.width / windowPoints.width : 1;
    const float sy = windowPoints.height > 0 ? drawablePixels.height / windowPoints.height : 1;
    return gl::pixelToDesign({p.x * sx, p.y * sy}, drawablePixels, viewport, visibleDesign);
}

// Fractions become window points first, so fingers and mouse share one conversion: 0.5 of an
// 800-point width is x = 400.
engine::Vec2 PointerMapping::fromNormalized(float x, float y) const {
    return fromWindow({x * windowPoints.width, y * windowPoints.height});
}

// Counts up from 1, since 0 belongs to the mouse, and rescans the held fingers for each candidate.
// With ids 1 and 3 held it returns 2.
int InputTranslator::freeFingerId() const {
    for (int id = 1;; ++id) {
        bool taken = false;
        for (const auto& [_, f] : fingers_) taken |= f.id == id;
        if (!taken) return id;
    }
}

// Cancels each touch at its last known position, then forgets it. A motion or release arriving
// later finds no state and adds nothing, so no touch ends twice.
void InputTranslator::cancelAll(std::vector<InputAction>& out) {
    if (mouseDown_) {
        out.push_back({InputAction::Kind::Touch, engine::TouchPhase::Cancelled, 0, mouseAt_, {}, false});
        mouseDown_ = false;
    }
    for (const auto& [_, f] : fingers_)
        out.push_back({InputAction::Kind::Touch, engine::TouchPhase::Cancelled, f.id, f.at, {}, false});
    fingers_.clear();
}

namespace {
// Only kind is meaningful here; the other fields keep their defaults, so phase still reads Began.
InputAction action(InputAction::Kind kind) {
    InputAction a;
    a.kind = kind;
    return a;
}
}  // namespace

void InputTranslator::translate(const SDL_Event& e, const PointerMapping& m,
                                std::vector<InputAction>& out) {
    using K = InputAction::Kind;
    auto touch = [&](engine::TouchPhase phase, int id, engine::Vec2 at) {
        out.push_back({K::Touch, phase, id, at, {}, false});
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A second press before the release would start touch 0 twice.
            if (mouseDown_) break;
            mouseDown_ = true;
            mouseAt_ = m.fromWindow({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            touch(engine::TouchPhase::Began, 0, mouseAt_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            mouseAt_ = m.fromWindow({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            touch(engine::TouchPhase::Moved, 0, mouseAt_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // The press may already have been cancelled by a move to the background; its late
            // release is dropped.
            if (!mouseDown_) break;
            mouseDown_ = false;
            mouseAt_ = m.fromWindow({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            touch(engine::TouchPhase::Ended, 0, mouseAt_);
            break;
        case SDL_FINGERDOWN: {
            // Overwriting a finger already held would lose its id, and that touch would never end.
            if (fingers_.count(e.tfinger.fingerId)) break;
            // The id is picked before the finger enters the map, because freeFingerId looks only
            // at the fingers stored there.
            Finger f{freeFingerId(), m.fromNormalized(e.tfinger.x, e.tfinger.y)};
            fingers_[e.tfinger.fingerId] = f;
            touch(engine::TouchPhase::Began, f.id, f.at);
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            it->second.at = m.fromNormalized(e.tfinger.x, e.tfinger.y);
            touch(engine::TouchPhase::Moved, it->second.id, it->second.at);
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            // Copied out before the erase, which invalidates the iterator.
            Finger f{it->second.id, m.fromNormalized(e.tfinger.x, e.tfinger.y)};
            fingers_.erase(it);
            touch(engine::TouchPhase::Ended, f.id, f.at);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key gives one press and one release, without the system's auto-repeat between
            // them.
            if (e.key.repeat) break;
            engine::KeyCode code = engine::KeyCode::Unknown;
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK: code = engine::KeyCode::Back; break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: code = engine::KeyCode::Enter; break;
                case SDLK_SPACE: code = engine::KeyCode::Space; break;
                default: break;
            }
            if (code == engine::KeyCode::Unknown) break;
            InputAction a;
            a.kind = K::Key;
            a.key = code;
            a.pressed = e.type == SDL_KEYDOWN;
            out.push_back(a);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // The cancellations go in ahead of Background, so the receiver sees every
                    // touch closed before it is told to pause.
                    cancelAll(out);
                    out.push_back(action(K::Background));
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    out.push_back(action(K::Foreground));
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.push_back(action(K::Resized));
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    out.push_back(action(K::Exposed));
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    out.push_back(action(K::Quit));
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // If touches were already cancelled, this adds none again, but Background is still
            // appended each time.
            cancelAll(out);
            out.push_back(action(K::Background));
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            out.push_back(action(K::Foreground));
            break;
        case SDL_QUIT:
        // SDL also sends SDL_QUIT when the last window closes, so Quit can be appended twice for
        // one closing.
        case SDL_APP_TERMINATING:
            out.push_back(action(K::Quit));
            break;
        default:
            break;
    }
}

}  // namespace sdl
