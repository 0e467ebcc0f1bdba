// The loading screen: a timed bar, then the classic scene; touches change nothing.
#include "app/loading_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "audio/slot_audio.h"
#include "classic/game_scene.h"
#include "data/data_util.h"
#include "host/callbacks.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/ui/image.h"
#include "platform/ui/package.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/root.h"

namespace {

class LoadingSceneTest : public ::testing::Test {
protected:
    LoadingSceneTest() { reset(); }
    ~LoadingSceneTest() override {
        platform.director().runScene(engine::Scene::create());
        reset();
    }
    static void reset() { resetProcessState(); }
    ui::ProgressBar* bar() {
        auto* root = ui::Root::of(platform.director().runningScene());
        if (!root || root->numChildren() == 0) return nullptr;
        auto* view = root->childAt(0)->as<ui::Component>();
        return view ? view->child<ui::ProgressBar>("n3") : nullptr;
    }
    headless::HeadlessPlatform platform;
};

TEST_F(LoadingSceneTest, BarRisesForThreeSecondsThenTheClassicSceneRuns) {
    platform.store().setInt("teachIndex", 5);
    auto loading = LoadingScene::create();
    ASSERT_TRUE(loading);
    platform.director().runScene(loading);
    ASSERT_NE(bar(), nullptr);
    EXPECT_FLOAT_EQ(bar()->max(), 1);
    float last = -1;
    for (int frame = 0; frame < 179; ++frame) {
        platform.frame();
        ASSERT_EQ(platform.director().runningScene(), loading.get()) << "frame " << frame;
        ASSERT_GE(bar()->value(), last);
        last = bar()->value();
    }
    EXPECT_LT(last, 1.0f);
    platform.frame();  // 3 s
    EXPECT_NE(dynamic_cast<GameScene*>(platform.director().runningScene()), nullptr);
    EXPECT_FALSE(loading->isRunning());
}

TEST_F(LoadingSceneTest, TouchesDoNotShortenTheWait) {
    platform.store().setInt("teachIndex", 5);
    auto loading = LoadingScene::create();
    platform.director().runScene(loading);
    for (int i = 0; i < 10; ++i) {
        platform.tap({360, 640});
        platform.advance(0.1);
    }
    platform.key(engine::KeyCode::Back);
    EXPECT_EQ(platform.director().runningScene(), loading.get());
    platform.advance(2.1);
    EXPECT_NE(dynamic_cast<GameScene*>(platform.director().runningScene()), nullptr);
}

// The loading and classic screens' pictures are decoded at once; everything
// else waits for the first frame. The first set must hold every picture those
// screens show, nested components included, or their building would decode
// the missing ones on the main thread before the first frame.
TEST_F(LoadingSceneTest, TheFirstScreensPicturesAreAllAmongThoseDecodedFirst) {
    ui::Package* pkg = ui::Package::add("tessra");
    ASSERT_NE(pkg, nullptr);
    for (const char* name : {"loading", "main"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> first;
        for (const std::string& f : pkg->imageFilesOf(name)) first.push_back(platform.director().files().fullPathFor(f));
        auto view = ui::Package::createComponent("tessra", name);
        ASSERT_NE(view, nullptr);
        size_t images = 0;
        std::vector<ui::Component*> open{view.get()};
        while (!open.empty()) {
            ui::Component* c = open.back();
            open.pop_back();
            for (ui::Object* o : c->children()) {
                if (auto* comp = o->as<ui::Component>()) open.push_back(comp);
                auto* img = o->as<ui::Image>();
                if (!img || !img->texture()) continue;
                ++images;
                EXPECT_NE(std::find(first.begin(), first.end(), img->texture()->source()), first.end())
                    << img->texture()->source() << " (" << img->name() << ") is not decoded first";
            }
        }
        EXPECT_GT(images, 3u);
    }
    // The loading screen's bar track sits in a nested component.
    const std::vector<std::string> loading = pkg->imageFilesOf("loading");
    EXPECT_NE(std::find(loading.begin(), loading.end(), "ui/tessra/img/progress_track.png"), loading.end());
}

}  // namespace
