// The desktop program's command line, parsed into a plain struct.
//
//   --data-dir DIR       the player's data folder (store.db, records); default
//                        $XDG_DATA_HOME/puzzletessra/player or
//                        ~/.local/share/puzzletessra/player (paths.h)
//   --assets DIR         the assets folder; default: assets/ beside the
//                        program, else the source tree's assets/
//   --seed N             seeds the shared random generator
//   --window WxH         window size in points (default: the size of the last
//                        run, remembered in the data folder)
//   --fullscreen         start fullscreen (F11 toggles it while playing)
//   --headless           no window: SDL's offscreen driver, same renderer
//   --host-config FILE   remote-configuration values for the desktop host
//   --script FILE        automation script ("-" reads standard input)
//   --screenshot FILE    PNG of the frame after the script (or about 4 s), then quit
//   --dump-state FILE    JSON state dump when the program ends
//   --frames N           run N frames, then quit
//   --record FILE        write what the player does as a script --script replays
//   --mode MODE          classic (default) or challenge: the mode the game opens
//   --effect FILE [GROUP] play an effect file's group (default: its first)
//                        instead of the game
//   --help
// Values may also be written --name=value. Pure parsing; no side effects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sdl {

struct CommandLine {
    std::string dataDir;
    std::string assetsDir;
    std::optional<uint64_t> seed;
    int windowWidth = 0, windowHeight = 0;  // 0: the default size
    bool fullscreen = false;
    bool headless = false;
    std::string hostConfig;
    std::string script;
    std::string screenshot;
    std::string dumpState;
    std::optional<long> frames;
    std::string record;
    std::string mode = "classic";
    std::string effectFile;   // --effect: the effect viewer instead of the game
    std::string effectGroup;  // its optional GROUP ("" for the file's first)
    bool help = false;
};

struct ParsedCommandLine {
    CommandLine options;
    std::string error;  // non-empty: what is wrong, for the user
    bool ok() const { return error.empty(); }
};

// args: the arguments after the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText(const std::string& program);

}  // namespace sdl
