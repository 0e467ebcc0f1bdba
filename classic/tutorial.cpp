// The tutorial: three lessons (place a piece to clear two rows, turn a piece
// with the rotate prop, use the hammer) under a dark mask with spotlight holes
// and a hand that shows what to do; props are granted at the end. What the
// mask and the hand show is one function a step (MaskStep), and
// updateTeachMask() picks it.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "classic/game_scene.h"
#include "platform/engine/sprite.h"
#include "data/data_util.h"
#include "platform/engine/actions.h"
#include "platform/engine/director.h"
#include "puzzle/lesson_caption.h"

using engine::Ref;
using engine::Vec2;

namespace {
constexpr int kMaskTag = 1001;
constexpr int kHandTag = 1002;
constexpr unsigned kSegments = 32;
constexpr float kBoardCorner = 22;  // the board picture's corner radius (tools/assets/svg/ui/board.svg)

// A rectangle with rounded corners as a polygon, counter-clockwise.
std::vector<engine::Vec2> roundedRect(engine::Vec2 lo, engine::Vec2 hi, float r) {
    constexpr int kSteps = 6;
    r = std::max(0.0f, std::min({r, (hi.x - lo.x) / 2, (hi.y - lo.y) / 2}));
    const engine::Vec2 centres[4] = {{hi.x - r, lo.y + r}, {hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}, {lo.x + r, lo.y + r}};
    std::vector<engine::Vec2> points;
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= kSteps; ++i) {
            const float a = (static_cast<float>(k) * 90.0f - 90.0f + 90.0f * static_cast<float>(i) / kSteps) *
                            3.14159265f / 180.0f;
            points.push_back({centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)});
        }
    }
    return points;
}
const engine::Color4B kHoleColor{255, 255, 255, 255};  // stencil only: never shows

Ref<engine::TimedAction> pulse() {
    return engine::seq({engine::ScaleTo::create(0.6f, 0.8f), engine::ScaleTo::create(0.6f, 1.0f)});
}

// The mask and the hand of the running scene, in the mask's space (the main
// view's display node), for one change of what the lesson shows.
struct TeachMask {
    GameScene& scene;
    engine::Node* main;
    engine::Node* hand;
    engine::Size screen;

    explicit TeachMask(GameScene& s)
        : scene(s),
          main(s.mainView->displayNode()),
          hand(main->childByTag(kHandTag)),
          screen(main->contentSize()) {}

    // The centre of a named child of the main view.
    Vec2 centerOf(const std::string& name) const { return main->convertToNodeSpace(scene.worldCenterOf(name)); }

    // Where the finger must go for the middle slot's piece to land with its
    // first cell on (r, c): the piece is carried above the finger and
    // farther than it moves, so that is not the cell itself.
    Vec2 fingerFor(int r, int c) const {
        const Vec2 at = scene.tray.home(1) + scene.fingerTravel(1, r, c);
        return main->convertToNodeSpace(scene.mainView->localToWorld(scene.mainView->globalToLocal(at)));
    }

    // A spotlight near the screen's edge shrinks (to no less than 60%) and
    // then moves in, so it is never cut off by the edge.
    void hole(Vec2 centre, float radius) const {
        if (!scene.lessons.teachDraw) return;
        constexpr float kMargin = 6;
        const float room = std::min({centre.x, screen.width - centre.x, centre.y, screen.height - centre.y}) - kMargin;
        const float r = std::max(radius * 0.6f, std::min(radius, room));
        centre.x = std::clamp(centre.x, r + kMargin, std::max(r + kMargin, screen.width - r - kMargin));
        centre.y = std::clamp(centre.y, r + kMargin, std::max(r + kMargin, screen.height - r - kMargin));
        scene.lessons.teachDraw->drawSolidCircle(centre, r, 0, kSegments, kHoleColor);
    }

    // The hand's fingertip (the picture's top-left corner) on `tip`; the
    // picture is mirrored when it would leave the screen to the right or
    // below, so the whole hand always shows and still points at `tip`.
    void placeHand(Vec2 tip) const {
        auto* sprite = dynamic_cast<engine::Sprite*>(hand);
        if (!sprite) return;
        const engine::Size size = sprite->contentSize();
        const bool flipX = tip.x + size.width > screen.width;
        const bool flipY = tip.y - size.height < 0;
        sprite->setFlipped(flipX, flipY);
        sprite->setAnchorPoint({flipX ? 1.0f : 0.0f, flipY ? 0.0f : 1.0f});
        sprite->setPosition(tip);
    }

    // Moves the hand to a cell, fades it, and starts again from `start`.
    void glide(Vec2 start, Vec2 to) const {
        if (!hand) return;
        engine::Weak<engine::Node> weak(hand);
        hand->runAction(engine::RepeatForever::create(engine::seq(
            {engine::MoveTo::create(1.2f, to), engine::fadeOut(0.5f), engine::Call::create([weak, start] {
                 if (auto* h = weak.get()) {
                     h->setPosition(start);
                     h->setOpacity(255);
                 }
             })})));
    }

    // The hand, its fingertip on `tip`, beating in place.
    void pulseAt(Vec2 tip) const {
        if (!hand) return;
        hand->stopAllActions();
        placeHand(tip);
        hand->setOpacity(255);
        hand->runAction(engine::RepeatForever::create(pulse()));
    }

    // The hand beating beside a button, on the side away from the screen's edge.
    void pointAt(Vec2 centre) const {
        const bool right = centre.x + 100 > screen.width;
        pulseAt(centre + Vec2{right ? 20.0f : -20.0f, 20});
    }
};

// What the mask shows, step by step through the lessons. The values are the
// steps updateTeachMask() takes.
enum MaskStep : int {
    kBoardHole = 0,     // every lesson: the board shows through
    kPlacePiece = 1,    // the place lesson: the piece and its way to the gap
    kRotateButton = 2,  // the rotate lesson: the prop's button
    kRotatePiece = 3,   // the rotate lesson: the piece to tap
    kRotateDrop = 4,    // the rotate lesson: the turned piece's way to the gap
    kNoHoles = 5,       // every hole closed, before a step opens its own
    kHammerButton = 6,  // the hammer lesson: the prop's button
    kHammerUsed = 7,    // the hammer lesson is done: mask and hand go
};

// A hole over the whole board with the board picture's own rounded corners,
// so no square corner of the dark mask's hole shows around it.
void showBoardHole(const TeachMask& m) {
    ui::Object* n2 = m.scene.mainView->child("n2");
    if (!n2 || !m.scene.lessons.teachDraw) return;
    const engine::Node* node = n2->displayNode();
    const engine::Size s = node->contentSize();
    const Vec2 lo = m.main->convertToNodeSpace(node->convertToWorldSpace({0, 0}));
    const Vec2 hi = m.main->convertToNodeSpace(node->convertToWorldSpace({s.width, s.height}));
    m.scene.lessons.teachDraw->drawSolidPolygon(roundedRect(lo, hi, kBoardCorner), kHoleColor);
}

// The middle piece lit; the hand carries it to where the finger lets go of
// it over the gap (6, 3).
void showPlacePiece(const TeachMask& m) {
    const Vec2 c = m.centerOf("n45");
    m.hole(c, 90);
    if (!m.hand) return;
    m.placeHand(c);
    m.glide(c, m.fingerFor(6, 3));
}

// The lesson gives one `prop` (kept in the store) when there is none, lights
// its button and points at it.
void offerProp(const TeachMask& m, int prop, const std::string& button) {
    if (m.scene.props.ensureOne(prop)) m.scene.bindItems();
    m.scene.props.saveOne(prop);
    m.hole(m.centerOf(button), 60);
    m.pointAt(m.centerOf(button));
}

void showRotateButton(const TeachMask& m) { offerProp(m, PropsInventory::kRotate, "n20"); }

// The middle piece lit, the hand beating on it: a tap turns it.
void showRotatePiece(const TeachMask& m) {
    const Vec2 c = m.centerOf("n45");
    m.hole(c, 90);
    m.pulseAt(c);
}

// The turned piece: the hand carries it to the gap (7, 4), the hint shows.
void showRotateDrop(const TeachMask& m) {
    const Vec2 c = m.centerOf("n45");
    if (m.hand) {
        m.hand->stopAllActions();
        m.placeHand(c);
        m.glide(c, m.fingerFor(7, 4));
    }
    m.scene.showHint();
}

// The mask without a hole: the whole screen dark, until the next step opens one.
void closeHoles(const TeachMask& m) {
    if (m.scene.lessons.teachDraw) m.scene.lessons.teachDraw->clear();
}

void showHammerButton(const TeachMask& m) { offerProp(m, PropsInventory::kHammer, "n19"); }

// The hammer was used: the mask and the hand go, and the lessons end.
void endHammerLesson(const TeachMask& m) {
    m.main->removeChildByTag(kHandTag);
    m.main->removeChildByTag(kMaskTag);
    m.scene.lessons.teachDraw = nullptr;
    ++m.scene.lessons.teachStep;
    m.scene.onTeach();
}

// One function a step, in MaskStep's order.
constexpr void (*kMaskSteps[])(const TeachMask&) = {
    showBoardHole, showPlacePiece, showRotateButton, showRotatePiece,
    showRotateDrop, closeHoles, showHammerButton, endHammerLesson,
};
static_assert(std::size(kMaskSteps) == static_cast<size_t>(kHammerUsed) + 1, "one function for each MaskStep");
}  // namespace

void GameScene::beginLessons(int32_t legacyState) {
    engine::KeyValueStore& store = engine::Director::instance().store();
    // The older version's finished tutorial counts as finished here too.
    if (legacyState == 4) store.setInt("teachIndex", 10);

    lessons.teachStep = static_cast<int32_t>(store.getInt("teachIndex", 1));
    if (lessons.teachStep <= 3) {
        // An unfinished tutorial always starts over at the first lesson.
        resetData();
        DataUtil::getInstance()->setBackupBoard("");
        store.setString("modes", "");
        lessons.teachStep = 1;
        createTeachMask();
        updateTeachMask(kBoardHole);
    }
}

void GameScene::bindTutorial() {
    tutorial.lessonRunning = [this] { return lessons.teachStep < 4; };
    // The first two lessons accept one target only.
    tutorial.acceptsDrop = [this](int row, int col) {
        if (lessons.teachStep == 1) return row == 6 && col == 3;
        if (lessons.teachStep == 2) return row == 7 && col == 4;
        return true;
    };
    tutorial.afterPlacement = [this] {
        if (lessons.teachStep < 1 || lessons.teachStep > 3) return;
        ++lessons.teachStep;
        onTeach();
    };
    tutorial.propClicked = [this](int prop) {
        if (prop == 1) {
            if (lessons.teachStep < 3) return true;
            if (lessons.teachStep != 3) return false;
            // The hammer lesson: the lesson has given the prop.
            updateTeachMask(kBoardHole);
            starUseHammer();
            return true;
        }
        if (lessons.teachStep <= 1 || lessons.teachStep == 3) return true;
        if (lessons.teachStep != 2) return false;
        // The rotate lesson arms the mode once; the piece is turned by a tap.
        if (props.rotating()) return true;
        startUseRot();
        updateTeachMask(kNoHoles);
        updateTeachMask(kRotatePiece);
        return true;
    };
    tutorial.propUsed = [this](int prop) {
        if (prop != 1 || lessons.teachStep != 3) return false;
        updateTeachMask(kHammerUsed);
        return true;
    };
    // The first two lessons deal one fixed piece into the middle slot.
    tutorial.dealsTray = [this] {
        if (lessons.teachStep == 1) {
            createMode(1, 17, false);
            return true;
        }
        if (lessons.teachStep == 2) {
            createMode(1, 5, false);
            if (BlockMode* piece = pieceAt(1)) piece->setRotation(90);  // the lesson is to turn it
            return true;
        }
        return false;
    };
    // The rotate lesson: the piece stays grayed until it is turned to 180.
    tutorial.checksTray = [this] {
        if (lessons.teachStep != 2) return false;
        BlockMode* piece = pieceAt(1);
        if (!piece) return true;
        if (piece->rotation() == 180.0f) {
            updateTeachMask(kBoardHole);
            updateTeachMask(kRotateDrop);
            piece->setDisabled(false);
        } else {
            piece->setDisabled(true);
        }
        return true;
    };
}

void GameScene::createTeachMask() {
    engine::Node* main = mainView->displayNode();
    main->removeChildByTag(kMaskTag);
    main->removeChildByTag(kHandTag);
    lessons.teachDraw = engine::DrawNode::create(2);
    auto clip = engine::ClippingNode::create(lessons.teachDraw);
    clip->addChild(engine::ColorLayer::create({22, 22, 22, 220}, engine::Director::instance().visibleSize()));
    clip->setInverted(true);
    main->addChild(clip, 2000, kMaskTag);
    if (auto hand = engine::Sprite::create("res/hand.png")) main->addChild(hand, 2001, kHandTag);
}

void GameScene::updateTeachMask(int type) {
    if (type < 0 || type >= static_cast<int>(std::size(kMaskSteps))) return;
    kMaskSteps[type](TeachMask(*this));
}

void GameScene::onTeach() {
    auto fill = [this](int r, int c) { cellAt(r, c)->showAsFill(0.1f); };
    // One caption a lesson, over the mask, saying what the hand shows.
    static const char* const kCaptions[] = {"place", "rotate", "hammer"};
    if (lessons.teachStep >= 1 && lessons.teachStep <= 3)
        puzzle::showLessonCaption(*mainView, kCaptions[lessons.teachStep - 1], "classic");
    else
        puzzle::hideLessonCaption(*mainView);
    switch (lessons.teachStep) {
        case 1: {
            updateTeachMask(kPlacePiece);
            std::vector<puzzle::Cell> hint;
            for (int r : {6, 7}) {
                for (int c = 0; c < kCols; ++c) {
                    if (c == 3 || c == 4) hint.push_back({r, c});
                    else fill(r, c);
                }
            }
            addHint(hint);
            showHint();
            break;
        }
        case 2: {
            cancelTips();
            produceModes();
            // The turned piece stays greyed until it has been turned to 180.
            checkModes();
            std::vector<puzzle::Cell> hint;
            for (int r : {6, 7}) {
                for (int c = 0; c < kCols; ++c) {
                    const bool gap = (r == 6 && c == 3) || (r == 7 && (c == 3 || c == 4));
                    if (gap) hint.push_back({r, c});
                    else fill(r, c);
                }
            }
            addHint(hint);
            for (int r = 0; r < kRows; ++r) {
                if (r == 6 || r == 7) continue;
                fill(r, 3);
                fill(r, 4);
            }
            updateTeachMask(kNoHoles);
            updateTeachMask(kRotateButton);
            break;
        }
        case 3:
            cancelTips();
            for (int d = 0; d < 8; ++d) {
                fill(3 + d, d);
                fill(3 + d, 7 - d);
            }
            updateTeachMask(kNoHoles);
            updateTeachMask(kHammerButton);
            break;
        case 4:
            props.add(PropsInventory::kHammer, 2);
            props.add(PropsInventory::kRotate, 2);
            bindItems();
            lessons.teachStep = 5;
            engine::Director::instance().store().setInt("teachIndex", 5);
            break;
        default: break;
    }
}

void GameScene::startTeachHandAni() {}
