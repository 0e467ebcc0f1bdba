// The desktop program's set-up, frame loop and shutdown. Sections:
//   1. Set-up (folders, services, window, application)
//   2. The automation target (script commands on this backend)
//   3. The frame loop
//   4. Shutdown
#include "platform/backends/sdl/desktop_program.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/automation/line_source.h"
#include "platform/automation/script_runner.h"
#include "platform/automation/state_dump.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sdl/input.h"
#include "platform/backends/sdl/mixer_audio.h"
#include "platform/backends/sdl/paths.h"
#include "platform/backends/sdl/screenshot.h"
#include "platform/backends/sdl/sqlite_store.h"
#include "platform/backends/sdl/window.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace fs = std::filesystem;

namespace sdl {
namespace {
constexpr const char* kTag = "desktop";
constexpr const char* kProgram = "puzzletessra";
// Without a script, --screenshot is taken after about 4 s of frames.
constexpr long kScreenshotFrames = 240;

#ifdef PT_ASSETS_DIR
constexpr const char* kSourceAssets = PT_ASSETS_DIR;
#else
constexpr const char* kSourceAssets = "";
#endif

void complain(const std::string& message) { std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str()); }

class Program;

// --- 2. The automation target ---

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

private:
    int setUp();
    void loop();
    void applyEvents();
    void updateViewport();
    int shutDown(int status);

    const CommandLine& o_;
    const ProgramHooks& hooks_;
    std::string assetsDir_, dataDir_;
    engine::Application* app_ = nullptr;  // made and destroyed through the hooks
    std::unique_ptr<Window> window_;
    GlRenderer* renderer_ = nullptr;  // owned by the director
    WindowView* view_ = nullptr;      // owned by the director
    std::unique_ptr<automation::Inspector> inspector_;
    std::unique_ptr<automation::LineSource> script_;
    std::unique_ptr<DesktopTarget> target_;
    std::unique_ptr<automation::ScriptRunner> runner_;
    InputTranslator input_;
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

// --- 1. Set-up ---

int Program::setUp() {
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
    dataDir_ = o_.dataDir.empty() ? defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                                  : o_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (!fs::is_directory(dataDir_, ec)) {
        complain("cannot create the data folder " + dataDir_);
        return 1;
    }

    if (!o_.script.empty()) {
        if (o_.script == "-") {
            script_ = std::make_unique<automation::DescriptorSource>("stdin", 0);
        } else {
            std::string error;
            script_ = automation::TextSource::fromFile(o_.script, error);
            if (!script_) {
                complain(error);
                return 2;
            }
        }
    }
    fixedStep_ = o_.headless || script_ != nullptr || !o_.screenshot.empty() || o_.frames.has_value();

    // The mixer still runs (and decodes) without a sound card when headless.
    if (o_.headless && !std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");

    engine::Director::reset();
    engine::Director& d = engine::Director::instance();
    auto files = std::make_unique<engine::FileUtils>();
    files->addSearchPath(assetsDir_);
    files->setWritablePath(dataDir_);
    d.setFiles(std::move(files));
    auto store = SqliteStore::open((fs::path(dataDir_) / "store.db").string());
    const bool storeReadOnly = !store->readOnlySource().empty();
    d.setStore(std::move(store));
    if (o_.seed) engine::Random::seedAll(*o_.seed);

    app_ = hooks_.startApplication ? hooks_.startApplication() : nullptr;
    if (!app_) {
        complain("no application to run");
        return 1;
    }
    app_->initContextAttributes();
    app_->onPrepare();  // may start decoding on other threads while the window is made

    WindowOptions wo;
    wo.title = kProgram;
    wo.width = o_.windowWidth;
    wo.height = o_.windowHeight;
    wo.offscreen = o_.headless;
    wo.attributes = engine::Application::contextAttributes();
    std::string error;
    window_ = Window::create(wo, error);
    if (!window_) {
        complain(error);
        return 1;
    }
    auto renderer = GlRenderer::create();
    if (!renderer) {
        complain("the OpenGL ES 2 renderer cannot start (see the log above)");
        return 1;
    }
    renderer_ = renderer.get();
    d.setRenderer(std::move(renderer));
    auto view = std::make_unique<WindowView>(hooks_.viewName, *window_);
    view_ = view.get();
    d.setView(std::move(view));
    updateViewport();
    d.setAudio(MixerAudio::create([](const std::string& file) {
        engine::Director* dir = engine::Director::current();
        return dir ? dir->files().fullPathFor(file) : std::string();
    }));

    if (hooks_.installHost) {
        HostSetup setup{o_.hostConfig, dataDir_, [this] { quitAsked_ = true; }};
        hooks_.installHost(setup);
        hostInstalled_ = true;
    } else if (!o_.hostConfig.empty()) {
        PT_LOGW(kTag, "--host-config %s ignored: this program has no desktop host", o_.hostConfig.c_str());
    }
    if (hooks_.makeInspector) inspector_ = hooks_.makeInspector();
    if (script_) {
        target_ = std::make_unique<DesktopTarget>(*this, inspector_.get());
        runner_ = std::make_unique<automation::ScriptRunner>(*script_, *target_);
    }

    if (!app_->onStart()) {
        complain("the game did not start (see the log above)");
        return 1;
    }
    if (d.view() != view_) {
        // The application installed a view of its own; keep its name, draw
        // into the window.
        std::string name = d.view() ? d.view()->name() : hooks_.viewName;
        PT_LOGW(kTag, "the application replaced the window's view; using the window as \"%s\"",
                name.c_str());
        auto ours = std::make_unique<WindowView>(name, *window_);
        view_ = ours.get();
        d.setView(std::move(ours));
    }
    window_->setTitle(d.view()->name());
    updateViewport();
    if (storeReadOnly) {
        const std::string message = "The data folder is read-only: progress will not be saved";
        PT_LOGW(kTag, "%s (%s)", message.c_str(), dataDir_.c_str());
        if (hooks_.tellPlayer) hooks_.tellPlayer(message);
    }
    return 0;
}

void Program::updateViewport() {
    engine::Director& d = engine::Director::instance();
    d.updateResolution();
    const engine::Size px = window_->drawableSize();
    renderer_->setViewport({0, 0, static_cast<int>(px.width), static_cast<int>(px.height)});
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
    const engine::DrawList& list = d.drawScene();  // what the next frame would show
    const engine::Size visible = d.visibleSize();
    Image img = renderer_->renderToImage(
        list, engine::FrameInfo{d.visibleOrigin(), visible, d.clearColor()},
        static_cast<int>(visible.width + 0.5f), static_cast<int>(visible.height + 0.5f));
    return writePng(file, img, error);
}

// --- 3. The frame loop ---

void Program::applyEvents() {
    engine::Director& d = engine::Director::instance();
    PointerMapping mapping{window_->windowSize(), window_->drawableSize(), renderer_->viewport(),
                           d.visibleSize()};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        actions_.clear();
        input_.translate(e, mapping, actions_);
        for (const InputAction& a : actions_) {
            switch (a.kind) {
                case InputAction::Kind::Touch:
                    d.handleTouch(a.phase, a.id, a.screen);
                    break;
                case InputAction::Kind::Key:
                    d.handleKey(a.key, a.pressed);
                    break;
                case InputAction::Kind::Background:
                    goBackground(false);
                    break;
                case InputAction::Kind::Foreground:
                    goForeground(false);
                    break;
                case InputAction::Kind::Resized:
                    updateViewport();
                    mapping = {window_->windowSize(), window_->drawableSize(), renderer_->viewport(),
                               d.visibleSize()};
                    break;
                case InputAction::Kind::Exposed:
                    renderer_->invalidate();
                    break;
                case InputAction::Kind::Quit:
                    running_ = false;
                    break;
            }
        }
    }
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
        const float interval = d.frameInterval() > 0 ? d.frameInterval() : 1.0f / 60;
        if (d.isAnimating()) {
            float dt = interval;
            if (!fixedStep_) {
                dt = static_cast<float>(static_cast<double>(frameStart - last) / ticksPerSecond);
                dt = std::clamp(dt, 0.0f, 0.1f);
            }
            last = frameStart;
            if (scripted && hooks_.settleHost) hooks_.settleHost();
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

// --- 4. Shutdown ---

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
    if (hostInstalled_ && hooks_.uninstallHost) hooks_.uninstallHost();
    runner_.reset();
    target_.reset();
    inspector_.reset();
    // Scenes, the renderer (GL objects), audio and store go with the director,
    // while the GL context is still current.
    engine::Director::reset();
    renderer_ = nullptr;
    view_ = nullptr;
    if (app_ && hooks_.endApplication) hooks_.endApplication();
    app_ = nullptr;
    window_.reset();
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
    Program program(options, hooks);
    return program.run();
}

}  // namespace sdl
