// LoadingScene: the package, the timed bar, then the classic scene.
#include "app/loading_scene.h"

#include "classic/game_scene.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/package.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/tween.h"

engine::Ref<LoadingScene> LoadingScene::create() {
    engine::Ref<LoadingScene> s(new LoadingScene);
    return s->init() ? s : nullptr;
}

bool LoadingScene::init() {
    if (!Scene::init()) return false;
    ui::Package::add("tessra");
    root_ = ui::Root::create(this, 1000);
    ui::ProgressBar* bar = nullptr;
    if (auto view = ui::Package::createComponent("tessra", "loading")) {
        view->makeFullScreen();
        root_->addChild(view);
        bar = view->child<ui::ProgressBar>("n3");
    } else {
        PT_LOGE("loading", "component \"loading\" of \"tessra\" is missing; going on without it");
    }
    // The rest of the package's images decode on other threads while the bar
    // fills; the bar's time does not depend on them.
    if (const ui::Package* pkg = ui::Package::find("tessra"))
        engine::Director::instance().textures().preload(pkg->imageFiles());
    if (bar) bar->setMax(1);
    engine::Weak<ui::ProgressBar> weakBar(bar);
    ui::Tweens::to(0.0f, 1.0f, kSeconds)
        ->setTarget(root_.get())
        ->onUpdate([weakBar](ui::Tween& t) {
            if (auto* b = weakBar.get()) b->setValue(t.value());
        })
        ->onComplete([] {
            if (auto next = GameScene::create()) engine::Director::instance().replaceScene(next);
            else PT_LOGE("loading", "the classic scene could not be made");
        });
    return true;
}
