// AppLifecycle: the game's single application object, driven by the engine.
// At start-up it fixes the rendering surface's attributes, the frame interval
// and the 720 x 1280 design resolution with the policy the screen's shape
// calls for, and runs the first scene. Going to the background stops the frame
// loop and then announces the save point "backup" (synchronously, so the
// running scene has saved when onBackground returns); coming back restarts
// the loop and announces nothing.
//
// Must not touch: scenes after the first (scenes replace themselves), the
// store, input. It keeps no state beyond what the director holds.
// Lifetime: exactly one per process. install() destroys any earlier one and
// keeps the new one until the next install() or uninstall(). Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/application.h"
#include "platform/engine/director.h"

class AppLifecycle : public engine::Application {
    struct Key {
        explicit Key() = default;
    };

public:
    // Every layout coordinate of the game is in these units (portrait).
    static constexpr engine::Size kDesignSize{720, 1280};
    static constexpr float kFrameInterval = 1.0f / 60;
    // The view made at start-up when the backend installed none.
    static constexpr const char* kViewName = "puzzletessra";
    // The game's name as the loading screen writes it (the window title).
    static constexpr const char* kGameName = "TESSRA";
    // The custom event of the background save point.
    static constexpr const char* kBackupEvent = "backup";

    using SceneFactory = std::function<engine::Ref<engine::Scene>()>;

    // Creates the process's application object, destroying an earlier one.
    static AppLifecycle& install();
    // The installed object, or null.
    static AppLifecycle* current();
    static void uninstall();

    // The scene start-up runs first (the loading screen by default; tests may
    // run another); an empty function restores that default.
    static void setFirstScene(SceneFactory factory);
    // The ways from one mode to the other: the classic screen's mode switch
    // and game-over invitation open the challenge mode, the challenge
    // screen's "n187" the classic one. Start-up installs them; the modes
    // know nothing of each other.
    static void installModeOpeners();

    // Fixed width for tall screens (height / width >= 1.7) and for squat ones
    // (below 1.3), fixed height between; single-precision comparisons.
    static engine::ResolutionPolicy policyForRatio(float ratio);

    explicit AppLifecycle(Key) {}
    ~AppLifecycle() override;

    void initContextAttributes() override;
    // Starts decoding the UI package's images (LoadingScene::prepare).
    void onPrepare() override;
    bool onStart() override;
    void onBackground() override;
    void onForeground() override;
};
