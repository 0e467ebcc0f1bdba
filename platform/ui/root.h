// ui::Root: the UI of one engine scene. Its display node is added to the
// scene with a sort order (local z-order, e.g. 1000) and covers the full
// visible screen at the visible origin, so global UI coordinates are screen
// design units (y-down). It holds the scene's main components and, above
// them, the windows.
//
// Input: the root installs ONE engine touch listener on its display node and
// hit-tests its UI objects itself, top-most first (windows, then the rest):
// begin, move and end go to the object under the finger and bubble to its
// parents; touch capture redirects a touch's moves and end to one object;
// clicks go to objects the touch began and ended on. The root remembers the
// last position of every touch (input positions).
//
// Lifetime rules: the scene's node tree owns the root's display node; the
// scene code usually keeps a Ref<Root> too. Root::current() finds the root of
// the running scene. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "platform/engine/events.h"
#include "platform/engine/scene.h"
#include "platform/ui/component.h"

namespace ui {

class Window;

class Root : public Component {
public:
    // Adds a new root to the scene at the sort order. Null scene: null.
    static Ref<Root> create(engine::Scene* scene, int sortOrder = 1000);
    // The root of the running scene; else the root made last that still
    // lives; null when there is none.
    static Root* current();
    // The root of the scene a node is in, or null.
    static Root* of(const engine::Node* node);

    engine::Scene* scene() const;
    int sortOrder() const;

    // --- Windows (bottom to top) ---
    void showWindow(Window* w);
    void hideWindow(Window* w);
    std::vector<Window*> windows() const;
    Window* topWindow() const;
    bool hasModalWindow() const;

    // --- Input ---
    // The last position of a touch in global UI coordinates; with -1, of the
    // touch that moved last. (0, 0) before any touch.
    Vec2 touchPosition(int touchId = -1) const;
    // The id of the touch that moved last (-1 before any touch).
    int lastTouchId() const { return lastTouchId_; }
    bool isTouchDown(int touchId) const;
    // Sends the touch's moves and end to `target` only, from now on.
    void captureTouch(Object* target, int touchId);
    void releaseCapture(int touchId);
    Object* captureOf(int touchId) const;
    // The top-most visible, touchable object at a global position, or null.
    Object* hitTest(Vec2 global) const;

    // Size follows the visible screen (called on creation; again after the
    // design resolution changed).
    void fitToScreen();

    void handleTouch(TouchPhase phase, TouchEvent& event) override;

protected:
    Root();

private:
    bool onEngineTouch(engine::TouchPhase phase, const engine::Touch& touch,
                       engine::InputEvent& event);
    struct TouchState {
        Vec2 position;
        std::vector<Weak<Object>> chain;  // the began-on object and its parents
        Weak<Object> capture;
        bool captured = false;
    };
    Weak<engine::Scene> scene_;
    std::map<int, TouchState> touches_;
    std::map<int, Vec2> positions_;  // last position of every touch seen
    int windowOrder_ = 0;
    Vec2 lastPosition_;
    int lastTouchId_ = -1;
    engine::ListenerId listener_ = 0;
};

}  // namespace ui
