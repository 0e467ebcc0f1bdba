// The revive offer of both modes: the "continue" dialog of "tessra" with its
// countdown (skeleton "daojishi/daojishipan", animation "daojishi": its
// length is the time to choose), the watch button "n4" and "close".
//
// One choice per dialog: "n4" asks for the revive video (the rewarded
// interstitial when the offer came through one, else the rewarded video);
// the countdown's end does too after an interstitial offer, and declines a
// plain one. The game is decided once: revived when the video was watched to
// its reward, else sent to its end (a decline, a closed or missing video, or
// "close", which is always a way out, also while a video that was asked for
// has not answered: a host may never answer). Whatever arrives later is
// ignored.
//
// Lifetime: the dialog's handlers share its RevivePrompt and the mode's
// hooks; they run later (a reward result, the countdown's end on the main
// thread) and do nothing once `alive` says the scene has gone. Main thread
// only.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/ref.h"
#include "platform/ui/root.h"
#include "puzzle/popup_windows.h"

namespace puzzle {

// The state of one revive dialog.
struct RevivePrompt {
    bool chosen = false;   // a choice was made
    bool settled = false;  // the game was decided
};

// The way every lost game ends: `scene`'s dying sweep, one more second (a
// delayed call on the scene), then its game-over screen.
template <class Scene>
void dyingThenGameOver(Scene& scene) {
    engine::Weak<Scene> self(&scene);
    scene.showDying([self] {
        if (Scene* s = self.get()) s->scheduleOnce([s] { s->showGameOver(); }, 1.0f);
    });
}

// What a mode adds to the offer.
struct ReviveOffer {
    const char* logTag = "puzzle";
    // The offer came through a rewarded interstitial (else a rewarded video).
    bool viaInterstitial = false;
    // The countdown's plate leaves the dialog once it has run down (else it
    // stays, empty, until the dialog goes).
    bool countdownLeavesAtEnd = false;
    // Whether the scene is still there: nothing is done for one that has gone.
    std::function<bool()> alive;
    // The video was watched to its reward: the mode's revive.
    std::function<void()> revive;
    // The game goes to its end: the dying sweep, then the game-over screen.
    std::function<void()> end;
};

// The hooks every scene gives alike: alive while `scene` is, revive =
// the scene's revive(), end = its dying sweep (showDying), one more second,
// then its showGameOver(). `Scene` is a scene with those operations.
template <class Scene>
ReviveOffer sceneReviveOffer(Scene& scene, bool viaInterstitial, const char* logTag) {
    ReviveOffer offer;
    offer.logTag = logTag;
    offer.viaInterstitial = viaInterstitial;
    engine::Weak<Scene> self(&scene);
    offer.alive = [self] { return self.get() != nullptr; };
    offer.revive = [self] {
        if (Scene* s = self.get()) s->revive();
    };
    offer.end = [self] {
        if (Scene* s = self.get()) dyingThenGameOver(*s);
    };
    return offer;
}

// showRevive: sends "round_revived" and shows the offer from `popups` over
// `root`; returns the dialog's state. Without the dialog the game ends at once.
std::shared_ptr<RevivePrompt> showReviveOffer(PopupWindows& popups, ui::Root* root, ReviveOffer offer);

}  // namespace puzzle
