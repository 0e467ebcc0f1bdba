// LoadingScene: the package, the timed bar, then the classic scene (or the
// challenge scene when the program asked for it) once its pictures are there.
#include "app/loading_scene.h"

#include <cmath>

#include "challenge/challenge_scene.h"
#include "classic/game_scene.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/texture.h"
#include "platform/ui/package.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/tween.h"

namespace {
constexpr const char* kPackage = "tessra";
// One pulse of the waiting hint, in seconds.
constexpr float kPulseSeconds = 1.2f;
}  // namespace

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
    ui::Package* pkg = ui::Package::add(kPackage);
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
    if (auto view = ui::Package::createComponent(kPackage, "loading")) {
        view->makeFullScreen();
        root_->addChild(view);
        bar = view->child<ui::ProgressBar>("n3");
        hint_ = engine::Weak<ui::TextField>(view->child<ui::TextField>("hint"));
    } else {
        PT_LOGE("loading", "component \"loading\" of \"%s\" is missing; going on without it", kPackage);
    }
    if (bar) bar->setMax(1);
    engine::Weak<ui::ProgressBar> weakBar(bar);
    engine::Weak<LoadingScene> self(this);
    ui::Tweens::to(0.0f, 1.0f, kSeconds)
        ->setTarget(root_.get())
        ->onUpdate([weakBar](ui::Tween& t) {
            if (auto* b = weakBar.get()) b->setValue(t.value());
        })
        ->onComplete([self] {
            if (LoadingScene* s = self.get()) {
                s->barDone_ = true;
                s->openWhenReady();
            }
        });
    scheduleUpdate();
    return true;
}

bool LoadingScene::picturesHere() {
    if (picturesHere_) return true;
    ui::Package* pkg = ui::Package::find(kPackage);
    engine::FileUtils& files = engine::Director::instance().files();
    if (pkg) {
        for (const std::string& file : pkg->imageFiles()) {
            if (files.exists(file)) continue;
            if (files.arriving()) return false;
            // Everything has arrived and this one did not: the screen that
            // shows it logs it; the game goes on without it.
            PT_LOGE("loading", "the picture %s never arrived", file.c_str());
            break;
        }
        // Pictures that came after the start are decoded now (those decoded
        // already or being decoded are left as they are).
        engine::TextureCache& textures = engine::Director::instance().textures();
        textures.preload(pkg->imageFilesOf("main"));
        textures.preload(pkg->imageFiles(), engine::TextureCache::Start::Now,
                         engine::TextureCache::Decode::OnFirstDraw);
    }
    picturesHere_ = true;
    return true;
}

void LoadingScene::update(float dt) {
    if (!picturesHere_) picturesHere();
    if (!waiting()) return;
    waited_ += dt;
    if (ui::TextField* hint = hint_.get())
        hint->setAlpha(0.65f + 0.35f * std::cos(waited_ * 6.2831853f / kPulseSeconds));
    openWhenReady();
}

void LoadingScene::openWhenReady() {
    if (opened_ || !barDone_) return;
    if (!picturesHere()) {
        if (!waitShown_) {
            waitShown_ = true;
            PT_LOGI("loading", "the bar is full; waiting for the game's pictures to arrive");
            if (ui::TextField* hint = hint_.get()) hint->setText(kWaitingText);
        }
        return;
    }
    opened_ = true;
    unscheduleUpdate();
    if (ui::TextField* hint = hint_.get()) hint->setAlpha(1);
    if (opens_ == Mode::Challenge) {
        if (!ChallengeScene::open()) PT_LOGE("loading", "the challenge scene could not be made");
        return;
    }
    if (auto next = GameScene::create()) engine::Director::instance().replaceScene(next);
    else PT_LOGE("loading", "the classic scene could not be made");
}
