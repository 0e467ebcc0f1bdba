// JNI method descriptors computed from the C++ types of native functions, so a
// table of natives states what the functions really take ("(ZI)V" for
// `void f(JNIEnv*, jclass, jboolean, jint)`), and a test can hold that
// against the Java class's declarations.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace jnihost {

template <class T>
struct JniCode;
template <> struct JniCode<void> { static constexpr const char* code = "V"; };
template <> struct JniCode<jboolean> { static constexpr const char* code = "Z"; };
template <> struct JniCode<jint> { static constexpr const char* code = "I"; };
template <> struct JniCode<jlong> { static constexpr const char* code = "J"; };
template <> struct JniCode<jfloat> { static constexpr const char* code = "F"; };
template <> struct JniCode<jdouble> { static constexpr const char* code = "D"; };
template <> struct JniCode<jstring> { static constexpr const char* code = "Ljava/lang/String;"; };

// The descriptor of a static native (its first two parameters are the
// environment and the class).
template <class R, class... A>
std::string descriptorOf(R (*)(JNIEnv*, jclass, A...)) {
    std::string out = "(";
    ((out += JniCode<A>::code), ...);
    return out + ")" + JniCode<R>::code;
}

struct NativeMethod {
    std::string cls;  // JNI class path
    std::string name;
    std::string descriptor;
};

}  // namespace jnihost
