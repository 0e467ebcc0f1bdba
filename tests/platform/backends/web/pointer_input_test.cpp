// Mouse and fingers of the page as touches in design units.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/web/pointer_input.h"

namespace {

using engine::TouchPhase;

TEST(PointerInputTest, TheMouseIsTouchZeroWhilePressedInDesignUnits) {
    web::PointerInput p;
    // Design size over canvas size gives a factor of 2 on both axes, so a press at (100, 200)
    // becomes (200, 400).
    p.setMapping({360, 640}, {720, 1280});  // a 360 x 640 CSS canvas
    std::vector<web::TouchAction> out;
    p.mouseMove({10, 10}, out);
    p.mouseUp({10, 10}, out);
    EXPECT_TRUE(out.empty()) << "no press, no touch";
    p.mouseDown({100, 200}, out);
    p.mouseDown({100, 200}, out);  // a second press while down is ignored
    p.mouseMove({110, 220}, out);
    // The Ended touch carries the release point, not the last move: (120, 230) becomes (240, 460).
    p.mouseUp({120, 230}, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].phase, TouchPhase::Began);
    EXPECT_EQ(out[1].phase, TouchPhase::Moved);
    EXPECT_EQ(out[2].phase, TouchPhase::Ended);
    for (const auto& a : out) EXPECT_EQ(a.id, 0);
    EXPECT_FLOAT_EQ(out[0].screen.x, 200);
    EXPECT_FLOAT_EQ(out[0].screen.y, 400);
    EXPECT_FLOAT_EQ(out[2].screen.x, 240);
    EXPECT_FLOAT_EQ(out[2].screen.y, 460);
}

TEST(PointerInputTest, FingersTakeTheLowestFreeIdAndAreCancelledTogether) {
    web::PointerInput p;
    // The factor is 720 / 390, about 1.846, so the canvas centre (195, 422) lands on (360, 779).
    p.setMapping({390, 844}, {720, 1558});
    std::vector<web::TouchAction> out;
    p.fingerDown(17, {0, 0}, out);
    p.fingerDown(4, {195, 422}, out);
    // Finger 17 held id 1 and finger 4 holds id 2. Lifting 17 frees 1, which the next new finger,
    // 99, takes.
    p.fingerUp(17, {0, 0}, false, out);
    p.fingerDown(99, {390, 844}, out);
    p.fingerMove(5, {1, 1}, out);  // an unknown finger
    // Two begins, one end and one more begin; the move of finger 5, which was never pressed, adds
    // nothing.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].id, 1);
    EXPECT_EQ(out[1].id, 2);
    EXPECT_EQ(out[2].phase, TouchPhase::Ended);
    EXPECT_EQ(out[3].id, 1) << "a lifted finger's id is taken again";
    EXPECT_FLOAT_EQ(out[1].screen.x, 360);
    EXPECT_FLOAT_EQ(out[1].screen.y, 779);
    EXPECT_FLOAT_EQ(out[3].screen.x, 720);

    out.clear();
    p.mouseDown({1, 1}, out);
    out.clear();
    // Three touches are down here: fingers 4 and 99 and the mouse, hence three cancellations.
    p.cancelAll(out);
    EXPECT_EQ(out.size(), 3u);
    for (const auto& a : out) EXPECT_EQ(a.phase, TouchPhase::Cancelled);
    EXPECT_EQ(p.activeFingers(), 0u);
    EXPECT_FALSE(p.mouseIsDown());
    out.clear();
    // Finger 4 was forgotten by cancelAll, so the same browser id can start a new touch.
    p.fingerDown(4, {0, 0}, out);
    p.fingerUp(4, {0, 0}, true, out);
    EXPECT_EQ(out.back().phase, TouchPhase::Cancelled) << "touchcancel";
}

}  // namespace
