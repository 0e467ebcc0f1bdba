// The loss notice of both modes: the "Cant_move" component of the "tessra"
// package over the main view, playing its transition "t0" once.
#pragma once

#include <functional>

#include "platform/ui/component.h"

namespace puzzle {

// Shows the notice full screen and untouchable over `main`; when "t0" ends
// the notice goes and `after` runs. Without the component or its transition
// (logged under `logTag`) `after` runs at once, so the loss goes on.
void playLossNotice(ui::Component& main, const char* logTag, std::function<void()> after);

}  // namespace puzzle
