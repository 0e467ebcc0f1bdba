// ui::Component: a container of UI objects with controllers and transitions.
// Components are built from component files of a package (package.h) or made
// empty in code; game views may derive from Component.
//
// Children are drawn in order of addition (later ones on top) and hit-tested
// in the reverse order. Engine nodes added to the display node with a
// positive z-order draw above all UI children.
//
// Lifetime rules: the component owns its children, controllers and
// transitions. Removing a child stops everything bound to it.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/object.h"

namespace ui {

class Controller;
class Transition;

class Component : public Object {
public:
    static Ref<Component> create();
    ~Component() override;

    // --- Children ---
    // Appends a child; it keeps its UI position (it is taken out of an
    // earlier parent first). Null is ignored.
    void addChild(Ref<Object> child);
    void removeChild(Object* child);
    void removeChildren();
    size_t numChildren() const;
    // By drawing order (0 = bottom); null when out of range.
    Object* childAt(size_t index) const;
    std::vector<Object*> children() const;
    // The first direct child with this name, or null.
    Object* child(const std::string& name) const;
    template <class T>
    T* child(const std::string& name) const {
        Object* o = child(name);
        return o ? o->as<T>() : nullptr;
    }
    // A dotted path of names through nested components ("n14.n9"), or null.
    Object* childByPath(const std::string& path) const;
    // Depth-first search of the whole subtree, or null.
    Object* findDescendant(const std::string& name) const;
    bool isAncestorOf(const Object* o) const;

    // Size = the root's size (the visible screen), position (0, 0); the
    // root does it again whenever the visible screen changes. The
    // component's backdrop (an image child that covered all of it as laid
    // out) then covers the whole screen, scaled evenly and centred
    // across, top edge on top: the layout keeps its place and only the
    // backdrop reaches the edges of a taller or wider screen.
    void makeFullScreen();
    bool fullScreen() const { return fullScreen_; }

    // Components catch touches on their whole rectangle when opaque;
    // otherwise only their children are hit. Components built from a
    // package file are opaque unless the file says "opaque": false; those
    // made in code (Component::create, game views) are not, buttons are.
    bool opaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }
    bool hitLocal(Vec2 local) const override;

    // --- Controllers ---
    Controller* controller(const std::string& name) const;
    const std::vector<Ref<Controller>>& controllers() const { return controllers_; }
    // Adds a controller (owned from now on); its gears start working.
    Controller* addController(Ref<Controller> c);

    // --- Transitions ---
    Transition* transition(const std::string& name) const;
    const std::vector<Ref<Transition>>& transitions() const { return transitions_; }
    Transition* addTransition(Ref<Transition> t);

    // The package and item this component was built from ("" when made in code).
    const std::string& packageName() const { return package_; }
    const std::string& itemName() const { return item_; }
    void setSource(const std::string& package, const std::string& item);

    // Applies every controller's gears again (after children were added).
    void applyAllControllers();

protected:
    explicit Component(Kind kind = Kind::Component);
    void onSizeChanged() override;

private:
    std::vector<Ref<Controller>> controllers_;
    std::vector<Ref<Transition>> transitions_;
    std::string package_, item_;
    bool opaque_ = false;
    bool fullScreen_ = false;
    engine::Weak<Object> backdrop_;
};

}  // namespace ui
