// LoadingScene: the first scene. It adds the game's UI package, shows the
// "loading" screen with its bar filling in a fixed three seconds, and then
// replaces itself with the classic scene (or, when asked for at start-up, the
// challenge scene). It waits for nothing else: the bar is timed, and touches
// on it change nothing.
#pragma once

#include "platform/engine/scene.h"
#include "platform/ui/root.h"

class LoadingScene : public engine::Scene {
public:
    static constexpr float kSeconds = 3;

    // The scene, or null when the engine scene cannot be set up.
    static engine::Ref<LoadingScene> create();
    bool init() override;

    // The mode the loading screen opens: the classic one unless the program
    // asks for the challenge (the desktop program's --mode challenge).
    enum class Mode { Classic, Challenge };
    static void setStartMode(Mode mode);
    static Mode startMode();

private:
    LoadingScene() = default;
    engine::Ref<ui::Root> root_;
};
