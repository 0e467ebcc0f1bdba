// Start-up and lifecycle of the application object on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/app_lifecycle.h"
#include "app/loading_scene.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/package.h"

using engine::ResolutionPolicy;
using engine::Size;
using headless::HeadlessPlatform;

namespace {

// Drives the application object through start-up, backgrounding and replacement on a headless
// platform, then through refused starts from an install with one damaged UI file. The start-up
// tests pass the object from AppLifecycle::install to platform.start, and time moves when a test
// calls advance. The installed object, the first-scene factory, the log sink and the loaded
// packages outlive a single test, so whatever a test or fixture sets has to be put back before the
// next one runs.
class AppLifecycleTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early. The factory has to be cleared too, because a
    // lambda set by a test may hold references to that test's locals.
    ~AppLifecycleTest() override {
        AppLifecycle::uninstall();
        AppLifecycle::setFirstScene({});
    }
    static HeadlessPlatform::Options frame(Size size) {
        HeadlessPlatform::Options o;
        o.frameSize = size;
        return o;
    }
};

TEST_F(AppLifecycleTest, ContextAttributesAreSetBeforeTheSurfaceExists) {
    // Each field checked below starts at a value other than the expected one, so the test cannot
    // pass on attributes that were already right.
    engine::ContextAttributes other;
    other.red = other.green = other.blue = 5;
    other.alpha = 0;
    other.depth = 16;
    other.stencil = 0;
    other.multisamplingCount = 4;
    engine::Application::setContextAttributes(other);
    AppLifecycle::install().initContextAttributes();
    const engine::ContextAttributes a = engine::Application::contextAttributes();
    EXPECT_EQ(a.red, 8);
    EXPECT_EQ(a.green, 8);
    EXPECT_EQ(a.blue, 8);
    EXPECT_EQ(a.alpha, 8);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
    EXPECT_EQ(a.multisamplingCount, 0);
}

TEST_F(AppLifecycleTest, PolicyFollowsTheFramesShape) {
    // Frames whose single-precision ratio is exactly 1.7f and 1.3f: a correctly
    // rounded division of these whole numbers gives the float nearest 1.7 / 1.3.
    ASSERT_EQ(1700.0f / 1000.0f, 1.7f);
    ASSERT_EQ(1300.0f / 1000.0f, 1.3f);
    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
        Size visible;
    };
    // The policy is FixedHeight for height / width from 1.3 up to but not including 1.7, and
    // FixedWidth outside that band. FixedWidth keeps 720 across: 1080 x 2340 scales by 1.5, giving
    // 2340 / 1.5 = 1560 down. FixedHeight keeps 1280 down: 1536 x 2048 scales by 1.6, giving 1536
    // / 1.6 = 960 across.
    const Case cases[] = {
        {"9:16 phone", {1080, 1920}, ResolutionPolicy::FixedWidth, {720, 1280}},
        {"19.5:9 phone", {1080, 2340}, ResolutionPolicy::FixedWidth, {720, 1560}},
        {"3:4 tablet", {1536, 2048}, ResolutionPolicy::FixedHeight, {960, 1280}},
        {"4:5 screen", {1024, 1280}, ResolutionPolicy::FixedWidth, {720, 900}},
        {"exactly 1.7", {1000, 1700}, ResolutionPolicy::FixedWidth, {720, 1224}},
        {"just under 1.7", {1000, 1699}, ResolutionPolicy::FixedHeight, {1000 * 1280 / 1699.0f, 1280}},
        {"exactly 1.3", {1000, 1300}, ResolutionPolicy::FixedHeight, {1000 * 1280 / 1300.0f, 1280}},
        {"just under 1.3", {1000, 1299}, ResolutionPolicy::FixedWidth, {720, 1299 * 0.72f}},
        {"landscape", {1920, 1080}, ResolutionPolicy::FixedWidth, {720, 405}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame size is fixed at construction, so each case needs a platform of its own.
        HeadlessPlatform platform(frame(c.frame));
        auto& app = AppLifecycle::install();
        EXPECT_TRUE(platform.start(app));
        engine::Director& d = platform.director();
        EXPECT_EQ(d.resolutionPolicy(), c.policy);
        EXPECT_EQ(d.designSize(), (Size{720, 1280}));
        // The tolerance is for widths that do not come out whole, such as 1000 * 1280 / 1699,
        // about 753.38.
        EXPECT_NEAR(d.visibleSize().width, c.visible.width, 0.01);
        EXPECT_NEAR(d.visibleSize().height, c.visible.height, 0.01);
        EXPECT_EQ(d.view()->name(), "headless");  // the backend's own view is kept
    }
}

TEST_F(AppLifecycleTest, PolicyBoundariesInSinglePrecision) {
    struct Case {
        float ratio;
        ResolutionPolicy policy;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // std::nextafter gives the neighbouring float, which pins each boundary to a single value:
    // 1.7f itself is FixedWidth, while 1.3f itself is still FixedHeight. NaN compares false with
    // everything, so it reaches FixedWidth only if FixedHeight is what a successful range check
    // selects; turning the condition round would change that case.
    const Case cases[] = {
        {16.0f / 9, ResolutionPolicy::FixedWidth},
        {1.7f, ResolutionPolicy::FixedWidth},
        {std::nextafter(1.7f, 0.0f), ResolutionPolicy::FixedHeight},
        {4.0f / 3, ResolutionPolicy::FixedHeight},
        {1.3f, ResolutionPolicy::FixedHeight},
        {std::nextafter(1.3f, 0.0f), ResolutionPolicy::FixedWidth},
        {1.25f, ResolutionPolicy::FixedWidth},
        {0.5f, ResolutionPolicy::FixedWidth},
        {inf, ResolutionPolicy::FixedWidth},  // a frame of no width
        {std::nanf(""), ResolutionPolicy::FixedWidth},  // a frame of no size
    };
    for (const auto& c : cases) EXPECT_EQ(AppLifecycle::policyForRatio(c.ratio), c.policy) << c.ratio;
}

TEST_F(AppLifecycleTest, StartSetsTheFrameIntervalAndRunsTheLoadingScreen) {
    HeadlessPlatform platform;
    // An interval far from the expected one shows that start sets it rather than finding it
    // already right.
    platform.director().setFrameInterval(0.5f);
    EXPECT_TRUE(platform.start(AppLifecycle::install()));
    EXPECT_EQ(platform.director().frameInterval(), 0.016666668f);
    engine::Scene* scene = platform.director().runningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(dynamic_cast<LoadingScene*>(scene), nullptr);
    EXPECT_EQ(scene->contentSize(), platform.director().visibleSize());
    platform.advance(0.5);
    // Half a second at 60 frames a second is 30 frames, so start itself has run none.
    EXPECT_EQ(platform.framesRun(), 30);
}

TEST_F(AppLifecycleTest, StartMakesItsOwnNamedViewWhenTheBackendHasNone) {
    HeadlessPlatform platform;
    // Taking the backend's view away forces start to make one, which the name checked below tells
    // apart from the kept "headless" view.
    platform.director().setView(nullptr);
    EXPECT_TRUE(platform.start(AppLifecycle::install()));
    ASSERT_NE(platform.director().view(), nullptr);
    EXPECT_EQ(platform.director().view()->name(), "puzzletessra");
    EXPECT_EQ(platform.director().visibleSize(), (Size{720, 1280}));
}

TEST_F(AppLifecycleTest, FirstSceneComesFromTheFactory) {
    HeadlessPlatform platform;
    engine::Scene* made = nullptr;
    // The raw pointer serves only to compare identity; the returned reference is what hands the
    // scene over.
    AppLifecycle::setFirstScene([&] {
        auto s = engine::Scene::create();
        made = s.get();
        return s;
    });
    EXPECT_TRUE(platform.start(AppLifecycle::install()));
    EXPECT_EQ(platform.director().runningScene(), made);
    // A factory that fails leaves start-up successful, with no scene.
    HeadlessPlatform second;
    AppLifecycle::setFirstScene([] { return engine::Ref<engine::Scene>(); });
    EXPECT_TRUE(second.start(AppLifecycle::install()));
    EXPECT_EQ(second.director().runningScene(), nullptr);
}

TEST_F(AppLifecycleTest, BackgroundStopsTheLoopThenDispatchesBackupEveryTime) {
    HeadlessPlatform platform;
    auto& app = AppLifecycle::install();
    platform.start(app);
    // What the listener sees at the moment of the event. The state has to be captured there, since
    // looking after background() returns could not show whether the loop stopped before or after
    // the dispatch.
    struct Backup {
        bool animating;
        void* data;
        int framesSoFar;
    };
    std::vector<Backup> backups;
    platform.director().events().addCustomListener("backup", [&](void* data) {
        backups.push_back({platform.director().isAnimating(), data, platform.framesRun()});
    });
    int ticks = 0;
    // With no interval and no delay the callback runs once a frame, so ticks follows the frames:
    // 0.1 s makes 6.
    platform.director().scheduler().schedule(nullptr, "tick", [&](float) { ++ticks; }, 0,
                                             engine::Scheduler::kRepeatForever, 0);
    platform.advance(0.1);
    EXPECT_EQ(ticks, 6);

    platform.background(app);
    ASSERT_EQ(backups.size(), 1u);  // synchronous: done when the hook returns
    EXPECT_FALSE(backups[0].animating);
    EXPECT_EQ(backups[0].data, nullptr);
    EXPECT_EQ(backups[0].framesSoFar, 6);
    // Time passes here without frames, which would add 60 ticks if the loop were still running.
    platform.advance(1);
    EXPECT_EQ(ticks, 6);  // no frames in the background
    EXPECT_EQ(platform.framesRun(), 6);

    platform.background(app);  // twice in a row: a second save point
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_FALSE(backups[1].animating);

    platform.foreground(app);
    EXPECT_EQ(backups.size(), 2u);  // nothing announced on the way back
    EXPECT_TRUE(platform.director().isAnimating());
    platform.advance(0.1);
    // Six from before the background and six from the last 0.1 s: the second spent in the
    // background is not caught up.
    EXPECT_EQ(ticks, 12);
    platform.foreground(app);  // already in the foreground: still nothing
    EXPECT_EQ(backups.size(), 2u);
}

TEST_F(AppLifecycleTest, InstallingAgainReplacesTheEarlierObject) {
    std::vector<std::string> lines;
    engine::log::setSink([&](engine::log::Level level, const std::string& tag, const std::string& msg) {
        if (level == engine::log::Level::Debug && tag == "main") lines.push_back(msg);
    });
    AppLifecycle& first = AppLifecycle::install();
    EXPECT_EQ(AppLifecycle::current(), &first);
    EXPECT_EQ(engine::Application::instance(), &first);
    AppLifecycle& second = AppLifecycle::install();
    EXPECT_EQ(AppLifecycle::current(), &second);
    EXPECT_EQ(engine::Application::instance(), &second);
    AppLifecycle::uninstall();
    EXPECT_EQ(AppLifecycle::current(), nullptr);
    EXPECT_EQ(engine::Application::instance(), nullptr);
    // The sink refers to the local vector and the fixture does not reset it, so it has to go
    // before the test returns. Only EXPECT checks stand above, and these do not leave early.
    engine::log::setSink({});
    // One matching line per install, and none from uninstall, which also ran while the sink was
    // set.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].find("replacing"), std::string::npos);
    EXPECT_NE(lines[1].find("replacing"), std::string::npos);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// An install holding a copy of the game's UI package, with one file broken or
// gone (nothing else is needed before the first screen opens).
class BrokenInstallTest : public ::testing::Test {
protected:
    // The random suffix keeps test runs at the same time out of each other's directory. The cases
    // damage this copy, never the real assets.
    BrokenInstallTest() {
        dir = fs::temp_directory_path() / ("pt-broken-" + std::to_string(std::random_device()()));
        fs::create_directories(dir / "ui");
        fs::copy(fs::path(PT_ASSETS_DIR) / "ui" / "tessra", dir / "ui" / "tessra", fs::copy_options::recursive);
        ui::Package::removeAll();
        engine::log::setSink([this](engine::log::Level level, const std::string&, const std::string& m) {
            if (level == engine::log::Level::Error) errors.push_back(m);
        });
    }
    // The sink holds this fixture's pointer, so it is cleared before the members go away. Removal
    // uses the error_code overload so that a directory that cannot be deleted does not throw out
    // of a destructor.
    ~BrokenInstallTest() override {
        engine::log::setSink({});
        ui::Package::removeAll();
        AppLifecycle::uninstall();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The platform lives only inside this call, so whether a scene was running is noted in the
    // member before it goes.
    bool start() {
        HeadlessPlatform::Options o;
        o.assetsDir = dir.string();
        HeadlessPlatform platform(std::move(o));
        const bool started = platform.start(AppLifecycle::install());
        scene = platform.director().runningScene() != nullptr;
        // Puts an empty scene in place of the game's while the platform still exists.
        platform.director().runScene(engine::Scene::create());
        return started;
    }
    fs::path dir;
    std::vector<std::string> errors;
    bool scene = false;
};

TEST_F(BrokenInstallTest, TheGameDoesNotStartAndNamesTheFile) {
    struct Case {
        const char* what;
        const char* file;  // under ui/tessra/
        const char* content;  // nullptr: the file is removed
        const char* named;
    };
    const Case cases[] = {
        {"package file garbage", "package.json", "\x89garbage", "ui/tessra/package.json"},
        {"package file gone", "package.json", nullptr, "ui/tessra/package.json"},
        {"main component not JSON", "main.json", "{ broken", "ui/tessra/main.json"},
        {"loading component gone", "loading.json", nullptr, "ui/tessra/loading.json"},
        {"a cell frame not an image", "img/block_0.png", "not a picture", "ui/tessra/img/block_0.png"},
        {"a prop icon cut short", "img/hammer.png", "\x89PNG\r\n", "ui/tessra/img/hammer.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round starts from a full copy, so exactly one file is wrong and the error can only
        // be about that one.
        fs::remove_all(dir / "ui" / "tessra");
        fs::copy(fs::path(PT_ASSETS_DIR) / "ui" / "tessra", dir / "ui" / "tessra", fs::copy_options::recursive);
        if (c.content)
            std::ofstream(dir / "ui" / "tessra" / c.file, std::ios::binary | std::ios::trunc) << c.content;
        else
            fs::remove(dir / "ui" / "tessra" / c.file);
        // A package left from an earlier round, or an error logged by it, could otherwise decide
        // this round's result.
        ui::Package::removeAll();
        errors.clear();
        EXPECT_FALSE(start());
        EXPECT_FALSE(scene) << "no screen opens";
        // One message must hold both the refusal and the path; other errors may be logged beside
        // it.
        const bool named = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find("cannot start") != std::string::npos && e.find(c.named) != std::string::npos;
        });
        // The empty check matters because back() on an empty vector is undefined.
        EXPECT_TRUE(named) << (errors.empty() ? "" : errors.back());
    }
    // The same copy unbroken starts.
    fs::remove_all(dir / "ui" / "tessra");
    fs::copy(fs::path(PT_ASSETS_DIR) / "ui" / "tessra", dir / "ui" / "tessra", fs::copy_options::recursive);
    ui::Package::removeAll();
    // Without this control, a temporary install that failed to start for some other reason would
    // pass the refusal checks above.
    EXPECT_TRUE(start());
    EXPECT_TRUE(scene);
}

}  // namespace
