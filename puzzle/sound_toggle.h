// The sound toggle of both modes' game-over and pause dialogs: a check button
// that starts selected when sound effects are off; a click switches music and
// effects together (pausing or resuming the music) and shows the new state.
#pragma once

#include "platform/ui/button.h"

namespace puzzle {

// Wires `toggle` (nothing when null). The handler holds the button weakly.
void bindSoundToggle(ui::Button* toggle);

}  // namespace puzzle
