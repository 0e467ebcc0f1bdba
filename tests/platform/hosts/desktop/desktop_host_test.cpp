/*
 * Plays the game's side of the host:: calls against a headless platform with the desktop host
 * installed, and checks the answers: config values, JSON lines on disk, reward results, overlays,
 * quitting and the storage banner. A reward travels from requestReward, which hands out an id,
 * through a show call to a press, a key or the end of the video, then over a result thread into
 * callbacks that run during a frame. Tests therefore wait for that thread before running the
 * frame. The registries, the log sink and the installed host are process-wide, so the fixture
 * clears them around each test.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/callbacks.h"
#include "host/host_sdk.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/hosts/desktop/desktop_host.h"
#include "platform/ui/inspect.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/root.h"
#include "platform/ui/window.h"

namespace {

// The build has to define PT_FIXTURES_DIR as something that converts to a string. Paths are
// appended with their own leading slash.
const std::string kFixtures = PT_FIXTURES_DIR;

// A headless platform with a running scene and the desktop host installed.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::resetRegistries();
        // Set before the scene starts, so errors logged while it comes up are kept too. The sink
        // holds this fixture's pointer and must be replaced before the fixture is destroyed.
        engine::log::setSink([this](engine::log::Level level, const std::string&, const std::string& m) {
            if (level == engine::log::Level::Error) errors.push_back(m);
        });
        scene = engine::Scene::create();
        platform.director().runScene(scene);
        platform.frame();
    }
    void TearDown() override {
        // Runs while platform and scene are still alive, since members are destroyed after
        // TearDown. Some tests have already uninstalled by then, so a second uninstall has to be
        // harmless.
        desktop_host::uninstall();
        // Callbacks registered by a test capture that test's locals by reference, and those are
        // gone by now; the reset keeps them from lingering into the next test.
        host::resetRegistries();
        engine::log::setSink({});
    }

    // An empty configFile means the built-in defaults. The result is false when the config file
    // cannot be parsed, even though the host is then installed.
    bool install(const std::string& configFile = "", bool overlays = true) {
        desktop_host::Options o;
        o.configFile = configFile;
        o.overlays = overlays;
        o.onQuit = [this] { ++quitCalls; };
        return desktop_host::install(o);
    }

    // Waits for the result thread, then runs a frame to drain its natives.
    void deliverResults() {
        // The order matters: a frame run before the thread has finished could miss the result,
        // which would then wait for a later frame.
        desktop_host::waitForResults();
        platform.frame();
    }

    // Rereads the log from its start on each call and gives one document per line. A missing file
    // gives an empty vector. A line that fails to parse is reported but still counted, so sizes
    // checked by callers match the lines in the file.
    std::vector<rapidjson::Document> analyticsLines() {
        std::vector<rapidjson::Document> out;
        std::ifstream in(desktop_host::analyticsPath());
        std::string line;
        while (std::getline(in, line)) {
            // A rapidjson Document can be moved but not copied, so it is built in place and then
            // parsed. Parse copies the text it needs, which lets line be reused for the next
            // record.
            out.emplace_back();
            out.back().Parse(line.c_str());
            EXPECT_FALSE(out.back().HasParseError()) << line;
        }
        return out;
    }

    // Declared first so that it is destroyed last, after the scene reference below has been
    // released.
    headless::HeadlessPlatform platform;
    engine::Ref<engine::Scene> scene;
    // Messages logged at Error level, oldest first; other levels are dropped.
    std::vector<std::string> errors;
    int quitCalls = 0;
};

}  // namespace

TEST_F(DesktopHostTest, AnswersTheGameThroughTheRegistryWithTheDefaults) {
    ASSERT_TRUE(install());
    EXPECT_EQ(host::getRemoteConfigInt("mode_policy_start"), 200);
    EXPECT_EQ(host::getRemoteConfigInt("mode_policy_step"), 50);
    EXPECT_EQ(host::getRemoteConfigInt("mode_policy_end"), 1500);
    EXPECT_EQ(host::getRemoteConfigInt("use_policy_time"), 240);
    EXPECT_EQ(host::getRemoteConfigInt("mode_policy_revive_bonus"), 150);
    EXPECT_EQ(host::getRemoteConfigInt("create_star_score"), 300);
    EXPECT_DOUBLE_EQ(host::getRemoteConfigDouble("score_revive"), 0.5);
    EXPECT_TRUE(host::getRemoteConfigBoolean("has_revive"));
    EXPECT_TRUE(host::getRemoteConfigBoolean("box"));
    EXPECT_TRUE(host::hasRewardAd("default"));
    EXPECT_TRUE(host::hasRewardAd());
    EXPECT_TRUE(host::hasRewardedInterstitial());
    EXPECT_EQ(host::getConfig(8), "1.0.0");
    // An id without a value reads as empty text while the host is installed; once it is
    // uninstalled, id 8 reads as "{}" instead.
    EXPECT_EQ(host::getConfig(3), "");
    EXPECT_TRUE(errors.empty());
}

TEST_F(DesktopHostTest, ConfigFileOverridesDefaults) {
    ASSERT_TRUE(install(kFixtures + "/config_good.json"));
    EXPECT_DOUBLE_EQ(host::getRemoteConfigDouble("score_revive"), 0.8);
    EXPECT_FALSE(host::getRemoteConfigBoolean("has_revive"));
    EXPECT_FALSE(host::getRemoteConfigBoolean("box"));
    EXPECT_EQ(host::getRemoteConfigInt("mode_policy_end"), 900);
    // Still 200, as without a file, while mode_policy_end moves from 1500 to 900: the file is laid
    // over the defaults and does not replace the whole set.
    EXPECT_EQ(host::getRemoteConfigInt("mode_policy_start"), 200);
    EXPECT_EQ(host::getRemoteConfigInt("new_experiment"), 17);
    EXPECT_EQ(host::getConfig(8), "2.3.1");
}

TEST_F(DesktopHostTest, MalformedConfigFileGivesDefaultsAndALoggedError) {
    std::string path = kFixtures + "/config_malformed.json";
    // False reports the bad file, not a failed install: the host is in place and answers with its
    // defaults, as the checks below show.
    EXPECT_FALSE(install(path));
    // Fatal on purpose, because the next line reads errors[0].
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_TRUE(desktop_host::installed());
    EXPECT_DOUBLE_EQ(host::getRemoteConfigDouble("score_revive"), 0.5);
    EXPECT_TRUE(host::getRemoteConfigBoolean("box"));
    EXPECT_TRUE(host::hasRewardAd("default"));
}

TEST_F(DesktopHostTest, AnalyticsCallsAreAppendedAsJsonLines) {
    ASSERT_TRUE(install());
    host::trackEvent("round_1");
    host::trackEvent("daily_start", "show_2");
    // The name holds a quote, a backslash and a newline, which must be escaped to stay on one
    // line. The value holds 0xff, which is not valid UTF-8. Its literal is split because a hex
    // escape takes as many hex digits as follow, so the b of "byte" would be read as part of it.
    host::trackEvent("odd \"name\"\\\n", "bad\xff" "byte");
    host::track("pause_click");
    host::share();
    host::rate();
    auto lines = analyticsLines();
    // Six calls, six lines: a raw newline from the odd name would split its record and make seven.
    // The fatal check also keeps the loop below within the bounds of expected.
    ASSERT_EQ(lines.size(), 6u);
    struct Expect {
        const char* call;
        const char* name;
        const char* value;
    };
    // A null entry means the member must be absent, not empty. A trackEvent given just a name is
    // recorded with "default,default", and the invalid byte comes back as U+FFFD, which is EF BF
    // BD in UTF-8.
    const Expect expected[] = {
        {"trackEvent", "round_1", "default,default"},
        {"trackEvent", "daily_start", "show_2"},
        {"trackEvent", "odd \"name\"\\\n", "bad\xef\xbf\xbd" "byte"},
        {"track", "pause_click", nullptr},
        {"share", nullptr, nullptr},
        {"rate", nullptr, nullptr},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& d = lines[i];
        ASSERT_TRUE(d.IsObject()) << i;
        EXPECT_STREQ(d["call"].GetString(), expected[i].call) << i;
        if (expected[i].name) EXPECT_STREQ(d["name"].GetString(), expected[i].name) << i;
        else EXPECT_FALSE(d.HasMember("name")) << i;
        if (expected[i].value) EXPECT_STREQ(d["value"].GetString(), expected[i].value) << i;
        else EXPECT_FALSE(d.HasMember("value")) << i;
    }
    EXPECT_EQ(desktop_host::analyticsPath(), platform.director().files().writablePath() + "analytics.jsonl");
}

TEST_F(DesktopHostTest, WatchedVideoDeliversRrThenAwdOnTheMainThread) {
    ASSERT_TRUE(install());
    std::vector<std::string> order;
    const auto mainThread = std::this_thread::get_id();
    bool offMain = false;
    host::rewardAdCallback_ = [&](bool r, int id) {
        order.push_back("result " + std::to_string(r) + " " + std::to_string(id));
    };
    host::adclosedCallback_ = [&](int type, const std::string& tag) {
        order.push_back("closed " + std::to_string(type) + " " + tag);
    };
    host::adshowdCallback_ = [&](int type, const std::string& tag) {
        order.push_back("shown " + std::to_string(type) + " " + tag);
    };
    // The first request after a registry reset gets id 1, which is the id in the result lines
    // expected below.
    int id = host::requestReward([&](bool r) {
        if (std::this_thread::get_id() != mainThread) offMain = true;
        order.push_back(std::string("listener ") + (r ? "true" : "false"));
    });
    host::showRewardAd("default", id);
    EXPECT_TRUE(desktop_host::videoOpen());
    platform.frame();
    EXPECT_EQ(order, std::vector<std::string>{"shown 2 default"});

    ASSERT_TRUE(desktop_host::pressWatch());
    EXPECT_FALSE(desktop_host::videoOpen());
    desktop_host::waitForResults();
    EXPECT_EQ(order.size(), 1u);  // nothing runs before the main thread drains
    platform.frame();
    // The true result reaches rewardAdCallback_ and then the listener, and the close follows. The
    // closing result, false for the same id 1, finds no listener any more, so the game hears one
    // answer per request.
    const std::vector<std::string> expected = {
        "shown 2 default", "result 1 1", "listener true", "closed 2 default", "result 0 1",
    };
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(offMain);
    EXPECT_FALSE(desktop_host::pressWatch());  // nothing open any more
}

TEST_F(DesktopHostTest, VideoOutcomesTable) {
    struct Case {
        const char* what;
        const char* config;  // inline JSON
        bool interstitial;
        // With 0 the host has to settle the request by itself, either by refusing it or through
        // desktop_auto_video.
        int press;  // 1 watch, 2 close, 0 none
        bool expectOpen;
        std::vector<bool> expected;
        // Type 2 belongs to showRewardAd and 3 to showRewardVideo. A refused request was never
        // shown, so it answers false without a close.
        int expectClosedType;  // -1: no awd
    };
    const Case cases[] = {
        {"video watched", "{}", false, 1, true, {true}, 2},
        {"video closed", "{}", false, 2, true, {false}, 2},
        {"interstitial watched", "{}", true, 1, true, {true}, 3},
        {"interstitial closed", "{}", true, 2, true, {false}, 3},
        {"videos switched off", R"({"desktop_video_available": false})", false, 0, false, {false}, -1},
        {"interstitials switched off", R"({"desktop_interstitial_available": false})", true, 0, false, {false}, -1},
        {"auto watch", R"({"desktop_auto_video": "watch"})", false, 0, false, {true}, 2},
        {"auto close", R"({"desktop_auto_video": "close"})", true, 0, false, {false}, 3},
    };
    std::string path = platform.writableDir() + "/case.json";
    for (const auto& c : cases) {
        // Drops the previous round's callbacks, which refer to that round's got and closedTypes.
        // The config is then written in a block of its own, so the stream is closed and flushed
        // before install reads the file.
        host::resetRegistries();
        { std::ofstream(path) << c.config; }
        // Installs over the previous round's host without uninstalling, so settings such as a
        // switched-off video must not carry over into the next case.
        ASSERT_TRUE(install(path)) << c.what;
        std::vector<bool> got;
        std::vector<int> closedTypes;
        host::adclosedCallback_ = [&](int type, const std::string&) { closedTypes.push_back(type); };
        int id = host::requestReward([&](bool r) { got.push_back(r); });
        if (c.interstitial) host::showRewardVideo("default", id);
        else host::showRewardAd("reward", id);
        // The automatic cases finish inside the show call, so no video is open here even though a
        // close of type 2 or 3 is still delivered.
        EXPECT_EQ(desktop_host::videoOpen(), c.expectOpen) << c.what;
        if (c.press == 1) desktop_host::pressWatch();
        if (c.press == 2) desktop_host::pressClose();
        deliverResults();
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(closedTypes, c.expectClosedType < 0 ? std::vector<int>{} : std::vector<int>{c.expectClosedType})
            << c.what;
        // A listener is used up by its answer, whether the video was watched, closed or refused.
        EXPECT_TRUE(host::rewardListeners_.empty()) << c.what;
    }
}

TEST_F(DesktopHostTest, ASecondRequestWhileAVideoIsOpenIsRefused) {
    ASSERT_TRUE(install());
    std::vector<std::string> got;
    int first = host::requestReward([&](bool r) { got.push_back("first " + std::to_string(r)); });
    host::showRewardAd("default", first);
    // The second request gets its own id, so its refusal cannot be taken for the first one's
    // answer.
    int second = host::requestReward([&](bool r) { got.push_back("second " + std::to_string(r)); });
    host::showRewardAd("default", second);
    deliverResults();
    // The refused request hears false straight away, while the first is still waiting on its open
    // video.
    EXPECT_EQ(got, std::vector<std::string>{"second 0"});
    EXPECT_TRUE(desktop_host::videoOpen());
    desktop_host::pressWatch();
    deliverResults();
    EXPECT_EQ(got, (std::vector<std::string>{"second 0", "first 1"}));
}

TEST_F(DesktopHostTest, OverlayButtonsAnswerTapsByNameAndBlockTheSceneBehind) {
    ASSERT_TRUE(install());
    int behind = 0;
    engine::TouchListener l;
    // Returning true claims the touch. The count stays at zero only if the overlay takes the tap
    // before the scene does.
    l.onBegan = [&](const engine::Touch&, engine::InputEvent&) {
        ++behind;
        return true;
    };
    platform.director().events().addTouchListener(std::move(l), scene.get());

    std::vector<bool> got;
    int id = host::requestReward([&](bool r) { got.push_back(r); });
    host::showRewardAd("default", id);
    // Found the way a script's "tap @host_close" finds it.
    ASSERT_TRUE(ui::inspect::screenCenterOf("host_close"));
    // The cast gives null both when the object is missing and when it is of another type, so the
    // one check below covers both.
    auto* bar = dynamic_cast<ui::ProgressBar*>(ui::inspect::findObject("host_video_bar"));
    ASSERT_NE(bar, nullptr);

    platform.tap({20, 20});  // on the shade, far from the buttons
    platform.advance(1.5);
    deliverResults();
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(desktop_host::videoOpen()) << "the video plays for 3 s";
    // 1.5 s of a 3 s video is 50 on the bar; the tolerance of 3 allows for time moving in whole
    // frames.
    EXPECT_NEAR(bar->value(), 50, 3) << "half played, half full";
    EXPECT_TRUE(got.empty());

    // 1.5 s and 1.6 s make 3.1 s, just past the end of the video, and the reward comes without a
    // press.
    platform.advance(1.6);  // played to the end: the reward is earned
    deliverResults();
    EXPECT_EQ(got, std::vector<bool>{true});
    // The overlay's objects are gone from here on, so bar must not be read again.
    EXPECT_FALSE(ui::inspect::findObject("host_close"));

    platform.tap({20, 20});  // the scene gets touches again
    EXPECT_EQ(behind, 1);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DesktopHostTest, CloseButtonAnswersFalse) {
    ASSERT_TRUE(install());
    std::vector<bool> got;
    // requestReward runs first, as an argument, and its id goes straight into the show call.
    host::showRewardVideo("default", host::requestReward([&](bool r) { got.push_back(r); }));
    auto close = ui::inspect::screenCenterOf("host_close");
    ASSERT_TRUE(close);
    platform.tap(*close);
    deliverResults();
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_FALSE(desktop_host::videoOpen());
}

TEST_F(DesktopHostTest, ToastShowsForTwoSecondsAndLetsTouchesThrough) {
    ASSERT_TRUE(install());
    int behind = 0;
    engine::TouchListener l;
    l.onBegan = [&](const engine::Touch&, engine::InputEvent&) {
        ++behind;
        return true;
    };
    platform.director().events().addTouchListener(std::move(l), scene.get());

    host::toast("No video, try later.");
    EXPECT_EQ(desktop_host::currentToast(), "No video, try later.");
    auto at = ui::inspect::screenCenterOf("host_toast");
    ASSERT_TRUE(at);
    platform.tap(*at);
    // Unlike the video overlay, a toast takes no touches: a tap at its very centre reaches the
    // scene.
    EXPECT_EQ(behind, 1);
    platform.advance(1.5);
    host::toast("Thank you for your rating.");  // replaces the first and starts its own two seconds
    // 3.0 s after the first toast and 1.5 s after the second. Had the second kept the first one's
    // clock, it would have gone at 2 s.
    platform.advance(1.5);
    EXPECT_EQ(desktop_host::currentToast(), "Thank you for your rating.");
    ui::Root* root = ui::Root::of(scene.get());
    ASSERT_NE(root, nullptr);
    int toasts = 0;
    // The comparison adds 1 for a match and 0 otherwise, so the sum counts the toast windows.
    for (auto* w : root->windows()) toasts += w->name() == "host_toast";
    EXPECT_EQ(toasts, 1);
    // Brings the second toast to 2.1 s, past its two seconds.
    platform.advance(0.6);
    EXPECT_EQ(desktop_host::currentToast(), "");
    EXPECT_FALSE(ui::inspect::findObject("host_toast"));
    // Counts toasts asked for, including the one that was replaced early.
    EXPECT_EQ(desktop_host::toastCount(), 2);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DesktopHostTest, OnQuitWithoutOverlaysQuitsAtOnceAndIsLogged) {
    // Without overlays there is nowhere to ask the question, so onQuit goes straight to the quit
    // callback.
    ASSERT_TRUE(install("", false));
    EXPECT_FALSE(desktop_host::quitRequested());
    host::onQuit();
    EXPECT_TRUE(desktop_host::quitRequested());
    EXPECT_EQ(quitCalls, 1);
    auto lines = analyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_STREQ(lines[0]["call"].GetString(), "onQuit");
}

// The quit question: Escape or "Quit" quits; "Keep playing", a tap beside
// it or any other key returns to the game; the game's own key listener
// behind never hears the keys the question takes.
TEST_F(DesktopHostTest, TheQuitQuestionQuitsOnlyWhenThePlayerSaysSo) {
    enum class Answer { EscapeAgain, QuitButton, KeepPlayingButton, TapBeside, OtherKey };
    struct Case {
        Answer answer;
        bool quits;
    };
    for (const Case c : {Case{Answer::EscapeAgain, true}, Case{Answer::QuitButton, true},
                         Case{Answer::KeepPlayingButton, false}, Case{Answer::TapBeside, false},
                         Case{Answer::OtherKey, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // The fixture's counter outlives a round, while the host is installed afresh in each one.
        quitCalls = 0;
        ASSERT_TRUE(install());
        int sceneKeys = 0;
        engine::KeyListener keys;
        keys.onReleased = [&](engine::KeyCode, engine::InputEvent&) { ++sceneKeys; };
        // The id is kept because the scene outlives the round but sceneKeys does not: the listener
        // has to be removed before its captured counter goes out of scope.
        const engine::ListenerId sceneListener =
            platform.director().events().addKeyListener(std::move(keys), scene.get());

        host::onQuit();  // what the game's back key does after saving
        platform.frame();
        ASSERT_TRUE(desktop_host::quitQuestionOpen());
        EXPECT_FALSE(desktop_host::quitRequested()) << "nothing quits without asking";
        EXPECT_EQ(quitCalls, 0);
        // A second request neither stacks another window nor counts as a yes.
        host::onQuit();  // asked again while open: still one question
        int questions = 0;
        for (auto* w : ui::Root::of(scene.get())->windows()) questions += w->name() == "host_quit";
        EXPECT_EQ(questions, 1);

        switch (c.answer) {
            case Answer::EscapeAgain: platform.key(engine::KeyCode::Back); break;
            case Answer::QuitButton: platform.tap(*ui::inspect::screenCenterOf("host_quit_yes")); break;
            case Answer::KeepPlayingButton: platform.tap(*ui::inspect::screenCenterOf("host_quit_no")); break;
            case Answer::TapBeside: platform.tap({20, 20}); break;
            case Answer::OtherKey: platform.key(engine::KeyCode::Space); break;
        }
        platform.frame();
        EXPECT_EQ(desktop_host::quitRequested(), c.quits);
        // One call for a yes, even though the game asked twice.
        EXPECT_EQ(quitCalls, c.quits ? 1 : 0);
        EXPECT_FALSE(desktop_host::quitQuestionOpen());
        if (c.answer == Answer::EscapeAgain) {
            EXPECT_EQ(sceneKeys, 0) << "the question took the back key";
        }
        platform.director().events().removeListener(sceneListener);
        desktop_host::uninstall();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DesktopHostTest, EscapeClosesTheVideoWithoutReachingTheGame) {
    ASSERT_TRUE(install());
    int sceneKeys = 0;
    engine::KeyListener keys;
    keys.onReleased = [&](engine::KeyCode, engine::InputEvent&) { ++sceneKeys; };
    platform.director().events().addKeyListener(std::move(keys), scene.get());
    std::vector<bool> got;
    host::showRewardAd("default", host::requestReward([&](bool r) { got.push_back(r); }));
    platform.frame();
    // The back key acts as the close button does: the video ends unearned and the listener hears
    // false.
    platform.key(engine::KeyCode::Back);
    deliverResults();
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_FALSE(desktop_host::videoOpen());
    EXPECT_EQ(sceneKeys, 0);
    platform.key(engine::KeyCode::Back);  // with nothing of ours open, the game hears it
    EXPECT_EQ(sceneKeys, 1);
}

TEST_F(DesktopHostTest, AStorageWarningStaysOnEveryScene) {
    // Builds its own options because the install helper does not set a storage warning.
    desktop_host::Options o;
    o.storageWarning = "Progress will not be saved: /ro cannot be written";
    ASSERT_TRUE(desktop_host::install(o));
    platform.advance(0.3);
    ASSERT_TRUE(desktop_host::bannerShown());
    auto* text = ui::inspect::findObject("host_banner");
    ASSERT_NE(text, nullptr);
    // A new scene (the loading screen gives way to the game): the banner follows.
    auto next = engine::Scene::create();
    platform.director().runScene(next);
    platform.advance(0.3);
    EXPECT_TRUE(desktop_host::bannerShown());
    // The test puts no UI on the new scene, so a root there shows that the host made one to carry
    // the banner.
    EXPECT_NE(ui::Root::of(next.get()), nullptr);
    EXPECT_NE(ui::inspect::dumpJson().find("cannot be written"), std::string::npos);
}

// A store whose saves fail or work as the test says.
class FlakyStore : public engine::MemoryStore {
public:
    // Reports whatever the test last put in state. A retry is counted but changes nothing, so a
    // failure lasts until the test clears it.
    engine::StoreHealth health() const override { return state; }
    void retrySaving() override { ++retries; }
    // Holds a failing flag and the words to show; the default value means that saves work.
    engine::StoreHealth state;
    int retries = 0;
};

TEST_F(DesktopHostTest, TheStorageLineShowsWhileSavesFailAndGoesWhenOneWorks) {
    auto owned = std::make_unique<FlakyStore>();
    // Taken before ownership moves to the director, so that the test can go on steering the store.
    // It is valid only as long as the director keeps that store.
    FlakyStore& store = *owned;
    platform.director().setStore(std::move(owned));
    ASSERT_TRUE(install());
    platform.advance(0.3);
    EXPECT_FALSE(desktop_host::bannerShown());
    EXPECT_EQ(desktop_host::storageLine(), "");

    store.state = {true, "Progress is not being saved: the disk is full"};
    // The host polls the store's health while frames run, so a change shows up after some time has
    // passed and not at the assignment itself.
    platform.advance(0.3);
    ASSERT_TRUE(desktop_host::bannerShown());
    EXPECT_NE(ui::inspect::dumpJson().find("the disk is full"), std::string::npos);
    // While failing, the host asks the store to try again about once a second.
    platform.advance(2.0);
    // About 2.3 s of failure at roughly one retry a second; the range leaves room for where the
    // first one falls.
    EXPECT_GE(store.retries, 1);
    EXPECT_LE(store.retries, 3);
    // Another fault: the line follows the store's words.
    store.state = {true, "Progress is not being saved: store.db is locked by another program"};
    platform.advance(0.3);
    EXPECT_NE(ui::inspect::dumpJson().find("locked by another program"), std::string::npos);
    // The old words must be gone too: the line is replaced, not added to.
    EXPECT_EQ(ui::inspect::dumpJson().find("the disk is full"), std::string::npos);

    store.state = {};
    platform.advance(0.3);
    EXPECT_FALSE(desktop_host::bannerShown());
    EXPECT_EQ(ui::inspect::findObject("host_banner"), nullptr);
    const int retries = store.retries;
    platform.advance(2.0);
    EXPECT_EQ(store.retries, retries);  // nothing to retry while saves work
}

TEST_F(DesktopHostTest, UninstallLeavesTheGameWithTheFallbacks) {
    ASSERT_TRUE(install());
    // Leaves a request unanswered and its video open, so uninstall has to take the overlay down in
    // the middle of play.
    int id = host::requestReward([](bool) {});
    host::showRewardAd("default", id);
    desktop_host::uninstall();
    // With no host behind them the calls still answer, with false, "{}" and 0 in place of the
    // installed defaults.
    EXPECT_FALSE(host::hasRewardAd("default"));
    EXPECT_EQ(host::getConfig(8), "{}");
    EXPECT_EQ(host::getRemoteConfigInt("mode_policy_start"), 0);
    EXPECT_FALSE(desktop_host::videoOpen());
    EXPECT_FALSE(ui::inspect::findObject("host_video_panel"));
}
