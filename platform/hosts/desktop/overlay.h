// What the desktop host shows on screen above the running scene, in the
// game's own look (its dialog plate, buttons and bold font from the assets,
// plain colours when they are missing):
//   - the toast: a short message near the bottom, untouchable ("host_toast");
//   - the video panel ("host_video", modal): "Watch a short video", a bar
//     that fills while it plays, and "Close" ("host_close"); the host says
//     how far the bar is;
//   - the quit question ("host_quit", modal): "Quit the game?" with "Quit"
//     ("host_quit_yes") and "Keep playing" ("host_quit_no");
//   - the storage banner ("host_banner"): a red line at the bottom of the
//     screen while the player's progress cannot be kept, untouchable.
//
// Modal windows take the keys first: Escape on the video panel closes it,
// on the quit question quits; any other key, or a tap beside the question,
// keeps playing. Windows are shown on the running scene's UI root (a root
// of its own at a high sort order when the scene has none) and go with
// their scene if it is replaced. Button presses only call the given
// functions. Main thread only.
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

    // Opens the video panel; false when no scene is running. onClose runs
    // for the Close button and for Escape.
    bool openVideo(std::function<void()> onClose);
    // How far the video has played, 0..1 (the bar).
    void setVideoProgress(float ratio);
    void closeVideo();
    bool videoShown() const;

    // Asks whether to quit; false when no scene is running.
    bool openQuitQuestion(std::function<void()> onQuit, std::function<void()> onStay);
    void closeQuitQuestion();
    bool quitQuestionShown() const;

    // Shows the banner with this text in the running scene unless it is
    // already there (a banner with another text is replaced).
    bool showBanner(const std::string& text);
    void hideBanner();
    bool bannerShown() const;

private:
    engine::Weak<ui::Window> toast_;
    engine::Weak<ui::Window> video_;
    engine::Weak<ui::Window> quit_;
    engine::Weak<ui::Window> banner_;
    std::string bannerText_;
};

}  // namespace desktop_host
