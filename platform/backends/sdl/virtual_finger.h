// Keyboard play: a virtual finger the keys move, so the game sees ordinary
// touches and needs no keyboard code of its own.
//
//   1, 2, 3         pick that tray piece and lift it over the board (the
//                   number of the piece already held puts it back and taps
//                   it: with the rotate prop armed, that turns it); an
//                   empty slot's number does nothing
//   Tab, Shift+Tab  pick the next / previous tray piece, passing empty slots;
//                   in a dialog, the next / previous button
//   arrow keys      holding a piece: move it one board cell, never off the
//                   board (the game shows where it would land); in a dialog,
//                   jump to the next / previous button in reading order;
//                   otherwise move the cursor
//   Enter, Space    holding a piece: drop it; otherwise tap at the cursor
//   Escape          holding a piece: put it back, and nothing else (its
//                   release too is the finger's); otherwise the back key
//   H, R, P         tap the hammer, rotate and pause buttons
//
// The finger is touch kTouchId (the mouse is touch 0, real fingers 1, 2, ...),
// in screen design units (y-down). Where the pieces and buttons are, and how
// far the finger moves for one board cell, come from the game through a
// KeyboardLayout, asked for at each key. A visible cursor shows the finger
// while the keyboard is in use; the mouse hides it again.
//
// The challenge screen has keys of its own (virtual_finger_shooter.cpp): one
// piece under the board, aimed sideways and shot up:
//   Left, Right     take the piece (if not held) and aim it one column over
//                   (the game shows where it would land)
//   Enter, Space    shoot it (not held: straight up where it is)
//   Escape          holding it: put it back (otherwise the back key)
//   R               turn it (it stays held, aimed where it was)
//   B, C, P         tap the bomb, coloured ball and pause buttons
//
// Pure translation: SDL key events in, touch actions out; no engine state.
#pragma once

#include <SDL2/SDL_events.h>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "platform/backends/sdl/input.h"
#include "platform/engine/math.h"

namespace sdl {

// The challenge screen as its keys need it (screen design units).
struct ShooterLayout {
    // Where a finger takes the piece (its slot), and how far it moves up to
    // take it out of the slot.
    engine::Vec2 grab;
    engine::Vec2 lift{0, -40};
    // The finger's x for each column the piece can be aimed at, left to
    // right, as it is turned now and once it has turned once more (R).
    std::vector<float> aims, turnedAims;
    // The buttons R, B, C and P tap; nothing when not on screen.
    std::optional<engine::Vec2> rotate, bomb, ball, pause;
};

// The game's screen as the keyboard needs it, in screen design units.
struct KeyboardLayout {
    engine::Size screen{720, 1280};
    // Where a finger presses to take each tray piece (left to right).
    std::vector<engine::Vec2> slots;
    // Where the finger goes, from its slot, when a piece is lifted.
    engine::Vec2 lift{0, -180};
    // How far the finger moves for the held piece to move one board cell.
    float cellStep = 43.27f;
    // How far the free cursor moves for one arrow press.
    float cursorStep = 40;
    // The buttons H, R and P tap; nothing when not on screen.
    std::optional<engine::Vec2> hammer, rotate, pause;
    // Slots that hold no piece (missing entries hold one): Tab passes them
    // and their number does nothing.
    std::vector<bool> emptySlots;
    // Carrying cell by cell: for a slot and the cell wanted (nothing: the
    // game's choice of a first cell), the cell the piece goes to (the game
    // keeps it on the board) and the finger's travel there from where it
    // went down on the slot. Without it, or when it answers nothing, the
    // finger lifts by `lift` and moves by `cellStep`.
    struct Cell {
        int row = 0, col = 0;
    };
    struct Aim {
        Cell cell;
        engine::Vec2 travel;
    };
    std::function<std::optional<Aim>(int slot, std::optional<Cell> want)> aim;
    // The buttons of the open dialog, in reading order: without a piece
    // held, arrows and Tab jump from one to the next.
    std::vector<engine::Vec2> buttons;
    // The challenge screen: its own keys instead of the tray's.
    std::optional<ShooterLayout> shooter;
};

class VirtualFinger {
public:
    static constexpr int kTouchId = 10;

    // Handles a key event: true when the key is the finger's (its touches are
    // appended to `out`), false when it should go on to the game as a key.
    bool handleKey(const SDL_KeyboardEvent& key, const KeyboardLayout& layout,
                   std::vector<InputAction>& out);
    // The mouse was used: the cursor hides until the next finger key.
    void mouseUsed() { cursorShown_ = false; }
    // Ends a held piece's touch (the window went to the background).
    void cancel(std::vector<InputAction>& out);

    bool holding() const { return held_.has_value(); }
    int heldSlot() const { return held_ ? held_->slot : -1; }
    engine::Vec2 position() const { return at_; }
    // Where to draw the cursor, when it is shown.
    std::optional<engine::Vec2> cursor() const;

private:
    void pick(int slot, const KeyboardLayout& layout, std::vector<InputAction>& out);
    // Moves the held piece by (rows, cols) cells, or the finger by a step.
    void step(int rows, int cols, const KeyboardLayout& layout, std::vector<InputAction>& out);
    // Goes to the next (+1) or previous (-1) dialog button.
    void nextButton(int direction, const KeyboardLayout& layout);
    void putBack(std::vector<InputAction>& out);
    void tapAt(engine::Vec2 at, std::vector<InputAction>& out);
    void moveTo(engine::Vec2 at, const KeyboardLayout& layout, std::vector<InputAction>& out);
    void touch(engine::TouchPhase phase, std::vector<InputAction>& out);
    // The challenge screen's keys (virtual_finger_shooter.cpp).
    bool handleShooterKey(const SDL_KeyboardEvent& key, const ShooterLayout& layout,
                          std::vector<InputAction>& out);
    void aim(float x, const ShooterLayout& layout, std::vector<InputAction>& out);
    void withdraw(const ShooterLayout& layout, std::vector<InputAction>& out);
    void tapAside(engine::Vec2 at, std::vector<InputAction>& out);

    struct Held {
        int slot;
        engine::Vec2 start;  // where the finger went down
        std::optional<KeyboardLayout::Cell> cell;  // the cell the game placed the piece over
    };
    std::optional<Held> held_;
    engine::Vec2 at_{360, 640};
    bool cursorShown_ = false;
    std::set<SDL_Keycode> pressed_;  // keys down whose press the finger took
};

}  // namespace sdl
