// The box opening dialog ("open_box") and the reward animations: the chest
// opening over a dim layer, then the prop icons flying to their buttons, after
// which the props are added to the counts.
//
// The dialog shows one reward (taken free, or four times for a video; a pile
// box opens only through a video) or two rewards (one chosen free, or both for
// a video). It reads the box it is given and never changes it: the caller
// records the opening when onResult(true) arrives.
//
// Lifetime: the scene keeps the window while it is on screen
// (createPopupWindow). Button handlers share one small record of the dialog
// that holds the window and the scene weakly; reward listeners run later on
// the main thread and check both. Animation nodes live under the main view,
// so a scene that is gone takes them with it.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/slot_audio.h"
#include "classic/game_scene.h"
#include "data/data_util.h"
#include "host/callbacks.h"
#include "host/host_sdk.h"
#include "platform/engine/actions.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/controller.h"
#include "puzzle/reward_request.h"

using engine::Ref;
using engine::Vec2;
using engine::Weak;

namespace {

constexpr const char* kTag = "classic";
constexpr const char* kPackage = "tessra";
constexpr const char* kDialog = "open_box";
constexpr const char* kNoVideo = "No video, try later.";
constexpr int kVideoFactor = 4;  // a single reward watched for is worth four
constexpr int kLayerZ = 2000;
const engine::Color4B kDim{0, 0, 0, 25};
constexpr int kMaxIcons = 10;
constexpr float kIconStagger = 0.12f, kIconFlight = 1.0f;
const Vec2 kPropButtonTarget{42, 42};  // where an icon lands on its prop button, UI local

// Amounts come from saved box texts: sums and products of them are made in
// 64 bits and held to the range of an int rather than overflowing.
int saturating(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void selectPage(ui::Component* owner, const char* controller, const std::string& page,
                const char* ownerName) {
    if (!owner) return;
    if (ui::Controller* c = owner->controller(controller))
        c->setSelectedPage(page);
    else
        PT_LOGE(kTag, "\"%s\" of \"%s\": controller \"%s\" is missing", ownerName, kPackage,
                controller);
}

// One reward item ("n14", "n15" or "n16"): the prop's picture, whether it
// is the chosen one, and "x" + the amount.
void showReward(ui::Component* content, const char* item, int prop, int count, bool chosen) {
    auto* box = content->child<ui::Component>(item);
    if (!box) {
        PT_LOGE(kTag, "\"%s\" of \"%s\": reward item \"%s\" is missing", kDialog, kPackage, item);
        return;
    }
    selectPage(box, "prop", prop == 1 ? "hammer" : "rotate", item);
    selectPage(box, "select", chosen ? "yes" : "no", item);
    if (ui::Object* text = box->child("n9")) text->setText("x" + std::to_string(count));
}

// What the dialog's handlers share.
struct BoxDialog {
    Weak<GameScene> scene;
    Weak<ui::Window> window;
    std::function<void(bool)> onResult;
    BoxImpl box;
    bool firstChosen = true;  // two rewards: which one the free take gives
    bool paid = false;        // one dialog pays one reward, however many videos report back

    void result(bool rewarded) const {
        if (onResult) onResult(rewarded);
    }
    void hide() const {
        if (ui::Window* w = window.get()) w->hide();
    }
    // Plays the opening and then flies the rewards; false when the scene is
    // gone or this dialog has paid already.
    bool pay(std::vector<std::pair<int, int>> rewards) {
        GameScene* s = scene.get();
        if (!s || paid) return false;
        paid = true;
        Weak<GameScene> weak = scene;
        s->openBoxAni([weak, rewards = std::move(rewards)] {
            if (GameScene* g = weak.get())
                for (const auto& [prop, amount] : rewards) g->flyPropAni(prop, amount);
        });
        return true;
    }
};

// A click on a video button: with a video to show, asks for it, and `earned`
// runs on the main thread when it was watched to its reward (a video closed
// early changes nothing); without one, the toast, and the dialog stays.
void offerVideo(const std::shared_ptr<BoxDialog>& d, std::function<void(BoxDialog&)> earned) {
    GameScene* scene = d->scene.get();
    if (!scene) return;
    if (!host::hasRewardAd()) {
        host::toast(kNoVideo);
        return;
    }
    scene->trackRewardVideo();
    puzzle::requestRewardVideo("reward", [d, earned = std::move(earned)](bool rewarded) {
        if (rewarded && d->scene.get()) earned(*d);
    });
}

ui::Object* dialogButton(ui::Component* content, const char* name) {
    ui::Object* b = content->child(name);
    if (!b) PT_LOGE(kTag, "\"%s\" of \"%s\": button \"%s\" is missing", kDialog, kPackage, name);
    return b;
}

}  // namespace

void GameScene::openBox(std::function<void(bool)> onResult, BoxImpl box, int singleReward,
                        bool pileBox) {
    Ref<ui::Window> w = createPopupWindow(kPackage, kDialog, [onResult] {
        if (onResult) onResult(false);
    });
    if (!w) return;
    ui::Component* content = w->contentPane();
    w->show(uiRoot.get());

    auto d = std::make_shared<BoxDialog>();
    d->scene = Weak<GameScene>(this);
    d->window = Weak<ui::Window>(w.get());
    d->onResult = std::move(onResult);
    d->box = box;

    if (singleReward != 0) {
        selectPage(content, "prop", "prop_1", kDialog);
        showReward(content, "n14", box.firstProp, box.firstCount, true);

        if (pileBox) {
            selectPage(content, "prop_button", "down", kDialog);
            if (ui::Object* watch = dialogButton(content, "n32"))
                watch->addClickListener([d] {
                    if (!d->scene.get()) return;
                    track("recyclebox_get_click");
                    track("video_shown_to_recycle");
                    offerVideo(d, [](BoxDialog& dialog) {
                        if (dialog.paid) return;
                        track("gift_ad_success");
                        track("video_recycle_success");
                        dialog.pay({{dialog.box.firstProp, dialog.box.firstCount}});
                        dialog.result(true);
                        dialog.hide();
                    });
                });
            return;
        }

        const bool video = host::hasRewardAd();
        selectPage(content, "prop_button", video ? "up_gold_single" : "up_silver", kDialog);
        if (ui::Object* take = dialogButton(content, video ? "n27" : "n31"))
            take->addClickListener([d] {
                if (d->paid || !d->scene.get()) return;
                track("get_success1");
                d->pay({{d->box.firstProp, d->box.firstCount}});
                d->result(true);
                d->hide();
            });
        if (!video) return;
        if (ui::Object* watch = dialogButton(content, "n28"))
            watch->addClickListener([d] {
                offerVideo(d, [](BoxDialog& dialog) {
                    if (dialog.paid) return;
                    track("get_success4");
                    track("gift_ad_success");
                    dialog.pay({{dialog.box.firstProp,
                                 saturating(int64_t{kVideoFactor} * dialog.box.firstCount)}});
                    dialog.result(true);
                    dialog.hide();
                });
            });
        return;
    }

    // Two rewards: the first is chosen until the player picks the other.
    selectPage(content, "prop", "prop_2", kDialog);
    selectPage(content, "prop_button", "up_gold_double", kDialog);
    showReward(content, "n15", box.firstProp, box.firstCount, true);
    showReward(content, "n16", box.secondProp, box.secondCount, false);
    auto* first = content->child<ui::Component>("n15");
    auto* second = content->child<ui::Component>("n16");
    if (first && second) {
        Weak<ui::Component> weakFirst(first), weakSecond(second);
        auto choose = [d, weakFirst, weakSecond](bool firstOne) {
            d->firstChosen = firstOne;
            selectPage(weakFirst.get(), "select", firstOne ? "yes" : "no", "n15");
            selectPage(weakSecond.get(), "select", firstOne ? "no" : "yes", "n16");
        };
        first->addClickListener([choose] { choose(true); });
        second->addClickListener([choose] { choose(false); });
    }
    if (ui::Object* take = dialogButton(content, "n27"))
        take->addClickListener([d] {
            if (d->paid || !d->scene.get()) return;
            track("boxshow_choose1");
            if (d->firstChosen)
                d->pay({{d->box.firstProp, d->box.firstCount}});
            else
                d->pay({{d->box.secondProp, d->box.secondCount}});
            d->hide();
            d->result(true);
        });
    if (ui::Object* all = dialogButton(content, "n30"))
        all->addClickListener([d] {
            offerVideo(d, [](BoxDialog& dialog) {
                if (dialog.paid) return;
                track("boxshow_chooseall");
                track("gift_ad_success");
                dialog.pay({{dialog.box.firstProp, dialog.box.firstCount},
                            {dialog.box.secondProp, dialog.box.secondCount}});
                dialog.result(true);
                dialog.hide();
            });
        });
}

void GameScene::openBoxAni(std::function<void()> then) {
    engine::Node* main = mainView->displayNode();
    const engine::Size size = mainView->size();
    Ref<engine::ColorLayer> layer = engine::ColorLayer::create(kDim, size);
    main->addChild(layer, kLayerZ);
    Ref<skeleton::SkeletonNode> chest = skeleton::SkeletonNode::create(
        "baoxiang/tessra_box.json", "baoxiang/tessra_box.atlas", 1.0f);
    chest->setPosition(size.width / 2, size.height / 2);
    layer->addChild(chest);

    Weak<GameScene> self(this);
    Weak<engine::ColorLayer> weakLayer(layer.get());
    chest->setCompletionListener([self, weakLayer, then](int, const std::string&) {
        // The skeleton is in the middle of its update here: the rest, which
        // removes it, runs from the main-thread queue.
        engine::Director::instance().scheduler().runOnMainThread([self, weakLayer, then] {
            if (!self.get()) return;
            if (then) then();
            if (engine::ColorLayer* l = weakLayer.get()) l->removeFromParent();
        });
    });
    chest->setAnimation(0, "show1", false);
    SlotAudio::shared()->playSound("sound/sfx_openBox.mp3", false);
}

void GameScene::flyPropAni(int prop, int amount) {
    const std::string n = std::to_string(storedCounter("boxgetnum") + 1);
    host::trackEvent("boxgetnum_success", "show_" + n);
    DataUtil::getInstance()->updateData("boxgetnum", n);
    SlotAudio::shared()->playSound("sound/sfx_showProp.mp3", false);

    engine::Node* main = mainView->displayNode();
    const engine::Size size = mainView->size();
    Ref<engine::ColorLayer> layer = engine::ColorLayer::create(kDim, size);
    main->addChild(layer, kLayerZ);
    const int k = std::min(amount, kMaxIcons);
    if (k <= 0) {
        // Nothing to give (a saved box with no amount): no icon would ever
        // land to take the layer away.
        layer->removeFromParent();
        return;
    }

    const bool hammer = prop == 1;
    const Vec2 start{size.width * 0.5f, size.height * 2.0f / 3.0f};
    ui::Object* button = mainView->child(hammer ? "n19" : "n20");
    const Vec2 target =
        button ? layer->convertToNodeSpace(button->localToWorld(kPropButtonTarget)) : start;
    Weak<GameScene> self(this);
    Weak<engine::ColorLayer> weakLayer(layer.get());
    for (int i = 0; i < k; ++i) {
        track(hammer ? "tips_received_hammer" : "tips_received");
        Ref<engine::Node> icon =
            engine::Sprite::create(hammer ? "res/hammer.png" : "res/rotate.png");
        // Without its picture an icon still flies, unseen, so the last one
        // still hands the props over.
        if (!icon) icon = engine::Node::create();
        icon->setPosition(start);
        layer->addChild(icon);
        const engine::Size is = icon->contentSize();
        const Vec2 control{start.x - 2 * is.width, start.y + 2 * is.height};
        const bool last = i == k - 1;
        Weak<engine::Node> weakIcon(icon.get());
        icon->runAction(
            engine::seq({engine::Delay::create(kIconStagger * static_cast<float>(i)),
                         engine::BezierTo::create(kIconFlight, {control, control, target}),
                         engine::Call::create([self, weakLayer, weakIcon, last, hammer, amount] {
                             if (engine::Node* ic = weakIcon.get()) ic->removeFromParent();
                             SlotAudio::shared()->playSound("sound/sfx_getprop.mp3", false);
                             if (!last) return;
                             if (engine::ColorLayer* l = weakLayer.get()) l->removeFromParent();
                             GameScene* s = self.get();
                             if (!s) return;
                             s->props.add(hammer ? PropsInventory::kHammer : PropsInventory::kRotate, amount);
                             s->updateItems();
                         })}));
    }
}
