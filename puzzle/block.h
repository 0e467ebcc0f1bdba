// Block: one square cell on screen (a board cell, an overlay cell for the
// clearing effects, or one cell of a piece). It wraps one UI movie clip, an
// instance of "block" in package "tessra", whose frame is the cell's colour
// index: 0 empty, 1 the solid piece colour, 7 the hint look.
//
// The colour index and the view's alpha together are the cell's logical
// state; the boards keep no occupancy of their own and ask their cells:
//   empty     colour == baseColor
//   hint      colour == tipColor
//   shadow    colour != baseColor and alpha exactly 0.5   (placement preview)
//   occupied  colour is neither tipColor nor baseColor and alpha exactly 1
// So anything that animates an occupied cell's alpha makes it briefly not
// occupied; the clearing effects therefore run on overlay cells.
//
// A cell knows nothing of its board or its neighbours and never touches
// them; it changes only its own view.
//
// Ownership: whoever creates a Block adds `view` to a parent component, whose
// tree then owns it; the Block (owned by its board or piece through the
// unique_ptr from create()) also keeps a reference, and its destructor does
// nothing to the view. Animations run on the view; when they end after the
// Block is gone they restore the view alone, never touching the dead Block.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/ui/movie_clip.h"

class Block {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kPackage = "tessra";
    static constexpr const char* kComponent = "block";
    // The tag of the fly-away sequence on the view's display node.
    static constexpr int kFlyAwayTag = 1;

    // A new empty cell, its view stopped on frame 0 with the pivot (its
    // centre) as anchor. Adds the package if nobody has yet. Null (and an
    // error) when "block" cannot be made or is not a movie clip.
    static std::unique_ptr<Block> create();

    Block(Key, engine::Ref<ui::MovieClip> view);
    ~Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    // Fields; change them only through the operations below.
    int8_t tipColor = 7;   // frame of a hint cell
    int8_t baseColor = 0;  // frame of an empty cell
    int8_t colour = 0;     // the frame last set through setColor
    engine::Ref<ui::MovieClip> view;

    // --- State ---
    void setColor(int c);
    // Empty again: base frame, not grayed, alpha 1.
    void reset();
    void clearShadow() { reset(); }
    // Alpha 0.5 with the flag, else 1, then setColor(c); with the flag false
    // it makes an occupied cell of colour c.
    void setDroppable(bool droppable, int c);
    void setShadow(int c) { setDroppable(true, c); }
    bool isShadow() const;
    bool isDropped() const;
    // The cell has the hint look (its frame is tipColor). Whether it is part
    // of a shown hint is for the hint's owner to say (classic/piece_drag.h).
    bool showsTip() const { return colour == tipColor; }
    // The hint frame, or the base frame; alpha and gray are left alone.
    void setTip(bool tip);

    // --- Geometry (the view's centre in its parent's UI space, y-down) ---
    void setPosition(float x, float y);
    engine::Vec2 getPosition() const;
    void setScale(float s);

    // --- Animations ---
    // Grayed, alpha tweened 0 -> 1 over 1 s: the game-end sweep.
    void dying();
    // Alpha tweened 1 -> 0 over 0.1 s, then reset().
    void revive();
    // Frame c, not grayed, alpha 1.
    void reviveIce(char c);
    // After `delay` seconds the cell becomes solid in frame 1 (occupied).
    void showAsFill(float delay);
    // Fly-away with the given frame; `colour` keeps its value until the end,
    // when the cell is back in place, empty, at scale 1. A second fly-away
    // before the first ends flies along with it and returns to the same place.
    void cleanUp(char frame);
    // Fly-away with the current frame at alpha 0.9; the argument is unused.
    void breaking(float unused);
    // Spin-out: rotate to 720, fade out and shrink to 0 over 0.3 s, then
    // reset() with rotation 0, full opacity and scale 1.
    void cleanUpChallenge();

private:
    void flyAway();
    // Restores the empty look on a view whose Block may be gone.
    static void resetView(ui::MovieClip& view, int8_t baseColor);

    engine::Vec2 flyHome_;  // where the running fly-aways return the view
    // Expires with the Block, so late animation callbacks can tell.
    std::shared_ptr<Block*> self_;
};
