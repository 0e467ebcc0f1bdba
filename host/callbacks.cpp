#include "host/callbacks.h"

#include <utility>

#include "platform/engine/director.h"
#include "platform/engine/log.h"

namespace host {

int rewardIndex_ = 0;
std::map<int, RewardListener> rewardListeners_;
std::function<void(bool, int)> rewardAdCallback_;
GoogleCallbacks googleCallbacks_;
std::map<int, std::function<void(bool, const std::string&)>> cacheListeners_;
std::function<void(int, bool, int)> snsCallback_;
std::function<void(bool, bool, const std::string&, const std::string&)> leaderBoardCallback_;
std::function<void(int, bool, const std::string&)> serverCallback_;
std::function<void(int, bool, const std::string&)> cacheCallback_;
std::function<void(int, const std::string&)> adshowdCallback_;
std::function<void(int, const std::string&)> adclickedCallback_;
std::function<void(int, const std::string&)> adclosedCallback_;
std::function<void(const std::string&, bool)> adloadCallback_;
std::function<void(bool)> showHomeLoading;
bool hasNotch_ = false;

void GoogleCallbacks::set(int id, Fn fn) {
    std::lock_guard lock(mutex_);
    map_[id] = std::move(fn);
}

GoogleCallbacks::Fn GoogleCallbacks::take(int id) {
    std::lock_guard lock(mutex_);
    auto it = map_.find(id);
    if (it == map_.end()) return {};
    Fn fn = std::move(it->second);
    map_.erase(it);
    return fn;
}

bool GoogleCallbacks::contains(int id) const {
    std::lock_guard lock(mutex_);
    return map_.count(id) != 0;
}

size_t GoogleCallbacks::size() const {
    std::lock_guard lock(mutex_);
    return map_.size();
}

void GoogleCallbacks::clear() {
    std::lock_guard lock(mutex_);
    map_.clear();
}

int requestReward(RewardListener listener) {
    ++rewardIndex_;
    rewardListeners_[rewardIndex_] = std::move(listener);
    return rewardIndex_;
}

void dispatchReward(bool rewarded, int id) {
    if (auto observer = rewardAdCallback_) observer(rewarded, id);
    auto it = rewardListeners_.find(id);
    if (it == rewardListeners_.end()) return;
    // Out of the map first: the listener may request the next reward or
    // reset the registries while it runs.
    RewardListener listener = std::move(it->second);
    rewardListeners_.erase(it);
    if (listener) listener(rewarded);
}

void resetRegistries() {
    rewardIndex_ = 0;
    rewardListeners_.clear();
    rewardAdCallback_ = nullptr;
    googleCallbacks_.clear();
    cacheListeners_.clear();
    snsCallback_ = nullptr;
    leaderBoardCallback_ = nullptr;
    serverCallback_ = nullptr;
    cacheCallback_ = nullptr;
    adshowdCallback_ = nullptr;
    adclickedCallback_ = nullptr;
    adclosedCallback_ = nullptr;
    adloadCallback_ = nullptr;
    showHomeLoading = nullptr;
    hasNotch_ = false;
}

namespace {

// Queues work for the main thread. Without a director (the process is shutting
// down) there is no main loop left to run it, so it is dropped.
void toMainThread(const char* native, std::function<void()> work) {
    engine::Director* director = engine::Director::current();
    if (!director) {
        PT_LOGW("host", "%s arrived without a running director; dropped", native);
        return;
    }
    director->scheduler().runOnMainThread(std::move(work));
}

// Calls a copy of a callback slot, so the callback may reassign its slot.
template <class Fn, class... Args>
void callSlot(const Fn& slot, Args&&... args) {
    if (Fn fn = slot) fn(std::forward<Args>(args)...);
}

}  // namespace

void rr(bool rewarded, int rewardId) {
    toMainThread("rr", [rewarded, rewardId] { dispatchReward(rewarded, rewardId); });
}

void awd(int adType, const std::string& tag) {
    toMainThread("awd", [adType, tag] {
        callSlot(adclosedCallback_, adType, tag);
        if (adType == 2) dispatchReward(false, rewardIndex_);
    });
}

void aws(int adType, const std::string& tag) {
    toMainThread("aws", [adType, tag] { callSlot(adshowdCallback_, adType, tag); });
}

void awc(int adType, const std::string& tag) {
    toMainThread("awc", [adType, tag] { callSlot(adclickedCallback_, adType, tag); });
}

void lar(const std::string& tag, bool loaded) {
    toMainThread("lar", [tag, loaded] { callSlot(adloadCallback_, tag, loaded); });
}

void sns(int a, bool b, int c) {
    toMainThread("sns", [a, b, c] { callSlot(snsCallback_, a, b, c); });
}

void lb(bool a, bool b, const std::string& c, const std::string& d) {
    toMainThread("lb", [a, b, c, d] { callSlot(leaderBoardCallback_, a, b, c, d); });
}

void sr(int a, bool b, const std::string& c) {
    toMainThread("sr", [a, b, c] { callSlot(serverCallback_, a, b, c); });
}

void url(int id, bool ok, const std::string& text) {
    toMainThread("url", [id, ok, text] {
        callSlot(cacheCallback_, id, ok, text);
        auto it = cacheListeners_.find(id);
        if (it == cacheListeners_.end()) return;
        auto listener = std::move(it->second);
        cacheListeners_.erase(it);
        if (listener) listener(ok, text);
    });
}

void gr(int id, bool flag) {
    // Taken out under the map's lock, called outside it.
    if (auto fn = googleCallbacks_.take(id)) fn(flag);
}

void hal(bool flag) {
    // The slot is a main-thread global, so it is looked at on the main thread:
    // testing it here would race with the main thread setting it, and could
    // call an emptied slot.
    toMainThread("hal", [flag] { callSlot(showHomeLoading, flag); });
}

}  // namespace host
