// The host's answers: the process-wide callback registries and globals, the
// natives the host calls (rr, awd, aws, awc, lar, sns, lb, sr, url, gr, hal),
// the reward dispatch and the reward request helper.
//
// Threads: the host calls the natives on its own threads. Every native but gr
// copies its arguments into a closure and queues it on the engine's
// run-on-main-thread queue, so the registries below are read and changed on
// the main thread only (scenes register there too). gr works on the calling
// thread, so its map (googleCallbacks_) is the one locked registry.
// Lifetime: the globals live for the whole process; resetRegistries() empties
// them (tests). A callback is copied (or taken out of its map) before it is
// called, so it may replace or clear its own slot while it runs.
// The natives take no JNI types: a JNI backend converts and forwards to them.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace host {

using RewardListener = std::function<void(bool rewarded)>;

// One-shot listeners for the native gr, locked because gr runs on the host's
// thread. The game registers none.
class GoogleCallbacks {
public:
    using Fn = std::function<void(bool)>;
    void set(int id, Fn fn);
    // Removes and returns the entry under id (empty when there is none).
    Fn take(int id);
    bool contains(int id) const;
    size_t size() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::map<int, Fn> map_;
};

// --- Registries and globals (main thread, except googleCallbacks_) ---
extern int rewardIndex_;                                  // last reward id handed out
extern std::map<int, RewardListener> rewardListeners_;    // pending reward requests
extern std::function<void(bool, int)> rewardAdCallback_;  // sees every reward result
extern GoogleCallbacks googleCallbacks_;
extern std::map<int, std::function<void(bool, const std::string&)>> cacheListeners_;
extern std::function<void(int, bool, int)> snsCallback_;
extern std::function<void(bool, bool, const std::string&, const std::string&)> leaderBoardCallback_;
extern std::function<void(int, bool, const std::string&)> serverCallback_;
extern std::function<void(int, bool, const std::string&)> cacheCallback_;
extern std::function<void(int, const std::string&)> adshowdCallback_;
extern std::function<void(int, const std::string&)> adclickedCallback_;
extern std::function<void(int, const std::string&)> adclosedCallback_;
extern std::function<void(const std::string&, bool)> adloadCallback_;
extern std::function<void(bool)> showHomeLoading;
extern bool hasNotch_;

// Takes the next reward id: rewardIndex_ + 1, with listener stored under it
// (replacing an entry with that id). Pass the id to showRewardAd or
// showRewardVideo. The listener runs at most once, on the main thread.
int requestReward(RewardListener listener);

// The reward dispatch: rewardAdCallback_ (if set) with (rewarded, id), then the
// listener under id (if any) with rewarded, removed before it runs. A result
// for an id with no listener does nothing. Main thread.
void dispatchReward(bool rewarded, int id);

// Empties every registry, clears every slot, rewardIndex_ = 0, hasNotch_ =
// false. Tests call it between cases; main thread, with no host thread running.
void resetRegistries();

// --- Natives the host calls, from any thread ---
// The result of the video requested under rewardId.
void rr(bool rewarded, int rewardId);
// An ad was closed: adclosedCallback_; for type 2 (rewarded video) also the
// reward dispatch with (false, rewardIndex_ as it is when the work runs).
void awd(int adType, const std::string& tag);
void aws(int adType, const std::string& tag);  // shown: adshowdCallback_
void awc(int adType, const std::string& tag);  // clicked: adclickedCallback_
void lar(const std::string& tag, bool loaded);  // loaded: adloadCallback_
void sns(int a, bool b, int c);
void lb(bool a, bool b, const std::string& c, const std::string& d);
void sr(int a, bool b, const std::string& c);
// cacheCallback_, then the one-shot entry of cacheListeners_ under id.
void url(int id, bool ok, const std::string& text);
// On the calling thread: the one-shot entry of googleCallbacks_ under id.
void gr(int id, bool flag);
// showHomeLoading with flag, when it is set.
void hal(bool flag);

}  // namespace host
