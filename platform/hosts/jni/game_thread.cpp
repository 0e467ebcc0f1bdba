/*
 * Admits one call at a time into the game by two atomics. owner_ holds the starting thread's id,
 * the default id meaning no game, and busy_ stays true from a successful enter() to leave(). own()
 * and disown() belong between those two, while the caller holds busy_.
 */
#include "platform/hosts/jni/game_thread.h"

#include "platform/hosts/jni/jni_env.h"

namespace jnihost {

bool GameThread::enter(JNIEnv* env, const char* method) {
    const std::thread::id me = std::this_thread::get_id();
    const std::thread::id owner = owner_.load();
    if (owner != std::thread::id() && owner != me) {
        std::string ownerName;
        {
            std::lock_guard lock(nameMutex_);
            ownerName = ownerName_;
        }
        throwJava(env, "java/lang/IllegalStateException",
                  std::string(method) + " called on thread \"" + javaThreadName(env) +
                      "\": the game takes calls only from the thread that started it (\"" + ownerName + "\")");
        return false;
    }
    bool idle = false;
    // A nested call by the owner itself is refused here too.
    if (!busy_.compare_exchange_strong(idle, true)) {
        throwJava(env, "java/lang/IllegalStateException",
                  std::string(method) + " called on thread \"" + javaThreadName(env) +
                      "\" while another call of the game is running");
        return false;
    }
    // Another thread may have started the game between the two checks.
    const std::thread::id now = owner_.load();
    if (now != std::thread::id() && now != me) {
        // Released first, or the repeated enter() would find this call's own flag and refuse it as
        // busy.
        busy_.store(false);
        return enter(env, method);
    }
    return true;
}

void GameThread::leave() { busy_.store(false); }

void GameThread::own(JNIEnv* env) {
    {
        std::lock_guard lock(nameMutex_);
        ownerName_ = javaThreadName(env);
    }
    // Stored after the name, so a thread that sees this owner finds its name already set.
    owner_.store(std::this_thread::get_id());
}

void GameThread::disown() { owner_.store(std::thread::id()); }

GameThread& gameThread() {
    static GameThread rule;  // trivially safe at exit: no game code in its destructor
    return rule;
}

}  // namespace jnihost
