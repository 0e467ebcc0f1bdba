// The end of a lost game (the lost-game count, the rating decision, the
// game-over screen with its counting scores and, while a way in is offered,
// the invitation to today's challenge) and the pause dialog.
#include <array>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "audio/slot_audio.h"
#include "classic/game_scene.h"
#include "data/data_util.h"
#include "data/tools.h"
#include "host/host_sdk.h"
#include "platform/ui/controller.h"
#include "platform/ui/tween.h"
#include "puzzle/sound_toggle.h"

using engine::Ref;
using engine::Weak;

namespace {

// Takes a lost game from its count to its restart, and handles the pause button. showGameOver()
// raises the stored count, then calls showGameOver_() at once or after half a second, depending on
// the rating decision. That second step builds the window, lets the score keeper finish the game
// and animates the numbers it returns. Click handlers hold weak references to the scene and
// window, because either may be gone by the time of the click.
constexpr const char* kPackage = "tessra";

// What sharing says, for hosts that share by themselves.
std::string shareLine(int score) {
    return "I scored " + std::to_string(score) + " in TESSRA. Can you beat it?";
}

// Today's local date as year, month (1-12) and day, read from the game's
// clock; nothing when the local time cannot be computed.
std::optional<std::array<int, 3>> today() {
    // Formatting through strftime gives the calendar year and a month from 1, so the tm offsets
    // (years since 1900, months from 0) never need correcting here.
    const std::time_t now = Tools::now();
    std::tm local{};
    if (!localtime_r(&now, &local)) return std::nullopt;
    char text[32];
    // A zero return means the text did not fit, and the buffer's contents are then unspecified.
    if (std::strftime(text, sizeof text, "%Y-%m-%d", &local) == 0) return std::nullopt;
    const std::vector<std::string> parts = Tools::split(text, "-");
    if (parts.size() != 3) return std::nullopt;
    std::array<int, 3> date{};
    for (int k = 0; k < 3; ++k) {
        const std::optional<int> v = Tools::parseInt(parts[k]);
        if (!v) return std::nullopt;
        date[k] = *v;
    }
    return date;
}

}  // namespace

void GameScene::showGameOver() {
    DataUtil* data = DataUtil::getInstance();
    // The count stays 1 when nothing usable is stored. A stored "7" gives 8, while "-3" or
    // "2147483647" gives 1, the upper bound keeping *v + 1 from overflowing an int.
    int n = 1;
    if (std::optional<std::string> round = data->getData("round")) {
        // A count that is not a number starts again, like an absent one.
        if (std::optional<int> v = Tools::parseInt(*round); v && *v >= 0 && *v < 0x7fffffff) n = *v + 1;
    }
    // Game 50 still reports "round_50"; from game 51 on they share "round_max", which limits the
    // number of event names. The stored count itself goes on rising.
    if (n > 50) track("round_max");
    else track("round_" + std::to_string(n));
    host::track("round_all_over_today");
    data->updateData("round", std::to_string(n));

    const std::string version = host::getConfig(8);
    if (data->shouldShowRate(version)) {
        showGameOver_(true);
    } else {
        // The delayed call belongs to the scene, which is why capturing plain this is enough here.
        scheduleOnce([this] { showGameOver_(false); }, 0.5f);
    }
}

void GameScene::showGameOver_(bool offerRating) {
    DataUtil* data = DataUtil::getInstance();
    const int played = data->getTotalPlayTimes();
    if (played <= 5) host::trackEvent("round_" + std::to_string(played), std::to_string(scores.current()));

    Ref<ui::Window> w = createPopupWindow(kPackage, "game_over", {});
    ui::Component* content = w ? w->contentPane() : nullptr;
    if (w) w->show(uiRoot.get());

    if (content) {
        // The default page invites to today's challenge: only while it is not
        // done yet and there is a way in; otherwise the plain game over.
        const std::optional<std::array<int, 3>> d = today();
        const bool finished = d && data->isFinished((*d)[0], (*d)[1], (*d)[2]);
        if (finished || !challengeOffered()) {
            if (ui::Controller* page = content->controller("gameover")) page->setSelectedPage("normal");
        } else if (ui::Object* invitation = content->child("daily")) {
            // The lost game is saved as lost when the scene goes: the next
            // visit of this mode starts a new one.
            invitation->setTouchable(true);
            invitation->addClickListener([] { openChallenge(); });
        }
    }

    SlotAudio::shared()->playSound("sound/sfx_score.mp3", false);

    if (content) {
        Weak<GameScene> self(this);
        Weak<ui::Window> weakWindow(w.get());
        if (ui::Object* again = content->child("n9")) {
            again->addClickListener([self, weakWindow] {
                GameScene* s = self.get();
                if (!s) return;
                track("game_over_play");
                if (ui::Window* win = weakWindow.get()) win->hide();
                s->scores.beginRound();
                s->restartGame();
            });
        }
        puzzle::bindSoundToggle(content->child<ui::Button>("n7"));
    }

    const int r = scores.finishGame();
    if (ui::Object* share = content ? content->child("n4") : nullptr)
        share->addClickListener([r] { host::share(shareLine(r)); });

    if (content) {
        Weak<ui::Object> gameField(content->child("n11"));
        Weak<ui::Object> bestField(content->child("n12"));
        const int best = scores.best();
        ui::Tweens::to(0.0f, 1.0f, 1.0f)
            ->setEase(engine::Ease::None)
            ->setTarget(content)
            ->onUpdate([gameField, bestField, best, r](ui::Tween& t) {
                if (ui::Object* f = bestField.get()) f->setText(std::to_string(static_cast<int>(t.value() * best)));
                if (ui::Object* f = gameField.get()) f->setText(std::to_string(static_cast<int>(t.value() * r)));
            });
    }

    if (offerRating) scheduleOnce([this] { showRateUs(*this); }, 1.0f);
}

void GameScene::bindPause() {
    ui::Object* pause = mainView->child("n17");
    if (!pause) return;
    pause->addClickListener([this] {
        if (round.busy() || (tutorial.lessonRunning && tutorial.lessonRunning())) return;
        host::track("pause_click");
        Ref<ui::Window> w = createPopupWindow(kPackage, "pause", {});
        if (!w) return;
        w->show(uiRoot.get());
        ui::Component* content = w->contentPane();
        Weak<GameScene> self(this);
        Weak<ui::Window> weakWindow(w.get());
        if (ui::Object* resume = content->child("n8")) {
            resume->addClickListener([weakWindow] {
                if (ui::Window* win = weakWindow.get()) win->hide();
            });
        }
        if (ui::Object* abandon = content->child("n13")) {
            abandon->addClickListener([self, weakWindow] {
                GameScene* s = self.get();
                if (!s) return;
                if (ui::Window* win = weakWindow.get()) win->hide();
                // A best reached in the abandoned game does not stand.
                s->scores.abandonRound();
                s->restartGame();
            });
        }
        if (ui::Object* share = content->child("n2")) {
            share->addClickListener([self] {
                if (GameScene* s = self.get()) host::share(shareLine(s->scores.current()));
            });
        }
        puzzle::bindSoundToggle(content->child<ui::Button>("n4"));
    });
}
