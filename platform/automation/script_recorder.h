// Writes what a player does as a script that the runner replays: the seed
// first, then every touch, key and lifecycle change, each after a "wait" for
// the frames that passed since the one before. A frame-stepped run of that
// script (fixed 1/60 s frames) sees the same input at the same frames, so a
// player's bug report replays exactly.
//
//   # recorded by puzzletessra: replay with --script FILE
//   seed 42
//   wait 3.5
//   down 0 361.5 1210
//   wait 0.0166667
//   move 0 361.5 1180
//   ...
//
// Frames are counted by the caller (the backend's frame loop): an event
// given with frame N happened after N frames had run. Each line is written
// and flushed at once, so a crash leaves the record up to its last event.
// Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/engine/events.h"
#include "platform/engine/math.h"

namespace automation {

class ScriptRecorder {
public:
    // Null with `error` set when the file cannot be written.
    static std::unique_ptr<ScriptRecorder> open(const std::string& file, uint64_t seed, std::string& error);
    ~ScriptRecorder();

    void touch(long frame, engine::TouchPhase phase, int id, engine::Vec2 screen);
    void key(long frame, engine::KeyCode code);  // pressed and released
    void background(long frame);
    void foreground(long frame);
    // The run ended after `frame` frames: the last wait, so the replay ends
    // at the same frame.
    void finish(long frame);

    // "wait S" for a number of frames, with S exact enough to give them back.
    static std::string waitLine(long frames);

private:
    explicit ScriptRecorder(std::FILE* f) : file_(f) {}
    void line(long frame, const std::string& text);

    std::FILE* file_;
    long lastFrame_ = 0;
    bool finished_ = false;
};

}  // namespace automation
