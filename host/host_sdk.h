// The operations the game asks of the host SDK: rewarded videos, remote
// configuration, analytics, toasts, sharing, rating and quitting. Each is one
// small function that calls the host's static Java method of the same name
// through platform/javabridge and, when the host has no such method, returns
// the fixed fallback listed beside it; nothing is reported then.
//
// Owns: the Java class paths and JNI signatures of these methods (`methods`),
// which hosts use to register their answers. Must not touch: the callback
// registries (callbacks.h) beyond what callers do with reward ids.
// Main thread only. Before showRewardVideo/showRewardAd the caller takes a
// reward id with requestReward (callbacks.h); the listener stays registered
// when the host has no such method.
#pragma once

#include <string>

namespace host {

// JNI class paths of the host's two classes.
inline constexpr const char* kHostBridgeClass = "org/puzzletessra/HostBridge";
inline constexpr const char* kHostActivityClass = "org/puzzletessra/HostActivity";

// The value text of an analytics event that has no value of its own.
inline constexpr const char* kDefaultEventValue = "default,default";

struct HostMethod {
    const char* cls;
    const char* name;
    const char* sig;
};

namespace methods {
inline constexpr HostMethod showRewardVideo{kHostActivityClass, "showRewardVideo", "(Ljava/lang/String;I)V"};
inline constexpr HostMethod showRewardAd{kHostBridgeClass, "showRewardAd", "(Ljava/lang/String;I)V"};
inline constexpr HostMethod hasRewardAdTag{kHostBridgeClass, "hasRewardAd", "(Ljava/lang/String;)Z"};
inline constexpr HostMethod hasRewardAd{kHostBridgeClass, "hasRewardAd", "()Z"};
inline constexpr HostMethod hasRewardedInterstitial{kHostBridgeClass, "hasRewardedInterstitial", "()Z"};
inline constexpr HostMethod getRemoteConfigBoolean{kHostBridgeClass, "getRemoteConfigBoolean", "(Ljava/lang/String;)Z"};
inline constexpr HostMethod getRemoteConfigDouble{kHostBridgeClass, "getRemoteConfigDouble", "(Ljava/lang/String;)D"};
inline constexpr HostMethod getRemoteConfigInt{kHostBridgeClass, "getRemoteConfigInt", "(Ljava/lang/String;)I"};
inline constexpr HostMethod getConfig{kHostBridgeClass, "getConfig", "(I)Ljava/lang/String;"};
inline constexpr HostMethod trackEvent{kHostBridgeClass, "trackEvent", "(Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr HostMethod track{kHostBridgeClass, "track", "(Ljava/lang/String;)V"};
inline constexpr HostMethod toast{kHostBridgeClass, "toast", "(Ljava/lang/String;)V"};
inline constexpr HostMethod share{kHostBridgeClass, "share", "()V"};
inline constexpr HostMethod rate{kHostBridgeClass, "rate", "()V"};
inline constexpr HostMethod onQuit{kHostBridgeClass, "onQuit", "()V"};
}  // namespace methods

// HostActivity. Missing: nothing is shown.
void showRewardVideo(const std::string& tag, int rewardId);
// Missing: nothing is shown.
void showRewardAd(const std::string& tag, int rewardId);
// Whether a video can be shown now. Missing: false.
bool hasRewardAd(const std::string& tag);
bool hasRewardAd();
// Whether a rewarded interstitial can be shown now. Missing: false.
bool hasRewardedInterstitial();

// Remote configuration, used as the host answers (no range check). Missing:
// false, 0.0, 0.
bool getRemoteConfigBoolean(const std::string& key);
double getRemoteConfigDouble(const std::string& key);
int getRemoteConfigInt(const std::string& key);
// Configuration text number `which` (8: the version text). Missing: "{}";
// "" when the host gives no text.
std::string getConfig(int which);

// Analytics. Missing: no effect.
void trackEvent(const std::string& name, const std::string& value = kDefaultEventValue);
void track(const std::string& name);

// A short message on screen. Missing: no effect.
void toast(const std::string& message);
// System actions. Missing: no effect.
void share();
// Sharing with what the game would say (its score in it): kept for hosts
// that share by themselves (the desktop's clipboard, a browser's share
// sheet), which read it with shareLine(), then share() as above; a phone's
// host composes its own message.
void share(const std::string& line);
const std::string& shareLine();
void rate();
void onQuit();

}  // namespace host
