// HeadlessPlatform: service set-up, the manual clock and input injection.
#include "platform/backends/headless/headless_platform.h"

#include <cmath>
#include <filesystem>
#include <random>

#include "platform/backends/startup/startup.h"

namespace fs = std::filesystem;

namespace headless {
namespace {
// Drives the shared Director by hand instead of from a window's event loop. The constructor hands
// startup::bringUp a set of factories and keeps raw pointers to the renderer and audio engine they
// make; start() then brings in the application. From there advance() and drag() step time through
// frame(), while touches and keys go straight to the director without running a frame. The
// director is one shared instance that the destructor resets, so two platforms must not overlap.
constexpr float kFrame = 1.0f / 60;

std::string makeTempDir() {
    std::random_device rd;
    for (int i = 0; i < 100; ++i) {
        fs::path p = fs::temp_directory_path() / ("pt-headless-" + std::to_string(rd()));
        std::error_code ec;
        // create_directory returns false for a folder that already exists, so a name used by
        // another run is never shared; the loop draws a new number instead.
        if (fs::create_directory(p, ec)) return p.string();
    }
    return fs::temp_directory_path().string();
}
}  // namespace

std::string defaultAssetsDir() {
#ifdef PT_ASSETS_DIR
    return PT_ASSETS_DIR;
#else
    // A relative path: it resolves against the working directory of the process.
    return "assets";
#endif
}

void NullRenderer::render(const engine::DrawList& list, const engine::FrameInfo&) {
    ++frames;
    lastTriangles = list.triangleCount();
    lastCommands = list.commands().size();
}

HeadlessPlatform::HeadlessPlatform() : HeadlessPlatform(Options{}) {}

// The start-up every backend runs (../startup/startup.h), up to the
// application, which start() takes later.
HeadlessPlatform::HeadlessPlatform(Options o) : frameSize_(o.frameSize) {
    startup::Backend b;
    b.files = std::make_unique<engine::FileUtils>();
    b.files->addSearchPath(o.assetsDir.empty() ? defaultAssetsDir() : o.assetsDir);
    if (o.writableDir.empty()) {
        writableDir_ = makeTempDir();
        ownsWritableDir_ = true;
    } else {
        writableDir_ = o.writableDir;
    }
    b.files->setWritablePath(writableDir_);
    b.seed = o.seed;  // always given: a test repeats
    b.makeSurface = [this] {
        auto renderer = std::make_unique<NullRenderer>();
        // The raw pointer has to be taken before the move, which hands ownership to the director;
        // it is valid only until the director drops the renderer.
        renderer_ = renderer.get();
        director().setRenderer(std::move(renderer));
        director().setView(viewNamed("headless"));
        return true;
    };
    b.makeAudio = [this] {
        auto audio = std::make_unique<RecordingAudio>();
        audio_ = audio.get();
        return audio;
    };
    // Captures the constructor's parameter by reference, so it may only run while the constructor
    // does. A store passed in is moved out of the options, not copied.
    b.openStore = [&o] { return o.store ? std::move(o.store) : std::make_unique<engine::MemoryStore>(); };
    startup::bringUp(b);
}

std::unique_ptr<engine::View> HeadlessPlatform::viewNamed(const std::string& name) const {
    return std::make_unique<engine::FixedView>(name, frameSize_);
}

HeadlessPlatform::~HeadlessPlatform() {
    // The director goes first, so that what it owns is destroyed while the writable folder still
    // exists.
    engine::Director::reset();
    if (ownsWritableDir_) {
        std::error_code ec;
        fs::remove_all(writableDir_, ec);
    }
}

engine::MemoryStore* HeadlessPlatform::memoryStore() {
    // Null when Options supplied a store of another type, so callers have to check.
    return dynamic_cast<engine::MemoryStore*>(&store());
}

std::unique_ptr<engine::KeyValueStore> HeadlessPlatform::takeStore() {
    // The app is gone from here on: a batch it left open never commits.
    if (engine::MemoryStore* m = memoryStore()) m->dropOpenBatch();
    return director().releaseStore();
}

bool HeadlessPlatform::start(engine::Application& app) {
    const std::string error =
        startup::startApplication(app, [this](const std::string& name) { return viewNamed(name); });
    return error.empty();
}

void HeadlessPlatform::frame() {
    engine::Director& d = director();
    // A director that is not animating gets no main loop call, and the frame is not counted in
    // framesRun() either.
    if (!d.isAnimating()) return;
    d.mainLoop(kFrame);
    ++frames_;
}

void HeadlessPlatform::advance(double seconds) {
    if (seconds <= 0) return;
    // Rounds to the nearest frame: 0.04 s is 2.4 frames and runs 2, while 0.001 s rounds to 0 and
    // is raised to 1. The 60 must agree with kFrame.
    long n = std::max(1L, std::lround(seconds * 60.0));
    for (long i = 0; i < n; ++i) frame();
}

void HeadlessPlatform::touchDown(int id, engine::Vec2 s) {
    director().handleTouch(engine::TouchPhase::Began, id, s);
}
void HeadlessPlatform::touchMove(int id, engine::Vec2 s) {
    director().handleTouch(engine::TouchPhase::Moved, id, s);
}
void HeadlessPlatform::touchUp(int id, engine::Vec2 s) {
    director().handleTouch(engine::TouchPhase::Ended, id, s);
}
void HeadlessPlatform::touchCancel(int id, engine::Vec2 s) {
    director().handleTouch(engine::TouchPhase::Cancelled, id, s);
}

void HeadlessPlatform::tap(engine::Vec2 s, int id) {
    touchDown(id, s);
    touchUp(id, s);
}

void HeadlessPlatform::drag(engine::Vec2 a, engine::Vec2 b, double seconds, int id) {
    touchDown(id, a);
    long n = std::max(1L, std::lround(seconds * 60.0));
    // Starting at 1 skips a second touch at a and makes the last move land on b. For 0.05 s, n is
    // 3 and t runs 1/3, 2/3, 1. Each frame runs before its move, so the first one sees the finger
    // still at a, and no frame separates the last move from the release.
    for (long i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        frame();
        touchMove(id, a + (b - a) * t);
    }
    touchUp(id, b);
}

void HeadlessPlatform::key(engine::KeyCode code) {
    director().handleKey(code, true);
    director().handleKey(code, false);
}

void HeadlessPlatform::background(engine::Application& app) { app.onBackground(); }
void HeadlessPlatform::foreground(engine::Application& app) { app.onForeground(); }

}  // namespace headless
