// The bar's boxes and the pile on screen, and their clicks (box_bar.h).
#include "puzzle/box_bar.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "audio/slot_audio.h"
#include "data/tools.h"
#include "host/host_sdk.h"
#include "platform/engine/log.h"
#include "platform/engine/ref.h"
#include "platform/ui/controller.h"
#include "puzzle/box_effects.h"

namespace puzzle {
namespace {

// Each tag does two jobs: it names the click handler so that binding again can remove it, and the
// three button tags are also the argument by which boxClicked() picks the box.
constexpr int kSingleBoxTag = 1, kFirstBoxTag = 2, kSecondBoxTag = 3, kPileTag = 4;

}  // namespace

void BoxBar::bind() {
    if (!main_) return;
    ui::Component& main = *main_;
    progressBar = main.child<ui::ProgressBar>("n4");
    singleBoxButton = main.child("n33");
    firstBoxButton = main.child("n32");
    secondBoxButton = main.child("n34");
    if (!progressBar)
        PT_LOGE(mode_.logTag, "component \"%s\" of \"tessra\": progress bar \"n4\" is missing", mode_.component);
    // A missing button is only logged here; its pointer stays null and the binding loop below
    // skips it, so the other buttons still work.
    for (const char* name : {"n33", "n32", "n34"})
        if (!main.child(name))
            PT_LOGE(mode_.logTag, "component \"%s\" of \"tessra\": box button \"%s\" is missing", mode_.component,
                    name);

    // Copied before repair() overwrites them, so the warning shows the damaged values and not the
    // corrected ones.
    const int32_t savedStage = state_.progressInterval, savedPoints = state_.progress;
    if (state_.repair())
        PT_LOGW(mode_.logTag, "progress bar at stage %d with %d points is not a valid bar: starting at stage 1",
                savedStage, savedPoints);

    // Runs after the repair, because the mode's stage rules are asked about progressInterval,
    // which is at least 1 from here on.
    showStage();
    showBar();

    struct Binding {
        ui::Object* button;
        int tag;
    };
    for (const Binding& b : {Binding{singleBoxButton, kSingleBoxTag}, Binding{firstBoxButton, kFirstBoxTag},
                             Binding{secondBoxButton, kSecondBoxTag}}) {
        if (!b.button) continue;
        b.button->removeClickListener(b.tag);
        // Copied out of the loop's temporary list, which is gone by the time a click runs the
        // handler.
        const int which = b.tag;
        b.button->addClickListener([this, which] { boxClicked(which); }, b.tag);
    }
    showPile();
}

void BoxBar::showStage() {
    // The answer is kept in the state, and showBoxesReady(), pileReadyBoxes() and boxClicked()
    // read it from there. After progressInterval changes, this has to run before them, or they
    // work with the old stage's layout. The mode must have supplied twoBoxes, which is called
    // without a check.
    state_.twoBoxes = mode_.twoBoxes(state_.progressInterval);
    if (ui::Controller* c = main_ ? main_->controller("progressbar_box") : nullptr)
        c->setSelectedPage(state_.twoBoxes ? "two_box" : "one_box");
    if (state_.twoBoxes) {
        showBoxState(firstBoxButton, state_.firstBox);
        showBoxState(secondBoxButton, state_.secondBox);
    } else {
        // A one-box stage keeps its box in firstBox too; only the button differs.
        showBoxState(singleBoxButton, state_.firstBox);
    }
}

void BoxBar::showBar() {
    if (!progressBar) return;
    progressBar->setMax(static_cast<float>(mode_.maxProgress(state_.progressInterval)));
    progressBar->setValue(static_cast<float>(state_.progress));
}

void BoxBar::showBoxReady(const BoxImpl& box, ui::Object* button) {
    showBoxState(button, box);
    SlotAudio::shared()->playSound("sound/sfx_chestOn.mp3", false);
    host::trackEvent("boxgetnum", host::kDefaultEventValue);
}

void BoxBar::showBoxesReady(bool first, bool second) {
    if (state_.twoBoxes) {
        if (first) showBoxReady(state_.firstBox, firstBoxButton);
        if (second) showBoxReady(state_.secondBox, secondBoxButton);
    } else if (first) {
        showBoxReady(state_.firstBox, singleBoxButton);
    }
}

// Only the stored count changes here. The boxes keep their ready state, so a second call before
// they are replaced would count them again, and the number on screen stays old until showPile()
// runs.
void BoxBar::pileReadyBoxes(const std::function<void(ui::Object* button)>& fly) {
    auto toPile = [this, &fly](const BoxImpl& box, ui::Object* button) {
        if (box.state != BoxImpl::kReady) return;
        // The sum is made in 64 bits, so 2147483647 + 1 gives 2147483648 instead of overflowing
        // before it is saturated.
        state_.totalBoxes = Tools::saturate(int64_t{state_.totalBoxes} + 1);  // stored: may be at the limit
        fly(button);
    };
    if (state_.twoBoxes) {
        toPile(state_.firstBox, firstBoxButton);
        toPile(state_.secondBox, secondBoxButton);
    } else {
        toPile(state_.firstBox, singleBoxButton);
    }
}

void BoxBar::boxClicked(int which) {
    if (mode_.locked && mode_.locked()) return;
    // A pointer to the member, so the later result can look the box up in state_ again. It starts
    // at firstBox, which serves both tag 1 and tag 2.
    BoxImpl BoxBarState::*box = &BoxBarState::firstBox;
    ui::Object* button = nullptr;
    switch (which) {
        case kSingleBoxTag:
            // A click from the layout that is not showing is dropped, since firstBox is shared and
            // would otherwise open through the wrong button.
            if (state_.twoBoxes) return;
            button = singleBoxButton;
            break;
        case kFirstBoxTag:
            if (!state_.twoBoxes) return;
            button = firstBoxButton;
            break;
        case kSecondBoxTag:
            if (!state_.twoBoxes) return;
            box = &BoxBarState::secondBox;
            button = secondBoxButton;
            break;
        default:
            return;
    }
    if ((state_.*box).state != BoxImpl::kReady) return;

    // The dialog may stay open while points still arrive (a clear while it
    // is up): when the bar has moved on to its next stage by the time the
    // reward is taken, the box of this click is gone and the new stage's box
    // must not be marked opened in its place.
    engine::Weak<engine::Node> owner(&owner_);
    // The UI tree owns the button and may drop it while the dialog is open.
    engine::Weak<ui::Object> weakButton(button);
    const int stage = state_.progressInterval;
    auto onResult = [this, owner, weakButton, box, stage](bool rewarded) {
        // The owner test must come first: the rest reads through `this`, which goes with the
        // scene, and the short circuit keeps it from being touched.
        if (!owner.get() || !rewarded || state_.progressInterval != stage) return;
        BoxImpl& opened = state_.*box;
        // Tested again because the box may have been opened since the click, within the same
        // stage.
        if (opened.state != BoxImpl::kReady) return;
        opened.reward();
        showBoxState(weakButton.get(), opened);
        if (mode_.taken) mode_.taken();
    };
    BoxImpl& b = state_.*box;
    int single = b.singleReward ? 1 : 0;
    if (which == kSingleBoxTag) {
        // The box of a one-box stage always opens with one reward.
        single = 1;
        // Set before the dialog opens, on the box handed to it, so the mark stays even if no
        // reward is taken.
        if (mode_.marksSingleBox) b.singleReward = true;
    }
    mode_.openBox(onResult, b, single, false);
}

void BoxBar::showPile() {
    if (!main_) return;
    ui::Object* pile = main_->child("n29");
    if (!pile) {
        PT_LOGE(mode_.logTag, "component \"%s\" of \"tessra\": the pile \"n29\" is missing", mode_.component);
        return;
    }
    const bool any = state_.totalBoxes > 0;
    pile->setVisible(any);
    pile->setTouchable(any);
    auto* component = pile->as<ui::Component>();
    if (ui::Object* count = component ? component->child("n5") : nullptr)
        count->setText(std::to_string(state_.totalBoxes));
    pile->removeClickListener(kPileTag);
    pile->addClickListener([this] { pileClicked(); }, kPileTag);
}

void BoxBar::pileClicked() {
    if ((mode_.locked && mode_.locked()) || state_.totalBoxes <= 0) return;
    engine::Weak<engine::Node> owner(&owner_);
    mode_.openBox(
        [this, owner](bool rewarded) {
            // No stage test as in boxClicked(): the pile's box belongs to no stage, so it stays
            // valid when the bar moves on.
            if (!owner.get() || !rewarded) return;
            // Its main prop's amount grows and it is dealt again.
            state_.leftBox.reward();
            // A challenge bar deals its pile box again in its own kind (see
            // BoxBarMode::challengeKind).
            if (mode_.challengeKind) state_.leftBox.reset(true);
            // Held at 0 in case the count has already dropped while the dialog was open.
            state_.totalBoxes = std::max(state_.totalBoxes - 1, 0);
            // Follows the decrement, so taking the last box (1 to 0) hides the pile and makes it
            // untouchable.
            showPile();
            if (mode_.taken) mode_.taken();
        },
        state_.leftBox, 1, true);
}

}  // namespace puzzle
