// The challenge box dialog ("open_box") and its reward animations: the chest
// opening over a dim layer, then bomb or ball icons flying to their buttons.
//
// The reward is granted when it is taken, in the same step as the caller
// records the box opened (onResult(true)): leaving the mode while the icons
// are still in the air loses nothing. The icons only show it; the button's
// count follows when the last one lands.
//
// The dialog reads the box it is given and never changes it. Its handlers
// share one small record holding the window and the scene weakly; one dialog
// pays one reward, however many videos report back.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "audio/slot_audio.h"
#include "challenge/challenge_scene.h"
#include "data/data_util.h"
#include "data/tools.h"
#include "host/host_sdk.h"
#include "platform/engine/log.h"
#include "platform/ui/controller.h"
#include "puzzle/box_effects.h"
#include "puzzle/reward_request.h"

using engine::Ref;
using engine::Vec2;
using engine::Weak;

namespace {

constexpr const char* kTag = "challenge";
constexpr const char* kDialog = "open_box";
constexpr const char* kNoVideo = "No video, try later.";
const Vec2 kPropButtonTarget{42, 42};

int saturating(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void selectPage(ui::Component* owner, const char* controller, const std::string& page) {
    if (!owner) return;
    if (ui::Controller* c = owner->controller(controller)) c->setSelectedPage(page);
}

void showReward(ui::Component* content, const char* item, int prop, int count, bool chosen) {
    auto* box = content->child<ui::Component>(item);
    if (!box) {
        PT_LOGE(kTag, "\"%s\": reward item \"%s\" is missing", kDialog, item);
        return;
    }
    selectPage(box, "prop", prop == 3 ? "bomb" : "ball");
    selectPage(box, "select", chosen ? "yes" : "no");
    if (ui::Object* text = box->child("n9")) text->setText("x" + std::to_string(count));
}

struct BoxDialog {
    Weak<ChallengeScene> scene;
    Weak<ui::Window> window;
    std::function<void(bool)> onResult;
    BoxImpl box;
    bool firstChosen = true;
    bool paid = false;

    // Grants the rewards, tells the caller (which records the box opened),
    // then plays the opening and the icons' flight, and closes the dialog.
    void pay(std::vector<std::pair<int, int>> rewards) {
        ChallengeScene* s = scene.get();
        if (!s || paid) return;
        paid = true;
        for (const auto& [prop, amount] : rewards) s->grantProp(prop, amount);
        if (onResult) onResult(true);
        Weak<ChallengeScene> weak = scene;
        s->openBoxAni([weak, rewards = std::move(rewards)] {
            if (ChallengeScene* g = weak.get())
                for (const auto& [prop, amount] : rewards) g->flyPropAni(prop, amount);
        });
        if (ui::Window* w = window.get()) w->hide();
    }
};

void offerVideo(const std::shared_ptr<BoxDialog>& d, std::function<void(BoxDialog&)> earned) {
    if (!d->scene.get() || d->paid) return;
    if (!host::hasRewardAd()) {
        host::toast(kNoVideo);
        return;
    }
    puzzle::requestRewardVideo("reward", [d, earned = std::move(earned)](bool rewarded) {
        if (rewarded && d->scene.get() && !d->paid) earned(*d);
    });
}

}  // namespace

void ChallengeScene::grantProp(int prop, int amount) {
    int32_t& count = prop == 3 ? bombCount : coloredBallCount;
    count = saturating(int64_t{count} + amount);
}

void ChallengeScene::openBox(std::function<void(bool)> onResult, BoxImpl box, int singleReward,
                             bool pileBox) {
    Ref<ui::Window> w = createPopupWindow(kDialog, {});
    if (!w) return;
    ui::Component* content = w->contentPane();
    // Leaving the screen, whatever the form, reports false (the callers act
    // on true only).
    w->addLeaveListener([onResult] {
        if (onResult) onResult(false);
    });
    w->show(uiRoot.get());

    auto d = std::make_shared<BoxDialog>();
    d->scene = Weak<ChallengeScene>(this);
    d->window = Weak<ui::Window>(w.get());
    d->onResult = std::move(onResult);
    d->box = box;

    auto button = [content](const char* name) {
        ui::Object* b = content->child(name);
        if (!b) PT_LOGE(kTag, "\"%s\": button \"%s\" is missing", kDialog, name);
        return b;
    };

    if (firstBoxGuide) {
        selectPage(content, "prop", "prop_1");
        selectPage(content, "prop_button", "up_silver");
        showReward(content, "n14", box.firstProp, 2, true);
        if (ui::Object* take = button("n31"))
            take->addClickListener([d] { d->pay({{d->box.firstProp, 2}}); });
        return;
    }

    if (singleReward != 0) {
        selectPage(content, "prop", "prop_1");
        showReward(content, "n14", box.firstProp, box.firstCount, true);
        if (pileBox) {
            selectPage(content, "prop_button", "down");
            if (ui::Object* watch = button("n32"))
                watch->addClickListener([d] {
                    track("recyclebox_get_click");
                    track("video_shown_to_recycle");
                    offerVideo(d, [](BoxDialog& dialog) {
                        track("gift_ad_success");
                        track("video_recycle_success");
                        dialog.pay({{dialog.box.firstProp, dialog.box.firstCount}});
                    });
                });
            return;
        }
        const bool video = host::hasRewardAd();
        selectPage(content, "prop_button", video ? "up_gold_single" : "up_silver");
        if (ui::Object* take = button(video ? "n27" : "n31"))
            take->addClickListener([d] {
                if (d->paid) return;
                track("get_success1");
                d->pay({{d->box.firstProp, d->box.firstCount}});
            });
        if (!video) return;
        if (ui::Object* watch = button("n28"))
            watch->addClickListener([d] {
                offerVideo(d, [](BoxDialog& dialog) {
                    track("get_success4");
                    track("gift_ad_success");
                    dialog.pay({{dialog.box.firstProp, saturating(int64_t{4} * dialog.box.firstCount)}});
                });
            });
        return;
    }

    selectPage(content, "prop", "prop_2");
    selectPage(content, "prop_button", "up_gold_double");
    showReward(content, "n15", box.firstProp, box.firstCount, true);
    showReward(content, "n16", box.secondProp, box.secondCount, false);
    auto* first = content->child<ui::Component>("n15");
    auto* second = content->child<ui::Component>("n16");
    if (first && second) {
        Weak<ui::Component> weakFirst(first), weakSecond(second);
        auto choose = [d, weakFirst, weakSecond](bool firstOne) {
            d->firstChosen = firstOne;
            selectPage(weakFirst.get(), "select", firstOne ? "yes" : "no");
            selectPage(weakSecond.get(), "select", firstOne ? "no" : "yes");
        };
        first->addClickListener([choose] { choose(true); });
        second->addClickListener([choose] { choose(false); });
    }
    if (ui::Object* take = button("n27"))
        take->addClickListener([d] {
            if (d->paid) return;
            track("boxshow_choose1");
            if (d->firstChosen) d->pay({{d->box.firstProp, d->box.firstCount}});
            else d->pay({{d->box.secondProp, d->box.secondCount}});
        });
    if (ui::Object* all = button("n30"))
        all->addClickListener([d] {
            offerVideo(d, [](BoxDialog& dialog) {
                track("boxshow_chooseall");
                track("gift_ad_success");
                dialog.pay({{dialog.box.firstProp, dialog.box.firstCount},
                            {dialog.box.secondProp, dialog.box.secondCount}});
            });
        });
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
