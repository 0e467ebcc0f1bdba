// The desktop program's set-up, frame loop and shutdown. Sections:
//   1. The program and its automation target (script commands on this backend)
//   2. Set-up: folders, script, seed, then the start-up every backend runs
//      with this one's window, mixer, store and host
//   3. Viewport, input, lifecycle and screenshots
//   4. The frame loop
//   5. Shutdown
#include "platform/backends/sdl/desktop_program.h"

#include <SDL2/SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/automation/line_source.h"
#include "platform/automation/script_recorder.h"
#include "platform/automation/script_runner.h"
#include "platform/automation/sound_log.h"
#include "platform/automation/state_dump.h"
#include "platform/backends/gl/frame_fit.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sdl/cursor_renderer.h"
#include "platform/backends/sdl/input.h"
#include "platform/backends/sdl/mixer_audio.h"
#include "platform/backends/sdl/paths.h"
#include "platform/backends/sdl/screenshot.h"
#include "platform/backends/sdl/temporary_data_dir.h"
#include "platform/backends/sdl/virtual_finger.h"
#include "platform/backends/sdl/window.h"
#include "platform/backends/sdl/window_memory.h"
#include "platform/backends/sqlite/sqlite_store.h"
#include "platform/backends/startup/startup.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/texture.h"

namespace fs = std::filesystem;

namespace sdl {
namespace {
constexpr const char* kTag = "desktop";
constexpr const char* kProgram = "puzzletessra";
// Without a script, --screenshot is taken after about 4 s of frames.
constexpr long kScreenshotFrames = 240;
// The game's icon in the assets (the desktop entry uses the same picture).
constexpr const char* kIconFile = "icon/puzzletessra.png";

#ifdef PT_ASSETS_DIR
constexpr const char* kSourceAssets = PT_ASSETS_DIR;
#else
constexpr const char* kSourceAssets = "";
#endif

void complain(const std::string& message) { std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str()); }

// Whether a file can be made in the folder (a read-only folder or a full
// disk cannot keep the player's progress).
bool folderWritable(const std::string& dir) {
    const fs::path probe = fs::path(dir) / ".puzzletessra-write-test";
    std::FILE* f = std::fopen(probe.string().c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fputs("ok\n", f) >= 0;
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    fs::remove(probe, ec);
    return ok && closed;
}

// --- 1. The program and its automation target ---

class Program;

class DesktopTarget : public automation::DirectorTarget {
public:
    DesktopTarget(Program& program, automation::Inspector* inspector)
        : DirectorTarget(inspector), program_(program) {}
    void background() override;
    void foreground() override;
    bool screenshot(const std::string& file, std::string& error) override;

private:
    Program& program_;
};

class Program {
public:
    Program(const CommandLine& options, const ProgramHooks& hooks) : o_(options), hooks_(hooks) {}
    int run();

    // Lifecycle changes from the window, the system or a script.
    void goBackground(bool always);
    void goForeground(bool always);
    bool screenshot(const std::string& file, std::string& error);
    // Input a player gave (window, keyboard): applied and, with --record, recorded.
    void apply(const InputAction& a);

private:
    // Set-up, in this order.
    int setUp();
    int findFolders();
    int setUpDataDir();
    int openScript();
    int chooseSeed();
    int bringUpGame();
    bool makeWindow();
    std::unique_ptr<engine::AudioEngine> makeAudio();
    std::unique_ptr<engine::KeyValueStore> openStore();
    void installHost();
    void showStartNotices();

    void loop();
    void applyEvents();
    void updateViewport();
    void updateCursor();
    int shutDown(int status);

    const CommandLine& o_;
    const ProgramHooks& hooks_;
    std::string assetsDir_, dataDir_;
    std::unique_ptr<TemporaryDataDir> temporaryDataDir_;  // removed at the end, or on a fatal signal
    std::string storageWarning_;
    std::string setAsideNotice_;  // a damaged store was kept aside
    bool storeReadOnly_ = false;
    uint64_t seed_ = 1;
    engine::Application* app_ = nullptr;  // made and destroyed through the hooks
    std::unique_ptr<Window> window_;
    gl::GlRenderer* renderer_ = nullptr;  // owned by the director, through cursor_
    MixerAudio* audio_ = nullptr;         // owned by the director, through its sound log
    CursorRenderer* cursor_ = nullptr;  // owned by the director
    WindowView* view_ = nullptr;      // owned by the director
    std::unique_ptr<automation::Inspector> inspector_;
    std::unique_ptr<automation::LineSource> script_;
    std::unique_ptr<DesktopTarget> target_;
    std::unique_ptr<automation::ScriptRunner> runner_;
    InputTranslator input_;
    VirtualFinger finger_;
    std::unique_ptr<automation::ScriptRecorder> recorder_;
    std::vector<InputAction> actions_;
    bool hostInstalled_ = false;
    bool running_ = true;
    bool quitAsked_ = false;
    bool backgrounded_ = false;
    bool fixedStep_ = false;
    long frames_ = 0;
};

void DesktopTarget::background() { program_.goBackground(true); }
void DesktopTarget::foreground() { program_.goForeground(true); }
bool DesktopTarget::screenshot(const std::string& file, std::string& error) {
    return program_.screenshot(file, error);
}

// --- 2. Set-up ---

int Program::setUp() {
    if (int status = findFolders(); status != 0) return status;
    if (int status = openScript(); status != 0) return status;
    if (int status = chooseSeed(); status != 0) return status;
    if (hooks_.makeInspector) inspector_ = hooks_.makeInspector();
    if (script_) {
        target_ = std::make_unique<DesktopTarget>(*this, inspector_.get());
        runner_ = std::make_unique<automation::ScriptRunner>(*script_, *target_);
    }
    if (int status = bringUpGame(); status != 0) return status;
    showStartNotices();
    return 0;
}

int Program::findFolders() {
    if (!o_.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        complain("there is no display (DISPLAY and WAYLAND_DISPLAY are not set); "
                 "run with --headless to play without a window");
        return 1;
    }
    assetsDir_ = findAssetsDir(o_.assetsDir, programDir(), kSourceAssets);
    if (assetsDir_.empty()) {
        complain(o_.assetsDir.empty()
                     ? "cannot find the assets folder (looked beside the program and in the source tree); "
                       "give it with --assets DIR"
                     : "--assets " + o_.assetsDir + ": not a folder");
        return 1;
    }
    fixedStep_ = o_.headless || !o_.script.empty() || !o_.screenshot.empty() || o_.frames.has_value() ||
                 !o_.record.empty();
    return setUpDataDir();
}

int Program::setUpDataDir() {
    std::error_code ec;
    if (o_.dataDir.empty() && fixedStep_ && o_.record.empty()) {
        // An automated run never touches the player's own data.
        temporaryDataDir_ = std::make_unique<TemporaryDataDir>();
        if (temporaryDataDir_->empty()) {
            temporaryDataDir_.reset();
            complain("cannot make a temporary data folder; give one with --data-dir DIR");
            return 1;
        }
        dataDir_ = temporaryDataDir_->path();
        std::fprintf(stderr, "%s: automated run: using a fresh temporary data folder %s (removed at the end; "
                     "--data-dir DIR keeps one)\n", kProgram, dataDir_.c_str());
        return 0;
    }
    dataDir_ = o_.dataDir.empty() ? defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                                  : o_.dataDir;
    if (o_.dataDir.empty()) {
        const int moved = adoptOldData(dataDir_);
        if (moved > 0) PT_LOGI(kTag, "moved the player's data of an older version into %s", dataDir_.c_str());
        if (moved < 0) {
            // Played where it is rather than started afresh beside it.
            dataDir_ = fs::path(dataDir_).parent_path().string();
            PT_LOGW(kTag, "cannot move an older version's data into its own folder; playing on in %s",
                    dataDir_.c_str());
        }
    }
    fs::create_directories(dataDir_, ec);
    const bool exists = fs::is_directory(dataDir_, ec);
    if (exists && folderWritable(dataDir_)) return 0;
    const std::string why = exists ? "cannot be written" : "cannot be created";
    if (!o_.dataDir.empty()) {
        complain("--data-dir " + dataDir_ + ": the folder " + why +
                 ", so the game could not keep your progress; give a folder you can write");
        return 1;
    }
    // The player's default folder: play on, and say on screen that nothing is kept.
    storageWarning_ = "Progress will not be saved: " + dataDir_ + " " + why;
    complain(storageWarning_);
    return 0;
}

int Program::openScript() {
    if (o_.script.empty()) return 0;
    if (o_.script == "-") {
        script_ = std::make_unique<automation::DescriptorSource>("stdin", 0);
        return 0;
    }
    std::string error;
    script_ = automation::TextSource::fromFile(o_.script, error);
    if (script_) return 0;
    complain(error);
    return 2;
}

int Program::chooseSeed() {
    // Automated runs keep the generator's fixed default so they repeat; a
    // player gets a new game each time unless --seed says otherwise.
    const bool automated = o_.headless || !o_.script.empty() || !o_.screenshot.empty() || o_.frames.has_value();
    seed_ = o_.seed ? *o_.seed : automated ? 1 : startup::freshSeed();
    if (o_.record.empty()) return 0;
    std::string error;
    recorder_ = automation::ScriptRecorder::open(o_.record, seed_, error);
    if (recorder_) return 0;
    complain("--record: " + error);
    return 1;
}

// The start-up every backend runs (../startup/startup.h), with this one's
// window, mixer, SQLite store and desktop host.
int Program::bringUpGame() {
    // The mixer still runs (and decodes) without a sound card when headless.
    if (o_.headless && !std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    startup::Backend b;
    b.files = std::make_unique<engine::FileUtils>();
    b.files->addSearchPath(assetsDir_);
    b.files->setWritablePath(dataDir_);
    b.seed = seed_;
    b.makeApplication = [this] { return hooks_.startApplication ? hooks_.startApplication() : nullptr; };
    b.makeSurface = [this] { return makeWindow(); };
    b.makeAudio = [this] { return makeAudio(); };
    b.openStore = [this] { return openStore(); };
    b.installHost = [this] { installHost(); };
    b.viewNamed = [this](const std::string& name) {
        auto view = std::make_unique<WindowView>(name, *window_);
        view_ = view.get();
        return view;
    };
    const startup::Started started = startup::bringUp(b);
    app_ = started.application;
    if (!started.ok) {
        if (!started.error.empty()) complain(started.error);
        return 1;
    }
    window_->setTitle(hooks_.windowTitle.empty() ? engine::Director::instance().view()->name()
                                                 : hooks_.windowTitle);
    updateViewport();
    return 0;
}

bool Program::makeWindow() {
    engine::Director& d = engine::Director::instance();
    d.setClearColor(gl::kBarColour);
    WindowOptions wo;
    wo.title = hooks_.windowTitle.empty() ? hooks_.viewName : hooks_.windowTitle;
    wo.width = o_.windowWidth;
    wo.height = o_.windowHeight;
    if (wo.width == 0 && !o_.headless && !temporaryDataDir_) {
        if (auto remembered = loadWindowSize(dataDir_)) {
            wo.width = remembered->width;
            wo.height = remembered->height;
        }
    }
    wo.offscreen = o_.headless;
    wo.fullscreen = o_.fullscreen;
    wo.attributes = engine::Application::contextAttributes();
    std::string error;
    window_ = Window::create(wo, error);
    if (!window_) {
        complain(error);
        return false;
    }
    if (!o_.headless) {
        const std::string icon = d.files().fullPathFor(kIconFile);
        if (auto tex = icon.empty() ? nullptr : engine::Texture::load(icon))
            window_->setIcon(tex->width(), tex->height(), tex->pixels());
    }
    auto renderer = gl::GlRenderer::create();
    if (!renderer) {
        complain("the OpenGL ES 2 renderer cannot start (see the log above)");
        return false;
    }
    renderer_ = renderer.get();
    auto withCursor = std::make_unique<CursorRenderer>(std::move(renderer));
    cursor_ = withCursor.get();
    d.setRenderer(std::move(withCursor));
    auto view = std::make_unique<WindowView>(hooks_.viewName, *window_);
    view_ = view.get();
    d.setView(std::move(view));
    updateViewport();
    return true;
}

std::unique_ptr<engine::AudioEngine> Program::makeAudio() {
    auto audio = MixerAudio::create(startup::soundPath);
    audio_ = audio.get();
    // The sound log lets dumps say which sounds started (sound_log.h).
    return std::make_unique<automation::SoundLog>(std::move(audio));
}

// The store opens here, on the main thread, just before the host and the
// game, its first users. Opening it on a thread beside the window's creation
// saved tens of milliseconds, but made the leak checker of sanitized builds
// crash at exit whenever the process ran on a restricted set of CPUs
// (taskset, a container's cpuset), which failed the automated runs under
// test.
std::unique_ptr<engine::KeyValueStore> Program::openStore() {
    auto store = sqlite::SqliteStore::open((fs::path(dataDir_) / "store.db").string());
    if (store->inMemory() && storageWarning_.empty()) {
        if (!o_.dataDir.empty()) {
            complain("--data-dir " + dataDir_ + ": the store cannot be kept there (see the log above); "
                     "give a folder you can write");
            return nullptr;
        }
        storageWarning_ = "Progress will not be saved: " + dataDir_ + " cannot be written";
        complain(storageWarning_);
    }
    storeReadOnly_ = !store->readOnlySource().empty();
    if (store->anotherCopy())
        complain("another copy of the game is using " + dataDir_ +
                 "; this one shows the saved game but saves nothing (close the other copy to play here)");
    // A damaged store.db was kept aside and a new game started: the player
    // hears of it once, on screen, not only in the log.
    if (!store->setAsidePath().empty()) {
        setAsideNotice_ = "Saved data unreadable: a new game started\nOld file kept as " +
                          fs::path(store->setAsidePath()).filename().string();
        complain("the saved data could not be read (see the log above): kept as " + store->setAsidePath() +
                 "; a new game started");
    }
    return store;
}

void Program::installHost() {
    if (hooks_.installHost) {
        HostSetup setup{o_.hostConfig, dataDir_, [this] { quitAsked_ = true; }, storageWarning_};
        hooks_.installHost(setup);
        hostInstalled_ = true;
    } else if (!o_.hostConfig.empty()) {
        PT_LOGW(kTag, "--host-config %s ignored: this program has no desktop host", o_.hostConfig.c_str());
    }
}

// What the store found, told once the game runs.
void Program::showStartNotices() {
    if (storeReadOnly_) {
        const std::string message = "The data folder is read-only: progress will not be saved";
        PT_LOGW(kTag, "%s (%s)", message.c_str(), dataDir_.c_str());
        if (hooks_.tellPlayer) hooks_.tellPlayer(message);
    }
    if (!setAsideNotice_.empty() && hooks_.tellPlayer) hooks_.tellPlayer(setAsideNotice_);
}

// --- 3. Viewport, input, lifecycle and screenshots ---

void Program::updateViewport() {
    engine::Director& d = engine::Director::instance();
    d.updateResolution();
    const engine::Size px = window_->drawableSize();
    renderer_->setViewport(gl::fitFrame(static_cast<int>(px.width), static_cast<int>(px.height)));
}

void Program::updateCursor() {
    std::optional<engine::Vec2> at = finger_.cursor();
    engine::Director& d = engine::Director::instance();
    cursor_->setCursor(at ? std::optional<engine::Vec2>(d.screenToWorld(*at)) : std::nullopt);
}

void Program::apply(const InputAction& a) {
    engine::Director& d = engine::Director::instance();
    switch (a.kind) {
        case InputAction::Kind::Touch:
            if (recorder_) recorder_->touch(frames_, a.phase, a.id, a.screen);
            d.handleTouch(a.phase, a.id, a.screen);
            break;
        case InputAction::Kind::Key:
            if (recorder_ && !a.pressed) recorder_->key(frames_, a.key);
            d.handleKey(a.key, a.pressed);
            break;
        case InputAction::Kind::Background:
            if (recorder_ && !backgrounded_) recorder_->background(frames_);
            goBackground(false);
            break;
        case InputAction::Kind::Foreground:
            if (recorder_ && backgrounded_) recorder_->foreground(frames_);
            goForeground(false);
            break;
        case InputAction::Kind::Resized:
            updateViewport();
            break;
        case InputAction::Kind::Exposed:
            renderer_->invalidate();
            break;
        case InputAction::Kind::Quit:
            running_ = false;
            break;
    }
}

void Program::goBackground(bool always) {
    if (backgrounded_ && !always) return;
    backgrounded_ = true;
    engine::Director::instance().events().cancelAllTouches();
    if (app_) app_->onBackground();
}

void Program::goForeground(bool always) {
    if (!backgrounded_ && !always) return;
    backgrounded_ = false;
    if (app_) app_->onForeground();
}

bool Program::screenshot(const std::string& file, std::string& error) {
    engine::Director& d = engine::Director::instance();
    engine::DrawList list = d.drawScene();  // what the next frame would show
    // The keyboard's cursor too, as the window shows it.
    if (const std::optional<engine::Vec2>& at = cursor_->cursor()) CursorRenderer::addCursor(list, *at);
    const engine::Size visible = d.visibleSize();
    gl::Image img = renderer_->renderToImage(
        list, engine::FrameInfo{d.visibleOrigin(), visible, d.clearColor()},
        static_cast<int>(visible.width + 0.5f), static_cast<int>(visible.height + 0.5f));
    return writePng(file, img, error);
}

// --- 4. The frame loop ---

void Program::applyEvents() {
    engine::Director& d = engine::Director::instance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        actions_.clear();
        const PointerMapping mapping{window_->windowSize(), window_->drawableSize(), renderer_->viewport(),
                                     d.visibleSize()};
        const bool keyEvent = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
        if (keyEvent && e.key.keysym.sym == SDLK_F11) {
            if (e.type == SDL_KEYDOWN && !e.key.repeat) window_->setFullscreen(!window_->fullscreen());
            continue;
        }
        bool handled = false;
        if (keyEvent && hooks_.keyboardLayout && !input_.mouseDown()) {
            if (std::optional<KeyboardLayout> layout = hooks_.keyboardLayout()) {
                layout->screen = d.visibleSize();
                handled = finger_.handleKey(e.key, *layout, actions_);
            }
        }
        if (!handled) {
            if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN) finger_.mouseUsed();
            input_.translate(e, mapping, actions_);
            // Going to the background ends a held piece's touch too.
            for (const InputAction& a : actions_)
                if (a.kind == InputAction::Kind::Background) {
                    std::vector<InputAction> cancelled;
                    finger_.cancel(cancelled);
                    actions_.insert(actions_.begin(), cancelled.begin(), cancelled.end());
                    break;
                }
        }
        for (const InputAction& a : actions_) apply(a);
    }
    updateCursor();
}

void Program::loop() {
    engine::Director& d = engine::Director::instance();
    const uint64_t ticksPerSecond = SDL_GetPerformanceFrequency();
    uint64_t last = SDL_GetPerformanceCounter();

    while (running_) {
        const bool scripted = runner_ && !runner_->done();
        if (!d.isAnimating() && !scripted && !o_.headless) {
            // Nothing to draw: sleep until something happens.
            SDL_WaitEventTimeout(nullptr, 250);
        }
        applyEvents();
        if (quitAsked_) running_ = false;
        if (!running_) break;

        if (scripted) {
            automation::ScriptRunner::Status s = runner_->step();
            if (s == automation::ScriptRunner::Status::Idle) {
                runner_->waitForInput(o_.headless ? 100 : 10);
                last = SDL_GetPerformanceCounter();
                continue;
            }
            if (runner_->done()) break;
        }

        const uint64_t frameStart = SDL_GetPerformanceCounter();
        const float interval = startup::frameInterval();
        if (d.isAnimating()) {
            float dt = interval;
            if (!fixedStep_) {
                dt = static_cast<float>(static_cast<double>(frameStart - last) / ticksPerSecond);
                dt = std::clamp(dt, 0.0f, 0.1f);
            }
            last = frameStart;
            if (fixedStep_ && hooks_.settleHost) hooks_.settleHost();
            d.mainLoop(dt);
            // A frame equal to the one on screen was not drawn again: the
            // window keeps showing it.
            if (renderer_->lastFrameDrawn()) window_->swap();
            ++frames_;
        } else {
            last = frameStart;
            if (scripted) {
                ++frames_;  // a script's wait still counts while in the background
            } else if (o_.headless) {
                // No events to wait for: stand still for a frame, so the run
                // still reaches its frame count or screenshot.
                SDL_Delay(static_cast<uint32_t>(interval * 1000));
                ++frames_;
            }
        }
        if (o_.frames && frames_ >= *o_.frames) break;
        if (!o_.screenshot.empty() && !runner_ && frames_ >= kScreenshotFrames) break;

        if (!o_.headless) {
            // Vsync normally paces us; this covers drivers without it.
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
            const double rest = interval - spent;
            if (rest > 0.002) SDL_Delay(static_cast<uint32_t>(rest * 1000));
        }
    }
}

// --- 5. Shutdown ---

int Program::shutDown(int status) {
    engine::Director* d = engine::Director::current();
    if (d && window_ && renderer_) {
        if (!o_.screenshot.empty()) {
            std::string error;
            if (!screenshot(o_.screenshot, error)) {
                complain("--screenshot: " + error);
                if (status == 0) status = 1;
            }
        }
        if (!o_.dumpState.empty()) {
            std::string json = automation::buildStateDump(inspector_.get()) + "\n";
            engine::FileUtils& files = d->files();
            std::string path = fs::absolute(o_.dumpState).string();
            if (!files.writeFile(path, json)) {
                complain("--dump-state: cannot write " + o_.dumpState);
                if (status == 0) status = 1;
            }
        }
        // Closing is a save point: the game saves on the background hook.
        if (app_ && !backgrounded_) goBackground(false);
    }
    if (recorder_) recorder_->finish(frames_);
    recorder_.reset();
    if (window_ && !o_.headless && !temporaryDataDir_ && storageWarning_.empty() &&
        !window_->fullscreen()) {
        const engine::Size size = window_->windowSize();
        if (!saveWindowSize(dataDir_, {static_cast<int>(size.width), static_cast<int>(size.height)}))
            PT_LOGW(kTag, "cannot remember the window's size in %s", dataDir_.c_str());
    }
    if (hostInstalled_ && hooks_.uninstallHost) hooks_.uninstallHost();
    runner_.reset();
    target_.reset();
    inspector_.reset();
    // Nothing heard is drained at exit (a sound still playing fades out).
    if (audio_) audio_->quit();
    // Scenes, the renderer (GL objects), audio and store go with the director,
    // while the GL context is still current.
    engine::Director::reset();
    audio_ = nullptr;
    renderer_ = nullptr;
    cursor_ = nullptr;
    view_ = nullptr;
    if (app_ && hooks_.endApplication) hooks_.endApplication();
    app_ = nullptr;
    window_.reset();
    temporaryDataDir_.reset();
    return status;
}

int Program::run() {
    int status = setUp();
    if (status != 0) return shutDown(status);
    loop();
    if (runner_ && runner_->status() == automation::ScriptRunner::Status::Failed) {
        complain(runner_->error());
        status = runner_->exitStatus();
    }
    return shutDown(status);
}

}  // namespace

int runDesktopProgram(const CommandLine& options, const ProgramHooks& hooks) {
#ifdef __GLIBC__
    // One malloc arena for every thread. The image decoders' buffers are
    // freed on the main thread once uploaded; with an arena per thread that
    // memory stayed with the decoders' arenas, unused, for the rest of the
    // run (about 12 MB of a 64 s session's peak RSS in a window). The threads
    // allocate little and seldom, so sharing costs no measurable time.
    mallopt(M_ARENA_MAX, 1);
#endif
    Program program(options, hooks);
    return program.run();
}

}  // namespace sdl
