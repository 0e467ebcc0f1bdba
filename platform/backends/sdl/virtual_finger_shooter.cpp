// The keyboard's virtual finger on the challenge screen: the piece is taken
// from its slot, slid sideways one column per arrow press and let go to
// shoot; R turns it with a second finger while it stays held.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/backends/sdl/virtual_finger.h"

namespace sdl {

namespace {

// The index of the aim nearest to x (the column the piece is over now).
size_t nearest(const std::vector<float>& aims, float x) {
    size_t best = 0;
    for (size_t i = 1; i < aims.size(); ++i)
        if (std::fabs(aims[i] - x) < std::fabs(aims[best] - x)) best = i;
    return best;
}

}  // namespace

void VirtualFinger::aim(float x, const ShooterLayout& layout, std::vector<InputAction>& out) {
    if (!held_) {
        // Down on the slot and up out of it: the piece is lifted where it is.
        at_ = layout.grab;
        held_ = Held{0, at_, std::nullopt};
        touch(engine::TouchPhase::Began, out);
        at_ = layout.grab + layout.lift;
        touch(engine::TouchPhase::Moved, out);
    }
    if (std::fabs(x - at_.x) < 0.01f) return;
    at_.x = x;
    touch(engine::TouchPhase::Moved, out);
}

void VirtualFinger::withdraw(const ShooterLayout& layout, std::vector<InputAction>& out) {
    if (!held_) return;
    // Anywhere under the board the piece would land when let go: it is slid
    // off the board first, so it goes back to its slot.
    at_.x = -layout.grab.x - 1000;
    touch(engine::TouchPhase::Moved, out);
    touch(engine::TouchPhase::Ended, out);
    held_.reset();
    at_ = layout.grab;
}

void VirtualFinger::tapAside(engine::Vec2 at, std::vector<InputAction>& out) {
    // A second finger, so a held piece stays held.
    for (engine::TouchPhase phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
        InputAction a;
        a.kind = InputAction::Kind::Touch;
        a.phase = phase;
        a.id = kTouchId + 1;
        a.screen = at;
        out.push_back(a);
    }
}

bool VirtualFinger::handleShooterKey(const SDL_KeyboardEvent& key, const ShooterLayout& layout,
                                     std::vector<InputAction>& out) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool arrow = sym == SDLK_LEFT || sym == SDLK_RIGHT;
    const bool ours = arrow || sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_SPACE || sym == SDLK_r ||
                      sym == SDLK_b || sym == SDLK_c || sym == SDLK_p || (sym == SDLK_ESCAPE && held_);
    if (!ours) return false;
    if (key.type != SDL_KEYDOWN) return true;
    if (key.repeat && !arrow) return true;
    cursorShown_ = true;

    switch (sym) {
        case SDLK_LEFT: case SDLK_RIGHT: {
            if (layout.aims.empty()) break;
            // One column over from the one the piece is over now (where it
            // rests when it is not held), never off the board.
            const float from = held_ ? at_.x : layout.grab.x;
            const size_t now = nearest(layout.aims, from);
            size_t to = now;
            if (sym == SDLK_LEFT && now > 0) to = now - 1;
            if (sym == SDLK_RIGHT && now + 1 < layout.aims.size()) to = now + 1;
            // A piece not over a column yet goes to the nearest one first.
            if (std::fabs(layout.aims[now] - from) > 1 && to != now &&
                ((sym == SDLK_LEFT) == (layout.aims[now] < from)))
                to = now;
            aim(layout.aims[to], layout, out);
            break;
        }
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE:
            if (!held_) aim(layout.grab.x, layout, out);
            touch(engine::TouchPhase::Ended, out);
            held_.reset();
            break;
        case SDLK_ESCAPE: withdraw(layout, out); break;
        case SDLK_r:
            if (!layout.rotate) break;
            tapAside(*layout.rotate, out);
            // The turned piece's first cell comes to stand elsewhere: the
            // finger moves to the column nearest to where the piece is.
            if (held_ && !layout.turnedAims.empty())
                aim(layout.turnedAims[nearest(layout.turnedAims, at_.x)], layout, out);
            break;
        case SDLK_b: case SDLK_c: case SDLK_p: {
            const std::optional<engine::Vec2>& button =
                sym == SDLK_b ? layout.bomb : sym == SDLK_c ? layout.ball : layout.pause;
            if (!button) break;
            withdraw(layout, out);
            tapAt(*button, out);
            break;
        }
        default: break;
    }
    return true;
}

}  // namespace sdl
