// The one start-up of every backend. The desktop program, the browser page,
// the headless platform and the game an app embeds bring the director's
// services up and start the application in the same steps; each brings only
// what is its own, through the hooks of `Backend`:
//   1. a fresh director with the backend's files (assets as first search
//      path, the writable folder set);
//   2. both random streams seeded: the given seed, else a fresh one;
//   3. the application made, its context attributes chosen and its
//      preparation begun, before the surface exists;
//   4. the backend's surface: its renderer and view (and its clear colour);
//   5. the audio engine (sound names resolve through soundPath);
//   6. the store;
//   7. the host;
//   8. the application started. A view the application installed in place
//      of the backend's gives way to the backend's own under the
//      application's name: the surface (window, canvas, phone screen) is the
//      backend's to measure.
// A step that fails ends the start-up there, saying what failed (or leaving
// that to the hook that failed); what came up stays up until the backend
// resets the director. Without makeApplication the start-up ends after step
// 7, and startApplication runs steps 3 and 8 for an application given later
// (the headless platform, whose users start their own).
//
// Also here, for the backends' frame loops: the frame interval with its
// default. Includes only platform/engine. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/audio.h"
#include "platform/engine/files.h"
#include "platform/engine/store.h"
#include "platform/engine/view.h"

namespace startup {

// The backend's view under a name (its window, canvas or screen).
using ViewMaker = std::function<std::unique_ptr<engine::View>(const std::string& name)>;

struct Backend {
    std::unique_ptr<engine::FileUtils> files;
    // --seed, ?seed=N, an app's seed; nothing for a fresh one.
    std::optional<uint64_t> seed;
    // Makes the process's application (whoever makes it destroys it).
    std::function<engine::Application*()> makeApplication;
    // Installs the renderer and the view; false when it cannot (it says why).
    std::function<bool()> makeSurface;
    std::function<std::unique_ptr<engine::AudioEngine>()> makeAudio;
    // The store; null when the game cannot run without it (it says why).
    std::function<std::unique_ptr<engine::KeyValueStore>()> openStore;
    std::function<void()> installHost;
    ViewMaker viewNamed;
};

struct Started {
    bool ok = false;
    // What failed, when the start-up says it ("" when the failing hook did).
    std::string error;
    // The application once made, also when a later step failed.
    engine::Application* application = nullptr;
    uint64_t seed = 0;
};

Started bringUp(Backend& backend);

// Steps 3 and 8 for an application the services were brought up without:
// "" once it runs, else what failed.
std::string startApplication(engine::Application& app, const ViewMaker& viewNamed);

// The check of step 8, for a backend that looks again later (a new surface):
// when the director's view is no longer `ours` (the backend's; null when it
// has none), the backend's view made by `viewNamed` takes its place under
// the application's view's name (`name` when there is none). Returns the
// view in use.
engine::View* keepBackendView(engine::View* ours, const std::string& name, const ViewMaker& viewNamed);

// A seed no run has used before (from the system's random device).
uint64_t freshSeed();

// The full path of a sound file through the director's files; "" when there
// is none, or no director (a sound asked for during shutdown).
std::string soundPath(const std::string& file);

// The director's frame interval, 1/60 s when it is not positive.
float frameInterval();

}  // namespace startup
