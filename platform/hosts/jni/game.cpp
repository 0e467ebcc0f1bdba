// The natives of org.puzzletessra.Game: set-up, screen, touch, lifecycle
// and shutdown of the game an app embeds. Sections:
//   1. The running game and its rule of one thread
//   2. Start and stop
//   3. The screen
//   4. Touches, keys, lifecycle
#include "platform/hosts/jni/game.h"

#include <EGL/egl.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/app_lifecycle.h"
#include "host/host_sdk.h"
#include "platform/automation/inspector.h"
#include "platform/automation/sound_log.h"
#include "platform/automation/state_dump.h"
#include "platform/backends/gl/frame_fit.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sqlite/sqlite_store.h"
#include "platform/backends/startup/startup.h"
#include "platform/hosts/desktop/overlay.h"
#include "platform/hosts/desktop/storage_watch.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/hosts/jni/game_thread.h"
#include "platform/hosts/jni/java_assets.h"
#include "platform/hosts/jni/java_sound.h"
#include "platform/hosts/jni/jni_env.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "jni";
constexpr float kMaxFrameSeconds = 0.1f;
// How often the storage line is looked at and failed saves are tried again.
constexpr float kStorageCheckSeconds = 1.0f;

// --- 1. The running game ---

struct Game {
    gl::GlRenderer* renderer = nullptr;  // owned by the director
    EGLContext context = EGL_NO_CONTEXT;  // the one the renderer's objects live in
    std::unique_ptr<automation::Inspector> inspector;
    engine::FixedView* view = nullptr;      // the game's view, owned by the director
    engine::Size pixels{720, 1280};         // the surface
    gl::PixelRect viewport{0, 0, 720, 1280};  // the game's frame on it
    std::optional<int64_t> lastFrameNanos;
    bool backgrounded = false;
    // The red line at the bottom while the player's progress is not kept
    // (the desktop's banner): what start found, else the store's health.
    desktop_host::Overlay overlay;
    desktop_host::StorageWatch storage{"", kTag};  // made again at start with its warning
    float sinceStorageCheck = kStorageCheckSeconds;
};

// Once a second: failed saves are tried again, and the storage line follows
// the store's health (shown again after a scene change took it away).
void watchStorage(Game& g, float dt) {
    g.sinceStorageCheck += dt;
    if (g.sinceStorageCheck < kStorageCheckSeconds) return;
    g.sinceStorageCheck = 0;
    const std::string& line = g.storage.update(engine::Director::instance().store(), kStorageCheckSeconds);
    if (line.empty()) {
        g.overlay.hideBanner();
    } else {
        g.overlay.showBanner(line);
    }
}

// Not a static object with a destructor: a VM that ends without stop() must
// not tear the game down in the library's static destruction (see
// headless_game.cpp); the process's end takes it.
std::unique_ptr<Game>& running() {
    static auto* game = new std::unique_ptr<Game>();
    return *game;
}

// The running game for a call of `method`, or null with an exception pending
// (wrong thread, no game).
class Call {
public:
    Call(JNIEnv* env, const char* method) : call_(jnihost::gameThread(), env, method) {
        if (call_ && !running())
            jnihost::throwJava(env, "java/lang/IllegalStateException",
                               std::string(method) + ": no game is running (Game.start first)");
    }
    Game* game() const { return call_ ? running().get() : nullptr; }

private:
    jnihost::GameCall call_;
};

// The renderer goes; its GL objects are deleted only in the context they
// were made in, and forgotten when that context is gone.
void dropRenderer(Game& g, bool contextLost) {
    if (!g.renderer) return;
    if (contextLost || eglGetCurrentContext() != g.context) g.renderer->abandonContext();
    engine::Director::instance().setRenderer(nullptr);
    g.renderer = nullptr;
    g.context = EGL_NO_CONTEXT;
}

// The start-up every backend runs (../../backends/startup/startup.h), with
// the app's assets, screen, sound and data folder.
startup::Backend backendFor(Game& game, JNIEnv* env, const std::string& dir, jlong seed, jGameAssets assets,
                            jGameSound sound, std::string& setAsideNotice) {
    startup::Backend b;
    b.files = std::make_unique<jnihost::JavaAssets>(env, assets);
    b.files->setWritablePath(dir);
    if (seed) b.seed = static_cast<uint64_t>(seed);  // 0: a new one
    b.makeApplication = [] { return &AppLifecycle::install(); };
    b.viewNamed = [&game](const std::string& name) { return std::make_unique<engine::FixedView>(name, game.pixels); };
    b.makeSurface = [&game] {
        engine::Director& d = engine::Director::instance();
        d.setClearColor(gl::kBarColour);
        d.setView(std::make_unique<engine::FixedView>(AppLifecycle::kViewName, game.pixels));
        return true;
    };
    // The sound log lets state dumps say which sounds started.
    b.makeAudio = [env, sound] { return std::make_unique<automation::SoundLog>(jnihost::makeJavaAudio(env, sound)); };
    b.openStore = [&game, dir, &setAsideNotice]() -> std::unique_ptr<engine::KeyValueStore> {
        auto store = sqlite::SqliteStore::open((fs::path(dir) / "store.db").string());
        // Read-only files and another copy on the folder show through the
        // store's health; a store in memory saves nothing all session.
        if (store->inMemory())
            game.storage =
                desktop_host::StorageWatch("Progress will not be saved: " + dir + " cannot be written", kTag);
        if (!store->setAsidePath().empty())
            setAsideNotice = "Saved data unreadable: a new game started\nOld file kept as " +
                             fs::path(store->setAsidePath()).filename().string();
        return store;
    };
    return b;
}

void tearDown(Game& g) {
    g.overlay.hideBanner();
    dropRenderer(g, false);
    g.inspector.reset();
    engine::Director::reset();
    AppLifecycle::uninstall();
}

}  // namespace

extern "C" {

// --- 2. Start and stop ---

JNIEXPORT jboolean JNICALL Java_org_puzzletessra_Game_start(JNIEnv* env, jclass, jstring dataDir, jlong seed,
                                                            jGameAssets assets, jGameSound sound) {
    jnihost::GameCall call(jnihost::gameThread(), env, "Game.start");
    if (!call) return JNI_FALSE;
    if (jnihost::gameThread().owned()) {
        PT_LOGE(kTag, "Game.start: a game is running already (Game or HeadlessGame)");
        return JNI_FALSE;
    }
    if (!dataDir || !assets) {
        jnihost::throwJava(env, "java/lang/IllegalArgumentException",
                           dataDir ? "Game.start: the assets are null" : "Game.start: the data folder is null");
        return JNI_FALSE;
    }
    const std::string dir = jnihost::toUtf8(env, dataDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        jnihost::throwJava(env, "java/lang/IllegalArgumentException",
                           "Game.start: the data folder " + dir + " is not a folder and cannot be made");
        return JNI_FALSE;
    }

    auto game = std::make_unique<Game>();
    game->inspector = automation::makeUiInspector();
    std::string setAsideNotice;
    startup::Backend backend = backendFor(*game, env, dir, seed, assets, sound, setAsideNotice);
    const startup::Started started = startup::bringUp(backend);
    if (!started.ok) {
        PT_LOGE(kTag, "Game.start: %s", started.error.empty() ? "the game cannot start" : started.error.c_str());
        tearDown(*game);
        return JNI_FALSE;
    }
    game->view = static_cast<engine::FixedView*>(engine::Director::instance().view());
    if (!setAsideNotice.empty()) host::toast(setAsideNotice);  // once, through the app
    running() = std::move(game);
    jnihost::gameThread().own(env);
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_org_puzzletessra_Game_stop(JNIEnv* env, jclass) {
    // Without a game (a start that failed) there is nothing to stop.
    jnihost::GameCall call(jnihost::gameThread(), env, "Game.stop");
    Game* g = call ? running().get() : nullptr;
    if (!g) return;
    // Stopping is a save point: the game saves on the background hook.
    if (!g->backgrounded)
        if (engine::Application* app = engine::Application::instance()) app->onBackground();
    tearDown(*g);
    running().reset();
    jnihost::gameThread().disown();
}

// --- 3. The screen ---

JNIEXPORT void JNICALL Java_org_puzzletessra_Game_surfaceCreated(JNIEnv* env, jclass) {
    Call call(env, "Game.surfaceCreated");
    Game* g = call.game();
    if (!g) return;
    // A new context: whatever the old renderer made went with the old one.
    dropRenderer(*g, true);
    auto renderer = gl::GlRenderer::create();
    if (!renderer) {
        PT_LOGE(kTag, "Game.surfaceCreated: the GL ES 2 renderer cannot start (see the log above)");
        return;
    }
    renderer->setViewport(g->viewport);
    g->renderer = renderer.get();
    g->context = eglGetCurrentContext();
    engine::Director::instance().setRenderer(std::move(renderer));
}

JNIEXPORT void JNICALL Java_org_puzzletessra_Game_surfaceChanged(JNIEnv* env, jclass, jint width, jint height,
                                                                 jfloat density) {
    Call call(env, "Game.surfaceChanged");
    Game* g = call.game();
    if (!g) return;
    engine::Director& d = engine::Director::instance();
    g->pixels = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
    g->viewport = gl::fitFrame(static_cast<int>(g->pixels.width), static_cast<int>(g->pixels.height));
    (void)density;  // the game lays out in design units: the frame's pixels decide its scale
    const engine::Size frame{static_cast<float>(g->viewport.width), static_cast<float>(g->viewport.height)};
    // A view the game installed since gives way to ours, under its name.
    g->view = static_cast<engine::FixedView*>(startup::keepBackendView(
        g->view, AppLifecycle::kViewName,
        [&frame](const std::string& name) { return std::make_unique<engine::FixedView>(name, frame); }));
    g->view->setFrameSize(frame);
    d.updateResolution();
    if (g->renderer) g->renderer->setViewport(g->viewport);
}

JNIEXPORT void JNICALL Java_org_puzzletessra_Game_drawFrame(JNIEnv* env, jclass, jlong frameTimeNanos) {
    Call call(env, "Game.drawFrame");
    Game* g = call.game();
    if (!g) return;
    engine::Director& d = engine::Director::instance();
    float dt = startup::frameInterval();
    if (g->lastFrameNanos)
        dt = std::clamp(static_cast<float>(static_cast<double>(frameTimeNanos - *g->lastFrameNanos) / 1e9), 0.0f,
                        kMaxFrameSeconds);
    g->lastFrameNanos = frameTimeNanos;
    // Each frame's buffer is a new one on a phone: draw all of it, always.
    if (g->renderer) g->renderer->invalidate();
    if (d.isAnimating()) {
        watchStorage(*g, dt);
        d.mainLoop(dt);
    } else if (g->renderer) {
        // Stopped (in the background): the picture as it stands.
        g->renderer->render(d.drawScene(), engine::FrameInfo{d.visibleOrigin(), d.visibleSize(), d.clearColor()});
    }
}

// --- 4. Touches, keys, lifecycle ---

namespace {
void touch(JNIEnv* env, const char* method, engine::TouchPhase phase, jint id, jfloat x, jfloat y) {
    Call call(env, method);
    Game* g = call.game();
    if (!g) return;
    engine::Director& d = engine::Director::instance();
    d.handleTouch(phase, id, gl::pixelToDesign({x, y}, g->pixels, g->viewport, d.visibleSize()));
}
}  // namespace

JNIEXPORT void JNICALL Java_org_puzzletessra_Game_touchDown(JNIEnv* env, jclass, jint id, jfloat x, jfloat y) {
    touch(env, "Game.touchDown", engine::TouchPhase::Began, id, x, y);
}
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_touchMove(JNIEnv* env, jclass, jint id, jfloat x, jfloat y) {
    touch(env, "Game.touchMove", engine::TouchPhase::Moved, id, x, y);
}
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_touchUp(JNIEnv* env, jclass, jint id, jfloat x, jfloat y) {
    touch(env, "Game.touchUp", engine::TouchPhase::Ended, id, x, y);
}
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_touchCancel(JNIEnv* env, jclass, jint id, jfloat x, jfloat y) {
    touch(env, "Game.touchCancel", engine::TouchPhase::Cancelled, id, x, y);
}

JNIEXPORT void JNICALL Java_org_puzzletessra_Game_pause(JNIEnv* env, jclass) {
    Call call(env, "Game.pause");
    Game* g = call.game();
    if (!g || g->backgrounded) return;
    g->backgrounded = true;
    engine::Director::instance().events().cancelAllTouches();
    if (engine::Application* app = engine::Application::instance()) app->onBackground();
}

JNIEXPORT void JNICALL Java_org_puzzletessra_Game_resume(JNIEnv* env, jclass) {
    Call call(env, "Game.resume");
    Game* g = call.game();
    if (!g || !g->backgrounded) return;
    g->backgrounded = false;
    g->lastFrameNanos.reset();  // the time away is not a frame
    if (engine::Application* app = engine::Application::instance()) app->onForeground();
}

JNIEXPORT jboolean JNICALL Java_org_puzzletessra_Game_backPressed(JNIEnv* env, jclass) {
    Call call(env, "Game.backPressed");
    if (!call.game()) return JNI_FALSE;
    engine::Director& d = engine::Director::instance();
    const bool pressed = d.handleKey(engine::KeyCode::Back, true);
    const bool released = d.handleKey(engine::KeyCode::Back, false);
    return pressed || released ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_puzzletessra_Game_lowMemory(JNIEnv* env, jclass) {
    Call call(env, "Game.lowMemory");
    if (!call.game()) return;
    engine::Director::instance().textures().removeUnused();
    PT_LOGI(kTag, "low memory: images nothing shows are freed");
}

JNIEXPORT jstring JNICALL Java_org_puzzletessra_Game_dumpState(JNIEnv* env, jclass) {
    Call call(env, "Game.dumpState");
    Game* g = call.game();
    if (!g) return nullptr;
    return jnihost::newJavaString(env, automation::buildStateDump(g->inspector.get()));
}

}  // extern "C"

namespace jnihost {

#define PT_GAME_NATIVE(name) NativeMethod{kGameClass, #name, descriptorOf(&Java_org_puzzletessra_Game_##name)}

const std::vector<NativeMethod>& gameNatives() {
    static const std::vector<NativeMethod> table{
        PT_GAME_NATIVE(start),       PT_GAME_NATIVE(surfaceCreated), PT_GAME_NATIVE(surfaceChanged),
        PT_GAME_NATIVE(drawFrame),   PT_GAME_NATIVE(touchDown),      PT_GAME_NATIVE(touchMove),
        PT_GAME_NATIVE(touchUp),     PT_GAME_NATIVE(touchCancel),    PT_GAME_NATIVE(pause),
        PT_GAME_NATIVE(resume),      PT_GAME_NATIVE(backPressed),    PT_GAME_NATIVE(lowMemory),
        PT_GAME_NATIVE(dumpState),   PT_GAME_NATIVE(stop),
    };
    return table;
}

#undef PT_GAME_NATIVE

}  // namespace jnihost
