// The challenge box dialog ("open_box") and its reward animations: the chest
// opening over a dim layer, then bomb or ball icons flying to their buttons.
//
// The dialog's pages and button flows are the shared ones (puzzle/box_dialog.h).
// Here the reward is granted when it is taken, in the same step as the caller
// records the box opened (onResult(true)): leaving the mode while the icons
// are still in the air loses nothing. The icons only show it; the button's
// count follows when the last one lands.
//
// The dialog reads the box it is given and never changes it. The hooks hold
// the window and the scene weakly.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/slot_audio.h"
#include "challenge/challenge_scene.h"
#include "data/data_util.h"
#include "data/tools.h"
#include "host/host_sdk.h"
#include "puzzle/box_dialog.h"
#include "puzzle/box_effects.h"

using engine::Ref;
using engine::Vec2;
using engine::Weak;

namespace {

const Vec2 kPropButtonTarget{42, 42};

}  // namespace

void ChallengeScene::grantProp(int prop, int amount) {
    props.grant(prop, amount);
    saveAfterTurn();
}

void ChallengeScene::openBox(std::function<void(bool)> onResult, BoxImpl box, int singleReward,
                             bool pileBox) {
    Ref<ui::Window> w = createPopupWindow("open_box", {});
    if (!w) return;
    ui::Component* content = w->contentPane();
    // Leaving the screen, whatever the form, reports false (the callers act
    // on true only).
    w->addLeaveListener([onResult] {
        if (onResult) onResult(false);
    });
    w->show(uiRoot.get());

    // The reward is granted when it is taken, before the caller records the
    // box opened; the icons only show it.
    puzzle::BoxDialogMode mode = puzzle::sceneBoxDialog(*this, *w, "challenge");
    // Prop 3 is the bomb; any other value shows and is granted as the ball.
    mode.propPage = [](int prop) -> std::string { return prop == 3 ? "bomb" : "ball"; };
    Weak<ChallengeScene> self(this);
    mode.grant = [self](const std::vector<puzzle::BoxReward>& rewards) {
        if (ChallengeScene* s = self.get())
            for (const auto& [prop, amount] : rewards) s->grantProp(prop, amount);
    };
    mode.onResult = std::move(onResult);

    // While the first-box guide is set, every box offers two of its first
    // prop for free.
    if (bar.firstBoxGuide)
        puzzle::bindFreeOffer(*content, box.firstProp, 2, std::move(mode));
    else
        puzzle::bindBoxDialog(*content, box, singleReward, pileBox, std::move(mode));
}

void ChallengeScene::openBoxAni(std::function<void()> then) {
    Weak<ChallengeScene> self(this);
    puzzle::playChestOpening(*mainView, [self, then] {
        if (self.get() && then) then();
    });
}

void ChallengeScene::flyPropAni(int prop, int amount) {
    DataUtil* data = DataUtil::getInstance();
    int n = 1;
    if (std::optional<std::string> stored = data->getData("boxgetnumchallenge"))
        if (std::optional<int> v = Tools::parseInt(*stored); v && *v >= 0 && *v < 0x7fffffff) n = *v + 1;
    host::trackEvent("boxgetnum_success", "show_" + std::to_string(n));
    data->updateData("boxgetnumchallenge", std::to_string(n));
    SlotAudio::shared()->playSound("sound/sfx_showProp.mp3", false);

    const bool bomb = prop == 3;
    ui::Object* target = mainView->child(bomb ? "n20" : "n19");
    const Vec2 to = target ? target->displayNode()->convertToWorldSpace(kPropButtonTarget)
                           : mainView->localToWorld({mainView->width() / 2, mainView->height() / 2});
    Weak<ChallengeScene> self(this);
    puzzle::flyPropIcons(
        *mainView, bomb ? "res/bomb.png" : "res/coloredBall.png", to, amount,
        [bomb] { track(bomb ? "tips_received_bomb" : "tips_received_colored_ball"); },
        [self] {
            // The props were granted when they were taken; the button shows them now.
            if (ChallengeScene* s = self.get()) s->bindProps();
        });
}
