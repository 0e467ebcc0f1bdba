// Command-line parsing.
#include "platform/backends/sdl/command_line.h"

#include <charconv>

namespace sdl {
namespace {
// Turns the argument words into a CommandLine, or stops at the first mistake with a message for
// the user. parseCommandLine walks the words once, splits off an inline value, and lets each
// option's branch call flag() or take() to refuse or fetch a value. Numbers go through toInteger,
// which accepts digits only and the whole word: "12a", "+5" and an out-of-range number all fail.
// On an error the options hold whatever was parsed so far, so callers must check ok() before using
// them.
template <class T>
bool toInteger(const std::string& s, T& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool toWindowSize(const std::string& s, int& w, int& h) {
    // Splits at the first x: "450x800" gives "450" and "800". In "1x2x3" the second part is "2x3",
    // which toInteger refuses, and a missing side is an empty string, refused as well.
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    if (!toInteger(s.substr(0, x), w) || !toInteger(s.substr(x + 1), h)) return false;
    return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}
}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    CommandLine& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only words starting with two dashes are split, so "-h=1" stays whole and ends up as an
        // unknown option. The cut is at the first equals sign: "--script=a=b" names --script with
        // the value "a=b".
        if (name.rfind("--", 0) == 0) {
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        auto flag = [&]() {
            // Tests whether a value was given, not whether it has text, so "--headless=" is
            // refused just like "--headless=1".
            if (inlineValue) r.error = name + " takes no value";
            return !inlineValue;
        };
        std::string value;
        auto take = [&]() {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Moving i past the value keeps the loop from reading it as an option. The word is
                // taken whatever it starts with, which lets "-" through as the script.
                value = args[++i];
            } else {
                r.error = name + " needs a value";
                return false;
            }
            // Covers both spellings: "--data-dir=" and a separate empty argument. An empty string
            // in the options therefore still means that the option was not given.
            if (value.empty()) {
                r.error = name + " needs a value";
                return false;
            }
            return true;
        };

        if (name == "--help" || name == "-h") {
            if (!flag()) return r;
            // Parsing carries on after this, so a mistake in a later word still sets the error.
            o.help = true;
        } else if (name == "--headless") {
            if (!flag()) return r;
            o.headless = true;
        } else if (name == "--fullscreen") {
            if (!flag()) return r;
            o.fullscreen = true;
        } else if (name == "--data-dir") {
            if (!take()) return r;
            o.dataDir = value;
        } else if (name == "--assets") {
            if (!take()) return r;
            o.assetsDir = value;
        } else if (name == "--seed") {
            if (!take()) return r;
            // Parsed into a local so that the optional is set only by a valid number. Seed 0 is
            // thus a given seed, distinct from no seed at all.
            uint64_t seed = 0;
            if (!toInteger(value, seed)) {
                r.error = "--seed takes a whole number of 0 or more, not '" + value + "'";
                return r;
            }
            o.seed = seed;
        } else if (name == "--window") {
            if (!take()) return r;
            // Writes straight into the options, so a refused size can leave numbers behind:
            // "450x0" stores 450 and 0 before the range check fails.
            if (!toWindowSize(value, o.windowWidth, o.windowHeight)) {
                r.error = "--window takes WIDTHxHEIGHT (1 to 16384 each), e.g. 450x800, not '" +
                          value + "'";
                return r;
            }
        } else if (name == "--host-config") {
            if (!take()) return r;
            o.hostConfig = value;
        } else if (name == "--script") {
            if (!take()) return r;
            o.script = value;
        } else if (name == "--screenshot") {
            if (!take()) return r;
            o.screenshot = value;
        } else if (name == "--dump-state") {
            if (!take()) return r;
            o.dumpState = value;
        } else if (name == "--record") {
            if (!take()) return r;
            o.record = value;
        } else if (name == "--mode") {
            if (!take()) return r;
            if (value != "classic" && value != "challenge") {
                r.error = "--mode takes classic or challenge, not '" + value + "'";
                return r;
            }
            o.mode = value;
        } else if (name == "--frames") {
            if (!take()) return r;
            long frames = 0;
            // toInteger already refuses "-5"; the second test is there for 0.
            if (!toInteger(value, frames) || frames <= 0) {
                r.error = "--frames takes a whole number of 1 or more, not '" + value + "'";
                return r;
            }
            o.frames = frames;
        } else if (name == "--effect") {
            if (!take()) return r;
            // With "--effect FILE GROUP" the group is consumed here as well. After "--effect=FILE"
            // the next word is left for the loop, so a group written there is reported as an
            // unknown option.
            o.effectFile = value;
            // An optional group name follows unless the next word is an option.
            if (!inlineValue && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.effectGroup = args[++i];
        } else {
            // Uses the word as typed rather than name, which has lost any inline value. No branch
            // has called take() at this point, so i still points at it.
            r.error = "unknown option '" + args[i] + "'";
            return r;
        }
    }
    return r;
}

// The raw string keeps its line breaks and indentation exactly, and ends at the first closing
// parenthesis followed directly by a double quote, so the help text must not contain that pair.
// The options and defaults listed are plain text: a change to the branches above or to CommandLine
// has to be repeated here.
std::string usageText(const std::string& program) {
    return "Usage: " + program + R"( [options]

  --data-dir DIR       the player's data folder (default: $XDG_DATA_HOME/puzzletessra/player
                       or ~/.local/share/puzzletessra/player)
  --assets DIR         the assets folder (default: assets/ beside the program, or the
                       source tree's)
  --seed N             seed of the random generator
  --window WxH         window size, e.g. 450x800 (default: the last run's size)
  --fullscreen         start fullscreen (F11 switches while playing)
  --headless           run without a window (offscreen rendering)
  --host-config FILE   remote-configuration values (JSON) for the desktop host
  --script FILE        run an automation script ("-": read it from standard input)
  --screenshot FILE    write a PNG of the frame after the script (or after 4 s), then quit
  --dump-state FILE    write a JSON dump of the game's state when the program ends
  --frames N           run N frames, then quit
  --record FILE        write the seed and every touch and key, frame by frame, as a
                       script that --script FILE replays
  --mode MODE          the mode the loading screen opens: classic (default) or challenge
  --effect FILE [GROUP] play the group (default: the file's first) of an effect file,
                       again whenever it ends, instead of the game
  --help               this text
)";
}

}  // namespace sdl
