// The configurations of a run: a misspelt key or a value of the wrong type
// refuses the file (naming the key and the nearest known one) unless
// --lenient; the sweeps' values and grids.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "sim/configurations.h"

namespace {

// Reads small configuration files and sweep texts and checks both the accepted values and the
// wording of the refusals. The first test writes each file through file() into a directory of its
// own process and hands the path to loadRemoteValues, once strict and once lenient. The second
// works on texts alone: parseAxis turns one into an axis, and gridPoints combines axes into
// points. Around each test the fixture silences the log and afterwards deletes the directory.
class SimConfigurations : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setSink([](engine::log::Level, const std::string&, const std::string&) {});
    }
    void TearDown() override {
        engine::log::setSink({});
        // remove_all accepts a path that does not exist, so the axis test, which writes no file,
        // passes through here without an error.
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir);
        const std::string path = (dir / name).string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the reader opens the path.
        std::ofstream(path) << text;
        return path;
    }
    // The process id keeps test processes running side by side apart; otherwise one TearDown could
    // delete another's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sim_configurations_" + std::to_string(::getpid()));
};

TEST_F(SimConfigurations, StrictReadingRefusesWhatTheHostWouldSilentlyIgnore) {
    const struct {
        const char* name;
        const char* text;
        // Every part must occur in the one message, so type.json, with two faults, also checks
        // that reading goes on after the first.
        std::vector<std::string> inError;  // empty: accepted
    } cases[] = {
        {"typo.json", R"({"mode_policy_strat": 600})",
         {"typo.json", "unknown key \"mode_policy_strat\"", "did you mean \"mode_policy_start\"?", "--lenient"}},
        {"type.json", R"({"score_revive": "1.0", "has_revive": [1]})",
         {"key \"score_revive\" must be a number", "key \"has_revive\" must be a boolean"}},
        {"far.json", R"({"completely_else": 1})", {"unknown key \"completely_else\""}},
        {"good.json", R"({"mode_policy_start": 600, "has_revive": 0, "score_revive": 1})", {}},
    };
    for (const auto& c : cases) {
        const std::string path = file(c.name, c.text);
        puzzle::RemoteConfig strict, lenient;
        std::string error, lenientError;
        EXPECT_EQ(sim::loadRemoteValues(path, false, strict, error), c.inError.empty()) << c.name << ": " << error;
        for (const std::string& part : c.inError) EXPECT_NE(error.find(part), std::string::npos) << error;
        // No known key is close to this one, so the message must offer no suggestion; inError can
        // only demand text, not forbid it.
        if (std::string(c.name) == "far.json") {
            EXPECT_EQ(error.find("did you mean"), std::string::npos) << error;
        }
        // --lenient: the game's own tolerance (the file applies, faults keep their defaults).
        EXPECT_TRUE(sim::loadRemoteValues(path, true, lenient, lenientError)) << lenientError;
    }
    // Leniency covers what a file says, not its absence: the same flag that accepted typo.json
    // fails here.
    puzzle::RemoteConfig c;
    std::string error;
    EXPECT_FALSE(sim::loadRemoteValues((dir / "missing.json").string(), true, c, error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}

TEST_F(SimConfigurations, AxesGiveTheirValuesAndMakeGrids) {
    std::string error;
    const auto start = sim::parseAxis("mode_policy_start=0:800:200", error);
    ASSERT_TRUE(start) << error;
    EXPECT_EQ(start->values(), (std::vector<double>{0, 200, 400, 600, 800}));
    EXPECT_TRUE(start->whole());
    // Tenths land on their decimals; no step: five values.
    const auto revive = sim::parseAxis("score_revive=0.1:0.5:0.1", error);
    // In doubles 0.1 + 0.2 is slightly more than 0.3, so the third value would print a long tail
    // if valueText did not round it.
    ASSERT_TRUE(revive) << error;
    EXPECT_EQ(revive->values().size(), 5u);
    EXPECT_EQ(sim::valueText(revive->values()[2]), "0.3");
    EXPECT_EQ(sim::parseAxis("use_policy_time=0:100", error)->values(), (std::vector<double>{0, 25, 50, 75, 100}));
    // The last axis varies fastest: 5 starts times 2 revive values give 10 points, and point 9 = 4
    // * 2 + 1 pairs the fifth start, 800, with 1.
    const auto grid = sim::gridPoints({*start, *sim::parseAxis("has_revive=0:1:1", error)});
    ASSERT_EQ(grid.size(), 10u);
    EXPECT_EQ(grid[0], (std::vector<double>{0, 0}));
    EXPECT_EQ(grid[1], (std::vector<double>{0, 1}));
    EXPECT_EQ(grid[9], (std::vector<double>{800, 1}));
    // No axes give one point without coordinates, not an empty grid.
    EXPECT_EQ(sim::gridPoints({}), std::vector<std::vector<double>>{{}});

    const struct {
        const char* text;
        const char* inError;
    } bad[] = {
        {"mode_policy_strat=0:10", "did you mean \"mode_policy_start\"?"},
        {"desktop_version=1:2", "is a text"},
        {"mode_policy_start=10:0", "FROM < TO"},
        {"mode_policy_start=0:10:0", "STEP > 0"},
        {"mode_policy_start=0:x", "FROM:TO"},
        {"mode_policy_start", "KEY=FROM:TO"},
        {"has_revive=0:2", "0:1"},
    };
    // The rows share one error string, so a refusal that left it untouched would still show the
    // row before and fail the search.
    for (const auto& b : bad) {
        EXPECT_FALSE(sim::parseAxis(b.text, error)) << b.text;
        EXPECT_NE(error.find(b.inError), std::string::npos) << b.text << ": " << error;
    }
}

}  // namespace
