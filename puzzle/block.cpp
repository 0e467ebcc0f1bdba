// Block: cell states and the cell animations (fly-away, spin-out, fades).
#include "puzzle/block.h"

#include "platform/engine/actions.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/ui/package.h"
#include "platform/ui/tween.h"

namespace {
// Drives one movie clip whose frame and alpha, together with the stored colour, make up the cell's
// state. Methods either set that state at once or start a tween or action on the clip that settles
// it at the end. Callbacks that may outlive the cell hold a weak handle to it: if the cell is
// alive they update it as a whole, otherwise they restore only the clip.
constexpr const char* kTag = "Block";
}

std::unique_ptr<Block> Block::create() {
    // The package is added by the first cell that needs it; later cells find it loaded.
    if (!ui::Package::find(kPackage) && !ui::Package::add(kPackage)) {
        PT_LOGE(kTag, "cannot make a cell: package \"%s\" is missing", kPackage);
        return nullptr;
    }
    engine::Ref<ui::Object> object = ui::Package::createObject(kPackage, kComponent);
    if (!object) {
        PT_LOGE(kTag, "cannot make a cell: \"%s\" of package \"%s\" is missing", kComponent, kPackage);
        return nullptr;
    }
    engine::Ref<ui::MovieClip> clip(object->as<ui::MovieClip>());
    if (!clip) {
        PT_LOGE(kTag, "cannot make a cell: \"%s\" of package \"%s\" is a %s, not a movie clip", kComponent,
                kPackage, ui::kindName(object->kind()));
        return nullptr;
    }
    // make_unique needs a public constructor; the private Key type keeps outside code from calling
    // it.
    return std::make_unique<Block>(Key{}, std::move(clip));
}

// self_ is the sole lasting owner of the pointer to this, so weak copies expire with the cell. The
// stored address stays right because a Block cannot be copied or moved.
Block::Block(Key, engine::Ref<ui::MovieClip> v) : view(std::move(v)), self_(std::make_shared<Block*>(this)) {
    view->setPlaying(false);
    view->setPivot(0.5f, 0.5f, true);
    view->setFrame(colour);
}

void Block::setColor(int c) {
    // The index must fit in int8_t, because the view receives the full int and the two would
    // otherwise disagree.
    colour = static_cast<int8_t>(c);
    view->setFrame(c);
}

void Block::resetView(ui::MovieClip& v, int8_t base) {
    v.setFrame(base);
    v.setGrayed(false);
    v.setAlpha(1.0f);
}

void Block::reset() {
    setColor(baseColor);
    view->setGrayed(false);
    view->setAlpha(1.0f);
}

void Block::setDroppable(bool droppable, int c) {
    // With c = 3, true makes a shadow and false an occupied cell. With c equal to baseColor the
    // cell counts as neither, whatever its alpha.
    view->setAlpha(droppable ? 0.5f : 1.0f);
    setColor(c);
}

// The comparison is exact, so a cell partway through a fade counts as a shadow only if its alpha
// happens to be 0.5.
bool Block::isShadow() const { return colour != baseColor && view->alpha() == 0.5f; }

bool Block::isDropped() const { return colour != tipColor && colour != baseColor && view->alpha() == 1.0f; }

void Block::setTip(bool tip) { setColor(tip ? tipColor : baseColor); }

void Block::setPosition(float x, float y) { view->setPosition(x, y); }

engine::Vec2 Block::getPosition() const { return view->position(); }

void Block::setScale(float s) { view->setScale(s, s); }

void Block::dying() {
    // Nothing here clears the gray when the fade ends; it stays until reset(), revive() or another
    // restoring call.
    view->setGrayed(true);
    ui::MovieClip* v = view.get();
    // Bound to the view: the tween dies with it, so `v` is alive on update.
    ui::Tweens::to(0.0f, 1.0f, 1.0f)->setTarget(v)->onUpdate([v](ui::Tween& t) { v->setAlpha(t.value()); });
}

void Block::revive() {
    ui::MovieClip* v = view.get();
    std::weak_ptr<Block*> self = self_;
    // Copied now, since the field cannot be read once the cell is gone.
    const int8_t base = baseColor;
    ui::Tweens::to(1.0f, 0.0f, 0.1f)
        ->setTarget(v)
        ->onUpdate([v](ui::Tween& t) { v->setAlpha(t.value()); })
        ->onComplete([v, self, base] {
            if (auto alive = self.lock())
                (*alive)->reset();
            else
                resetView(*v, base);
        });
}

void Block::reviveIce(char c) {
    setColor(c);
    view->setGrayed(false);
    view->setAlpha(1.0f);
}

void Block::showAsFill(float delay) {
    std::weak_ptr<Block*> self = self_;
    ui::MovieClip* v = view.get();
    // The action runner keeps the view alive while the action runs.
    view->displayNode()->runAction(engine::seq({
        engine::Delay::create(delay),
        engine::Call::create([self, v] {
            // Both branches end at alpha 1 in frame 1, but only a living cell also gets colour 1
            // and so reads as occupied.
            if (auto alive = self.lock()) {
                (*alive)->setDroppable(false, 0);
                (*alive)->setColor(1);
            } else {
                v->setAlpha(1.0f);
                v->setFrame(1);
            }
        }),
    }));
}

void Block::cleanUp(char frame) {
    view->setAlpha(1.0f);
    // Only the clip's frame changes. colour keeps its old value, so the state tests go on judging
    // the cell by that until reset().
    view->setFrame(frame);
    flyAway();
}

void Block::breaking(float) {
    // Any alpha other than 0.5 and 1 makes the cell neither shadow nor occupied during the flight.
    view->setAlpha(0.9f);
    flyAway();
}

void Block::flyAway() {
    engine::Node* node = view->displayNode();
    // A second fly-away started before the first ends runs alongside it (both
    // moves are relative); both must bring the cell back to where it sat
    // before the first, not to a point of the first one's arc.
    if (!node->actionByTag(kFlyAwayTag)) flyHome_ = node->position();
    // Captured by value, because the landing callback may run after the cell and its flyHome_ are
    // gone.
    const engine::Vec2 home = flyHome_;
    engine::Random& rnd = engine::Random::shared();
    // Drawn in this order, so a seed replays the same arcs.
    const float a = static_cast<float>(rnd.real());
    const float b = static_cast<float>(rnd.real());
    const float e = static_cast<float>(rnd.real());
    const float d = static_cast<float>(rnd.real());
    // For example, a = 0.25 gives c = -50, so the path ends 100 units to the negative side, and d
    // = 0.6 gives a flight of 0.6 seconds.
    const float c = a * 200.0f - 100.0f;
    const float t = d / 3.0f + 0.4f;
    // Up 600-700 units, sideways up to 200, down to 1000-1200 below the start.
    const engine::BezierPath path{{0.0f, 0.0f}, {c, 600.0f + b * 100.0f}, {2.0f * c, -1000.0f - e * 200.0f}};
    // The spin follows the sign of the sideways drift: one full turn, or none when c is exactly 0.
    const float spin = c < 0 ? -360.0f : (c > 0 ? 360.0f : 0.0f);

    std::weak_ptr<Block*> self = self_;
    ui::MovieClip* v = view.get();
    const int8_t base = baseColor;
    engine::Ref<engine::Sequence> fly = engine::seq({
        engine::Delay::create(0.0f),
        engine::together({engine::BezierBy::create(t, path), engine::RotateBy::create(t, spin)}),
        engine::Call::create([self, v, base, home] {
            v->displayNode()->setScale(1.0f, 1.0f);
            if (auto alive = self.lock())
                (*alive)->reset();
            else
                resetView(*v, base);
            v->displayNode()->setPosition(home);
        }),
    });
    // The check at the top looks for this tag; without it a second fly-away would take a point in
    // mid-flight as home.
    fly->setTag(kFlyAwayTag);
    node->runAction(fly);
}

void Block::cleanUpChallenge() {
    std::weak_ptr<Block*> self = self_;
    ui::MovieClip* v = view.get();
    const int8_t base = baseColor;
    view->displayNode()->runAction(engine::seq({
        // The three effects run at the same time, so the restoring call comes after 0.3 seconds,
        // not 0.9.
        engine::together({
            engine::RotateTo::create(0.3f, 720.0f),
            engine::fadeOut(0.3f),
            engine::ScaleTo::create(0.3f, 0.0f),
        }),
        engine::Call::create([self, v, base] {
            if (auto alive = self.lock())
                (*alive)->reset();
            else
                resetView(*v, base);
            // reset() and resetView() touch only frame, gray and alpha. The node's rotation,
            // opacity and scale were changed by the actions and must be put back here, or the cell
            // would stay shrunk to nothing.
            engine::Node* n = v->displayNode();
            n->setRotation(0.0f);
            n->setOpacity(255);
            n->setScale(1.0f, 1.0f);
        }),
    }));
}
