// The library's load and unload hooks: JNI_OnLoad keeps the JavaVM and makes
// the JNI backend the bridge's backend, finding the host's classes through
// the class loader of HostBridge.
#include <jni.h>

#include "platform/engine/log.h"
#include "platform/hosts/jni/jni_backend.h"
#include "platform/hosts/jni/jni_env.h"
#include "platform/hosts/jni/natives.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    void* env = nullptr;
    if (vm->GetEnv(&env, jnihost::kJniVersion) != JNI_OK) {
        PT_LOGE("jni", "JNI_OnLoad: no JNI environment");
        return JNI_ERR;
    }
    jnihost::setJavaVM(vm);
    jnihost::installBackend(static_cast<JNIEnv*>(env), jnihost::kHostBridgeClass);
    PT_LOGI("jni", "loaded: host calls go to the Java VM");
    return jnihost::kJniVersion;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    void* env = nullptr;
    if (vm->GetEnv(&env, jnihost::kJniVersion) == JNI_OK)
        jnihost::uninstallBackend(static_cast<JNIEnv*>(env));
    jnihost::setJavaVM(nullptr);
}

}  // extern "C"
