/*
 * Turns sound commands into calls on a Java object, through method ids looked up once in the
 * constructor. sound_ is the switch for the whole class: it stays set only when all seven methods
 * were found, and without it a command returns before it asks for an environment. stop(), pause()
 * and resume() share callWithId(). Each command takes the pending exception before it returns, so
 * a throwing Java method cannot disturb the next JNI call.
 */
#include "platform/hosts/jni/java_sound.h"

#include "platform/backends/startup/startup.h"
#include "platform/hosts/jni/jni_env.h"

namespace jnihost {

JavaSoundOutput::JavaSoundOutput(JNIEnv* env, jobject sound) {
    if (!sound) return;
    sound_ = env->NewGlobalRef(sound);
    jclass type = env->GetObjectClass(sound);
    load_ = env->GetMethodID(type, "load", "(Ljava/lang/String;)Z");
    unload_ = env->GetMethodID(type, "unload", "(Ljava/lang/String;)V");
    play_ = env->GetMethodID(type, "play", "(ILjava/lang/String;ZF)V");
    stop_ = env->GetMethodID(type, "stop", "(I)V");
    pause_ = env->GetMethodID(type, "pause", "(I)V");
    resume_ = env->GetMethodID(type, "resume", "(I)V");
    isActive_ = env->GetMethodID(type, "isActive", "(I)Z");
    env->DeleteLocalRef(type);
    // One missing method gives up the whole object, which is why the commands below test only
    // sound_ and never a single method id.
    if (takeException(env, "Game.Sound lookup") || !load_ || !unload_ || !play_ || !stop_ || !pause_ || !resume_ ||
        !isActive_) {
        env->DeleteGlobalRef(sound_);
        sound_ = nullptr;
    }
}

JavaSoundOutput::~JavaSoundOutput() {
    if (JNIEnv* env = currentEnv(); env && sound_) env->DeleteGlobalRef(sound_);
}

bool JavaSoundOutput::load(const std::string& path) {
    JNIEnv* env = sound_ ? currentEnv() : nullptr;
    if (!env) return false;
    jstring p = newJavaString(env, path);
    const bool ok = p && env->CallBooleanMethod(sound_, load_, p) == JNI_TRUE;
    // No local frame surrounds this call, so the string is released by hand. DeleteLocalRef is
    // among the few JNI functions allowed while an exception is pending, so it may come before
    // takeException.
    if (p) env->DeleteLocalRef(p);
    // takeException stands first so that it runs even when ok is false; the other way round, &&
    // would skip it and leave the exception pending.
    return !takeException(env, "Game.Sound.load(" + path + ")") && ok;
}

void JavaSoundOutput::unload(const std::string& path) {
    JNIEnv* env = sound_ ? currentEnv() : nullptr;
    if (!env) return;
    jstring p = newJavaString(env, path);
    if (p) env->CallVoidMethod(sound_, unload_, p);
    if (p) env->DeleteLocalRef(p);
    takeException(env, "Game.Sound.unload(" + path + ")");
}

void JavaSoundOutput::start(int id, const std::string& path, bool loop, float volume) {
    JNIEnv* env = sound_ ? currentEnv() : nullptr;
    if (!env) return;
    jstring p = newJavaString(env, path);
    if (p) env->CallVoidMethod(sound_, play_, static_cast<jint>(id), p, loop ? JNI_TRUE : JNI_FALSE, volume);
    if (p) env->DeleteLocalRef(p);
    takeException(env, "Game.Sound.play(" + path + ")");
}

void JavaSoundOutput::callWithId(jmethodID method, int id, const char* what) {
    JNIEnv* env = sound_ ? currentEnv() : nullptr;
    if (!env) return;
    env->CallVoidMethod(sound_, method, static_cast<jint>(id));
    takeException(env, what);
}

void JavaSoundOutput::stop(int id) { callWithId(stop_, id, "Game.Sound.stop"); }
void JavaSoundOutput::pause(int id) { callWithId(pause_, id, "Game.Sound.pause"); }
void JavaSoundOutput::resume(int id) { callWithId(resume_, id, "Game.Sound.resume"); }

bool JavaSoundOutput::active(int id) {
    JNIEnv* env = sound_ ? currentEnv() : nullptr;
    if (!env) return false;
    const bool on = env->CallBooleanMethod(sound_, isActive_, static_cast<jint>(id)) == JNI_TRUE;
    return !takeException(env, "Game.Sound.isActive") && on;
}

std::unique_ptr<engine::AudioEngine> makeJavaAudio(JNIEnv* env, jobject sound) {
    // A null sound still yields an engine, whose output then reports itself unavailable.
    return std::make_unique<voices::VoiceAudio>(std::make_unique<JavaSoundOutput>(env, sound), startup::soundPath);
}

}  // namespace jnihost
