// The reward-box effects both scenes show: a box's state on its bar button,
// the chest that opens over a dim layer, a ready chest flying onto the pile,
// the hand that points at the first ready box, and the prop icons that fly
// from the opened chest to their button.
//
// Everything is drawn on the main component's display node, so it goes with
// the scene. Callbacks the caller passes run later (after an animation or a
// flight); they must check for themselves that what they touch still exists.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/node.h"
#include "platform/ui/component.h"
#include "puzzle/box_impl.h"

namespace puzzle {

// Controller "bt_main_barBox" of the button: locked "barBox_off", ready
// "barBox_on", opened "barBox_on" and hidden; any other state changes nothing.
void showBoxState(ui::Object* button, const BoxImpl& box);

// The chest ("baoxiang/tessra_box", "show1") opening at the centre of a dim
// layer over the main view, with its sound; when the animation completes,
// `then` runs and the layer goes.
void playChestOpening(ui::Component& main, std::function<void()> then);

// The ready chest ("res/chestOn.png") flying from `worldFrom` to `to` (a
// point of the main view's display node) in 1.5 s; on arrival `landed` runs
// and the drop sound plays. Without the picture `landed` runs at once.
void flyChestToPile(ui::Component& main, engine::Vec2 worldFrom, engine::Vec2 to, std::function<void()> landed);

// The hand ("res/hand.png", fingertip at its top-left corner) swinging at
// `at` (a point of the main view's display node) for 5 s, on a call bound to
// `owner`.
void showHandGuide(engine::Node& owner, ui::Component& main, engine::Vec2 at);

// min(amount, 10) icons of `sprite` flying, 0.12 s apart, from two thirds
// down the screen to `worldTo` over a dim layer; `launched` runs once per
// icon as it is set off, `done` when the last one has landed (also at once
// for an amount of 0). Each landing plays the pick-up sound.
void flyPropIcons(ui::Component& main, const std::string& sprite, engine::Vec2 worldTo, int amount,
                  const std::function<void()>& launched, std::function<void()> done);

}  // namespace puzzle
