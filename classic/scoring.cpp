// Points for placements and clears, the counting score fields, the praise
// animation and the rising score pop-up.
#include <algorithm>
#include <cmath>
#include <string>

#include "classic/game_scene.h"
#include "classic/rules/scoring.h"
#include "platform/engine/actions.h"
#include "platform/engine/bitmap_label.h"
#include "platform/engine/director.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/tween.h"

using engine::Ref;
using engine::Vec2;

namespace {
const char* const kPraise[] = {"good", "great", "awesome", "amazing", "perfect", "brilliant", "excellent"};

// A linear count from `from` to `to` shown as whole numbers in a text field.
// `running` is the field's count: one count at a time writes the field, or
// two would take turns and the number would flicker. A count still heading
// for `to` goes on as it is; one heading elsewhere gives way to the new one,
// which starts from the number the field shows now.
void countUp(engine::Ref<ui::Tween>& running, ui::Object* field, float from, float to, float seconds, bool bind) {
    if (!field) return;
    if (running && running->running()) {
        if (running->endValue() == to) return;
        from = running->value();
        running->kill();
    }
    engine::Weak<ui::Object> weak(field);
    running = ui::Tweens::to(from, to, seconds);
    running->setEase(engine::Ease::None)->onUpdate([weak](ui::Tween& t) {
        if (auto* f = weak.get()) f->setText(std::to_string(static_cast<int>(t.value())));
    });
    if (bind) running->setTarget(field);
}
}  // namespace

// The praise word's half height and a pop-up's height, in design units: a
// pop-up that would start within that band of the praise starts below it.
constexpr float kPraiseHalfHeight = 110;
constexpr float kPopupHeight = 60;

int GameScene::calScore(int lines) { return classic::calScore(lines); }

void GameScene::onAddScore(int points, const Vec2& pos, char, int linesTimes10) {
    if (tutorial.lessonRunning && tutorial.lessonRunning()) return;  // lessons score nothing
    scores.pendingScore = points;
    updateScore();
    addProgress(scores.pendingScore);
    const int lines = linesTimes10 / 10;
    engine::Node* main = mainView->displayNode();
    if (lines >= 2) {
        auto skel = skeleton::SkeletonNode::create(kPraiseFile, "good/good_e.atlas", 1.0f);
        if (skel) {
            main->addChild(skel);
            skel->setPosition(main->convertToNodeSpace(scoreAnchor));
            engine::Weak<skeleton::SkeletonNode> weak(skel.get());
            skel->setCompletionListener([weak](int, const std::string&) {
                engine::Director::instance().scheduler().runOnMainThread([weak] {
                    if (auto* s = weak.get()) s->removeFromParent();
                });
            });
            skel->setAnimation(0, kPraise[std::min(lines - 2, 6)], false);
        }
    }
    if (lines >= 1) {
        auto label = engine::BitmapLabel::create("font/Score_number-export.fnt",
                                                 std::to_string(scores.pendingScore), engine::TextAlign::Left);
        if (label) {
            const float H = mainView->height();
            Vec2 from = pos;
            // With a praise word on screen the pop-up starts clear below it,
            // so both read; it then falls away from it.
            const Vec2 praiseAt{scoreAnchor.x, H - scoreAnchor.y};  // UI, y down
            if (lines >= 2 && std::fabs(from.y - praiseAt.y) < kPraiseHalfHeight + kPopupHeight)
                from.y = praiseAt.y + kPraiseHalfHeight + kPopupHeight;
            const Vec2 start{from.x, H - from.y};
            label->setPosition(start);
            main->addChild(label, 1000);
            const Vec2 control{from.x, H - from.y + 60};
            label->runAction(engine::seq(
                {engine::together({engine::BezierTo::create(1.5f, {control, control, Vec2{from.x, 0}}),
                                   engine::fadeOut(1.0f)}),
                 engine::RemoveSelf::create()}));
        }
    }
    scores.pendingScore = 0;
}

void GameScene::updateScore() {
    const int old = scores.score;
    const int oldBest = scores.bestScore;
    const bool newBest = scores.addPending();
    countUp(scoreCount, mainView->child("n25"), static_cast<float>(old), static_cast<float>(scores.score), 0.5f,
            false);
    if (newBest)
        countUp(bestCount, mainView->child("n24"), static_cast<float>(oldBest), static_cast<float>(scores.bestScore),
                0.5f, true);
}

void GameScene::bindScore() {
    countUp(bestCount, mainView->child("n24"), 0, static_cast<float>(scores.bestScore), 1.0f, false);
    updateScore();
}
