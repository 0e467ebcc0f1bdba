/*
 * Builds one complete game in start, lets command queue script lines and step the runner through
 * them, and destroys everything in stop. Text goes from the Java string through the queue source
 * to the runner, and what the runner prints comes back through a temporary file. The natives share
 * g_game without a lock, so they rely on a single calling thread, and command works only between a
 * successful start and the next stop.
 */
#include "platform/hosts/jni/headless_game.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/app_lifecycle.h"
#include "platform/automation/inspector.h"
#include "platform/automation/script_runner.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/log.h"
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

std::unique_ptr<Game> g_game;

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

// Only marks the exception as pending; the C++ code runs on, so callers return to Java straight
// after it.
void throwState(JNIEnv* env, const std::string& message) {
    if (jclass c = env->FindClass("java/lang/IllegalStateException")) {
        env->ThrowNew(c, message.c_str());
        env->DeleteLocalRef(c);
    }
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_org_puzzletessra_HeadlessGame_start(JNIEnv* env, jclass, jstring assetsDir,
                                                                    jlong seed) {
    if (g_game) {
        PT_LOGE("jni", "HeadlessGame.start: a game is already running");
        return JNI_FALSE;
    }
    auto game = std::make_unique<Game>();
    headless::HeadlessPlatform::Options o;
    o.assetsDir = jnihost::toUtf8(env, assetsDir);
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
    // Only a started game reaches g_game. On failure the local Game is destroyed, which uninstalls
    // the lifecycle, and start can be called again.
    if (!game->platform->start(AppLifecycle::install())) return JNI_FALSE;
    g_game = std::move(game);
    return JNI_TRUE;
}

JNIEXPORT jstring JNICALL Java_org_puzzletessra_HeadlessGame_command(JNIEnv* env, jclass, jstring lines) {
    if (!g_game) {
        throwState(env, "HeadlessGame.command: no game is running");
        return nullptr;
    }
    Game& game = *g_game;
    const std::string text = jnihost::toUtf8(env, lines);
    // Empty lines are skipped: "a\n\nb" pushes "a" from 0, nothing from 2 and "b" from 3; start
    // then becomes 5, past the size of 4, and the loop ends.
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
            throwState(env, game.runner->error());
            return nullptr;
        }
        break;  // Idle: waiting for the next lines; Finished: "quit"
    }
    return jnihost::newJavaString(env, takeOutput(game.out));
}

JNIEXPORT void JNICALL Java_org_puzzletessra_HeadlessGame_stop(JNIEnv*, jclass) { g_game.reset(); }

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
