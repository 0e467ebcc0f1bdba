// The frame-driven script runner and the director target.
#include "platform/automation/script_runner.h"

#include <cerrno>
#include <cstring>

#include "platform/automation/state_dump.h"
#include "platform/engine/application.h"
#include "platform/engine/director.h"
#include "platform/engine/random.h"

namespace automation {

void DirectorTarget::touch(engine::TouchPhase phase, int id, engine::Vec2 screen) {
    engine::Director::instance().handleTouch(phase, id, screen);
}

void DirectorTarget::key(engine::KeyCode code, bool pressed) {
    engine::Director::instance().handleKey(code, pressed);
}

void DirectorTarget::background() {
    // Does nothing when no application object exists; the command still counts as carried out and
    // the script goes on.
    if (engine::Application* app = engine::Application::instance()) app->onBackground();
}

void DirectorTarget::foreground() {
    if (engine::Application* app = engine::Application::instance()) app->onForeground();
}

// Lives on the base class, so a backend's target gets it without overriding; it touches no target
// state.
void Target::seed(uint64_t value) { engine::Random::seedAll(value); }

// Always refuses, so under this target a "screenshot" line ends the script as Failed. A backend
// that can render overrides it.
bool DirectorTarget::screenshot(const std::string&, std::string& error) {
    error = "screenshots need a backend that renders (run the game program)";
    return false;
}

// Only references are kept, so the source and target must outlive the runner.
ScriptRunner::ScriptRunner(LineSource& source, Target& target, std::FILE* out)
    : source_(source), target_(target), out_(out) {}

// Drops whatever drag, touches or wait is pending. Failed is final: done() makes later step()
// calls return it without reading another line.
ScriptRunner::Status ScriptRunner::fail(int line, const std::string& message) {
    error_ = source_.name() + ":" + std::to_string(line) + ": " + message;
    status_ = Status::Failed;
    drag_.reset();
    steps_.clear();
    framesLeft_ = 0;
    return status_;
}

void ScriptRunner::writeLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);  // an outside program reads it before its next command
}

// Sends touches until one still has frames to wait for. With framesBefore of 0 and 2, the first
// touch goes out at once, two calls return true for two frames, and the third call sends the
// second touch and returns false. No frame is added after the last touch.
bool ScriptRunner::sendSteps() {
    while (nextStep_ < steps_.size()) {
        if (stepFrames_ > 0) {
            --stepFrames_;
            return true;
        }
        const engine::TouchStep& s = steps_[nextStep_++];
        target_.touch(s.phase, 0, s.screen);
        // Loads the next touch's delay only while there is one, since steps_ may not be indexed
        // past its end.
        if (nextStep_ < steps_.size()) stepFrames_ = steps_[nextStep_].framesBefore;
    }
    steps_.clear();
    nextStep_ = 0;
    return false;
}

ScriptRunner::Status ScriptRunner::step() {
    if (done()) return status_;
    // Counts before moving, so the last move lands on the end point. A three-frame drag moves to
    // 1/3, 2/3 and 3/3 of the way; the release follows the third move in the same call, which then
    // goes on to the next command.
    if (drag_) {
        Drag& d = *drag_;
        ++d.done;
        const float t = static_cast<float>(d.done) / static_cast<float>(d.frames);
        target_.touch(engine::TouchPhase::Moved, 0, d.from + (d.to - d.from) * t);
        if (d.done < d.frames) return status_ = Status::RunFrame;
        target_.touch(engine::TouchPhase::Ended, 0, d.to);
        drag_.reset();
    }
    if (!steps_.empty() && sendSteps()) return status_ = Status::RunFrame;
    if (framesLeft_ > 0) {
        --framesLeft_;
        return status_ = Status::RunFrame;
    }
    // Commands that take no time run back to back here, so they all act before the same frame.
    for (;;) {
        std::string text;
        LineSource::Result r = source_.next(text);
        // Idle is not final: the next step() asks the source again.
        if (r == LineSource::Result::Pending) return status_ = Status::Idle;
        if (r == LineSource::Result::End) return status_ = Status::Finished;
        // Counted before parsing so that blank and comment lines are included and errors name the
        // source's real line.
        ++lineNo_;
        ParsedLine parsed = parseLine(text, lineNo_);
        if (!parsed.ok()) return fail(lineNo_, parsed.error);
        if (!parsed.command) continue;
        const Command& c = *parsed.command;
        if (!execute(c)) return status_;
        if (quit_) return status_ = Status::Finished;
        if (drag_) return status_ = Status::RunFrame;
        if (!steps_.empty() && sendSteps()) return status_ = Status::RunFrame;
        // The first frame of a wait is spent here and the rest at the top of later calls. A
        // three-frame wait returns RunFrame once here and twice there, and the fourth call reads
        // on.
        if (framesLeft_ > 0) {
            --framesLeft_;
            return status_ = Status::RunFrame;
        }
    }
}

bool ScriptRunner::execute(const Command& c) {
    using K = Command::Kind;
    switch (c.kind) {
        case K::Wait:
            framesLeft_ = framesFor(c.seconds);
            return true;
        case K::Tap: return tap(c);
        case K::Drag:
            target_.touch(engine::TouchPhase::Began, 0, c.from);
            // At least one frame, because step() divides by this count and a very short drag must
            // still move before its release.
            drag_ = Drag{c.from, c.to, std::max(1L, framesFor(c.seconds)), 0};
            return true;
        case K::Down:
            target_.touch(engine::TouchPhase::Began, c.touchId, c.from);
            return true;
        case K::Move:
            target_.touch(engine::TouchPhase::Moved, c.touchId, c.from);
            return true;
        case K::Up:
            target_.touch(engine::TouchPhase::Ended, c.touchId, c.from);
            return true;
        case K::Key:
            target_.key(c.key, true);
            target_.key(c.key, false);
            return true;
        case K::Background:
            target_.background();
            return true;
        case K::Foreground:
            target_.foreground();
            return true;
        case K::Screenshot: {
            std::string error;
            if (!target_.screenshot(c.file, error)) {
                fail(c.line, "screenshot " + c.file + ": " + error);
                return false;
            }
            return true;
        }
        case K::Dump: return dump(c);
        case K::Quit:
            // Only sets the flag; step() turns it into Finished, and quitRequested() lets the
            // caller tell this from a script that ran out.
            quit_ = true;
            return true;
        case K::Seed:
            target_.seed(c.seed);
            return true;
        case K::Scene: return sceneCommand(c);
    }
    return true;
}

bool ScriptRunner::tap(const Command& c) {
    engine::Vec2 at = c.from;
    if (!c.target.empty()) {
        Inspector* inspector = target_.inspector();
        if (!inspector) {
            fail(c.line, "tap @" + c.target + " needs the UI inspector, which is not available");
            return false;
        }
        // Looked up when the tap runs, so an object that appears later needs a "wait" before this
        // line.
        std::optional<engine::Vec2> found = inspector->findCenter(c.target);
        if (!found) {
            fail(c.line, "no visible UI object named '" + c.target + "'");
            return false;
        }
        at = *found;
    }
    target_.touch(engine::TouchPhase::Began, 0, at);
    target_.touch(engine::TouchPhase::Ended, 0, at);
    return true;
}

bool ScriptRunner::dump(const Command& c) {
    std::string json = buildStateDump(target_.inspector());
    if (c.file.empty()) {
        writeLine(json);
        return true;
    }
    std::FILE* f = std::fopen(c.file.c_str(), "wb");
    bool ok = f && std::fwrite(json.data(), 1, json.size(), f) == json.size() &&
              std::fputc('\n', f) != EOF;
    const int err = errno;
    // fclose comes first in the condition so the file is closed even after a failed write. Its
    // result counts too, since buffered text may only reach the disk here.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        fail(c.line, "dump " + c.file + ": cannot write: " + std::strerror(err));
        return false;
    }
    return true;
}

// The command object is on the stack and its results are read right after the dispatch, so a
// listener must fill it in before returning and not keep the pointer.
bool ScriptRunner::sceneCommand(const Command& c) {
    engine::SceneCommand sc;
    sc.name = c.target;
    sc.args = c.args;
    if (engine::Director* d = engine::Director::current()) d->events().dispatchCustom(engine::kCommandEvent, &sc);
    if (!sc.handled) {
        fail(c.line, "unknown command '" + c.target + "'");
        return false;
    }
    if (!sc.error.empty()) {
        fail(c.line, c.target + ": " + sc.error);
        return false;
    }
    if (!sc.answer.empty()) {
        // One line, whatever the scene wrote: a reader takes a line per answer.
        for (char& ch : sc.answer)
            if (ch == '\n' || ch == '\r') ch = ' ';
        writeLine(sc.answer);
    }
    // Only queued here: step() calls sendSteps() next, after the answer is already written. The
    // first touch's own delay is loaded now because sendSteps() loads only those that follow.
    steps_ = std::move(sc.touches);
    nextStep_ = 0;
    stepFrames_ = steps_.empty() ? 0 : steps_.front().framesBefore;
    return true;
}

}  // namespace automation
