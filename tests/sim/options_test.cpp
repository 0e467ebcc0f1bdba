// The simulator's command line: accepted forms and the errors that name the
// bad argument.
#include <gtest/gtest.h>

#include "sim/sim_options.h"

namespace {

using sim::BotKind;
using sim::parseOptions;

// Feeds argument lists, without a program name, to parseOptions and checks the outcome: options
// are present on success, and otherwise error names the argument at fault. Accepted lists are
// compared field by field, refused ones by a piece of their message. The last test reads the usage
// text instead and checks that it marks optional arguments as such.
TEST(SimOptions, ReadsEveryOption) {
    // The seed is 2^64 - 1, the largest 64-bit value, which a signed or floating-point parse would
    // not keep. Options given twice add up: both bot lists and both configuration files count.
    const auto r = parseOptions({"--games", "250", "--seed", "18446744073709551615", "--bot", "random,order",
                                 "--bot", "random", "--host-config", "a.json", "--host-config", "b.json",
                                 "--no-revive", "--csv", "out.csv", "--html", "out.html", "--threads", "3",
                                 "--move-seconds", "2.5", "--revive-seconds", "0", "--games-played", "7",
                                 "--best-score", "900", "--max-placements", "50", "--quiet"});
    // Stops here on failure, since the next line dereferences the optional.
    ASSERT_TRUE(r.options) << r.error;
    const sim::Options& o = *r.options;
    EXPECT_EQ(o.games, 250);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.bots, (std::vector<BotKind>{BotKind::Random, BotKind::Order}));  // repeats dropped
    EXPECT_EQ(o.configs, (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_FALSE(o.revive);
    EXPECT_EQ(o.csv, "out.csv");
    EXPECT_EQ(o.html, "out.html");
    EXPECT_EQ(o.threads, 3);
    EXPECT_DOUBLE_EQ(o.moveSeconds, 2.5);
    // Zero is a valid duration; the refusals below start at negative values.
    EXPECT_DOUBLE_EQ(o.reviveSeconds, 0);
    EXPECT_EQ(o.gamesPlayed, 7);
    EXPECT_EQ(o.bestScore, 900);
    EXPECT_EQ(o.maxPlacements, 50);
    EXPECT_TRUE(o.quiet);
}

TEST(SimOptions, DefaultsToOneGreedyRunOnTheHostDefaults) {
    const auto r = parseOptions({});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->bots, std::vector<BotKind>{BotKind::Greedy});
    EXPECT_TRUE(r.options->configs.empty());
    EXPECT_TRUE(r.options->revive);
    // The command line refuses --threads 0, so a 0 here tells that no count was given.
    EXPECT_EQ(r.options->threads, 0);
}

TEST(SimOptions, RefusesBadArgumentsNamingThem) {
    // Several rows guard against lax parsing. "12x" must not be read as 12, and "greedy," ends in
    // an empty second name, which is refused like any unknown bot. "nan" parses as a double but is
    // false in every ordered comparison, so a plain test for below zero would let it through. A
    // target is tried with no --vary and with two, because it needs exactly one.
    const struct {
        std::vector<std::string> args;
        std::string inError;
    } cases[] = {
        {{"--games"}, "--games needs a value"},
        {{"--games", "0"}, "--games"},
        {{"--games", "12x"}, "\"12x\""},
        {{"--games", "-5"}, "--games"},
        {{"--seed", "-1"}, "--seed"},
        {{"--threads", "0"}, "--threads"},
        {{"--bot", "smart"}, "unknown bot \"smart\""},
        {{"--bot", "greedy,"}, "unknown bot \"\""},
        {{"--move-seconds", "nan"}, "--move-seconds"},
        {{"--move-seconds", "-1"}, "--move-seconds"},
        {{"--host-config", ""}, "--host-config"},
        {{"--frobnicate"}, "unknown argument \"--frobnicate\""},
        {{"--vary", "mode_policy_strat=0:10"}, "did you mean \"mode_policy_start\"?"},
        {{"--mode", "arcade"}, "neither classic nor challenge"},
        {{"--target", "score_mean=3000"}, "exactly one --vary"},
        {{"--target", "score_mean=3000", "--vary", "score_revive=0:1", "--vary", "box=0:1"}, "exactly one --vary"},
        {{"--target", "scor_mean=3000", "--vary", "score_revive=0:1"}, "unknown metric \"scor_mean\""},
        {{"--target", "score_mean=lots", "--vary", "score_revive=0:1"}, "METRIC=VALUE"},
    };
    for (const auto& c : cases) {
        const auto r = parseOptions(c.args);
        EXPECT_FALSE(r.options) << c.args[0];
        // Only a fragment is compared, so the rest of the wording can change freely.
        EXPECT_NE(r.error.find(c.inError), std::string::npos) << r.error;
    }
}

TEST(SimOptions, SweepsTargetsLeniencyAndTheMode) {
    // The target splits at its equals sign into the metric placements_p50 and the number 250.
    const auto r = parseOptions({"--vary", "mode_policy_start=0:800:200", "--target", "placements_p50=250",
                                 "--lenient", "--mode", "challenge"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->challenge);
    ASSERT_EQ(r.options->vary.size(), 1u);
    EXPECT_EQ(r.options->vary[0].key, "mode_policy_start");
    EXPECT_EQ(r.options->targetMetric, "placements_p50");
    EXPECT_DOUBLE_EQ(r.options->targetValue, 250);
    EXPECT_TRUE(r.options->lenient);
}

TEST(SimOptions, UsageShowsOptionsWithDefaultsAsOptional) {
    // Should no option description follow the synopsis, find gives npos and substr keeps the whole
    // text.
    const std::string usage = sim::usage();
    // The synopsis: the lines before the first option's description.
    const std::string synopsis = usage.substr(0, usage.find("\n  --"));
    // The last two fragments stay open because their values are not pinned here.
    for (const char* option : {"[--games N]", "[--seed S]", "[--bot ", "[--mode "})
        EXPECT_NE(synopsis.find(option), std::string::npos) << synopsis;
    // Searches the whole usage text, so the unbracketed form must not turn up in an example
    // either.
    EXPECT_EQ(usage.find(" --games N --seed"), std::string::npos);
}

}  // namespace
