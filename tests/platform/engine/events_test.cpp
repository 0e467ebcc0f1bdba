// Custom events: synchronous dispatch in order of registration, listeners
// bound to an owner, and changes to the listener list during a dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Listeners here write to a list or counter local to the test, which is read once the dispatch has
// returned. They capture those locals by reference, so an event sent after the test body ends
// would write to dead variables. Dispatch goes through the director of the fixture's platform, and
// googletest builds a new fixture for each test.
class CustomEventsTest : public EngineTest {
protected:
    EventDispatcher& events() { return director().events(); }
};

TEST_F(CustomEventsTest, DispatchIsSynchronousAndInOrderOfRegistration) {
    std::vector<std::string> got;
    int payload = 5;
    events().addCustomListener("backup", [&](void* data) {
        got.push_back("first");
        // Compares addresses: the listener must get the caller's own pointer, not a copy of the 5.
        EXPECT_EQ(data, &payload);
    });
    events().addCustomListener("other", [&](void*) { got.push_back("other"); });
    events().addCustomListener("backup", [&](void*) { got.push_back("second"); });
    events().dispatchCustom("backup", &payload);
    // Every listener has run by the time dispatch returns.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));
    events().dispatchCustom("nobody listens");
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(CustomEventsTest, ListenerBoundToAnOwnerGoesWithIt) {
    // Each listener adds a different power of ten, so the total tells which ones ran: 111 is all
    // three, and a further 100 is the unowned one alone.
    int calls = 0;
    auto node = Node::create();
    scene->addChild(node);
    struct Owner : RefCounted {};
    Ref<Owner> plain(new Owner);
    events().addCustomListener("backup", [&](void*) { ++calls; }, node.get());
    events().addCustomListener("backup", [&](void*) { calls += 10; }, plain.get());
    events().addCustomListener("backup", [&](void*) { calls += 100; });
    events().dispatchCustom("backup");
    EXPECT_EQ(calls, 111);
    const size_t before = events().listenerCount();
    node->removeFromParent();
    node = nullptr;  // the node's listeners leave with it at once
    EXPECT_EQ(events().listenerCount(), before - 1);
    plain = nullptr;  // any other owner is noticed at the next dispatch
    events().dispatchCustom("backup");
    EXPECT_EQ(calls, 211);
    EXPECT_EQ(events().listenerCount(), before - 2);
}

TEST_F(CustomEventsTest, ChangingListenersDuringADispatch) {
    std::vector<std::string> got;
    // Declared first and captured by reference, because each id is known only after registration;
    // captured by value, both would still be 0 inside the callback.
    ListenerId second = 0, self = 0;
    self = events().addCustomListener("e", [&](void*) {
        got.push_back("removes second and itself");
        events().removeListener(second);
        events().removeListener(self);
        // The callback still uses its captures after removing itself, so its closure has to live
        // until the call returns.
        events().addCustomListener("e", [&](void*) { got.push_back("added during dispatch"); });
    });
    second = events().addCustomListener("e", [&](void*) { got.push_back("second"); });
    events().addCustomListener("e", [&](void*) { got.push_back("third"); });
    events().dispatchCustom("e");
    EXPECT_EQ(got, (std::vector<std::string>{"removes second and itself", "third"}));
    got.clear();
    events().dispatchCustom("e");
    EXPECT_EQ(got, (std::vector<std::string>{"third", "added during dispatch"}));
}

TEST_F(CustomEventsTest, NestedDispatchAndRemovalByName) {
    std::vector<std::string> got;
    events().addCustomListener("outer", [&](void*) {
        got.push_back("outer start");
        events().dispatchCustom("inner");
        got.push_back("outer end");
    });
    events().addCustomListener("inner", [&](void*) { got.push_back("inner"); });
    events().dispatchCustom("outer");
    EXPECT_EQ(got, (std::vector<std::string>{"outer start", "inner", "outer end"}));
    got.clear();
    // Removal goes by event name, so no id is needed and "outer" keeps its listener.
    events().removeCustomListeners("inner");
    events().dispatchCustom("outer");
    EXPECT_EQ(got, (std::vector<std::string>{"outer start", "outer end"}));
}

}  // namespace
