// The life of one challenge game: start, reset and restart, the loss with its
// notice, the revive offer (puzzle/revive_offer.h), the revive that empties
// the board, the dying sweep, the game-over screen, the pause dialog
// and the first visit's lesson; and the popup windows the dialogs use.
//
// Callbacks that can outlive the scene (transition ends, skeleton
// completions, reward results, window leave hooks) hold a Weak; delayed calls
// are scheduled on the scene node, so they die with it.
#include <memory>

#include "audio/slot_audio.h"
#include "challenge/challenge_scene.h"
#include "challenge/rules/progress_rules.h"
#include "data/data_util.h"
#include "host/host_sdk.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/controller.h"
#include "platform/ui/package.h"
#include "platform/ui/transition.h"
#include "puzzle/lesson_caption.h"
#include "puzzle/loss_notice.h"
#include "puzzle/revive_offer.h"
#include "puzzle/sound_toggle.h"

using engine::Ref;
using engine::Weak;

namespace {

constexpr const char* kPackage = "tessra";
constexpr const char* kTag = "challenge";
// How long the lesson's words stay once its play has ended (seconds).
constexpr float kCaptionAfterLesson = 2.5f;

// Every occupied cell emptied, its overlay cell flying away in its colour
// (a restart and a revive).
void flyAwayBoard(BoardCells& board) {
    for (int r = 0; r < ChallengeScene::kRows; ++r)
        for (int c = 0; c < ChallengeScene::kCols; ++c) {
            if (!board.at(r, c)->isDropped()) continue;
            // The colour is read before reset() empties the cell, then handed to the overlay cell,
            // which does the flying.
            const int colour = board.at(r, c)->colour;
            board.at(r, c)->reset();
            board.overlayAt(r, c)->cleanUp(static_cast<char>(colour));
        }
}

}  // namespace

void ChallengeScene::startGame() {
    round.dead = false;
    round.reviveAvailable = true;
    SlotAudio::shared()->playSound("sound/sfx_start.mp3", false);
}

// Values are cleared before the matching bind calls, so those work on the new ones. The best score
// and the supply's pieces are not touched here.
void ChallengeScene::resetData() {
    bar.newGame();
    bindProgress();
    scores.score = 0;
    bindScore();
    updateTotalBoxCount();
    DataUtil::getInstance()->setProp(3, 0);
    DataUtil::getInstance()->setProp(4, 0);
    props.clear();
    bindProps();
    round.dead = false;
    engine::Director::instance().store().setBool("firstBox", true);
}

// A held piece goes back to its slot and stays the current one, since the supply is not refilled
// here.
void ChallengeScene::restartGame() {
    flyAwayBoard(board);
    if (drag.active()) endDrag();
    resetData();
}

// The revive flag is replaced by the answer of reviveAfterLoss(), which takes its old value into
// account. The ending is chosen after the notice: without a revive the sweep starts at once,
// otherwise an interstitial is preferred to a reward video, and with neither ready the game ends
// as well.
void ChallengeScene::onPreDead() {
    if (drag.active()) endDrag();
    round.reviveAvailable = challenge::reviveAfterLoss(round.reviveAvailable, scores.score, scores.bestScore,
                                                 host::getRemoteConfigDouble("score_revive"),
                                                 host::getRemoteConfigBoolean("has_revive"));
    Weak<ChallengeScene> self(this);
    auto afterNotice = [self] {
        ChallengeScene* s = self.get();
        if (!s) return;
        if (!s->round.reviveAvailable) {
            puzzle::dyingThenGameOver(*s);
        } else if (host::hasRewardedInterstitial()) {
            s->scheduleOnce([s] { s->showRevive(true); }, 1.0f);
        } else if (host::hasRewardAd("default")) {
            s->scheduleOnce([s] { s->showRevive(false); }, 1.0f);
        } else {
            // No video to revive with: the game ends.
            puzzle::dyingThenGameOver(*s);
        }
    };
    puzzle::playLossNotice(*mainView, kTag, std::move(afterNotice));
}

void ChallengeScene::showDying(std::function<void()> then) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            if (!board.at(r, c)->isDropped()) continue;
            board.overlayAt(r, c)->setColor(board.at(r, c)->colour);
            Block* overlay = board.overlayAt(r, c);
            Weak<ui::Object> weakView(overlay->view.get());
            // The call is bound to the overlay's view: it goes with it.
            overlay->view->displayNode()->scheduleOnce(
                [this, r, c, weakView] {
                    if (weakView.get()) board.overlayAt(r, c)->dying();
                },
                0.2f * static_cast<float>(r));
        }
    scheduleOnce(std::move(then), 2.8f);
}

void ChallengeScene::showRevive(bool viaInterstitial) {
    puzzle::showReviveOffer(popupWindows, uiRoot.get(), puzzle::sceneReviveOffer(*this, viaInterstitial, kTag));
}

// Score, bar and props stay as they were. The save comes last so that it sees the emptied board
// and a live round.
void ChallengeScene::revive() {
    flyAwayBoard(board);
    round.dead = false;
    saveAfterTurn();
}

void ChallengeScene::showGameOver() {
    const std::string c = host::getConfig(8);
    if (DataUtil::getInstance()->shouldShowRate(c)) {
        showGameOver_(false);
    } else {
        scheduleOnce([this] { showGameOver_(false); }, 0.5f);
    }
}

// The parameter is not used. If the window could not be made, the best score is still stored and
// the round's score still cleared, just without buttons and count-up.
void ChallengeScene::showGameOver_(bool) {
    Ref<ui::Window> w = createPopupWindow("game_over", {});
    ui::Component* content = w ? w->contentPane() : nullptr;
    if (w) w->show(uiRoot.get());
    if (content)
        if (ui::Controller* page = content->controller("gameover")) page->setSelectedPage("normal");
    SlotAudio::shared()->playSound("sound/sfx_score.mp3", false);

    if (content) {
        Weak<ChallengeScene> self(this);
        Weak<ui::Window> weakWindow(w.get());
        if (ui::Object* again = content->child("n9"))
            again->addClickListener([self, weakWindow] {
                ChallengeScene* s = self.get();
                if (!s) return;
                track("game_over_play");
                if (ui::Window* win = weakWindow.get()) win->hide();
                s->restartGame();
            });
        if (ui::Object* share = content->child("n4")) share->addClickListener([] { host::share(); });
        puzzle::bindSoundToggle(content->child<ui::Button>("n7"));
    }

    // Kept in a local because scores.score is set to 0 below while the count-up still needs the
    // result.
    const int finalScore = scores.score;
    if (scores.bestScore < finalScore) scores.bestScore = finalScore;
    scores.score = 0;
    // The key's spelling is part of the saved data: under another one the best scores stored so
    // far would not be found.
    engine::Director::instance().store().setInt("challengeBestScorre", scores.bestScore);

    if (content) {
        Weak<ui::Object> gameField(content->child("n11"));
        Weak<ui::Object> bestField(content->child("n12"));
        const int best = scores.bestScore;
        // Both numbers count up together at even speed for one second, cut to whole numbers: a
        // score of 1201 shows 600 halfway. A new best was taken over above, so in that case the
        // two fields run alike.
        ui::Tweens::to(0.0f, 1.0f, 1.0f)
            ->setEase(engine::Ease::None)
            ->setTarget(content)
            ->onUpdate([gameField, bestField, best, finalScore](ui::Tween& t) {
                if (ui::Object* f = bestField.get()) f->setText(std::to_string(static_cast<int>(t.value() * best)));
                if (ui::Object* f = gameField.get())
                    f->setText(std::to_string(static_cast<int>(t.value() * finalScore)));
            });
    }
}

void ChallengeScene::showPause() {
    // A restart from this dialog would set dead back to false in the middle of the loss sequence.
    if (round.dead) return;
    host::track("pause_click");
    Ref<ui::Window> w = createPopupWindow("pause", {});
    if (!w) return;
    w->show(uiRoot.get());
    ui::Component* content = w->contentPane();
    // The dialog lists this mode's keys.
    if (ui::Controller* keys = content->controller("keys")) keys->setSelectedPage("challenge");
    Weak<ChallengeScene> self(this);
    Weak<ui::Window> weakWindow(w.get());
    if (ui::Object* resume = content->child("n8"))
        resume->addClickListener([weakWindow] {
            if (ui::Window* win = weakWindow.get()) win->hide();
        });
    if (ui::Object* again = content->child("n13"))
        again->addClickListener([self, weakWindow] {
            // Hidden before the scene is asked for, so the dialog closes even when the scene is
            // gone.
            if (ui::Window* win = weakWindow.get()) win->hide();
            if (ChallengeScene* s = self.get()) s->restartGame();
        });
    if (ui::Object* share = content->child("n2")) share->addClickListener([] { host::share(); });
    puzzle::bindSoundToggle(content->child<ui::Button>("n4"));
}

// Rows 0 and 1 are filled except for a four-cell gap: column 4 above columns 3 to 5. A piece
// placed there completes both rows, so the lesson ends in a double clear.
void ChallengeScene::runTeach() {
    for (int c = 0; c < kCols; ++c) {
        if (c != 4) {
            board.at(0, c)->setDroppable(false, 1);
            board.at(0, c)->showAsFill(0);
        }
        if (c < 3 || c > 5) {
            board.at(1, c)->setDroppable(false, 1);
            board.at(1, c)->showAsFill(0);
        }
    }
    // The old preview has to be reset before setPreview() replaces the list, or its shadows would
    // stay on the board.
    cancelTip();
    // Set by hand, without checkIsIn. The order has to match the piece's cells, as setModeToMap
    // pairs them by index.
    drag.setPreview({board.at(0, 4), board.at(1, 3), board.at(1, 4), board.at(1, 5)});
    puzzle::showLessonCaption(*mainView, "shoot", kTag);

    Weak<ChallengeScene> self(this);
    // The teaching flag blocks onTouchBegin, so the player can drag once this has run. The prop
    // counts are set before bindProps() so that it works on the new ones.
    auto finish = [self] {
        ChallengeScene* s = self.get();
        if (!s) return;
        s->round.teaching = false;
        s->props.coloredBallCount = 2;
        s->props.bombCount = 2;
        s->bindProps();
        // The words stay a moment after the lesson's short play, to be read.
        s->scheduleOnce(
            [self] {
                if (ChallengeScene* t = self.get()) puzzle::hideLessonCaption(*t->mainView);
            },
            kCaptionAfterLesson);
    };
    // Takes the place of lift and release: the piece moves up by 120, the same as kChallengeLift,
    // so its cells fly in from the height of a carried piece. Without a current piece nothing is
    // placed.
    auto shoot = [self] {
        ChallengeScene* s = self.get();
        if (!s || !s->supply.current()) return;
        const engine::Vec2 p = s->supply.current()->position();
        s->supply.current()->setPosition(p.x, p.y - 120);
        s->supply.current()->setVisible(true);
        s->runPlacementCycle();
    };
    ui::Transition* t3 = mainView->transition("t3");
    // Without the transition both callbacks are run directly, the shot first, so that the teaching
    // flag does not stay set and keep the drag locked.
    if (!t3) {
        PT_LOGE(kTag, "\"main_new\" of \"%s\": the lesson transition \"t3\" is missing", kPackage);
        shoot();
        finish();
        return;
    }
    t3->setHook("shoot", shoot);
    t3->play(finish);
}

// dumpState() lists the open dialogs from popupWindows, so a window made some other way would be
// missing there.
Ref<ui::Window> ChallengeScene::createPopupWindow(const std::string& component,
                                                  std::function<void()> onClose) {
    return popupWindows.create(kPackage, component, std::move(onClose));
}
