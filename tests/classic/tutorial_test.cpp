// The tutorial played by touch from a first launch: the mask and the hand,
// the placement lesson's single target, the rotate lesson's greyed piece and
// the prop it grants, the hammer lesson, the props given at the end, buttons
// that the lessons refuse, and a tutorial quit halfway.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "classic_fixture.h"
#include "classic/drag_tuning.h"
#include "platform/ui/inspect.h"

namespace classictest {
namespace {

constexpr int kMaskTag = 1001, kHandTag = 1002;

class TutorialTest : public ClassicTest {
protected:
    void SetUp() override {
        ClassicTest::SetUp();
        fresh();
        ASSERT_NE(startScene(), nullptr);
        advance(0.2);  // the lesson's cells fill in after 0.1 s
    }

    engine::Node* mask() const { return scene->mainView->displayNode()->childByTag(kMaskTag); }
    engine::Node* hand() const { return scene->mainView->displayNode()->childByTag(kHandTag); }
    // Whether the whole hand picture lies on the screen (the main view's
    // node space: 720 x 1280, y up), at its full size.
    bool handOnScreen() const {
        const engine::Node* h = hand();
        if (!h) return false;
        const engine::Size s = h->contentSize();
        const engine::Vec2 a = h->anchorPoint(), p = h->position();
        const float left = p.x - a.x * s.width, bottom = p.y - a.y * s.height;
        return left >= 0 && bottom >= 0 && left + s.width <= 720 && bottom + s.height <= 1280;
    }
    size_t holes() const { return scene->lessons.teachDraw ? scene->lessons.teachDraw->shapeCount() : 0; }

    // The board as the player sees it: '#' occupied, 't' hint, '.' empty.
    std::vector<std::string> look() const {
        std::vector<std::string> out;
        for (int r = 0; r < GameScene::kRows; ++r) {
            std::string row;
            for (int c = 0; c < GameScene::kCols; ++c) {
                row += scene->cellAt(r, c)->isDropped() ? '#' : scene->hintShownAt(r, c) ? 't' : '.';
            }
            out.push_back(row);
        }
        return out;
    }
    static std::vector<std::string> lessonOneLook() {
        std::vector<std::string> rows(14, "........");
        rows[6] = rows[7] = "###tt###";
        return rows;
    }
    // The rotate lesson's board, with its gap shown as hints or not.
    static std::vector<std::string> lessonTwoLook(bool hints) {
        std::vector<std::string> rows(14, "...##...");
        rows[6] = hints ? "###t####" : "###.####";
        rows[7] = hints ? "###tt###" : "###..###";
        return rows;
    }
    static std::vector<std::string> lessonThreeLook() {
        std::vector<std::string> rows(14, "........");
        for (int d = 0; d < 8; ++d) rows[3 + d][d] = rows[3 + d][7 - d] = '#';
        return rows;
    }

    std::vector<int> trayShapes() const {
        std::vector<int> out;
        for (const auto& p : scene->tray) out.push_back(p ? p->shapeIndex : -1);
        return out;
    }
    static std::string propText(ui::Button* b) {
        ui::Object* t = b ? b->child("n10") : nullptr;
        return t ? t->text() : "<no n10>";
    }
    bool windowOpen(const std::string& component) const {
        for (ui::Window* w : scene->uiRoot->windows())
            if (w->contentPane() && w->contentPane()->itemName() == component) return true;
        return false;
    }
    // Whether the middle piece rests in its slot, small, as dealt.
    void expectInSlot() {
        frames(10);
        BlockMode* piece = scene->tray[1].get();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->position(), scene->tray.home(1));
        EXPECT_FLOAT_EQ(piece->scaleX(), 0.4f);
        EXPECT_FALSE(scene->drag.dragging());
        EXPECT_FALSE(scene->drag.lifted());
    }

    // Picks the middle piece up and carries it until its first cell is over
    // board cell (r, c); the touch stays down.
    void carryTo(int r, int c) {
        if (!platform->director().events().isTouchActive(0)) {
            const engine::Vec2 start = slotCenter(1);
            platform->touchDown(0, start);
            platform->touchMove(0, start + engine::Vec2{0, -40});
            frames(8);
        }
        ui::Object* first = scene->tray[1]->cells[0].get();
        for (int i = 0; i < 6; ++i) {
            const engine::Vec2 cellNow = first->localToGlobal({first->width() / 2, first->height() / 2});
            const engine::Vec2 touchNow = ui::inspect::rootOf()->touchPosition(0);
            platform->touchMove(0, touchNow + (cellCenter(r, c) - cellNow) * (1.0f / classic::drag::kFollow));
            frames(1);
        }
    }
    void release() {
        platform->touchUp(0, ui::inspect::rootOf()->touchPosition(0));
        frames(1);
    }
    void tapPiece() {
        platform->tap(slotCenter(1));
        frames(1);
    }

    void passLessonOne() {
        dragTo(1, 6, 3);
        advance(0.5);
        ASSERT_EQ(scene->lessons.teachStep, 2);
    }
    void passLessonTwo() {
        tapNamed("n20");
        tapPiece();
        advance(0.2);
        dragTo(1, 7, 4);
        advance(0.5);
        ASSERT_EQ(scene->lessons.teachStep, 3);
    }
    void passLessonThree() {
        tapNamed("n19");
        advance(5);
        ASSERT_EQ(scene->lessons.teachStep, 5);
    }
};

TEST_F(TutorialTest, AFirstLaunchOpensThePlacementLessonUnderTheMask) {
    EXPECT_EQ(scene->lessons.teachStep, 1);
    ASSERT_NE(mask(), nullptr);
    auto* clip = dynamic_cast<engine::ClippingNode*>(mask());
    ASSERT_NE(clip, nullptr) << "the mask is a clipping node";
    EXPECT_TRUE(clip->isInverted());
    EXPECT_EQ(clip->stencil(), scene->lessons.teachDraw.get());
    EXPECT_EQ(mask()->localZOrder(), 2000);
    ASSERT_NE(hand(), nullptr);
    EXPECT_EQ(hand()->localZOrder(), 2001);
    EXPECT_EQ(holes(), 2u) << "the board and the middle slot";
    EXPECT_TRUE(handOnScreen()) << "pointing at the slot above the screen's bottom edge";

    EXPECT_EQ(look(), lessonOneLook());
    EXPECT_EQ(trayShapes(), (std::vector<int>{-1, 17, -1}));
    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_EQ(scene->props.hammer, 0);
    EXPECT_EQ(scene->props.rotate, 0);
    EXPECT_FALSE(platform->store().has("teachIndex")) << "a lesson is never stored";
}

TEST_F(TutorialTest, ThePlacementLessonTakesThePieceOnlyInTheGap) {
    // Targets where the 2 x 2 fits but that are not the gap, one of them
    // overlapping it. The piece first passes over the gap, so the hints have
    // been covered by its shadow.
    for (auto [r, c] : {std::pair{2, 2}, std::pair{5, 3}, std::pair{0, 0}, std::pair{12, 6}}) {
        SCOPED_TRACE("target " + std::to_string(r) + "," + std::to_string(c));
        carryTo(6, 3);
        ASSERT_TRUE(scene->cellAt(6, 3)->isShadow() && scene->cellAt(7, 4)->isShadow()) << "not over the gap";
        carryTo(r, c);
        release();
        expectInSlot();
        EXPECT_EQ(look(), lessonOneLook());
        EXPECT_EQ(scene->lessons.teachStep, 1);
    }

    dragTo(1, 6, 3);
    // Both rows cleared at once, and nothing is scored for the lesson.
    EXPECT_EQ(look()[6], "........");
    EXPECT_EQ(look()[7], "........");
    auto sounds = playedSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound/sfx_2.mp3"), sounds.end());
    advance(1);
    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_EQ(scene->mainView->child("n25")->text(), "0");
    EXPECT_EQ(scene->lessons.teachStep, 2);
}

// The hand shows the finger's way: it starts on the piece and its glide ends
// where a finger must let go for the piece to land in the gap (the piece is
// carried above the finger and farther than it moves). A finger that does
// what the hand shows passes the lesson, in both lessons with a glide.
TEST_F(TutorialTest, FollowingTheHandsGlidePlacesThePieceInTheGap) {
    // The hand's fingertip in screen (UI) units.
    auto tip = [this] {
        engine::Node* main = scene->mainView->displayNode();
        const engine::Vec2 world = main->convertToWorldSpace(hand()->position());
        return scene->mainView->localToGlobal(scene->mainView->worldToLocal(world));
    };
    auto followTheHand = [&] {
        ASSERT_NE(hand(), nullptr);
        hand()->stopAllActions();
        scene->updateTeachMask(scene->lessons.teachStep == 1 ? 1 : 4);
        const engine::Vec2 start = tip();
        EXPECT_LT(start.distance(scene->tray.home(1)), 2.0f) << "the glide starts on the piece";
        advance(1.2);  // the glide's move, to its end
        const engine::Vec2 end = tip();
        platform->touchDown(0, start);
        for (int k = 1; k <= 10; ++k) {
            platform->touchMove(0, start + (end - start) * (static_cast<float>(k) / 10));
            frames(1);
        }
        frames(8);
        platform->touchUp(0, end);
        frames(2);
    };
    followTheHand();
    EXPECT_EQ(scene->lessons.teachStep, 2) << "the first lesson's piece went into the gap";

    advance(1);
    tapNamed("n20");
    platform->tap(scene->tray.home(1));
    advance(0.3);
    ASSERT_EQ(scene->tray[1]->rotation(), 180.0f);
    followTheHand();
    EXPECT_EQ(scene->lessons.teachStep, 3) << "the second lesson's piece went into the gap";
}

// Each lesson has its words, over the mask, on a plate that covers nothing
// the lesson points at (the board, the tray slot, the prop buttons); they go
// with the tutorial.
TEST_F(TutorialTest, EachLessonSaysWhatToDoWhereItCoversNothingItPointsAt) {
    auto caption = [this]() -> std::string {
        ui::Object* c = scene->mainView->child("lesson_caption");
        return c ? c->as<ui::Component>()->child("caption")->text() : "(none)";
    };
    auto covers = [this](const std::string& name) {
        ui::Object* plate = scene->mainView->child("lesson_caption")->as<ui::Component>()->child("plate");
        ui::Object* o = scene->mainView->child(name);
        const engine::Vec2 a = plate->localToGlobal({0, 0}), b = o->localToGlobal({0, 0});
        return a.x < b.x + o->width() && b.x < a.x + plate->width() && a.y < b.y + o->height() &&
               b.y < a.y + plate->height();
    };
    EXPECT_EQ(caption(), "Drag the piece into the gap");
    EXPECT_GT(scene->mainView->child("lesson_caption")->displayNode()->localZOrder(), mask()->localZOrder());
    for (const char* pointedAt : {"n2", "n45", "n19", "n20"}) EXPECT_FALSE(covers(pointedAt)) << pointedAt;
    passLessonOne();
    EXPECT_EQ(caption(), "Tap the rotate button,\nthen the piece");
    passLessonTwo();
    EXPECT_EQ(caption(), "Tap the hammer, then a block:\nthe blocks above fall");
    passLessonThree();
    EXPECT_EQ(caption(), "(none)");
}

TEST_F(TutorialTest, TheRotateLessonPieceStaysGreyedUntilItIsTurnedTo180) {
    passLessonOne();
    EXPECT_EQ(look(), lessonTwoLook(false));
    EXPECT_EQ(trayShapes(), (std::vector<int>{-1, 5, -1}));
    BlockMode* piece = scene->tray[1].get();
    EXPECT_EQ(piece->rotation(), 90.0f);
    EXPECT_TRUE(piece->disabled);
    // The lesson grants the rotate prop it teaches, and keeps it.
    EXPECT_EQ(scene->props.rotate, 1);
    EXPECT_EQ(DataUtil::getInstance()->getProp(2), 1);
    EXPECT_EQ(propText(scene->rotateButton), "1");
    EXPECT_EQ(holes(), 1u) << "only the rotate button";
    ASSERT_NE(hand(), nullptr);
    // The rotate button is at the right edge: the hand is mirrored to point
    // at it from the left, so it is not cut off.
    EXPECT_TRUE(handOnScreen());
    EXPECT_EQ(hand()->anchorPoint(), (engine::Vec2{1, 1}));

    // A tap before rotate mode is armed does not turn it.
    tapPiece();
    advance(0.2);
    EXPECT_EQ(piece->rotation(), 90.0f);
    EXPECT_TRUE(piece->disabled);

    tapNamed("n20");
    EXPECT_TRUE(scene->props.rotateMode);
    EXPECT_EQ(holes(), 1u) << "now only the middle slot";
    tapNamed("n20");  // the lesson arms the mode once; a second click is ignored
    EXPECT_TRUE(scene->props.rotateMode);

    tapPiece();
    advance(0.2);
    EXPECT_EQ(piece->rotation(), 180.0f);
    EXPECT_FALSE(piece->disabled);
    EXPECT_EQ(look(), lessonTwoLook(true));
    EXPECT_EQ(holes(), 2u) << "the board opens for the drop";
    EXPECT_EQ(scene->props.rotate, 1) << "turning uses no prop";
}

TEST_F(TutorialTest, TheRotateLessonTakesThePieceOnlyAtSevenFourAndUsesTheGrantedProp) {
    passLessonOne();
    // Greyed, the piece can still be carried; a drop that fits elsewhere
    // sends it back and shows the gap's hints.
    carryTo(1, 1);
    EXPECT_TRUE(scene->drag.lifted());
    release();
    expectInSlot();
    EXPECT_EQ(look(), lessonTwoLook(true));
    EXPECT_EQ(scene->lessons.teachStep, 2);

    tapNamed("n20");
    EXPECT_TRUE(handOnScreen()) << "pointing at the piece in its slot";
    tapPiece();
    advance(0.2);
    ASSERT_EQ(scene->tray[1]->rotation(), 180.0f);
    for (auto [r, c] : {std::pair{2, 2}, std::pair{13, 7}}) {
        SCOPED_TRACE("target " + std::to_string(r) + "," + std::to_string(c));
        dragTo(1, r, c);
        expectInSlot();
        EXPECT_EQ(look(), lessonTwoLook(true));
        EXPECT_EQ(scene->lessons.teachStep, 2);
        EXPECT_EQ(scene->props.rotate, 1);
    }

    host.events.clear();
    dragTo(1, 7, 4);
    // Rows 6 and 7 and columns 3 and 4 clear together.
    EXPECT_EQ(look(), std::vector<std::string>(14, "........"));
    EXPECT_EQ(scene->props.rotate, 0);
    EXPECT_FALSE(scene->props.rotateMode);
    EXPECT_EQ(host.count("tips_consumed"), 1);
    advance(0.5);
    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_EQ(scene->lessons.teachStep, 3);
    EXPECT_EQ(look(), lessonThreeLook());
    EXPECT_EQ(propText(scene->rotateButton), "0");
    // The hammer lesson grants its prop.
    EXPECT_EQ(scene->props.hammer, 1);
    EXPECT_EQ(DataUtil::getInstance()->getProp(1), 1);
    EXPECT_EQ(propText(scene->hammerButton), "1");
    EXPECT_EQ(holes(), 1u) << "only the hammer button";
    EXPECT_TRUE(handOnScreen()) << "pointing at the hammer button";
}

TEST_F(TutorialTest, TheHammerLessonEndsTheTutorialWithTwoOfEachProp) {
    passLessonOne();
    passLessonTwo();
    EXPECT_EQ(trayShapes(), (std::vector<int>{-1, -1, -1})) << "the hammer lesson deals nothing";

    tapNamed("n19");
    EXPECT_TRUE(scene->props.hammerMode);
    // The lesson is over at once: mask and hand gone, the tutorial stored as done.
    EXPECT_EQ(mask(), nullptr);
    EXPECT_EQ(hand(), nullptr);
    EXPECT_EQ(scene->lessons.teachStep, 5);
    EXPECT_EQ(platform->store().getInt("teachIndex", 0), 5);
    EXPECT_EQ(scene->props.hammer, 2);
    EXPECT_EQ(scene->props.rotate, 2);
    EXPECT_EQ(propText(scene->hammerButton), "2");
    EXPECT_EQ(propText(scene->rotateButton), "2");
    EXPECT_EQ(host.count("tips_consumed_hammer"), 0) << "the lesson's strike is not reported";

    // The X falls into rows 12 and 13, which clear; normal play begins.
    advance(5);
    EXPECT_FALSE(scene->props.hammerMode);
    EXPECT_EQ(look(), std::vector<std::string>(14, "........"));
    for (int k = 0; k < 3; ++k) EXPECT_NE(scene->tray[k], nullptr) << "slot " << k;
    EXPECT_EQ(scene->props.hammer, 2);
    EXPECT_EQ(scene->props.rotate, 2);

    // A later start keeps the props and shows no lesson.
    platform->key(engine::KeyCode::Back);
    ASSERT_NE(restartApp(), nullptr);
    EXPECT_EQ(scene->lessons.teachStep, 5);
    EXPECT_EQ(mask(), nullptr);
    EXPECT_EQ(hand(), nullptr);
    EXPECT_EQ(scene->props.hammer, 2);
    EXPECT_EQ(scene->props.rotate, 2);
    for (int k = 0; k < 3; ++k) EXPECT_NE(scene->tray[k], nullptr) << "slot " << k;
}

TEST_F(TutorialTest, TheLessonsRefuseThePauseButtonAndThePropsTheyDoNotTeach) {
    auto tapAll = [&](int step) {
        SCOPED_TRACE("lesson " + std::to_string(step));
        ASSERT_EQ(scene->lessons.teachStep, step);
        tapNamed("n17");
        frames(30);
        EXPECT_FALSE(windowOpen("pause"));
        EXPECT_TRUE(std::find(host.tracks.begin(), host.tracks.end(), "pause_click") == host.tracks.end());
        if (step != 3) {
            tapNamed("n19");
            EXPECT_FALSE(scene->props.hammerMode);
        }
        if (step != 2) {
            tapNamed("n20");
            EXPECT_FALSE(scene->props.rotateMode);
        }
        EXPECT_TRUE(host.videos.empty()) << "no prop video is offered";
    };
    tapAll(1);
    passLessonOne();
    tapAll(2);
    passLessonTwo();
    tapAll(3);
    passLessonThree();
    tapNamed("n17");
    EXPECT_TRUE(windowOpen("pause")) << "after the tutorial the pause button works";
}

TEST_F(TutorialTest, QuittingHalfwayStartsTheTutorialOverAtTheFirstLesson) {
    passLessonOne();
    passLessonTwo();
    ASSERT_EQ(DataUtil::getInstance()->getProp(1), 1);
    platform->key(engine::KeyCode::Back);  // saves the lesson's board and quits
    EXPECT_EQ(host.quits, 1);
    ASSERT_FALSE(platform->store().getString("backup", "").empty());

    ASSERT_NE(restartApp(), nullptr);
    advance(0.2);
    EXPECT_EQ(scene->lessons.teachStep, 1);
    EXPECT_NE(mask(), nullptr);
    EXPECT_NE(hand(), nullptr);
    EXPECT_EQ(look(), lessonOneLook()) << "the saved board is dropped";
    EXPECT_EQ(trayShapes(), (std::vector<int>{-1, 17, -1}));
    EXPECT_EQ(scene->props.hammer, 0);
    EXPECT_EQ(scene->props.rotate, 0);
    EXPECT_EQ(DataUtil::getInstance()->getProp(1), 0);
    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_FALSE(platform->store().has("teachIndex"));
    EXPECT_EQ(platform->store().getString("backup", "<absent>"), "");
    EXPECT_EQ(platform->store().getString("modes", "<absent>"), "");
    // And it can be played through from there.
    passLessonOne();
}

}  // namespace
}  // namespace classictest
