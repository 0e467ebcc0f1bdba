// LoadingScene: the first scene. It adds the game's UI package, shows the
// "loading" screen with its bar filling in a fixed three seconds, and then
// replaces itself with the classic scene (or the challenge scene, when the
// program makes it for that mode). The bar is timed, and touches on it change
// nothing. Only the loading screen's own images are decoded before its first
// frame; the package's other images decode on worker threads while the bar
// fills (the engine uploads them on the main thread as they arrive).
//
// Where the assets are still arriving (a browser page on a slow network
// fetches all but the loading screen's while the bar fills), the bar still
// runs its three seconds; if the UI package's pictures are not all there by
// then, it stays full and the hint under it says that the game is still
// downloading (pulsing) until they are, and only then the next screen opens,
// so no screen ever opens without its pictures.
#pragma once

#include "platform/engine/scene.h"
#include "platform/ui/root.h"
#include "platform/ui/text_field.h"

class LoadingScene : public engine::Scene {
public:
    static constexpr float kSeconds = 3;
    // The hint under the bar while it waits at its end.
    static constexpr const char* kWaitingText = "Still downloading the game…";

    // The mode the loading screen opens: the classic one unless the program
    // asks for the challenge (the desktop program's --mode challenge makes its
    // first scene with Mode::Challenge, AppLifecycle::setFirstScene).
    enum class Mode { Classic, Challenge };

    // The scene, or null when the engine scene cannot be set up.
    static engine::Ref<LoadingScene> create(Mode opens = Mode::Classic);
    // Adds the UI package and starts decoding its images on worker threads;
    // needs only the engine's files. Run before the window exists, it lets
    // the decoding overlap the window's creation; init() does it otherwise.
    static void prepare();
    bool init() override;
    // The mode this screen opens when its bar is full.
    Mode opens() const { return opens_; }

    // The bar has run its time and waits for pictures still on their way.
    bool waiting() const { return barDone_ && !opened_; }

    void update(float dt) override;

private:
    explicit LoadingScene(Mode opens) : opens_(opens) {}
    Mode opens_;
    // Whether every picture of the UI package is there; once they all are,
    // they are handed to the texture cache (the first time only).
    bool picturesHere();
    // Opens the next screen once the bar is full and the pictures are there.
    void openWhenReady();
    engine::Ref<ui::Root> root_;
    engine::Weak<ui::TextField> hint_;
    bool barDone_ = false, picturesHere_ = false, waitShown_ = false, opened_ = false;
    float waited_ = 0;
};
