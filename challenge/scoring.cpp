// Score and best score with their count-ups, the progress bar with its
// reward boxes, and the pile of boxes left unopened when a bar filled. The
// stages and marks come from progress_rules.h. A ready box or the pile opens
// the box dialog (box_dialog.cpp).
#include <algorithm>
#include <cstdint>
#include <limits>

#include "audio/slot_audio.h"
#include "challenge/challenge_scene.h"
#include "challenge/rules/progress_rules.h"
#include "data/tools.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/controller.h"
#include "puzzle/box_effects.h"

using engine::Ref;
using engine::Vec2;
using engine::Weak;

namespace {

constexpr const char* kTag = "challenge";
constexpr int kSingleBoxTag = 1, kFirstBoxTag = 2, kSecondBoxTag = 3, kPileTag = 4;
const Vec2 kPileLanding{60, 60};

// A count from `from` to `to` over 0.5 s shown as whole numbers.
void countUp(ui::Object* field, int from, int to) {
    if (!field) return;
    Weak<ui::Object> weak(field);
    ui::Tweens::to(static_cast<float>(from), static_cast<float>(to), 0.5f)
        ->setTarget(field)
        ->onUpdate([weak](ui::Tween& t) {
            if (ui::Object* f = weak.get()) f->setText(std::to_string(static_cast<int>(t.value())));
        });
}

int32_t saturatingAdd(int32_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

void ChallengeScene::addScore(int points) {
    const int old = scores.score;
    scores.score = saturatingAdd(scores.score, points);
    countUp(mainView->child("n25"), old, scores.score);
    if (scores.bestScore < scores.score) {
        const int oldBest = scores.bestScore;
        scores.bestScore = scores.score;
        countUp(mainView->child("n24"), oldBest, scores.bestScore);
    }
    addProgress(points);
}

void ChallengeScene::bindScore() {
    if (ui::Object* best = mainView->child("n24")) best->setText(std::to_string(scores.bestScore));
    if (ui::Object* now = mainView->child("n25")) now->setText(std::to_string(scores.score));
}

int ChallengeScene::getMaxProgress() const { return bar.maxProgress(); }

void ChallengeScene::bindProgress() {
    progressBar = mainView->child<ui::ProgressBar>("n4");
    singleBoxButton = mainView->child("n33");
    firstBoxButton = mainView->child("n32");
    secondBoxButton = mainView->child("n34");
    challenge::sanitiseBar(bar.progressInterval, bar.progress);
    updateProgressBox();
    if (progressBar) {
        progressBar->setMax(static_cast<float>(getMaxProgress()));
        progressBar->setValue(static_cast<float>(bar.progress));
    }
    struct Binding {
        ui::Object* button;
        int tag;
    };
    for (const Binding& b : {Binding{singleBoxButton, kSingleBoxTag}, Binding{firstBoxButton, kFirstBoxTag},
                             Binding{secondBoxButton, kSecondBoxTag}}) {
        if (!b.button) continue;
        b.button->removeClickListener(b.tag);
        const int which = b.tag;
        b.button->addClickListener([this, which] { onBoxClick(which); }, b.tag);
    }
    updateTotalBoxCount();
}

void ChallengeScene::updateProgressBox() {
    bar.refreshStage();
    if (ui::Controller* c = mainView->controller("progressbar_box"))
        c->setSelectedPage(bar.twoBoxes ? "two_box" : "one_box");
    if (bar.twoBoxes) {
        updateBoxStatus(firstBoxButton, bar.firstBox);
        updateBoxStatus(secondBoxButton, bar.secondBox);
    } else {
        updateBoxStatus(singleBoxButton, bar.firstBox);
    }
}

void ChallengeScene::updateBoxStatus(ui::Object* button, const BoxImpl& box) {
    puzzle::showBoxState(button, box);
}

void ChallengeScene::addProgress(int points) {
    bar.progress = saturatingAdd(bar.progress, points);
    if (progressBar) progressBar->setValue(static_cast<float>(bar.progress));
    const challenge::BarMarks m =
        challenge::marksReached(bar.progressInterval, bar.fill());

    auto makeReady = [this](BoxImpl& box, ui::Object* button) {
        box.state = BoxImpl::kReady;
        updateBoxStatus(button, box);
        SlotAudio::shared()->playSound("sound/sfx_chestOn.mp3", false);
        track("boxgetnum");
    };
    if (bar.twoBoxes) {
        if (m.firstReady && bar.firstBox.state == BoxImpl::kLocked) makeReady(bar.firstBox, firstBoxButton);
        if (m.secondReady && bar.secondBox.state == BoxImpl::kLocked) makeReady(bar.secondBox, secondBoxButton);
    } else if (m.firstReady && bar.firstBox.state == BoxImpl::kLocked) {
        makeReady(bar.firstBox, singleBoxButton);
        showFirstBoxGuide(singleBoxButton);
    }
    if (!m.full) return;

    bar.firstBoxGuide = false;
    engine::Director::instance().store().setBool("firstBox", false);
    auto toPile = [this](const BoxImpl& box, ui::Object* button) {
        if (box.state != BoxImpl::kReady) return;
        bar.totalBoxes = Tools::saturate(int64_t{bar.totalBoxes} + 1);  // stored: may be at the limit
        flyBox(button ? button->displayNode()->convertToWorldSpace({0, 0}) : Vec2{});
    };
    if (bar.twoBoxes) {
        toPile(bar.firstBox, firstBoxButton);
        toPile(bar.secondBox, secondBoxButton);
    } else {
        toPile(bar.firstBox, singleBoxButton);
    }
    // The next stage starts empty: points beyond the maximum are dropped.
    bar.nextStage();
    updateProgressBox();
    if (progressBar) {
        progressBar->setMax(static_cast<float>(getMaxProgress()));
        progressBar->setValue(0);
    }
}

void ChallengeScene::onBoxClick(int which) {
    if (round.dead) return;
    BoxImpl challenge::BarAndBoxes::*box = &challenge::BarAndBoxes::firstBox;
    ui::Object* button = nullptr;
    switch (which) {
        case kSingleBoxTag:
            if (bar.twoBoxes) return;
            button = singleBoxButton;
            break;
        case kFirstBoxTag:
            if (!bar.twoBoxes) return;
            button = firstBoxButton;
            break;
        case kSecondBoxTag:
            if (!bar.twoBoxes) return;
            box = &challenge::BarAndBoxes::secondBox;
            button = secondBoxButton;
            break;
        default: return;
    }
    const BoxImpl& b = bar.*box;
    if (b.state != BoxImpl::kReady) return;
    // Points keep arriving while the dialog is open: when the bar has moved
    // on by the time the reward is taken, this click's box is gone and the
    // new stage's box must not be marked opened in its place.
    Weak<ChallengeScene> self(this);
    Weak<ui::Object> weakButton(button);
    const int stage = bar.progressInterval;
    auto onResult = [self, weakButton, box, stage](bool rewarded) {
        ChallengeScene* s = self.get();
        if (!s || !rewarded || s->bar.progressInterval != stage) return;
        BoxImpl& opened = s->bar.*box;
        if (opened.state != BoxImpl::kReady) return;
        opened.reward();
        s->updateBoxStatus(weakButton.get(), opened);
    };
    const int single = which == kSingleBoxTag ? 1 : (b.singleReward ? 1 : 0);
    openBox(onResult, b, single, false);
}

void ChallengeScene::updateTotalBoxCount() {
    ui::Object* pile = mainView->child("n29");
    if (!pile) {
        PT_LOGE(kTag, "component \"main_new\" of \"tessra\": the pile \"n29\" is missing");
        return;
    }
    const bool any = bar.totalBoxes > 0;
    pile->setVisible(any);
    pile->setTouchable(any);
    auto* component = pile->as<ui::Component>();
    if (ui::Object* count = component ? component->child("n5") : nullptr)
        count->setText(std::to_string(bar.totalBoxes));
    pile->removeClickListener(kPileTag);
    pile->addClickListener([this] { onPileClick(); }, kPileTag);
}

void ChallengeScene::onPileClick() {
    if (round.dead || bar.totalBoxes <= 0) return;
    Weak<ChallengeScene> self(this);
    openBox(
        [self](bool rewarded) {
            ChallengeScene* s = self.get();
            if (!s || !rewarded) return;
            s->bar.leftBox.reward();
            s->bar.totalBoxes = std::max(s->bar.totalBoxes - 1, 0);
            s->updateTotalBoxCount();
            s->bar.leftBox.reset(true);
        },
        bar.leftBox, 1, true);
}

void ChallengeScene::flyBox(Vec2 worldPos) {
    engine::Node* main = mainView->displayNode();
    ui::Object* pile = mainView->child("n29");
    if (!pile) {
        updateTotalBoxCount();
        return;
    }
    const Vec2 to = main->convertToNodeSpace(pile->displayNode()->convertToWorldSpace({0, 0})) + kPileLanding;
    Weak<ChallengeScene> self(this);
    puzzle::flyChestToPile(*mainView, worldPos, to, [self] {
        if (ChallengeScene* s = self.get()) s->updateTotalBoxCount();
    });
}

void ChallengeScene::showFirstBoxGuide(ui::Object* button) {
    if (!bar.firstBoxGuide || !button) return;
    // The fingertip goes to the origin of the button's display node.
    engine::Node* main = mainView->displayNode();
    puzzle::showHandGuide(*this, *mainView, main->convertToNodeSpace(button->displayNode()->convertToWorldSpace({0, 0})));
}
