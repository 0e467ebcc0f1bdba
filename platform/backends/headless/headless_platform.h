// The headless backend: runs the engine with no window, no sound device and
// no disk state, for tests and automation.
//
// Creating a HeadlessPlatform runs the start-up every backend runs
// (../startup/startup.h) up to the application: a fresh director with a
// fixed-size view, a renderer that only counts what it is given, the
// recording audio engine, an in-memory store, the assets folder as search
// path and a temporary writable folder (removed again on destruction), both
// random streams seeded with Options::seed; start() runs the rest for an
// application. Time only moves when advance() is
// called: frames of 1/60 s, so tests never sleep and never flake. Touches and
// keys are injected in screen design units (y-down, from the top-left).
// Destroying it tears the director down.
#pragma once

#include <memory>
#include <string>

#include "platform/backends/headless/recording_audio.h"
#include "platform/engine/application.h"
#include "platform/engine/director.h"
#include "platform/engine/store.h"

namespace headless {

// Counts frames and draw commands; keeps nothing.
class NullRenderer : public engine::Renderer {
public:
    void render(const engine::DrawList& list, const engine::FrameInfo& frame) override;
    int frames = 0;
    size_t lastTriangles = 0;
    size_t lastCommands = 0;
};

class HeadlessPlatform {
public:
    struct Options {
        engine::Size frameSize{720, 1280};
        std::string assetsDir;    // default: the game's assets folder
        std::string writableDir;  // default: a fresh temporary folder
        uint64_t seed = 1;
        // Keep the store of an earlier platform (a "restart" of the app).
        std::unique_ptr<engine::KeyValueStore> store;
    };

    HeadlessPlatform();
    explicit HeadlessPlatform(Options options);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    engine::Director& director() { return engine::Director::instance(); }
    // The store in use (a MemoryStore unless Options gave another).
    engine::KeyValueStore& store() { return director().store(); }
    engine::MemoryStore* memoryStore();
    RecordingAudio& audio() { return *audio_; }
    NullRenderer& renderer() { return *renderer_; }
    const std::string& writableDir() const { return writableDir_; }
    // Hands the store over, for a new platform that simulates a restart. The
    // app counts as killed: writes of a batch still open are lost.
    std::unique_ptr<engine::KeyValueStore> takeStore();

    // Starts an application as a device would (context attributes,
    // preparation, onStart); false when it did not start.
    bool start(engine::Application& app);

    // Runs whole frames of 1/60 s covering `seconds` (at least one frame for
    // any positive time). Frames only run while the director is animating.
    void advance(double seconds);
    void frame();
    int framesRun() const { return frames_; }

    void touchDown(int id, engine::Vec2 screen);
    void touchMove(int id, engine::Vec2 screen);
    void touchUp(int id, engine::Vec2 screen);
    void touchCancel(int id, engine::Vec2 screen);
    // Down and up at one point.
    void tap(engine::Vec2 screen, int id = 0);
    // Down at a, moves every frame to b over `seconds`, up at b.
    void drag(engine::Vec2 a, engine::Vec2 b, double seconds, int id = 0);
    void key(engine::KeyCode code);  // press and release

    // The app goes to the background / comes back (the application's hooks).
    void background(engine::Application& app);
    void foreground(engine::Application& app);

private:
    std::unique_ptr<engine::View> viewNamed(const std::string& name) const;

    engine::Size frameSize_;
    RecordingAudio* audio_ = nullptr;
    NullRenderer* renderer_ = nullptr;
    std::string writableDir_;
    bool ownsWritableDir_ = false;
    int frames_ = 0;
};

// The game's assets folder (set at build time).
std::string defaultAssetsDir();

}  // namespace headless
