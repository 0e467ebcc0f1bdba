// The revive offer's dialog and its one choice (revive_offer.h).
#include "puzzle/revive_offer.h"

#include <string>
#include <utility>

#include "host/host_sdk.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/window.h"
#include "puzzle/reward_request.h"

namespace puzzle {
namespace {

// Builds the dialog, then leaves the decision to callbacks that share one prompt and one copy of
// the mode's hooks. The watch button and the countdown both go through choose, which passes the
// first of them to requestReviveVideo; the answer comes back through onReward or decline. The
// closure handed to create ends the game without going through choose. Whichever handler sets
// settled first decides the game, and the others return at their first check.
constexpr const char* kPackage = "tessra";

void track(const char* event) { host::trackEvent(event, host::kDefaultEventValue); }

}  // namespace

std::shared_ptr<RevivePrompt> showReviveOffer(PopupWindows& popups, ui::Root* root, ReviveOffer offer) {
    track("round_revived");
    auto prompt = std::make_shared<RevivePrompt>();
    auto mode = std::make_shared<const ReviveOffer>(std::move(offer));

    // Tests settled and not chosen, so it still ends the game while a requested video is pending.
    // Setting chosen keeps a later countdown end from asking for a video.
    engine::Ref<ui::Window> w = popups.create(kPackage, "continue", [prompt, mode] {
        if (!mode->alive() || prompt->settled) return;
        prompt->settled = true;
        prompt->chosen = true;
        mode->end();
    });
    if (!w) {
        mode->end();
        return prompt;
    }
    w->show(root);
    engine::Weak<ui::Window> weakWindow(w.get());

    // The result of the revive video, on the main thread.
    auto onReward = [mode, weakWindow, prompt](bool rewarded) {
        if (!mode->alive() || prompt->settled) return;
        // Set before hide() and the hook run, so a handler they re-enter finds the game already
        // decided.
        prompt->settled = true;
        if (ui::Window* win = weakWindow.get()) win->hide();
        if (rewarded) {
            mode->revive();
            track("video_shown_to_revive");
        } else {
            mode->end();
        }
    };
    // Declining: the dialog goes and the game ends.
    auto decline = [mode, weakWindow, prompt] {
        if (!mode->alive() || prompt->settled) return;
        prompt->settled = true;
        if (ui::Window* win = weakWindow.get()) win->hide();
        mode->end();
    };
    auto choose = [prompt, viaInterstitial = mode->viaInterstitial, onReward, decline](bool timeUp) {
        if (prompt->chosen) return;
        prompt->chosen = true;
        requestReviveVideo(viaInterstitial, timeUp, onReward, decline);
    };

    ui::Component* content = w->contentPane();
    engine::Ref<skeleton::SkeletonNode> countdown =
        skeleton::SkeletonNode::create("daojishi/daojishipan.json", "daojishi/daojishipan.atlas", 1.0f);
    countdown->setAnchorPoint({0.5f, 0.5f});
    countdown->setAnchorAffectsPosition(true);
    countdown->setPosition({0, 0});
    ui::Object* holder = content->child("n10");
    if (!holder) {
        // The countdown still has to run (its end is a choice), so it goes on the dialog itself.
        PT_LOGE(mode->logTag, "\"%s\" component \"continue\": no child \"n10\" for the countdown", kPackage);
        holder = content;
    }
    holder->displayNode()->addChild(countdown);

    if (ui::Object* watch = content->child("n4")) {
        watch->addClickListener([choose] {
            // Every click is counted; only the first one chooses.
            track("revived_click");
            choose(false);
        });
    }

    // Weak, because a strong reference inside the node's own listener would keep the node alive
    // through itself.
    engine::Weak<skeleton::SkeletonNode> weakCountdown(countdown.get());
    const bool leaves = mode->countdownLeavesAtEnd;
    // The plate is removed in the posted step, not inside its own callback, and also when the
    // button has already made choose a no-op.
    countdown->setCompletionListener([weakCountdown, choose, leaves](int, const std::string&) {
        engine::Director::instance().scheduler().runOnMainThread([weakCountdown, choose, leaves] {
            choose(true);
            if (skeleton::SkeletonNode* n = weakCountdown.get(); n && leaves) n->removeFromParent();
        });
    });
    // Started last, once the listener that reports its end is in place.
    countdown->setAnimation(0, "daojishi", false);
    return prompt;
}

}  // namespace puzzle
