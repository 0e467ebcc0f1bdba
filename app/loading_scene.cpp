// LoadingScene: the package, the timed bar, then the classic scene (or the
// challenge scene when the program asked for it).
#include "app/loading_scene.h"

#include "challenge/challenge_scene.h"
#include "classic/game_scene.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/texture.h"
#include "platform/ui/package.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/tween.h"

engine::Ref<LoadingScene> LoadingScene::create(Mode opens) {
    engine::Ref<LoadingScene> s(new LoadingScene(opens));
    return s->init() ? s : nullptr;
}

void LoadingScene::prepare() {
    // The images of the loading screen and of the classic screen (which the
    // start-up check builds) decode at once, while the window is made; the
    // rest are read after the first frame, while the bar fills, and each is
    // decoded when first drawn (the largest, a dialog's panel, in about 2 ms),
    // so pictures the session never shows take no room in the renderer. The
    // bar's time does not depend on any of them.
    ui::Package* pkg = ui::Package::add("tessra");
    if (!pkg) return;
    engine::TextureCache& textures = engine::Director::instance().textures();
    std::vector<std::string> first = pkg->imageFilesOf("loading");
    for (std::string& file : pkg->imageFilesOf("main")) first.push_back(std::move(file));
    textures.preload(first);
    textures.preload(pkg->imageFiles(), engine::TextureCache::Start::AfterFirstFrame,
                     engine::TextureCache::Decode::OnFirstDraw);
}

bool LoadingScene::init() {
    if (!Scene::init()) return false;
    prepare();  // nothing new when it ran before the window
    root_ = ui::Root::create(this, 1000);
    ui::ProgressBar* bar = nullptr;
    if (auto view = ui::Package::createComponent("tessra", "loading")) {
        view->makeFullScreen();
        root_->addChild(view);
        bar = view->child<ui::ProgressBar>("n3");
    } else {
        PT_LOGE("loading", "component \"loading\" of \"tessra\" is missing; going on without it");
    }
    if (bar) bar->setMax(1);
    engine::Weak<ui::ProgressBar> weakBar(bar);
    ui::Tweens::to(0.0f, 1.0f, kSeconds)
        ->setTarget(root_.get())
        ->onUpdate([weakBar](ui::Tween& t) {
            if (auto* b = weakBar.get()) b->setValue(t.value());
        })
        ->onComplete([opens = opens_] {
            if (opens == Mode::Challenge) {
                if (!ChallengeScene::open()) PT_LOGE("loading", "the challenge scene could not be made");
                return;
            }
            if (auto next = GameScene::create()) engine::Director::instance().replaceScene(next);
            else PT_LOGE("loading", "the classic scene could not be made");
        });
    return true;
}
