// Score and best score with their count-ups, the progress bar with its
// reward boxes, and the pile of boxes left unopened when a bar filled. The
// stages and marks come from progress_rules.h. A ready box or the pile opens
// the box dialog (box_dialog.cpp); the bar's buttons, the pile and their
// clicks are the shared ones (puzzle/box_bar.h, `boxBar`).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

#include "challenge/challenge_scene.h"
#include "challenge/rules/progress_rules.h"
#include "platform/engine/director.h"
#include "puzzle/box_effects.h"

using engine::Ref;
using engine::Vec2;
using engine::Weak;

namespace {

constexpr const char* kTag = "challenge";
// Added after the pile's position is converted to the main view's node space, so the offset is in
// node units, not UI units.
const Vec2 kPileLanding{60, 60};

// A count from `from` to `to` over 0.5 s shown as whole numbers.
void countUp(ui::Object* field, int from, int to) {
    // The field is held weakly because it may be gone before the half second is over.
    if (!field) return;
    Weak<ui::Object> weak(field);
    ui::Tweens::to(static_cast<float>(from), static_cast<float>(to), 0.5f)
        ->setTarget(field)
        ->onUpdate([weak](ui::Tween& t) {
            if (ui::Object* f = weak.get()) f->setText(std::to_string(static_cast<int>(t.value())));
        });
}

// The sum is formed in 64 bits and then clamped, so it cannot wrap: 2147483600 + 100 gives
// 2147483647, not a negative score.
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

puzzle::BoxBarMode ChallengeScene::boxBarMode() {
    puzzle::BoxBarMode mode = puzzle::sceneBoxBar(*this, kTag, "main_new");
    mode.maxProgress = challenge::maxProgress;
    mode.twoBoxes = challenge::twoBoxStage;
    mode.locked = [this] { return round.dead; };
    // Bombs and coloured balls: the pile box is dealt again in this kind
    // after each opening.
    mode.challengeKind = true;
    return mode;
}

void ChallengeScene::bindProgress() { boxBar.bind(); }

void ChallengeScene::updateProgressBox() { boxBar.showStage(); }

void ChallengeScene::updateTotalBoxCount() { boxBar.showPile(); }

void ChallengeScene::updateBoxStatus(ui::Object* button, const BoxImpl& box) {
    puzzle::showBoxState(button, box);
}

void ChallengeScene::addProgress(int points) {
    bar.progress = saturatingAdd(bar.progress, points);
    if (boxBar.progressBar) boxBar.progressBar->setValue(static_cast<float>(bar.progress));
    const challenge::BarMarks m = challenge::marksReached(bar.progressInterval, bar.fill());
    // Locked boxes whose mark the bar reached become ready.
    const bool firstReady = m.firstReady && bar.firstBox.state == BoxImpl::kLocked;
    const bool secondReady = bar.twoBoxes && m.secondReady && bar.secondBox.state == BoxImpl::kLocked;
    if (firstReady) bar.firstBox.state = BoxImpl::kReady;
    if (secondReady) bar.secondBox.state = BoxImpl::kReady;
    boxBar.showBoxesReady(firstReady, secondReady);
    if (firstReady && !bar.twoBoxes) showFirstBoxGuide(boxBar.singleBoxButton);
    if (!m.full) return;

    bar.firstBoxGuide = false;
    engine::Director::instance().store().setBool("firstBox", false);
    // The chests fly from the origin of their button's display node.
    boxBar.pileReadyBoxes([this](ui::Object* button) {
        flyBox(button ? button->displayNode()->convertToWorldSpace({0, 0}) : Vec2{});
    });
    // The next stage starts empty: points beyond the maximum are dropped.
    bar.nextStage();
    updateProgressBox();
    boxBar.showBar();
}

// totalBoxes was raised before the flight and the text follows on landing, so with two chests in
// the air the first to land already shows both.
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
