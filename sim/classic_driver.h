// The classic game for the simulator: a GameDriver played by the classic
// mode's own rules (the shared board, scoring, tray generation with its help
// policy, the loss, the revive offer and the revive fill), without a scene,
// views, animations or waiting. Remote values come from the configuration's
// RemoteConfig, read as the host would answer them; the clock the help's time
// limit reads is simulated from the placements and revives made.
//
// Needs the shape catalogue loaded (ShapeCatalogue::load) before the first
// game; reads it only, so drivers on several threads can share it.
#pragma once

#include <memory>

#include "sim/game_driver.h"
#include "sim/game_settings.h"

namespace sim {

std::unique_ptr<GameDriver> makeClassicDriver(const GameSettings& settings);

}  // namespace sim
