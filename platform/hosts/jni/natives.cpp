/*
 * Passes calls from Java on to the functions of the same names in host. Each adapter turns
 * jboolean into bool and Java strings into std::string and keeps no state, so no Java reference is
 * stored here. The table at the end lists the same functions with descriptors deduced from their
 * C++ types, for comparison with the Java declarations.
 */
#include "platform/hosts/jni/natives.h"

#include "host/callbacks.h"
#include "platform/hosts/jni/jni_env.h"

namespace {

bool flag(jboolean b) { return b == JNI_TRUE; }

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_rr(JNIEnv*, jclass, jboolean rewarded, jint rewardId) {
    host::rr(flag(rewarded), rewardId);
}

// The tag is copied before the call, so host::awd never depends on the Java string's lifetime; a
// null tag arrives as "".
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_awd(JNIEnv* env, jclass, jint adType, jstring tag) {
    host::awd(adType, jnihost::toUtf8(env, tag));
}

JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_aws(JNIEnv* env, jclass, jint adType, jstring tag) {
    host::aws(adType, jnihost::toUtf8(env, tag));
}

JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_awc(JNIEnv* env, jclass, jint adType, jstring tag) {
    host::awc(adType, jnihost::toUtf8(env, tag));
}

// Argument order follows the Java declaration, so the text comes first here, giving
// "(Ljava/lang/String;Z)V".
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_lar(JNIEnv* env, jclass, jstring tag, jboolean loaded) {
    host::lar(jnihost::toUtf8(env, tag), flag(loaded));
}

JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_sns(JNIEnv*, jclass, jint a, jboolean b, jint c) {
    host::sns(a, flag(b), c);
}

JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_lb(JNIEnv* env, jclass, jboolean a, jboolean b, jstring c,
                                                           jstring d) {
    host::lb(flag(a), flag(b), jnihost::toUtf8(env, c), jnihost::toUtf8(env, d));
}

JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_sr(JNIEnv* env, jclass, jint a, jboolean b, jstring c) {
    host::sr(a, flag(b), jnihost::toUtf8(env, c));
}

JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_url(JNIEnv* env, jclass, jint id, jboolean ok, jstring text) {
    host::url(id, flag(ok), jnihost::toUtf8(env, text));
}

JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_gr(JNIEnv*, jclass, jint id, jboolean f) {
    host::gr(id, flag(f));
}

JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_hal(JNIEnv*, jclass, jboolean f) {
    host::hal(flag(f));
}

}  // extern "C"

namespace jnihost {

// One name yields both the Java method name and the exported symbol, so an entry without a
// matching function does not compile. For sns the descriptor is "(IZI)V".
#define PT_HOST_NATIVE(name) \
    NativeMethod { kHostBridgeClass, #name, descriptorOf(&Java_org_puzzletessra_HostBridge_##name) }

// Built on the first call and kept for the process's life, so the reference stays valid. A new
// native needs an entry here as well, or the table will not show it.
const std::vector<NativeMethod>& hostBridgeNatives() {
    static const std::vector<NativeMethod> table{
        PT_HOST_NATIVE(rr),  PT_HOST_NATIVE(awd), PT_HOST_NATIVE(aws), PT_HOST_NATIVE(awc),
        PT_HOST_NATIVE(lar), PT_HOST_NATIVE(sns), PT_HOST_NATIVE(lb),  PT_HOST_NATIVE(sr),
        PT_HOST_NATIVE(url), PT_HOST_NATIVE(gr),  PT_HOST_NATIVE(hal),
    };
    return table;
}

#undef PT_HOST_NATIVE

}  // namespace jnihost
