// The reward request both scenes use: the id handed to the host, which host
// call shows the video, and a listener that runs once, only while its owner
// lives.
#include "puzzle/reward_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/node.h"
#include "platform/javabridge/registry.h"

namespace {

using javabridge::Value;

// Follows a reward request from the call that shows a video to the result that comes back. Both
// host calls are replaced by recorders that note the method, tag and id, and no video is shown.
// The tests then play the host by dispatching results for those ids. The registries are global, so
// the fixture resets them before and after each test.
class RewardRequestTest : public ::testing::Test {
protected:
    struct Shown {
        std::string method, tag;
        int id;
    };
    std::vector<Shown> shown;

    RewardRequestTest() {
        host::resetRegistries();
        for (const host::HostMethod* m : {&host::methods::showRewardAd, &host::methods::showRewardVideo}) {
            // Copied into the recorder, because m is gone once the loop ends.
            const std::string name = m->name;
            javabridge::registry().add(m->cls, m->name, m->sig, [this, name](const std::vector<Value>& a) {
                shown.push_back({name, std::get<std::string>(a[0]), std::get<int32_t>(a[1])});
                return Value(javabridge::Void{});
            });
        }
    }
    ~RewardRequestTest() override {
        // The recorders hold a pointer to this fixture, so they must be removed before it is
        // destroyed.
        javabridge::registry().clear();
        host::resetRegistries();
    }
};

TEST_F(RewardRequestTest, TheListenerRunsOnceWithTheResultOfItsOwnId) {
    engine::Ref<engine::Node> owner = engine::Node::create();
    std::vector<bool> results;
    const int first = puzzle::requestRewardVideo<engine::Node>(
        owner.get(), "default", [&](engine::Node& n, bool rewarded) {
            EXPECT_EQ(&n, owner.get());
            results.push_back(rewarded);
        });
    // This listener has no owner and stores the opposite of its result. Its own false is thus
    // recorded as true, while a true meant for the other id would show up as false.
    const int second = puzzle::requestRewardVideo("reward", [&](bool rewarded) { results.push_back(!rewarded); },
                                                  puzzle::RewardVideo::Interstitial);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].method, "showRewardAd");
    EXPECT_EQ(shown[0].tag, "default");
    EXPECT_EQ(shown[0].id, first);
    EXPECT_EQ(shown[1].method, "showRewardVideo");
    EXPECT_EQ(shown[1].tag, "reward");
    EXPECT_EQ(shown[1].id, second);
    EXPECT_EQ(second, first + 1);

    host::dispatchReward(true, first);
    host::dispatchReward(true, first);  // a second result for the same id
    host::dispatchReward(false, second);
    // Three results were sent but only two are recorded, as the repeat for the first id finds no
    // listener.
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
}

TEST_F(RewardRequestTest, AResultAfterTheOwnerIsGoneIsDropped) {
    engine::Ref<engine::Node> owner = engine::Node::create();
    int calls = 0;
    const int id = puzzle::requestRewardVideo<engine::Node>(owner.get(), "default",
                                                            [&](engine::Node&, bool) { ++calls; });
    // The request was given a plain pointer and does not keep the node alive, so dropping this Ref
    // ends the owner before the result arrives.
    owner = nullptr;
    host::dispatchReward(true, id);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(host::rewardListeners_.empty()) << "the entry is used up all the same";
}

}  // namespace
