// The browser program's set-up, input, frame loop and automation. Sections:
//   1. The page's glue (functions of web_glue.js)
//   2. The program: set-up, canvas size, lifecycle
//   3. Input callbacks
//   4. The frame loop
//   5. Functions the page calls (exported)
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
#include <random>

#include "platform/automation/line_source.h"
#include "platform/automation/script_runner.h"
#include "platform/automation/state_dump.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/web/browser_store.h"
#include "platform/backends/web/pointer_input.h"
#include "platform/backends/web/web_audio.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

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
Program* g_program = nullptr;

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
void watchArrivingFiles(engine::Director& d) {
    auto arriving = [] { return pt_glue_files_arriving() > 0; };
    d.files().setArriving(arriving);
    if (auto* audio = dynamic_cast<WebAudio*>(&d.audio())) audio->setArriving(arriving);
}

void PageTarget::background() { program_.goBackground(); }
void PageTarget::foreground() { program_.goForeground(); }

bool Program::start() {
    // The log at the console's own levels (standard error would make every
    // line a warning).
    engine::log::setSink([](engine::log::Level level, const std::string& tag, const std::string& message) {
        if (level < engine::log::Level::Info) return;
        pt_glue_log(static_cast<int>(level), (tag + ": " + message).c_str());
    });
    engine::Director::reset();
    engine::Director& d = engine::Director::instance();
    std::error_code ec;
    std::filesystem::create_directories(o_.dataDir, ec);
    auto files = std::make_unique<engine::FileUtils>();
    files->addSearchPath(o_.assetsDir);
    files->setWritablePath(o_.dataDir);
    d.setFiles(std::move(files));
    d.setStore(BrowserStore::open(makeLocalStorageMedium()));
    // Both random streams, as the desktop seeds them: a player's page deals a
    // new game each time, ?seed=N repeats one exactly, and an automated page
    // without a seed keeps seed 1 (as the desktop's automated runs do).
    engine::Random::seedAll(o_.seed ? *o_.seed : o_.automate ? 1 : std::random_device{}());

    app_ = hooks_.startApplication ? hooks_.startApplication() : nullptr;
    if (!app_) {
        PT_LOGE(kTag, "no application to run");
        return false;
    }
    app_->initContextAttributes();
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
    d.setRenderer(std::move(renderer));
    d.setView(std::make_unique<CanvasView>(hooks_.viewName, &pixels_));
    resize();
    d.setAudio(std::make_unique<WebAudio>(makeWebAudioOutput(), [](const std::string& file) {
        engine::Director* dir = engine::Director::current();
        return dir ? dir->files().fullPathFor(file) : std::string();
    }));
    watchArrivingFiles(d);

    if (hooks_.installHost) hooks_.installHost(HostSetup{o_.configFile, o_.query, [this] { quit(); }});
    if (hooks_.makeInspector) inspector_ = hooks_.makeInspector();
    out_ = open_memstream(&outBuffer_, &outSize_);
    target_ = std::make_unique<PageTarget>(*this, inspector_.get());
    runner_ = std::make_unique<automation::ScriptRunner>(script_, *target_, out_ ? out_ : stdout);

    if (!app_->onStart()) {
        PT_LOGE(kTag, "the game did not start (see above)");
        return false;
    }
    if (!dynamic_cast<CanvasView*>(d.view())) {
        // The application installed a view of its own: keep its name, draw
        // into the canvas.
        std::string name = d.view() ? d.view()->name() : hooks_.viewName;
        d.setView(std::make_unique<CanvasView>(name, &pixels_));
    }
    emscripten_set_window_title(d.view()->name().c_str());
    resize();
    return true;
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

// --- 4. The frame loop ---

bool Program::tick(double nowMs) {
    engine::Director& d = engine::Director::instance();
    const float interval = d.frameInterval() > 0 ? d.frameInterval() : 1.0f / 60;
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

// --- Automation ---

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

// --- 3. Input callbacks ---

engine::Vec2 cssPoint(const EmscriptenMouseEvent* e) {
    return {static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!g_program) return false;
    std::vector<TouchAction> out;
    PointerInput& p = g_program->pointer();
    // Moves and releases are heard on the whole window, so a drag that
    // leaves the canvas still ends; their positions are made relative to it.
    engine::Vec2 at = cssPoint(e);
    if (type != EMSCRIPTEN_EVENT_MOUSEDOWN) {
        double left = 0, top = 0;
        pt_glue_canvas_origin(g_program->canvas().c_str(), &left, &top);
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
    g_program->touches(out);
    return used;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!g_program) return true;
    std::vector<TouchAction> out;
    PointerInput& p = g_program->pointer();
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
    g_program->touches(out);
    return true;  // no scrolling, zooming or mouse events made from touches
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    if (!g_program || e->repeat) return false;
    engine::KeyCode code = engine::KeyCode::Unknown;
    if (std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "GoBack") == 0 ||
        std::strcmp(e->key, "BrowserBack") == 0)
        code = engine::KeyCode::Back;
    else if (std::strcmp(e->key, "Enter") == 0)
        code = engine::KeyCode::Enter;
    else if (std::strcmp(e->key, " ") == 0)
        code = engine::KeyCode::Space;
    if (code == engine::KeyCode::Unknown) return false;
    g_program->key(code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return true;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    if (g_program) g_program->resize();
    return false;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!g_program) return false;
    if (e->hidden)
        g_program->goBackground();
    else
        g_program->goForeground();
    return false;
}

EM_BOOL onContextLost(int, const void*, void*) {
    PT_LOGW(kTag, "the WebGL context is lost; drawing waits until the browser gives it back");
    return true;  // asks the browser to restore it
}

EM_BOOL onContextRestored(int, const void*, void*) {
    if (g_program) g_program->contextRestored();
    return true;
}

EM_BOOL onFrame(double now, void*) { return g_program ? g_program->tick(now) : false; }

}  // namespace

bool startWebProgram(const PageOptions& options, const ProgramHooks& hooks) {
    static std::unique_ptr<Program> program;
    program = std::make_unique<Program>(options, hooks);
    if (!program->start()) return false;
    g_program = program.get();
    const char* canvas = options.canvas.c_str();
    emscripten_set_mousedown_callback(canvas, nullptr, true, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onMouse);
    emscripten_set_touchstart_callback(canvas, nullptr, true, onTouch);
    emscripten_set_touchmove_callback(canvas, nullptr, true, onTouch);
    emscripten_set_touchend_callback(canvas, nullptr, true, onTouch);
    emscripten_set_touchcancel_callback(canvas, nullptr, true, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onResize);
    emscripten_set_visibilitychange_callback(nullptr, true, onVisibility);
    emscripten_set_webglcontextlost_callback(canvas, nullptr, true, onContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, nullptr, true, onContextRestored);
    emscripten_request_animation_frame_loop(onFrame, nullptr);
    return true;
}

}  // namespace web

// --- 5. Functions the page calls ---
extern "C" {

EMSCRIPTEN_KEEPALIVE void pt_web_script(const char* text) {
    if (web::g_program && text) web::g_program->addScript(text);
}

// 1 while a script is running, 0 when it waits for more lines.
EMSCRIPTEN_KEEPALIVE int pt_web_script_state() { return web::g_program ? web::g_program->scriptState() : 0; }

// What the scripts printed since the last call ("dump" lines).
EMSCRIPTEN_KEEPALIVE const char* pt_web_script_output() {
    static std::string text;
    text = web::g_program ? web::g_program->takeOutput() : std::string();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pt_web_script_error() {
    static std::string text;
    text = web::g_program ? web::g_program->scriptError() : std::string();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pt_web_dump() {
    static std::string text;
    text = web::g_program ? web::g_program->dump() : std::string("null");
    return text.c_str();
}

// The page was hidden for good (pagehide): the save point, as when hidden.
EMSCRIPTEN_KEEPALIVE void pt_web_page_hidden() {
    if (web::g_program) web::g_program->goBackground();
}

// Another tab of the game took it over (index.html heard it claim the store).
EMSCRIPTEN_KEEPALIVE void pt_web_yield() {
    if (web::g_program) web::g_program->yieldGame();
}

// The player tapped "continue" after the game asked to quit.
EMSCRIPTEN_KEEPALIVE void pt_web_continue() {
    if (web::g_program) web::g_program->goForeground();
}
}
