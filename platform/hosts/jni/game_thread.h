// The one-thread rule of a game Java drives (HeadlessGame, Game): every call
// of its natives comes from the thread that started it, the game's main
// thread, and never while another of its calls is running. A call that
// breaks the rule is refused with an IllegalStateException naming the
// calling thread and the game's, instead of racing the game's state. Once
// the game stops, any thread may start the next one. Both kinds of game
// share one rule (gameThread()): they share the director, so one game of
// either kind runs at a time.
//
// Owns: which thread owns the game, and whether a call is inside it. Calls
// from other threads never wait and never block the owner's calls.
#pragma once

#include <jni.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace jnihost {

class GameThread {
public:
    // Enters a call of `method` ("HeadlessGame.command"); false, with the
    // exception pending, when the rule refuses it. A true enter() is ended
    // by leave().
    bool enter(JNIEnv* env, const char* method);
    void leave();
    // Inside a call: the calling thread owns the game from now on / no
    // longer (the game started / stopped).
    void own(JNIEnv* env);
    void disown();
    // Whether a game runs (some thread owns it).
    bool owned() const { return owner_.load() != std::thread::id(); }

private:
    std::atomic<std::thread::id> owner_{};
    std::atomic<bool> busy_{false};
    std::mutex nameMutex_;
    std::string ownerName_;  // under nameMutex_
};

// The rule of every game of the process.
GameThread& gameThread();

// Enters on construction, leaves on destruction; false when refused.
class GameCall {
public:
    GameCall(GameThread& thread, JNIEnv* env, const char* method)
        : thread_(thread), entered_(thread.enter(env, method)) {}
    ~GameCall() {
        if (entered_) thread_.leave();
    }
    GameCall(const GameCall&) = delete;
    GameCall& operator=(const GameCall&) = delete;
    explicit operator bool() const { return entered_; }

private:
    GameThread& thread_;
    bool entered_;
};

}  // namespace jnihost
