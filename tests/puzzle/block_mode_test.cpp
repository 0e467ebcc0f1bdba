// The piece view: cell layout from the catalogue, graying, and the position
// and scale tweens.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/ui/tween.h"
#include "puzzle/block_mode.h"
#include "tests/puzzle/log_capture.h"
#include "tests/puzzle/view_fixture.h"

namespace {

// Builds pieces from a small five-shape catalogue and checks their cell layout, colours, gray look
// and movement. A piece turns a shape index into cells placed around its own origin, and moveTo
// and scaleTo then run tweens bound to the piece itself. Pieces that move are first added to the
// board, and the tests step the headless clock by frames to look at values part-way and at the
// end. The catalogue has to be loaded before any piece is created, which SetUp does for each test.
class BlockModeTest : public ViewTest {
protected:
    void SetUp() override {
        // The second number of a row is its cell count, and that many x, y pairs follow: the
        // second row has 3 cells at (0, 0), (1, 0) and (2, 0). A row's place in the list, 0 to 4,
        // is the shape index the tests pass to create.
        loadCatalogue(
            "[[0, 1, 0, 0],"
            " [0, 3, 0, 0, 1, 0, 2, 0],"
            " [0, 4, 0, 0, -1, 1, 0, 1, 1, 1],"
            " [0, 2, 1, 1, 2, 1],"
            " [0, 3, 0, 0, 1, 0, 1, 1]]");
    }
};

TEST_F(BlockModeTest, CellsAreLaidOutAroundTheOriginInShapeOrder) {
    struct Case {
        int shape;
        std::vector<engine::Vec2> centres;
    };
    // Cells are 63 apart and centred on the middle of their box. Shape 4 spans columns and rows 0
    // to 1, so its middle is 0.5 and cell (0, 0) lands at -0.5 * 63 = -31.5 on both axes. Shape 3
    // has cells (1, 1) and (2, 1), but its box starts at (0, 0): the middle is (1, 0.5), which
    // gives (0, 31.5) and (63, 31.5).
    const std::vector<Case> cases = {
        {0, {{0, 0}}},
        {1, {{-63, 0}, {0, 0}, {63, 0}}},
        {2, {{0, -31.5f}, {-63, 31.5f}, {0, 31.5f}, {63, 31.5f}}},
        {3, {{0, 31.5f}, {63, 31.5f}}},  // the centring counts (0, 0) in
        {4, {{-31.5f, -31.5f}, {31.5f, -31.5f}, {31.5f, 31.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        engine::Ref<BlockMode> piece = BlockMode::create(c.shape, 1, false);
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->shapeIndex, c.shape);
        EXPECT_EQ(piece->colour, 1);
        EXPECT_FALSE(piece->disabled);
        ASSERT_EQ(piece->cells.size(), c.centres.size());
        ASSERT_EQ(piece->blocks().size(), c.centres.size());
        ASSERT_EQ(piece->numChildren(), c.centres.size());
        // The cells, the blocks and the piece's children are parallel lists: index k must mean the
        // same view in each of them.
        for (size_t k = 0; k < c.centres.size(); ++k) {
            const ui::Object* view = piece->cells[k].get();
            EXPECT_EQ(piece->childAt(k), view);
            EXPECT_EQ(piece->blocks()[k]->view.get(), view);
            EXPECT_EQ(view->position(), c.centres[k]) << "cell " << k;
            EXPECT_EQ(view->scaleX(), 1.0f);
            EXPECT_EQ(piece->blocks()[k]->colour, 1);
            EXPECT_TRUE(piece->blocks()[k]->isDropped());
        }
    }
}

TEST_F(BlockModeTest, AOneCellPieceHasItsCellExactlyAtThePieceOrigin) {
    engine::Ref<BlockMode> piece = BlockMode::create(0, 1, true);
    ASSERT_TRUE(piece);
    board->addChild(piece);
    piece->setPosition(360, 900);
    // Scaling must happen about the piece origin; with any offset in the cell, the 0.4 scale would
    // move its centre off (360, 900).
    piece->setScale(0.4f);
    const engine::Rect r = piece->cells[0]->globalBounds();
    EXPECT_FLOAT_EQ(r.origin.x + r.size.width / 2, 360);
    EXPECT_FLOAT_EQ(r.origin.y + r.size.height / 2, 900);
}

TEST_F(BlockModeTest, ColourReachesEveryCellAndStarChangesNothing) {
    engine::Ref<BlockMode> plain = BlockMode::create(2, 4, false);
    engine::Ref<BlockMode> star = BlockMode::create(2, 4, true);
    ASSERT_TRUE(plain && star);
    for (size_t k = 0; k < plain->cells.size(); ++k) {
        EXPECT_EQ(plain->blocks()[k]->view->frame(), 4);
        EXPECT_EQ(star->blocks()[k]->view->frame(), 4);
        EXPECT_EQ(star->cells[k]->position(), plain->cells[k]->position());
    }
}

TEST_F(BlockModeTest, ShapesOutsideTheCatalogueMakeNoPiece) {
    // With five shapes loaded the valid indices are 0 to 4, so -1 and 5 are the nearest misses on
    // either side.
    for (int shape : {-1, 5, 127, 1000}) {
        SCOPED_TRACE(shape);
        LogCapture log;
        EXPECT_EQ(BlockMode::create(shape, 1, false), nullptr);
        EXPECT_TRUE(log.anyContains({"shape " + std::to_string(shape), "5 shapes"}));
    }
}

TEST_F(BlockModeTest, SetDisabledGraysEveryCellAndBack) {
    engine::Ref<BlockMode> piece = BlockMode::create(2, 1, false);
    ASSERT_TRUE(piece);
    piece->setDisabled(true);
    EXPECT_TRUE(piece->disabled);
    for (const auto& cell : piece->cells) EXPECT_TRUE(cell->grayed());
    EXPECT_FALSE(piece->grayed()) << "the cells carry the gray look, not the piece";
    piece->setDisabled(false);
    EXPECT_FALSE(piece->disabled);
    for (const auto& cell : piece->cells) EXPECT_FALSE(cell->grayed());
}

TEST_F(BlockModeTest, MoveToTweensOverPointOneSecondWithQuadraticOut) {
    engine::Ref<BlockMode> piece = BlockMode::create(1, 1, false);
    ASSERT_TRUE(piece);
    board->addChild(piece);
    piece->setPosition(100, 1000);
    piece->moveTo({300, 1200});
    const ui::Tween* tween = ui::Tweens::getTween(piece.get());
    ASSERT_NE(tween, nullptr);
    EXPECT_FLOAT_EQ(tween->duration(), 0.1f);
    EXPECT_EQ(tween->ease(), engine::Ease::QuadraticOut);
    // Three frames are 0.05 s, half of the 0.1 s. Quadratic out gives 1 - 0.5^2 = 0.75 there, so x
    // is near 100 + 0.75 * 200 = 250, where a linear move would be at 200.
    platform.advance(3 / 60.0);
    EXPECT_GT(piece->x(), 200) << "past half-way at half time";
    EXPECT_LT(piece->x(), 300);
    // Seven frames in all make about 0.117 s, past the end, so the position must be exact and the
    // tween gone.
    platform.advance(4 / 60.0);
    EXPECT_EQ(piece->position(), (engine::Vec2{300, 1200}));
    EXPECT_FALSE(ui::Tweens::isTweening(piece.get()));
}

TEST_F(BlockModeTest, RetargetingMidTweenStartsFromTheInBetweenValue) {
    engine::Ref<BlockMode> piece = BlockMode::create(1, 1, false);
    ASSERT_TRUE(piece);
    board->addChild(piece);
    piece->setPosition(0, 0);
    piece->setScale(0.4f);
    piece->moveTo({600, 0});
    piece->scaleTo(1.0f);
    platform.advance(3 / 60.0);
    // Half way through the 0.1 s, x is near 0.75 * 600 = 450; this is the value the new move must
    // start from.
    const engine::Vec2 between = piece->position();
    const float betweenScale = piece->scaleX();
    ASSERT_GT(between.x, 0);
    ASSERT_LT(between.x, 600);
    ASSERT_GT(betweenScale, 0.4f);
    ASSERT_LT(betweenScale, 1.0f);

    piece->moveTo({0, 300});
    piece->scaleTo(0.4f);
    // Nothing jumps: the next frame moves on from where the piece was.
    platform.frame();
    // One frame is a sixth of the new tween, and quadratic out covers 1 - (5/6)^2, about 0.31 of
    // the way. From 450 toward 0 that leaves about 312, between the two limits of 450 and 180.
    EXPECT_LT(piece->x(), between.x);
    EXPECT_GT(piece->x(), between.x * 0.4f);
    EXPECT_GT(piece->y(), 0);
    EXPECT_LT(piece->scaleX(), betweenScale);
    EXPECT_GT(piece->scaleX(), 0.4f);
    EXPECT_EQ(piece->scaleX(), piece->scaleY());
    platform.advance(0.15);
    EXPECT_EQ(piece->position(), (engine::Vec2{0, 300}));
    EXPECT_EQ(piece->scaleX(), 0.4f);
    EXPECT_EQ(piece->scaleY(), 0.4f);
}

TEST_F(BlockModeTest, ScaleToStartsFromAnUnevenScale) {
    engine::Ref<BlockMode> piece = BlockMode::create(0, 1, false);
    ASSERT_TRUE(piece);
    board->addChild(piece);
    piece->setScale(0.2f, 0.6f);
    piece->scaleTo(1.0f);
    platform.frame();
    EXPECT_GT(piece->scaleX(), 0.2f);
    EXPECT_GT(piece->scaleY(), 0.6f);
    // Each axis starts from its own value but shares the same progress. At about 0.31, x is near
    // 0.2 + 0.8 * 0.31 = 0.45 and y near 0.6 + 0.4 * 0.31 = 0.72, so x stays behind until both
    // reach 1.
    EXPECT_LT(piece->scaleX(), piece->scaleY());
    platform.advance(0.15);
    EXPECT_EQ(piece->scaleX(), 1.0f);
    EXPECT_EQ(piece->scaleY(), 1.0f);
}

TEST_F(BlockModeTest, APieceRemovedMidTweenIsNeverTouchedAgain) {
    engine::Ref<BlockMode> piece = BlockMode::create(2, 1, false);
    ASSERT_TRUE(piece);
    board->addChild(piece);
    piece->moveTo({500, 500});
    piece->scaleTo(1.0f);
    // One frame lets both tweens begin before the piece goes away.
    platform.frame();
    piece->removeFromParent();
    piece = nullptr;  // destroyed now; its tweens must not call back
    platform.advance(0.2);
    EXPECT_EQ(board->numChildren(), 0u);
}

TEST_F(BlockModeTest, TheCatalogueIsReachedThroughThePiece) {
    // Comparing addresses shows that both names reach one and the same list, not two equal copies.
    EXPECT_EQ(&BlockMode::modes, &ShapeCatalogue::modes);
    EXPECT_EQ(BlockMode::modes.size(), 5u);
}

}  // namespace
