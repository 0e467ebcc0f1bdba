// The start-up's steps, in the order every backend runs them.
#include "platform/backends/startup/startup.h"

#include <random>

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace startup {
namespace {
// Brings the game up in a fixed order, with Director as the place where each step leaves what it
// made. bringUp() resets Director, lets the application prepare, installs the surface, audio,
// store and host, and then starts the application. The first failing step ends the run, and ok is
// set only after the last one. Most of the backend's callbacks may be left empty, but audio is
// required.
constexpr const char* kTag = "startup";
constexpr float kDefaultFrameInterval = 1.0f / 60;

// Steps 1 and 2.
uint64_t freshDirector(Backend& b) {
    engine::Director::reset();
    engine::Director& d = engine::Director::instance();
    if (b.files) d.setFiles(std::move(b.files));
    // A given seed makes a run repeatable; either way the seed is returned, so bringUp() can
    // report it.
    const uint64_t seed = b.seed ? *b.seed : freshSeed();
    engine::Random::seedAll(seed);
    return seed;
}

// Step 3.
void prepare(engine::Application& app) {
    // The context attributes must be set before services() makes the surface that uses them.
    app.initContextAttributes();
    app.onPrepare();  // may start decoding on other threads while the surface is made
}

// Steps 4 to 7; false ends the start-up (`error` says why when it is the
// start-up's to say).
bool services(Backend& b, std::string& error) {
    engine::Director& d = engine::Director::instance();
    // A failed surface, like a failed store below, leaves error empty.
    if (b.makeSurface && !b.makeSurface()) return false;
    std::unique_ptr<engine::AudioEngine> audio = b.makeAudio ? b.makeAudio() : nullptr;
    // A backend without makeAudio ends here too, just like one whose makeAudio returns null.
    if (!audio) {
        error = "the audio engine cannot start";
        return false;
    }
    d.setAudio(std::move(audio));
    if (b.openStore) {
        std::unique_ptr<engine::KeyValueStore> store = b.openStore();
        if (!store) return false;
        d.setStore(std::move(store));
    }
    if (b.installHost) b.installHost();
    return true;
}

// Step 8; "" once the application runs.
std::string start(engine::Application& app, const ViewMaker& viewNamed) {
    engine::View* ours = engine::Director::instance().view();
    // The name is copied before onStart(), which may replace the view and destroy this one.
    const std::string name = ours ? ours->name() : std::string();
    if (!app.onStart()) return "the game did not start (see the log above)";
    keepBackendView(ours, name, viewNamed);
    return {};
}

}  // namespace

Started bringUp(Backend& backend) {
    Started s;
    s.seed = freshDirector(backend);
    // Without makeApplication only the services are brought up, and that counts as success.
    if (backend.makeApplication) {
        s.application = backend.makeApplication();
        if (!s.application) {
            s.error = "no application to run";
            return s;
        }
        prepare(*s.application);
    }
    if (!services(backend, s.error)) return s;
    if (s.application) {
        s.error = start(*s.application, backend.viewNamed);
        if (!s.error.empty()) return s;
    }
    s.ok = true;
    return s;
}

// For a caller with its own application. It does not run services(), so those must already be in
// place where the application needs them.
std::string startApplication(engine::Application& app, const ViewMaker& viewNamed) {
    prepare(app);
    return start(app, viewNamed);
}

// Puts a backend view back if the application installed another. The pointer ours is only
// compared, since the view behind it may already be gone.
engine::View* keepBackendView(engine::View* ours, const std::string& name, const ViewMaker& viewNamed) {
    engine::Director& d = engine::Director::instance();
    // A backend without a view of its own leaves the application's.
    if (!ours || d.view() == ours || !viewNamed) return d.view();
    // The application's name wins: if it replaced "main" with "game", the new view is called
    // "game".
    const std::string use = d.view() ? d.view()->name() : name;
    PT_LOGW(kTag, "the application replaced the backend's view; drawing on the backend's surface as \"%s\"",
            use.c_str());
    std::unique_ptr<engine::View> view = viewNamed(use);
    // Taken before the move, which leaves view empty.
    engine::View* made = view.get();
    d.setView(std::move(view));
    return made;
}

uint64_t freshSeed() { return std::random_device{}(); }

std::string soundPath(const std::string& file) {
    // Uses current(), which may be null, so that asking for a path without a Director gives "".
    engine::Director* d = engine::Director::current();
    return d ? d->files().fullPathFor(file) : std::string();
}

float frameInterval() {
    const float interval = engine::Director::instance().frameInterval();
    // An interval of zero or less falls back to 1/60 of a second.
    return interval > 0 ? interval : kDefaultFrameInterval;
}

}  // namespace startup
