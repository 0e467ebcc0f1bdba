// The browser program's set-up, input, frame loop and automation. Sections:
//   1. The page's glue (functions of web_glue.js)
//   2. The program: set-up (the start-up every backend runs, with the
//      page's canvas, sound, store and host), canvas size, lifecycle, input
//   3. The frame loop
//   4. Automation
//   5. emscripten's callbacks (each gets the program as its user data), and
//      the start that installs them
//   6. Functions the page calls (exported)
#include "platform/backends/web/web_program.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/automation/line_source.h"
#include "platform/automation/script_runner.h"
#include "platform/automation/state_dump.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/startup/startup.h"
#include "platform/backends/voices/voice_audio.h"
#include "platform/backends/web/browser_store.h"
#include "platform/backends/web/pointer_input.h"
#include "platform/backends/web/web_audio_output.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"

// --- 1. The page's glue ---
extern "C" {
void pt_glue_first_frame();
void pt_glue_show_paused();
void pt_glue_hide_paused();
void pt_glue_canvas_origin(const char* canvas, double* left, double* top);
void pt_glue_log(int level, const char* text);
int pt_glue_files_arriving();
}

namespace web {
namespace {
constexpr const char* kTag = "web";
constexpr float kMaxFrameSeconds = 0.1f;
// Frames an automated page may run in one animation frame, so a script's
// waits do not take longer than they say.
constexpr int kAutomatedFramesPerTick = 8;

class Program;

// The drawing buffer of the canvas.
class CanvasView : public engine::View {
public:
    CanvasView(std::string name, engine::Size* pixels) : View(std::move(name)), pixels_(pixels) {}
    engine::Size frameSize() const override { return *pixels_; }

private:
    engine::Size* pixels_;
};

class PageTarget : public automation::DirectorTarget {
public:
    PageTarget(Program& program, automation::Inspector* inspector) : DirectorTarget(inspector), program_(program) {}
    void background() override;
    void foreground() override;
    bool screenshot(const std::string&, std::string& error) override {
        error = "screenshots of the page are taken by the browser (its screenshot of the canvas)";
        return false;
    }

private:
    Program& program_;
};

// --- 2. The program ---

class Program {
public:
    Program(const PageOptions& o, const ProgramHooks& hooks) : o_(o), hooks_(hooks) {}
    bool start();

    void resize();
    void goBackground();
    void goForeground();
    void quit();
    // Another tab took the game over: this one has saved, and stops for good.
    void yieldGame();
    // The browser took the WebGL context away (a phone's GPU reset, too many
    // contexts) and gave it back: a new renderer uploads every texture again.
    void contextRestored();
    void touches(std::vector<TouchAction>& actions);
    void key(engine::KeyCode code, bool pressed);
    bool tick(double nowMs);

    PointerInput& pointer() { return pointer_; }
    const std::string& canvas() const { return o_.canvas; }

    // Automation.
    void addScript(const std::string& text);
    int scriptState() const;
    std::string takeOutput();
    std::string dump();
    const std::string& scriptError() const { return scriptError_; }

private:
    bool makeCanvas();
    std::unique_ptr<engine::AudioEngine> makeSound();

    PageOptions o_;
    ProgramHooks hooks_;
    engine::Application* app_ = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    gl::GlRenderer* renderer_ = nullptr;  // owned by the director
    engine::Size pixels_{720, 1280};
    engine::Size css_{720, 1280};
    PointerInput pointer_;
    std::unique_ptr<automation::Inspector> inspector_;
    automation::QueueSource script_{"page"};
    std::unique_ptr<PageTarget> target_;
    std::unique_ptr<automation::ScriptRunner> runner_;
    automation::ScriptRunner::Status lastStatus_ = automation::ScriptRunner::Status::Idle;
    std::FILE* out_ = nullptr;
    char* outBuffer_ = nullptr;
    size_t outSize_ = 0, outTaken_ = 0;
    std::string scriptError_;
    bool backgrounded_ = false;
    bool quitPaused_ = false;
    bool yielded_ = false;
    bool firstFrame_ = true;
    double lastMs_ = -1;
};

// The page fetches most assets while the loading screen plays (index.html):
// until they are all there, the files and the sound know that a missing
// file may still come.
// Whether the page is still fetching some of the game's files (the rest of
// the pictures, the sounds): asked by the files and by the voices.
bool filesArriving() { return pt_glue_files_arriving() > 0; }

void PageTarget::background() { program_.goBackground(); }
void PageTarget::foreground() { program_.goForeground(); }

bool Program::start() {
    // The log at the console's own levels (standard error would make every
    // line a warning).
    engine::log::setSink([](engine::log::Level level, const std::string& tag, const std::string& message) {
        if (level < engine::log::Level::Info) return;
        pt_glue_log(static_cast<int>(level), (tag + ": " + message).c_str());
    });
    if (hooks_.makeInspector) inspector_ = hooks_.makeInspector();
    out_ = open_memstream(&outBuffer_, &outSize_);
    target_ = std::make_unique<PageTarget>(*this, inspector_.get());
    runner_ = std::make_unique<automation::ScriptRunner>(script_, *target_, out_ ? out_ : stdout);

    // The start-up every backend runs (../startup/startup.h), with the
    // page's canvas, Web Audio, the browser store and the web host.
    startup::Backend b;
    std::error_code ec;
    std::filesystem::create_directories(o_.dataDir, ec);
    b.files = std::make_unique<engine::FileUtils>();
    b.files->addSearchPath(o_.assetsDir);
    b.files->setWritablePath(o_.dataDir);
    b.files->setArriving(filesArriving);
    // A player's page deals a new game each time, ?seed=N repeats one
    // exactly, and an automated page without a seed keeps seed 1 (as the
    // desktop's automated runs do).
    b.seed = o_.seed ? o_.seed : o_.automate ? std::optional<uint64_t>(1) : std::nullopt;
    b.makeApplication = [this] { return hooks_.startApplication ? hooks_.startApplication() : nullptr; };
    b.makeSurface = [this] { return makeCanvas(); };
    b.makeAudio = [this] { return makeSound(); };
    b.openStore = [] { return BrowserStore::open(makeLocalStorageMedium()); };
    b.installHost = [this] {
        if (hooks_.installHost) hooks_.installHost(HostSetup{o_.configFile, o_.query, [this] { quit(); }});
    };
    b.viewNamed = [this](const std::string& name) { return std::make_unique<CanvasView>(name, &pixels_); };
    const startup::Started started = startup::bringUp(b);
    app_ = started.application;
    if (!started.ok) {
        if (!started.error.empty()) PT_LOGE(kTag, "%s", started.error.c_str());
        return false;
    }
    emscripten_set_window_title(engine::Director::instance().view()->name().c_str());
    resize();
    return true;
}

// The WebGL context on the canvas, the renderer and the canvas's view.
bool Program::makeCanvas() {
    const engine::ContextAttributes a = engine::Application::contextAttributes();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = false;  // the renderer keeps the target opaque; nothing shows through
    attrs.depth = a.depth > 0;
    attrs.stencil = a.stencil > 0;
    attrs.antialias = a.multisamplingCount > 0;
    attrs.premultipliedAlpha = false;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    context_ = emscripten_webgl_create_context(o_.canvas.c_str(), &attrs);
    if (context_ <= 0) {
        PT_LOGE(kTag, "this browser cannot draw WebGL on %s (error %d)", o_.canvas.c_str(), static_cast<int>(context_));
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    auto renderer = gl::GlRenderer::create();
    if (!renderer) {
        PT_LOGE(kTag, "the WebGL renderer cannot start (see above)");
        return false;
    }
    renderer_ = renderer.get();
    engine::Director& d = engine::Director::instance();
    d.setRenderer(std::move(renderer));
    d.setView(std::make_unique<CanvasView>(hooks_.viewName, &pixels_));
    resize();
    return true;
}

// The voices on Web Audio, installed as they are: no sound log in front, so
// the page's dumps list no sounds.
std::unique_ptr<engine::AudioEngine> Program::makeSound() {
    auto audio = std::make_unique<voices::VoiceAudio>(makeWebAudioOutput(), startup::soundPath);
    audio->setArriving(filesArriving);
    return audio;
}

void Program::resize() {
    double cw = 0, ch = 0;
    emscripten_get_element_css_size(o_.canvas.c_str(), &cw, &ch);
    if (cw < 1 || ch < 1) {
        cw = 720;
        ch = 1280;
    }
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    const int pw = std::max(1, static_cast<int>(std::lround(cw * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(ch * ratio)));
    emscripten_set_canvas_element_size(o_.canvas.c_str(), pw, ph);
    css_ = {static_cast<float>(cw), static_cast<float>(ch)};
    pixels_ = {static_cast<float>(pw), static_cast<float>(ph)};
    engine::Director& d = engine::Director::instance();
    d.updateResolution();
    if (renderer_) renderer_->setViewport({0, 0, pw, ph});
    pointer_.setMapping(css_, d.visibleSize());
}

void Program::goBackground() {
    if (backgrounded_) return;
    backgrounded_ = true;
    std::vector<TouchAction> cancelled;
    pointer_.cancelAll(cancelled);
    touches(cancelled);
    engine::Director::instance().events().cancelAllTouches();
    if (app_) app_->onBackground();
}

void Program::goForeground() {
    if (!backgrounded_ || yielded_) return;
    backgrounded_ = false;
    lastMs_ = -1;  // the time away is not a frame
    if (quitPaused_) {
        quitPaused_ = false;
        pt_glue_hide_paused();
    }
    if (app_) app_->onForeground();
}

void Program::quit() {
    // A page cannot close itself: the game has saved; wait for the player.
    goBackground();
    quitPaused_ = true;
    pt_glue_show_paused();
}

void Program::yieldGame() {
    if (yielded_) return;
    goBackground();  // the save point: the other tab may still read it
    yielded_ = true;
    if (quitPaused_) {
        quitPaused_ = false;
        pt_glue_hide_paused();
    }
}

void Program::contextRestored() {
    engine::Director& d = engine::Director::instance();
    // The old renderer's GL objects went with the lost context.
    d.setRenderer(nullptr);
    renderer_ = nullptr;
    emscripten_webgl_make_context_current(context_);
    // Deleting the old objects left errors behind (they belonged to the
    // lost context); the new renderer starts from a clean slate.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {}
    // Extensions are enabled per context and must be asked for again.
    emscripten_webgl_enable_extension(context_, "OES_element_index_uint");
    auto renderer = gl::GlRenderer::create();
    if (!renderer) {
        PT_LOGE(kTag, "the WebGL context came back but the renderer cannot start again");
        return;
    }
    renderer_ = renderer.get();
    d.setRenderer(std::move(renderer));
    resize();
    PT_LOGI(kTag, "the WebGL context was lost and is back; textures are uploaded again");
}

void Program::touches(std::vector<TouchAction>& actions) {
    engine::Director& d = engine::Director::instance();
    for (const TouchAction& a : actions) d.handleTouch(a.phase, a.id, a.screen);
    actions.clear();
}

void Program::key(engine::KeyCode code, bool pressed) { engine::Director::instance().handleKey(code, pressed); }

// --- 3. The frame loop ---

bool Program::tick(double nowMs) {
    engine::Director& d = engine::Director::instance();
    const float interval = startup::frameInterval();
    int scripted = 0;
    for (;;) {
        lastStatus_ = runner_->step();
        if (lastStatus_ != automation::ScriptRunner::Status::RunFrame) break;
        // A script lets one frame of exactly 1/60 s pass (in the background
        // it still counts, as on the desktop).
        if (d.isAnimating()) d.mainLoop(interval);
        ++scripted;
        if (!o_.automate || scripted >= kAutomatedFramesPerTick) break;
    }
    if (out_) std::fflush(out_);
    if (runner_->done()) {
        // A finished or failed script leaves the page running; a new one
        // starts from a fresh runner.
        if (runner_->status() == automation::ScriptRunner::Status::Failed) {
            PT_LOGE(kTag, "%s", runner_->error().c_str());
            // The rest of a failed script is dropped.
            std::string rest;
            while (script_.next(rest) == automation::LineSource::Result::Line) {}
        }
        scriptError_ = runner_->error();
        runner_ = std::make_unique<automation::ScriptRunner>(script_, *target_, out_ ? out_ : stdout);
        lastStatus_ = automation::ScriptRunner::Status::Idle;
    }
    if (scripted == 0 && !o_.automate && d.isAnimating()) {
        float dt = lastMs_ < 0 ? interval : static_cast<float>((nowMs - lastMs_) / 1000.0);
        dt = std::clamp(dt, 0.0f, kMaxFrameSeconds);
        d.mainLoop(dt);
        scripted = 1;
    }
    lastMs_ = nowMs;
    // An automated page is live from its first animation frame, drawn or not.
    if ((scripted > 0 || o_.automate) && firstFrame_) {
        firstFrame_ = false;
        pt_glue_first_frame();
    }
    return true;
}

// --- 4. Automation ---

void Program::addScript(const std::string& text) {
    scriptError_.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        script_.push(line);
        start = end + 1;
    }
}

int Program::scriptState() const {
    switch (lastStatus_) {
        case automation::ScriptRunner::Status::RunFrame: return 1;  // running
        default: return 0;                                          // waiting for lines
    }
}

std::string Program::takeOutput() {
    if (!out_) return {};
    std::fflush(out_);
    std::string s(outBuffer_ + outTaken_, outSize_ - outTaken_);
    outTaken_ = outSize_;
    return s;
}

std::string Program::dump() { return automation::buildStateDump(inspector_.get()); }

// --- 5. emscripten's callbacks ---

engine::Vec2 cssPoint(const EmscriptenMouseEvent* e) {
    return {static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
}

// Each callback's user data is the page's program.
Program& programOf(void* user) { return *static_cast<Program*>(user); }

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    Program& program = programOf(user);
    std::vector<TouchAction> out;
    PointerInput& p = program.pointer();
    // Moves and releases are heard on the whole window, so a drag that
    // leaves the canvas still ends; their positions are made relative to it.
    engine::Vec2 at = cssPoint(e);
    if (type != EMSCRIPTEN_EVENT_MOUSEDOWN) {
        double left = 0, top = 0;
        pt_glue_canvas_origin(program.canvas().c_str(), &left, &top);
        at = {static_cast<float>(e->clientX - left), static_cast<float>(e->clientY - top)};
    }
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN: p.mouseDown(at, out); break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            // A button released outside the window sends no mouseup here: the
            // first move without it ends the touch.
            if (p.mouseIsDown() && !(e->buttons & 1))
                p.mouseUp(at, out);
            else
                p.mouseMove(at, out);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP: p.mouseUp(at, out); break;
        default: break;
    }
    const bool used = !out.empty();
    program.touches(out);
    return used;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    Program& program = programOf(user);
    std::vector<TouchAction> out;
    PointerInput& p = program.pointer();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const engine::Vec2 at{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: p.fingerDown(t.identifier, at, out); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: p.fingerMove(t.identifier, at, out); break;
            case EMSCRIPTEN_EVENT_TOUCHEND: p.fingerUp(t.identifier, at, false, out); break;
            case EMSCRIPTEN_EVENT_TOUCHCANCEL: p.fingerUp(t.identifier, at, true, out); break;
            default: break;
        }
    }
    program.touches(out);
    return true;  // no scrolling, zooming or mouse events made from touches
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    if (e->repeat) return false;
    engine::KeyCode code = engine::KeyCode::Unknown;
    if (std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "GoBack") == 0 ||
        std::strcmp(e->key, "BrowserBack") == 0)
        code = engine::KeyCode::Back;
    else if (std::strcmp(e->key, "Enter") == 0)
        code = engine::KeyCode::Enter;
    else if (std::strcmp(e->key, " ") == 0)
        code = engine::KeyCode::Space;
    if (code == engine::KeyCode::Unknown) return false;
    programOf(user).key(code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return true;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
    programOf(user).resize();
    return false;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    if (e->hidden)
        programOf(user).goBackground();
    else
        programOf(user).goForeground();
    return false;
}

EM_BOOL onContextLost(int, const void*, void*) {
    PT_LOGW(kTag, "the WebGL context is lost; drawing waits until the browser gives it back");
    return true;  // asks the browser to restore it
}

EM_BOOL onContextRestored(int, const void*, void* user) {
    programOf(user).contextRestored();
    return true;
}

EM_BOOL onFrame(double now, void* user) { return programOf(user).tick(now); }

// The page's program. The functions the page calls (section 6) take no user
// data, so they find it here once it has started.
struct Page {
    std::unique_ptr<Program> program;  // kept when its start failed: the director may still point into it
    bool started = false;
};

Page& page() {
    static Page p;
    return p;
}

Program* startedProgram() { return page().started ? page().program.get() : nullptr; }

}  // namespace

bool startWebProgram(const PageOptions& options, const ProgramHooks& hooks) {
    Page& p = page();
    p.program = std::make_unique<Program>(options, hooks);
    if (!p.program->start()) return false;
    p.started = true;
    void* program = p.program.get();
    const char* canvas = options.canvas.c_str();
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousedown_callback(canvas, program, true, onMouse);
    emscripten_set_mousemove_callback(window, program, true, onMouse);
    emscripten_set_mouseup_callback(window, program, true, onMouse);
    emscripten_set_touchstart_callback(canvas, program, true, onTouch);
    emscripten_set_touchmove_callback(canvas, program, true, onTouch);
    emscripten_set_touchend_callback(canvas, program, true, onTouch);
    emscripten_set_touchcancel_callback(canvas, program, true, onTouch);
    emscripten_set_keydown_callback(window, program, true, onKey);
    emscripten_set_keyup_callback(window, program, true, onKey);
    emscripten_set_resize_callback(window, program, true, onResize);
    emscripten_set_visibilitychange_callback(program, true, onVisibility);
    emscripten_set_webglcontextlost_callback(canvas, program, true, onContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, program, true, onContextRestored);
    emscripten_request_animation_frame_loop(onFrame, program);
    return true;
}

}  // namespace web

// --- 6. Functions the page calls ---
extern "C" {

EMSCRIPTEN_KEEPALIVE void pt_web_script(const char* text) {
    if (web::Program* p = web::startedProgram(); p && text) p->addScript(text);
}

// 1 while a script is running, 0 when it waits for more lines.
EMSCRIPTEN_KEEPALIVE int pt_web_script_state() {
    web::Program* p = web::startedProgram();
    return p ? p->scriptState() : 0;
}

// What the scripts printed since the last call ("dump" lines).
EMSCRIPTEN_KEEPALIVE const char* pt_web_script_output() {
    static std::string text;
    web::Program* p = web::startedProgram();
    text = p ? p->takeOutput() : std::string();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pt_web_script_error() {
    static std::string text;
    web::Program* p = web::startedProgram();
    text = p ? p->scriptError() : std::string();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pt_web_dump() {
    static std::string text;
    web::Program* p = web::startedProgram();
    text = p ? p->dump() : std::string("null");
    return text.c_str();
}

// The page was hidden for good (pagehide): the save point, as when hidden.
EMSCRIPTEN_KEEPALIVE void pt_web_page_hidden() {
    if (web::Program* p = web::startedProgram()) p->goBackground();
}

// Another tab of the game took it over (index.html heard it claim the store).
EMSCRIPTEN_KEEPALIVE void pt_web_yield() {
    if (web::Program* p = web::startedProgram()) p->yieldGame();
}

// The player tapped "continue" after the game asked to quit.
EMSCRIPTEN_KEEPALIVE void pt_web_continue() {
    if (web::Program* p = web::startedProgram()) p->goForeground();
}
}
