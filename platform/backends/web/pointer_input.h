// Pointer input of the page as touches: the mouse is touch 0 (left button
// press, moves while pressed, release), each finger of a touch screen gets
// the lowest free id from 1 and keeps it until it lifts. Positions arrive in
// CSS pixels from the canvas's top-left and leave in screen design units
// (y-down from the visible area's top-left); the canvas shows the whole
// visible area, so the mapping is a scale.
//
// Pure bookkeeping: the page glue feeds it browser events, the program hands
// what comes out to the director. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "platform/engine/events.h"
#include "platform/engine/math.h"

namespace web {

struct TouchAction {
    engine::TouchPhase phase = engine::TouchPhase::Began;
    int id = 0;
    engine::Vec2 screen;  // design units, y-down
};

class PointerInput {
public:
    // The canvas's size in CSS pixels and the director's visible size.
    void setMapping(engine::Size cssSize, engine::Size visibleDesign);
    engine::Vec2 toDesign(engine::Vec2 css) const;

    void mouseDown(engine::Vec2 css, std::vector<TouchAction>& out);
    void mouseMove(engine::Vec2 css, std::vector<TouchAction>& out);
    void mouseUp(engine::Vec2 css, std::vector<TouchAction>& out);
    // Browser touch identifiers; `cancelled` for touchcancel.
    void fingerDown(long finger, engine::Vec2 css, std::vector<TouchAction>& out);
    void fingerMove(long finger, engine::Vec2 css, std::vector<TouchAction>& out);
    void fingerUp(long finger, engine::Vec2 css, bool cancelled, std::vector<TouchAction>& out);
    // Every touch in progress ends as Cancelled (the page was hidden).
    void cancelAll(std::vector<TouchAction>& out);

    bool mouseIsDown() const { return mouseDown_; }
    size_t activeFingers() const { return fingers_.size(); }

private:
    int freeFingerId() const;

    engine::Size css_{1, 1}, design_{1, 1};
    bool mouseDown_ = false;
    engine::Vec2 mouseAt_;
    struct Finger {
        int id;
        engine::Vec2 at;
    };
    std::map<long, Finger> fingers_;
};

}  // namespace web
