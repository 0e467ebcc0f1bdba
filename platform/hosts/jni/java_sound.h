// The game's sound when the app plays it: the output of the voice
// bookkeeping the browser uses too (voices::VoiceAudio: ids, profiles and
// their instance limits, voices, preload and uncache), delivered to the
// app's Game.Sound. Without a Sound object the output is unavailable and every
// play is refused (-1), as on a machine without a sound device.
//
// Owns a global reference to the Sound object. Main thread only.
#pragma once

#include <jni.h>

#include <memory>
#include <string>

#include "platform/backends/voices/voice_audio.h"
#include "platform/engine/audio.h"

namespace jnihost {

class JavaSoundOutput : public voices::SoundOutput {
public:
    // `sound` is a Game.Sound or null.
    JavaSoundOutput(JNIEnv* env, jobject sound);
    ~JavaSoundOutput() override;
    JavaSoundOutput(const JavaSoundOutput&) = delete;
    JavaSoundOutput& operator=(const JavaSoundOutput&) = delete;

    bool available() override { return sound_ != nullptr; }
    bool load(const std::string& path) override;
    void unload(const std::string& path) override;
    void start(int id, const std::string& path, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    bool active(int id) override;

private:
    // Calls a void method taking the id; logs what it threw.
    void callWithId(jmethodID method, int id, const char* what);

    jobject sound_ = nullptr;  // global reference
    jmethodID load_ = nullptr, unload_ = nullptr, play_ = nullptr, stop_ = nullptr, pause_ = nullptr,
              resume_ = nullptr, isActive_ = nullptr;
};

// The audio engine on the app's Sound; names resolve through the director's files.
std::unique_ptr<engine::AudioEngine> makeJavaAudio(JNIEnv* env, jobject sound);

}  // namespace jnihost
