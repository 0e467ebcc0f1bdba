// TrayPieces: the tray's three slots: the piece each holds (null once used),
// the slot's holder ("n44", "n45", "n46"), the home position its piece
// rests at and whether it was dealt as a star piece. Owned by tray making (generation.cpp), which puts pieces in and
// takes them out; the drag takes a placed piece out through remove(), and
// the others read the slots through these members.
#pragma once

#include <array>
#include <cstddef>

#include "platform/engine/ref.h"
#include "platform/engine/math.h"
#include "platform/ui/object.h"
#include "puzzle/block_mode.h"

class TrayPieces {
public:
    static constexpr size_t kSlots = 3;
    using Pieces = std::array<engine::Ref<BlockMode>, kSlots>;

    // The piece in `slot` (null when used); `slot` must be below kSlots.
    const engine::Ref<BlockMode>& operator[](size_t slot) const { return pieces_[slot]; }
    Pieces::const_iterator begin() const { return pieces_.begin(); }
    Pieces::const_iterator end() const { return pieces_.end(); }
    static constexpr size_t size() { return kSlots; }

    // The piece in `slot`, or null when the slot is used or out of range.
    BlockMode* at(size_t slot) const { return slot < kSlots ? pieces_[slot].get() : nullptr; }
    // The holder of `slot`, or null.
    ui::Object* holder(size_t slot) const { return slot < kSlots ? holders_[slot] : nullptr; }
    // Where the piece of `slot` rests (UI coordinates).
    engine::Vec2 home(size_t slot) const { return slot < kSlots ? homes_[slot] : engine::Vec2{}; }
    // Whether the piece of `slot` was dealt as a star piece.
    bool star(size_t slot) const { return slot < kSlots && stars_[slot]; }

    void setHolder(size_t slot, ui::Object* holder) {
        if (slot < kSlots) holders_[slot] = holder;
    }
    // `piece` becomes the piece of `slot`, resting at `home`; a piece still in
    // the slot leaves the screen (nothing would own it any more).
    void put(size_t slot, engine::Ref<BlockMode> piece, engine::Vec2 home, bool star = false) {
        if (slot >= kSlots) return;
        remove(slot);
        homes_[slot] = home;
        stars_[slot] = star;
        pieces_[slot] = std::move(piece);
    }
    void setStar(size_t slot, bool star) {
        if (slot < kSlots) stars_[slot] = star;
    }
    // The piece of `slot` leaves the screen and the slot is used.
    void remove(size_t slot) {
        if (slot >= kSlots) return;
        if (pieces_[slot]) pieces_[slot]->removeFromParent();
        pieces_[slot] = nullptr;
    }
    void removeAll() {
        for (size_t k = 0; k < kSlots; ++k) remove(k);
    }

private:
    Pieces pieces_;
    std::array<ui::Object*, kSlots> holders_{};
    std::array<engine::Vec2, kSlots> homes_{};
    std::array<bool, kSlots> stars_{};
};
