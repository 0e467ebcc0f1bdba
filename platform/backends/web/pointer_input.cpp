// Mouse and fingers to touches in design units.
#include "platform/backends/web/pointer_input.h"

namespace web {

// Turns press, move and release calls into TouchAction records appended to the caller's vector. It
// keeps just enough state to pair them: a pressed flag and last position for the mouse, and a map
// from browser identifier to touch id and last position for fingers. A call that does not fit that
// state, such as a move without a press, appends nothing. Positions are scaled as they arrive, so
// the mapping must be set before input and again after a resize.
void PointerInput::setMapping(engine::Size cssSize, engine::Size visibleDesign) {
    css_ = cssSize;
    design_ = visibleDesign;
}

// A CSS side of zero or less gives scale 1 instead of a division by zero. With a 360x640 canvas
// showing 720x1280 units, (100, 50) becomes (200, 100).
engine::Vec2 PointerInput::toDesign(engine::Vec2 p) const {
    const float sx = css_.width > 0 ? design_.width / css_.width : 1;
    const float sy = css_.height > 0 ? design_.height / css_.height : 1;
    return {p.x * sx, p.y * sy};
}

void PointerInput::mouseDown(engine::Vec2 css, std::vector<TouchAction>& out) {
    if (mouseDown_) return;
    mouseDown_ = true;
    mouseAt_ = toDesign(css);
    out.push_back({engine::TouchPhase::Began, 0, mouseAt_});
}

void PointerInput::mouseMove(engine::Vec2 css, std::vector<TouchAction>& out) {
    if (!mouseDown_) return;
    mouseAt_ = toDesign(css);
    out.push_back({engine::TouchPhase::Moved, 0, mouseAt_});
}

void PointerInput::mouseUp(engine::Vec2 css, std::vector<TouchAction>& out) {
    if (!mouseDown_) return;
    mouseDown_ = false;
    mouseAt_ = toDesign(css);
    out.push_back({engine::TouchPhase::Ended, 0, mouseAt_});
}

// Starts at 1 because 0 belongs to the mouse. With ids 1 and 3 held, it returns 2.
int PointerInput::freeFingerId() const {
    for (int id = 1;; ++id) {
        bool taken = false;
        for (const auto& [_, f] : fingers_) taken |= f.id == id;
        if (!taken) return id;
    }
}

void PointerInput::fingerDown(long finger, engine::Vec2 css, std::vector<TouchAction>& out) {
    if (fingers_.count(finger)) return;
    Finger f{freeFingerId(), toDesign(css)};
    fingers_[finger] = f;
    out.push_back({engine::TouchPhase::Began, f.id, f.at});
}

void PointerInput::fingerMove(long finger, engine::Vec2 css, std::vector<TouchAction>& out) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    const engine::Vec2 at = toDesign(css);
    if (at.x == it->second.at.x && at.y == it->second.at.y) return;  // another finger moved
    it->second.at = at;
    out.push_back({engine::TouchPhase::Moved, it->second.id, at});
}

void PointerInput::fingerUp(long finger, engine::Vec2 css, bool cancelled, std::vector<TouchAction>& out) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    // Copied first, since erase invalidates the iterator.
    const int id = it->second.id;
    fingers_.erase(it);
    out.push_back({cancelled ? engine::TouchPhase::Cancelled : engine::TouchPhase::Ended, id, toDesign(css)});
}

// No event supplies a position here, so the last stored ones are used. Clearing the state makes a
// late release append nothing.
void PointerInput::cancelAll(std::vector<TouchAction>& out) {
    if (mouseDown_) {
        out.push_back({engine::TouchPhase::Cancelled, 0, mouseAt_});
        mouseDown_ = false;
    }
    for (const auto& [_, f] : fingers_) out.push_back({engine::TouchPhase::Cancelled, f.id, f.at});
    fingers_.clear();
}

}  // namespace web
