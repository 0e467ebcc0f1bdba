// PopupWindows: the modal popup factory of a scene (both modes): a
// full-screen window of a package's component, held while it is on screen,
// with the package's "appear" opening animation and its "close" button.
//
// Lifetime: the owner (the scene node) holds this object; a window that has
// left the screen is let go at the next frame, through a delayed call on the
// owner, so nothing here outlives the owner. A kept window is held for the
// owner's whole life (a dialog shown again and again).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/node.h"
#include "platform/ui/window.h"

namespace puzzle {

class PopupWindows {
public:
    explicit PopupWindows(engine::Node& owner) : owner_(owner) {}

    // A modal, full-screen popup of package/component, not shown yet; null
    // (logged) when the component cannot be made. Closing through "close"
    // plays "appear" backwards when there is one, hides the window and calls
    // onClose (if set).
    engine::Ref<ui::Window> create(const std::string& package, const std::string& component,
                                   std::function<void()> onClose, bool keep = false);

    // The windows now on screen or kept.
    std::vector<engine::Ref<ui::Window>>& windows() { return windows_; }
    const std::vector<engine::Ref<ui::Window>>& windows() const { return windows_; }

private:
    engine::Node& owner_;
    std::vector<engine::Ref<ui::Window>> windows_;
};

}  // namespace puzzle
