// The box opening dialog ("open_box") of both modes: its pages for a box,
// the reward items, and the buttons' flows (take free, four times for a
// video, a pile box through a video, one of two rewards or both for a
// video), with their analytics events and the "No video" toast.
//
// A mode says what its props look like and what taking a reward does
// (grant, animate, tell the caller, close); this code decides when a reward
// is taken. One dialog takes one reward, however many videos report back.
//
// Lifetime: the handlers share one small record holding the mode's hooks;
// the hooks must hold the scene and window weakly and check them (`alive`).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/component.h"
#include "puzzle/box_impl.h"

namespace puzzle {

// A prop and its amount, as a dialog hands them over.
using BoxReward = std::pair<int, int>;

// What a mode adds to the shared dialog.
struct BoxDialogMode {
    const char* logTag = "puzzle";
    // The reward item's "prop" page of a prop ("hammer", "bomb", ...).
    std::function<std::string(int prop)> propPage;
    // Whether the scene (and so the dialog) is still there.
    std::function<bool()> alive;
    // Runs just before a video is asked for (may be empty).
    std::function<void()> videoAsked;
    // Takes the rewards; runs at most once per dialog.
    std::function<void(std::vector<BoxReward>)> take;
};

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
