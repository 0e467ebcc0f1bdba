// The event dispatcher: custom events by name, touches and keys.
//
// Custom events are dispatched synchronously to every listener of the name, in
// order of registration. Touch and key listeners are bound to a node and
// receive events only while the node is in the running scene; the node drawn
// on top is asked first (scene-graph priority). A touch listener claims a touch
// by returning true from onBegan; the touch's moves and end then go to the
// claiming listeners only. A swallowing listener that claims a touch stops the
// others from seeing its start. Listeners bound to a node go with it.
// Adding or removing listeners while an event is dispatched is safe, and so is
// replacing the running scene: the switch waits until the dispatch is over.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;          // world design units, y-up
    Vec2 startLocation;     // where the touch began
    Vec2 previousLocation;  // location at the previous event
    Vec2 screenLocation;    // design units, y-down from the top-left of the screen
};

// Passed with a touch or key; stopPropagation() keeps later listeners from it.
struct InputEvent {
    bool stopped = false;
    void stopPropagation() { stopped = true; }
};

enum class KeyCode : int {
    Unknown = 0,
    Back = 6,  // the Android back key; Escape on desktop
    Enter = 35,
    Space = 59,
};

using ListenerId = uint64_t;

struct TouchListener {
    std::function<bool(const Touch&, InputEvent&)> onBegan;
    std::function<void(const Touch&, InputEvent&)> onMoved;
    std::function<void(const Touch&, InputEvent&)> onEnded;
    std::function<void(const Touch&, InputEvent&)> onCancelled;
    bool swallow = false;
};

struct KeyListener {
    std::function<void(KeyCode, InputEvent&)> onPressed;
    std::function<void(KeyCode, InputEvent&)> onReleased;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    ListenerId addCustomListener(const std::string& name, std::function<void(void*)> fn,
                                 const RefCounted* owner = nullptr);
    void dispatchCustom(const std::string& name, void* userData = nullptr);
    void removeCustomListeners(const std::string& name);

    ListenerId addTouchListener(TouchListener listener, Node* node);
    ListenerId addKeyListener(KeyListener listener, Node* node);

    void removeListener(ListenerId id);
    // Removes every listener bound to the node (or owned by it).
    void removeListenersFor(const RefCounted* node);

    // Input from a backend, in world design units (y-up); screen is y-down.
    void dispatchTouch(TouchPhase phase, int id, Vec2 world, Vec2 screen);
    // Whether a listener had a handler for the key (so a back key was handled).
    bool dispatchKey(KeyCode code, bool pressed);
    // Cancels every touch in progress (the app went to the background).
    void cancelAllTouches();

    size_t listenerCount() const;
    bool isTouchActive(int id) const { return touches_.count(id) != 0; }

private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> inputListenersByPriority(bool touch) const;
    std::vector<std::shared_ptr<Entry>> entries_;
    mutable std::vector<std::pair<const Node*, size_t>> orderScratch_;  // node, drawing order
    struct ActiveTouch {
        Touch touch;
        std::vector<std::weak_ptr<Entry>> claimedBy;
    };
    std::map<int, ActiveTouch> touches_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
