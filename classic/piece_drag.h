// PieceDrag: the drag of a tray piece and the hint on the board: which slot
// is held by which touch, whether the piece is lifted off the tray, where the
// touch began and where the piece rests, the board target it snaps to (and
// the last one it fitted), where the last piece was dropped, the hint cells
// and those that showed the hint when the drag began. Owned by the drag
// concern (drag.cpp), which changes it through these members; the others
// only ask it.
//
// The hint is this part's: which board cells are hint cells, and which of
// them show the hint now (showsHint, shownHint). Everything that wants to
// know (the drag, the state dump, the tests) asks here rather than reading
// cells' frames.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/object.h"
#include "puzzle/block.h"
#include "puzzle/board.h"

class PieceDrag {
public:
    // ---- Queries ----
    // A touch holds a tray piece (lifted or not yet).
    bool dragging() const { return dragging_; }
    // The held piece has left its slot and follows the finger.
    bool lifted() const { return lifted_; }
    // A piece is held or carried: no other piece may be taken or placed.
    bool active() const { return dragging_ || lifted_; }
    // The tray slot of the held piece (the last one held once the drag ends).
    size_t slot() const { return slot_; }
    bool heldBy(int32_t touchId) const { return dragging_ && touchId == touchId_; }
    engine::Vec2 touchStart() const { return touchStart_; }
    engine::Vec2 home() const { return home_; }
    // The board cell the piece's first cell snaps to (0, 0 off the board).
    puzzle::Cell target() const { return target_; }
    // The last target the piece fitted at in this drag (-1, -1: none yet).
    puzzle::Cell lastFit() const { return lastFit_; }
    // Where the last placed piece was dropped (UI coordinates).
    engine::Vec2 lastDrop() const { return lastDrop_; }
    // The hint cells, in the order they were found.
    const std::vector<Block*>& hint() const { return hint_; }
    // Whether board cell `b` is a hint cell showing the hint now: a hint
    // cell can hide it (a hint not shown yet, a shadow, a placed or fallen
    // block over it), and no other cell shows it.
    bool showsHint(const Block* b) const {
        return b && b->showsTip() && std::find(hint_.begin(), hint_.end(), b) != hint_.end();
    }
    // The hint cells that show the hint now, in the order they were found.
    std::vector<Block*> shownHint() const {
        std::vector<Block*> shown;
        for (Block* b : hint_)
            if (b->showsTip()) shown.push_back(b);
        return shown;
    }
    // The hint cells that showed the hint when the drag began.
    const std::vector<Block*>& hintShownAtStart() const { return shown_; }
    // The tray's touch area ("n35"), or null before the tray is bound.
    ui::Object* area() const { return area_; }

    // ---- Changes (drag.cpp) ----
    void setArea(ui::Object* area) { area_ = area; }
    // A touch takes the piece of `slot` resting at `home`; the hint cells
    // that show the hint now are remembered.
    void begin(size_t slot, int32_t touchId, engine::Vec2 home, engine::Vec2 start) {
        slot_ = slot;
        touchId_ = touchId;
        home_ = home;
        touchStart_ = start;
        dragging_ = true;
        shown_ = shownHint();
    }
    // A new touch on the tray: no target has fitted yet.
    void forgetFit() { lastFit_ = {-1, -1}; }
    void lift() { lifted_ = true; }
    // The touch let go: the piece is no longer held by it.
    void release() { touchId_ = -1; }
    // The drag is over (the piece went home, turned or was placed).
    void end() { dragging_ = lifted_ = false; }
    void setTarget(int row, int col) { target_ = {row, col}; }
    void fitted() { lastFit_ = target_; }
    void dropped(engine::Vec2 at) { lastDrop_ = at; }

    void setHint(std::vector<Block*> cells) { hint_ = std::move(cells); }
    void addHint(const std::vector<Block*>& cells) { hint_.insert(hint_.end(), cells.begin(), cells.end()); }
    // No hint any more (and none that showed at the drag's start).
    void clearHint() {
        hint_.clear();
        shown_.clear();
    }

private:
    ui::Object* area_ = nullptr;
    size_t slot_ = 0;
    int32_t touchId_ = -1;
    bool dragging_ = false;
    bool lifted_ = false;
    engine::Vec2 touchStart_;
    engine::Vec2 home_;
    puzzle::Cell target_;
    puzzle::Cell lastFit_{-1, -1};
    engine::Vec2 lastDrop_;
    std::vector<Block*> hint_;
    std::vector<Block*> shown_;
};
