/*
 * Checks how calls arriving from the host reach registered listeners: most are queued and run only
 * when the director's main-thread queue is drained, while one kind runs its callback straight on
 * the calling thread. The tests share one pattern: register listeners, make host calls, check that
 * nothing has run yet, then drain and compare what was recorded. Listeners, slots and the reward
 * id counter are globals in the host namespace, so they must be reset between tests. Reward
 * results are matched to listeners by id, and each listener is expected to run at most once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/callbacks.h"
#include "platform/backends/headless/headless_platform.h"

namespace {

// A fresh director for the main-thread queue and empty registries.
class CallbacksTest : public ::testing::Test {
protected:
    // The registries outlive a test, so they are emptied on both sides: the first request then
    // gets id 1, and no listener holding references to a finished test's locals stays behind.
    void SetUp() override { host::resetRegistries(); }
    void TearDown() override { host::resetRegistries(); }

    // Runs the queued work without a whole frame, on the thread that calls it.
    void drain() { platform.director().scheduler().drainMainThreadQueue(); }

    headless::HeadlessPlatform platform;
    // Taken while the fixture is built, on the same thread that runs the test body and drains the
    // queue.
    const std::thread::id mainThread = std::this_thread::get_id();
};

// What one reward listener was called with, and on which thread.
struct Outcome {
    // A list rather than a single bool, so a missing result and a repeated one can both be told
    // from a single delivery.
    std::vector<bool> results;
    bool offMainThread = false;
};

}  // namespace

TEST_F(CallbacksTest, RequestRewardHandsOutIncreasingIdsAndReplacesAStaleEntry) {
    int stale = 0;
    // Plants a listener under id 2 while the counter stands at 1, so the next request is given
    // that same id and has to overwrite the entry.
    host::rewardListeners_[2] = [&](bool) { ++stale; };
    host::rewardIndex_ = 1;
    int calls = 0;
    EXPECT_EQ(host::requestReward([&](bool) { ++calls; }), 2);
    EXPECT_EQ(host::requestReward([&](bool) { ++calls; }), 3);
    EXPECT_EQ(host::rewardIndex_, 3);
    // Ids 2 and 3 only: the planted entry was replaced, not kept beside the new one.
    ASSERT_EQ(host::rewardListeners_.size(), 2u);
    // Dispatches directly, with no drain, so the listener must have run by the time this returns.
    host::dispatchReward(true, 2);
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(calls, 1);
}

// Each case: requests are made first (ids 1..requests), then the host's calls
// in order, each drained on its own frame.
TEST_F(CallbacksTest, RewardDispatchOrderings) {
    struct Step {
        enum Kind { Rr, Awd } kind;
        int a;       // rr: rewarded (0/1); awd: ad type
        int id = 0;  // rr: reward id
    };
    struct Case {
        const char* what;
        int requests;
        std::vector<Step> steps;
        // Entry i belongs to id i + 1. An empty inner list means the request was never answered.
        std::vector<std::vector<bool>> expected;  // per id 1..requests
    };
    using S = Step;
    // For example, in the case where awd 2 closes only the latest of two requests, id 2 gets false
    // first and id 1 still gets its own true afterwards, giving {{true}, {false}}.
    const Case cases[] = {
        {"rr true", 1, {{S::Rr, 1, 1}}, {{true}}},
        {"rr false", 1, {{S::Rr, 0, 1}}, {{false}}},
        {"a second rr is dropped", 1, {{S::Rr, 1, 1}, {S::Rr, 1, 1}}, {{true}}},
        {"rr then awd 2: awd adds nothing", 1, {{S::Rr, 1, 1}, {S::Awd, 2}}, {{true}}},
        {"awd 2 then rr: false, the late reward is dropped", 1, {{S::Awd, 2}, {S::Rr, 1, 1}}, {{false}}},
        {"awd of other types never touches listeners", 1,
         {{S::Awd, 0}, {S::Awd, 1}, {S::Awd, 3}, {S::Awd, -1}}, {{}}},
        {"other types, then the result still arrives", 1, {{S::Awd, 1}, {S::Rr, 1, 1}}, {{true}}},
        {"an id never handed out does nothing", 2, {{S::Rr, 1, 7}, {S::Rr, 1, 0}, {S::Rr, 0, -3}}, {{}, {}}},
        {"awd 2 closes only the latest request", 2, {{S::Awd, 2}, {S::Rr, 1, 1}}, {{true}, {false}}},
        {"results in any order reach their own ids", 3, {{S::Rr, 1, 3}, {S::Rr, 0, 1}, {S::Rr, 1, 2}},
         {{false}, {true}, {true}}},
    };
    for (const auto& c : cases) {
        // All cases share one fixture, so the counter has to go back to 0 here for the ids to
        // start at 1 again.
        host::resetRegistries();
        // Sized before any listener is made, because the listeners index into it by reference. A
        // listener left unanswered is dropped by the next reset, before it could be called with
        // this vector gone.
        std::vector<Outcome> outcomes(c.requests);
        for (int i = 0; i < c.requests; ++i) {
            int id = host::requestReward([&, i](bool r) {
                outcomes[i].results.push_back(r);
                if (std::this_thread::get_id() != mainThread) outcomes[i].offMainThread = true;
            });
            ASSERT_EQ(id, i + 1);
        }
        auto delivered = [&] {
            size_t n = 0;
            for (const auto& o : outcomes) n += o.results.size();
            return n;
        };
        for (const auto& s : c.steps) {
            size_t before = delivered();
            if (s.kind == Step::Rr) host::rr(s.a != 0, s.id);
            else host::awd(s.a, "tag");
            // Compares with the count before this step, since earlier steps may already have
            // delivered results.
            EXPECT_EQ(delivered(), before) << c.what << ": ran before the main thread drained";
            drain();
        }
        for (int i = 0; i < c.requests; ++i) {
            EXPECT_EQ(outcomes[i].results, c.expected[i]) << c.what << ", id " << i + 1;
            EXPECT_FALSE(outcomes[i].offMainThread) << c.what;
            // An answered listener must have left the map, while one that got no result must still
            // be waiting there.
            EXPECT_EQ(host::rewardListeners_.count(i + 1), c.expected[i].empty() ? 1u : 0u) << c.what;
        }
    }
}

TEST_F(CallbacksTest, NativesOnlyQueueTheirWork) {
    std::vector<bool> results;
    int id = host::requestReward([&](bool r) { results.push_back(r); });
    int closed = 0;
    host::adclosedCallback_ = [&](int, const std::string&) { ++closed; };
    host::rr(true, id);
    host::awd(2, "video");
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(closed, 0);
    // One queued call for each of the two host calls above.
    EXPECT_EQ(platform.director().scheduler().pendingMainThreadCalls(), 2u);
    // A whole frame drains the queue too, not just the direct drain the other tests use.
    platform.frame();
    // The close of type 2 runs after the result has used up the only listener, so no extra false
    // is recorded, yet the close callback still fires.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(closed, 1);
}

TEST_F(CallbacksTest, ObserverSeesEveryResultBeforeTheListener) {
    std::vector<std::string> order;
    host::rewardAdCallback_ = [&](bool r, int id) {
        order.push_back("observer " + std::to_string(r) + " " + std::to_string(id));
    };
    host::adclosedCallback_ = [&](int type, const std::string& tag) {
        order.push_back("closed " + std::to_string(type) + " " + tag);
    };
    host::requestReward([&](bool r) { order.push_back("listener1 " + std::to_string(r)); });
    host::requestReward([&](bool r) { order.push_back("listener2 " + std::to_string(r)); });
    host::rr(true, 1);
    host::rr(true, 9);    // unknown id: the observer still sees it
    host::awd(2, "rv");   // dispatch (false, 2)
    host::awd(1, "int");  // not a rewarded video
    drain();
    // The type 2 close gives three entries in turn: the close callback, the observer with false
    // and the latest id 2, then that id's listener. The type 1 close reaches only the close
    // callback.
    const std::vector<std::string> expected = {
        "observer 1 1", "listener1 1", "observer 1 9", "closed 2 rv", "observer 0 2", "listener2 0", "closed 1 int",
    };
    EXPECT_EQ(order, expected);
}

// The latest id is read when the queued work runs, not when awd is called. By the drain it has
// moved from 1 to 2, so id 2 gets the false and id 1 gets nothing.
TEST_F(CallbacksTest, AwdUsesTheLatestIdWhenItsWorkRuns) {
    std::vector<int> falses;
    host::requestReward([&](bool r) { if (!r) falses.push_back(1); });
    host::awd(2, "rv");  // queued while id 1 is the latest
    host::requestReward([&](bool r) { if (!r) falses.push_back(2); });
    drain();
    EXPECT_EQ(falses, std::vector<int>{2});
}

TEST_F(CallbacksTest, ResultsFromManyThreadsReachEachListenerOnceOnTheMainThread) {
    constexpr int kRequests = 200;
    std::vector<Outcome> outcomes(kRequests);
    for (int i = 0; i < kRequests; ++i) {
        host::requestReward([&, i](bool r) {
            outcomes[i].results.push_back(r);
            if (std::this_thread::get_id() != mainThread) outcomes[i].offMainThread = true;
        });
    }
    std::atomic<int> closed{0};
    host::adclosedCallback_ = [&](int, const std::string&) { closed.fetch_add(1); };
    std::vector<std::thread> threads;
    for (int i = 0; i < kRequests; ++i) {
        threads.emplace_back([i] {
            host::rr(i % 3 != 0, i + 1);
            // For every third request the first result is false, so accepting this true would show
            // up as a second entry.
            host::rr(true, i + 1);  // a duplicate: must be dropped
            host::awd(i % 2, "interstitial");
        });
    }
    // One rewarded-video close racing with everything else: it hits the
    // latest id, before or after that id's own result.
    threads.emplace_back([] { host::awd(2, "rv"); });
    for (auto& t : threads) t.join();
    // All threads have been joined, so a result present here would have been delivered outside the
    // drain.
    for (const auto& o : outcomes) ASSERT_TRUE(o.results.empty());
    drain();
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_EQ(outcomes[i].results.size(), 1u) << "id " << i + 1;
        EXPECT_FALSE(outcomes[i].offMainThread);
        // Id 200 is the latest. Its own result is true (199 % 3 is 1), but the close of type 2
        // gives it false if queued first, so only the number of its results is fixed.
        if (i + 1 < kRequests) {  // the latest id may have been closed first
            EXPECT_EQ(outcomes[i].results[0], i % 3 != 0) << "id " << i + 1;
        }
    }
    EXPECT_TRUE(host::rewardListeners_.empty());
    // One close from each of the 200 threads plus the single rewarded-video close, 201 in all.
    EXPECT_EQ(closed.load(), kRequests + 1);
}

TEST_F(CallbacksTest, ListenerMayRequestAgainOrResetWhileItRuns) {
    std::vector<int> seen;
    host::requestReward([&](bool) {
        seen.push_back(1);
        // Adds to the listener map from inside a listener that was itself called through that map.
        int next = host::requestReward([&](bool) { seen.push_back(2); });
        host::rr(true, next);
    });
    host::rr(true, 1);
    drain();
    // The first listener queues more work during the first drain. The second drain lets the test
    // hold whether or not a drain also picks up work added while it runs.
    drain();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    host::requestReward([&](bool) {
        seen.push_back(3);
        // The running listener must already be out of the registry, or this would destroy the
        // function while it executes.
        host::resetRegistries();  // destroys every stored listener
    });
    // The callback clears its own slot while it is being called, so the caller has to keep the
    // function alive until it returns.
    host::adclosedCallback_ = [&](int, const std::string&) { host::adclosedCallback_ = nullptr; };
    host::awd(2, "rv");
    drain();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(host::adclosedCallback_);
}

TEST_F(CallbacksTest, SlotNativesDeliverCopiedArgumentsOnTheMainThread) {
    std::vector<std::string> got;
    bool offMain = false;
    auto note = [&](std::string s) {
        if (std::this_thread::get_id() != mainThread) offMain = true;
        got.push_back(std::move(s));
    };
    host::adshowdCallback_ = [&](int t, const std::string& s) { note("aws " + std::to_string(t) + " " + s); };
    host::adclickedCallback_ = [&](int t, const std::string& s) { note("awc " + std::to_string(t) + " " + s); };
    host::adclosedCallback_ = [&](int t, const std::string& s) { note("awd " + std::to_string(t) + " " + s); };
    host::adloadCallback_ = [&](const std::string& s, bool l) { note("lar " + s + " " + std::to_string(l)); };
    host::snsCallback_ = [&](int a, bool b, int c) {
        note("sns " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    };
    host::leaderBoardCallback_ = [&](bool a, bool b, const std::string& c, const std::string& d) {
        note("lb " + std::to_string(a) + " " + std::to_string(b) + " " + c + " " + d);
    };
    host::serverCallback_ = [&](int a, bool b, const std::string& c) {
        note("sr " + std::to_string(a) + " " + std::to_string(b) + " " + c);
    };
    host::showHomeLoading = [&](bool f) { note("hal " + std::to_string(f)); };

    std::thread hostThread([] {
        std::string tag = "banner";
        host::aws(1, tag);
        host::awc(3, tag);
        host::awd(4, tag);
        host::lar(tag, true);
        tag.assign("overwritten");  // the natives must have copied it
        host::sns(5, false, 6);
        std::string a = "user", b = "board";
        host::lb(true, false, a, b);
        // The same copying check for the call that takes two strings; the payload below is a
        // temporary that is gone before the drain as well.
        a.clear();
        b.clear();
        host::sr(7, true, std::string("payload"));
        host::hal(true);
    });
    hostThread.join();
    EXPECT_TRUE(got.empty());
    drain();
    // All calls come from one thread, so they must be delivered in exactly the order they were
    // made.
    const std::vector<std::string> expected = {
        "aws 1 banner", "awc 3 banner", "awd 4 banner", "lar banner 1", "sns 5 0 6",
        "lb 1 0 user board", "sr 7 1 payload", "hal 1",
    };
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(offMain);
}

TEST_F(CallbacksTest, UrlCallsTheSlotThenTheOneShotListener) {
    std::vector<std::string> order;
    host::cacheCallback_ = [&](int id, bool ok, const std::string& t) {
        order.push_back("slot " + std::to_string(id) + " " + std::to_string(ok) + " " + t);
    };
    host::cacheListeners_[4] = [&](bool ok, const std::string& t) {
        order.push_back("listener " + std::to_string(ok) + " " + t);
    };
    host::url(4, true, "file.png");
    host::url(4, false, "again");  // listener already gone
    host::url(5, true, "other");
    drain();
    // The listener for id 4 is used up by the first call, so the second reaches only the slot. Id
    // 5 never had a listener.
    const std::vector<std::string> expected = {
        "slot 4 1 file.png", "listener 1 file.png", "slot 4 0 again", "slot 5 1 other",
    };
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(host::cacheListeners_.empty());

    // With the slot empty, the one-shot listener must still be called.
    host::cacheCallback_ = nullptr;
    bool called = false;
    host::cacheListeners_[1] = [&](bool, const std::string&) { called = true; };
    host::url(1, true, "x");
    drain();
    EXPECT_TRUE(called);
}

TEST_F(CallbacksTest, GrRunsOnTheCallingThreadAndFiresOnce) {
    std::thread::id ranOn;
    int calls = 0;
    host::googleCallbacks_.set(3, [&](bool flag) {
        ranOn = std::this_thread::get_id();
        // A false flag adds 100 and a repeat adds again, so a total of 1 proves a single run with
        // true.
        calls += flag ? 1 : 100;
    });
    std::thread t([] {
        host::gr(3, true);
        host::gr(3, true);
        host::gr(8, true);
    });
    // The join also makes it sound to read ranOn and calls here, as both were written on the other
    // thread.
    t.join();
    EXPECT_EQ(calls, 1);
    EXPECT_NE(ranOn, mainThread);
    EXPECT_FALSE(host::googleCallbacks_.contains(3));
    // Nothing may be left for the main thread, since the callback already ran on the caller.
    EXPECT_EQ(platform.director().scheduler().pendingMainThreadCalls(), 0u);
}

TEST_F(CallbacksTest, GrFromManyThreadsWhileTheMainThreadRegisters) {
    constexpr int kIds = 500;
    std::vector<std::atomic<int>> fired(kIds);
    std::atomic<bool> done{false};
    std::vector<std::thread> hosts;
    for (int t = 0; t < 4; ++t) {
        hosts.emplace_back([&] {
            while (!done.load()) {
                for (int id = 0; id < kIds; ++id) host::gr(id, true);
            }
            // One more full pass after done is seen. Every id is registered before done is set, so
            // this pass catches those added after a thread had already gone by them.
            for (int id = 0; id < kIds; ++id) host::gr(id, true);
        });
    }
    for (int id = 0; id < kIds; ++id) host::googleCallbacks_.set(id, [&fired, id](bool) { fired[id].fetch_add(1); });
    done.store(true);
    for (auto& t : hosts) t.join();
    // Four threads compete for each id, and exactly one may take its callback.
    for (int id = 0; id < kIds; ++id) EXPECT_EQ(fired[id].load(), 1) << id;
    EXPECT_EQ(host::googleCallbacks_.size(), 0u);
}

TEST_F(CallbacksTest, HalClearedBeforeItsWorkRunsCallsNothing) {
    int calls = 0;
    host::showHomeLoading = [&](bool) { ++calls; };
    host::hal(false);
    // The slot is read when the queued work runs, so clearing it after the call still prevents the
    // callback.
    host::showHomeLoading = nullptr;
    drain();
    EXPECT_EQ(calls, 0);
    host::hal(false);  // not set at all
    drain();
    EXPECT_EQ(calls, 0);
}

TEST_F(CallbacksTest, ResetEmptiesEverything) {
    host::requestReward([](bool) {});
    host::rewardAdCallback_ = [](bool, int) {};
    host::googleCallbacks_.set(1, [](bool) {});
    host::cacheListeners_[1] = [](bool, const std::string&) {};
    host::snsCallback_ = [](int, bool, int) {};
    host::showHomeLoading = [](bool) {};
    host::hasNotch_ = true;
    host::resetRegistries();
    EXPECT_EQ(host::rewardIndex_, 0);
    EXPECT_TRUE(host::rewardListeners_.empty());
    EXPECT_FALSE(host::rewardAdCallback_);
    EXPECT_EQ(host::googleCallbacks_.size(), 0u);
    EXPECT_TRUE(host::cacheListeners_.empty());
    EXPECT_FALSE(host::snsCallback_);
    EXPECT_FALSE(host::showHomeLoading);
    EXPECT_FALSE(host::hasNotch_);
    // The counter went back to 0 along with the listeners, so the next request gets id 1.
    EXPECT_EQ(host::requestReward([](bool) {}), 1);
}

// Uses no fixture because it controls when the platform dies, so it also has to reset the
// registries itself at both ends.
TEST(CallbacksWithoutDirector, NativesAfterShutdownAreDropped) {
    host::resetRegistries();
    int calls = 0;
    {
        // The inner scope destroys the platform and its director, while the listener stays
        // registered.
        headless::HeadlessPlatform platform;
        host::requestReward([&](bool) { ++calls; });
    }
    ASSERT_EQ(engine::Director::current(), nullptr);
    host::rr(true, 1);
    host::awd(2, "rv");
    // A new director must not receive the earlier calls: a frame on it would deliver them if they
    // had been kept.
    headless::HeadlessPlatform again;
    again.frame();
    EXPECT_EQ(calls, 0);
    // Drops the listener that still refers to the local counter.
    host::resetRegistries();
}
