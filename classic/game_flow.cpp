// The life of one classic game: start (with its play counters and the daily
// analytics), reset, restart, the loss, the revive offer (the dialog and its
// one choice are puzzle/revive_offer.h's), the revive fill, the dying sweep
// that leads to the game-over screen, and the popup windows every dialog of
// the scene uses.
//
// Callbacks that can outlive the scene (transition ends, skeleton
// completions, reward results, window leave hooks) hold a Weak<GameScene>;
// delayed calls are scheduled on the scene node, so they die with it.
#include <memory>
#include <optional>
#include <string>

#include "audio/slot_audio.h"
#include "classic/game_scene.h"
#include "classic/rules/revive.h"
#include "data/data_util.h"
#include "data/tools.h"
#include "host/host_sdk.h"
#include "platform/engine/actions.h"
#include "platform/engine/director.h"
#include "platform/ui/package.h"
#include "platform/ui/transition.h"
#include "puzzle/host_remote_values.h"
#include "puzzle/loss_notice.h"
#include "puzzle/revive_offer.h"

using engine::Ref;
using engine::Weak;

namespace {

constexpr int kReviveActionTag = 1;
constexpr float kReviveTick = 0.32f;

// A stored counter read as a whole decimal number; nothing when absent or not
// a number (such a value is treated as absent rather than trusted).
std::optional<long long> decimal(const std::optional<std::string>& text) {
    return text ? Tools::parseLong(*text) : std::nullopt;
}

}  // namespace

void GameScene::startGame() {
    SlotAudio::shared()->playSound("sound/sfx_start.mp3", false);
    dealing.gameStarted();
    round.unlock();
    round.reviveAvailable = true;
    DataUtil* data = DataUtil::getInstance();
    round.scoreAtRevive = data->getScore(3);

    clearBoard();
    emptyTray();

    produceModes();

    round.gameStartTime = Tools::now();
    data->addTotalPlayTimes(1);
    data->updateRateTodayPlayTimes(1);
    round.roundsPlayed = Tools::saturate(int64_t{round.roundsPlayed} + 1);  // stored: may be at the limit
    host::track("round_all_start_today");

    // Daily counter: the games started on the local day of the last counted start.
    const unsigned morning = Tools::getMorningTime();
    const std::optional<long long> day = decimal(data->getData("dailyStartTime"));
    if (day && *day == static_cast<long long>(morning)) {
        const std::optional<long long> n = decimal(data->getData("dailyStart"));
        const long long next = n ? *n + 1 : 1;
        host::trackEvent("daily_start", "show_" + std::to_string(next));
        data->updateData("dailyStart", std::to_string(next));
    } else {
        data->updateData("dailyStartTime", std::to_string(morning));
        data->updateData("dailyStart", "1");
        data->updateData("simpleStrategy", "0");
        host::trackEvent("daily_start", "show_1");
    }
}

void GameScene::resetData() {
    boxes.reset(engine::Director::instance().store());
    bindProgress();
    scores.clearScore();
    dealing.shuffleNext();
    bindScore();
    updateTotalBoxCount();
    props.clear();
    // A new game starts with no prop armed: an armed rotate mode with a count
    // of 0 would take the count below 0 at the next placement. The pieces are
    // turned back without resetRotations(), whose re-check of the tray would
    // judge the old board (and could declare it lost) moments before
    // startGame() clears it.
    props.disarm();
    unturnPieces();
    bindItems();
    dealing.resetCounters();
}

void GameScene::restartGame() {
    resetData();
    startGame();
    saveAfterTurn();
    SlotAudio::shared()->playSound("sound/sfx_ready.mp3", false);
}

void GameScene::dead() {
    // A game is lost once. One placement can find the loss twice (the
    // rotate prop's disarming re-checks the tray, then the clearing pass
    // does): a second notice would open a second offer over the first.
    if (round.busy()) return;
    round.lock();

    puzzle::HostRemoteValues remote;
    round.reviveAvailable = classic::reviveOffered(round.reviveAvailable, scores.current(), scores.best(), remote);

    Weak<GameScene> self(this);
    auto afterNotice = [self] {
        GameScene* s = self.get();
        if (!s) return;
        if (s->round.reviveAvailable) {
            s->round.scoreAtRevive = s->scores.current();
            DataUtil::getInstance()->setScore(3, s->round.scoreAtRevive);
            if (host::hasRewardedInterstitial()) {
                s->scheduleOnce([s] { s->showRevive(true); }, 1.0f);
                return;
            }
            if (host::hasRewardAd("default")) {
                s->scheduleOnce([s] { s->showRevive(false); }, 1.0f);
                return;
            }
        }
        puzzle::dyingThenGameOver(*s);
    };

    puzzle::playLossNotice(*mainView, "classic", std::move(afterNotice));
}

void GameScene::showDying(std::function<void()> then) {
    for (int i = 0; i < kRows; ++i)
        for (int j = 0; j < kCols; ++j) {
            if (!cellAt(i, j)->isDropped()) continue;
            overlayAt(i, j)->setColor(cellAt(i, j)->colour);
            // Row i greys out i x 0.2 s after the first.
            scheduleOnce([this, i, j] { overlayAt(i, j)->dying(); }, 0.2f * static_cast<float>(i));
        }
    scheduleOnce(std::move(then), 2.8f);
}

void GameScene::showRevive(bool viaInterstitial) {
    puzzle::ReviveOffer offer = puzzle::sceneReviveOffer(*this, viaInterstitial, "classic");
    // The countdown's plate goes once it has run down.
    offer.countdownLeavesAtEnd = true;
    revivePrompt = puzzle::showReviveOffer(popupWindows, uiRoot.get(), std::move(offer));
}

void GameScene::revive() {
    // The fill starts from every cell that shows anything.
    SimGrid taken;
    for (int i = 0; i < kRows; ++i)
        for (int j = 0; j < kCols; ++j) taken.set(i, j, cellAt(i, j)->colour != 0 ? 1 : 0);
    simGrid = taken;

    engine::Node* mainNode = mainView->displayNode();
    Weak<GameScene> self(this);
    Weak<engine::Node> weakMain(mainNode);
    auto fill = std::make_shared<classic::ReviveFill>(taken);
    auto step = [self, weakMain, fill] {
        GameScene* s = self.get();
        if (!s) {
            if (engine::Node* n = weakMain.get()) n->stopActionByTag(kReviveActionTag);
            return;
        }
        const classic::ReviveFill::Tick tick = fill->step();
        if (tick.swept) {
            for (int i = 0; i < kRows; ++i)
                for (int j = 0; j < kCols; ++j) {
                    s->cellAt(i, j)->view->setGrayed(false);
                    s->overlayAt(i, j)->reset();
                }
        }
        for (const MoveResult& drop : tick.placed)
            for (const RowColData& cell : BlockMode::modes[static_cast<size_t>(drop.shape)]) {
                const int r = drop.row + cell.row, c = drop.col + cell.col;
                if (insideBoard(r, c)) s->cellAt(r, c)->setDroppable(false, 1);
            }
        s->simGrid = fill->grid();
        if (!tick.done) return;

        // The game goes on from here; the lock is lifted before the final
        // clear re-checks the tray, so a loss that re-check finds is a normal
        // second loss (locked, and judged with no revive left in this game).
        s->round.unlock();
        s->round.reviveAvailable = false;
        s->checkDisLinesAndCleanUp(true);
        s->stopActionByTag(kReviveActionTag);
        if (engine::Node* n = weakMain.get()) n->stopActionByTag(kReviveActionTag);
    };
    Ref<engine::RepeatForever> action = engine::RepeatForever::create(
        engine::seq({engine::Call::create(step), engine::Delay::create(kReviveTick)}));
    action->setTag(kReviveActionTag);
    mainNode->runAction(action);
}

Ref<ui::Window> GameScene::createPopupWindow(const std::string& package, const std::string& component,
                                              std::function<void()> onClose, bool keep) {
    return popupWindows.create(package, component, std::move(onClose), keep);
}
