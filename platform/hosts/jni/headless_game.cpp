#include "platform/hosts/jni/headless_game.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_lifecycle.h"
#include "platform/automation/inspector.h"
#include "platform/automation/script_runner.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/log.h"
#include "platform/hosts/jni/game_thread.h"
#include "platform/hosts/jni/jni_env.h"

namespace {

struct Game {
    std::unique_ptr<headless::HeadlessPlatform> platform;
    std::unique_ptr<automation::Inspector> inspector;
    std::unique_ptr<automation::DirectorTarget> target;
    automation::QueueSource source{"HeadlessGame"};  // the lines of command()
    std::FILE* out = nullptr;  // what dump lines print, read back per command
    std::unique_ptr<automation::ScriptRunner> runner;
    // The runner goes first because it was given the source, the target and the file. The
    // lifecycle is uninstalled while the platform still exists, and the file closes once the
    // runner can no longer print to it.
    ~Game() {
        runner.reset();
        AppLifecycle::uninstall();
        platform.reset();
        if (out) std::fclose(out);
    }
};

// The running game. Not a static object with a destructor: a VM that ends
// without stop() (main returns, an uncaught exception) runs the library's
// static destructors at process exit, after the objects the game's teardown
// uses are gone, and that crashed the VM. The process's end takes the game's
// memory instead; stop() is where a game ends.
std::unique_ptr<Game>& running() {
    static auto* game = new std::unique_ptr<Game>();
    return *game;
}


// What the runner printed since the last call; empties the file.
std::string takeOutput(std::FILE* out) {
    std::fflush(out);
    // The previous call rewound the file, so the position equals the bytes printed since then: 12
    // printed bytes give 12.
    const long size = std::ftell(out);
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    std::rewind(out);
    if (!text.empty() && std::fread(text.data(), 1, text.size(), out) != text.size()) text.clear();
    std::rewind(out);
    if (ftruncate(fileno(out), 0) != 0) PT_LOGW("jni", "cannot empty the dump buffer");
    return text;
}

void throwState(JNIEnv* env, const std::string& message) {
    jnihost::throwJava(env, "java/lang/IllegalStateException", message);
}

// Lines of a failed call that were not run yet are dropped, and the next call
// gets a fresh runner: one rejected line costs its call, never the game.
void recover(Game& game) {
    std::string rest;
    while (game.source.next(rest) == automation::LineSource::Result::Line) {}
    game.runner = std::make_unique<automation::ScriptRunner>(game.source, *game.target, game.out);
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_org_puzzletessra_HeadlessGame_start(JNIEnv* env, jclass, jstring assetsDir,
                                                                    jlong seed) {
    jnihost::GameCall call(jnihost::gameThread(), env, "HeadlessGame.start");
    if (!call) return JNI_FALSE;
    if (jnihost::gameThread().owned()) {
        PT_LOGE("jni", "HeadlessGame.start: a game is already running (HeadlessGame or Game)");
        return JNI_FALSE;
    }
    if (!assetsDir) {
        jnihost::throwJava(env, "java/lang/IllegalArgumentException", "HeadlessGame.start: the assets folder is null");
        return JNI_FALSE;
    }
    const std::string assets = jnihost::toUtf8(env, assetsDir);
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        jnihost::throwJava(env, "java/lang/IllegalArgumentException",
                           "HeadlessGame.start: the assets folder " + assets + " is not a folder");
        return JNI_FALSE;
    }
    auto game = std::make_unique<Game>();
    headless::HeadlessPlatform::Options o;
    o.assetsDir = assets;
    o.seed = static_cast<uint64_t>(seed);
    game->platform = std::make_unique<headless::HeadlessPlatform>(std::move(o));
    game->out = std::tmpfile();
    if (!game->out) {
        PT_LOGE("jni", "HeadlessGame.start: no temporary file for the dumps");
        return JNI_FALSE;
    }
    game->inspector = automation::makeUiInspector();
    game->target = std::make_unique<automation::DirectorTarget>(game->inspector.get());
    game->runner = std::make_unique<automation::ScriptRunner>(game->source, *game->target, game->out);
    if (!game->platform->start(AppLifecycle::install())) return JNI_FALSE;
    running() = std::move(game);
    jnihost::gameThread().own(env);
    return JNI_TRUE;
}

JNIEXPORT jstring JNICALL Java_org_puzzletessra_HeadlessGame_command(JNIEnv* env, jclass, jstring lines) {
    jnihost::GameCall call(jnihost::gameThread(), env, "HeadlessGame.command");
    if (!call) return nullptr;
    if (!running()) {
        throwState(env, "HeadlessGame.command: no game is running");
        return nullptr;
    }
    Game& game = *running();
    const std::string text = jnihost::toUtf8(env, lines);
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) game.source.push(text.substr(start, end - start));
        start = end + 1;
    }
    for (;;) {
        const auto status = game.runner->step();
        if (status == automation::ScriptRunner::Status::RunFrame) {
            game.platform->frame();
            continue;
        }
        if (status == automation::ScriptRunner::Status::Failed) {
            const std::string error = game.runner->error();
            recover(game);
            takeOutput(game.out);
            throwState(env, error);
            return nullptr;
        }
        break;  // Idle: waiting for the next lines; Finished: "quit"
    }
    return jnihost::newJavaString(env, takeOutput(game.out));
}

JNIEXPORT void JNICALL Java_org_puzzletessra_HeadlessGame_stop(JNIEnv* env, jclass) {
    jnihost::GameCall call(jnihost::gameThread(), env, "HeadlessGame.stop");
    if (!call || !running()) return;
    running().reset();
    jnihost::gameThread().disown();
}

}  // extern "C"

namespace jnihost {

// For start this gives the name "start" and the descriptor "(Ljava/lang/String;J)Z", deduced from
// the exported function's own type.
#define PT_GAME_NATIVE(name) \
    NativeMethod { kHeadlessGameClass, #name, descriptorOf(&Java_org_puzzletessra_HeadlessGame_##name) }

const std::vector<NativeMethod>& headlessGameNatives() {
    static const std::vector<NativeMethod> table{
        PT_GAME_NATIVE(start),
        PT_GAME_NATIVE(command),
        PT_GAME_NATIVE(stop),
    };
    return table;
}

#undef PT_GAME_NATIVE

}  // namespace jnihost
