/*
 * Turns each game request into one call through platform/javabridge, passing a HostMethod's class
 * path, name and signature with the arguments wrapped as Value. Queries receive a result that may
 * be empty and replace an empty one with a fixed fallback, while commands ignore whether the call
 * went through. The one piece of state kept here is the last share line, which share(line) stores
 * and shareLine() reads back.
 */
#include "host/host_sdk.h"

#include "platform/javabridge/bridge.h"

namespace host {

namespace {

using javabridge::Value;

bool callVoid(const HostMethod& m, const std::vector<Value>& args = {}) {
    return javabridge::callVoid(m.cls, m.name, m.sig, args);
}

Value text(const std::string& s) { return Value(s); }

}  // namespace

// The argument list must match the signature in order and type: a String, then a 32-bit int for
// the I.
void showRewardVideo(const std::string& tag, int rewardId) {
    callVoid(methods::showRewardVideo, {text(tag), Value(int32_t(rewardId))});
}

void showRewardAd(const std::string& tag, int rewardId) {
    callVoid(methods::showRewardAd, {text(tag), Value(int32_t(rewardId))});
}

bool hasRewardAd(const std::string& tag) {
    // Both hasRewardAd forms use the same Java method name, so the signature alone selects the
    // overload.
    const auto& m = methods::hasRewardAdTag;
    return javabridge::callBool(m.cls, m.name, m.sig, {text(tag)}).value_or(false);
}

bool hasRewardAd() {
    const auto& m = methods::hasRewardAd;
    return javabridge::callBool(m.cls, m.name, m.sig).value_or(false);
}

bool hasRewardedInterstitial() {
    const auto& m = methods::hasRewardedInterstitial;
    return javabridge::callBool(m.cls, m.name, m.sig).value_or(false);
}

bool getRemoteConfigBoolean(const std::string& key) {
    const auto& m = methods::getRemoteConfigBoolean;
    return javabridge::callBool(m.cls, m.name, m.sig, {text(key)}).value_or(false);
}

double getRemoteConfigDouble(const std::string& key) {
    const auto& m = methods::getRemoteConfigDouble;
    return javabridge::callDouble(m.cls, m.name, m.sig, {text(key)}).value_or(0.0);
}

int getRemoteConfigInt(const std::string& key) {
    const auto& m = methods::getRemoteConfigInt;
    return javabridge::callInt(m.cls, m.name, m.sig, {text(key)}).value_or(0);
}

std::string getConfig(int which) {
    const auto& m = methods::getConfig;
    // A JNI backend hands a null String over as "", which is what the game
    // expects when no text comes back.
    return javabridge::callString(m.cls, m.name, m.sig, {Value(int32_t(which))}).value_or("{}");
}

void trackEvent(const std::string& name, const std::string& value) {
    callVoid(methods::trackEvent, {text(name), text(value)});
}

void track(const std::string& name) { callVoid(methods::track, {text(name)}); }

void toast(const std::string& message) { callVoid(methods::toast, {text(message)}); }

void share() { callVoid(methods::share); }

namespace {
std::string& lastShareLine() {
    static std::string line;
    return line;
}
}  // namespace

// The line is stored before the call, so a host that reads shareLine() while sharing sees the new
// text. Plain share() leaves the previous line in place.
void share(const std::string& line) {
    lastShareLine() = line;
    share();
}

const std::string& shareLine() { return lastShareLine(); }

void rate() { callVoid(methods::rate); }

void onQuit() { callVoid(methods::onQuit); }

}  // namespace host
