// The natives the Java host calls: the static native methods of
// org.puzzletessra.HostBridge, exported under the JNI naming rule
// (Java_org_puzzletessra_HostBridge_rr, ...). Each converts its arguments to
// plain C++ values (texts to standard UTF-8 copies) and hands them to the
// game's natives in host/callbacks.h, which queue the work for the main
// thread (gr excepted, which runs on the calling thread).
#pragma once

#include <jni.h>

#include <vector>

#include "platform/hosts/jni/descriptor.h"

namespace jnihost {

inline constexpr const char* kHostBridgeClass = "org/puzzletessra/HostBridge";

// Every exported native of HostBridge with the descriptor of its C++ type.
const std::vector<NativeMethod>& hostBridgeNatives();

}  // namespace jnihost

extern "C" {
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_rr(JNIEnv*, jclass, jboolean rewarded, jint rewardId);
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_awd(JNIEnv*, jclass, jint adType, jstring tag);
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_aws(JNIEnv*, jclass, jint adType, jstring tag);
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_awc(JNIEnv*, jclass, jint adType, jstring tag);
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_lar(JNIEnv*, jclass, jstring tag, jboolean loaded);
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_sns(JNIEnv*, jclass, jint a, jboolean b, jint c);
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_lb(JNIEnv*, jclass, jboolean a, jboolean b, jstring c, jstring d);
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_sr(JNIEnv*, jclass, jint a, jboolean b, jstring c);
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_url(JNIEnv*, jclass, jint id, jboolean ok, jstring text);
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_gr(JNIEnv*, jclass, jint id, jboolean flag);
JNIEXPORT void JNICALL Java_org_puzzletessra_HostBridge_hal(JNIEnv*, jclass, jboolean flag);
}
