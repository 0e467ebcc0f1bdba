// Geometry: y-down UI positions derived from the display node, pivots,
// local/global/world conversions, and UI values seen after engine actions.
#include <cmath>

#include "platform/engine/actions.h"
#include "platform/engine/view.h"
#include "ui_test_support.h"

namespace {

using uitest::UiTest;

class UiGeometryTest : public UiTest {};

// The conversions go through float arithmetic, so points are compared per axis within eps units
// and not for equality.
void expectNear(ui::Vec2 a, ui::Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

TEST_F(UiGeometryTest, TopLeftPositionMapsToTheEngineLowerLeftCorner) {
    auto holder = ui::Component::create();
    holder->setSize(720, 1280);
    root->addChild(holder);
    auto box = ui::Object::create();
    box->setSize(100, 50);
    box->setPosition(10, 20);
    holder->addChild(box);
    // y-down 20 from the top of a 1280-high parent, 50 high: the lower-left
    // corner sits at 1280 - 20 - 50 in the parent's y-up space.
    EXPECT_EQ(box->displayNode()->position(), (engine::Vec2{10, 1210}));
    // World space is y-up, so the top edge of the box is at 1280 - 20 = 1260, which is 50 above
    // the node position. Global space is y-down and gives the plain 20 again.
    expectNear(box->localToWorld({0, 0}), {10, 1260});
    expectNear(box->localToGlobal({0, 0}), {10, 20});
    expectNear(box->localToGlobal({100, 50}), {110, 70});
}

// Each point is sent out through global and through world space and must come back unchanged. The
// two spaces are also compared with each other, since a matching pair of wrong conversions would
// survive the round trip alone.
TEST_F(UiGeometryTest, ConversionsRoundTripForPivotsScalesAndRotations) {
    struct Case {
        const char* what;
        ui::Vec2 pivot;
        bool asAnchor;
        float scale, rotation;
        ui::Vec2 parentPos;
        float parentRotation;
    };
    // The cases add one difficulty at a time, so the first one that fails points to the cause; the
    // last joins an off-centre pivot, scale, rotation and a parent turned the other way.
    const Case cases[] = {
        {"plain", {0, 0}, false, 1, 0, {0, 0}, 0},
        {"centre anchor", {0.5f, 0.5f}, true, 1, 0, {40, 80}, 0},
        {"scaled about the centre", {0.5f, 0.5f}, false, 0.4f, 0, {40, 80}, 0},
        {"turned 90", {0.5f, 0.5f}, true, 1, 90, {100, 300}, 0},
        {"turned and scaled inside a turned parent", {0.25f, 0.75f}, true, 1.5f, 33, {200, 100}, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = ui::Component::create();
        parent->setSize(300, 400);
        parent->setPivot(0.5f, 0.5f);
        parent->setPosition(c.parentPos);
        parent->setRotation(c.parentRotation);
        root->addChild(parent);
        auto obj = ui::Object::create();
        obj->setSize(63, 63);
        obj->setPivot(c.pivot.x, c.pivot.y, c.asAnchor);
        obj->setPosition(50, 70);
        obj->setScale(c.scale);
        obj->setRotation(c.rotation);
        parent->addChild(obj);

        // Two corners, the centre and a point off both axes of symmetry: a swapped axis or a wrong
        // sign can go unnoticed at the centre but not at {10, 60}.
        for (ui::Vec2 p : {ui::Vec2{0, 0}, ui::Vec2{63, 0}, ui::Vec2{31.5f, 31.5f}, ui::Vec2{10, 60}}) {
            const ui::Vec2 g = obj->localToGlobal(p);
            expectNear(obj->globalToLocal(g), p);
            const ui::Vec2 w = obj->localToWorld(p);
            expectNear(obj->worldToLocal(w), p);
            // Global UI space is the screen: the director's conversion agrees.
            expectNear(engine::Director::instance().worldToScreen(w), g);
        }
        // The parent is taken off the root so that the next case starts without the objects of
        // this one.
        parent->removeFromParent();
    }
}

TEST_F(UiGeometryTest, PivotAsAnchorPutsThePivotAtThePositionAndTurnsAboutIt) {
    auto cell = ui::Object::create();
    cell->setSize(60, 60);
    cell->setPivot(0.5f, 0.5f, true);
    cell->setPosition(100, 100);
    root->addChild(cell);
    // The size is 60 and the pivot one half, so local {30, 30} is the pivot point and lands on the
    // position itself.
    expectNear(cell->localToGlobal({30, 30}), {100, 100});
    cell->setRotation(90);  // clockwise on screen, about the centre
    expectNear(cell->localToGlobal({30, 30}), {100, 100});
    // The corner starts 30 left of and 30 above the pivot. A clockwise quarter turn takes it to 30
    // right and 30 above, which is {100 + 30, 100 - 30}.
    expectNear(cell->localToGlobal({0, 0}), {130, 70});
    // Without the anchor flag the position names the top-left corner and
    // the pivot only moves the centre of rotation.
    auto box = ui::Object::create();
    box->setSize(60, 60);
    box->setPosition(100, 100);
    box->setPivot(0.5f, 0.5f, false);
    root->addChild(box);
    // The object is neither turned nor scaled, so a pivot without the anchor flag has no effect on
    // where the corner lies.
    expectNear(box->localToGlobal({0, 0}), {100, 100});
    EXPECT_EQ(box->position(), (ui::Vec2{100, 100}));
}

// The UI keeps no separate copy that could go stale: position, alpha and rotation must follow
// whatever the engine does to the node, and the node must follow the UI.
TEST_F(UiGeometryTest, EngineActionsOnTheDisplayNodeAreSeenByTheUi) {
    auto holder = ui::Component::create();
    holder->setSize(720, 1280);
    root->addChild(holder);
    auto obj = ui::Object::create();
    obj->setSize(10, 10);
    obj->setPosition(100, 100);
    holder->addChild(obj);

    // An engine move of +50 up (y-up) is 50 toward the top in UI terms.
    obj->displayNode()->runAction(engine::MoveBy::create(0.5f, engine::Vec2{30, 50}));
    obj->displayNode()->runAction(engine::fadeOut(0.5f));
    obj->displayNode()->runAction(engine::RotateBy::create(0.5f, 90.0f));
    // The time runs past the 0.5 seconds of the actions, so all three have reached their end
    // values.
    platform->advance(0.6);
    // Moving up by 50 lowers the y-down value from 100 to 50, while x simply grows by 30.
    expectNear(obj->position(), {130, 50});
    EXPECT_FLOAT_EQ(obj->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(obj->rotation(), 90.0f);
    // And the other way: UI changes show on the node.
    obj->setPosition(0, 0);
    // The lower-left corner is at 1280 - 0 - 10 = 1270. The turn of 90 degrees left by the action
    // doesn't enter into the node position.
    EXPECT_EQ(obj->displayNode()->position(), (engine::Vec2{0, 1270}));
}

// The node's opacity runs to 255, where 0.5 would be 127.5. An exact read-back therefore needs the
// value as it was set, and that value must give way once the opacity is changed from outside.
TEST_F(UiGeometryTest, AlphaReadsBackExactlyUntilTheNodeOpacityChanges) {
    auto obj = ui::Object::create();
    for (float a : {0.5f, 0.9f, 1.0f / 3.0f, 0.0f, 1.0f}) {
        obj->setAlpha(a);
        EXPECT_EQ(obj->alpha(), a);
    }
    obj->setAlpha(0.5f);
    obj->displayNode()->setOpacity(51);
    // 51 / 255 = 0.2: the opacity set on the node now wins over the 0.5 set before.
    EXPECT_FLOAT_EQ(obj->alpha(), 0.2f);
    // Values above 1 are cut to 1, not stored.
    obj->setAlpha(7);
    EXPECT_EQ(obj->alpha(), 1.0f);
}

TEST_F(UiGeometryTest, ChildrenKeepTheirUiPositionsWhenTheParentResizesOrChanges) {
    auto a = ui::Component::create();
    a->setSize(200, 200);
    auto b = ui::Component::create();
    b->setSize(500, 900);
    root->addChild(a);
    root->addChild(b);
    auto child = ui::Object::create();
    child->setSize(20, 20);
    child->setPosition(15, 25);
    a->addChild(child);
    // The y-up node position depends on the parent's height, so it has to be worked out anew on a
    // resize: 200 - 25 - 20 = 155 becomes 640 - 25 - 20 = 595 for the UI position to stay.
    a->setSize(300, 640);
    EXPECT_EQ(child->position(), (ui::Vec2{15, 25}));
    // The child is still held by a here. Adding it to b moves it, so a must end up empty, as
    // checked below.
    b->addChild(child);
    EXPECT_EQ(child->parent(), b.get());
    EXPECT_EQ(child->position(), (ui::Vec2{15, 25}));
    EXPECT_EQ(a->numChildren(), 0u);
    child->setSize(40, 80);  // the top-left corner stays
    EXPECT_EQ(child->position(), (ui::Vec2{15, 25}));
    // Both points go through b, so this holds wherever b itself is placed on the screen.
    expectNear(child->localToGlobal({0, 0}), b->localToGlobal({15, 25}));
}

TEST_F(UiGeometryTest, MakeFullScreenCoversTheVisibleScreen) {
    auto c = ui::Component::create();
    c->makeFullScreen();
    root->addChild(c);
    const auto vs = engine::Director::instance().visibleSize();
    EXPECT_EQ(c->size(), (ui::Size{vs.width, vs.height}));
    EXPECT_EQ(root->size(), c->size());
    expectNear(c->localToGlobal({0, 0}), {0, 0});
    expectNear(c->localToGlobal({vs.width, vs.height}), {vs.width, vs.height});
}

// A tall phone, then the window turned wider: the screen follows the visible
// area, its layout keeps its place, and its backdrop covers it all evenly.
TEST_F(UiGeometryTest, AFullScreenComponentAndItsBackdropFollowTheVisibleScreen) {
    engine::Director& d = platform->director();
    // The design resolution is set again after each change of view, as the visible size comes from
    // the two together. With the width fixed at 720, the height follows the shape of the window.
    auto frame = [&](float w, float h) {
        d.setView(std::make_unique<engine::FixedView>("test", engine::Size{w, h}));
        d.setDesignResolution({720, 1280}, engine::ResolutionPolicy::FixedWidth);
    };
    frame(390, 844);  // 720 x 1558 design units
    auto screen = ui::Component::create();
    screen->setSize(720, 1280);
    auto bg = ui::Image::create();
    bg->setTexture(d.textures().get("ui-src/bg.png"));
    bg->setSize(720, 1280);
    screen->addChild(bg);
    auto button = ui::Object::create();
    button->setSize(100, 50);
    button->setPosition(300, 1200);
    screen->addChild(button);
    root->addChild(screen);
    // The children are already in place, so this call has to tell the backdrop, which filled the
    // old 720 x 1280, from the button, which must not move.
    screen->makeFullScreen();
    // A window of 390 x 844 scaled to 720 across gives a height of about 1558.15.
    const float tall = 844.0f * 720 / 390;
    EXPECT_NEAR(screen->height(), tall, 0.01);
    EXPECT_NEAR(bg->height(), tall, 0.01);
    // The backdrop grows by the same factor both ways: about 876.5 wide, so it reaches about 78.2
    // past each side and its x is negative.
    EXPECT_NEAR(bg->width(), 720 * tall / 1280, 0.01) << "scaled evenly";
    EXPECT_NEAR(bg->position().x, (720 - bg->width()) / 2, 0.01) << "centred across";
    EXPECT_EQ(bg->position().y, 0);
    EXPECT_EQ(button->position(), (ui::Vec2{300, 1200})) << "the layout stays where it is";

    frame(720, 1300);  // a little taller than the design: the root notices at the next frame
    // makeFullScreen isn't called a second time; a single frame must carry the new height from the
    // root to the screen and on to the backdrop.
    platform->frame();
    EXPECT_NEAR(root->height(), 1300, 0.01);
    EXPECT_NEAR(screen->height(), 1300, 0.01);
    EXPECT_NEAR(bg->height(), 1300, 0.01);
    EXPECT_EQ(button->position(), (ui::Vec2{300, 1200}));
}

TEST_F(UiGeometryTest, GrayedDrawsGreyOverTheWholeSubtree) {
    ui::Component* main = loadMain();
    ASSERT_NE(main, nullptr);
    // Pure red and pure blue mark one direct child and one nested inside the bar, so the vertex
    // colours tell which of the two was drawn grey.
    auto* dot = main->child<ui::Graph>("dot");
    dot->setFillColor({255, 0, 0, 255});
    auto* bar = main->child<ui::ProgressBar>("bar");
    auto* barFill = bar->child<ui::Graph>("bar");
    barFill->setFillColor({0, 0, 255, 255});

    auto coloursDrawn = [&] {
        const auto& list = platform->director().drawScene();
        bool red = false, blue = false, greyOfRed = false;
        for (const auto& v : list.vertices()) {
            if (v.r == 255 && v.g == 0 && v.b == 0) red = true;
            if (v.r == 0 && v.g == 0 && v.b == 255) blue = true;
            // Red turns into a grey of 0.299 * 255, about 76. The grey of blue is much darker and
            // isn't looked for.
            if (v.r == 76 && v.g == 76 && v.b == 76) greyOfRed = true;
        }
        return std::tuple{red, blue, greyOfRed};
    };
    // The plain state comes first: it shows that nothing else in the scene draws this grey.
    EXPECT_EQ(coloursDrawn(), std::make_tuple(true, true, false));
    main->setGrayed(true);
    // The flag was set on main only, so the bar's fill has to take it from two levels up.
    EXPECT_TRUE(barFill->displayedGrayed());
    EXPECT_EQ(coloursDrawn(), std::make_tuple(false, false, true));
    main->setGrayed(false);
    bar->setGrayed(true);
    // With only the bar greyed, the dot is red again and blue is gone. The last value is false
    // because the bar's grey is that of blue, not 76.
    EXPECT_EQ(coloursDrawn(), std::make_tuple(true, false, false));
}

}  // namespace
