// BlockMode: building a piece from its catalogue shape, graying, and the
// position and scale tweens.
#include "puzzle/block_mode.h"

#include "platform/engine/log.h"

namespace {
constexpr const char* kTag = "BlockMode";
}

engine::Ref<BlockMode> BlockMode::create(int shape, int colour, [[maybe_unused]] bool star) {
    // The sign test comes first because the cast would turn a negative shape into a huge index;
    // the INT8_MAX bound keeps the index intact in the int8_t shapeIndex.
    if (shape < 0 || static_cast<size_t>(shape) >= modes.size() || shape > INT8_MAX) {
        PT_LOGE(kTag, "cannot make a piece of shape %d: the catalogue has %zu shapes", shape, modes.size());
        return nullptr;
    }
    engine::Ref<BlockMode> piece = engine::makeRef<BlockMode>(Key{});
    piece->shapeIndex = static_cast<int8_t>(shape);
    piece->colour = static_cast<int8_t>(colour);
    for (const RowColData& cell : modes[static_cast<size_t>(shape)]) {
        std::unique_ptr<Block> block = Block::create();
        if (!block) return nullptr;
        block->setColor(colour);
        // The column shift is added but the row centre subtracted: col 1 with colShift -0.5 gives
        // x = 31.5, row 0 with rowCentre 0.5 gives y = -31.5.
        block->setPosition((static_cast<float>(cell.col) + cell.colShift) * kCellPitch,
                           (static_cast<float>(cell.row) - cell.rowCentre) * kCellPitch);
        block->setScale(1.0f);
        piece->addChild(block->view);
        piece->cells.push_back(block->view);
        piece->blocks_.push_back(std::move(block));
    }
    return piece;
}

BlockMode::BlockMode(Key) {}

BlockMode::~BlockMode() = default;

engine::Vec2 BlockMode::firstCellOffset() const {
    if (cells.empty()) return {};
    const ui::Object* first = cells[0].get();
    const engine::Vec2 at = first->localToGlobal({first->width() / 2, first->height() / 2});
    // position() is in the parent's space, so it is converted to global before being subtracted
    // from the global cell centre.
    const engine::Vec2 origin = parent() ? parent()->localToGlobal(position()) : position();
    const float s = scaleX() != 0 ? scaleX() : 1.0f;
    // Undoes the piece's own scale: at 0.4 an offset of 25.2 becomes 63. A zero scale divides by 1
    // instead.
    return (at - origin) * (1.0f / s);
}

void BlockMode::setDisabled(bool d) {
    for (const engine::Ref<ui::Object>& cell : cells) cell->setGrayed(d);
    disabled = d;
}

void BlockMode::moveTo(const engine::Vec2& p) {
    // Without this, two tweens would write the position each frame.
    if (moveTween_) moveTween_->kill();
    moveTween_ = ui::Tweens::to(position(), p, kTweenSeconds);
    // The raw this relies on setTarget killing the tween with the piece.
    moveTween_->setTarget(this)->onUpdate([this](ui::Tween& t) { setPosition(t.point()); });
}

void BlockMode::scaleTo(float s) {
    if (scaleTween_) scaleTween_->kill();
    scaleTween_ = ui::Tweens::to(engine::Vec2{scaleX(), scaleY()}, engine::Vec2{s, s}, kTweenSeconds);
    scaleTween_->setTarget(this)->onUpdate([this](ui::Tween& t) { setScale(t.point().x, t.point().y); });
}
