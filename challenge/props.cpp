// The three buttons under the board: the free rotate button, the bomb that
// throws the current piece away, and the coloured ball that strikes the four
// lowest occupied rows. Bombs and balls are counted; with none left a
// rewarded video gives two.
//
// Props wait while the game is lost (the notice, the revive offer, the dying
// sweep) and while the lesson runs, like the boxes and the pause button.
#include <cmath>

#include "challenge/challenge_scene.h"
#include "host/host_sdk.h"
#include "platform/engine/actions.h"
#include "platform/engine/director.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/controller.h"
#include "puzzle/reward_request.h"

using engine::Ref;
using engine::Vec2;
using engine::Weak;

namespace {

constexpr int kBallTag = 1, kRotateTag = 2, kBombTag = 0;
constexpr float kTurnSeconds = 0.1f;

void showCount(ui::Component& main, const char* button, int count, const char* on, const char* off) {
    auto* b = main.child<ui::Component>(button);
    if (!b) return;
    if (ui::Controller* c = b->controller("bt_main_prop")) c->setSelectedPage(count < 1 ? off : on);
    if (count >= 1)
        if (ui::Object* text = b->child("n10")) text->setText(std::to_string(count));
}

// Two of a prop for a rewarded video, asked for when the player has none.
void offerTwoForVideo(ChallengeScene* scene, int32_t challenge::PropCounts::*count) {
    if (!host::hasRewardAd("default")) return;
    puzzle::requestRewardVideo<ChallengeScene>(scene, "default", [count](ChallengeScene& s, bool rewarded) {
        if (!rewarded) return;
        s.props.*count += 2;
        s.bindProps();
    });
}

}  // namespace

void ChallengeScene::bindProps() {
    showCount(*mainView, "n19", props.coloredBallCount, "ballOn", "ballOff");
    showCount(*mainView, "n20", props.bombCount, "bombOn", "bombOff");
    if (ui::Object* rotate = mainView->child("n184")) {
        rotate->removeClickListener(kRotateTag);
        rotate->addClickListener([this] { onRotateClick(); }, kRotateTag);
    }
    if (ui::Object* ball = mainView->child("n19")) {
        ball->removeClickListener(kBallTag);
        ball->addClickListener([this] { onBallClick(); }, kBallTag);
    }
    if (ui::Object* bomb = mainView->child("n20")) {
        bomb->removeClickListener(kBombTag);
        bomb->addClickListener([this] { onBombClick(); }, kBombTag);
    }
}

void ChallengeScene::onRotateClick() {
    if (!supply.current() || round.teaching) return;
    // Whatever moves the piece ends first (a turn still running, its way
    // home, its scaling), so it always rests on a multiple of 90 degrees.
    ui::Tweens::kill(supply.current(), true);
    const float from = supply.current()->rotation();
    Weak<BlockMode> weakPiece(supply.current());
    turnTween = ui::Tweens::to(from, from + 90, kTurnSeconds);
    turnTween->setTarget(supply.current())
        ->onUpdate([weakPiece](ui::Tween& t) {
            if (BlockMode* p = weakPiece.get()) p->setRotation(t.value());
        })
        ->onComplete([weakPiece] {
            if (BlockMode* p = weakPiece.get())
                p->setRotation(static_cast<float>(static_cast<int>(std::fmod(p->rotation(), 360.0f))));
        });
    // The preview shows at once where the turned piece will land.
    if (drag.lifted()) {
        cancelTip();
        checkIsIn();
    }
}

void ChallengeScene::onBallClick() {
    if (round.dead || round.teaching) return;
    if (props.coloredBallCount > 0) {
        if (props.ballEffectRunning) return;
        props.ballEffectRunning = true;
        props.coloredBallCount -= 1;
        onUsePropColoredBall();
        bindProps();
        return;
    }
    offerTwoForVideo(this, &challenge::PropCounts::coloredBallCount);
}

void ChallengeScene::onBombClick() {
    if (round.dead || round.teaching) return;
    if (props.bombCount > 0) {
        if (!supply.current()) return;
        // A drag holding the piece ends with it.
        if (drag.active()) endDrag();
        if (turnTween) turnTween->kill(false);
        supply.dropCurrent();
        Weak<ChallengeScene> self(this);
        // No game-over test follows a bomb: a player with more props may use
        // them. Only when nothing can help any more is the game over.
        createModes([self] {
            if (ChallengeScene* s = self.get()) s->checkStuck();
        });
        props.bombCount -= 1;
        bindProps();
        return;
    }
    offerTwoForVideo(this, &challenge::PropCounts::bombCount);
}

void ChallengeScene::checkStuck() {
    saveAfterTurn();  // the bomb's turn is over
    if (props.any() || host::hasRewardAd("default")) return;
    checkGameOver();
}

void ChallengeScene::onUsePropColoredBall() {
    const puzzle::Board grid = boardState();
    const std::vector<int> rows = challenge::ballRows(grid);
    const int aimRow = challenge::ballAimRow(grid);
    engine::Node* main = mainView->displayNode();
    engine::Node* aimCell = board.at(aimRow, 4)->view->displayNode();
    // The aim point goes through the main node's node-to-world conversion a
    // second time; on a screen whose main node sits at the origin this is the
    // cell's world position.
    const Vec2 end = main->convertToWorldSpace(aimCell->convertToWorldSpace({0, 0})) + Vec2{-31, 15};
    Vec2 start = end;
    if (ui::Object* ball = mainView->child("n19"))
        start = main->convertToNodeSpace(ball->displayNode()->convertToWorldSpace({50, 45}));

    Ref<skeleton::SkeletonNode> fx =
        skeleton::SkeletonNode::create("electric/electric.json", "electric/electric.atlas", 1.0f);
    fx->setPosition(start);
    main->addChild(fx);
    fx->setAnimation(0, "electric4", true);
    Weak<ChallengeScene> self(this);
    Weak<skeleton::SkeletonNode> weakFx(fx.get());
    fx->setCompletionListener([self, weakFx](int, const std::string& name) {
        if (name != "electric5") return;
        engine::Director::instance().scheduler().runOnMainThread([self, weakFx] {
            if (ChallengeScene* s = self.get()) s->props.ballEffectRunning = false;
            if (skeleton::SkeletonNode* n = weakFx.get()) n->removeFromParent();
        });
    });
    fx->runAction(engine::seq(
        {engine::eased(engine::MoveTo::create(0.8f, end), engine::Ease::SineOut),
         engine::Call::create([self, weakFx, rows] {
             ChallengeScene* s = self.get();
             if (!s) return;
             if (skeleton::SkeletonNode* n = weakFx.get()) n->setAnimation(0, "electric5", false);
             int count = 0;
             for (int r : rows)
                 for (int c = 0; c < kCols; ++c)
                     if (s->board.at(r, c)->isDropped()) {
                         s->board.at(r, c)->cleanUpChallenge();
                         ++count;
                     }
             s->addScore(count);
             s->saveAfterTurn();
         })}));
}
