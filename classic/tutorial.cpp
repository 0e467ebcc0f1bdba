// The tutorial: three lessons (place a piece to clear two rows, turn a piece
// with the rotate prop, use the hammer) under a dark mask with spotlight holes
// and a hand that shows what to do; props are granted at the end.
#include <algorithm>
#include <cmath>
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
        updateTeachMask(0);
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
            updateTeachMask(0);
            starUseHammer();
            return true;
        }
        if (lessons.teachStep <= 1 || lessons.teachStep == 3) return true;
        if (lessons.teachStep != 2) return false;
        // The rotate lesson arms the mode once; the piece is turned by a tap.
        if (props.rotating()) return true;
        startUseRot();
        updateTeachMask(5);
        updateTeachMask(3);
        return true;
    };
    tutorial.propUsed = [this](int prop) {
        if (prop != 1 || lessons.teachStep != 3) return false;
        updateTeachMask(7);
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
            updateTeachMask(0);
            updateTeachMask(4);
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
    engine::Node* main = mainView->displayNode();
    engine::Node* hand = main->childByTag(kHandTag);
    // Centres of named children, in the mask's (the main view's node) space.
    auto centerOf = [&](const std::string& name) { return main->convertToNodeSpace(worldCenterOf(name)); };
    // Where the finger must go for the middle slot's piece to land with its
    // first cell on (r, c): the piece is carried above the finger and
    // farther than it moves, so that is not the cell itself.
    auto fingerFor = [&](int r, int c) {
        const Vec2 at = tray.home(1) + fingerTravel(1, r, c);
        return main->convertToNodeSpace(mainView->localToWorld(mainView->globalToLocal(at)));
    };
    // A spotlight near the screen's edge shrinks (to no less than 60%) and
    // then moves in, so it is never cut off by the edge.
    const engine::Size screen = main->contentSize();
    auto hole = [&](Vec2 centre, float radius) {
        if (!lessons.teachDraw) return;
        constexpr float kMargin = 6;
        const float room = std::min({centre.x, screen.width - centre.x, centre.y, screen.height - centre.y}) - kMargin;
        const float r = std::max(radius * 0.6f, std::min(radius, room));
        centre.x = std::clamp(centre.x, r + kMargin, std::max(r + kMargin, screen.width - r - kMargin));
        centre.y = std::clamp(centre.y, r + kMargin, std::max(r + kMargin, screen.height - r - kMargin));
        lessons.teachDraw->drawSolidCircle(centre, r, 0, kSegments, kHoleColor);
    };
    // The hand's fingertip (the picture's top-left corner) on `tip`; the
    // picture is mirrored when it would leave the screen to the right or
    // below, so the whole hand always shows and still points at `tip`.
    auto placeHand = [&](Vec2 tip) {
        auto* sprite = dynamic_cast<engine::Sprite*>(hand);
        if (!sprite) return;
        const engine::Size size = sprite->contentSize();
        const bool flipX = tip.x + size.width > screen.width;
        const bool flipY = tip.y - size.height < 0;
        sprite->setFlipped(flipX, flipY);
        sprite->setAnchorPoint({flipX ? 1.0f : 0.0f, flipY ? 0.0f : 1.0f});
        sprite->setPosition(tip);
    };
    // Moves the hand to a cell, fades it, and starts again from `start`.
    auto glide = [&](Vec2 start, Vec2 to) {
        if (!hand) return;
        engine::Weak<engine::Node> weak(hand);
        hand->runAction(engine::RepeatForever::create(engine::seq(
            {engine::MoveTo::create(1.2f, to), engine::fadeOut(0.5f), engine::Call::create([weak, start] {
                 if (auto* h = weak.get()) {
                     h->setPosition(start);
                     h->setOpacity(255);
                 }
             })})));
    };
    auto pointAt = [&](Vec2 centre) {
        if (!hand) return;
        hand->stopAllActions();
        const bool right = centre.x + 100 > screen.width;
        placeHand(centre + Vec2{right ? 20.0f : -20.0f, 20});
        hand->setOpacity(255);
        hand->runAction(engine::RepeatForever::create(pulse()));
    };

    switch (type) {
        case 0: {
            ui::Object* n2 = mainView->child("n2");
            if (!n2 || !lessons.teachDraw) break;
            const engine::Node* node = n2->displayNode();
            const engine::Size s = node->contentSize();
            const Vec2 lo = main->convertToNodeSpace(node->convertToWorldSpace({0, 0}));
            const Vec2 hi = main->convertToNodeSpace(node->convertToWorldSpace({s.width, s.height}));
            // The board's own rounded corners (its picture's corner radius),
            // so no square corner of the dark mask's hole shows around it.
            lessons.teachDraw->drawSolidPolygon(roundedRect(lo, hi, kBoardCorner), kHoleColor);
            break;
        }
        case 1: {
            const Vec2 c = centerOf("n45");
            hole(c, 90);
            if (hand) {
                // From the piece to where the finger lets go of it over the gap.
                placeHand(c);
                glide(c, fingerFor(6, 3));
            }
            break;
        }
        case 2:
            if (props.ensureOne(PropsInventory::kRotate)) bindItems();
            props.saveOne(PropsInventory::kRotate);
            hole(centerOf("n20"), 60);
            pointAt(centerOf("n20"));
            break;
        case 3: {
            const Vec2 c = centerOf("n45");
            hole(c, 90);
            if (hand) {
                hand->stopAllActions();
                placeHand(c);
                hand->setOpacity(255);
                hand->runAction(engine::RepeatForever::create(pulse()));
            }
            break;
        }
        case 4: {
            const Vec2 c = centerOf("n45");
            if (hand) {
                hand->stopAllActions();
                placeHand(c);
                glide(c, fingerFor(7, 4));
            }
            showHint();
            break;
        }
        case 5:
            if (lessons.teachDraw) lessons.teachDraw->clear();
            break;
        case 6:
            if (props.ensureOne(PropsInventory::kHammer)) bindItems();
            props.saveOne(PropsInventory::kHammer);
            hole(centerOf("n19"), 60);
            pointAt(centerOf("n19"));
            break;
        case 7:
            main->removeChildByTag(kHandTag);
            main->removeChildByTag(kMaskTag);
            lessons.teachDraw = nullptr;
            ++lessons.teachStep;
            onTeach();
            break;
        default: break;
    }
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
            updateTeachMask(1);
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
            updateTeachMask(5);
            updateTeachMask(2);
            break;
        }
        case 3:
            cancelTips();
            for (int d = 0; d < 8; ++d) {
                fill(3 + d, d);
                fill(3 + d, 7 - d);
            }
            updateTeachMask(5);
            updateTeachMask(6);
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
