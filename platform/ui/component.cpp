// Component: children kept in the display node's child list (so the UI tree
// and the node tree are one), lookups, controllers and transitions.
#include "platform/ui/component.h"

#include <algorithm>

#include "platform/engine/director.h"
#include "platform/ui/controller.h"
#include "platform/ui/image.h"
#include "platform/ui/transition.h"

namespace ui {

Component::Component(Kind kind) : Object(kind) {}
Component::~Component() = default;

Ref<Component> Component::create() { return Ref<Component>(new Component()); }

void Component::addChild(Ref<Object> child) {
    // Null, the component itself and an ancestor are refused in silence: nothing is returned, so
    // the caller cannot tell that the child was not added.
    if (!child || child.get() == this) return;
    // Adding an ancestor would make a cycle in the tree.
    if (Component* c = child->as<Component>(); c && c->isAncestorOf(this)) return;
    // Read before the node changes parent and handed back afterwards with this component's height,
    // so that the child has the same UI position here as before.
    const Vec2 p = child->position();
    node().addChild(Ref<engine::Node>(child->displayNode()));
    child->placeInParent(p, height());
}

void Component::removeChild(Object* child) {
    // The parent check makes this do nothing for a child of another component. The qualified call
    // runs Object's own version even if a subclass has another.
    if (child && child->parent() == this) child->Object::removeFromParent();
}

void Component::removeChildren() {
    // children() returns a copy, so taking nodes out does not disturb the loop.
    for (Object* c : children()) removeChild(c);
}

std::vector<Object*> Component::children() const {
    std::vector<Object*> out;
    // Display nodes without a UI object are skipped, so indices count UI objects only: for nodes
    // A, plain, B, childAt(1) is B.
    for (const auto& n : node().children()) {
        if (Object* o = Object::fromNode(n.get())) out.push_back(o);
    }
    return out;
}

// Builds the whole list on each call, as childAt does; a loop over many children should take
// children() once.
size_t Component::numChildren() const { return children().size(); }

Object* Component::childAt(size_t index) const {
    auto kids = children();
    return index < kids.size() ? kids[index] : nullptr;
}

Object* Component::child(const std::string& name) const {
    for (const auto& n : node().children()) {
        Object* o = Object::fromNode(n.get());
        if (o && o->name() == name) return o;
    }
    return nullptr;
}

Object* Component::childByPath(const std::string& path) const {
    const Component* at = this;
    Object* found = nullptr;
    size_t start = 0;
    while (true) {
        // Set to null when the last part found was not a component, so a path through a text or
        // image ends here. For "n14.n9" the first round finds "n14" and moves start to 4, the
        // second finds "n9" and returns it.
        if (!at) return nullptr;
        const size_t dot = path.find('.', start);
        found = at->child(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (!found || dot == std::string::npos) return found;
        at = found->as<Component>();
        start = dot + 1;
    }
}

Object* Component::findDescendant(const std::string& name) const {
    for (Object* o : children()) {
        if (o->name() == name) return o;
    }
    // A second pass, so a direct child wins over a deeper one of the same name, even one inside an
    // earlier sibling.
    for (Object* o : children()) {
        if (Component* c = o->as<Component>()) {
            if (Object* f = c->findDescendant(name)) return f;
        }
    }
    return nullptr;
}

bool Component::isAncestorOf(const Object* o) const {
    for (const Object* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (p == this) return true;
    return false;
}

void Component::makeFullScreen() {
    // Only on the first call, while sizes are still as laid out; after setSize below the backdrop
    // would no longer match.
    if (!fullScreen_) {
        // The backdrop: the first image laid over the whole component.
        for (Object* o : children()) {
            if (o->as<Image>() && o->position() == Vec2{0, 0} && o->size() == size() && size().width > 0) {
                backdrop_ = engine::Weak<Object>(o);
                break;
            }
        }
        fullScreen_ = true;
    }
    const Size vs = engine::Director::instance().visibleSize();
    setSize(vs.width, vs.height);
    setPosition(0, 0);
    if (Object* b = backdrop_.get()) {
        const Size natural = b->as<Image>()->naturalSize();
        if (natural.width > 0 && natural.height > 0) {
            // The larger ratio leaves no gap. A 500x800 image on a 1000x2000 screen: max(2, 2.5) =
            // 2.5, so 1250x2000 at x = -125.
            const float s = std::max(vs.width / natural.width, vs.height / natural.height);
            b->setSize(natural.width * s, natural.height * s);
            b->setPosition((vs.width - natural.width * s) / 2, 0);
        }
    }
}

bool Component::hitLocal(Vec2 local) const { return opaque_ && Object::hitLocal(local); }

Controller* Component::controller(const std::string& name) const {
    for (const auto& c : controllers_)
        if (c->name() == name) return c.get();
    return nullptr;
}

Controller* Component::addController(Ref<Controller> c) {
    if (!c) return nullptr;
    c->setOwner(this);
    controllers_.push_back(c);
    // Reaches only the children present now; for later ones applyAllControllers has to run.
    for (Object* o : children()) o->applyGears(*c);
    return c.get();
}

Transition* Component::transition(const std::string& name) const {
    for (const auto& t : transitions_)
        if (t->name() == name) return t.get();
    return nullptr;
}

Transition* Component::addTransition(Ref<Transition> t) {
    if (!t) return nullptr;
    t->setOwner(this);
    transitions_.push_back(t);
    return t.get();
}

void Component::setSource(const std::string& package, const std::string& item) {
    package_ = package;
    item_ = item;
}

void Component::applyAllControllers() {
    auto kids = children();
    for (const auto& c : controllers_)
        for (Object* o : kids) o->applyGears(*c);
}

void Component::onSizeChanged() {}

}  // namespace ui
