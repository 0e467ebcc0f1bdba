// The keyboard's virtual finger.
#include "platform/backends/sdl/virtual_finger.h"

#include <algorithm>

namespace sdl {

std::optional<engine::Vec2> VirtualFinger::cursor() const {
    if (!cursorShown_) return std::nullopt;
    return at_;
}

// Reports the finger at `at_` as it stands, so callers set `at_` first. `held_` is not changed
// here either: whoever begins or ends a hold updates it.
void VirtualFinger::touch(engine::TouchPhase phase, std::vector<InputAction>& out) {
    InputAction a;
    a.kind = InputAction::Kind::Touch;
    a.phase = phase;
    a.id = kTouchId;
    a.screen = at_;
    out.push_back(a);
}

// Keeps the finger on the screen. Only a held piece makes this a touch event; the free cursor
// moves silently, and the game hears of its place when a tap comes.
void VirtualFinger::moveTo(engine::Vec2 at, const KeyboardLayout& layout, std::vector<InputAction>& out) {
    at_ = {std::clamp(at.x, 0.0f, layout.screen.width), std::clamp(at.y, 0.0f, layout.screen.height)};
    if (held_) touch(engine::TouchPhase::Moved, out);
}

void VirtualFinger::tapAt(engine::Vec2 at, std::vector<InputAction>& out) {
    at_ = at;
    touch(engine::TouchPhase::Began, out);
    touch(engine::TouchPhase::Ended, out);
}

// The Moved must come before the Ended, so that the release happens at the start point and not
// over the board. `held_` is cleared last because its start is read here.
void VirtualFinger::putBack(std::vector<InputAction>& out) {
    if (!held_) return;
    // Back where it went down: not on the board, so the piece flies home.
    at_ = held_->start;
    touch(engine::TouchPhase::Moved, out);
    touch(engine::TouchPhase::Ended, out);
    held_.reset();
}

namespace {
bool slotEmpty(const KeyboardLayout& layout, int slot) {
    return slot >= 0 && slot < static_cast<int>(layout.emptySlots.size()) && layout.emptySlots[slot];
}
}  // namespace

// Numbers beyond the tray and empty slots are ignored before anything changes, so a piece already
// held stays held. Going from held slot 0 to slot 1 sends Moved and Ended for the first, then
// Began and Moved for the second.
void VirtualFinger::pick(int slot, const KeyboardLayout& layout, std::vector<InputAction>& out) {
    if (slot < 0 || slot >= static_cast<int>(layout.slots.size()) || slotEmpty(layout, slot)) return;
    if (held_ && held_->slot == slot) {
        // The same number again: back to the tray, and a tap on it.
        putBack(out);
        tapAt(layout.slots[slot], out);
        return;
    }
    // There is one touch id, so the old touch has to end before the new one begins. This also
    // overwrites `at_`, hence its place before the next line.
    putBack(out);
    at_ = layout.slots[slot];
    // Set before the lift below: `moveTo` sends its Moved only while something is held.
    held_ = Held{slot, at_, std::nullopt};
    touch(engine::TouchPhase::Began, out);
    // Over the board where the game says, else a fixed lift.
    if (layout.aim) {
        if (std::optional<KeyboardLayout::Aim> aim = layout.aim(slot, std::nullopt)) {
            // Having a cell is what makes `step` go cell by cell; left empty, arrows move the
            // piece by `cellStep`.
            held_->cell = aim->cell;
            moveTo(held_->start + aim->travel, layout, out);
            return;
        }
    }
    moveTo(at_ + layout.lift, layout, out);
}

void VirtualFinger::step(int rows, int cols, const KeyboardLayout& layout, std::vector<InputAction>& out) {
    if (held_ && held_->cell && layout.aim) {
        const KeyboardLayout::Cell want{held_->cell->row + rows, held_->cell->col + cols};
        // The cell the game answers is stored, not the one wanted, so pushing against an edge does
        // not build up an offset. Travel counts from the start point, so steps add no rounding
        // drift.
        if (std::optional<KeyboardLayout::Aim> aim = layout.aim(held_->slot, want)) {
            held_->cell = aim->cell;
            moveTo(held_->start + aim->travel, layout, out);
        }
        // No answer leaves the piece where it is; it does not fall back to a plain step.
        return;
    }
    const float s = held_ ? layout.cellStep : layout.cursorStep;
    moveTo(at_ + engine::Vec2{s * static_cast<float>(cols), s * static_cast<float>(rows)}, layout, out);
}

// Needs at least one button, since the index is taken modulo `n`; `handleKey` calls it only for a
// non-empty list. The current button is the one within 1 unit of the finger. Adding `n` before the
// second modulo wraps backwards: with 3 buttons, from 0 by -1 gives (-1 + 3) % 3 = 2.
void VirtualFinger::nextButton(int direction, const KeyboardLayout& layout) {
    const int n = static_cast<int>(layout.buttons.size());
    int at = -1;
    for (int k = 0; k < n; ++k)
        if (layout.buttons[k].distance(at_) < 1) at = k;
    // From no button yet: forward starts at the first, back at the last.
    const int next = at < 0 ? (direction > 0 ? 0 : n - 1) : ((at + direction) % n + n) % n;
    at_ = layout.buttons[next];
}

void VirtualFinger::cancel(std::vector<InputAction>& out) {
    if (!held_) return;
    // Cancelled goes out where the finger is, with no move back first. `pressed_` is kept, so keys
    // still down have their releases taken as usual.
    touch(engine::TouchPhase::Cancelled, out);
    held_.reset();
}

bool VirtualFinger::handleKey(const SDL_KeyboardEvent& key, const KeyboardLayout& layout,
                              std::vector<InputAction>& out) {
    const SDL_Keycode sym = key.keysym.sym;
    // A release goes where its press went: Escape that put a piece back
    // must not reach the game as the back key when it is let go.
    if (key.type != SDL_KEYDOWN && pressed_.erase(sym) > 0) return true;
    if (layout.shooter) {
        const bool taken = handleShooterKey(key, *layout.shooter, out);
        // Recorded here because `handleShooterKey` does not do it. Escape needs it: once its press
        // has put the piece back, nothing is held and its release would no longer count as the
        // finger's.
        if (taken && key.type == SDL_KEYDOWN) pressed_.insert(sym);
        return taken;
    }
    const bool arrow = sym == SDLK_LEFT || sym == SDLK_RIGHT || sym == SDLK_UP || sym == SDLK_DOWN;
    const bool ours = arrow || sym == SDLK_1 || sym == SDLK_2 || sym == SDLK_3 || sym == SDLK_KP_1 ||
                      sym == SDLK_KP_2 || sym == SDLK_KP_3 || sym == SDLK_TAB || sym == SDLK_RETURN ||
                      sym == SDLK_KP_ENTER || sym == SDLK_SPACE || sym == SDLK_h || sym == SDLK_r ||
                      sym == SDLK_p || (sym == SDLK_ESCAPE && held_);
    // Only releases without a recorded press get this far. Escape's goes on to the game, matching
    // a press that found nothing held.
    if (key.type != SDL_KEYDOWN) return ours && sym != SDLK_ESCAPE;
    if (!ours) return false;
    // Everything happens on the press; repeats (but for the arrows) only
    // belong to the finger.
    pressed_.insert(sym);
    if (key.repeat && !arrow) return true;
    cursorShown_ = true;

    const int slots = static_cast<int>(layout.slots.size());
    // A held piece takes precedence over the buttons, so arrows and Tab keep working on it.
    const bool dialog = !held_ && !layout.buttons.empty();
    switch (sym) {
        case SDLK_1: case SDLK_KP_1: pick(0, layout, out); break;
        case SDLK_2: case SDLK_KP_2: pick(1, layout, out); break;
        case SDLK_3: case SDLK_KP_3: pick(2, layout, out); break;
        case SDLK_TAB: {
            const int direction = (key.keysym.mod & KMOD_SHIFT) != 0 ? -1 : 1;
            if (dialog) {
                nextButton(direction, layout);
                break;
            }
            // The next slot that holds a piece; none: nothing happens.
            const int from = held_ ? held_->slot : (direction < 0 ? 0 : -1);
            for (int k = 1; k <= slots; ++k) {
                const int slot = ((from + direction * k) % slots + slots) % slots;
                // Coming round to the held slot ends the search; picking it again would put the
                // piece back and tap it.
                if (slot == (held_ ? held_->slot : -1)) break;
                if (!slotEmpty(layout, slot)) {
                    pick(slot, layout, out);
                    break;
                }
            }
            break;
        }
        case SDLK_LEFT: case SDLK_RIGHT: case SDLK_UP: case SDLK_DOWN:
            if (dialog) {
                nextButton(sym == SDLK_LEFT || sym == SDLK_UP ? -1 : 1, layout);
                break;
            }
            step(sym == SDLK_UP ? -1 : sym == SDLK_DOWN ? 1 : 0, sym == SDLK_LEFT ? -1 : sym == SDLK_RIGHT ? 1 : 0,
                 layout, out);
            break;
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE:
            if (held_) {
                // The drop happens at the last reported position, so no Moved is needed first.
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
            // Without the button on screen a held piece stays held, yet the key still counts as
            // the finger's.
            if (!button) break;
            // The tap uses the same touch id as the held piece, so that touch must be over first.
            putBack(out);
            tapAt(*button, out);
            break;
        }
        default: break;
    }
    return true;
}

}  // namespace sdl
