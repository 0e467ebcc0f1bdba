/*
 * Checks how RemoteConfig lays loaded JSON and single set values over its built-in defaults. Most
 * tests start from a fresh config, load a fixture file or inline text, then read values back
 * through the typed getters. Faults come at two levels: an unusable text leaves every default in
 * place, while a bad member costs only that key. The fixture routes the engine's log into a list,
 * so tests can also check that an error names its source and key.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "puzzle/remote_config.h"

using puzzle::RemoteConfig;

namespace {

// The log sink is global and captures this fixture, so it has to be replaced in TearDown, before
// the error list it writes to is destroyed.
class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setSink([this](engine::log::Level level, const std::string&, const std::string& m) {
            if (level == engine::log::Level::Error) errors.push_back(m);
        });
    }
    void TearDown() override { engine::log::setSink({}); }
    // Both pieces must occur in the same line; a path in one error and a key in another do not
    // count.
    bool anyErrorMentions(const std::string& a, const std::string& b = "") const {
        for (const auto& e : errors)
            if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors;
};

// Joined at compile time, so PT_FIXTURES_DIR has to be a string literal.
const std::string kFixtures = PT_FIXTURES_DIR "/remote_config";

}  // namespace

TEST_F(RemoteConfigTest, DefaultsCoverEveryKeyTheGameReads) {
    // Nothing is loaded here, so each getter answers from the defaults alone.
    RemoteConfig c;
    struct Case {
        const char* key;
        double value;
    };
    const Case numbers[] = {
        {"mode_policy_start", 200}, {"mode_policy_step", 50},          {"mode_policy_end", 1500},
        {"use_policy_time", 240},   {"mode_policy_revive_bonus", 150}, {"create_star_score", 300},
    };
    for (const auto& n : numbers) EXPECT_EQ(c.getInt(n.key), int(n.value)) << n.key;
    EXPECT_DOUBLE_EQ(c.getDouble("score_revive"), 0.5);
    EXPECT_TRUE(c.getBool("has_revive"));
    EXPECT_TRUE(c.getBool("box"));
    // We are the operator here, and we ship both modes.
    EXPECT_TRUE(c.getBool("challenge_entry"));
    EXPECT_TRUE(c.getBool("desktop_video_available"));
    EXPECT_FALSE(c.getBool("desktop_interstitial_available")) << "the revive video is one the player asks for";
    EXPECT_TRUE(c.getBool("challenge_entry")) << "our own hosts ship both modes";
    EXPECT_EQ(c.getText("desktop_version"), "1.0.0");
    EXPECT_EQ(c.getText("desktop_auto_video"), "") << "videos show their panel";
    // Unknown keys: the host's answers for keys it does not know.
    EXPECT_FALSE(c.getBool("nope"));
    EXPECT_EQ(c.getInt("nope"), 0);
    EXPECT_EQ(c.getDouble("nope"), 0.0);
}

TEST_F(RemoteConfigTest, FileValuesOverrideTheirKeysOnly) {
    RemoteConfig c;
    // Asserted, since the reads below mean nothing if the file was not applied.
    ASSERT_TRUE(c.loadFile(kFixtures + "/config_good.json"));
    EXPECT_DOUBLE_EQ(c.getDouble("score_revive"), 0.8);
    EXPECT_FALSE(c.getBool("has_revive"));
    EXPECT_EQ(c.getInt("mode_policy_end"), 900);
    EXPECT_FALSE(c.getBool("box"));  // 0 switches a boolean off
    EXPECT_EQ(c.getText("desktop_version"), "2.3.1");
    // A key without a default is stored and answered as well, and the empty error list below shows
    // that it is not logged as an error.
    EXPECT_EQ(c.getInt("new_experiment"), 17);
    EXPECT_EQ(c.getInt("mode_policy_start"), 200);
    EXPECT_TRUE(errors.empty());
    // A second load goes over the first on the same object, so values may come from several
    // sources in turn.
    ASSERT_TRUE(c.loadText(R"({"challenge_entry": false})", "a test"));
    EXPECT_FALSE(c.getBool("challenge_entry"));
}

TEST_F(RemoteConfigTest, UnusableFilesKeepEveryDefaultAndNameTheFile) {
    for (const char* name : {"config_malformed.json", "config_not_object.json", "does_not_exist.json"}) {
        // Cleared along with the fresh config, so that a message or a changed value can only come
        // from this pass's file.
        errors.clear();
        RemoteConfig c;
        std::string path = kFixtures + "/" + name;
        EXPECT_FALSE(c.loadFile(path)) << name;
        EXPECT_TRUE(anyErrorMentions(path)) << name;
        EXPECT_DOUBLE_EQ(c.getDouble("score_revive"), 0.5) << name;
        EXPECT_TRUE(c.getBool("box")) << name;
    }
}

TEST_F(RemoteConfigTest, WrongTypedKeysKeepTheirDefaultsAndTheRestApplies) {
    RemoteConfig c;
    std::string path = kFixtures + "/config_wrong_types.json";
    // Wrong types do not fail the load: it returns true, and mode_policy_start reading 40 instead
    // of 200 proves that the good members were applied.
    EXPECT_TRUE(c.loadFile(path));
    EXPECT_DOUBLE_EQ(c.getDouble("score_revive"), 0.5);
    EXPECT_TRUE(c.getBool("has_revive"));
    EXPECT_EQ(c.getText("desktop_version"), "1.0.0");
    EXPECT_EQ(c.getInt("mode_policy_start"), 40);
    EXPECT_FALSE(c.has("nested"));
    // The quotes around the key keep it from matching as part of a longer name.
    for (const char* key : {"score_revive", "has_revive", "desktop_version", "nested"})
        EXPECT_TRUE(anyErrorMentions(path, std::string("\"") + key + "\"")) << key;
}

TEST_F(RemoteConfigTest, DeeplyNestedFilesKeepEveryDefault) {
    // Deep enough to overflow the stack of a recursive parser.
    constexpr size_t kDepth = 200000;
    // Both texts are well formed, with every bracket closed, so depth alone is the reason to
    // reject them. Reaching the checks is part of the test, as a stack overflow would end the
    // process.
    std::string objects;
    for (size_t i = 0; i < kDepth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(kDepth, '}');
    const std::string arrays = std::string(kDepth, '[') + std::string(kDepth, ']');
    for (const std::string& text : {arrays, objects}) {
        errors.clear();
        RemoteConfig c;
        c.loadText(text, "deep.json");
        EXPECT_TRUE(anyErrorMentions("deep.json"));
        EXPECT_DOUBLE_EQ(c.getDouble("score_revive"), 0.5);
        EXPECT_FALSE(c.has("a"));
    }
}

TEST_F(RemoteConfigTest, IntegersAreTruncatedAndClampedNeverUndefined) {
    RemoteConfig c;
    // Fractions are cut toward zero, so -2.9 gives -2 and not -3. Converting a double outside
    // int's range is undefined in C++, so the limits must be applied before the cast: 1e12 gives
    // INT_MAX and -1e12 gives INT_MIN. A JSON true reads as 1.
    ASSERT_TRUE(c.loadText(R"({"a": 2.9, "b": -2.9, "c": 1e12, "d": -1e12, "e": 1e300, "f": true})", "inline"));
    EXPECT_EQ(c.getInt("a"), 2);
    EXPECT_EQ(c.getInt("b"), -2);
    EXPECT_EQ(c.getInt("c"), INT_MAX);
    EXPECT_EQ(c.getInt("d"), INT_MIN);
    EXPECT_EQ(c.getInt("e"), INT_MAX);
    EXPECT_EQ(c.getInt("f"), 1);
}

TEST_F(RemoteConfigTest, FaultsOfSingleKeysAreKeptAsProblemsWithASuggestion) {
    RemoteConfig c;
    ASSERT_TRUE(c.loadText(R"({"mode_policy_strat": 600, "score_revive": "1.0", "box": null, "new_key": 1})", "t.json"));
    // Asserted because the checks below index the list up to 3.
    ASSERT_EQ(c.problems().size(), 4u);
    using What = RemoteConfig::Problem::What;
    // Members in the file's order.
    EXPECT_EQ(c.problems()[0].what, What::UnknownKey);
    EXPECT_EQ(c.problems()[0].message, "t.json: unknown key \"mode_policy_strat\" (did you mean \"mode_policy_start\"?)");
    EXPECT_EQ(c.problems()[1].what, What::WrongType);
    EXPECT_EQ(c.problems()[1].message, "t.json: key \"score_revive\" must be a number");
    EXPECT_EQ(c.problems()[2].message, "t.json: key \"box\" must be a boolean");
    EXPECT_EQ(c.problems()[3].message, "t.json: unknown key \"new_key\"");
    // The host's tolerance is unchanged: the unknown keys are answered, the
    // wrong types keep their defaults.
    EXPECT_EQ(c.getInt("mode_policy_strat"), 600);
    // The suggestion is only text: 600 stays under the misspelt key, and the key it resembles
    // keeps its default of 200.
    EXPECT_EQ(c.getInt("mode_policy_start"), 200);
    EXPECT_DOUBLE_EQ(c.getDouble("score_revive"), 0.5);

    // Two swapped letters, one missing, one extra and two extra still find their key;
    // new_experiment is too far from every known key to get a suggestion.
    const struct {
        const char* key;
        const char* nearest;
    } near[] = {
        {"mode_policy_strat", "mode_policy_start"}, {"score_reviv", "score_revive"}, {"has_revives", "has_revive"},
        {"boxes", "box"},                           {"new_experiment", ""},          {"", ""},
    };
    for (const auto& n : near) EXPECT_EQ(RemoteConfig::nearestKnownKey(n.key), n.nearest) << n.key;
}

TEST_F(RemoteConfigTest, SettingsListEveryValueAndWhichAreOffTheirDefaults) {
    RemoteConfig c;
    c.setNumber("mode_policy_start", 600);
    c.setNumber("has_revive", 0);       // a boolean takes "not zero"
    // isDefault compares values, not whether a key was set, so this one must not show up among the
    // changes.
    c.setNumber("score_revive", 0.5);   // the default again
    c.setNumber("experiment", 2.25);
    EXPECT_FALSE(c.getBool("has_revive"));
    const auto settings = c.settings();
    // One more than the defaults, for experiment. Known keys come first and the added one last,
    // which also fixes the order of the text built below.
    ASSERT_EQ(settings.size(), RemoteConfig::defaults().size() + 1);
    EXPECT_EQ(settings.front().key, "mode_policy_start");
    EXPECT_EQ(settings.back().key, "experiment");
    std::string changed;
    for (const auto& s : settings)
        if (!s.isDefault) changed += s.key + "=" + s.value + " ";
    EXPECT_EQ(changed, "mode_policy_start=600 has_revive=false experiment=2.25 ");
    EXPECT_EQ(RemoteConfig::numberText(0.1), "0.1");
    EXPECT_EQ(RemoteConfig::numberText(1500), "1500");
    // One third takes 16 digits to read back as the same double, while 0.1 needs just one: the
    // text is as short as the value allows.
    EXPECT_EQ(RemoteConfig::numberText(1.0 / 3), "0.3333333333333333");
}
