// HeldPiece: the drag of the current piece and its landing preview: which
// touch holds it, whether it has been pulled out of its slot (lifted, which
// also stays set through the placement that follows and so locks new drags),
// where the touch began, the start area (the slot "n186"), the entry row and
// column of the last landing computation and the preview's board cells in
// shape order. Owned by the drag concern (drag.cpp), which changes it through
// these members; the others only ask it (props and the game flow end a drag
// through the scene's endDrag()).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/object.h"
#include "puzzle/block.h"
#include "puzzle/board.h"

namespace challenge {

class HeldPiece {
public:
    // ---- Queries ----
    // A touch holds the piece (lifted or not yet).
    bool dragging() const { return dragging_; }
    // The piece is out of its slot, or its placement is running.
    bool lifted() const { return lifted_; }
    // Either: no new drag, no script shot.
    bool active() const { return dragging_ || lifted_; }
    bool heldBy(int32_t touchId) const { return dragging_ && touchId == touchId_; }
    engine::Vec2 touchStart() const { return touchStart_; }
    // The touch area ("n35") and the start area (global UI rectangle of "n186").
    ui::Object* area() const { return area_; }
    const engine::Rect& startArea() const { return startArea_; }
    // The entry of the last landing computation.
    puzzle::Cell target() const { return target_; }
    // The board cells of the landing preview, in shape order.
    const std::vector<Block*>& preview() const { return preview_; }

    // ---- Changes (drag.cpp) ----
    void setArea(ui::Object* area, engine::Rect startArea) {
        area_ = area;
        startArea_ = startArea;
    }
    void begin(int32_t touchId, engine::Vec2 start) {
        touchId_ = touchId;
        touchStart_ = start;
        dragging_ = true;
    }
    void lift() { lifted_ = true; }
    // The touch let go (the piece may still be placing).
    void release() {
        touchId_ = -1;
        dragging_ = false;
    }
    // The piece is back in its slot or its placement is over.
    void settle() { lifted_ = false; }
    void end() {
        release();
        settle();
    }
    void setTarget(int row, int col) { target_ = {row, col}; }
    void setPreview(std::vector<Block*> cells) { preview_ = std::move(cells); }
    // The preview is gone; its cells are handed back (to be reset).
    std::vector<Block*> takePreview() { return std::exchange(preview_, {}); }

private:
    ui::Object* area_ = nullptr;
    engine::Rect startArea_;
    int32_t touchId_ = -1;
    bool dragging_ = false;
    bool lifted_ = false;
    engine::Vec2 touchStart_;
    puzzle::Cell target_;
    std::vector<Block*> preview_;
};

}  // namespace challenge
