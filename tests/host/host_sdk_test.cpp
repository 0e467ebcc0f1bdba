/*
 * Drives the game-side calls in `host` against a fake host kept in the process-wide Java bridge
 * registry. A test registers canned answers through the fixture, makes the calls, then compares
 * the recorded call lines and returned values with what it expects. Registration has to come
 * before the call, because a call that finds no method takes its fallback instead. Recorded lines
 * and logged errors collect in the fixture object, which googletest creates anew for each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/callbacks.h"
#include "host/host_sdk.h"
#include "platform/engine/log.h"
#include "platform/javabridge/registry.h"

using javabridge::Value;

namespace {

class HostSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        javabridge::registry().clear();
        host::resetRegistries();
        // The sink keeps a pointer to this fixture, so TearDown has to replace it before the
        // object is destroyed. Only Error messages are kept; a warning about an absent method
        // would not fail a test.
        engine::log::setSink([this](engine::log::Level level, const std::string&, const std::string& m) {
            if (level == engine::log::Level::Error) errors.push_back(m);
        });
    }
    void TearDown() override {
        engine::log::setSink({});
        javabridge::registry().clear();
        host::resetRegistries();
    }

    // Registers a fake host method that records "name(args)" and answers `result`.
    void answer(const host::HostMethod& m, Value result) {
        // The handler holds its own copies of the method and the answer because it outlives this
        // call, and it returns a copy each time, so repeated calls get the same answer. It also
        // points at the fixture, which is why TearDown clears the registry.
        javabridge::registry().add(m.cls, m.name, m.sig, [this, m, result](const std::vector<Value>& args) {
            std::string line = std::string(m.name) + "(";
            for (size_t i = 0; i < args.size(); ++i) {
                if (i) line += ",";
                // Strings are quoted and numbers are not, so the text "3" and the number 3 give
                // different lines. Booleans need their own branch because std::to_string would
                // print them as 1 or 0. The arguments "default" and 3 end up as
                // showRewardVideo("default",3).
                std::visit([&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::string>) line += '"' + v + '"';
                    else if constexpr (std::is_same_v<T, bool>) line += v ? "true" : "false";
                    else if constexpr (std::is_same_v<T, javabridge::Void>) line += "void";
                    else line += std::to_string(v);
                }, args[i]);
            }
            calls.push_back(line + ")");
            return result;
        });
    }

    std::vector<std::string> calls;
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(HostSdkTest, EveryQueryFallsBackWhenTheHostLacksIt) {
    struct Case {
        const char* what;
        std::function<std::string()> call;
        std::string expected;
    };
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    const Case cases[] = {
        {"hasRewardAd(tag)", [&] { return b(host::hasRewardAd("default")); }, "false"},
        {"hasRewardAd()", [&] { return b(host::hasRewardAd()); }, "false"},
        {"hasRewardedInterstitial", [&] { return b(host::hasRewardedInterstitial()); }, "false"},
        {"getRemoteConfigBoolean", [&] { return b(host::getRemoteConfigBoolean("box")); }, "false"},
        {"getRemoteConfigDouble", [] { return std::to_string(host::getRemoteConfigDouble("score_revive")); },
         std::to_string(0.0)},
        {"getRemoteConfigInt", [] { return std::to_string(host::getRemoteConfigInt("mode_policy_end")); }, "0"},
        {"getConfig", [] { return host::getConfig(8); }, "{}"},
    };
    // Nothing was registered after SetUp cleared the registry, so each call runs into an absent
    // method here. The double is compared as std::to_string text, which is 0.000000.
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_TRUE(errors.empty());
}

TEST_F(HostSdkTest, ActionsWithoutAHostDoNothingAndKeepTheRewardListener) {
    int id = host::requestReward([](bool) {});
    host::showRewardAd("default", id);
    host::showRewardVideo("default", id);
    host::trackEvent("round_1");
    host::track("pause_click");
    host::toast("No video, try later.");
    host::share();
    host::rate();
    host::onQuit();
    EXPECT_TRUE(errors.empty());
    // The show calls reached no host, and neither of them took the listener out of the map: the id
    // returned by requestReward still has its entry.
    EXPECT_EQ(host::rewardListeners_.count(id), 1u);
}

TEST_F(HostSdkTest, EachOperationReachesItsMethodWithTheGameArguments) {
    namespace m = host::methods;
    answer(m::showRewardVideo, javabridge::Void{});
    answer(m::showRewardAd, javabridge::Void{});
    answer(m::trackEvent, javabridge::Void{});
    answer(m::track, javabridge::Void{});
    answer(m::toast, javabridge::Void{});
    answer(m::share, javabridge::Void{});
    answer(m::rate, javabridge::Void{});
    answer(m::onQuit, javabridge::Void{});
    host::showRewardVideo("default", 3);
    host::showRewardAd("reward", 4);
    host::trackEvent("round_revived");
    host::trackEvent("daily_start", "show_2");
    host::track("round_all_start_today");
    host::toast("No video, try later.");
    host::share();
    host::rate();
    host::onQuit();
    // The order counts, since `calls` grows in the order the methods are reached. trackEvent with
    // one argument reaches the same two-string method as the longer form, with "default,default"
    // filled in as the second text.
    const std::vector<std::string> expected = {
        R"(showRewardVideo("default",3))",
        R"(showRewardAd("reward",4))",
        R"(trackEvent("round_revived","default,default"))",
        R"(trackEvent("daily_start","show_2"))",
        R"(track("round_all_start_today"))",
        R"(toast("No video, try later."))",
        "share()",
        "rate()",
        "onQuit()",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(errors.empty());
}

TEST_F(HostSdkTest, QueriesReturnTheHostAnswerUnchecked) {
    namespace m = host::methods;
    // This descriptor is the overload taking a tag. The recorded line still reads hasRewardAd,
    // because the line uses the Java name and not the C++ constant.
    answer(m::hasRewardAdTag, true);
    answer(m::hasRewardedInterstitial, true);
    answer(m::getRemoteConfigBoolean, true);
    answer(m::getRemoteConfigDouble, -2.5);
    answer(m::getRemoteConfigInt, int32_t(-7));  // out of any sensible range, used as given
    answer(m::getConfig, std::string("1.2.0"));
    EXPECT_TRUE(host::hasRewardAd("default"));
    EXPECT_TRUE(host::hasRewardedInterstitial());
    EXPECT_TRUE(host::getRemoteConfigBoolean("has_revive"));
    EXPECT_EQ(host::getRemoteConfigDouble("score_revive"), -2.5);
    EXPECT_EQ(host::getRemoteConfigInt("unknown_key"), -7);
    EXPECT_EQ(host::getConfig(8), "1.2.0");
    const std::vector<std::string> expected = {
        R"(hasRewardAd("default"))",       R"(hasRewardedInterstitial())",
        R"(getRemoteConfigBoolean("has_revive"))", R"(getRemoteConfigDouble("score_revive"))",
        R"(getRemoteConfigInt("unknown_key"))",    "getConfig(8)",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(HostSdkTest, TheTwoHasRewardAdOverloadsAreSeparateMethods) {
    // Lookup goes by signature as well as name, so registering the form without arguments leaves
    // the tagged call at its fallback, false.
    answer(host::methods::hasRewardAd, true);  // only "()Z"
    EXPECT_TRUE(host::hasRewardAd());
    EXPECT_FALSE(host::hasRewardAd("default"));
}

TEST_F(HostSdkTest, GetConfigWithNoTextIsEmptyNotTheMissingDefault) {
    // A registered method that answers with an empty string has still answered, so that string is
    // passed on. The "{}" fallback is for an absent method only.
    answer(host::methods::getConfig, std::string());
    EXPECT_EQ(host::getConfig(8), "");
}

TEST_F(HostSdkTest, ShowRewardVideoLivesOnTheActivityClass) {
    // Registered on HostBridge instead: the game must not find it there.
    javabridge::registry().add(host::kHostBridgeClass, "showRewardVideo", "(Ljava/lang/String;I)V",
                               [this](const std::vector<Value>&) {
                                   calls.push_back("wrong class");
                                   return Value(javabridge::Void{});
                               });
    // Name and signature match the registered entry and only the class differs, so a line in
    // `calls` would mean the lookup had ignored the class.
    host::showRewardVideo("default", 1);
    EXPECT_TRUE(calls.empty());
}
