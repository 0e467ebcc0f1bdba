// The game's files when its assets live on the Java side (an Android app's
// packaged assets, a desktop JVM's folder): engine::FileUtils whose relative
// names are looked up and read through the app's Game.Assets, and whose
// absolute paths (the player's data folder) are plain files as usual.
//
// A relative name the assets have is its own full path ("res/hand.png"), so
// everything that reads through FileUtils (JSON, UI packages, fonts,
// skeletons, images, sound names) serves from the app. Whether a name exists
// is asked once and remembered. The image decoding threads read through it
// too: calls may come from any thread (they attach to the VM).
//
// Owns a global reference to the Assets object, released when it goes.
#pragma once

#include <jni.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/files.h"

namespace jnihost {

class JavaAssets : public engine::FileUtils {
public:
    // `assets` is a Game.Assets (local or global reference; kept as global).
    JavaAssets(JNIEnv* env, jobject assets);
    ~JavaAssets() override;
    JavaAssets(const JavaAssets&) = delete;
    JavaAssets& operator=(const JavaAssets&) = delete;

    std::string fullPathFor(const std::string& name) const override;
    bool exists(const std::string& name) const override;
    std::optional<std::string> readText(const std::string& name) const override;

private:
    bool assetExists(const std::string& name) const;

    jobject assets_ = nullptr;  // global reference
    jmethodID read_ = nullptr, exists_ = nullptr;
    mutable std::mutex mutex_;
    mutable std::map<std::string, bool> known_;  // under mutex_
};

}  // namespace jnihost
