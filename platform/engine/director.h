// The director: the frame loop, the running scene, the design resolution and
// the services a backend installs (renderer, store, audio, files). One per
// process, reached through Director::instance(); tests tear it down with
// Director::reset() so each starts clean.
//
// One frame (mainLoop): the run-on-main-thread queue is drained, the action
// runner and per-frame updates run, due timers fire, a replaced scene is
// switched, a few textures decoded by preloading are taken into the cache
// and handed to the renderer, and the running scene is drawn into the draw
// list and handed to the renderer. While the loop is stopped (background) the backend calls no
// frames.
//
// Coordinates: screen positions come in design units, y-down from the top-left
// of the visible area (what a touch or a script gives); world positions are
// y-up. screenToWorld/worldToScreen are the one place that converts.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/action_runner.h"
#include "platform/engine/audio.h"
#include "platform/engine/events.h"
#include "platform/engine/files.h"
#include "platform/engine/render.h"
#include "platform/engine/scene.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/store.h"
#include "platform/engine/texture.h"
#include "platform/engine/view.h"

namespace engine {

enum class ResolutionPolicy {
    FixedWidth,   // the design width fills the screen width
    FixedHeight,  // the design height fills the screen height
};

class Director {
public:
    static Director& instance();
    // The director if one exists (for code that may run during shutdown).
    static Director* current();
    // Destroys the director and everything it holds (scenes, services).
    static void reset();

    // --- Services ---
    Scheduler& scheduler() { return scheduler_; }
    ActionRunner& actions() { return actions_; }
    EventDispatcher& events() { return events_; }
    FileUtils& files() { return *files_; }
    TextureCache& textures() { return *textures_; }
    KeyValueStore& store() { return *store_; }
    AudioEngine& audio() { return *audio_; }
    Renderer* renderer() { return renderer_.get(); }
    void setFiles(std::unique_ptr<FileUtils> files);
    void setStore(std::unique_ptr<KeyValueStore> store);
    // Hands the store over and installs an empty in-memory one in its place.
    std::unique_ptr<KeyValueStore> releaseStore();
    void setAudio(std::unique_ptr<AudioEngine> audio);
    void setRenderer(std::unique_ptr<Renderer> renderer);

    // --- View and resolution ---
    void setView(std::unique_ptr<View> view);
    View* view() { return view_.get(); }
    void setFrameInterval(float seconds) { frameInterval_ = seconds; }
    float frameInterval() const { return frameInterval_; }
    void setDesignResolution(Size design, ResolutionPolicy policy);
    // The game's rule for the policy by the frame's shape (height / width);
    // with one, every change of frame size picks the policy again, so a
    // window resized or a phone turned gets what a start in that shape gets
    // (the rule then wins over the policy setDesignResolution was given).
    void setResolutionRule(std::function<ResolutionPolicy(float ratio)> rule) { rule_ = std::move(rule); }
    // Recomputes the visible size after the view's frame size changed.
    void updateResolution();
    Size designSize() const { return design_; }
    ResolutionPolicy resolutionPolicy() const { return policy_; }
    // The design-space area the screen shows.
    Size visibleSize() const { return visibleSize_; }
    Vec2 visibleOrigin() const { return visibleOrigin_; }
    // Pixels per design unit.
    float contentScale() const { return scale_; }
    Vec2 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec2 world) const;
    void setClearColor(Color4B c) { clearColor_ = c; }
    Color4B clearColor() const { return clearColor_; }

    // --- Scenes ---
    // Runs the first scene, or replaces the running one.
    void runScene(Ref<Scene> scene);
    // Replaces the running scene without a transition: at once outside a
    // frame, at the end of the current frame's updates inside one, and once
    // the event is handled inside a touch, key or custom-event handler (so a
    // handler may replace the scene its own node belongs to).
    void replaceScene(Ref<Scene> scene);
    Scene* runningScene() const { return running_.get(); }
    // Holds scene switches back while game code runs outside the frame's
    // updates; the last release makes a pending switch. The event dispatcher
    // holds them around every dispatch.
    void holdSceneSwitch() { ++holds_; }
    void releaseSceneSwitch();

    // --- Frame loop ---
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    // One frame of dt seconds.
    void mainLoop(float dt);
    uint64_t frameCount() const { return frames_; }
    double totalTime() const { return time_; }
    // Draws the running scene into drawList() without rendering (for tests).
    const DrawList& drawScene();
    const DrawList& drawList() const { return drawList_; }

    // --- Input from a backend (screen design units, y-down) ---
    void handleTouch(TouchPhase phase, int id, Vec2 screen);
    // Whether a key listener heard it.
    bool handleKey(KeyCode code, bool pressed);

    // Called at the end of every frame (a backend's hook for screenshots).
    void setAfterFrame(std::function<void()> fn) { afterFrame_ = std::move(fn); }

    ~Director();

private:
    Director();
    void switchScene();

    Scheduler scheduler_;
    ActionRunner actions_;
    EventDispatcher events_;
    std::unique_ptr<FileUtils> files_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<View> view_;

    float frameInterval_ = 1.0f / 60;
    Size design_{720, 1280};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
    std::function<ResolutionPolicy(float)> rule_;
    Size visibleSize_{720, 1280};
    Vec2 visibleOrigin_;
    float scale_ = 1;
    Color4B clearColor_{0, 0, 0, 255};

    Ref<Scene> running_, next_;
    bool inFrame_ = false;
    int holds_ = 0;
    bool animating_ = true;
    uint64_t frames_ = 0;
    double time_ = 0;
    DrawList drawList_;
    static constexpr size_t kPreloadedPerFrame = 4;
    std::vector<Ref<Texture>> preloaded_;
    std::function<void()> afterFrame_;
};

}  // namespace engine
