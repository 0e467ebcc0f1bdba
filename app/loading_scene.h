// LoadingScene: the first scene. It adds the game's UI package, shows the
// "loading" screen with its bar filling in a fixed three seconds, and then
// replaces itself with the classic scene (or the challenge scene, when the
// program makes it for that mode). It waits for nothing else: the bar is timed, and touches
// on it change nothing. Only the loading screen's own images are decoded
// before its first frame; the package's other images decode on worker
// threads while the bar fills (the engine uploads them on the main thread as
// they arrive).
#pragma once

#include "platform/engine/scene.h"
#include "platform/ui/root.h"

class LoadingScene : public engine::Scene {
public:
    static constexpr float kSeconds = 3;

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

private:
    explicit LoadingScene(Mode opens) : opens_(opens) {}
    Mode opens_;
    engine::Ref<ui::Root> root_;
};
