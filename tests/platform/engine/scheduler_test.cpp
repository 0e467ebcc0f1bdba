// The scheduler: the run-on-main-thread queue under many threads, delayed
// calls with keys, timers and per-frame updates by priority.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class SchedulerTest : public EngineTest {
protected:
    // Asked from the director on each call, also by the worker threads in the tests below.
    Scheduler& scheduler() { return director().scheduler(); }
};

TEST_F(SchedulerTest, MainThreadQueueFilledFromManyThreadsRunsEachCallOnceAtTheNextFrame) {
    constexpr int kThreads = 8, kPerThread = 500;
    std::vector<int> runs(kThreads * kPerThread, 0);  // only touched on the main thread
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> offMain{0};
    // Holds the threads back until all of them exist, so that their pushes overlap instead of
    // running one thread after another.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it while the thread runs; what is taken by
        // reference outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // Every call gets a slot of its own: thread 2 with i = 7 writes slot 1007. A lost
                // and a doubled call would cancel out in a plain total, but not in a count of the
                // slots that hold 1.
                const int index = t * kPerThread + i;
                // index is copied since it is gone by the time the call runs in a later frame;
                // runs and offMain live until the end of the test.
                scheduler().runOnMainThread([&, index, mainId] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    ++runs[index];
                });
            }
        });
    }
    go = true;
    for (auto& th : threads) th.join();
    // Nothing runs before the frame.
    EXPECT_EQ(scheduler().pendingMainThreadCalls(), static_cast<size_t>(kThreads * kPerThread));
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 0), kThreads * kPerThread);
    frames(1);
    EXPECT_EQ(offMain.load(), 0);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), kThreads * kPerThread);
    // A call that stayed in the queue after it ran would raise its slot to 2 here.
    frames(3);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), kThreads * kPerThread);
}

// Here the main thread drains the queue while six threads still fill it; all 1800 calls must still
// run once.
TEST_F(SchedulerTest, MainThreadQueueFilledWhileFramesRun) {
    constexpr int kThreads = 6, kPerThread = 300;
    std::vector<int> runs(kThreads * kPerThread, 0);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const int index = t * kPerThread + i;
                scheduler().runOnMainThread([&runs, index] { ++runs[index]; });
                if (i % 50 == 0) std::this_thread::yield();
            }
            // Counted after the thread's last push, so once it reaches kThreads no further call
            // can arrive.
            ++finished;
        });
    }
    while (finished < kThreads) platform.frame();
    for (auto& th : threads) th.join();
    // The loop can end without a frame after the last push; this one picks up what is left.
    frames(1);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), kThreads * kPerThread);
    EXPECT_EQ(scheduler().pendingMainThreadCalls(), 0u);
}

// A frame runs only the calls that were waiting when it began to drain, so a call that queues
// another cannot keep a frame from ending.
TEST_F(SchedulerTest, WorkQueuedWhileTheQueueDrainsWaitsForTheNextFrame) {
    std::vector<int> got;
    scheduler().runOnMainThread([&] {
        got.push_back(1);
        scheduler().runOnMainThread([&] { got.push_back(2); });
    });
    frames(1);
    EXPECT_EQ(got, (std::vector<int>{1}));
    frames(1);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

TEST_F(SchedulerTest, DelayedCallsWithKeysReplaceAndCancel) {
    auto node = Node::create();
    scene->addChild(node);
    std::vector<std::string> got;
    node->scheduleOnce([&] { got.push_back("replaced"); }, 0.1f, "save");
    // Same owner and key: this takes the place of the call above, which would have come due in the
    // 6th frame of 1/60 s.
    node->scheduleOnce([&] { got.push_back("save"); }, 0.2f, "save");
    node->scheduleOnce([&] { got.push_back("cancelled"); }, 0.1f, "hint");
    node->scheduleOnce([&] { got.push_back("a"); }, 0.3f);
    node->scheduleOnce([&] { got.push_back("b"); }, 0.3f);  // no key: both stay
    EXPECT_TRUE(scheduler().isScheduled(node.get(), "hint"));
    node->unschedule("hint");
    EXPECT_FALSE(scheduler().isScheduled(node.get(), "hint"));
    // 11 frames are 0.183 s, one frame short of the save at 0.2 s, and well past the 6th, where
    // the replaced and the cancelled call would have shown up.
    frames(11);
    EXPECT_TRUE(got.empty());
    frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"save"}));
    // 12 + 6 frames make 0.3 s; calls due in the same frame run in the order they were scheduled.
    frames(6);
    EXPECT_EQ(got, (std::vector<std::string>{"save", "a", "b"}));
    frames(60);
    EXPECT_EQ(got.size(), 3u);
    EXPECT_FALSE(scheduler().isScheduled(node.get(), "save"));
}

// Cancelling by owner and key finds a timer among many of the same owner,
// with keys of one length, and after earlier timers of that owner are gone.
TEST_F(SchedulerTest, TimersAreFoundByOwnerAndKeyAmongManyAndAfterOthersEnded) {
    auto a = Node::create(), b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    std::vector<std::string> got;
    // 50 timers of one owner, due in the 30th frame, long after the four frames that run before
    // they are cancelled.
    for (int i = 10; i < 60; ++i) {
        const std::string key = "k" + std::to_string(i);  // all three characters long
        scheduler().scheduleOnce(a.get(), [&got, key] { got.push_back("a" + key); }, 0.5f, key);
    }
    scheduler().scheduleOnce(b.get(), [&got] { got.push_back("b"); }, 0.05f, "k10");
    scheduler().unschedule(a.get(), "k42");
    EXPECT_FALSE(scheduler().isScheduled(a.get(), "k42"));
    EXPECT_TRUE(scheduler().isScheduled(a.get(), "k43"));
    EXPECT_TRUE(scheduler().isScheduled(b.get(), "k10")) << "another owner's timer of the same key stays";
    frames(4);
    EXPECT_EQ(got, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(scheduler().isScheduled(b.get(), "k10")) << "a fired call is gone";
    scheduler().unscheduleAll(b.get());  // nothing left of b: a is untouched
    b->scheduleOnce([&got] { got.push_back("b again"); }, 0.05f, "k10");
    EXPECT_TRUE(scheduler().isScheduled(b.get(), "k10"));
    scheduler().unscheduleAll(a.get());
    frames(60);
    EXPECT_EQ(got, (std::vector<std::string>{"b", "b again"})) << "every timer of a was cancelled";
    EXPECT_FALSE(scheduler().isScheduled(a.get(), "k43"));
}

// Timers without an owner are found by key apart from owned ones of the same
// key, and any timer by its id, also after earlier ones have ended.
TEST_F(SchedulerTest, OwnerlessTimersAndIdsAreFoundAmongMany) {
    auto a = Node::create();
    scene->addChild(a);
    std::vector<std::string> got;
    // ids[n - 10] belongs to the key with number n, since the loop starts at 10 and adds one id
    // per pass.
    std::vector<Scheduler::TimerId> ids;
    for (int i = 10; i < 40; ++i) {
        const std::string key = "k" + std::to_string(i);
        // The first five delays are shorter than a frame, so they end in the first one; the other
        // 25 wait 0.5 s.
        ids.push_back(scheduler().scheduleOnce(nullptr, [&got, key] { got.push_back(key); },
                                               i < 15 ? 0.01f : 0.5f, key));
    }
    scheduler().scheduleOnce(a.get(), [&got] { got.push_back("a"); }, 0.5f, "k21");
    scheduler().unschedule(nullptr, "k21");
    EXPECT_FALSE(scheduler().isScheduled(nullptr, "k21"));
    EXPECT_TRUE(scheduler().isScheduled(a.get(), "k21")) << "an owned timer of the same key stays";
    EXPECT_TRUE(scheduler().isScheduled(nullptr, "k22"));
    frames(2);  // k10 to k14 fire and are dropped
    EXPECT_EQ(got, (std::vector<std::string>{"k10", "k11", "k12", "k13", "k14"}));
    scheduler().unschedule(ids[30 - 10]);  // k30, by id
    // A stale id must not hit a timer that is still waiting; the total below would then be one
    // short.
    scheduler().unschedule(ids[11 - 10]);  // already gone: nothing happens
    EXPECT_FALSE(scheduler().isScheduled(nullptr, "k30"));
    EXPECT_TRUE(scheduler().isScheduled(nullptr, "k31"));
    got.clear();
    frames(60);
    // 25 late timers without k21 and k30 make 23, and a's makes 24.
    EXPECT_EQ(got.size(), 40u - 15u - 2u + 1u) << "all but k21 and k30 fired, and a's";
    EXPECT_EQ(std::count(got.begin(), got.end(), "k30"), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "a"), 1);
}

TEST_F(SchedulerTest, RepeatingTimerRunsFirstAfterItsDelayThenEveryInterval) {
    // Never added to a scene: a timer given to the scheduler directly runs all the same.
    auto node = Node::create();
    std::vector<int> frameOfCall;
    std::vector<float> dts;
    // The last three arguments are the interval, the repeats after the first call and the first
    // delay, so 2 means three calls.
    scheduler().schedule(node.get(), "tick",
                         [&](float dt) {
                             // The current frame is not finished yet and so not counted by
                             // framesRun, hence the + 1.
                             frameOfCall.push_back(platform.framesRun() + 1);
                             dts.push_back(dt);
                         },
                         0.1f, 2, 0.5f);
    frames(120);
    // 0.5 s is 30 frames and 0.1 s is 6 more each time; a fourth call would have come at 48, well
    // within the 120.
    EXPECT_EQ(frameOfCall, (std::vector<int>{30, 36, 42}));
    ASSERT_EQ(dts.size(), 3u);
    // The first call is handed the whole delay, the next one the interval.
    EXPECT_NEAR(dts[0], 0.5f, 1e-5);
    EXPECT_NEAR(dts[1], 0.1f, 1e-5);

    // Cancelled by id from inside its own call.
    int calls = 0;
    Scheduler::TimerId id = 0;
    // id is taken by reference because it gets its value only when schedule returns; the calls
    // come later, in frames(10).
    id = scheduler().schedule(nullptr, "", [&](float) {
        if (++calls == 3) scheduler().unschedule(id);
    }, 0, Scheduler::kRepeatForever, 0);
    frames(10);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, PerFrameUpdatesRunByPriorityThenOrderOfScheduling) {
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    std::vector<std::string> got;
    float seenDt = 0;
    // Lower numbers run first: -2, 0, then the two at 5, where a comes before c because it was
    // scheduled earlier.
    scheduler().scheduleUpdate(a.get(), 5, [&](float) { got.push_back("a5"); });
    scheduler().scheduleUpdate(b.get(), -2, [&](float dt) {
        got.push_back("b-2");
        seenDt = dt;
    });
    scheduler().scheduleUpdate(c.get(), 5, [&](float) { got.push_back("c5"); });
    scheduler().scheduleUpdate(d.get(), 0, [&](float) { got.push_back("d0"); });
    frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"b-2", "d0", "a5", "c5"}));
    EXPECT_FLOAT_EQ(seenDt, 1.0f / 60);

    // Scheduling again replaces; unscheduling from inside an update is safe.
    got.clear();
    // Takes the place of a's update at 5, so a5 does not appear again. It now runs first and
    // removes d before d's turn in the same frame, then itself.
    scheduler().scheduleUpdate(a.get(), -9, [&](float) {
        got.push_back("a-9");
        scheduler().unscheduleUpdate(d.get());
        scheduler().unscheduleUpdate(a.get());
    });
    frames(2);
    // The first frame gives a-9, b-2, c5 and the second b-2, c5.
    EXPECT_EQ(got, (std::vector<std::string>{"a-9", "b-2", "c5", "b-2", "c5"}));
}

}  // namespace
