// The JNI plumbing every part of the JNI host shares: the JavaVM kept by
// JNI_OnLoad, the JNIEnv of the calling thread (attaching a thread the VM
// does not know, and detaching it again when that thread ends), Java strings
// made from and read into standard UTF-8, and the handling of a pending Java
// exception (cleared, logged, reported).
//
// Owns: the process's JavaVM pointer. The only JNI header users are the files
// of platform/hosts/jni; the game core never sees these types.
#pragma once

#include <jni.h>

#include <string>

namespace jnihost {

// The JNI version the library asks for.
inline constexpr jint kJniVersion = JNI_VERSION_1_6;

// Kept by JNI_OnLoad; null until then.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's environment; a thread the VM does not know is attached
// as a daemon thread and detached when it ends. Null (logged) without a VM or
// when attaching fails.
JNIEnv* currentEnv();

// A new local String holding utf8 (null, with an exception pending, when the
// VM is out of memory).
jstring newJavaString(JNIEnv* env, const std::string& utf8);
// The text of s as standard UTF-8; a null String reads as "".
std::string toUtf8(JNIEnv* env, jstring s);

// Throws a new exception of the class (a JNI path, "java/lang/IllegalStateException")
// with the message into Java, for when the native returns.
void throwJava(JNIEnv* env, const char* className, const std::string& message);

// The name of the calling thread's java.lang.Thread ("?" when unknown).
std::string javaThreadName(JNIEnv* env);

// When an exception is pending: clears it, logs `context` with the
// exception's text and returns true. Otherwise false.
bool takeException(JNIEnv* env, const std::string& context);

}  // namespace jnihost
