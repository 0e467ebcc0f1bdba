// Object: UI geometry derived from the display node, the grey look while
// drawing, conversions between local, global and world space, listeners
// and gears.
#include "platform/ui/object.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/component.h"
#include "platform/ui/controller.h"
#include "platform/ui/root.h"

namespace ui {
namespace {
// Depth of grayed objects on the path of the node being drawn: drawing is
// single-threaded and strictly nested, so a counter gives "grayed by an
// ancestor" without walking up the tree for every node.
int gGrayDepth = 0;
}  // namespace

void TouchEvent::captureTouch() {
    // Does nothing when no object is handling the event, or when that object is not attached under
    // a root.
    if (!current) return;
    if (Root* r = current->root()) r->captureTouch(current, touchId);
}

// The base gets this object's own pointer, which is what lets fromNode go from an engine node back
// to its UI object.
Object::Object(Kind kind) : detail::ObjectNode(this), kind_(kind) {
    engine::Node& n = node();
    n.setCascadeOpacity(true);
    // UI pivot (0, 0) is the top-left corner: the engine anchor (0, 1).
    n.setAnchorPoint({0, 1});
    // The node's position then means its lower-left corner, which is why position() and
    // placeInParent take the height into account when the pivot is not the anchor.
    n.setAnchorAffectsPosition(false);
}

Object::~Object() = default;

Ref<Object> Object::create() { return Ref<Object>(new Object(Kind::Object)); }

Object* Object::fromNode(const engine::Node* n) {
    // The cast goes through ObjectNode because Object inherits it privately: a dynamic_cast from
    // the node straight to Object would fail at run time. A null node gives null.
    auto* on = dynamic_cast<const detail::ObjectNode*>(n);
    return on ? on->uiObject() : nullptr;
}

// --- Identity and tree ---

void Object::setName(const std::string& name) { node().setName(name); }
const std::string& Object::name() const { return node().name(); }

Component* Object::parent() const {
    // A parent that is a plain engine node, or not a component, counts as no parent, so walks such
    // as root() and displayedGrayed() end there.
    Object* p = fromNode(node().parent());
    return p ? p->as<Component>() : nullptr;
}

Root* Object::root() const {
    // The walk starts at the object itself, so a root returns itself.
    for (const Object* o = this; o; o = o->parent()) {
        if (o->kind() == Kind::Root) return const_cast<Object*>(o)->as<Root>();
    }
    return nullptr;
}

void Object::removeFromParent() { node().removeFromParent(true); }

bool Object::isOnStage() const { return root() != nullptr && node().isRunning(); }

// --- Geometry ---

float Object::parentHeight() const {
    const engine::Node* p = node().parent();
    return p ? p->contentSize().height : 0.0f;
}

Vec2 Object::position() const {
    const engine::Vec3 np = node().position3D();
    const float ph = parentHeight();
    const float h = node().contentSize().height;
    // Floats do not survive the y flip exactly; while nothing has moved the
    // node, give back exactly what was set.
    if (np == cachedNodePos_ && ph == cachedParentH_ && h == cachedHeight_) return cachedUiPos_;
    return pivotAsAnchor_ ? Vec2{np.x, ph - np.y} : Vec2{np.x, ph - np.y - h};
}

// Flips y-down to y-up. With a parent 600 high, a box 50 high at y 100 gets node y 450, or 500
// when the pivot is the anchor. The parent height is passed in so that setSize can place children
// against the new height.
void Object::placeInParent(Vec2 p, float ph) {
    const float h = node().contentSize().height;
    const float ny = pivotAsAnchor_ ? ph - p.y : ph - p.y - h;
    node().setPosition(p.x, ny);
    // Read back from the node instead of reusing the computed numbers, so that the exact
    // comparison in position() is made against what the node really holds.
    cachedNodePos_ = node().position3D();
    cachedParentH_ = ph;
    cachedHeight_ = h;
    cachedUiPos_ = p;
}

void Object::setPosition(float x, float y) { placeInParent({x, y}, parentHeight()); }

Size Object::size() const { return node().contentSize(); }

void Object::setSize(float w, float h) {
    w = std::max(0.0f, w);
    h = std::max(0.0f, h);
    // An unchanged size ends here, without a call to onSizeChanged.
    if (Size{w, h} == size()) return;
    // Must be read before the size changes, since the y flip depends on the object's own height.
    const Vec2 p = position();
    // Children keep their UI positions: read them before the height changes.
    std::vector<std::pair<Object*, Vec2>> kids;
    for (const auto& c : node().children()) {
        // Only UI children are recorded. Plain engine nodes keep their node position, measured
        // from the lower edge, and so shift in y-down terms when the height changes.
        if (Object* o = fromNode(c.get())) kids.emplace_back(o, o->position());
    }
    node().setContentSize({w, h});
    placeInParent(p, parentHeight());
    // The children's parent height is this object's new height h, not the height of its own parent
    // used in the line above.
    for (auto& [o, kp] : kids) o->placeInParent(kp, h);
    // Called last, so that subclasses lay out their content with the new size and positions in
    // place.
    onSizeChanged();
}

void Object::setPivot(float px, float py, bool asAnchor) {
    // Read under the old anchor flag, because the flag selects the formula. It is placed again
    // below under the new one.
    const Vec2 p = position();
    pivot_ = {px, py};
    pivotAsAnchor_ = asAnchor;
    // The engine anchor counts from the bottom: a pivot y of 0.25 becomes 0.75.
    node().setAnchorPoint({px, 1 - py});
    node().setAnchorAffectsPosition(asAnchor);
    placeInParent(p, parentHeight());
}

float Object::scaleX() const { return node().scaleX(); }
float Object::scaleY() const { return node().scaleY(); }
void Object::setScale(float sx, float sy) { node().setScale(sx, sy); }
float Object::rotation() const { return node().rotation(); }
void Object::setRotation(float degrees) { node().setRotation(degrees); }

// --- Look ---

float Object::alpha() const {
    const uint8_t o = node().opacity();
    // The node keeps only 8 bits, so 0.5 is stored as 128 and would read back as about 0.502. The
    // float is returned as long as the node still holds the byte that setAlpha wrote.
    return o == alphaOpacity_ ? alpha_ : o / 255.0f;
}

void Object::setAlpha(float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    alpha_ = a;
    alphaOpacity_ = static_cast<uint8_t>(std::lround(a * 255));
    node().setOpacity(alphaOpacity_);
}

bool Object::visible() const { return node().isVisible(); }
void Object::setVisible(bool v) { node().setVisible(v); }

// Walks the parents, so it also works outside drawing, where the depth counter used by draw is not
// available.
bool Object::displayedGrayed() const {
    for (const Object* o = this; o; o = o->parent())
        if (o->grayed_) return true;
    return false;
}

void Object::setText(const std::string&) {}
std::string Object::text() const { return {}; }
void Object::setIcon(const std::string&) {}
std::string Object::icon() const { return {}; }
void Object::setColor(Color3B) {}
Color3B Object::color() const { return {}; }

// --- Conversions ---

Vec2 Object::localToWorld(Vec2 l) const {
    // The flip uses the object's own height: in a box 50 high, local y 10 is node y 40.
    // worldToLocal undoes the same step.
    return node().convertToWorldSpace({l.x, node().contentSize().height - l.y});
}

Vec2 Object::worldToLocal(Vec2 w) const {
    const Vec2 n = node().convertToNodeSpace(w);
    return {n.x, node().contentSize().height - n.y};
}

Vec2 Object::localToGlobal(Vec2 l) const {
    return engine::Director::instance().worldToScreen(localToWorld(l));
}

Vec2 Object::globalToLocal(Vec2 g) const {
    return worldToLocal(engine::Director::instance().screenToWorld(g));
}

Rect Object::globalBounds() const {
    const Size s = size();
    // All four corners are needed because a rotated object's extremes can lie at any of them: at
    // scale 1, a 100 x 50 box turned by 90 degrees has bounds of 50 x 100.
    const Vec2 pts[4] = {localToGlobal({0, 0}), localToGlobal({s.width, 0}),
                         localToGlobal({s.width, s.height}), localToGlobal({0, s.height})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Object::hitLocal(Vec2 l) const {
    const Size s = size();
    // The left and top edges belong to the object, the right and bottom ones do not: a width of
    // 100 is hit at x 0 but not at x 100. An object of zero width or height is not hit at all.
    return l.x >= 0 && l.y >= 0 && l.x < s.width && l.y < s.height;
}

// --- Listeners ---

void Object::addListener(std::vector<Listener>& list, TouchHandler fn, int tag) {
    // An empty handler is dropped, as calling it later would throw. A listener already stored
    // under the tag stays.
    if (!fn) return;
    // A real tag is unique within its list: adding it again swaps the function and keeps its place
    // in the order. Untagged listeners pile up.
    if (tag != ui::kNoTag) {
        for (auto& l : list) {
            if (l.tag == tag) {
                l.fn = std::move(fn);
                return;
            }
        }
    }
    list.push_back({tag, std::move(fn)});
}

void Object::addTouchListener(TouchPhase phase, TouchHandler fn, int tag) {
    addListener(touchListeners_[static_cast<int>(phase)], std::move(fn), tag);
}

void Object::removeTouchListener(TouchPhase phase, int tag) {
    // Passing kNoTag here removes every untagged listener of that phase.
    std::erase_if(touchListeners_[static_cast<int>(phase)],
                  [tag](const Listener& l) { return l.tag == tag; });
}

void Object::clearTouchListeners() {
    for (auto& l : touchListeners_) l.clear();
}

void Object::addClickListener(TouchHandler fn, int tag) {
    addListener(clickListeners_, std::move(fn), tag);
}

void Object::addClickListener(std::function<void()> fn, int tag) {
    // Must be tested before wrapping: the lambda below is never empty, so the check in addListener
    // would let it through.
    if (!fn) return;
    addListener(clickListeners_, [fn = std::move(fn)](TouchEvent&) { fn(); }, tag);
}

void Object::removeClickListener(int tag) {
    std::erase_if(clickListeners_, [tag](const Listener& l) { return l.tag == tag; });
}

void Object::clearClickListeners() { clickListeners_.clear(); }

void Object::handleTouch(TouchPhase phase, TouchEvent& event) {
    // A snapshot: listeners may add or remove listeners while they run.
    auto list = touchListeners_[static_cast<int>(phase)];
    // A listener removed by an earlier one still runs for this event, and one added now waits for
    // the next event.
    for (auto& l : list) {
        l.fn(event);
    }
}

void Object::handleClick(TouchEvent& event) {
    // Copied for the same reason as in handleTouch.
    auto list = clickListeners_;
    for (auto& l : list) {
        l.fn(event);
    }
}

// --- Gears ---

void Object::addGear(Gear gear) { gears_.push_back(std::move(gear)); }

void Object::applyGears(const Controller& c) {
    const std::string& page = c.selectedPage();
    // Gears run in the order they were added, so of two that set the same property for this
    // controller the later one wins.
    for (const Gear& g : gears_) {
        if (g.controller != c.name()) continue;
        // Visibility is handled apart because it is a list of pages and not a value per page: the
        // object shows only on listed pages, and an empty list hides it on all of them.
        if (g.property == GearProperty::Visible) {
            setVisible(std::find(g.pages.begin(), g.pages.end(), page) != g.pages.end());
            continue;
        }
        auto it = g.values.find(page);
        // A page without its own value gets the gear's default, so leaving a page also undoes what
        // that page had set.
        const GearValue& v = it != g.values.end() ? it->second : g.defaultValue;
        switch (g.property) {
        case GearProperty::Position: setPosition(v.position); break;
        // One look gear writes four properties at once, replacing values set directly by code.
        case GearProperty::Look:
            setAlpha(v.alpha);
            setRotation(v.rotation);
            setGrayed(v.grayed);
            setTouchable(v.touchable);
            break;
        case GearProperty::Text: setText(v.text); break;
        case GearProperty::Icon: setIcon(v.text); break;
        case GearProperty::Frame:
            applyFrameGear(v.frame);
            break;
        case GearProperty::Color: setColor(v.color); break;
        case GearProperty::Visible: break;
        }
    }
}

void Object::onEnter() {
    // The engine's own entry work comes first, so onEnterStage runs on a node that has already
    // entered.
    detail::ObjectNode::onEnter();
    onEnterStage();
}

// --- Drawing ---

void Object::visit(engine::DrawList& list, const engine::Mat4& parent, uint8_t parentOpacity,
                   Color3B parentColor) {
    // The flag is copied so that the counter goes down exactly when it went up, even if grayed_
    // changes during the visit. With a grayed panel in a grayed window the depth reaches 2, and
    // drops back to 1 for the panel's siblings, which stay grey.
    const bool g = grayed_;
    if (g) ++gGrayDepth;
    detail::ObjectNode::visit(list, parent, parentOpacity, parentColor);
    if (g) --gGrayDepth;
}

void Object::draw(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                  Color3B color) {
    drawContent(list, world, opacity, color, gGrayDepth > 0);
}

// A plain object draws nothing of its own.
void Object::drawContent(engine::DrawList&, const engine::Mat4&, uint8_t, Color3B, bool) {}

}  // namespace ui
