// The automation script format: one command a line, parsed into Commands.
//
//   wait S                 let S seconds of frames pass (1/60 s each)
//   tap X Y | tap @name    touch 0 down and up at a point or a UI object's centre
//   drag X1 Y1 X2 Y2 S     touch 0 down, moving every frame for S seconds, up
//   down ID X Y            touch ID begins (moves and ends: move, up)
//   move ID X Y
//   up ID X Y
//   key back|enter|space   that key, pressed and released
//   seed N                 seeds the game's random generator (a recording's
//                          first command, run before the first frame)
//   background             the app goes to the background
//   foreground             and comes back
//   screenshot FILE        PNG of the current frame
//   dump [FILE]            JSON state dump (standard output without FILE)
//   quit                   ends the run
//   NAME ARGS...           any other lower-case word: a command the running
//                          scene adds (platform/engine/scene_commands.h), e.g. "place 1 6 3";
//                          a word no scene knows fails the line when it runs
//
// Coordinates are screen design units, y-down from the top-left (720 wide).
// Blank lines and lines starting with '#' are ignored, and so is anything
// after a '#' that follows a space. Words are separated by spaces or tabs;
// a FILE is the rest of the line.
// Pure parsing: no engine state is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/events.h"
#include "platform/engine/math.h"

namespace automation {

struct Command {
    enum class Kind {
        Wait,
        Tap,
        Drag,
        Down,
        Move,
        Up,
        Key,
        Background,
        Foreground,
        Screenshot,
        Dump,
        Quit,
        Seed,
        Scene,  // a scene's own command: target is its word, args the rest
    };
    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0;  // wait, drag
    engine::Vec2 from;   // tap, down, move, up: the point; drag: the start
    engine::Vec2 to;     // drag: the end
    std::string target;  // tap @name: the name (without '@'); from is unused
    int touchId = 0;     // down, move, up
    engine::KeyCode key = engine::KeyCode::Unknown;
    std::string file;    // screenshot; dump ("" = standard output)
    uint64_t seed = 0;   // seed
    std::vector<std::string> args;  // a scene command's words after its name
};

// What one line holds: a command, nothing (blank or comment), or an error.
struct ParsedLine {
    std::optional<Command> command;
    std::string error;  // non-empty when the line is bad
    bool ok() const { return error.empty(); }
};

ParsedLine parseLine(std::string_view text, int line);

// Frames a span of seconds takes: at least one for any positive time.
long framesFor(double seconds);

}  // namespace automation
