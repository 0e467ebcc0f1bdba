// BlockMode: one piece, a UI component showing the cells of one catalogue
// shape in one colour. The piece knows nothing of the board: the scenes read
// its shapeIndex and its rotation (the component's rotation, degrees,
// truncated to an integer by them) to test and commit placements. It also
// carries the shape table and the random shape draws (ShapeCatalogue), so the
// game reaches them as BlockMode::modes, BlockMode::load(...),
// BlockMode::randomMode() and BlockMode::randomChallengeMode().
//
// Layout: the piece's position is its origin (pivot top-left, size 0, so it
// also turns and scales about its origin); cell k is centred at
// ((col + colShift) * 63, (row - rowCentre) * 63), which centres the shape on
// the origin. Scale 0.4 in the tray, 1.0 while carried over the board.
//
// Ownership: create() returns the new piece; the scene adds it to its main
// component, whose tree then owns it. The cell views are the piece's
// children; their Block objects are owned by the piece and die with it.
// moveTo and scaleTo tweens are bound to the piece and die with it.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/component.h"
#include "platform/ui/tween.h"
#include "puzzle/block.h"
#include "puzzle/shape_catalogue.h"

class BlockMode : public ui::Component, public ShapeCatalogue {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr float kCellPitch = 63.0f;
    static constexpr float kTweenSeconds = 0.1f;

    // A piece of catalogue shape `shape` whose cells all show frame `colour`.
    // `star` is carried by the callers and changes nothing here. Null (and an
    // error) when the shape is not in the catalogue or a cell cannot be made.
    static engine::Ref<BlockMode> create(int shape, int colour, bool star);

    explicit BlockMode(Key);
    ~BlockMode() override;

    // Fields; change them only through the operations below.
    bool disabled = false;           // grayed: the piece fits nowhere
    int8_t shapeIndex = 0;           // index into modes
    int8_t colour = 0;               // frame of all its cells (1 in classic)
    std::vector<engine::Ref<ui::Object>> cells;  // cell views in shape order; [0] is the drag anchor

    // Every cell grayed (or not); `disabled` follows.
    void setDisabled(bool d);
    // Tweens the position from where the piece is now to p over 0.1 s
    // (quadratic out). A new call replaces a running one and starts from the
    // in-between position.
    void moveTo(const engine::Vec2& p);
    // The same for the scale, from the current (x, y) scale to (s, s).
    void scaleTo(float s);

    // Where the first cell's centre sits from the piece's position at full
    // size, its turn included (global UI units, y-down), whatever scale the
    // piece shows now: where a carried piece's first cell will be once it
    // has grown.
    engine::Vec2 firstCellOffset() const;

    // The cells' Block objects, in shape order (parallel to `cells`).
    const std::vector<std::unique_ptr<Block>>& blocks() const { return blocks_; }

private:
    std::vector<std::unique_ptr<Block>> blocks_;
    engine::Ref<ui::Tween> moveTween_, scaleTween_;
};
