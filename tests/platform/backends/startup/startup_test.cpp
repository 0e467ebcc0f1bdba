// The start-up every backend runs, over hooks that note what they are asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/recording_audio.h"
#include "platform/backends/startup/startup.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace {

using Steps = std::vector<std::string>;

// An application that notes its hooks and may fail or install a view.
class NotingApp : public engine::Application {
public:
    // Keeps a reference to the caller's list, not a copy, so its steps fall in line with those of
    // the backend's hooks. The list must outlive the application.
    explicit NotingApp(Steps& steps) : steps_(steps) {}
    void initContextAttributes() override { steps_.push_back("attributes"); }
    void onPrepare() override { steps_.push_back("prepare"); }
    bool onStart() override {
        steps_.push_back("start");
        // The 1 x 1 size tells this view from the backend's 720 x 1280 ones, even where both carry
        // the same name.
        if (installsView)
            engine::Director::instance().setView(std::make_unique<engine::FixedView>("app-view", engine::Size{1, 1}));
        return starts;
    }
    void onBackground() override {}
    void onForeground() override {}
    bool starts = true;
    bool installsView = false;

private:
    Steps& steps_;
};

class Startup : public ::testing::Test {
public:
    void SetUp() override {
        // The sink is global and holds this fixture's address, so TearDown must take it out before
        // the fixture goes. Only the message is kept, not its level.
        engine::log::setSink([this](engine::log::Level, const std::string&, const std::string& m) { log.push_back(m); });
    }
    void TearDown() override {
        // The director outlives a test, so its view, files and store would otherwise reach the
        // next one. It is reset while the sink is still in place.
        engine::Director::reset();
        engine::log::setSink({});
    }

    // A backend whose every hook notes its step; the surface's view is
    // "backend" (pixels 720 x 1280), made again under any name.
    startup::Backend backend(std::optional<uint64_t> seed = 7) {
        startup::Backend b;
        // The real assets folder is searched, so tests can look up files the game ships.
        b.files = std::make_unique<engine::FileUtils>();
        b.files->addSearchPath(PT_ASSETS_DIR);
        b.seed = seed;
        // Hands out a plain pointer; the fixture keeps ownership, and the application stays alive
        // through TearDown.
        b.makeApplication = [this]() -> engine::Application* {
            steps.push_back("application");
            return app.get();
        };
        // Notes no step, so making a view again does not show in the lists of steps.
        b.viewNamed = [](const std::string& name) {
            return std::make_unique<engine::FixedView>(name, engine::Size{720, 1280});
        };
        // The view is installed even when the surface then reports failure. This hook and the
        // store's read their flags when called, so a test may change them after the backend is
        // made.
        b.makeSurface = [this] {
            steps.push_back("surface");
            engine::Director::instance().setView(
                std::make_unique<engine::FixedView>("backend", engine::Size{720, 1280}));
            return surfaceWorks;
        };
        b.makeAudio = [this] {
            steps.push_back("audio");
            return std::make_unique<headless::RecordingAudio>();
        };
        b.openStore = [this]() -> std::unique_ptr<engine::KeyValueStore> {
            // Noted before the flag is looked at, so a store that fails to open still appears as
            // the last step.
            steps.push_back("store");
            if (!storeOpens) return nullptr;
            return std::make_unique<engine::MemoryStore>();
        };
        b.installHost = [this] { steps.push_back("host"); };
        return b;
    }

    // Must stay above the application, which is built with a reference to this list; members are
    // made in the order they are declared and destroyed in reverse.
    Steps steps;
    std::vector<std::string> log;
    std::unique_ptr<NotingApp> app = std::make_unique<NotingApp>(steps);
    bool surfaceWorks = true;
    bool storeOpens = true;
};

TEST_F(Startup, EveryStepRunsInItsOrderAndTheSeedReachesBothStreams) {
    startup::Backend b = backend(7);
    const startup::Started s = startup::bringUp(b);
    EXPECT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.application, app.get());
    EXPECT_EQ(steps, (Steps{"application", "attributes", "prepare", "surface", "audio", "store", "host", "start"}));
    engine::Director& d = engine::Director::instance();
    EXPECT_FALSE(d.files().fullPathFor("ModesRowCol.json").empty()) << "the backend's files are the director's";
    EXPECT_EQ(d.view()->name(), "backend");
    EXPECT_EQ(s.seed, 7u);
    // A separate generator with the same seed gives the number to expect. Both streams must yield
    // it as their first: they share the seed but not their position, so drawing from one does not
    // advance the other.
    engine::Random expected;
    expected.seed(7);
    const long first = expected.lrand48();
    EXPECT_EQ(engine::Random::rules().lrand48(), first) << "the trays' stream";
    EXPECT_EQ(engine::Random::shared().lrand48(), first) << "the effects' stream";
}

// The browser once dealt every page the same trays: without a seed each
// start-up takes a fresh one, and says which, so a run can be repeated.
TEST_F(Startup, WithoutASeedEachStartUpDealsItsOwnAndSaysWhich) {
    startup::Backend first = backend(std::nullopt);
    const uint64_t a = startup::bringUp(first).seed;
    // Drawn before the second start-up, which seeds the same global stream again.
    const long drawnA = engine::Random::rules().lrand48();
    startup::Backend second = backend(std::nullopt);
    const uint64_t b = startup::bringUp(second).seed;
    EXPECT_NE(a, b);
    engine::Random again;
    // Repeats the first run from the seed it reported: the same seed must give the same first
    // number.
    again.seed(a);
    EXPECT_EQ(again.lrand48(), drawnA) << "the seed said is the one dealt from";
}

TEST_F(Startup, AFailingStepEndsTheStartUpThere) {
    struct Case {
        const char* name;
        // Takes both the fixture and the backend, as some failures are a flag of the fixture and
        // others a hook replaced outright. A replaced hook notes nothing, which is why "no audio"
        // ends at "surface" while "no store", made by a flag, ends at "store".
        std::function<void(Startup&, startup::Backend&)> arrange;
        Steps steps;
        std::string error;  // "" when the failing hook says it
    };
    const Case cases[] = {
        {"no application", [](Startup&, startup::Backend& b) { b.makeApplication = [] { return nullptr; }; },
         {}, "no application to run"},
        {"no surface", [](Startup& t, startup::Backend&) { t.surfaceWorks = false; },
         {"application", "attributes", "prepare", "surface"}, ""},
        {"no audio", [](Startup&, startup::Backend& b) { b.makeAudio = [] { return nullptr; }; },
         {"application", "attributes", "prepare", "surface"}, "the audio engine cannot start"},
        {"no store", [](Startup& t, startup::Backend&) { t.storeOpens = false; },
         {"application", "attributes", "prepare", "surface", "audio", "store"}, ""},
        {"the game does not start", [](Startup& t, startup::Backend&) { t.app->starts = false; },
         {"application", "attributes", "prepare", "surface", "audio", "store", "host", "start"},
         "the game did not start (see the log above)"},
    };
    for (const Case& c : cases) {
        steps.clear();
        // All cases share one fixture, so what an earlier one switched off is switched on again
        // first; the hooks that were replaced are renewed with the backend below.
        surfaceWorks = storeOpens = true;
        app->starts = true;
        startup::Backend b = backend();
        c.arrange(*this, b);
        const startup::Started s = startup::bringUp(b);
        EXPECT_FALSE(s.ok) << c.name;
        EXPECT_EQ(s.error, c.error) << c.name;
        // Compares the whole list, so a step that runs after the failing one is caught, not just a
        // missing one.
        EXPECT_EQ(steps, c.steps) << c.name;
    }
}

TEST_F(Startup, AViewTheApplicationInstallsGivesWayToTheBackendsUnderItsName) {
    app->installsView = true;
    startup::Backend b = backend();
    ASSERT_TRUE(startup::bringUp(b).ok);
    engine::View* view = engine::Director::instance().view();
    EXPECT_EQ(view->name(), "app-view");
    // The name comes from the application and the size from viewNamed: the view was made anew, not
    // kept and renamed.
    EXPECT_EQ(view->frameSize(), (engine::Size{720, 1280})) << "the backend's surface, not the application's";
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("replaced the backend's view"), std::string::npos) << log.back();

    // A backend without a view of its own keeps the application's.
    engine::Director::instance().setView(nullptr);
    const size_t logged = log.size();
    EXPECT_EQ(startup::startApplication(*app, b.viewNamed), "");
    EXPECT_EQ(engine::Director::instance().view()->frameSize(), (engine::Size{1, 1}));
    EXPECT_EQ(log.size(), logged);
}

TEST_F(Startup, FrameIntervalAndSoundPathsHaveTheirDefaults) {
    // Has to come before bringUp, while there is no director to ask for the path.
    EXPECT_EQ(startup::soundPath("sound/sfx_drop.mp3"), "") << "no director: no path";
    startup::Backend b = backend();
    ASSERT_TRUE(startup::bringUp(b).ok);
    engine::Director& d = engine::Director::instance();
    EXPECT_EQ(startup::soundPath("sound/sfx_drop.mp3"), d.files().fullPathFor("sound/sfx_drop.mp3"));
    EXPECT_FALSE(startup::soundPath("sound/sfx_drop.mp3").empty());
    // A positive interval is used as set; zero and negative ones fall back to 1/60 of a second.
    // The first pair is spelled out so that the bare braces after it take its type.
    for (const auto& [set, used] : {std::pair{0.5f, 0.5f}, {0.0f, 1.0f / 60}, {-1.0f, 1.0f / 60}}) {
        d.setFrameInterval(set);
        EXPECT_FLOAT_EQ(startup::frameInterval(), used) << set;
    }
}

}  // namespace
