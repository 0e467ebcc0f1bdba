// What the desktop host shows on screen above the running scene: the toast
// (a short message near the bottom) and the rewarded-video panel with its
// "Watch" and "Close" buttons.
//
// Owns: two UI toolkit windows shown on the running scene's UI root (a root
// of its own at a high sort order when the scene has none): "host_toast",
// untouchable, and "host_video", modal, whose buttons are named "host_watch"
// and "host_close" so scripts can tap them by name. Windows go with their
// scene if it is replaced. Button presses only call the given functions.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/ref.h"
#include "platform/ui/window.h"

namespace desktop_host {

class Overlay {
public:
    // Sort order of the root the overlay makes for a scene without one.
    static constexpr int kRootOrder = 1000000;

    ~Overlay();

    // Replaces any toast on screen; false when no scene is running.
    bool showToast(const std::string& text);
    void hideToast();

    // Opens the video panel; false when no scene is running.
    bool openVideo(const std::string& title, std::function<void()> onWatch, std::function<void()> onClose);
    void closeVideo();
    bool videoShown() const;

private:
    engine::Weak<ui::Window> toast_;
    engine::Weak<ui::Window> video_;
};

}  // namespace desktop_host
