// Where the desktop program finds its assets and keeps the player's data.
// Pure functions over what they are given, plus the program's own folder.
#pragma once

#include <string>

namespace sdl {

// $XDG_DATA_HOME/puzzletessra when set and absolute, else
// $HOME/.local/share/puzzletessra, else ./puzzletessra-data.
std::string defaultDataDir(const char* xdgDataHome, const char* home);

// The first existing folder of: `given` (when not empty, and then only it),
// <programDir>/assets, <programDir>/../share/puzzletessra/assets (an
// installed game), `sourceTree`. "" when none exists.
std::string findAssetsDir(const std::string& given, const std::string& programDir,
                          const std::string& sourceTree);

// The folder of the running program ("" when unknown).
std::string programDir();

}  // namespace sdl
