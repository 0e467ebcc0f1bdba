// ui::Object: the base of every UI object (graphs, images, texts, components,
// buttons, progress bars, loaders, movie clips, windows, the root).
//
// The object IS its display node: Object derives (privately) from an engine
// node, so its position, size, scale, rotation, alpha and visibility live in
// that node and the UI view of them is derived from it on every read. The game
// may run engine actions on displayNode() (moves, Bezier moves, fades,
// rotations, scales) and read the UI values later: they can never disagree.
// The engine interface of the node is reached only through displayNode(), so
// a UI call can never be mistaken for an engine call (y-down vs y-up).
//
// Geometry (y-down design units, in the parent's local space):
//   - position() is where the object's top-left corner sits, or, with the
//     pivot used as anchor, where its pivot sits;
//   - the pivot (fractions of the size, (0,0) top-left, (1,1) bottom-right)
//     is also the centre of rotation and scale;
//   - rotation is in degrees, clockwise; alpha is 0..1 and multiplies into
//     the children; visible, touchable and grayed apply to the whole subtree.
//
// Lifetime rules: the engine's. A parent owns its children; an object lives
// while a Ref<> or its parent holds it. removeFromParent() stops the
// object's actions, tweens, transitions and delayed calls (recursively), so a
// removed object is never called back. Raw pointers returned by lookups are
// owned by the tree: keep a Ref<> or Weak<> if you hold them across frames.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/node.h"
#include "platform/ui/gear.h"
#include "platform/ui/types.h"

namespace ui {

class Component;
class Root;
class Controller;

namespace detail {
// The engine side of a UI object; knows the object it belongs to so that the
// toolkit can go from a node back to its UI object (hit tests, inspection).
class ObjectNode : public engine::Node {
public:
    Object* uiObject() const { return owner_; }

protected:
    explicit ObjectNode(Object* owner) : owner_(owner) {}

private:
    Object* owner_;
};
}  // namespace detail

class Object : private detail::ObjectNode {
public:
    // Reference counting is the engine's (Ref<Object>, Weak<Object> work).
    using engine::RefCounted::aliveFlag;
    using engine::RefCounted::refCount;
    using engine::RefCounted::release;
    using engine::RefCounted::retain;

    // A plain object: an empty box (a touch area or a holder).
    static Ref<Object> create();
    ~Object() override;

    Kind kind() const { return kind_; }

    // The engine node that displays this object (the same object). Run engine
    // actions on it, add engine nodes (skeletons, effects) to it. Its content
    // size is the UI size and its origin is the object's lower-left corner.
    engine::Node* displayNode() { return this; }
    const engine::Node* displayNode() const { return this; }
    // The UI object a display node belongs to, or null for other nodes.
    static Object* fromNode(const engine::Node* node);

    // --- Identity and tree ---
    void setName(const std::string& name);
    const std::string& name() const;
    // The UI parent (a component), or null.
    Component* parent() const;
    // The root this object is shown under, or null when not attached.
    Root* root() const;
    // Removes from the parent and stops everything bound to the object.
    virtual void removeFromParent();
    bool isOnStage() const;  // attached under a root that is in a running scene

    // Casts: `obj->as<ui::Button>()` is null when the object is not a button.
    template <class T>
    T* as() {
        return dynamic_cast<T*>(this);
    }

    // --- Geometry (y-down, parent space) ---
    Vec2 position() const;
    float x() const { return position().x; }
    float y() const { return position().y; }
    void setPosition(float x, float y);
    void setPosition(Vec2 p) { setPosition(p.x, p.y); }
    void setX(float x) { setPosition(x, y()); }
    void setY(float y) { setPosition(x(), y); }

    Size size() const;
    float width() const { return size().width; }
    float height() const { return size().height; }
    // Resizing keeps the position (the top-left corner, or the pivot when it
    // is the anchor) where it is; children keep their UI positions.
    virtual void setSize(float w, float h);
    void setSize(Size s) { setSize(s.width, s.height); }

    Vec2 pivot() const { return pivot_; }
    bool pivotAsAnchor() const { return pivotAsAnchor_; }
    // The position value is kept: without the anchor flag the box stays
    // where it is (only the centre of rotation and scale moves); with it,
    // the new pivot is put at the position.
    void setPivot(float px, float py, bool asAnchor = false);

    float scaleX() const;
    float scaleY() const;
    void setScale(float sx, float sy);
    void setScale(float s) { setScale(s, s); }
    float rotation() const;  // degrees, clockwise
    void setRotation(float degrees);

    // --- Look ---
    // 0..1. Reads back exactly what was set, unless the display node's
    // opacity was changed since (an engine fade): then it is opacity / 255.
    float alpha() const;
    void setAlpha(float a);
    bool visible() const;
    void setVisible(bool v);
    // A grey look for this object and everything under it.
    bool grayed() const { return grayed_; }
    virtual void setGrayed(bool g) { grayed_ = g; }
    // Whether this object or an ancestor is grayed.
    bool displayedGrayed() const;
    // Untouchable objects and everything under them are skipped by hit tests
    // (touches go through them to what lies below).
    bool touchable() const { return touchable_; }
    void setTouchable(bool t) { touchable_ = t; }

    // Text, icon and colour of the kinds that have them: text fields (text,
    // colour), buttons (title, icon, title colour), images (icon = item
    // address, colour = tint), loaders (icon = address), movie clips (icon =
    // frame number), graphs (colour = fill), progress bars (text = title).
    // Other kinds ignore them and read back empty / white.
    virtual void setText(const std::string& text);
    virtual std::string text() const;
    virtual void setIcon(const std::string& icon);
    virtual std::string icon() const;
    virtual void setColor(Color3B color);
    virtual Color3B color() const;

    // --- Conversions ---
    // Local (y-down, origin top-left of this object) <-> global UI (the
    // root's space = screen design units) <-> engine world (y-up).
    Vec2 localToGlobal(Vec2 local) const;
    Vec2 globalToLocal(Vec2 global) const;
    Vec2 localToWorld(Vec2 local) const;
    Vec2 worldToLocal(Vec2 world) const;
    // The object's rectangle in global UI space (axis-aligned bounds).
    Rect globalBounds() const;
    // Whether a point in local space lies on the object (its rectangle, or
    // its shape for ellipse graphs).
    virtual bool hitLocal(Vec2 local) const;
    // Whether the object itself can be the target of a touch. Pictures and
    // texts (images, movie clips, text fields, loaders) are decoration: a
    // touch on them goes to their component, or to what lies below, so a
    // piece's cells never hide the touch area under them.
    virtual bool isTouchTarget() const { return true; }

    // --- Touch ---
    // Begin, move and end listeners. Events go first to the object under the
    // finger, then bubble to its parents until a listener stops them. Only
    // visible, touchable objects are hit. A touch captured by an object (see
    // TouchEvent::captureTouch) sends its moves and end to that object only.
    void addTouchListener(TouchPhase phase, TouchHandler fn, int tag = ui::kNoTag);
    void removeTouchListener(TouchPhase phase, int tag);
    void clearTouchListeners();
    // Clicks: the touch began and ended on this object (or its children).
    // A captured touch clicks only the object that captured it. Bubbles
    // like touches.
    void addClickListener(TouchHandler fn, int tag = ui::kNoTag);
    void addClickListener(std::function<void()> fn, int tag = ui::kNoTag);
    void removeClickListener(int tag);
    void clearClickListeners();
    bool hasClickListener() const { return !clickListeners_.empty(); }
    size_t clickListenerCount() const { return clickListeners_.size(); }

    // --- Gears: properties switched by a controller page (controller.h) ---
    void addGear(Gear gear);
    const std::vector<Gear>& gears() const { return gears_; }
    // Applies the gears bound to `controller` for its selected page.
    void applyGears(const Controller& controller);
    // A frame gear's value: objects with frames (movie clips) show that
    // frame; others have none and ignore it.
    virtual void applyFrameGear(int frame) { (void)frame; }

    // Touch delivery from the root (runs this object's listeners; the root
    // does the bubbling). Subclasses (buttons) add their own state handling
    // and call the base.
    virtual void handleTouch(TouchPhase phase, TouchEvent& event);
    virtual void handleClick(TouchEvent& event);

protected:
    explicit Object(Kind kind);
    engine::Node& node() { return *this; }
    const engine::Node& node() const { return *this; }

    // Called after the size changed (relayout of content).
    virtual void onSizeChanged() {}
    // Called when the object enters the running scene (again).
    virtual void onEnterStage() {}
    // Draws this object's own content (the engine's per-node draw).
    virtual void drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                             Color3B color, bool grayed);

    // Parent height used for the y flip (0 when detached).
    float parentHeight() const;
    // Re-applies the UI position after the parent was resized or changed.
    void placeInParent(Vec2 uiPosition, float parentH);

    friend class Component;
    friend class Root;

private:
    void onEnter() override;
    void draw(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
              Color3B color) override;
    void visit(engine::DrawList& list, const engine::Mat4& parent, uint8_t parentOpacity,
               Color3B parentColor) override;

    struct Listener {
        int tag;
        TouchHandler fn;
    };
    static void addListener(std::vector<Listener>& list, TouchHandler fn, int tag);

    Kind kind_;
    Vec2 pivot_;
    bool pivotAsAnchor_ = false;
    bool touchable_ = true;
    bool grayed_ = false;
    // Exact read-back of alpha and position while the node is unchanged.
    float alpha_ = 1;
    uint8_t alphaOpacity_ = 255;
    mutable Vec2 cachedUiPos_;
    mutable engine::Vec3 cachedNodePos_;
    mutable float cachedParentH_ = -1, cachedHeight_ = -1;
    std::vector<Listener> touchListeners_[3];
    std::vector<Listener> clickListeners_;
    std::vector<Gear> gears_;
};

}  // namespace ui
