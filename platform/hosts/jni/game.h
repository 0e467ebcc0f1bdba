// The game as an app embeds it: the static natives of org.puzzletessra.Game
// (java/org/puzzletessra/Game.java has the contract an app reads). The whole
// game on real services: the shared GL ES 2 renderer on the app's surface
// with the desktop's 9:16 fit and pointer mapping (../../backends/gl), the
// SQLite store in the app's data folder (../../backends/sqlite), files and
// images read through the app's Game.Assets (java_assets.h), sound played
// by its Game.Sound (java_sound.h), host calls through HostBridge.
//
//   start(dataDir, seed, assets, sound)   services up, the game's first scene
//   surfaceCreated()                      a renderer for the current context
//                                         (a new context replaces the old one's)
//   surfaceChanged(width, height, density)  the frame fitted into the pixels
//   drawFrame(nanos)                      one frame: advance, draw
//   touchDown/Move/Up/Cancel(id, x, y)    pixels, top-left origin
//   pause() / resume()                    background (the save point) / foreground
//   backPressed()                         the back key; whether it was heard
//   lowMemory()                           unused images freed
//   dumpState()                           the state dump (as --dump-state)
//   stop()                                save point, then everything down
//
// Threads: the thread that starts the game is its main thread; any other is
// refused (game_thread.h). One game at a time; a VM may end without stop().
#pragma once

#include <jni.h>

#include <vector>

#include "platform/hosts/jni/descriptor.h"

// Game.Assets and Game.Sound as pointer types of their own, as jni.h does
// for String, so the natives' table states their classes.
class _jGameAssets : public _jobject {};
class _jGameSound : public _jobject {};
using jGameAssets = _jGameAssets*;
using jGameSound = _jGameSound*;

namespace jnihost {

template <> struct JniCode<jGameAssets> { static constexpr const char* code = "Lorg/puzzletessra/Game$Assets;"; };
template <> struct JniCode<jGameSound> { static constexpr const char* code = "Lorg/puzzletessra/Game$Sound;"; };

inline constexpr const char* kGameClass = "org/puzzletessra/Game";

const std::vector<NativeMethod>& gameNatives();

}  // namespace jnihost

extern "C" {
JNIEXPORT jboolean JNICALL Java_org_puzzletessra_Game_start(JNIEnv*, jclass, jstring dataDir, jlong seed,
                                                            jGameAssets assets, jGameSound sound);
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_surfaceCreated(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_surfaceChanged(JNIEnv*, jclass, jint width, jint height,
                                                                 jfloat density);
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_drawFrame(JNIEnv*, jclass, jlong frameTimeNanos);
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_touchDown(JNIEnv*, jclass, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_touchMove(JNIEnv*, jclass, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_touchUp(JNIEnv*, jclass, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_touchCancel(JNIEnv*, jclass, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_pause(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_resume(JNIEnv*, jclass);
JNIEXPORT jboolean JNICALL Java_org_puzzletessra_Game_backPressed(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_lowMemory(JNIEnv*, jclass);
JNIEXPORT jstring JNICALL Java_org_puzzletessra_Game_dumpState(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_org_puzzletessra_Game_stop(JNIEnv*, jclass);
}
