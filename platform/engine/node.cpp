// Node: hierarchy, transforms, look, and the node's share of actions,
// scheduling and drawing.
#include "platform/engine/node.h"

#include <algorithm>

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/render.h"

namespace engine {
namespace {
// Keeps the tree of nodes and turns each node's position, scale, rotation and look into what is
// drawn. Children are held in a vector that is sorted lazily: changes only set childrenDirty_, and
// children() or visit sorts before use. Adding to a running parent enters the child at once, and
// removal exits it before the link is cut. visit carries the world matrix, opacity and colour down
// the tree, while the conversion and displayed-look methods work them out by walking up parent_.
// Actions, timers and listeners live in the Director's services, so cleanup and the destructor
// must cancel them there.
uint64_t nextArrival() {
    static uint64_t n = 0;
    return ++n;
}
}  // namespace

Ref<Node> Node::create() {
    Ref<Node> n(new Node);
    return n->init() ? n : nullptr;
}

Node::~Node() {
    if (Director* d = Director::current()) {
        d->scheduler().unscheduleAll(this);
        d->events().removeListenersFor(this);
    }
    // A child can outlive this node if another Ref holds it, and its raw parent_ would then
    // dangle.
    for (auto& c : children_) c->parent_ = nullptr;
}

// --- Hierarchy ---

void Node::insertChild(Ref<Node> child, int z) {
    if (!child) return;
    // A loop in the tree would never be drawn to an end nor freed.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child.get()) {
            PT_LOGE("node", "cannot add node \"%s\" (tag %d) to its own descendant \"%s\"",
                    child->name_.c_str(), child->tag_, name_.c_str());
            return;
        }
    }
    // A node has one parent at a time. Moving it without cleanup keeps its actions and scheduled
    // calls, and the child parameter keeps it alive while the old parent lets go.
    if (child->parent_) child->removeFromParent(false);
    child->parent_ = this;
    child->localZ_ = z;
    child->arrival_ = nextArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last, so that onEnter already sees the parent, the z-order and the sibling list in
    // place.
    if (running_) child->onEnter();
}

void Node::addChild(Ref<Node> child) {
    // Read before the move, because the order in which call arguments are evaluated is not fixed
    // and child could already be empty.
    int z = child ? child->localZ_ : 0;
    insertChild(std::move(child), z);
}
void Node::addChild(Ref<Node> child, int z) { insertChild(std::move(child), z); }
void Node::addChild(Ref<Node> child, int z, int tag) {
    if (child) child->tag_ = tag;
    insertChild(std::move(child), z);
}
void Node::addChild(Ref<Node> child, int z, const std::string& name) {
    if (child) child->name_ = name;
    insertChild(std::move(child), z);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const Ref<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    Ref<Node> keep = *it;  // alive until the bookkeeping is done
    // Exit and cleanup run while parent_ is still set, so overrides can reach the parent and the
    // scene.
    if (keep->running_) keep->onExit();
    if (cleanup) keep->cleanup();
    keep->parent_ = nullptr;
    // Searched again because onExit and cleanup may change children_, which would leave the first
    // iterator invalid.
    children_.erase(std::find_if(children_.begin(), children_.end(),
                                 [&](const Ref<Node>& c) { return c.get() == child; }));
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = childByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Taking the list out first means callbacks see a node without children, and a child they add
    // lands in the fresh list instead of upsetting this loop.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    // Sorts by z-order, then by arrival: children added as A (z 1), B (z 0), C (z 1) end up as B,
    // A, C.
    std::stable_sort(children_.begin(), children_.end(), [](const Ref<Node>& a, const Ref<Node>& b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// The reference is to the live list, so adding or removing children while iterating over it
// invalidates the iteration; copy it first.
const std::vector<Ref<Node>>& Node::children() const {
    sortChildren();
    return children_;
}

// Looks at direct children only. With duplicate tags the first in the stored order wins, and that
// order can change when the list is sorted.
Node* Node::childByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Gives null when the topmost node is not a Scene, as in a tree not yet added to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// The arrival number is kept, so a node moved to a z-order already in use takes its place among
// those siblings by when it was added.
void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

// --- Geometry ---

void Node::setPosition(float x, float y) {
    pos_.x = x;
    pos_.y = y;
}
void Node::setPositionZ(float z) { pos_.z = z; }
void Node::setPosition3D(Vec3 p) { pos_ = p; }
void Node::setAnchorPoint(Vec2 a) { anchor_ = a; }
void Node::setAnchorAffectsPosition(bool a) { anchorAffectsPosition_ = a; }
void Node::setContentSize(Size s) { size_ = s; }
void Node::setScale(float sx, float sy) {
    scale_.x = sx;
    scale_.y = sy;
}
void Node::setScaleZ(float sz) { scale_.z = sz; }
void Node::setRotation(float d) { rot_.z = d; }
void Node::setRotation3D(Vec3 d) { rot_ = d; }
void Node::setSkew(float sx, float sy) { skew_ = {sx, sy}; }

// Multiplies upward until the first ancestor that does not cascade; anything above that one has no
// effect. Opacity 128 under a cascading parent of 128 gives 128 * 128 / 255 = 64, rounded down.
uint8_t Node::displayedOpacity() const {
    unsigned o = opacity_;
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p->cascadeOpacity_) o = o * p->opacity_ / 255;
        else break;
    }
    return static_cast<uint8_t>(o);
}

Color3B Node::displayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

Mat4 Node::localTransform() const {
    const Vec2 ap{anchor_.x * size_.width, anchor_.y * size_.height};
    // For a 100 x 50 node with anchor (0.5, 0.5) at (200, 100), ap is (50, 25). With a zero offset
    // the lower-left corner lands at (150, 75); with offset equal to ap the shift cancels and it
    // lands at (200, 100).
    const Vec2 offset = anchorAffectsPosition_ ? Vec2{} : ap;
    // Any of these needs the full matrix product below; a plain 2D node takes the cheaper path.
    const bool has3d = rot_.x != 0 || rot_.y != 0 || pos_.z != 0 || scale_.z != 1;
    if (!has3d) {
        // Affine 2D fast path: T * R * K * S * T(-ap).
        const float rad = -degToRad(rot_.z);
        // The angle was negated because node degrees run clockwise: at 90, c is 0 and s is -1, so
        // (1, 0) goes to (0, -1).
        const float c = std::cos(rad), s = std::sin(rad);
        // A skew x of 45 makes kx 1, which shifts each point right by its own height.
        const float kx = std::tan(degToRad(skew_.x)), ky = std::tan(degToRad(skew_.y));
        // R * K: K = [1 kx; ky 1]
        const float a = c + (-s) * ky, b = s + c * ky;
        const float cc = c * kx + (-s), d = s * kx + c;
        // * S
        const float m00 = a * scale_.x, m10 = b * scale_.x;
        const float m01 = cc * scale_.y, m11 = d * scale_.y;
        Mat4 m;
        m.m[0] = m00;
        m.m[1] = m10;
        m.m[4] = m01;
        m.m[5] = m11;
        // Folds T(-ap) into the translation, so the anchor point itself lands on position plus
        // offset.
        m.m[12] = pos_.x + offset.x - (m00 * ap.x + m01 * ap.y);
        m.m[13] = pos_.y + offset.y - (m10 * ap.x + m11 * ap.y);
        return m;
    }
    // Must keep the same factor order as the 2D path, or a skewed or scaled node would jump when
    // it gains a z value. The rotation about x applies first, then y, then z.
    Mat4 skew;
    skew.m[4] = std::tan(degToRad(skew_.x));
    skew.m[1] = std::tan(degToRad(skew_.y));
    Mat4 rot = Mat4::rotationZ(-degToRad(rot_.z)) * Mat4::rotationY(-degToRad(rot_.y)) *
               Mat4::rotationX(-degToRad(rot_.x));
    return Mat4::translation(pos_.x + offset.x, pos_.y + offset.y, pos_.z) * rot * skew *
           Mat4::scale(scale_.x, scale_.y, scale_.z) * Mat4::translation(-ap.x, -ap.y, 0);
}

Mat4 Node::nodeToParentTransform() const { return localTransform(); }

Mat4 Node::nodeToWorldTransform() const {
    Mat4 m = localTransform();
    // Each ancestor goes on the left because its transform applies after those below it. Nothing
    // is cached, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

Vec2 Node::convertToWorldSpace(Vec2 p) const { return nodeToWorldTransform().transformPoint(p); }
Vec2 Node::convertToNodeSpace(Vec2 p) const { return worldToNodeTransform().transformPoint(p); }

// Bounds the four transformed corners, so a 10 x 20 node turned by 90 degrees gives 20 x 10.
// Children are not counted.
Rect Node::boundingBox() const {
    Mat4 m = localTransform();
    Vec2 pts[4] = {m.transformPoint(Vec2{0, 0}), m.transformPoint(Vec2{size_.width, 0}),
                   m.transformPoint(Vec2{size_.width, size_.height}),
                   m.transformPoint(Vec2{0, size_.height})};
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (auto& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- Actions and scheduling ---

Action* Node::runAction(Ref<Action> action) {
    // Taken before the move empties action, so the caller still gets the pointer; a null action is
    // not run and returns null.
    Action* a = action.get();
    if (a) Director::instance().actions().run(std::move(action), this);
    return a;
}
void Node::stopAction(Action* action) { Director::instance().actions().stop(action); }
void Node::stopActionByTag(int tag) { Director::instance().actions().stopByTag(tag, this); }
void Node::stopAllActions() {
    if (Director* d = Director::current()) d->actions().stopAll(this);
}
Action* Node::actionByTag(int tag) const {
    return Director::instance().actions().byTag(tag, const_cast<Node*>(this));
}
int Node::runningActionCount() const {
    return Director::instance().actions().runningCount(const_cast<Node*>(this));
}

void Node::scheduleUpdate(int priority) {
    // The callback holds a bare this, which stays valid because the destructor unschedules
    // everything bound to the node.
    Director::instance().scheduler().scheduleUpdate(this, priority,
                                                    [this](float dt) { update(dt); });
}
void Node::unscheduleUpdate() { Director::instance().scheduler().unscheduleUpdate(this); }

void Node::scheduleOnce(std::function<void()> fn, float delay, const std::string& key) {
    Director::instance().scheduler().scheduleOnce(this, std::move(fn), delay, key);
}
void Node::unschedule(const std::string& key) {
    Director::instance().scheduler().unschedule(this, key);
}

// Event listeners are left in place here; only the destructor removes them.
void Node::cleanup() {
    if (Director* d = Director::current()) {
        d->actions().stopAll(this);
        d->scheduler().unscheduleAll(this);
    }
    // The copied Refs keep the children alive and the loop steady if an override changes the tree.
    auto kids = children_;
    for (auto& c : kids) c->cleanup();
}

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their callbacks is entered by
    // insertChild and, being absent from the copy, not a second time. An override must call this
    // method or its subtree never starts running.
    running_ = true;
    auto kids = children_;
    for (auto& c : kids) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    auto kids = children_;
    for (auto& c : kids) c->onExit();
}

// --- Drawing ---

void Node::visit(DrawList& list, const Mat4& parent, uint8_t parentOpacity, Color3B parentColor) {
    // Hides the whole subtree, not just this node.
    if (!visible_) return;
    const Mat4 world = parent * localTransform();
    const uint8_t opacity = static_cast<uint8_t>(unsigned(opacity_) * parentOpacity / 255);
    const Color3B color{static_cast<uint8_t>(unsigned(color_.r) * parentColor.r / 255),
                        static_cast<uint8_t>(unsigned(color_.g) * parentColor.g / 255),
                        static_cast<uint8_t>(unsigned(color_.b) * parentColor.b / 255)};
    // Without cascading the children start again from 255, and from white for colour, so nothing
    // from further up reaches them either.
    const uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    const Color3B childColor = cascadeColor_ ? color : Color3B{};
    sortChildren();
    const auto& kids = children_;  // drawing never changes the tree
    size_t i = 0;
    // Relies on the sort above: with z-orders -1, 0 and 2 this loop stops at i = 1, the node draws
    // itself, and the second loop goes on from there.
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i)
        kids[i]->visit(list, world, childOpacity, childColor);
    draw(list, world, opacity, color);
    for (; i < kids.size(); ++i) kids[i]->visit(list, world, childOpacity, childColor);
}

void Node::draw(DrawList&, const Mat4&, uint8_t, Color3B) {}

}  // namespace engine
