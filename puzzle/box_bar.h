// BoxBar: the progress bar under the board with its reward boxes and the
// pile, as both modes show them on their main component: the bar "n4", the
// box buttons "n33" (a one-box stage), "n32" and "n34" (a two-box stage)
// under click tags 1, 2 and 3, and the pile "n29" with its count "n5" under
// tag 4 (binding again replaces a handler with the same tag). It shows a
// mode's BoxBarState, and a click on a ready box or on the pile opens the
// mode's box dialog and records the box taken.
//
// What fills the bar (the marks, a full bar, the pile's flights) stays with
// the mode; so do the stage rules, given here as the mode's functions.
//
// Lifetime: a scene owns its BoxBar, made with the scene node, its state and
// its hooks; the hooks may hold the scene plainly, since they run only while
// it is there. A dialog's result comes later and is dropped when the scene
// node has gone. The views are owned by the UI tree. Main thread only.
#pragma once

#include <functional>
#include <utility>

#include "platform/engine/node.h"
#include "platform/engine/ref.h"
#include "platform/ui/component.h"
#include "platform/ui/progress_bar.h"
#include "puzzle/box_bar_state.h"
#include "puzzle/box_impl.h"

namespace puzzle {

// What a mode adds to the bar.
struct BoxBarMode {
    const char* logTag = "puzzle";
    const char* component = "main";  // the main component's name, for messages
    // The stage rules: the bar's maximum and whether the stage has two boxes.
    int (*maxProgress)(int stage) = nullptr;
    bool (*twoBoxes)(int stage) = nullptr;
    // The game is lost: box and pile clicks are ignored.
    std::function<bool()> locked;
    // The mode's box dialog (the scene's openBox); onResult(true) when the
    // box was taken.
    std::function<void(std::function<void(bool)> onResult, const BoxImpl& box, int singleReward, bool pileBox)>
        openBox;
    // A box or a pile box was taken (may be empty).
    std::function<void()> taken;
    // The box of a one-box stage is marked a one-reward box when clicked (it
    // always opens with one reward; the mark goes into its saved text).
    bool marksSingleBox = false;
    // The boxes hold the challenge props. BoxImpl::reward() deals an opened
    // pile box again as a classic box, so such a bar deals it again in its
    // own kind after each opening.
    bool challengeKind = false;
};

// The hooks every scene gives alike: its box dialog (the scene's openBox).
// `Scene` is a scene with that operation; the hook holds it plainly.
template <class Scene>
BoxBarMode sceneBoxBar(Scene& scene, const char* logTag, const char* component) {
    BoxBarMode mode;
    mode.logTag = logTag;
    mode.component = component;
    mode.openBox = [&scene](std::function<void(bool)> onResult, const BoxImpl& box, int singleReward,
                            bool pileBox) { scene.openBox(std::move(onResult), box, singleReward, pileBox); };
    return mode;
}

class BoxBar {
public:
    // `main` is the scene's main component (set when the scene is built; the
    // operations do nothing before).
    BoxBar(engine::Node& owner, const engine::Ref<ui::Component>& main, BoxBarState& state, BoxBarMode mode)
        : owner_(owner), main_(main), state_(state), mode_(std::move(mode)) {}

    // bindProgress: looks the bar and the box buttons up (a missing one is
    // logged), puts a damaged saved bar right (logged), shows the stage and
    // the bar, installs the box handlers, then showPile().
    void bind();
    // updateProgressBox: the stage's one or two boxes and their states.
    void showStage();
    // The bar's maximum for its stage and its points.
    void showBar();
    // The stage's first box (the single box of a one-box stage) and its
    // second box reached their marks and are ready: each button shows it,
    // with the chest sound and the event "boxgetnum".
    void showBoxesReady(bool first, bool second);
    // A full bar: every box of the stage still ready goes onto the pile (one
    // more box on it), first then second; `fly` sends the chest off from its
    // button (null when the package has none).
    void pileReadyBoxes(const std::function<void(ui::Object* button)>& fly);
    // updateTotalBoxCount: the pile shown and touchable only while it holds a
    // box, its count, and its handler.
    void showPile();
    // A box button clicked: 1 "n33", 2 "n32", 3 "n34"; only a ready box of
    // the stage shown opens, and not while the game is lost. A result that
    // comes after the bar has moved on to another stage is dropped: that box
    // is gone.
    void boxClicked(int which);
    // The pile clicked (onPileClick): a pile box through the dialog; taken,
    // the pile holds one box less and the next one is dealt.
    void pileClicked();

    ui::ProgressBar* progressBar = nullptr;  // "n4"
    ui::Object* singleBoxButton = nullptr;   // "n33"
    ui::Object* firstBoxButton = nullptr;    // "n32"
    ui::Object* secondBoxButton = nullptr;   // "n34"

private:
    void showBoxReady(const BoxImpl& box, ui::Object* button);

    engine::Node& owner_;
    const engine::Ref<ui::Component>& main_;
    BoxBarState& state_;
    BoxBarMode mode_;
};

}  // namespace puzzle
