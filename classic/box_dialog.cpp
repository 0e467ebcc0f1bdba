// The classic box opening dialog ("open_box") and the reward animations: the
// chest opening over a dim layer, then the hammer or rotate icons flying to
// their buttons, after which the props are added to the counts.
//
// The dialog's pages and button flows are the shared ones (puzzle/box_dialog.h);
// here is what taking a reward does in this mode. The dialog reads the box it
// is given and never changes it: the caller records the opening when
// onResult(true) arrives.
//
// Lifetime: the scene keeps the window while it is on screen
// (createPopupWindow). The hooks hold the window and the scene weakly; reward
// listeners run later on the main thread and check both. Animation nodes live
// under the main view, so a scene that is gone takes them with it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/slot_audio.h"
#include "classic/game_scene.h"
#include "data/data_util.h"
#include "host/host_sdk.h"
#include "puzzle/box_dialog.h"
#include "puzzle/box_effects.h"

using engine::Ref;
using engine::Vec2;
using engine::Weak;

namespace {

constexpr const char* kPackage = "tessra";
const Vec2 kPropButtonTarget{42, 42};  // where an icon lands on its prop button, UI local

}  // namespace

void GameScene::openBox(std::function<void(bool)> onResult, BoxImpl box, int singleReward,
                        bool pileBox) {
    Ref<ui::Window> w = createPopupWindow(kPackage, "open_box", [onResult] {
        if (onResult) onResult(false);
    });
    if (!w) return;
    ui::Component* content = w->contentPane();
    w->show(uiRoot.get());

    // The props are added as the icons land (flyPropAni).
    puzzle::BoxDialogMode mode = puzzle::sceneBoxDialog(*this, *w, "classic");
    mode.propPage = [](int prop) -> std::string { return prop == 1 ? "hammer" : "rotate"; };
    Weak<GameScene> self(this);
    mode.videoAsked = [self] {
        if (GameScene* s = self.get()) s->trackRewardVideo();
    };
    mode.onResult = std::move(onResult);
    puzzle::bindBoxDialog(*content, box, singleReward, pileBox, std::move(mode));
}

void GameScene::openBoxAni(std::function<void()> then) {
    Weak<GameScene> self(this);
    puzzle::playChestOpening(*mainView, [self, then] {
        if (self.get() && then) then();
    });
}

void GameScene::flyPropAni(int prop, int amount) {
    const std::string n = std::to_string(storedCounter("boxgetnum") + 1);
    host::trackEvent("boxgetnum_success", "show_" + n);
    DataUtil::getInstance()->updateData("boxgetnum", n);
    SlotAudio::shared()->playSound("sound/sfx_showProp.mp3", false);

    const bool hammer = prop == 1;
    ui::Object* button = mainView->child(hammer ? "n19" : "n20");
    // Without its button an icon lands where it set off.
    const engine::Size size = mainView->size();
    const Vec2 to = button ? button->localToWorld(kPropButtonTarget)
                           : mainView->displayNode()->convertToWorldSpace(
                                 {size.width * 0.5f, size.height * 2.0f / 3.0f});
    Weak<GameScene> self(this);
    puzzle::flyPropIcons(
        *mainView, hammer ? "res/hammer.png" : "res/rotate.png", to, amount,
        [hammer] { track(hammer ? "tips_received_hammer" : "tips_received"); },
        [self, hammer, amount] {
            // Nothing flew (a saved box with no amount): nothing to hand over.
            if (amount <= 0) return;
            if (GameScene* s = self.get())
                s->receiveProp(hammer ? PropsInventory::kHammer : PropsInventory::kRotate, amount);
        });
}
