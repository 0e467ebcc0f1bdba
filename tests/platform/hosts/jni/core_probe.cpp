// The test probe a JVM test loads beside the core's library: static natives
// of org.puzzletessra.test.CoreProbe that make the core call the Java host
// (texts travel as UTF-8 bytes, so both directions of the text conversion are
// checked against Java's own encoder), register reward listeners and callback
// slots that record how often, with what and on which thread they ran, and
// run the main thread's frames. Links against libpuzzletessra.so, so the
// registries it fills are the ones the natives of HostBridge feed.
#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/callbacks.h"
#include "host/host_sdk.h"
#include "platform/automation/inspector.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/log.h"
#include "platform/hosts/jni/jni_backend.h"
#include "platform/javabridge/bridge.h"
#include "tests/support/remote_table_check.h"

namespace {

struct RewardRecord {
    int runs = 0;
    bool value = false;
};

struct Probe {
    std::unique_ptr<headless::HeadlessPlatform> platform;
    std::thread::id mainThread;
    std::mutex mutex;  // for what gr and the log sink record from other threads
    std::map<int, RewardRecord> rewards;
    std::vector<std::string> slotLog;
    int offMainRuns = 0;
    int grOnCallingThread = 0;
    std::vector<std::string> logLines;
};

Probe* g_probe = nullptr;

void record(const std::string& entry) {
    std::lock_guard lock(g_probe->mutex);
    g_probe->slotLog.push_back(entry);
    if (std::this_thread::get_id() != g_probe->mainThread) ++g_probe->offMainRuns;
}

std::string b(bool v) { return v ? "true" : "false"; }

std::string bytesToString(JNIEnv* env, jbyteArray bytes) {
    if (!bytes) return {};
    std::string out(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
    return out;
}

jbyteArray toBytes(JNIEnv* env, const std::string& s) {
    jbyteArray out = env->NewByteArray(static_cast<jsize>(s.size()));
    if (out) env->SetByteArrayRegion(out, 0, static_cast<jsize>(s.size()), reinterpret_cast<const jbyte*>(s.data()));
    return out;
}

jobjectArray toByteArrays(JNIEnv* env, const std::vector<std::string>& lines) {
    jclass byteArray = env->FindClass("[B");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), byteArray, nullptr);
    for (size_t i = 0; out && i < lines.size(); ++i) {
        jbyteArray line = toBytes(env, lines[i]);
        env->SetObjectArrayElement(out, static_cast<jsize>(i), line);
        env->DeleteLocalRef(line);
    }
    env->DeleteLocalRef(byteArray);
    return out;
}

}  // namespace

// The VM looks JNI_OnLoad up through this library's dependencies too; this
// one keeps it from running the core's a second time.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) { return JNI_VERSION_1_6; }

#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_org_puzzletessra_test_CoreProbe_##name

PROBE(void, open)(JNIEnv*, jclass) {
    host::resetRegistries();
    g_probe = new Probe;
    g_probe->platform = std::make_unique<headless::HeadlessPlatform>();
    g_probe->mainThread = std::this_thread::get_id();
    engine::log::setSink([](engine::log::Level, const std::string& tag, const std::string& message) {
        std::lock_guard lock(g_probe->mutex);
        g_probe->logLines.push_back(tag + ": " + message);
    });
}

PROBE(void, close)(JNIEnv*, jclass) {
    engine::log::setSink({});
    host::resetRegistries();
    delete g_probe;
    g_probe = nullptr;
}

// One frame of the core's main thread: the queued natives run.
PROBE(void, pump)(JNIEnv*, jclass) { g_probe->platform->frame(); }

// A listener that records its runs under the id it was registered with.
PROBE(jint, requestRecordedReward)(JNIEnv*, jclass) {
    const int id = host::rewardIndex_ + 1;
    const int got = host::requestReward([id](bool rewarded) {
        auto& r = g_probe->rewards[id];
        ++r.runs;
        r.value = rewarded;
        if (std::this_thread::get_id() != g_probe->mainThread) ++g_probe->offMainRuns;
    });
    g_probe->rewards[got];
    return got;
}

PROBE(jint, rewardRuns)(JNIEnv*, jclass, jint id) { return g_probe->rewards[id].runs; }
PROBE(jboolean, rewardValue)(JNIEnv*, jclass, jint id) { return g_probe->rewards[id].value ? JNI_TRUE : JNI_FALSE; }
PROBE(jint, pendingRewards)(JNIEnv*, jclass) { return static_cast<jint>(host::rewardListeners_.size()); }
PROBE(jint, offMainRuns)(JNIEnv*, jclass) {
    std::lock_guard lock(g_probe->mutex);
    return g_probe->offMainRuns;
}
PROBE(jint, grOnCallingThread)(JNIEnv*, jclass) {
    std::lock_guard lock(g_probe->mutex);
    return g_probe->grOnCallingThread;
}

// Fills every callback slot with a recorder; cacheListeners_ and
// googleCallbacks_ get one-shot entries under 0 .. oneShots - 1.
PROBE(void, watchSlots)(JNIEnv*, jclass, jint oneShots) {
    using namespace host;
    rewardAdCallback_ = [](bool r, int id) { record("reward " + b(r) + " " + std::to_string(id)); };
    adclosedCallback_ = [](int t, const std::string& tag) { record("awd " + std::to_string(t) + " " + tag); };
    adshowdCallback_ = [](int t, const std::string& tag) { record("aws " + std::to_string(t) + " " + tag); };
    adclickedCallback_ = [](int t, const std::string& tag) { record("awc " + std::to_string(t) + " " + tag); };
    adloadCallback_ = [](const std::string& tag, bool loaded) { record("lar " + tag + " " + b(loaded)); };
    snsCallback_ = [](int a, bool x, int c) { record("sns " + std::to_string(a) + " " + b(x) + " " + std::to_string(c)); };
    leaderBoardCallback_ = [](bool a, bool x, const std::string& c, const std::string& d) {
        record("lb " + b(a) + " " + b(x) + " " + c + " " + d);
    };
    serverCallback_ = [](int a, bool x, const std::string& c) { record("sr " + std::to_string(a) + " " + b(x) + " " + c); };
    cacheCallback_ = [](int id, bool ok, const std::string& t) { record("url " + std::to_string(id) + " " + b(ok) + " " + t); };
    showHomeLoading = [](bool f) { record("hal " + b(f)); };
    for (int id = 0; id < oneShots; ++id) {
        cacheListeners_[id] = [id](bool ok, const std::string& t) {
            record("cacheListener " + std::to_string(id) + " " + b(ok) + " " + t);
        };
        googleCallbacks_.set(id, [id](bool flag) {
            std::lock_guard lock(g_probe->mutex);
            g_probe->slotLog.push_back("gr " + std::to_string(id) + " " + b(flag));
            if (std::this_thread::get_id() != g_probe->mainThread) ++g_probe->grOnCallingThread;
        });
    }
}

PROBE(jobjectArray, slotLog)(JNIEnv* env, jclass) {
    std::lock_guard lock(g_probe->mutex);
    jobjectArray out = toByteArrays(env, g_probe->slotLog);
    g_probe->slotLog.clear();
    return out;
}

PROBE(jobjectArray, takeLog)(JNIEnv* env, jclass) {
    std::lock_guard lock(g_probe->mutex);
    jobjectArray out = toByteArrays(env, g_probe->logLines);
    g_probe->logLines.clear();
    return out;
}

// --- The host operations, with texts as UTF-8 bytes ---
PROBE(void, showRewardVideo)(JNIEnv* env, jclass, jbyteArray tag, jint id) { host::showRewardVideo(bytesToString(env, tag), id); }
PROBE(void, showRewardAd)(JNIEnv* env, jclass, jbyteArray tag, jint id) { host::showRewardAd(bytesToString(env, tag), id); }
PROBE(jboolean, hasRewardAdTag)(JNIEnv* env, jclass, jbyteArray tag) { return host::hasRewardAd(bytesToString(env, tag)); }
PROBE(jboolean, hasRewardAd)(JNIEnv*, jclass) { return host::hasRewardAd(); }
PROBE(jboolean, hasRewardedInterstitial)(JNIEnv*, jclass) { return host::hasRewardedInterstitial(); }
PROBE(jboolean, getRemoteConfigBoolean)(JNIEnv* env, jclass, jbyteArray key) { return host::getRemoteConfigBoolean(bytesToString(env, key)); }
PROBE(jdouble, getRemoteConfigDouble)(JNIEnv* env, jclass, jbyteArray key) { return host::getRemoteConfigDouble(bytesToString(env, key)); }
PROBE(jint, getRemoteConfigInt)(JNIEnv* env, jclass, jbyteArray key) { return host::getRemoteConfigInt(bytesToString(env, key)); }
// The installed Java host's answers that are not the table of remote values'
// defaults, one line each (none for a host that answers the table).
PROBE(jobjectArray, answersApartFromTheTable)(JNIEnv* env, jclass) {
    return toByteArrays(env, testsupport::answersApartFromTheTable());
}
PROBE(jbyteArray, getConfig)(JNIEnv* env, jclass, jint which) { return toBytes(env, host::getConfig(which)); }
PROBE(void, trackEvent)(JNIEnv* env, jclass, jbyteArray name, jbyteArray value) {
    host::trackEvent(bytesToString(env, name), bytesToString(env, value));
}
PROBE(void, track)(JNIEnv* env, jclass, jbyteArray name) { host::track(bytesToString(env, name)); }
PROBE(void, toast)(JNIEnv* env, jclass, jbyteArray message) { host::toast(bytesToString(env, message)); }
PROBE(void, share)(JNIEnv*, jclass) { host::share(); }
PROBE(void, rate)(JNIEnv*, jclass) { host::rate(); }
PROBE(void, onQuit)(JNIEnv*, jclass) { host::onQuit(); }

// `times` rounds of getRemoteConfigInt(key), getConfig(8) and
// hasRewardAd(key) on the calling thread; how many rounds answered as the
// first did.
int rounds(const std::string& key, int times) {
    const int firstInt = host::getRemoteConfigInt(key);
    const std::string firstText = host::getConfig(8);
    const bool firstFlag = host::hasRewardAd(key);
    int same = 0;
    for (int i = 0; i < times; ++i)
        if (host::getRemoteConfigInt(key) == firstInt && host::getConfig(8) == firstText &&
            host::hasRewardAd(key) == firstFlag)
            ++same;
    return same;
}

PROBE(jint, rounds)(JNIEnv* env, jclass, jbyteArray key, jint times) { return rounds(bytesToString(env, key), times); }

// The same on a new native thread the VM does not know, joined before return.
PROBE(jint, roundsOnNewThread)(JNIEnv* env, jclass, jbyteArray key, jint times) {
    const std::string k = bytesToString(env, key);
    int same = -1;
    std::thread t([&] { same = rounds(k, times); });
    t.join();
    return same;
}

// How many method lookups the JNI backend holds (each found or missing once).
PROBE(jint, cachedLookups)(JNIEnv*, jclass) {
    auto backend = javabridge::currentBackend();
    auto* jni = dynamic_cast<jnihost::JniBackend*>(backend.get());
    return jni ? static_cast<jint>(jni->cachedLookups()) : -1;
}

// The centre of a named UI object of the running game, in screen design
// units (as a script's "tap @name" finds it), or null when none shows.
PROBE(jfloatArray, centerOf)(JNIEnv* env, jclass, jbyteArray name) {
    const std::optional<engine::Vec2> at = automation::makeUiInspector()->findCenter(bytesToString(env, name));
    if (!at) return nullptr;
    jfloatArray out = env->NewFloatArray(2);
    const jfloat xy[2] = {at->x, at->y};
    if (out) env->SetFloatArrayRegion(out, 0, 2, xy);
    return out;
}
