// The props under the board: the hammer (every block falls, then lines clear)
// and the rotate prop (a tap turns a tray piece while the mode is armed), the
// rewarded videos that grant one when the player has none, and the bomb mode
// that the classic screen carries but never arms.
//
// Reward listeners run later on the main thread, possibly after the scene is
// gone, so they hold a Weak<GameScene>. A turn's tween is bound to its piece
// and dies with it.
#include <algorithm>
#include <string>

#include "audio/slot_audio.h"
#include "classic/game_scene.h"
#include "data/data_util.h"
#include "data/tools.h"
#include "host/callbacks.h"
#include "host/host_sdk.h"
#include "platform/engine/log.h"
#include "platform/ui/controller.h"
#include "platform/ui/tween.h"
#include "puzzle/reward_request.h"

namespace {

constexpr const char* kTag = "classic";
constexpr int kHammerClickTag = 101;
constexpr int kRotateClickTag = 102;
constexpr const char* kNoVideo = "No video, try later.";
constexpr float kTurnSeconds = 0.1f;

// Shows a prop button's count and its on/off page.
void showProp(ui::Button* button, int count, const char* on, const char* off) {
    if (!button) return;
    if (ui::Controller* c = button->controller("bt_main_prop")) c->setSelectedPage(count != 0 ? on : off);
    if (ui::Object* text = button->child("n10")) text->setText(std::to_string(count));
}

// Asks the host for a rewarded video; `granted` runs on the main thread when
// it was watched to its reward, and only while the scene still exists.
void requestPropVideo(GameScene* scene, void (*granted)(GameScene&)) {
    puzzle::requestRewardVideo<GameScene>(scene, "default", [granted](GameScene& s, bool rewarded) {
        if (rewarded) granted(s);
    });
}

}  // namespace

void GameScene::bindItems() {
    hammerButton = mainView->child<ui::Button>("n19");
    rotateButton = mainView->child<ui::Button>("n20");
    bombEffect = mainView->child("bomb_effect");
    if (!hammerButton || !rotateButton)
        PT_LOGE(kTag, "component \"main\" of \"tessra\": prop button \"%s\" is missing or not a button",
                !hammerButton ? "n19" : "n20");
    if (bombEffect) bombEffect->setVisible(false);
    updateItems();
    // Binding again replaces the handlers under the same tags, never adds one.
    if (hammerButton) {
        hammerButton->removeClickListener(kHammerClickTag);
        hammerButton->addClickListener([this] { onHammerClick(); }, kHammerClickTag);
    }
    if (rotateButton) {
        rotateButton->removeClickListener(kRotateClickTag);
        rotateButton->addClickListener([this] { onRotateClick(); }, kRotateClickTag);
    }
}

void GameScene::receiveProp(int prop, int amount) {
    props.add(prop, amount);
    updateItems();
    saveAfterTurn();
}

void GameScene::updateItems() {
    showProp(hammerButton, props.hammer, "hammerOn", "hammerOff");
    showProp(rotateButton, props.rotate, "rotateOn", "rotateOff");
    for (size_t k = 0; k < 3; ++k) {
        ui::Object* slot = slotHolder(k);
        auto* holder = slot ? slot->as<ui::Component>() : nullptr;
        ui::Controller* c = holder ? holder->controller("three_blocks") : nullptr;
        if (!c) continue;
        const char* page = "normal";
        if (pieceAt(k) && props.rotateMode) page = "rotate";
        else if (pieceAt(k) && props.bombMode) page = "bomb";
        c->setSelectedPage(page);
    }
}

void GameScene::onHammerClick() {
    if (round.busy()) return;
    if (tutorial.propClicked && tutorial.propClicked(1)) return;
    if (props.hammer >= 1) {
        starUseHammer();
    } else if (host::hasRewardAd("default")) {
        trackRewardVideo();
        track("video_shown_to_hammer");
        requestPropVideo(this, [](GameScene& s) {
            s.props.hammer = Tools::saturate(int64_t{s.props.hammer} + 1);
            s.updateItems();
            track("tips_received_hammer");
            track("video_hammer_success");
        });
    } else {
        host::toast(kNoVideo);
    }
}

void GameScene::starUseHammer() {
    if (props.hammerMode) return;  // a strike is running
    props.hammerMode = true;
    dropItemWithGravity(0);
    props.hammer -= 1;
    updateItems();
    if (!(tutorial.propUsed && tutorial.propUsed(1))) track("tips_consumed_hammer");
}

void GameScene::onRotateClick() {
    if (round.busy()) return;
    if (tutorial.propClicked && tutorial.propClicked(2)) return;
    if (props.rotate >= 1) {
        startUseRot();  // a second click disarms
    } else if (host::hasRewardAd("default")) {
        trackRewardVideo();
        track("video_shown_to_tips");
        requestPropVideo(this, [](GameScene& s) {
            s.props.rotate = Tools::saturate(int64_t{s.props.rotate} + 1);
            s.updateItems();
            track("tips_received");
            track("video_spin_success");
        });
    } else {
        host::toast(kNoVideo);
    }
}

void GameScene::startUseRot() {
    props.bombMode = false;
    props.rotateMode = !props.rotateMode;
    updateItems();
    if (!props.rotateMode) resetRotations();
}

void GameScene::onUseRot(bool consume) {
    props.rotateMode = false;
    // Never below zero: a mode armed before the count was reset must not
    // leave a debt.
    if (consume) props.rotate = std::max(0, props.rotate - 1);
    updateItems();  // the holders leave their rotate page either way
    resetRotations();
    track("tips_consumed");
}

void GameScene::resetRotations() {
    if (unturnPieces()) checkModes();
}

bool GameScene::unturnPieces() {
    bool changed = false;
    for (size_t k = 0; k < turnTweens.size(); ++k) {
        // A turn still running would go on after the reset and leave the
        // piece turned with the mode off.
        if (turnTweens[k]) {
            turnTweens[k]->kill();
            turnTweens[k] = nullptr;
        }
        BlockMode* piece = pieceAt(k);
        if (!piece) continue;
        if (piece->rotation() != 0) {
            piece->setRotation(0);
            changed = true;
        }
    }
    return changed;
}

void GameScene::turnPiece(int slot) {
    BlockMode* piece = slot < 0 ? nullptr : pieceAt(static_cast<size_t>(slot));
    if (!piece) return;
    // A turn still running ends at once (its own clean-up included); this one
    // starts from there.
    ui::Tweens::kill(piece, true);
    const float from = piece->rotation();
    engine::Weak<GameScene> weak(this);
    engine::Weak<BlockMode> weakPiece(piece);
    turnTweens[static_cast<size_t>(slot)] = ui::Tweens::to(from, from + 90, kTurnSeconds);
    turnTweens[static_cast<size_t>(slot)]
        ->setTarget(piece)
        ->onUpdate([weakPiece](ui::Tween& t) {
            if (BlockMode* p = weakPiece.get()) p->setRotation(t.value());
        })
        ->onComplete([weak, weakPiece] {
            BlockMode* p = weakPiece.get();
            GameScene* s = weak.get();
            if (!p || !s) return;
            p->setRotation(static_cast<float>(static_cast<int>(p->rotation()) % 360));
            SlotAudio::shared()->playSound("sound/sfx_rotate.mp3", false);
            s->checkModes();
        });
}

void GameScene::startUseBomb() {
    const bool wasRotating = props.rotateMode;
    props.rotateMode = false;
    props.bombMode = !props.bombMode;
    updateItems();
    // Rotate mode ends here as it does everywhere else: pieces turn back.
    if (wasRotating) resetRotations();
}

void GameScene::onUseBomb() {
    props.bombMode = false;
    props.bomb -= 1;
    updateItems();
}

void GameScene::trackRewardVideo() {
    const std::string n = std::to_string(storedCounter("freeVideo") + 1);
    DataUtil::getInstance()->updateData("freeVideo", n);
    host::trackEvent("free_video_show", "show_" + n);
}
