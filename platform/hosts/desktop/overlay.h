// What the desktop host shows on screen above the running scene: the toast
// (a short message near the bottom) and the rewarded-video panel with its
// "Watch" and "Close" buttons.
//
// Owns: the overlay nodes, added to the running scene at a z-order above
// everything the game draws. They go with the scene if it is replaced. The
// video panel is modal: its full-screen shade swallows every touch that
// misses the buttons. Button presses only call the given functions; the
// panel is taken down on the next frame, so a press never destroys the node
// whose listener is running. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/node.h"

namespace desktop_host {

class Overlay {
public:
    static constexpr int kZOrder = 1000000;

    ~Overlay();

    // Replaces any toast on screen; false when no scene is running.
    bool showToast(const std::string& text);
    void hideToast();

    // Opens the video panel; false when no scene is running.
    bool openVideo(const std::string& title, std::function<void()> onWatch, std::function<void()> onClose);
    void closeVideo();
    bool videoShown() const { return !video_.expired(); }

    // The panel's buttons (null when it is not shown), for tests and scripts.
    engine::Node* watchButton() const;
    engine::Node* closeButton() const;

private:
    engine::Weak<engine::Node> toast_;
    engine::Weak<engine::Node> video_;
};

}  // namespace desktop_host
