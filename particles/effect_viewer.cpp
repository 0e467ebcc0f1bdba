// The effect viewer application and its scene.
#include "particles/effect_viewer.h"

#include <filesystem>

#include "particles/extend_particle_data_manager.h"
#include "particles/particle_group.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/sprite.h"

namespace {
constexpr engine::Size kDesign{720, 1280};
constexpr engine::Color4B kBackground{16, 22, 38, 255};
constexpr float kPauseBeforeReplay = 0.5f;
// Owned here: install and uninstall are what create and delete it, so at most one viewer is
// installed.
EffectViewer* installed = nullptr;

// Holds the manager and plays its group again and again at its own origin.
class Stage : public engine::Node {
public:
    // Playback starts at once, before the stage has a parent, so m must not be null; makeScene
    // checks that first.
    static engine::Ref<Stage> create(engine::Ref<ExtendParticleDataManager> m, std::string group) {
        engine::Ref<Stage> s(new Stage);
        s->manager_ = std::move(m);
        s->group_ = std::move(group);
        s->play();
        return s;
    }

private:
    // Drops the previous group and starts a fresh one. If the manager returns none, no callback is
    // set and the replay loop ends.
    void play() {
        if (current_) current_->removeFromParent();
        current_ = manager_->createParticleGroupByName(group_);
        if (!current_) return;
        // The group stores this closure and the stage holds the group, so a strong reference back
        // would keep both alive forever.
        engine::Weak<Stage> self(this);
        auto again = [self](engine::Node*) {
            // The half-second delay also means play() does not remove the group from inside that
            // group's own callback.
            if (Stage* s = self.get()) s->scheduleOnce([s] { s->play(); }, kPauseBeforeReplay, "replay");
        };
        current_->onAllLayersDead = again;
        current_->onAllLayersStopped = again;
        addChild(current_);
    }
    engine::Ref<ExtendParticleDataManager> manager_;
    std::string group_;
    engine::Ref<ParticleGroup> current_;
};
}  // namespace

EffectViewer& EffectViewer::install(const std::string& file, const std::string& group) {
    // The old viewer is destroyed before the new one is built; references from an earlier install
    // dangle from here on.
    uninstall();
    installed = new EffectViewer(file, group);
    return *installed;
}

void EffectViewer::uninstall() {
    delete installed;
    // Reset so that a repeated uninstall deletes null, which does nothing, instead of the same
    // object twice.
    installed = nullptr;
}

EffectViewer::~EffectViewer() = default;

engine::Ref<engine::Scene> EffectViewer::makeScene(const std::string& file, const std::string& group) {
    std::string path = file;
    std::error_code ec;
    // A file found from the working directory is passed as an absolute path; any other name goes
    // to the manager unchanged. The error_code overloads report failure without throwing, and a
    // failed exists counts as not found.
    if (std::filesystem::exists(file, ec)) path = std::filesystem::absolute(file, ec).string();
    engine::Ref<ExtendParticleDataManager> m = ExtendParticleDataManager::createWithFile(path);
    if (!m) return nullptr;
    // An empty group means the file's first one. The check below covers both cases, so the stage
    // gets a name the manager knows.
    const std::string name = group.empty() ? m->firstGroupName() : group;
    if (!m->isParticleGroupExist(name)) {
        PT_LOGE("particles", "%s: no group '%s'", file.c_str(), name.c_str());
        return nullptr;
    }
    engine::Ref<engine::Scene> scene = engine::Scene::create();
    auto background = engine::ColorLayer::create(kBackground, kDesign);
    background->setAnchorAffectsPosition(false);
    scene->addChild(background, -1);
    engine::Ref<Stage> stage = Stage::create(m, name);
    // The stage's origin, where its groups play, lands in the middle of the design area: 720 x
    // 1280 gives (360, 640).
    stage->setPosition(kDesign.width / 2, kDesign.height / 2);
    scene->addChild(stage);
    return scene;
}

bool EffectViewer::onStart() {
    engine::Director& d = engine::Director::instance();
    // A view that is already set is kept; the fixed one of design size is only made when there is
    // none.
    if (!d.view()) d.setView(std::make_unique<engine::FixedView>(kViewName, kDesign));
    d.setFrameInterval(1.0f / 60);
    d.setDesignResolution(kDesign, engine::ResolutionPolicy::FixedWidth);
    d.setClearColor(kBackground);
    engine::Ref<engine::Scene> scene = makeScene(file_, group_);
    // Without a usable file or group the start fails here, before any scene is run; the director
    // settings above have already been applied.
    if (!scene) return false;
    d.runScene(scene);
    return true;
}

// Going to the background only stops the animation; the running scene is left in place for
// onForeground to start again.
void EffectViewer::onBackground() { engine::Director::instance().stopAnimation(); }
void EffectViewer::onForeground() { engine::Director::instance().startAnimation(); }
