// Where the keyboard's finger finds the challenge screen: the piece's slot,
// the finger positions that aim the piece at each column (as it is turned now
// and once turned again), and the rotate, bomb, ball and pause buttons. Part
// of the game program (it reads the running challenge scene), not of the
// backend library.
#pragma once

#include <optional>

#include "platform/backends/sdl/virtual_finger.h"

namespace sdl {

// The layout while the challenge scene runs, or nothing (another screen).
// While a dialog is open it is the plain cursor's (arrows and Enter press the
// dialog's buttons).
std::optional<KeyboardLayout> challengeKeyboardLayout();

}  // namespace sdl
