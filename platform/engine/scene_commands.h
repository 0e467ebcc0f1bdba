// Script commands a scene adds, the way it adds dump fields: the engine's
// custom event "automation_command", whose user data is a SceneCommand*.
// It lives in the engine so that game code can answer it without any
// automation header; platform/automation's runner dispatches it.
//
// When a script line's word is none of the runner's own commands, the
// runner fills a SceneCommand with the word and the words after it and
// dispatches the event. The listener that knows the word sets `handled`,
// and either `error` (the line fails with that text) or what the command
// does: an `answer`, one line of text the runner writes where a dump
// without a file goes (standard output, flushed), for a command that
// answers a question; and the touches a finger would make, which the runner
// then performs frame by frame: each step runs `framesBefore` frames first,
// then sends its touch (id 0, screen design units, y-down). A word no
// listener handles fails the line as an unknown command. Bind the listener
// to the scene so it goes with it. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/events.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {

inline constexpr const char* kCommandEvent = "automation_command";

struct TouchStep {
    TouchPhase phase = TouchPhase::Began;
    Vec2 screen;
    long framesBefore = 0;
};

struct SceneCommand {
    std::string name;               // the command word, e.g. "place"
    std::vector<std::string> args;  // the words after it
    // Set by the scene that knows the command:
    bool handled = false;
    std::string error;              // non-empty: the line fails with this
    std::string answer;             // non-empty: written as one line (line breaks become spaces)
    std::vector<TouchStep> touches;
};

// Registers a handler for one command word while owner lives; the handler
// only sees commands of that word and is marked as handling them.
inline ListenerId addSceneCommand(EventDispatcher& events, const std::string& word,
                                          std::function<void(SceneCommand&)> fn,
                                          const RefCounted* owner) {
    return events.addCustomListener(
        kCommandEvent,
        [word, fn = std::move(fn)](void* data) {
            auto* c = static_cast<SceneCommand*>(data);
            if (!c || c->handled || c->name != word) return;
            c->handled = true;
            fn(*c);
        },
        owner);
}

}  // namespace engine
