// Director: the frame loop, scene switching, resolution policy and services.
#include "platform/engine/director.h"

#include "platform/engine/log.h"

namespace engine {
namespace {
std::unique_ptr<Director>& holder() {
    static std::unique_ptr<Director> d;
    return d;
}
Director* g_current = nullptr;

// Stands in until a backend installs its own.
class SilentAudio : public AudioEngine {
public:
    int play2d(const std::string&, bool, float, const AudioProfile*) override { return -1; }
    void stop(int) override {}
    void pause(int) override {}
    void resume(int) override {}
    void stopAll() override {}
    void preload(const std::string&) override {}
    void uncache(const std::string&) override {}
};
}  // namespace

Director& Director::instance() {
    if (g_current) return *g_current;  // also while it is being torn down
    holder().reset(new Director);
    return *holder();
}

Director* Director::current() { return g_current; }

void Director::reset() {
    // Destroyed while still reachable, so scene destructors can use services.
    delete holder().release();
}

Director::Director()
    : files_(std::make_unique<FileUtils>()),
      textures_(std::make_unique<TextureCache>(*files_)),
      store_(std::make_unique<MemoryStore>()),
      audio_(std::make_unique<SilentAudio>()) {
    g_current = this;
}

Director::~Director() {
    // Scenes first, while every service they may use on the way out is alive.
    // No scene is switched to any more, whatever their handlers ask for.
    ++holds_;
    next_ = nullptr;
    if (running_) {
        Ref<Scene> old = std::move(running_);
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    next_ = nullptr;
    actions_.clear();
    scheduler_.clear();
    textures_->clear();
    g_current = nullptr;
}

void Director::setFiles(std::unique_ptr<FileUtils> files) {
    files_ = std::move(files);
    textures_ = std::make_unique<TextureCache>(*files_);
}
void Director::setStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }
std::unique_ptr<KeyValueStore> Director::releaseStore() {
    auto out = std::move(store_);
    store_ = std::make_unique<MemoryStore>();
    return out;
}
void Director::setAudio(std::unique_ptr<AudioEngine> audio) { audio_ = std::move(audio); }
void Director::setRenderer(std::unique_ptr<Renderer> r) { renderer_ = std::move(r); }

void Director::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
    updateResolution();
}

void Director::setDesignResolution(Size design, ResolutionPolicy policy) {
    design_ = design;
    policy_ = policy;
    updateResolution();
}

void Director::updateResolution() {
    Size frame = view_ ? view_->frameSize() : design_;
    if (frame.width <= 0 || frame.height <= 0 || design_.width <= 0 || design_.height <= 0) {
        visibleSize_ = design_;
        scale_ = 1;
        return;
    }
    if (rule_) policy_ = rule_(frame.height / frame.width);
    // The fixed side fills the screen; the other side shows as much design
    // space as the screen's shape allows.
    if (policy_ == ResolutionPolicy::FixedWidth) {
        scale_ = frame.width / design_.width;
        visibleSize_ = {design_.width, frame.height / scale_};
    } else {
        scale_ = frame.height / design_.height;
        visibleSize_ = {frame.width / scale_, design_.height};
    }
    visibleOrigin_ = {};
    if (running_) running_->setContentSize(visibleSize_);
}

Vec2 Director::screenToWorld(Vec2 s) const {
    return {visibleOrigin_.x + s.x, visibleOrigin_.y + visibleSize_.height - s.y};
}
Vec2 Director::worldToScreen(Vec2 w) const {
    return {w.x - visibleOrigin_.x, visibleOrigin_.y + visibleSize_.height - w.y};
}

void Director::runScene(Ref<Scene> scene) {
    if (!scene) return;
    next_ = std::move(scene);
    if (!inFrame_ && holds_ == 0) switchScene();
}

void Director::releaseSceneSwitch() {
    if (holds_ > 0 && --holds_ == 0 && !inFrame_) switchScene();
}

void Director::replaceScene(Ref<Scene> scene) { runScene(std::move(scene)); }

void Director::switchScene() {
    // Game code run by the switch (cancelled touches, exit, destructor, enter)
    // may ask for yet another scene; that one follows once this switch is done.
    ++holds_;
    while (next_) {
        Ref<Scene> old = std::move(running_);
        running_ = std::move(next_);
        if (old) {
            events_.cancelAllTouches();
            if (old->isRunning()) old->onExit();
            old->cleanup();
            old = nullptr;  // the old scene (and its destructor's work) goes now
        }
        running_->onEnter();
    }
    --holds_;
}

void Director::mainLoop(float dt) {
    // The first frame is out (the backend has shown it): the decodes that
    // waited for it begin.
    if (frames_ == 1) textures_->startHeldBack();
    inFrame_ = true;
    scheduler_.drainMainThreadQueue();
    actions_.update(dt);
    scheduler_.update(dt);
    inFrame_ = false;
    switchScene();
    if (textures_->pendingCount() > 0 && frames_ > 0) {
        // A few preloaded textures a frame, so no frame takes them all; none
        // in the very first frame, which should show as soon as it can.
        preloaded_.clear();
        textures_->collectPreloaded(preloaded_, kPreloadedPerFrame);
        if (renderer_)
            for (auto& t : preloaded_) renderer_->prepareTexture(*t);
        preloaded_.clear();
    }
    ++frames_;
    time_ += dt;
    if (renderer_) {
        drawScene();
        renderer_->render(drawList_, FrameInfo{visibleOrigin_, visibleSize_, clearColor_});
    }
    if (afterFrame_) afterFrame_();
}

const DrawList& Director::drawScene() {
    drawList_.clear();
    if (running_) running_->visit(drawList_, Mat4::identity(), 255, Color3B{});
    return drawList_;
}

void Director::handleTouch(TouchPhase phase, int id, Vec2 screen) {
    events_.dispatchTouch(phase, id, screenToWorld(screen), screen);
}

bool Director::handleKey(KeyCode code, bool pressed) { return events_.dispatchKey(code, pressed); }

}  // namespace engine
