// EventDispatcher: listeners are shared entries; dispatch works on snapshots
// and skips entries removed meanwhile. A listener's node or owner is held
// during its call, so a handler may remove its own node.
#include "platform/engine/events.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/director.h"
#include "platform/engine/node.h"

namespace engine {
namespace {
// Held around every dispatch: a handler may replace the running scene, and
// the switch waits until the dispatch is over, so the handler's own node (and
// the rest of the old scene) outlives the call.
class SceneSwitchHold {
public:
    // The pointer found here is kept for the destructor, so the release goes to the same director
    // that took the hold; without a director both steps are skipped.
    SceneSwitchHold() : director_(Director::current()) {
        if (director_) director_->holdSceneSwitch();
    }
    ~SceneSwitchHold() {
        if (director_) director_->releaseSceneSwitch();
    }
    // The destructor releases once per object, so a copy would release a hold it never took.
    SceneSwitchHold(const SceneSwitchHold&) = delete;
    SceneSwitchHold& operator=(const SceneSwitchHold&) = delete;

private:
    Director* director_;
};
}  // namespace

// The list and the running snapshots share each entry, so setting removed on it is seen by a
// dispatch already under way, even after the list has dropped the entry.
struct EventDispatcher::Entry {
    enum class Kind { Custom, Touch, Key } kind;
    ListenerId id = 0;
    std::string name;
    std::function<void(void*)> custom;
    TouchListener touch;
    KeyListener key;
    Node* node = nullptr;  // touch and key: the node they are bound to
    // Used for comparison and null tests only; ownerWeak tells whether the object still lives.
    const RefCounted* owner = nullptr;
    Weak<RefCounted> ownerWeak;
    bool removed = false;
};

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

// With a null owner the listener stays until it is removed by id or by name.
ListenerId EventDispatcher::addCustomListener(const std::string& name, std::function<void(void*)> fn,
                                              const RefCounted* owner) {
    auto e = std::make_shared<Entry>();
    e->kind = Entry::Kind::Custom;
    e->id = nextId_++;
    e->name = name;
    e->custom = std::move(fn);
    e->owner = owner;
    e->ownerWeak = Weak<RefCounted>(owner);
    entries_.push_back(e);
    return e->id;
}

void EventDispatcher::dispatchCustom(const std::string& name, void* userData) {
    SceneSwitchHold hold;
    // Copies the shared pointers, so handlers may add or remove listeners without disturbing this
    // loop. A listener added by a handler first hears the next dispatch.
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->removed || e->kind != Entry::Kind::Custom || e->name != name) continue;
        // The owner test comes first because a listener registered without an owner has nothing
        // that could expire and must still be called.
        if (e->owner && e->ownerWeak.expired()) {
            e->removed = true;
            continue;
        }
        Ref<RefCounted> keep = keepAlive(e->ownerWeak.get());
        e->custom(userData);
    }
    // Also drops the entries marked above because their owner had gone.
    std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

void EventDispatcher::removeCustomListeners(const std::string& name) {
    for (auto& e : entries_)
        if (e->kind == Entry::Kind::Custom && e->name == name) e->removed = true;
    std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

ListenerId EventDispatcher::addTouchListener(TouchListener listener, Node* node) {
    auto e = std::make_shared<Entry>();
    e->kind = Entry::Kind::Touch;
    e->id = nextId_++;
    e->touch = std::move(listener);
    e->node = node;
    // The node doubles as owner, so removeListenersFor(node) finds this entry and its expiry can
    // be checked before the raw node pointer is used.
    e->owner = node;
    e->ownerWeak = Weak<RefCounted>(node);
    entries_.push_back(e);
    return e->id;
}

ListenerId EventDispatcher::addKeyListener(KeyListener listener, Node* node) {
    auto e = std::make_shared<Entry>();
    e->kind = Entry::Kind::Key;
    e->id = nextId_++;
    e->key = std::move(listener);
    e->node = node;
    e->owner = node;
    e->ownerWeak = Weak<RefCounted>(node);
    entries_.push_back(e);
    return e->id;
}

void EventDispatcher::removeListener(ListenerId id) {
    for (auto& e : entries_)
        if (e->id == id) e->removed = true;
    std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

// Matches by address, so null selects the custom listeners registered without an owner.
void EventDispatcher::removeListenersFor(const RefCounted* owner) {
    bool any = false;
    for (auto& e : entries_) {
        if (e->owner == owner) {
            e->removed = true;
            any = true;
        }
    }
    if (any) std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

size_t EventDispatcher::listenerCount() const { return entries_.size(); }

namespace {
// Lists every visible node of the running scene in drawing order.
void collectOrder(const Node* n, std::vector<std::pair<const Node*, size_t>>& order) {
    // Returning here leaves out the whole subtree, so visible children of a hidden node get no
    // input either.
    if (!n->isVisible()) return;
    const auto& kids = n->children();
    size_t i = 0;
    // Relies on children() being sorted by z-order. With children at -1, 0 and 2, the first gets
    // index 0, the node itself 1, and the other two 2 and 3.
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) collectOrder(kids[i].get(), order);
    order.emplace_back(n, order.size());
    for (; i < kids.size(); ++i) collectOrder(kids[i].get(), order);
}
}  // namespace

std::vector<std::shared_ptr<EventDispatcher::Entry>> EventDispatcher::inputListenersByPriority(
    bool touch) const {
    std::vector<std::pair<size_t, std::shared_ptr<Entry>>> found;
    Scene* scene = Director::instance().runningScene();
    if (!scene) return {};
    // Kept from call to call: a touch costs no allocation per node.
    auto& order = orderScratch_;
    order.clear();
    collectOrder(scene, order);
    // Pairs compare by node address first, which allows the binary search below; the drawing index
    // travels along as the second member.
    std::sort(order.begin(), order.end());
    const auto kind = touch ? Entry::Kind::Touch : Entry::Kind::Key;
    for (auto& e : entries_) {
        // The expiry test must come before e->node is dereferenced, since that pointer does not
        // keep the node alive.
        if (e->removed || e->kind != kind || e->ownerWeak.expired()) continue;
        if (!e->node->isRunning()) continue;
        const Node* node = e->node;
        auto it = std::lower_bound(order.begin(), order.end(), node,
                                   [](const auto& entry, const Node* n) { return entry.first < n; });
        if (it == order.end() || it->first != node) continue;  // hidden, or not in the running scene
        found.emplace_back(it->second, e);
    }
    // Top-most first; for one node, the listener added first goes first.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // The result is a vector of its own, so a handler that dispatches another event can reuse
    // orderScratch_ without harming the caller's loop.
    std::vector<std::shared_ptr<Entry>> out;
    out.reserve(found.size());
    for (auto& [_, e] : found) out.push_back(e);
    return out;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 world, Vec2 screen) {
    SceneSwitchHold hold;
    if (phase == TouchPhase::Began) {
        // A second start for an id still in progress first cancels the old touch, so its claimants
        // hear an end before the record is replaced.
        if (touches_.count(id)) dispatchTouch(TouchPhase::Cancelled, id, world, screen);
        ActiveTouch at;
        at.touch.id = id;
        at.touch.location = at.touch.startLocation = at.touch.previousLocation = world;
        at.touch.screenLocation = screen;
        InputEvent ev;
        for (auto& e : inputListenersByPriority(true)) {
            // The list was built before the first handler ran, so an entry may have been removed
            // since.
            if (e->removed || !e->touch.onBegan) continue;
            Ref<RefCounted> keep = keepAlive(e->ownerWeak.get());
            bool claimed = e->touch.onBegan(at.touch, ev);
            if (claimed) at.claimedBy.push_back(e);
            // Swallowing counts only together with a claim: a swallowing listener that returns
            // false lets the next one be asked. stopPropagation() ends the loop either way.
            if ((claimed && e->touch.swallow) || ev.stopped) break;
        }
        // Stored even when nobody claimed it, so the touch counts as active until it ends. While
        // the onBegan handlers run it is not yet recorded.
        touches_[id] = std::move(at);
        return;
    }
    auto it = touches_.find(id);
    // Moves and ends of an unknown id are ignored, for instance an end that arrives after the
    // touch was cancelled.
    if (it == touches_.end()) return;
    ActiveTouch& at = it->second;
    // Must run before location is overwritten: a move from x 10 to x 14 reports 10 as previous and
    // 14 as current.
    at.touch.previousLocation = at.touch.location;
    at.touch.location = world;
    at.touch.screenLocation = screen;
    // The touch and its claimants are copied because the record may be erased below, or by a
    // handler, while the loop still needs them.
    Touch t = at.touch;
    auto claimed = at.claimedBy;
    // Erased before the handlers run, so they already see the touch as inactive.
    if (phase != TouchPhase::Moved) touches_.erase(it);
    InputEvent ev;
    for (auto& w : claimed) {
        // The claim is a weak pointer, so a listener removed during the touch can be gone by now
        // and is skipped.
        auto e = w.lock();
        if (!e || e->removed || e->ownerWeak.expired()) continue;
        auto& fn = phase == TouchPhase::Moved   ? e->touch.onMoved
                   : phase == TouchPhase::Ended ? e->touch.onEnded
                                                : e->touch.onCancelled;
        Ref<RefCounted> keep = keepAlive(e->ownerWeak.get());
        if (fn) fn(t, ev);
        if (ev.stopped) break;
    }
}

void EventDispatcher::cancelAllTouches() {
    // Collected first because each cancel erases from touches_, which would break a direct
    // iteration over the map.
    std::vector<std::pair<int, Touch>> active;
    for (auto& [id, at] : touches_) active.emplace_back(id, at.touch);
    // Passing the last known location makes the previous and current locations equal, so the
    // cancel shows no movement.
    for (auto& [id, t] : active) dispatchTouch(TouchPhase::Cancelled, id, t.location, t.screenLocation);
}

bool EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    SceneSwitchHold hold;
    InputEvent ev;
    bool heard = false;
    for (auto& e : inputListenersByPriority(false)) {
        if (e->removed) continue;
        auto& fn = pressed ? e->key.onPressed : e->key.onReleased;
        Ref<RefCounted> keep = keepAlive(e->ownerWeak.get());
        if (fn) {
            fn(code, ev);
            // Having a handler is enough, whatever it does with the key. A listener with only
            // onReleased leaves the result false for a press.
            heard = true;
        }
        if (ev.stopped) break;
    }
    return heard;
}

}  // namespace engine
