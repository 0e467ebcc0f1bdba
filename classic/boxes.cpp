// The progress bar under the board, the reward boxes it makes ready, and the
// pile of saved boxes: points fill the bar, fixed fractions of it make boxes
// ready, a full bar moves the unopened ready boxes onto the pile (while the
// remote switch "box" is on) and starts the next, longer stage. A click on a
// ready box or on the pile opens the box dialog (box_dialog.cpp).
//
// Stages 1, 4, 7, ... show one box, at half the bar; the others show two, at
// 0.35 and 0.65 of it. The bar's maximum is 500 points per stage.
//
// Callbacks that run later (dialog results, the flying chest, the hand guide)
// hold a Weak<GameScene> or are bound to nodes under the scene, so a scene
// that is gone is never called back.
#include <algorithm>
#include <cstdint>
#include <string>

#include "audio/slot_audio.h"
#include "classic/game_scene.h"
#include "classic/rules/progress.h"
#include "data/tools.h"
#include "host/host_sdk.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/controller.h"
#include "puzzle/box_effects.h"

using engine::Vec2;
using engine::Weak;

namespace {

constexpr const char* kTag = "classic";
// Click tags of the box buttons and the pile: binding again replaces them.
constexpr int kSingleBoxTag = 1, kFirstBoxTag = 2, kSecondBoxTag = 3, kPileTag = 4;
const Vec2 kPileLanding{60, 60};  // from the pile's position, UI units

// A point given in the main view's UI space (y-down) as a point of the main
// view's display node (y-up).
Vec2 mainPointInNode(ui::Component& mainView, Vec2 uiPoint) {
    return mainView.displayNode()->convertToNodeSpace(mainView.localToWorld(uiPoint));
}

}  // namespace

int GameScene::getMaxProgress() { return boxes.maxProgress(); }

void GameScene::bindProgress() {
    progressBar = mainView->child<ui::ProgressBar>("n4");
    singleBoxButton = mainView->child("n33");
    firstBoxButton = mainView->child("n32");
    secondBoxButton = mainView->child("n34");
    if (!progressBar)
        PT_LOGE(kTag, "component \"main\" of \"tessra\": progress bar \"n4\" is missing");
    for (const char* name : {"n33", "n32", "n34"})
        if (!mainView->child(name))
            PT_LOGE(kTag, "component \"main\" of \"tessra\": box button \"%s\" is missing", name);

    // A saved stage below 1 or negative points are not a bar anyone filled:
    // such a bar would have no maximum, or never reach one.
    const int32_t savedStage = boxes.progressInterval, savedPoints = boxes.progress;
    if (boxes.repair())
        PT_LOGW(kTag,
                "progress bar at stage %d with %d points is not a valid bar: starting at stage 1",
                savedStage, savedPoints);

    updateProgressBox();
    if (progressBar) {
        progressBar->setMax(static_cast<float>(getMaxProgress()));
        progressBar->setValue(static_cast<float>(boxes.progress));
    }

    struct Binding {
        ui::Object* button;
        int tag;
    };
    for (const Binding& b :
         {Binding{singleBoxButton, kSingleBoxTag}, Binding{firstBoxButton, kFirstBoxTag},
          Binding{secondBoxButton, kSecondBoxTag}}) {
        if (!b.button) continue;
        b.button->removeClickListener(b.tag);
        const int which = b.tag;
        b.button->addClickListener([this, which] { onBoxClick(which); }, b.tag);
    }
    updateTotalBoxCount();
}

void GameScene::updateProgressBox() {
    boxes.refreshStage();
    if (ui::Controller* c = mainView->controller("progressbar_box"))
        c->setSelectedPage(boxes.twoBoxes ? "two_box" : "one_box");
    if (boxes.twoBoxes) {
        updateBoxStatus(firstBoxButton, boxes.firstBox);
        updateBoxStatus(secondBoxButton, boxes.secondBox);
    } else {
        updateBoxStatus(singleBoxButton, boxes.firstBox);
    }
}

void GameScene::updateBoxStatus(ui::Object* button, BoxImpl box) { puzzle::showBoxState(button, box); }

void GameScene::addProgress(int points) {
    const classic::ProgressGain gain = boxes.add(points);
    if (progressBar) progressBar->setValue(static_cast<float>(boxes.progress));

    auto showReady = [this](const BoxImpl& box, ui::Object* button) {
        updateBoxStatus(button, box);
        SlotAudio::shared()->playSound("sound/sfx_chestOn.mp3", false);
        track("boxgetnum");
    };
    if (boxes.twoBoxes) {
        if (gain.firstReady) showReady(boxes.firstBox, firstBoxButton);
        if (gain.secondReady) showReady(boxes.secondBox, secondBoxButton);
    } else if (gain.firstReady) {
        showReady(boxes.firstBox, singleBoxButton);
        showFirstBoxGuide(singleBoxButton);
    }

    if (!gain.full) return;
    boxes.guideDone(engine::Director::instance().store());
    if (host::getRemoteConfigBoolean("box")) {
        auto toPile = [this](const BoxImpl& box, ui::Object* button) {
            if (box.state != BoxImpl::kReady) return;
            boxes.totalBoxes = Tools::saturate(int64_t{boxes.totalBoxes} + 1);  // stored: may be at the limit
            flyBox(button ? button->localToWorld({button->width() / 2, button->height() / 2})
                          : mainView->localToWorld({0, 0}));
        };
        if (boxes.twoBoxes) {
            toPile(boxes.firstBox, firstBoxButton);
            toPile(boxes.secondBox, secondBoxButton);
        } else {
            toPile(boxes.firstBox, singleBoxButton);
        }
    }
    // The next stage starts empty: points beyond the maximum are dropped.
    boxes.nextStage();
    updateProgressBox();
    if (progressBar) {
        progressBar->setMax(static_cast<float>(getMaxProgress()));
        progressBar->setValue(0);
    }
}

void GameScene::onBoxClick(int which) {
    if (round.busy()) return;
    BoxImpl BoxProgress::*box = &BoxProgress::firstBox;
    ui::Object* button = nullptr;
    switch (which) {
        case kSingleBoxTag:
            if (boxes.twoBoxes) return;
            button = singleBoxButton;
            break;
        case kFirstBoxTag:
            if (!boxes.twoBoxes) return;
            button = firstBoxButton;
            break;
        case kSecondBoxTag:
            if (!boxes.twoBoxes) return;
            box = &BoxProgress::secondBox;
            button = secondBoxButton;
            break;
        default:
            return;
    }
    if ((boxes.*box).state != BoxImpl::kReady) return;

    // The dialog may stay open while points still arrive (a hammer strike
    // clearing lines): when the bar has moved on to its next stage by the
    // time the reward is taken, the box of this click is gone and the new
    // stage's box must not be marked opened in its place.
    Weak<GameScene> self(this);
    Weak<ui::Object> weakButton(button);
    const int stage = boxes.progressInterval;
    auto onResult = [self, weakButton, box, stage](bool rewarded) {
        GameScene* s = self.get();
        if (!s || !rewarded || s->boxes.progressInterval != stage) return;
        BoxImpl& b = s->boxes.*box;
        if (b.state != BoxImpl::kReady) return;
        b.reward();
        s->updateBoxStatus(weakButton.get(), b);
        s->saveAfterTurn();
    };
    if (which == kSingleBoxTag) {
        // The box of a one-box stage always opens with one reward.
        boxes.firstBox.singleReward = true;
        openBox(onResult, boxes.firstBox, 1, false);
    } else {
        const BoxImpl& b = boxes.*box;
        openBox(onResult, b, b.singleReward ? 1 : 0, false);
    }
}

void GameScene::updateTotalBoxCount() {
    ui::Object* pile = mainView->child("n29");
    if (!pile) {
        PT_LOGE(kTag, "component \"main\" of \"tessra\": the pile \"n29\" is missing");
        return;
    }
    const bool any = boxes.totalBoxes > 0;
    pile->setVisible(any);
    pile->setTouchable(any);
    auto* component = pile->as<ui::Component>();
    if (ui::Object* count = component ? component->child("n5") : nullptr)
        count->setText(std::to_string(boxes.totalBoxes));
    pile->removeClickListener(kPileTag);
    pile->addClickListener([this] { onPileClick(); }, kPileTag);
}

void GameScene::onPileClick() {
    if (round.busy() || boxes.totalBoxes <= 0) return;
    Weak<GameScene> self(this);
    openBox(
        [self](bool rewarded) {
            GameScene* s = self.get();
            if (!s || !rewarded) return;
            s->boxes.leftBox.reward();  // its main prop's amount grows and it is dealt again
            s->boxes.totalBoxes = std::max(s->boxes.totalBoxes - 1, 0);
            s->updateTotalBoxCount();
            s->saveAfterTurn();
        },
        boxes.leftBox, 1, true);
}

void GameScene::flyBox(Vec2 worldPos) {
    ui::Object* pile = mainView->child("n29");
    if (!pile) {
        // Nowhere to fly: show the count.
        updateTotalBoxCount();
        return;
    }
    Weak<GameScene> self(this);
    puzzle::flyChestToPile(*mainView, worldPos, mainPointInNode(*mainView, pile->position() + kPileLanding),
                           [self] {
                               if (GameScene* s = self.get()) s->updateTotalBoxCount();
                           });
}

void GameScene::showFirstBoxGuide(ui::Object* button) {
    if (!boxes.firstBoxGuide || !button) return;
    puzzle::showHandGuide(*this, *mainView, mainPointInNode(*mainView, button->position()));
}
