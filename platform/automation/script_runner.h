// The script runner: executes script commands against the running game,
// frame by frame, on any backend.
//
// The backend's frame loop calls step() before each frame. step() executes
// commands until one needs time to pass and answers what to do:
//   RunFrame  run one frame of 1/60 s, then call step() again
//   Idle      no command is available yet (a descriptor source waiting for
//             its writer): run no frame, wait for input, call step() again
//   Finished  the script ended or said "quit" (exitStatus() 0)
//   Failed    a bad line or a command that could not be carried out;
//             error() names the source and line (exitStatus() 2)
// "wait S" takes framesFor(S) frames. A word the runner does not know goes
// to the running scene (platform/engine/scene_commands.h); the line of text the scene
// answers with goes where a dump without a file goes, and the touches it answers
// with are sent like a drag's, with the frames it asks for between them. "drag" presses, then moves once after
// each of its frames, then releases: the same touch sequence as the headless
// platform's drag(). "tap" is a press and a release with no frame between.
//
// The runner acts through a Target; DirectorTarget sends input to the
// engine's director and lifecycle changes to the application object, and a
// backend overrides what it does differently (screenshots, its own
// background bookkeeping). Owns neither the source nor the target. Main
// thread only.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/automation/inspector.h"
#include "platform/automation/line_source.h"
#include "platform/engine/scene_commands.h"
#include "platform/automation/script.h"

namespace automation {

class Target {
public:
    virtual ~Target() = default;
    // Screen design units, y-down.
    virtual void touch(engine::TouchPhase phase, int id, engine::Vec2 screen) = 0;
    virtual void key(engine::KeyCode code, bool pressed) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    // Writes a PNG of the current frame; false with `error` set when it cannot.
    virtual bool screenshot(const std::string& file, std::string& error) = 0;
    // Seeds the game's random streams (engine::Random::seedAll).
    virtual void seed(uint64_t value);
    // The UI inspector, or null when there is none.
    virtual Inspector* inspector() = 0;
};

class DirectorTarget : public Target {
public:
    explicit DirectorTarget(Inspector* inspector = nullptr) : inspector_(inspector) {}
    void touch(engine::TouchPhase phase, int id, engine::Vec2 screen) override;
    void key(engine::KeyCode code, bool pressed) override;
    // The application object's hooks (engine::Application::instance()).
    void background() override;
    void foreground() override;
    // Refused: this target has no pixels.
    bool screenshot(const std::string& file, std::string& error) override;
    Inspector* inspector() override { return inspector_; }

private:
    Inspector* inspector_;
};

class ScriptRunner {
public:
    enum class Status { RunFrame, Idle, Finished, Failed };

    // Dumps without a file and scene commands' answers go to `out` (standard
    // output by default), one line each, flushed.
    ScriptRunner(LineSource& source, Target& target, std::FILE* out = stdout);

    Status step();
    Status status() const { return status_; }
    bool done() const { return status_ == Status::Finished || status_ == Status::Failed; }
    // 0 when finished, 2 when failed.
    int exitStatus() const { return status_ == Status::Failed ? 2 : 0; }
    // "<source>:<line>: <what went wrong>" once failed.
    const std::string& error() const { return error_; }
    bool quitRequested() const { return quit_; }
    // Blocks up to timeoutMs for more input (after Idle).
    void waitForInput(int timeoutMs) { source_.waitForInput(timeoutMs); }

private:
    // Executes one command; false when it failed (error_ set). The commands
    // that need more than a line or two have their own step.
    bool execute(const Command& c);
    bool tap(const Command& c);
    bool dump(const Command& c);
    bool sceneCommand(const Command& c);
    Status fail(int line, const std::string& message);
    // text and a line break to out_, flushed.
    void writeLine(const std::string& text);

    LineSource& source_;
    Target& target_;
    std::FILE* out_;
    Status status_ = Status::RunFrame;
    std::string error_;
    bool quit_ = false;
    int lineNo_ = 0;
    long framesLeft_ = 0;  // of the current wait
    struct Drag {
        engine::Vec2 from, to;
        long frames = 0, done = 0;
    };
    std::optional<Drag> drag_;
    // A scene command's touches still to send, and the frames before the next.
    std::vector<engine::TouchStep> steps_;
    size_t nextStep_ = 0;
    long stepFrames_ = 0;
    // Sends the steps that are due; true while some are left (a frame runs).
    bool sendSteps();
};

}  // namespace automation
