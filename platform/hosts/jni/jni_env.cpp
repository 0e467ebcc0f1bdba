/*
 * Gives the rest of the library its way into the VM. setJavaVM() must run before currentEnv() can
 * succeed; the pointer is atomic because any thread may read it. currentEnv() attaches an unknown
 * thread at most once, since later calls find it through GetEnv, and a thread_local object
 * detaches it at thread exit. Strings cross as UTF-16 in both directions. The functions that call
 * Java methods leave no exception pending when they return.
 */
#include "platform/hosts/jni/jni_env.h"

#include <atomic>

#include "platform/engine/log.h"
#include "platform/hosts/jni/utf16.h"

namespace jnihost {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread this library attached when the thread ends, so the VM
// never keeps a dead thread (Android aborts on a thread that exits attached).
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        // vm is set only in threads that currentEnv() attached, so a thread Java created is never
        // detached here.
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* javaVM() { return g_vm.load(); }

JNIEnv* currentEnv() {
    JavaVM* vm = javaVM();
    if (!vm) {
        PT_LOGE("jni", "no Java VM: the library was not loaded by Java");
        return nullptr;
    }
    void* env = nullptr;
    const jint got = vm->GetEnv(&env, kJniVersion);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED) {
        PT_LOGE("jni", "GetEnv failed (%d)", static_cast<int>(got));
        return nullptr;
    }
    // The name is what Java shows for the attached thread; the cast is needed because the struct
    // takes a non-const char*, and the null group leaves the choice to the VM.
    JavaVMAttachArgs args{kJniVersion, const_cast<char*>("puzzletessra-native"), nullptr};
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&attached), &args) != JNI_OK) {
        PT_LOGE("jni", "cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Set only after the attach succeeded; this is what arms the detach at thread exit.
    t_attached.vm = vm;
    return attached;
}

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    const std::u16string text = utf8ToUtf16(utf8);
    // The length is in UTF-16 units, not characters: one beyond the BMP counts as two. NewString
    // takes the length explicitly, so an embedded NUL survives.
    return env->NewString(reinterpret_cast<const jchar*>(text.data()),
                          static_cast<jsize>(text.size()));
}

std::string toUtf8(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize length = env->GetStringLength(s);
    std::u16string text(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(text.data()));
    return utf16ToUtf8(text);
}

void throwJava(JNIEnv* env, const char* className, const std::string& message) {
    if (jclass c = env->FindClass(className)) {
        env->ThrowNew(c, message.c_str());
        env->DeleteLocalRef(c);
    }
}

std::string javaThreadName(JNIEnv* env) {
    std::string name = "?";
    jclass threadClass = env->FindClass("java/lang/Thread");
    if (!threadClass) {
        env->ExceptionClear();
        return name;
    }
    jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    jmethodID getName = env->GetMethodID(threadClass, "getName", "()Ljava/lang/String;");
    if (current && getName) {
        jobject thread = env->CallStaticObjectMethod(threadClass, current);
        if (thread && !env->ExceptionCheck()) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thread, getName));
            if (!env->ExceptionCheck()) name = toUtf8(env, text);
            if (text) env->DeleteLocalRef(text);
        }
        if (thread) env->DeleteLocalRef(thread);
    }
    // Covers a failed method lookup as well as a throwing call; in both cases name is still "?".
    env->ExceptionClear();
    env->DeleteLocalRef(threadClass);
    return name;
}

bool takeException(JNIEnv* env, const std::string& context) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Must come before FindClass and the calls below, which JNI does not allow with an exception
    // pending. The local reference in thrown keeps the object usable after the clear.
    env->ExceptionClear();
    std::string what = "(no description)";
    if (jclass objectClass = env->FindClass("java/lang/Object")) {
        jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // If toString() itself throws, the placeholder text stays and the second clear below
            // removes the new exception.
            if (!env->ExceptionCheck()) what = toUtf8(env, text);
            if (text) env->DeleteLocalRef(text);
        }
        env->DeleteLocalRef(objectClass);
    }
    env->ExceptionClear();  // describing it must not leave another one pending
    env->DeleteLocalRef(thrown);
    PT_LOGE("jni", "%s threw %s", context.c_str(), what.c_str());
    return true;
}

}  // namespace jnihost
