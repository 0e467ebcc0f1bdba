// The progress bar under the board, the reward boxes it makes ready, and the
// pile of saved boxes: points fill the bar, fixed fractions of it make boxes
// ready, a full bar moves the unopened ready boxes onto the pile (while the
// remote switch "box" is on) and starts the next, longer stage. A click on a
// ready box or on the pile opens the box dialog (box_dialog.cpp).
//
// Stages 1, 4, 7, ... show one box, at half the bar; the others show two, at
// 0.35 and 0.65 of it. The bar's maximum is 500 points per stage.
//
// The bar's buttons, the pile and their clicks are the shared ones
// (puzzle/box_bar.h, `boxBar`); here is what fills the bar in this mode.
//
// Callbacks that run later (dialog results, the flying chest, the hand guide)
// hold a Weak<GameScene> or are bound to nodes under the scene, so a scene
// that is gone is never called back.
#include <functional>
#include <utility>

#include "classic/game_scene.h"
#include "classic/rules/progress.h"
#include "host/host_sdk.h"
#include "platform/engine/director.h"
#include "puzzle/box_effects.h"

using engine::Vec2;
using engine::Weak;

namespace {

constexpr const char* kTag = "classic";
const Vec2 kPileLanding{60, 60};  // from the pile's position, UI units

// A point given in the main view's UI space (y-down) as a point of the main
// view's display node (y-up).
Vec2 mainPointInNode(ui::Component& mainView, Vec2 uiPoint) {
    return mainView.displayNode()->convertToNodeSpace(mainView.localToWorld(uiPoint));
}

}  // namespace

int GameScene::getMaxProgress() { return boxes.maxProgress(); }

puzzle::BoxBarMode GameScene::boxBarMode() {
    puzzle::BoxBarMode mode = puzzle::sceneBoxBar(*this, kTag, "main");
    mode.maxProgress = classic::maxProgress;
    mode.twoBoxes = classic::hasTwoBoxes;
    mode.locked = [this] { return round.busy(); };
    mode.taken = [this] { saveAfterTurn(); };
    mode.marksSingleBox = true;
    return mode;
}

void GameScene::bindProgress() { boxBar.bind(); }

void GameScene::updateProgressBox() { boxBar.showStage(); }

void GameScene::updateTotalBoxCount() { boxBar.showPile(); }

void GameScene::updateBoxStatus(ui::Object* button, BoxImpl box) { puzzle::showBoxState(button, box); }

void GameScene::addProgress(int points) {
    const classic::ProgressGain gain = boxes.add(points);
    if (boxBar.progressBar) boxBar.progressBar->setValue(static_cast<float>(boxes.progress));
    boxBar.showBoxesReady(gain.firstReady, gain.secondReady);
    if (gain.firstReady && !boxes.twoBoxes) showFirstBoxGuide(boxBar.singleBoxButton);

    if (!gain.full) return;
    boxes.guideDone(engine::Director::instance().store());
    if (host::getRemoteConfigBoolean("box"))
        boxBar.pileReadyBoxes([this](ui::Object* button) {
            flyBox(button ? button->localToWorld({button->width() / 2, button->height() / 2})
                          : mainView->localToWorld({0, 0}));
        });
    // The next stage starts empty: points beyond the maximum are dropped.
    boxes.nextStage();
    updateProgressBox();
    boxBar.showBar();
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
