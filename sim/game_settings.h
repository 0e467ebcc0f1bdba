// GameSettings: everything one simulated configuration sets for its games:
// the remote values (as the desktop host reads them from --host-config), the
// player's choice at the revive offer, the simulated clock and the player's
// history before the game.
#pragma once

#include <memory>
#include <string>

#include "puzzle/remote_config.h"

namespace sim {

struct GameSettings {
    std::string name = "defaults";  // shown in the reports
    std::shared_ptr<const puzzle::RemoteConfig> remote = std::make_shared<puzzle::RemoteConfig>();
    bool revive = true;          // the player watches the video when a revive is offered
    double moveSeconds = 4.0;    // the clock the help's time limit reads advances this per placement
    double reviveSeconds = 30.0; // and this per revive (notice, countdown, video)
    int gamesPlayed = 0;         // games started before this one
    int bestScore = 0;           // best score before this game
    int maxPlacements = 3000;    // a game still going is cut after this many placements
};

}  // namespace sim
