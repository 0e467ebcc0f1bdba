// The "open_box" dialog's layout and button flows, shared by both modes.
#include "puzzle/box_dialog.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "host/host_sdk.h"
#include "platform/engine/log.h"
#include "platform/ui/controller.h"
#include "puzzle/reward_request.h"

namespace puzzle {

namespace {

// Turns a box into a set of selected pages and click handlers, and lets one reward be taken from
// it. The bind functions build a shared Dialog record, lay out the content and attach handlers
// that keep the record alive. Free clicks go straight to Dialog::take, while video clicks pass
// through offerVideo and reach take only after a rewarded result. Both routes test Dialog::open,
// so late or repeated callbacks have no effect once a reward is taken or the scene has gone.
constexpr const char* kDialog = "open_box";
constexpr const char* kNoVideo = "No video, try later.";
constexpr int kVideoFactor = 4;  // a single reward watched for is worth four

void track(const char* event) { host::trackEvent(event, host::kDefaultEventValue); }

// What the dialog's handlers share.
struct Dialog {
    BoxDialogMode mode;
    BoxImpl box;
    bool firstChosen = true;  // two rewards: which one the free take gives
    bool taken = false;       // one dialog takes one reward

    // A mode without an alive hook counts as closed, so its dialog would accept no reward.
    bool open() const { return !taken && mode.alive && mode.alive(); }
    void take(std::vector<BoxReward> rewards) {
        if (!open()) return;
        // Set before the hooks run, so a hook that leads back into take finds the dialog closed.
        taken = true;
        if (mode.grant) mode.grant(rewards);
        if (mode.onResult) mode.onResult(true);
        // grant only reads the list, so it can be moved away here, at its last use.
        if (mode.show) mode.show(std::move(rewards));
        if (ui::Window* w = mode.window.get()) w->hide();
    }
};

// A click on a video button: with a video to show, asks for it, and
// `earned` runs on the main thread when it was watched to its reward (a
// video closed early changes nothing); without one, the toast, and the
// dialog stays.
void offerVideo(const std::shared_ptr<Dialog>& d, std::function<void(Dialog&)> earned) {
    if (!d->open()) return;
    if (!host::hasRewardAd()) {
        host::toast(kNoVideo);
        return;
    }
    // Runs only once a video is known to be available, so a click that ends in the toast does not
    // trigger it.
    if (d->mode.videoAsked) d->mode.videoAsked();
    // The callback shares ownership of the record, which therefore outlives the dialog if the
    // video does. The state is tested again on return because the scene may have gone, or another
    // button may have taken the reward, while the video played.
    requestRewardVideo("reward", [d, earned = std::move(earned)](bool rewarded) {
        if (rewarded && d->open()) earned(*d);
    });
}

ui::Object* dialogButton(ui::Component& content, const char* name, const char* logTag) {
    ui::Object* b = content.child(name);
    if (!b) PT_LOGE(logTag, "\"%s\": button \"%s\" is missing", kDialog, name);
    return b;
}

void bindOneReward(ui::Component& content, const std::shared_ptr<Dialog>& d, bool pileBox) {
    const char* tag = d->mode.logTag;
    const BoxImpl& box = d->box;
    selectBoxPage(&content, "prop", "prop_1", tag);
    showBoxReward(content, "n14", d->mode.propPage(box.firstProp), box.firstCount, true, tag);

    if (pileBox) {
        selectBoxPage(&content, "prop_button", "down", tag);
        // The pile page wires only this button, so a pile box has no free take.
        if (ui::Object* watch = dialogButton(content, "n32", tag))
            watch->addClickListener([d] {
                // Tested here as well as in offerVideo, because the click events are sent before
                // offerVideo makes its own test.
                if (!d->open()) return;
                track("recyclebox_get_click");
                track("video_shown_to_recycle");
                offerVideo(d, [](Dialog& dialog) {
                    track("gift_ad_success");
                    track("video_recycle_success");
                    dialog.take({{dialog.box.firstProp, dialog.box.firstCount}});
                });
            });
        return;
    }

    // Availability is read once and fixes the layout: with a video, n27 is the free button and n28
    // the video one; without, n31 is the only button. If the video is gone by the time n28 is
    // clicked, offerVideo shows the toast and the free button still works.
    const bool video = host::hasRewardAd();
    selectBoxPage(&content, "prop_button", video ? "up_gold_single" : "up_silver", tag);
    if (ui::Object* free = dialogButton(content, video ? "n27" : "n31", tag))
        free->addClickListener([d] {
            if (!d->open()) return;
            track("get_success1");
            d->take({{d->box.firstProp, d->box.firstCount}});
        });
    if (!video) return;
    if (ui::Object* watch = dialogButton(content, "n28", tag))
        watch->addClickListener([d] {
            offerVideo(d, [](Dialog& dialog) {
                track("get_success4");
                track("gift_ad_success");
                // The factor is widened to 64 bits before multiplying. A count of 5 gives 20; a
                // count of 600,000,000 gives 2,400,000,000, which is held to 2,147,483,647.
                dialog.take(
                    {{dialog.box.firstProp, saturatingAmount(int64_t{kVideoFactor} * dialog.box.firstCount)}});
            });
        });
}

void bindTwoRewards(ui::Component& content, const std::shared_ptr<Dialog>& d) {
    const char* tag = d->mode.logTag;
    const BoxImpl& box = d->box;
    // The first is chosen until the player picks the other.
    selectBoxPage(&content, "prop", "prop_2", tag);
    selectBoxPage(&content, "prop_button", "up_gold_double", tag);
    showBoxReward(content, "n15", d->mode.propPage(box.firstProp), box.firstCount, true, tag);
    showBoxReward(content, "n16", d->mode.propPage(box.secondProp), box.secondCount, false, tag);
    auto* first = content.child<ui::Component>("n15");
    auto* second = content.child<ui::Component>("n16");
    // Choosing needs both items. If either is missing, neither gets a listener, firstChosen stays
    // true and the free button gives the first reward.
    if (first && second) {
        // The listeners are stored on these same components, so strong references here would form
        // a cycle that keeps them alive.
        engine::Weak<ui::Component> weakFirst(first), weakSecond(second);
        auto choose = [d, weakFirst, weakSecond](bool firstOne) {
            // The flag and the two pages change together, so the item shown as chosen is the one
            // n27 hands over.
            d->firstChosen = firstOne;
            selectBoxPage(weakFirst.get(), "select", firstOne ? "yes" : "no", d->mode.logTag);
            selectBoxPage(weakSecond.get(), "select", firstOne ? "no" : "yes", d->mode.logTag);
        };
        first->addClickListener([choose] { choose(true); });
        second->addClickListener([choose] { choose(false); });
    }
    if (ui::Object* one = dialogButton(content, "n27", tag))
        one->addClickListener([d] {
            if (!d->open()) return;
            track("boxshow_choose1");
            // The choice is read at click time, not when the handler is bound, so the latest pick
            // counts.
            if (d->firstChosen)
                d->take({{d->box.firstProp, d->box.firstCount}});
            else
                d->take({{d->box.secondProp, d->box.secondCount}});
        });
    if (ui::Object* all = dialogButton(content, "n30", tag))
        all->addClickListener([d] {
            offerVideo(d, [](Dialog& dialog) {
                track("boxshow_chooseall");
                track("gift_ad_success");
                // Both rewards go in one list, since a second call to take would be refused.
                dialog.take({{dialog.box.firstProp, dialog.box.firstCount},
                             {dialog.box.secondProp, dialog.box.secondCount}});
            });
        });
}

}  // namespace

int saturatingAmount(int64_t v) {
    // The clamp is done in 64 bits, so the cast that follows cannot change the value.
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string amountText(int count) {
    // Appended, not "x" + std::to_string(count): GCC 12 release builds warn
    // wrongly (-Wrestrict) on that form.
    std::string text(1, 'x');
    text += std::to_string(count);
    return text;
}

void selectBoxPage(ui::Component* owner, const char* controller, const std::string& page, const char* logTag) {
    // Null is accepted because the choice handlers pass weak references that may have expired.
    if (!owner) return;
    if (ui::Controller* c = owner->controller(controller))
        c->setSelectedPage(page);
    else
        PT_LOGE(logTag, "\"%s\": controller \"%s\" is missing", owner->name().c_str(), controller);
}

void showBoxReward(ui::Component& content, const char* item, const std::string& propPage, int count, bool chosen,
                   const char* logTag) {
    auto* box = content.child<ui::Component>(item);
    if (!box) {
        PT_LOGE(logTag, "\"%s\": reward item \"%s\" is missing", kDialog, item);
        return;
    }
    selectBoxPage(box, "prop", propPage, logTag);
    selectBoxPage(box, "select", chosen ? "yes" : "no", logTag);
    // An item without this child keeps its pages and just shows no amount.
    if (ui::Object* text = box->child("n9")) text->setText(amountText(count));
}

void bindBoxDialog(ui::Component& content, const BoxImpl& box, int singleReward, bool pileBox, BoxDialogMode mode) {
    auto d = std::make_shared<Dialog>();
    d->mode = std::move(mode);
    // The box is copied because the handlers read it on later clicks, when the caller's object may
    // have changed or gone.
    d->box = box;
    // Only zero or non-zero matters here, and pileBox has no effect on a two-reward box.
    if (singleReward != 0)
        bindOneReward(content, d, pileBox);
    else
        bindTwoRewards(content, d);
}

void bindFreeOffer(ui::Component& content, int prop, int amount, BoxDialogMode mode) {
    auto d = std::make_shared<Dialog>();
    d->mode = std::move(mode);
    const char* tag = d->mode.logTag;
    selectBoxPage(&content, "prop", "prop_1", tag);
    selectBoxPage(&content, "prop_button", "up_silver", tag);
    showBoxReward(content, "n14", d->mode.propPage(prop), amount, true, tag);
    // The handler carries prop and amount itself, because the record's box is left unfilled in
    // this flow.
    if (ui::Object* take = dialogButton(content, "n31", tag))
        take->addClickListener([d, prop, amount] { d->take({{prop, amount}}); });
}

}  // namespace puzzle
