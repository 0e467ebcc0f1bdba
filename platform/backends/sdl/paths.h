// Where the desktop program finds its assets and keeps the player's data.
// Pure functions over what they are given, plus the program's own folder.
#pragma once

#include <string>

namespace sdl {

// The player's data: $XDG_DATA_HOME/puzzletessra/player when set and
// absolute, else $HOME/.local/share/puzzletessra/player, else
// ./puzzletessra-data. A folder of its own, because a game installed with
// the prefix ~/.local has its assets in ~/.local/share/puzzletessra/assets:
// an uninstall or a clean of either never touches the other.
inline constexpr const char* kPlayerFolder = "player";
std::string defaultDataDir(const char* xdgDataHome, const char* home);

// Data an older version kept directly in the folder above `dataDir` (a
// "store.db" there, and no `dataDir` yet) moves into `dataDir`, every file of
// it, all or nothing. Returns the number of files moved, 0 when there was
// nothing to move, -1 when they could not be moved (they stay where they were,
// and the game keeps using that folder).
int adoptOldData(const std::string& dataDir);

// The first existing folder of: `given` (when not empty, and then only it),
// <programDir>/assets, <programDir>/../share/puzzletessra/assets (an
// installed game), `sourceTree`. "" when none exists.
std::string findAssetsDir(const std::string& given, const std::string& programDir,
                          const std::string& sourceTree);

// The folder of the running program ("" when unknown).
std::string programDir();

}  // namespace sdl
