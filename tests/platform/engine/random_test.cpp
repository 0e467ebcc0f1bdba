// The two random streams: seeded together, each replays its own numbers, and
// draws from one never move the other.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/random.h"

namespace {

std::vector<long> draws(engine::Random& r, int n) {
    std::vector<long> out;
    for (int i = 0; i < n; ++i) out.push_back(r.lrand48());
    return out;
}

TEST(RandomStreams, RulesDrawTheSameWhateverTheOtherStreamDoes) {
    engine::Random::seedAll(77);
    const std::vector<long> rules = draws(engine::Random::rules(), 20);
    const std::vector<long> shared = draws(engine::Random::shared(), 20);

    engine::Random::seedAll(77);
    draws(engine::Random::shared(), 1000);  // effects drawing a lot in between
    EXPECT_EQ(draws(engine::Random::rules(), 20), rules);
    engine::Random::seedAll(77);
    EXPECT_EQ(draws(engine::Random::shared(), 20), shared);

    // A seed replays a stream, and a private generator seeded alike gives the same.
    engine::Random own;
    own.seed(77);
    EXPECT_EQ(draws(own, 20), rules);
    engine::Random::seedAll(78);
    EXPECT_NE(draws(engine::Random::rules(), 20), rules);
    engine::Random::seedAll(1);
}

}  // namespace
