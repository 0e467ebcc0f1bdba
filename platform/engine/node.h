// Node: the scene graph's element. Position (2D and 3D), anchor point, content
// size, scale, rotation, skew, opacity, colour, visibility, z-order, name and
// tag; children; node/world conversion; actions, per-frame updates and delayed
// calls bound to the node.
//
// Coordinates are y-up design units. The node-to-parent transform is
//   translate(position) * translate(anchor offset) * rotate * skew * scale
//   * translate(-anchor point in units),
// so rotation and scale pivot on the anchor point; the anchor offset is zero
// when the anchor takes part in positioning (the default: the position names
// where the anchor sits) and the anchor in units otherwise (the position names
// the lower-left corner). Rotations are degrees, clockwise positive.
//
// Drawing order: children with negative z-order, the node itself, then the
// rest; equal z-orders draw in order of addition. Input priority is the reverse.
//
// Lifetime rules: a parent owns its children. Removing a node with cleanup
// (the default) stops its actions and cancels its updates and delayed calls,
// recursively; a destroyed node is never called back. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/action.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {

class DrawList;
class Scene;

class Node : public RefCounted {
public:
    static constexpr int kNoTag = -1;

    static Ref<Node> create();
    ~Node() override;
    virtual bool init() { return true; }

    // --- Hierarchy ---
    void addChild(Ref<Node> child);
    void addChild(Ref<Node> child, int localZOrder);
    void addChild(Ref<Node> child, int localZOrder, int tag);
    void addChild(Ref<Node> child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* parent() const { return parent_; }
    // Children in drawing order.
    const std::vector<Ref<Node>>& children() const;
    size_t childCount() const { return children_.size(); }
    Node* childByTag(int tag) const;
    Node* childByName(const std::string& name) const;
    Scene* scene() const;

    void setLocalZOrder(int z);
    int localZOrder() const { return localZ_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& name() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

    // --- Geometry ---
    void setPosition(Vec2 p) { setPosition(p.x, p.y); }
    void setPosition(float x, float y);
    Vec2 position() const { return {pos_.x, pos_.y}; }
    void setPositionZ(float z);
    void setPosition3D(Vec3 p);
    Vec3 position3D() const { return pos_; }
    void setAnchorPoint(Vec2 anchor);
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorAffectsPosition(bool affects);
    bool anchorAffectsPosition() const { return anchorAffectsPosition_; }
    virtual void setContentSize(Size size);
    Size contentSize() const { return size_; }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scale_.y); }
    void setScaleY(float sy) { setScale(scale_.x, sy); }
    void setScaleZ(float sz);
    float scaleX() const { return scale_.x; }
    float scaleY() const { return scale_.y; }
    float scaleZ() const { return scale_.z; }
    // About z, degrees clockwise.
    void setRotation(float degrees);
    float rotation() const { return rot_.z; }
    // About x, y and z.
    void setRotation3D(Vec3 degrees);
    Vec3 rotation3D() const { return rot_; }
    void setSkew(float skewX, float skewY);
    float skewX() const { return skew_.x; }
    float skewY() const { return skew_.y; }

    // --- Look ---
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t opacity() const { return opacity_; }
    // When on, this node's displayed opacity multiplies into its children's.
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    bool cascadeOpacity() const { return cascadeOpacity_; }
    void setColor(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }
    void setCascadeColor(bool on) { cascadeColor_ = on; }
    // Opacity and colour as drawn, after cascading from the ancestors.
    uint8_t displayedOpacity() const;
    Color3B displayedColor() const;

    // --- Transforms ---
    Mat4 nodeToParentTransform() const;
    Mat4 nodeToWorldTransform() const;
    Mat4 worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // Rectangle of the content in the parent's space (axis-aligned bounds).
    Rect boundingBox() const;

    // --- Actions ---
    Action* runAction(Ref<Action> action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* actionByTag(int tag) const;
    int runningActionCount() const;

    // --- Updates and delayed calls (cancelled with the node) ---
    // Calls update(dt) every frame, lower priority first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // fn once after `delay` seconds; a non-empty key replaces the call with that key.
    void scheduleOnce(std::function<void()> fn, float delay, const std::string& key = "");
    void unschedule(const std::string& key);
    // Stops actions and cancels scheduled work, recursively.
    virtual void cleanup();

    // --- Running state ---
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();

    // --- Drawing ---
    // Draws the subtree into the list; `parent` is the parent's world transform.
    virtual void visit(DrawList& list, const Mat4& parent, uint8_t parentOpacity,
                       Color3B parentColor);
    // Draws this node's own content (nothing for a plain node).
    virtual void draw(DrawList& list, const Mat4& world, uint8_t opacity, Color3B color);

    // Order of addition among siblings, for ties of z-order.
    uint64_t arrivalOrder() const { return arrival_; }

protected:
    Node() = default;
    void sortChildren() const;
    Mat4 localTransform() const;

private:
    friend class Director;
    void insertChild(Ref<Node> child, int z);

    Node* parent_ = nullptr;
    mutable std::vector<Ref<Node>> children_;
    mutable bool childrenDirty_ = false;
    std::string name_;
    int tag_ = kNoTag;
    int localZ_ = 0;
    uint64_t arrival_ = 0;

    Vec3 pos_;
    Vec2 anchor_;
    bool anchorAffectsPosition_ = true;
    Size size_;
    Vec3 scale_{1, 1, 1};
    Vec3 rot_;
    Vec2 skew_;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    bool cascadeColor_ = false;
    bool running_ = false;
};

}  // namespace engine
