// Runs of the simulator on the game's rules: the same arguments give the
// same figures at any thread count, configurations are compared on the same
// games, and what the remote values and the revive choice change shows.
#include <gtest/gtest.h>

#include "platform/backends/headless/headless_platform.h"
#include "puzzle/shape_catalogue.h"
#include "sim/classic_driver.h"
#include "sim/runner.h"

namespace {

class SimRun : public ::testing::Test {
protected:
    void SetUp() override {
        platform = std::make_unique<headless::HeadlessPlatform>();
        ShapeCatalogue::load("ModesRowCol.json");
        ASSERT_GE(ShapeCatalogue::modes.size(), 34u);
    }
    void TearDown() override {
        platform.reset();
    }

    static sim::GameSettings settings(const std::string& name, const std::string& json) {
        sim::GameSettings s;
        s.name = name;
        auto remote = std::make_shared<puzzle::RemoteConfig>();
        EXPECT_TRUE(remote->loadText(json, name));
        s.remote = remote;
        return s;
    }

    std::unique_ptr<headless::HeadlessPlatform> platform;
};

bool sameRecords(const sim::JobResult& a, const sim::JobResult& b) {
    if (a.games.size() != b.games.size()) return false;
    for (size_t i = 0; i < a.games.size(); ++i) {
        const sim::GameRecord &x = a.games[i], &y = b.games[i];
        if (x.score != y.score || x.placements != y.placements || x.trays != y.trays ||
            x.helpedTrays != y.helpedTrays || x.revived != y.revived || x.clears != y.clears ||
            x.stuckTrays != y.stuckTrays || x.end != y.end)
            return false;
    }
    return a.curve.scoreSum == b.curve.scoreSum && a.curve.games == b.curve.games;
}

TEST_F(SimRun, SameFiguresAtAnyThreadCount) {
    sim::RunPlan plan;
    plan.configs = {settings("a", "{}"), settings("b", R"({"mode_policy_end": 0})")};
    plan.bots = {sim::BotKind::Random, sim::BotKind::Greedy};
    plan.games = 24;
    plan.seed = 99;
    plan.threads = 1;
    const auto one = sim::run(plan, sim::makeClassicDriver);
    plan.threads = 5;
    std::atomic<long> done{0};
    const auto five = sim::run(plan, sim::makeClassicDriver, &done);
    EXPECT_EQ(done.load(), 4 * 24);
    ASSERT_EQ(one.size(), 4u);
    for (size_t j = 0; j < one.size(); ++j) {
        EXPECT_EQ(one[j].config, five[j].config);
        EXPECT_EQ(one[j].bot, five[j].bot);
        EXPECT_TRUE(sameRecords(one[j], five[j])) << one[j].config << "/" << one[j].bot;
    }
    // Games differ from one another (the seeds are per game), and a new run
    // seed gives other games.
    std::set<int> scores;
    for (const auto& g : one[1].games) scores.insert(g.score);
    EXPECT_GT(scores.size(), 5u);
    plan.seed = 100;
    EXPECT_FALSE(sameRecords(sim::run(plan, sim::makeClassicDriver)[1], one[1]));
}

TEST_F(SimRun, HelpAndReviveShowInTheFigures) {
    // Help for the whole game against none; a revive taken against declined.
    sim::RunPlan plan;
    plan.configs = {settings("none", R"({"mode_policy_end": 0, "mode_policy_revive_bonus": -1})"),
                    settings("always", R"({"mode_policy_start": 1000000, "mode_policy_end": 1000000,
                                           "use_policy_time": 1000000000})")};
    plan.configs[0].maxPlacements = plan.configs[1].maxPlacements = 400;
    plan.bots = {sim::BotKind::Random};
    plan.games = 40;
    plan.threads = 4;
    const auto results = sim::run(plan, sim::makeClassicDriver);
    const sim::Summary none = sim::summarize(results[0]), always = sim::summarize(results[1]);
    EXPECT_EQ(none.helpedTrayShare, 0);
    EXPECT_EQ(none.helpStartedShare, 0);
    EXPECT_GT(always.helpedTrayShare, 0.5);
    EXPECT_GT(always.helpStartedShare, 0.9);
    EXPECT_GT(always.placements.mean, none.placements.mean);
    // A new player's every loss is a new best, so the revive is offered and taken.
    EXPECT_GT(none.reviveOfferedShare, 0.9);
    EXPECT_EQ(none.revivedShare, none.reviveOfferedShare);

    for (auto& c : plan.configs) c.revive = false;
    const sim::Summary declined = sim::summarize(sim::run(plan, sim::makeClassicDriver)[0]);
    EXPECT_EQ(declined.revivedShare, 0);
    EXPECT_EQ(declined.reviveOfferedShare, none.reviveOfferedShare);
    EXPECT_LT(declined.score.mean, none.score.mean);
}

}  // namespace
