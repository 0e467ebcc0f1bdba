// The box opening dialog ("open_box") of both modes: its pages for a box,
// the reward items, and the buttons' flows (take free, four times for a
// video, a pile box through a video, one of two rewards or both for a
// video), with their analytics events and the "No video" toast.
//
// A mode gives its prop pages and hooks (grant at once or not, tell the
// caller, show the opening); this code decides when a reward is taken and
// runs them in one order. One dialog takes one reward, however many videos
// report back.
//
// Lifetime: the handlers share one small record holding the mode's hooks;
// the hooks hold the scene and the window weakly and check them (`alive`).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/ui/component.h"
#include "platform/ui/window.h"
#include "puzzle/box_impl.h"

namespace puzzle {

// A prop and its amount, as a dialog hands them over.
using BoxReward = std::pair<int, int>;

// What a mode adds to the shared dialog. Taking a reward runs, in order:
// grant (when the mode grants at once), onResult(true) (the caller records
// the box opened), show (the opening and the icons' flight), and hides the
// window.
struct BoxDialogMode {
    const char* logTag = "puzzle";
    // The reward item's "prop" page of a prop ("hammer", "bomb", ...).
    std::function<std::string(int prop)> propPage;
    // Whether the scene (and so the dialog) is still there.
    std::function<bool()> alive;
    // Runs just before a video is asked for (may be empty).
    std::function<void()> videoAsked;
    // Adds the rewards to the props at once (may be empty).
    std::function<void(const std::vector<BoxReward>&)> grant;
    // Told true when a reward is taken (may be empty).
    std::function<void(bool)> onResult;
    // Shows the taken rewards (may be empty).
    std::function<void(std::vector<BoxReward>)> show;
    engine::Weak<ui::Window> window;
};

// The hooks every scene gives alike: alive while `scene` is, and show =
// the scene's openBoxAni, then its flyPropAni for each reward once the
// chest has opened. `Scene` is a scene with those two operations.
template <class Scene>
BoxDialogMode sceneBoxDialog(Scene& scene, ui::Window& window, const char* logTag) {
    BoxDialogMode mode;
    mode.logTag = logTag;
    engine::Weak<Scene> self(&scene);
    mode.alive = [self] { return self.get() != nullptr; };
    mode.show = [self](std::vector<BoxReward> rewards) {
        Scene* s = self.get();
        if (!s) return;
        s->openBoxAni([self, rewards = std::move(rewards)] {
            if (Scene* g = self.get())
                for (const auto& [prop, amount] : rewards) g->flyPropAni(prop, amount);
        });
    };
    mode.window = engine::Weak<ui::Window>(&window);
    return mode;
}

// Amounts come from saved box texts: sums and products of them are made in
// 64 bits and held to the range of an int rather than overflowing.
int saturatingAmount(int64_t v);

// The amount as a reward item shows it: "x" followed by the number.
std::string amountText(int count);

// Selects `page` of `controller` on `owner`; a missing controller is logged.
void selectBoxPage(ui::Component* owner, const char* controller, const std::string& page, const char* logTag);

// One reward item ("n14", "n15" or "n16"): the prop's page, whether it is
// the chosen one ("select" "yes"/"no"), and the amount in its "n9".
void showBoxReward(ui::Component& content, const char* item, const std::string& propPage, int count, bool chosen,
                   const char* logTag);

// Lays out `content` (an "open_box") for `box` and wires its buttons:
// one reward (singleReward != 0), from the pile (pileBox: through a video
// only) or from the bar (free, or four times for a video when one is
// there); or two rewards (one chosen free, both for a video).
void bindBoxDialog(ui::Component& content, const BoxImpl& box, int singleReward, bool pileBox, BoxDialogMode mode);

// The fixed free offer (the challenge's first-box guide): `prop` x `amount`
// on the one-reward silver page, taken with "n31"; no analytics event.
void bindFreeOffer(ui::Component& content, int prop, int amount, BoxDialogMode mode);

}  // namespace puzzle
