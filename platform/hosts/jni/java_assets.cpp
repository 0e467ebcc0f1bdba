/*
 * Looks files up and reads them through a Java object, while absolute names go to the plain file
 * handling of the base class. exists() rests on fullPathFor(), which for a relative name rests on
 * assetExists() and its map of earlier answers. readText() asks Java directly and does not consult
 * that map. Calls into Java after construction run inside a LocalFrame, and an exception there is
 * cleared and read as "no such file".
 */
#include "platform/hosts/jni/java_assets.h"

#include <filesystem>

#include "platform/engine/log.h"
#include "platform/hosts/jni/jni_env.h"

namespace jnihost {

namespace {
bool isAbsolute(const std::string& name) { return std::filesystem::path(name).is_absolute(); }

// A local frame for one call into Java: every local reference it makes goes
// with it.
struct LocalFrame {
    JNIEnv* env;
    bool ok;
    // Asks for room for 8 local references; with a null env or a failed push ok stays false, and
    // the destructor pops nothing.
    explicit LocalFrame(JNIEnv* e) : env(e), ok(e && e->PushLocalFrame(8) == 0) {}
    ~LocalFrame() {
        if (ok) env->PopLocalFrame(nullptr);
    }
};
}  // namespace

JavaAssets::JavaAssets(JNIEnv* env, jobject assets) {
    assets_ = env->NewGlobalRef(assets);
    jclass type = env->GetObjectClass(assets);
    read_ = env->GetMethodID(type, "read", "(Ljava/lang/String;)[B");
    exists_ = env->GetMethodID(type, "exists", "(Ljava/lang/String;)Z");
    env->DeleteLocalRef(type);
    takeException(env, "Game.Assets lookup");
}

JavaAssets::~JavaAssets() {
    if (JNIEnv* env = currentEnv(); env && assets_) env->DeleteGlobalRef(assets_);
}

bool JavaAssets::assetExists(const std::string& name) const {
    {
        std::lock_guard lock(mutex_);
        if (auto it = known_.find(name); it != known_.end()) return it->second;
    }
    // The lock is not held while Java runs, so two threads may ask about the same new name at
    // once; each then stores its answer.
    bool found = false;
    JNIEnv* env = currentEnv();
    LocalFrame frame(env);
    if (frame.ok && exists_) {
        jstring path = newJavaString(env, name);
        found = path && env->CallBooleanMethod(assets_, exists_, path) == JNI_TRUE;
        if (takeException(env, "Game.Assets.exists(" + name + ")")) found = false;
    }
    std::lock_guard lock(mutex_);
    known_[name] = found;
    return found;
}

std::string JavaAssets::fullPathFor(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return FileUtils::fullPathFor(name);
    return assetExists(name) ? name : "";
}

bool JavaAssets::exists(const std::string& name) const { return !fullPathFor(name).empty(); }

std::optional<std::string> JavaAssets::readText(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    if (isAbsolute(name)) return FileUtils::readText(name);
    JNIEnv* env = currentEnv();
    LocalFrame frame(env);
    if (!frame.ok || !read_) return std::nullopt;
    jstring path = newJavaString(env, name);
    auto bytes = path ? static_cast<jbyteArray>(env->CallObjectMethod(assets_, read_, path)) : nullptr;
    if (takeException(env, "Game.Assets.read(" + name + ")") || !bytes) return std::nullopt;
    // The bytes are copied before the frame goes and takes the array reference with it. An empty
    // array gives an empty string, not nullopt.
    std::string data(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(data.size()), reinterpret_cast<jbyte*>(data.data()));
    return data;
}

}  // namespace jnihost
