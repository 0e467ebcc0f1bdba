// Carrying a tray piece by keyboard, cell by cell: what a backend's keyboard
// asks the running scene, through the engine's custom event "piece_aim",
// whose user data is a PieceAim*. It lives in the engine, like the scene
// commands, so that game code answers it without a backend header.
//
// The keyboard puts a finger down on a tray slot and then asks where the
// finger must go for the piece to sit exactly on a board cell; the scene
// answers with the finger's travel from where it went down (screen design
// units, y-down) and the cell it chose, kept so that the whole piece is on
// the board. Asked with `chooseCell`, the scene picks the first cell itself.
// A scene that does not listen leaves `answered` false and the keyboard moves
// its finger in fixed steps. Bind the listener to the scene so it goes with
// it. Main thread only.
#pragma once

#include "platform/engine/events.h"
#include "platform/engine/math.h"

namespace engine {

inline constexpr const char* kPieceAimEvent = "piece_aim";

struct PieceAim {
    int slot = 0;             // the tray slot, 0 from the left
    bool chooseCell = true;   // true: the scene picks the cell; false: `row`, `col` are wanted
    int row = 0, col = 0;     // the cell wanted, and the cell answered
    // Set by the scene:
    bool answered = false;    // the scene carries pieces cell by cell
    bool hasPiece = false;    // the slot holds a piece (nothing else is set when not)
    Vec2 travel;              // the finger's move, from where it went down, to that cell
};

}  // namespace engine
