// Shared set-up for the classic scene's tests: a headless platform on the
// game's real assets, a fake host answering through the javabridge registry
// (remote values, videos, analytics you can read back), fresh process-wide
// singletons, and helpers to lay out boards and play by touch.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/slot_audio.h"
#include "classic/game_scene.h"
#include "data/data_util.h"
#include "data/tools.h"
#include "host/callbacks.h"
#include "host/host_sdk.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/director.h"
#include "platform/javabridge/registry.h"
#include "platform/ui/package.h"
#include "puzzle/remote_config.h"

namespace classictest {

// Answers the host methods the game calls and records what it was asked.
// A remote value the test did not set answers the table's default
// (puzzle/remote_value_table.h), as our own hosts do.
class FakeHost {
public:
    std::map<std::string, int> ints;
    std::map<std::string, int> intReads;  // how often each remote int was asked for
    std::map<std::string, double> doubles;
    std::map<std::string, bool> bools;
    std::string version = puzzle::findRemoteValue("desktop_version")->value;  // getConfig(8)
    bool rewardAd = true;       // hasRewardAd
    bool interstitial = false;  // hasRewardedInterstitial

    struct Event {
        std::string name, value;
    };
    std::vector<Event> events;  // trackEvent
    std::vector<std::string> tracks, toasts;
    int shares = 0, rates = 0, quits = 0;
    struct VideoRequest {
        std::string method, tag;
        int id;
    };
    std::vector<VideoRequest> videos;

    FakeHost();
    ~FakeHost();
    void install();

    // How many times an event was sent, and the value of its last sending.
    int count(const std::string& name) const;
    std::optional<std::string> lastValue(const std::string& name) const;
    // Delivers the result of the latest video request as a real host would:
    // rr(rewarded, id), then the closing of a rewarded video (awd type 2).
    void finishLatestVideo(bool rewarded);

private:
    puzzle::RemoteConfig hostDefaults_;
};

class ClassicTest : public ::testing::Test {
protected:
    ClassicTest();
    ~ClassicTest() override;

    // Default remote values that keep generation simple (no help) unless a
    // test sets its own; the tutorial is marked finished unless fresh().
    void SetUp() override;

    // Makes and runs the classic scene (after the test set the store up).
    GameScene* startScene();
    // Keeps the store, drops the scene and the singletons, and starts again:
    // the app killed and started anew (nothing the scene writes as it goes is
    // kept; send "backup" first for a save point, as going to the background does).
    GameScene* restartApp();
    // The same, with `edit` changing what the store holds before the new
    // start (data damaged while the app was away).
    GameScene* restartApp(const std::function<void(engine::KeyValueStore&)>& edit);
    // A restart on a new platform made by `makeOptions` (to keep a store or
    // a writable folder). The running scene is destroyed first, saving into
    // the store it had; `beforeStart` runs on the new platform before the
    // scene starts (to put files into its writable folder).
    GameScene* restartWith(const std::function<headless::HeadlessPlatform::Options()>& makeOptions,
                           const std::function<void()>& beforeStart = {});
    // Skip the "teachIndex" preset: the next startScene() is a first launch.
    void fresh() { tutorialDone_ = false; }

    // Board from 14 strings of 8 characters, top row first: '#' occupied
    // (frame 1), '.' empty.
    void setBoard(const std::vector<std::string>& rows);
    std::vector<std::string> board() const;
    // Replaces slot k's piece with a new plain piece of the shape.
    void setTray(int slot, int shape);
    void setTray(const std::vector<int>& shapes);

    // Screen (UI global) centre of board cell (r, c) and of tray slot k.
    engine::Vec2 cellCenter(int r, int c) const;
    engine::Vec2 slotCenter(int slot) const;
    // Drags slot k's piece so its first cell lands on board cell (r, c) (for
    // an unturned piece whose first cell is at offset (0, 0)), then releases.
    void dragTo(int slot, int r, int c);
    // The offset of slot k's first cell from the piece's origin (unturned).
    engine::Vec2 firstCellOffset(int slot) const;
    // How far the finger, down on slot k's rest position, must travel so that
    // the lifted piece's first cell centre lands on `target` (whole units).
    engine::Vec2 travelForFirstCell(int slot, engine::Vec2 target) const;
    // Taps the named object of the main view or an open window.
    void tapNamed(const std::string& name);
    void frames(int n);
    void advance(double seconds) { platform->advance(seconds); }

    std::vector<std::string> playedSounds() const;

    std::unique_ptr<headless::HeadlessPlatform> platform;
    FakeHost host;
    engine::Ref<GameScene> scene;

private:
    void resetSingletons();
    bool tutorialDone_ = true;
};

}  // namespace classictest
