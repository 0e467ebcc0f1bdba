// Root: one engine touch listener per scene, hit testing of the UI tree
// top-most first, bubbling, capture, clicks; the windows layer.
#include "platform/ui/root.h"

#include <algorithm>

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/window.h"

namespace ui {
namespace {
// Windows draw above every other child of the root.
constexpr int kWindowZ = 100000;

// Weak entries in order of creation: being listed keeps no root alive, so every reader has to skip
// entries whose root is gone.
std::vector<Weak<Root>>& roots() {
    static std::vector<Weak<Root>> r;
    return r;
}

// Walks depth first and tries children from last to first, so the later sibling wins. An invisible
// or untouchable object takes its whole subtree out of the test. A parent's own area is not
// checked before descending, so a child that sticks out of its parent can still be hit.
Object* hitIn(Object* o, Vec2 global) {
    if (!o->visible() || !o->touchable()) return nullptr;
    if (Component* c = o->as<Component>()) {
        auto kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (Object* h = hitIn(*it, global)) return h;
        }
    }
    // Reached only when no descendant was hit. The point is converted for each object because
    // hitLocal() works in the object's own coordinates.
    return o->isTouchTarget() && o->hitLocal(o->globalToLocal(global)) ? o : nullptr;
}
}  // namespace

Root::Root() : Component(Kind::Root) { setOpaque(false); }

Ref<Root> Root::create(engine::Scene* scene, int sortOrder) {
    if (!scene) {
        PT_LOGE("ui", "a root needs a scene");
        return nullptr;
    }
    Ref<Root> r(new Root());
    r->scene_ = scene;
    r->setName("root");
    scene->addChild(Ref<engine::Node>(r->displayNode()), sortOrder);
    r->fitToScreen();
    // A window resized, a phone turned: the root and its full-screen
    // screens follow the visible area (checked before every frame).
    engine::Director::instance().scheduler().schedule(
        r->displayNode(), "ui_root_fit",
        [self = r.get()](float) {
            // Runs each frame, but the layout work is done only when the visible size differs from
            // the root's size.
            const Size vs = engine::Director::instance().visibleSize();
            if (vs != self->size()) self->fitToScreen();
        },
        0, engine::Scheduler::kRepeatForever, 0);

    engine::TouchListener l;
    l.swallow = true;
    Root* self = r.get();  // the listener is bound to the root's node and dies with it
    // The result matters only here: true claims the touch for the UI, false leaves it to others.
    // The other three callbacks drop it.
    l.onBegan = [self](const engine::Touch& t, engine::InputEvent& e) {
        return self->onEngineTouch(engine::TouchPhase::Began, t, e);
    };
    l.onMoved = [self](const engine::Touch& t, engine::InputEvent& e) {
        self->onEngineTouch(engine::TouchPhase::Moved, t, e);
    };
    l.onEnded = [self](const engine::Touch& t, engine::InputEvent& e) {
        self->onEngineTouch(engine::TouchPhase::Ended, t, e);
    };
    l.onCancelled = [self](const engine::Touch& t, engine::InputEvent& e) {
        self->onEngineTouch(engine::TouchPhase::Cancelled, t, e);
    };
    r->listener_ = engine::Director::instance().events().addTouchListener(std::move(l), r->displayNode());

    auto& all = roots();
    // Dropping dead entries on each creation keeps the list from growing as scenes come and go.
    std::erase_if(all, [](const Weak<Root>& w) { return w.expired(); });
    all.emplace_back(r.get());
    return r;
}

// A root of the running scene returns at once. Otherwise the loop overwrites newest with each live
// root, so with A, B and C made in that order and C gone, the result is B. Without a director no
// scene can match, and the same fallback applies.
Root* Root::current() {
    auto& all = roots();
    engine::Director* d = engine::Director::current();
    engine::Scene* running = d ? d->runningScene() : nullptr;
    Root* newest = nullptr;
    for (auto& w : all) {
        Root* r = w.get();
        if (!r) continue;
        if (running && r->scene() == running) return r;
        newest = r;
    }
    return newest;
}

Root* Root::of(const engine::Node* n) {
    if (!n) return nullptr;
    engine::Scene* s = n->scene();
    for (auto& w : roots()) {
        Root* r = w.get();
        // Both scenes must be non-null: otherwise a node outside any scene would match a root
        // whose scene is gone. If a scene has several roots, the one created first is returned.
        if (r && s && r->scene() == s) return r;
    }
    return nullptr;
}

engine::Scene* Root::scene() const { return scene_.get(); }
int Root::sortOrder() const { return node().localZOrder(); }

void Root::fitToScreen() {
    engine::Director& d = engine::Director::instance();
    const Size vs = d.visibleSize();
    setSize(vs.width, vs.height);
    // Global UI coordinates are screen coordinates: the root covers the
    // visible area exactly, at the visible origin of the world.
    const Vec2 origin = d.screenToWorld({0, vs.height});
    // Screen y runs down while node y runs up, so the node's origin belongs at the lower left
    // corner. For a visible size of 800 x 600 that is the screen point (0, 600).
    node().setPosition(origin.x, origin.y);
    for (Window* w : windows()) {
        if (w->fullScreen()) w->makeFullScreen();
    }
    for (Object* o : children()) {
        auto* c = o->as<Component>();
        if (c && c->fullScreen()) c->makeFullScreen();
    }
}

// --- Windows ---

void Root::showWindow(Window* w) {
    if (!w) return;
    // Leaving the old parent may release the last reference, so the window is held until it has
    // been added here.
    Ref<Window> keep(w);
    if (w->parent() != this) {
        if (w->parent()) w->Object::removeFromParent();
        addChild(Ref<Object>(w));
    }
    if (w->fullScreen()) w->makeFullScreen();
    // The counter only rises, so the window shown last is on top: two windows get 100001 and
    // 100002, and showing the first again lifts it to 100003.
    w->node().setLocalZOrder(kWindowZ + ++windowOrder_);
}

void Root::hideWindow(Window* w) {
    // A window that is not a direct child of this root is left alone and gets no leave notice.
    if (!w || w->parent() != this) return;
    // Keeps the window alive past its removal, since notifyLeave() is called on it afterwards.
    Ref<Window> keep(w);
    // Captures and began-chains of the window's objects stop here.
    for (auto& [id, st] : touches_) {
        Object* c = st.capture.get();
        // Only the target is cleared; captured stays true. The rest of the touch then reaches
        // nobody and clicks nothing, instead of bubbling again to the objects it began on.
        if (c && (c == w || w->isAncestorOf(c))) st.capture.reset();
    }
    w->Object::removeFromParent();
    w->notifyLeave();
}

std::vector<Window*> Root::windows() const {
    std::vector<Window*> out;
    for (Object* o : children())
        if (Window* w = o->as<Window>()) out.push_back(w);
    return out;
}

Window* Root::topWindow() const {
    auto w = windows();
    return w.empty() ? nullptr : w.back();
}

bool Root::hasModalWindow() const {
    for (Window* w : windows())
        if (w->modal() && w->visible()) return true;
    return false;
}

// --- Input ---

Vec2 Root::touchPosition(int touchId) const {
    // Positions are not erased when a touch ends, so the place where a finger was lifted can still
    // be read. An id that was never seen gets the position of the latest touch.
    if (touchId < 0) return lastPosition_;
    auto it = positions_.find(touchId);
    return it != positions_.end() ? it->second : lastPosition_;
}

// True only for touches that began on a UI object; a finger put down on an empty area has no entry
// here.
bool Root::isTouchDown(int touchId) const { return touches_.count(touchId) != 0; }

void Root::captureTouch(Object* target, int touchId) {
    // Capturing works only while the touch is tracked, that is, from its Begin dispatch up to the
    // end of its End dispatch. For other ids, or a null target, the call does nothing.
    auto it = touches_.find(touchId);
    if (it == touches_.end() || !target) return;
    it->second.capture = target;
    it->second.captured = true;
}

void Root::releaseCapture(int touchId) {
    auto it = touches_.find(touchId);
    if (it == touches_.end()) return;
    it->second.capture.reset();
    // Clearing the flag too lets later moves bubble along the began-on chain again, unlike the
    // reset in hideWindow().
    it->second.captured = false;
}

Object* Root::captureOf(int touchId) const {
    auto it = touches_.find(touchId);
    return it != touches_.end() ? it->second.capture.get() : nullptr;
}

Object* Root::hitTest(Vec2 global) const {
    Object* h = hitIn(const_cast<Root*>(this), global);
    // The root covers the whole screen, so a hit on the root itself counts as no hit and the touch
    // can pass to other listeners.
    return h == this ? nullptr : h;
}

void Root::handleTouch(TouchPhase phase, TouchEvent& event) { Object::handleTouch(phase, event); }

bool Root::onEngineTouch(engine::TouchPhase phase, const engine::Touch& touch,
                         engine::InputEvent& engineEvent) {
    // A handler may drop the last outside reference to this root; it has to live until the
    // dispatch returns.
    Ref<Root> keepRoot(this);
    const Vec2 g = engine::Director::instance().worldToScreen(touch.location);
    lastPosition_ = g;
    lastTouchId_ = touch.id;
    positions_[touch.id] = g;

    TouchEvent ev;
    ev.touchId = touch.id;
    ev.position = g;

    // The chain holds strong references, so a handler may remove or release objects further up
    // without breaking the loop. One event object is shared, so stopped ends the walk for all
    // remaining parents.
    auto bubble = [&ev](const std::vector<Ref<Object>>& chain, TouchPhase p) {
        for (const auto& o : chain) {
            ev.current = o.get();
            o->handleTouch(p, ev);
            if (ev.stopped) break;
        }
    };

    if (phase == engine::TouchPhase::Began) {
        // Discards what is left of an earlier touch with the same id, including its capture.
        touches_.erase(touch.id);
        Object* hit = hitTest(g);
        if (!hit) return false;  // not ours: other engine listeners may take it
        TouchState st;
        st.position = g;
        std::vector<Ref<Object>> chain;
        for (Object* o = hit; o; o = o->parent()) {
            chain.emplace_back(o);
            // The stored chain is weak, so a long press does not keep removed objects alive; the
            // local strong one lasts for this dispatch only.
            st.chain.emplace_back(o);
        }
        // Must be stored before bubbling: a Begin handler may call captureTouch(), which needs the
        // entry.
        touches_[touch.id] = std::move(st);
        ev.target = hit;
        bubble(chain, TouchPhase::Begin);
        engineEvent.stopPropagation();
        return true;
    }

    auto it = touches_.find(touch.id);
    if (it == touches_.end()) return false;
    it->second.position = g;
    std::vector<Ref<Object>> chain;
    // Objects destroyed since the touch began drop out, so the target can become the nearest
    // surviving parent.
    for (auto& w : it->second.chain)
        if (Object* o = w.get()) chain.emplace_back(o);
    Ref<Object> capture(it->second.capture.get());
    // Capture and flag are copied before any handler runs. A capture made or released in a handler
    // therefore takes effect from the next event, and one changed during End does not alter the
    // clicks below.
    const bool captured = it->second.captured;
    ev.target = chain.empty() ? nullptr : chain.front().get();
    // A cancelled touch also arrives as End, so objects can drop their pressed state; the click
    // part is skipped for it further down.
    const TouchPhase uiPhase = phase == engine::TouchPhase::Moved ? TouchPhase::Move : TouchPhase::End;

    if (capture) {
        ev.current = capture.get();
        capture->handleTouch(uiPhase, ev);
    } else if (!captured) {
        bubble(chain, uiPhase);
    }
    if (phase == engine::TouchPhase::Moved) return true;

    // Erased by id, not through the iterator, because handlers may have changed the map. Click
    // handlers already see the touch as up.
    touches_.erase(touch.id);
    if (phase != engine::TouchPhase::Ended) return true;

    // Clicks: objects the touch began on that are still under the finger.
    // A captured touch clicks only the object that captured it.
    Object* endHit = hitTest(g);
    // All receivers are chosen before the first click handler runs, so a handler that hides or
    // moves something does not change who else is clicked.
    std::vector<Ref<Object>> clicked;
    for (auto& o : chain) {
        if (captured && o.get() != capture.get()) continue;
        if (!o->visible() || !o->touchable() || o->root() != this) continue;
        // An ancestor of the object now under the finger counts too: pressing a button's icon and
        // releasing on its label clicks the button, but not the icon.
        const bool under =
            endHit && (endHit == o.get() || (o->as<Component>() && o->as<Component>()->isAncestorOf(endHit)));
        if (under) clicked.push_back(o);
    }
    TouchEvent click;
    click.touchId = touch.id;
    click.position = g;
    click.target = ev.target;
    for (auto& o : clicked) {
        click.current = o.get();
        o->handleClick(click);
        if (click.stopped) break;
    }
    return true;
}

}  // namespace ui
