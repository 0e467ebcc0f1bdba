// The keyboard's virtual finger.
#include "platform/backends/sdl/virtual_finger.h"

#include <algorithm>

namespace sdl {

std::optional<engine::Vec2> VirtualFinger::cursor() const {
    if (!cursorShown_) return std::nullopt;
    return at_;
}

void VirtualFinger::touch(engine::TouchPhase phase, std::vector<InputAction>& out) {
    InputAction a;
    a.kind = InputAction::Kind::Touch;
    a.phase = phase;
    a.id = kTouchId;
    a.screen = at_;
    out.push_back(a);
}

void VirtualFinger::moveTo(engine::Vec2 at, const KeyboardLayout& layout, std::vector<InputAction>& out) {
    at_ = {std::clamp(at.x, 0.0f, layout.screen.width), std::clamp(at.y, 0.0f, layout.screen.height)};
    if (held_) touch(engine::TouchPhase::Moved, out);
}

void VirtualFinger::tapAt(engine::Vec2 at, std::vector<InputAction>& out) {
    at_ = at;
    touch(engine::TouchPhase::Began, out);
    touch(engine::TouchPhase::Ended, out);
}

void VirtualFinger::putBack(std::vector<InputAction>& out) {
    if (!held_) return;
    // Back where it went down: not on the board, so the piece flies home.
    at_ = held_->start;
    touch(engine::TouchPhase::Moved, out);
    touch(engine::TouchPhase::Ended, out);
    held_.reset();
}

void VirtualFinger::pick(int slot, const KeyboardLayout& layout, std::vector<InputAction>& out) {
    if (slot < 0 || slot >= static_cast<int>(layout.slots.size())) return;
    if (held_ && held_->slot == slot) {
        // The same number again: back to the tray, and a tap on it.
        putBack(out);
        tapAt(layout.slots[slot], out);
        return;
    }
    putBack(out);
    at_ = layout.slots[slot];
    held_ = Held{slot, at_};
    touch(engine::TouchPhase::Began, out);
    moveTo(at_ + layout.lift, layout, out);
}

void VirtualFinger::cancel(std::vector<InputAction>& out) {
    if (!held_) return;
    touch(engine::TouchPhase::Cancelled, out);
    held_.reset();
}

bool VirtualFinger::handleKey(const SDL_KeyboardEvent& key, const KeyboardLayout& layout,
                              std::vector<InputAction>& out) {
    // An Escape whose press put a piece back keeps its release: the game must
    // not take that release for the back key.
    if (key.keysym.sym == SDLK_ESCAPE) {
        if (key.type == SDL_KEYUP && escapeTaken_) {
            escapeTaken_ = false;
            return true;
        }
        if (key.type == SDL_KEYDOWN && !key.repeat) escapeTaken_ = held_.has_value();
    }
    if (layout.shooter) return handleShooterKey(key, *layout.shooter, out);
    const SDL_Keycode sym = key.keysym.sym;
    const bool arrow = sym == SDLK_LEFT || sym == SDLK_RIGHT || sym == SDLK_UP || sym == SDLK_DOWN;
    const bool ours = arrow || sym == SDLK_1 || sym == SDLK_2 || sym == SDLK_3 || sym == SDLK_KP_1 ||
                      sym == SDLK_KP_2 || sym == SDLK_KP_3 || sym == SDLK_TAB || sym == SDLK_RETURN ||
                      sym == SDLK_KP_ENTER || sym == SDLK_SPACE || sym == SDLK_h || sym == SDLK_r ||
                      sym == SDLK_p || (sym == SDLK_ESCAPE && held_);
    if (!ours) return false;
    // Everything happens on the press; releases (and repeats, but for the
    // arrows) only belong to the finger.
    if (key.type != SDL_KEYDOWN) return true;
    if (key.repeat && !arrow) return true;
    cursorShown_ = true;

    const int slots = static_cast<int>(layout.slots.size());
    switch (sym) {
        case SDLK_1: case SDLK_KP_1: pick(0, layout, out); break;
        case SDLK_2: case SDLK_KP_2: pick(1, layout, out); break;
        case SDLK_3: case SDLK_KP_3: pick(2, layout, out); break;
        case SDLK_TAB:
            if (slots > 0) {
                const bool back = (key.keysym.mod & KMOD_SHIFT) != 0;
                const int from = held_ ? held_->slot : (back ? 0 : -1);
                pick(((from + (back ? -1 : 1)) % slots + slots) % slots, layout, out);
            }
            break;
        case SDLK_LEFT: case SDLK_RIGHT: case SDLK_UP: case SDLK_DOWN: {
            const float step = held_ ? layout.cellStep : layout.cursorStep;
            engine::Vec2 d{sym == SDLK_LEFT ? -step : sym == SDLK_RIGHT ? step : 0,
                           sym == SDLK_UP ? -step : sym == SDLK_DOWN ? step : 0};
            moveTo(at_ + d, layout, out);
            break;
        }
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE:
            if (held_) {
                touch(engine::TouchPhase::Ended, out);
                held_.reset();
            } else {
                tapAt(at_, out);
            }
            break;
        case SDLK_ESCAPE: putBack(out); break;
        case SDLK_h: case SDLK_r: case SDLK_p: {
            const std::optional<engine::Vec2>& button =
                sym == SDLK_h ? layout.hammer : sym == SDLK_r ? layout.rotate : layout.pause;
            if (!button) break;
            putBack(out);
            tapAt(*button, out);
            break;
        }
        default: break;
    }
    return true;
}

}  // namespace sdl
