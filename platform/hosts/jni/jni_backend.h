// The JNI backend of platform/javabridge: every bridge call becomes a static
// Java method call through the calling thread's JNIEnv.
//
// Owns: the cache of looked-up methods (a global reference to the class and
// the method id, or "missing", looked up once per class, name and signature)
// and the class loader classes are found through. Each call runs in its own
// JNI local frame, so a call leaves no local reference behind however long a
// thread keeps calling. A method that does not exist, or that throws, reads
// as missing (the game's fallback); the exception is cleared and logged, and
// the next call works as usual.
// Threads: calls may come from any thread (a thread the VM does not know is
// attached); the cache is locked, calls into Java run outside the lock.
#pragma once

#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/javabridge/bridge.h"

namespace jnihost {

class JniBackend : public javabridge::Backend {
public:
    // classLoader: a class loader to find the host's classes with (a global
    // reference this backend takes over), or null for JNIEnv::FindClass. On
    // Android FindClass on a thread attached from native code only sees the
    // system's classes, so JNI_OnLoad passes the loader of HostBridge.
    explicit JniBackend(jobject classLoader);
    // The global references are kept for the library's life: nothing in a
    // destructor may call into a VM that may already be shutting down.
    // release() drops them (JNI_OnUnload); the backend then reads as missing
    // until it looks the methods up again.
    void release(JNIEnv* env);

    std::optional<javabridge::Value> invoke(const std::string& cls, const std::string& name,
                                            const std::string& sigText,
                                            const javabridge::Signature& sig,
                                            const std::vector<javabridge::Value>& args) override;

    // How many lookups are cached (found or missing).
    size_t cachedLookups() const;

private:
    struct Method {
        jclass cls = nullptr;  // global reference; null: the method is missing
        jmethodID id = nullptr;
    };
    Method lookup(JNIEnv* env, const std::string& cls, const std::string& name,
                  const std::string& sig);
    jclass findClass(JNIEnv* env, const std::string& cls);

    jobject loader_ = nullptr;
    jmethodID loadClass_ = nullptr;
    // Recursive: a class's static initialiser run by a lookup may itself
    // call the host through the bridge on the same thread.
    mutable std::recursive_mutex mutex_;
    std::map<std::string, jclass> classes_;  // global references; null: missing
    std::map<std::tuple<std::string, std::string, std::string>, Method> methods_;
};

// Installs a JniBackend as the bridge's backend, finding classes through the
// loader of `anchorClass` (a JNI path) when the VM knows that class.
void installBackend(JNIEnv* env, const char* anchorClass);
// Puts the native registry back and releases the installed backend's
// references.
void uninstallBackend(JNIEnv* env);

}  // namespace jnihost
