/*
 * Turns a bridge call into a static Java call: invoke gets the thread's environment, lookup
 * resolves the method through findClass and caches the outcome, then the arguments are converted,
 * the call is made and its result is copied back into a C++ value. An empty optional stands for
 * every failure on that path, and pending exceptions are cleared before it is returned.
 * installBackend finds the class loader and registers the backend; uninstallBackend must run while
 * the VM still accepts calls, because it deletes the global references.
 */
#include "platform/hosts/jni/jni_backend.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/hosts/jni/jni_env.h"

namespace jnihost {

using javabridge::JType;
using javabridge::Value;

namespace {
// Weak, so this file does not keep the backend alive; uninstallBackend does nothing once it is
// gone.
std::weak_ptr<JniBackend> g_installed;  // what installBackend put in place
}  // namespace

JniBackend::JniBackend(jobject classLoader) : loader_(classLoader) {
    if (!loader_) return;
    JNIEnv* env = currentEnv();
    if (!env) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (loaderClass) {
        loadClass_ = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        env->DeleteLocalRef(loaderClass);
    }
    // Without a usable loadClass the loader is worthless, so it is dropped and findClass falls
    // back to FindClass.
    if (takeException(env, "ClassLoader.loadClass lookup") || !loadClass_) {
        env->DeleteGlobalRef(loader_);
        loader_ = nullptr;
        loadClass_ = nullptr;
    }
}

void JniBackend::release(JNIEnv* env) {
    std::lock_guard lock(mutex_);
    for (auto& [name, cls] : classes_)
        if (cls) env->DeleteGlobalRef(cls);
    // The methods go together with the classes: each Method holds the same global reference as
    // classes_, not one of its own, and would be left with a deleted class.
    classes_.clear();
    methods_.clear();
    if (loader_) env->DeleteGlobalRef(loader_);
    loader_ = nullptr;
    loadClass_ = nullptr;
}

size_t JniBackend::cachedLookups() const {
    std::lock_guard lock(mutex_);
    return methods_.size();
}

// Expects the caller to hold mutex_. A class that was not found is stored as null, so later calls
// neither search nor log again. The result is a global reference because a local one would not
// outlive the current native call or serve another thread.
jclass JniBackend::findClass(JNIEnv* env, const std::string& cls) {
    if (auto it = classes_.find(cls); it != classes_.end()) return it->second;
    jclass found = nullptr;
    if (loader_) {
        std::string dotted = cls;
        // ClassLoader.loadClass wants the dotted name, so "org/puzzletessra/HostBridge" becomes
        // "org.puzzletessra.HostBridge"; FindClass below takes the slashed form.
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        jstring name = newJavaString(env, dotted);
        jobject local = name ? env->CallObjectMethod(loader_, loadClass_, name) : nullptr;
        if (!takeException(env, "loading class " + cls) && local)
            found = static_cast<jclass>(env->NewGlobalRef(local));
        if (local) env->DeleteLocalRef(local);
        if (name) env->DeleteLocalRef(name);
    } else {
        jclass local = env->FindClass(cls.c_str());
        if (!takeException(env, "finding class " + cls) && local)
            found = static_cast<jclass>(env->NewGlobalRef(local));
        if (local) env->DeleteLocalRef(local);
    }
    classes_[cls] = found;
    return found;
}

JniBackend::Method JniBackend::lookup(JNIEnv* env, const std::string& cls, const std::string& name,
                                      const std::string& sig) {
    // The lookups are few and quick; holding the lock through them keeps two
    // threads from making the same global reference twice.
    std::lock_guard lock(mutex_);
    auto key = std::make_tuple(cls, name, sig);
    if (auto it = methods_.find(key); it != methods_.end()) return it->second;
    Method m;
    if (jclass c = findClass(env, cls)) {
        jmethodID id = env->GetStaticMethodID(c, name.c_str(), sig.c_str());
        // A failed GetStaticMethodID leaves an exception pending, which has to be cleared before
        // further JNI calls.
        if (!takeException(env, cls + "." + name + sig + " lookup") && id) {
            m.cls = c;
            m.id = id;
        }
    }
    if (!m.id)
        PT_LOGW("jni", "%s.%s%s is missing; the game uses its fallback", cls.c_str(), name.c_str(),
                sig.c_str());
    // Missing methods are cached too, so the warning above comes once per class, name and
    // signature until release empties the cache.
    methods_.emplace(std::move(key), m);
    return m;
}

std::optional<Value> JniBackend::invoke(const std::string& cls, const std::string& name,
                                        const std::string& sigText, const javabridge::Signature& sig,
                                        const std::vector<Value>& args) {
    JNIEnv* env = currentEnv();
    if (!env) return std::nullopt;
    const Method m = lookup(env, cls, name, sigText);
    if (!m.id) return std::nullopt;
    const std::string context = cls + "." + name + sigText;

    // One local frame per call: every reference made below goes with it.
    if (env->PushLocalFrame(static_cast<jint>(args.size() + 4)) != 0) {
        takeException(env, context);
        return std::nullopt;
    }
    // With two arguments the frame asked for 6 references: at most two strings, plus room for a
    // returned string and the objects takeException creates.
    std::vector<jvalue> jargs(args.size());
    bool ok = true;
    for (size_t i = 0; i < args.size() && ok; ++i) {
        const Value& a = args[i];
        switch (javabridge::typeOf(a)) {
            case JType::Boolean: jargs[i].z = std::get<bool>(a) ? JNI_TRUE : JNI_FALSE; break;
            case JType::Int: jargs[i].i = std::get<int32_t>(a); break;
            case JType::Double: jargs[i].d = std::get<double>(a); break;
            case JType::String:
                jargs[i].l = newJavaString(env, std::get<std::string>(a));
                // A null string means an exception is pending, so the loop stops, the Java call is
                // skipped and takeException below clears it.
                ok = jargs[i].l != nullptr;
                break;
            case JType::Void: ok = false; break;  // the bridge never passes one
        }
    }
    std::optional<Value> result;
    if (ok) {
        const jvalue* a = jargs.data();
        // The JNI function must match the method's real return type, so sig and sigText have to
        // describe the same signature.
        switch (sig.result) {
            case JType::Void:
                env->CallStaticVoidMethodA(m.cls, m.id, a);
                result = javabridge::Void{};
                break;
            case JType::Boolean:
                result = env->CallStaticBooleanMethodA(m.cls, m.id, a) == JNI_TRUE;
                break;
            case JType::Int:
                result = static_cast<int32_t>(env->CallStaticIntMethodA(m.cls, m.id, a));
                break;
            case JType::Double:
                result = static_cast<double>(env->CallStaticDoubleMethodA(m.cls, m.id, a));
                break;
            case JType::String: {
                auto s = static_cast<jstring>(env->CallStaticObjectMethodA(m.cls, m.id, a));
                // The returned string may not be read while an exception is pending; the check
                // leaves the exception for takeException to log.
                if (!env->ExceptionCheck()) result = toUtf8(env, s);
                break;
            }
        }
    }
    // After a throw the returned value means nothing, so even a filled result is discarded.
    // Popping the frame afterwards is harmless to result, which holds C++ copies only.
    if (takeException(env, context)) result = std::nullopt;
    env->PopLocalFrame(nullptr);
    return result;
}

void installBackend(JNIEnv* env, const char* anchorClass) {
    jobject loader = nullptr;
    jclass anchor = env->FindClass(anchorClass);
    if (takeException(env, std::string("finding ") + anchorClass)) anchor = nullptr;
    if (anchor) {
        jclass classClass = env->FindClass("java/lang/Class");
        jmethodID getLoader =
            classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;")
                       : nullptr;
        jobject local = getLoader ? env->CallObjectMethod(anchor, getLoader) : nullptr;
        // Made global because the backend keeps it beyond this call and takes over ownership. A
        // class of the bootstrap loader yields null here, which leads the backend to FindClass.
        if (!takeException(env, "Class.getClassLoader") && local) loader = env->NewGlobalRef(local);
        if (local) env->DeleteLocalRef(local);
        if (classClass) env->DeleteLocalRef(classClass);
        env->DeleteLocalRef(anchor);
    }
    auto backend = std::make_shared<JniBackend>(loader);
    g_installed = backend;
    javabridge::setBackend(backend);
}

void uninstallBackend(JNIEnv* env) {
    // The shared pointer keeps the backend alive until release is done, even after the bridge has
    // let go of it.
    if (auto backend = g_installed.lock()) {
        javabridge::setBackend(nullptr);
        backend->release(env);
    }
}

}  // namespace jnihost
