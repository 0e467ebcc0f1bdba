// AppLifecycle: start-up steps, lifecycle transitions and the single instance.
#include "app/app_lifecycle.h"

#include "app/loading_scene.h"
#include "app/startup_check.h"
#include "challenge/challenge_scene.h"
#include "classic/game_scene.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/loader.h"
#include "platform/ui/package.h"

#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace {

std::unique_ptr<AppLifecycle>& holder() {
    static std::unique_ptr<AppLifecycle> app;
    return app;
}

// The game opens on the loading screen, which then opens the classic scene.
engine::Ref<engine::Scene> defaultFirstScene() { return LoadingScene::create(); }

AppLifecycle::SceneFactory& firstScene() {
    static AppLifecycle::SceneFactory factory = defaultFirstScene;
    return factory;
}

}  // namespace

AppLifecycle& AppLifecycle::install() {
    const bool replacing = holder() != nullptr;
    holder().reset();  // the earlier object goes before the new one exists
    holder() = std::make_unique<AppLifecycle>(Key{});
    PT_LOGD("main", "application object created%s", replacing ? ", replacing the earlier one" : "");
    return *holder();
}

AppLifecycle* AppLifecycle::current() { return holder().get(); }

void AppLifecycle::uninstall() { holder().reset(); }

void AppLifecycle::setFirstScene(SceneFactory factory) {
    firstScene() = factory ? std::move(factory) : SceneFactory(defaultFirstScene);
}

void AppLifecycle::installModeOpeners() {
    // The classic mode offers the challenge only when the remote
    // configuration does too (GameScene::challengeOffered).
    GameScene::setChallengeOpener([] {
        if (!ChallengeScene::open()) PT_LOGE("main", "the challenge scene could not be made");
    });
    ChallengeScene::setClassicOpener([] {
        if (engine::Ref<GameScene> classic = GameScene::getGameScene(true))
            engine::Director::instance().replaceScene(classic);
        else
            PT_LOGE("main", "the classic scene could not be made");
    });
}

engine::ResolutionPolicy AppLifecycle::policyForRatio(float ratio) {
    if (ratio >= 1.7f) return engine::ResolutionPolicy::FixedWidth;
    if (ratio >= 1.3f) return engine::ResolutionPolicy::FixedHeight;
    return engine::ResolutionPolicy::FixedWidth;  // squat screens, and a frame of no size
}

AppLifecycle::~AppLifecycle() = default;

void AppLifecycle::initContextAttributes() {
    engine::ContextAttributes attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisamplingCount = 0;
    setContextAttributes(attrs);
}

void AppLifecycle::onPrepare() { LoadingScene::prepare(); }

bool AppLifecycle::onStart() {
    engine::Director& director = engine::Director::instance();
    // A backend installs its own view first; without one the game gets a
    // design-sized view under its own name.
    if (!director.view())
        director.setView(std::make_unique<engine::FixedView>(kViewName, kDesignSize));
    director.setFrameInterval(kFrameInterval);
    const engine::Size frame = director.view()->frameSize();
    const float ratio = frame.height / frame.width;
    director.setDesignResolution(kDesignSize, policyForRatio(ratio));
    // A page or window that changes shape later gets the same rule.
    director.setResolutionRule(&AppLifecycle::policyForRatio);
    // Loaders of the UI package show the game's skeletal animations.
    ui::Loader::setAnimationMaker([](const ui::PackageItem& item) -> engine::Ref<engine::Node> {
        return skeleton::SkeletonNode::create(item.file, item.atlas, 1.0f);
    });
    installModeOpeners();
    // A game whose first screens cannot load does not start (the backend
    // reports it), rather than waiting on the loading screen for ever.
    if (const std::string broken = checkFirstScreens(); !broken.empty()) {
        PT_LOGE("main", "the game cannot start: %s", broken.c_str());
        return false;
    }
    if (auto scene = firstScene()()) director.runScene(scene);
    return true;
}

void AppLifecycle::onBackground() {
    engine::Director& director = engine::Director::instance();
    director.stopAnimation();
    director.events().dispatchCustom(kBackupEvent, nullptr);
}

void AppLifecycle::onForeground() { engine::Director::instance().startAnimation(); }
