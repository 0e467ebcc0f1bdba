// The loading screen: a timed bar, then the classic scene; touches change nothing.
#include "app/loading_scene.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "app/startup_check.h"

#include "audio/slot_audio.h"
#include "classic/game_scene.h"
#include "data/data_util.h"
#include "host/callbacks.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/ui/image.h"
#include "platform/ui/package.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/root.h"
#include "platform/ui/text_field.h"

namespace {

// The platform is a member, so it is built before the constructor body runs and destroyed after
// the destructor body. Both resets therefore happen while a platform exists.
class LoadingSceneTest : public ::testing::Test {
protected:
    LoadingSceneTest() { reset(); }
    // An empty scene takes over from the one the test left running before the process-wide state
    // is reset, and the platform goes last.
    ~LoadingSceneTest() override {
        platform.director().runScene(engine::Scene::create());
        reset();
    }
    static void reset() { resetProcessState(); }
    // Looks the bar up afresh from the running scene on each call, taking the root's first child
    // as the screen's view. Gives null when there is no root, no child or no component there.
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
    // Starts below the bar's range so that the first comparison holds even at 0.
    float last = -1;
    // At 60 frames a second, 179 frames make about 2.98 s, one frame short of the change. The
    // scene is checked before bar() is dereferenced, because another running scene might have no
    // such bar.
    for (int frame = 0; frame < 179; ++frame) {
        platform.frame();
        ASSERT_EQ(platform.director().runningScene(), loading.get()) << "frame " << frame;
        ASSERT_GE(bar()->value(), last);
        last = bar()->value();
    }
    EXPECT_LT(last, 1.0f);
    platform.frame();  // 3 s
    EXPECT_NE(dynamic_cast<GameScene*>(platform.director().runningScene()), nullptr);
    // The test's own reference keeps the loading scene alive after the director has moved on, so
    // it can still be asked.
    EXPECT_FALSE(loading->isRunning());
}

TEST_F(LoadingSceneTest, TouchesDoNotShortenTheWait) {
    platform.store().setInt("teachIndex", 5);
    auto loading = LoadingScene::create();
    platform.director().runScene(loading);
    // The advances here add up to 1 s, and the 2.1 s below bring the total to 3.1 s, just past the
    // bar's 3 s.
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
        // The package lists paths relative to the assets, while a texture's source is compared as
        // a full path, so the list is resolved first.
        for (const std::string& f : pkg->imageFilesOf(name)) first.push_back(platform.director().files().fullPathFor(f));
        auto view = ui::Package::createComponent("tessra", name);
        ASSERT_NE(view, nullptr);
        size_t images = 0;
        // Walks the tree with an explicit stack to reach nested components. The raw pointers stay
        // valid because the view owns the tree for the whole pass.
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
        // Without a minimum count, a walk that met no pictures would pass unnoticed.
        EXPECT_GT(images, 3u);
    }
    // The loading screen's bar track sits in a nested component.
    const std::vector<std::string> loading = pkg->imageFilesOf("loading");
    EXPECT_NE(std::find(loading.begin(), loading.end(), "ui/tessra/img/progress_track.png"), loading.end());
}

// A browser page on a slow network: only the loading screen's files are
// there at the start and the rest arrives later. The start-up check passes,
// the bar runs its 3 s, then stays full and says it waits (the hint pulsing)
// until the pictures are there, and only then the classic scene opens.
class ArrivingAssetsTest : public ::testing::Test {
protected:
    ArrivingAssetsTest() {
        namespace fs = std::filesystem;
        resetProcessState();
        // The process id keeps test processes running side by side out of each other's directory.
        // A leftover with the same name is removed first.
        root_ = fs::temp_directory_path() / ("pt_arriving_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The tests move files about, so they work on a copy and leave the real assets alone.
        fs::copy(headless::defaultAssetsDir(), root_ / "assets", fs::copy_options::recursive);
        headless::HeadlessPlatform::Options o;
        o.assetsDir = (root_ / "assets").string();
        platform_ = std::make_unique<headless::HeadlessPlatform>(std::move(o));
        platform_->store().setInt("teachIndex", 5);
        // The callback reads the member when it is called, so changing arriving_ later takes
        // effect without registering again.
        platform_->director().files().setArriving([this] { return arriving_; });
        // Every picture of the UI package but the loading screen's is away.
        ui::Package* pkg = ui::Package::add("tessra");
        const std::vector<std::string> loading = pkg->imageFilesOf("loading");
        fs::create_directories(root_ / "away");
        for (const std::string& f : pkg->imageFiles()) {
            if (std::find(loading.begin(), loading.end(), f) != loading.end()) continue;
            fs::path to = root_ / "away" / f;
            // A file listed twice was already moved the first time. Renaming it again would throw,
            // and a second entry in away_ would make arrive() throw too.
            if (fs::exists(to)) continue;
            // A rename does not create missing directories, and the listed paths contain some.
            fs::create_directories(to.parent_path());
            fs::rename(root_ / "assets" / f, to);
            away_.push_back(f);
        }
    }
    // The order matters: the scene is replaced and the state reset while the platform lives, then
    // the platform goes, and only then the files it was given.
    ~ArrivingAssetsTest() override {
        platform_->director().runScene(engine::Scene::create());
        resetProcessState();
        platform_.reset();
        std::filesystem::remove_all(root_);
    }
    // The files are back in place before the flag drops, so nothing is still missing once
    // arriving_ is false. Call it once only: a second call would find nothing to rename and throw.
    void arrive() {
        for (const std::string& f : away_) std::filesystem::rename(root_ / "away" / f, root_ / "assets" / f);
        arriving_ = false;
    }
    ui::Component* view() {
        auto* root = ui::Root::of(platform_->director().runningScene());
        return root && root->numChildren() ? root->childAt(0)->as<ui::Component>() : nullptr;
    }
    std::filesystem::path root_;
    // Held by pointer because the asset copy must exist before the platform is built, and the
    // platform must be gone before the copy is deleted.
    std::unique_ptr<headless::HeadlessPlatform> platform_;
    std::vector<std::string> away_;
    bool arriving_ = true;
};

TEST_F(ArrivingAssetsTest, TheBarWaitsAtItsEndUntilTheClassicPicturesArrive) {
    // Makes sure the set-up really took pictures away; otherwise there would be nothing to wait
    // for.
    ASSERT_GT(away_.size(), 10u);
    EXPECT_EQ(checkFirstScreens(), "") << "the loading screen's own files are all the start needs";
    auto loading = LoadingScene::create();
    ASSERT_TRUE(loading);
    platform_->director().runScene(loading);
    ASSERT_NE(view(), nullptr);
    auto* hint = view()->child<ui::TextField>("hint");
    ASSERT_NE(hint, nullptr);
    const std::string loadingText = hint->text();
    platform_->advance(2.9);
    EXPECT_FALSE(loading->waiting());
    EXPECT_EQ(hint->text(), loadingText);
    // 2.9 s and 0.2 s make 3.1 s, so the bar's time is over and only the pictures are missing.
    platform_->advance(0.2);
    EXPECT_EQ(platform_->director().runningScene(), loading.get()) << "no classic screen without its pictures";
    EXPECT_TRUE(loading->waiting());
    EXPECT_FLOAT_EQ(view()->child<ui::ProgressBar>("n3")->value(), 1) << "the bar stays full";
    EXPECT_EQ(hint->text(), LoadingScene::kWaitingText) << "the hint says that it waits";
    // Each starts at the opposite end of the alpha range, so the frames themselves must produce
    // both extremes. 120 frames cover 2 s.
    float low = 1, high = 0;
    for (int frame = 0; frame < 120; ++frame) {
        platform_->frame();
        low = std::min(low, hint->alpha());
        high = std::max(high, hint->alpha());
    }
    EXPECT_LT(low, 0.5f);
    EXPECT_GT(high, 0.9f) << "the waiting hint pulses";
    platform_->advance(10);
    EXPECT_EQ(platform_->director().runningScene(), loading.get()) << "it waits as long as it takes";
    arrive();
    platform_->frame();
    EXPECT_NE(dynamic_cast<GameScene*>(platform_->director().runningScene()), nullptr)
        << "the classic scene opens as soon as its pictures are there";
}

TEST_F(ArrivingAssetsTest, PicturesArrivedWhileTheBarFillsOpenTheClassicSceneOnTime) {
    auto loading = LoadingScene::create();
    platform_->director().runScene(loading);
    platform_->advance(1);
    arrive();
    // 1 s and 1.95 s make 2.95 s: the early arrival must not shorten the wait. The next 0.1 s
    // crosses 3 s.
    platform_->advance(1.95);
    EXPECT_EQ(platform_->director().runningScene(), loading.get());
    platform_->advance(0.1);
    EXPECT_NE(dynamic_cast<GameScene*>(platform_->director().runningScene()), nullptr);
}

TEST_F(ArrivingAssetsTest, MissingPicturesFailTheStartUpCheckOnceNothingIsArriving) {
    // Only the flag changes and the pictures stay away, unlike in arrive(). The same missing files
    // that pass the check while arriving must now fail it.
    arriving_ = false;
    EXPECT_NE(checkFirstScreens(), "") << "a picture missing for good is a broken install";
}

}  // namespace
