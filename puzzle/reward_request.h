// The reward request of both modes: take a reward id with its listener
// (host/callbacks.h) and ask the host to show the video under that id. The
// listener runs once, later, on the main thread, and only while its owner (a
// scene, a dialog's node) still exists: a result that comes back after the
// owner is gone is dropped.
#pragma once

#include <functional>
#include <string>

#include "host/callbacks.h"
#include "host/host_sdk.h"
#include "platform/engine/ref.h"

namespace puzzle {

// Which host call shows the video.
enum class RewardVideo {
    Ad,            // HostBridge.showRewardAd(tag, id): a rewarded video
    Interstitial,  // HostActivity.showRewardVideo(tag, id): a rewarded interstitial
};

// Registers `onResult` under a new reward id and shows the video; returns
// the id. onResult gets the owner and whether the video was watched to its
// reward.
template <class Owner>
int requestRewardVideo(Owner* owner, const std::string& tag,
                       std::function<void(Owner&, bool rewarded)> onResult,
                       RewardVideo kind = RewardVideo::Ad) {
    engine::Weak<Owner> weak(owner);
    const int id = host::requestReward([weak, onResult = std::move(onResult)](bool rewarded) {
        if (Owner* o = weak.get()) onResult(*o, rewarded);
    });
    if (kind == RewardVideo::Ad) host::showRewardAd(tag, id);
    else host::showRewardVideo(tag, id);
    return id;
}

// The same for a listener that needs no owner (it checks what it needs).
inline int requestRewardVideo(const std::string& tag, host::RewardListener onResult,
                              RewardVideo kind = RewardVideo::Ad) {
    const int id = host::requestReward(std::move(onResult));
    if (kind == RewardVideo::Ad) host::showRewardAd(tag, id);
    else host::showRewardVideo(tag, id);
    return id;
}

}  // namespace puzzle
