// The game without a screen, driven from Java: the static natives of
// org.puzzletessra.HeadlessGame run the whole game (AppLifecycle and its
// scenes) on the headless backend and feed it automation script lines, so a
// Java program can play it turn by turn and read its state dumps, with every
// host call going through the JNI backend to the Java host.
//
//   HeadlessGame.start(assetsDir, seed)  true when the game started; a null
//                                        or missing folder throws
//                                        IllegalArgumentException
//   HeadlessGame.command(lines)          runs the lines (one command each);
//                                        returns what "dump" lines printed;
//                                        a failed line throws
//                                        IllegalStateException, drops the
//                                        rest of its call, and the game
//                                        takes the next call as before
//   HeadlessGame.stop()                  ends the game
//
// The thread that starts the game is its main thread: a call from any other
// thread throws IllegalStateException naming it (game_thread.h). One game at
// a time; a VM may end without stop().
#pragma once

#include <jni.h>

#include <vector>

#include "platform/hosts/jni/descriptor.h"

namespace jnihost {

inline constexpr const char* kHeadlessGameClass = "org/puzzletessra/HeadlessGame";

const std::vector<NativeMethod>& headlessGameNatives();

}  // namespace jnihost

extern "C" {
JNIEXPORT jboolean JNICALL Java_org_puzzletessra_HeadlessGame_start(JNIEnv*, jclass, jstring assetsDir, jlong seed);
JNIEXPORT jstring JNICALL Java_org_puzzletessra_HeadlessGame_command(JNIEnv*, jclass, jstring lines);
JNIEXPORT void JNICALL Java_org_puzzletessra_HeadlessGame_stop(JNIEnv*, jclass);
}
