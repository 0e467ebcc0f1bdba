// The web host: the query string as remote values, analytics to a sink,
// video results on the main thread.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <thread>
#include <vector>

#include "host/callbacks.h"
#include "host/host_sdk.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/hosts/desktop/desktop_host.h"
#include "platform/hosts/web/web_host.h"
#include "tests/support/remote_table_check.h"

namespace {

TEST(WebHostQueryTest, QueryValuesBecomeAJsonObject) {
    // Values that are valid JSON booleans or numbers stay bare, as 1e3 does. Near misses such as
    // 012, +1, .5 and 1.0.0 become strings. Of a repeated key the first value counts, an empty key
    // is dropped, and a key without "=" gets an empty string. The keys seed, automate and config
    // don't reach the object.
    struct Case {
        const char* query;
        const char* json;
    } cases[] = {
        {"", "{}"},
        {"?", "{}"},
        {"?has_revive=false&box=true", R"({"has_revive":false,"box":true})"},
        {"score_revive=0.25&mode_policy_end=-3&n=1e3", R"({"score_revive":0.25,"mode_policy_end":-3,"n":1e3})"},
        {"?v=1.0.0&w=012&x=%2B1&y=.5&z=", R"({"v":"1.0.0","w":"012","x":"+1","y":".5","z":""})"},
        {"?desktop_auto_video=watch+now&q=%22a%26b%22&bad=%zz", R"({"desktop_auto_video":"watch now","q":"\"a&b\"","bad":"%zz"})"},
        {"?seed=7&automate=1&config=x.json&k=1", R"({"k":1})"},
        {"?k=1&k=2&&=5&flag", R"({"k":1,"flag":""})"},
    };
    for (const Case& c : cases) {
        const std::string json = web_host::queryToJson(c.query);
        EXPECT_EQ(json, c.json) << c.query;
        // The comparison above only shows that the text equals the expected one; parsing it shows
        // that the result is well-formed JSON.
        rapidjson::Document d;
        d.Parse(json.c_str());
        EXPECT_FALSE(d.HasParseError()) << c.query;
    }
}

class WebHostTest : public ::testing::Test {
protected:
    // The registries are process-wide, so each test starts by emptying them, and one frame has run
    // with the scene before its body begins.
    void SetUp() override {
        host::resetRegistries();
        scene = engine::Scene::create();
        platform.director().runScene(scene);
        platform.frame();
    }
    void TearDown() override {
        web_host::uninstall();
        host::resetRegistries();
        // A test's sink refers to a vector local to that test, so it must not stay installed for
        // the next one.
        engine::log::setSink({});
    }
    // Declared before the scene, so the scene reference is released first and the platform is
    // destroyed last.
    headless::HeadlessPlatform platform;
    engine::Ref<engine::Scene> scene;
};

TEST_F(WebHostTest, ABuiltPageWithoutAQueryAnswersTheTable) {
    web_host::Options o;
    o.configFile = PT_WEB_HOST_CONFIG;  // the host-config.json a built page starts with
    ASSERT_TRUE(web_host::install(o));
    EXPECT_EQ(testsupport::answersApartFromTheTable(), std::vector<std::string>{});
}

TEST_F(WebHostTest, TheQueryIsLaidOverTheDefaultsAndAnalyticsGoToTheSink) {
    std::vector<std::string> lines;
    web_host::Options o;
    // One number that overrides its default, one flag that turns video off, and one text where an
    // integer is wanted.
    o.query = "?score_revive=0.9&desktop_video_available=false&mode_policy_start=nope";
    o.analyticsSink = [&](const std::string& line) { lines.push_back(line); };
    std::vector<std::string> errors;
    engine::log::setSink([&](engine::log::Level level, const std::string&, const std::string& m) {
        // Other levels are ignored, so the count below covers errors only.
        if (level == engine::log::Level::Error) errors.push_back(m);
    });
    EXPECT_TRUE(web_host::install(o)) << "a wrong type for one key still installs";
    EXPECT_DOUBLE_EQ(host::getRemoteConfigDouble("score_revive"), 0.9);
    EXPECT_FALSE(host::hasRewardAd("default"));
    EXPECT_EQ(host::getRemoteConfigInt("mode_policy_start"), 200) << "the wrong type keeps the default";
    // Stops the test here unless there is exactly one error, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("mode_policy_start"), std::string::npos);

    // Called without a value, so the record checked below shows the default argument,
    // "default,default".
    host::trackEvent("round_1");
    host::share();
    ASSERT_EQ(lines.size(), 2u);
    rapidjson::Document d;
    d.Parse(lines[0].c_str());
    ASSERT_TRUE(d.IsObject()) << lines[0];
    EXPECT_STREQ(d["call"].GetString(), "trackEvent");
    EXPECT_STREQ(d["name"].GetString(), "round_1");
    EXPECT_STREQ(d["value"].GetString(), "default,default");
    // A record holds no line break, so a sink can write one record per line.
    EXPECT_EQ(lines[1].find('\n'), std::string::npos);
}

TEST_F(WebHostTest, AWatchedVideoIsDeliveredWithoutAThread) {
    web_host::Options o;
    bool quit = false;
    o.onQuit = [&] { quit = true; };
    ASSERT_TRUE(web_host::install(o));
    std::vector<std::string> order;
    const auto mainThread = std::this_thread::get_id();
    bool offMain = false;
    // The returned id ties the listener to the video: showRewardAd gets the same id, and the
    // result comes back under it.
    const int id = host::requestReward([&](bool r) {
        // Or-assignment keeps the flag set once any run happens on another thread.
        offMain |= std::this_thread::get_id() != mainThread;
        order.push_back(std::string("listener ") + (r ? "true" : "false"));
    });
    host::showRewardAd("default", id);
    // The watch button can only be pressed on an open video, so the test stops here if none
    // opened.
    ASSERT_TRUE(desktop_host::videoOpen());
    ASSERT_TRUE(desktop_host::pressWatch());
    platform.frame();  // the natives' queued work runs on the next frame
    // Comparing the whole vector also shows that the listener ran exactly once.
    EXPECT_EQ(order, std::vector<std::string>{"listener true"});
    EXPECT_FALSE(offMain);
    host::onQuit();
    EXPECT_TRUE(quit);
}

}  // namespace
