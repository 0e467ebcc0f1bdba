// Line clearing with its effects (fly-aways on the overlay cells, the sweep
// animation, the line sound, the shake) and the hammer's gravity.
#include <algorithm>
#include <string>

#include "audio/slot_audio.h"
#include "classic/game_scene.h"
#include "classic/rules/scoring.h"
#include "classic/shake_action.h"
#include "platform/engine/actions.h"
#include "platform/engine/director.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/tween.h"
#include "puzzle/clear_sweep.h"

using engine::Ref;
using engine::Vec2;

namespace {

// The tag of the screen shake on the main view's display node.

// Plays a one-shot skeletal animation on the main view's display node and
// removes it (on the main thread) when it completes.
void playOnce(engine::Node* parent, Ref<skeleton::SkeletonNode> skel, const std::string& animation,
              int zOrder) {
    if (!skel) return;
    engine::Weak<skeleton::SkeletonNode> weak(skel.get());
    skel->setCompletionListener([weak](int, const std::string&) {
        engine::Director::instance().scheduler().runOnMainThread([weak] {
            if (auto* s = weak.get()) s->removeFromParent();
        });
    });
    parent->addChild(skel, zOrder);
    skel->setAnimation(0, animation, false);
}

}  // namespace

void GameScene::clearBoard() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            cellAt(r, c)->reset();
            overlayAt(r, c)->reset();
        }
}

bool GameScene::checkDisLinesAndCleanUp(bool checkAfter) {
    // Only placed blocks complete a line. A shadow is there only while a piece
    // is carried, and the hammer's falls can end in a clearing pass then: the
    // piece has not been placed, so its shadow must not clear a line. Every
    // full line is found before any is cleared: a crossing belongs to both.
    const puzzle::Lines lines = boardState().fullLines();
    const std::vector<int>& rows = lines.rows;
    const std::vector<int>& cols = lines.cols;
    const int L = lines.count();
    if (L > 0) {
        auto clearCell = [this](int r, int c) {
            const int colour = cellAt(r, c)->colour;
            cellAt(r, c)->reset();
            overlayAt(r, c)->cleanUp(static_cast<char>(colour));
        };
        for (int r : rows) {
            runXiaochuAni(r, 4, 90);
            for (int c = 0; c < kCols; ++c) clearCell(r, c);
        }
        for (int c : cols) {
            runXiaochuAni(4, c, 0);
            for (int r = 0; r < kRows; ++r) clearCell(r, c);
        }
        SlotAudio::shared()->playSound("sound/sfx_" + std::to_string(std::min(L, 7)) + ".mp3", false);
        if (L >= 3) shakeScreen();
    }
    onAddScore(classic::calScore(L), drag.lastDrop(), 0, 10 * L);
    if (checkAfter) checkModes();
    saveAfterTurn();
    return L > 0;
}

void GameScene::shakeScreen() {
    engine::Node* node = mainView->displayNode();
    // A shake still running is stopped first (that puts the screen back), so
    // this one starts from the rest position and not from a shaken one.
    node->stopActionByTag(kShakeTag);
    const Vec2 home = node->position();
    engine::Weak<engine::Node> weak(node);
    Ref<engine::Action> shake = engine::seq({ShakeAction::createWithStrength(0.8f, 5, 3),
                                             engine::Call::create([weak, home] {
                                                 if (auto* n = weak.get()) n->setPosition(home);
                                             })});
    shake->setTag(kShakeTag);
    node->runAction(shake);
}

void GameScene::runXiaochuAni(int row, int col, int rotation) {
    puzzle::runXiaochuAni(*mainView, *cellAt(row, col)->view, rotation);
}

void GameScene::dropItemWithGravity(int stage) {
    if (stage == 0) {
        engine::Node* main = mainView->displayNode();
        auto skel = skeleton::SkeletonNode::create("hammer/hammer.json", "hammer/hammer.atlas", 1.0f);
        if (skel) {
            skel->setPosition(main->convertToNodeSpace(worldCenterOf("n2")));
            playOnce(main, skel, "zhongli", 2000);
        }
        scheduleOnce([] { SlotAudio::shared()->playSound("sound/sfx_hammer.mp3", false); }, 0.6f);
        scheduleOnce(
            [this] {
                dropItemWithGravity(1);
                shakeScreen();
            },
            0.8f);
        return;
    }
    props.setStriking(true);
    float longest = 0;
    for (int r = kRows - 1; r >= 0; --r)
        for (int c = 0; c < kCols; ++c)
            if (cellAt(r, c)->isDropped()) longest = std::max(longest, dropItemToBottom(r, c));
    scheduleOnce(
        [this] {
            if (checkDisLinesAndCleanUp(true)) dropItemWithGravity(2);
            else props.setStriking(false);
        },
        longest);
}

float GameScene::dropItemToBottom(const int& row, const int& col) {
    int landing = kRows - 1;
    while (landing > row && cellAt(landing, col)->isDropped()) --landing;
    if (landing == row) return 0;
    const int colour = cellAt(row, col)->colour;
    cellAt(row, col)->reset();
    Block* target = cellAt(landing, col);
    target->setDroppable(false, colour);
    const float seconds = 0.15f * static_cast<float>(landing - row);
    const Vec2 from = cellAt(row, col)->getPosition();
    const Vec2 to = target->getPosition();
    ui::Object* view = target->view.get();
    view->setPosition(from);
    engine::Weak<ui::Object> weak(view);
    ui::Tweens::to(from, to, seconds)
        ->setEase(engine::Ease::QuinticOut)
        ->setTarget(view)
        ->onUpdate([weak](ui::Tween& t) {
            if (auto* v = weak.get()) v->setPosition(t.point());
        });
    return seconds;
}
