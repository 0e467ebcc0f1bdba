// PieceSupply: the challenge mode's two pieces: the current piece, the one
// the player aims and shoots, resting in its slot (home, the UI position of
// "n186"), and the next piece in its preview place ("n185"). Owned by the
// supply concern (challenge_scene.cpp: createModes; saving.cpp puts restored
// pieces in), which adds pieces to the screen and puts them here; the
// placement and the bomb take the current piece out with dropCurrent(). The
// others only ask current() and next().
//
// A piece put in a taken place, or dropped, leaves the screen: nothing else
// holds it.
#pragma once

#include <utility>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "puzzle/block_mode.h"

namespace challenge {

class PieceSupply {
public:
    // ---- Queries ----
    BlockMode* current() const { return current_.get(); }
    BlockMode* next() const { return next_.get(); }
    // Where the current piece rests and where the next one waits (UI positions).
    engine::Vec2 home() const { return home_; }
    engine::Vec2 nextAt() const { return nextAt_; }
    // Whether `piece` is still the next piece (a slide in progress is only
    // finished for the piece it moved).
    bool isNext(const BlockMode* piece) const { return piece && piece == next_.get(); }

    // ---- Changes (the supply concern) ----
    void setPlaces(engine::Vec2 home, engine::Vec2 nextAt) {
        home_ = home;
        nextAt_ = nextAt;
    }
    void putCurrent(engine::Ref<BlockMode> piece) { put(current_, std::move(piece)); }
    void putNext(engine::Ref<BlockMode> piece) { put(next_, std::move(piece)); }
    // The next piece has slid into the slot: it is the current one now.
    void promoteNext() {
        current_ = std::move(next_);
        next_ = nullptr;
    }
    // The current piece leaves the screen (placed or thrown away).
    void dropCurrent() { put(current_, nullptr); }

private:
    static void put(engine::Ref<BlockMode>& slot, engine::Ref<BlockMode> piece) {
        if (slot && slot != piece) slot->removeFromParent();
        slot = std::move(piece);
    }
    engine::Ref<BlockMode> current_, next_;
    engine::Vec2 home_, nextAt_;
};

}  // namespace challenge
