// Window: content pane layout, modal input blocking, show/hide through the
// root, leave listeners.
#include "platform/ui/window.h"

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/graph.h"
#include "platform/ui/root.h"

namespace ui {

// Places one content pane inside the window and leaves showing and hiding to the root. show()
// chooses the root, while hide() and bringToFront() reach it through the parent and do nothing
// when the parent is not a root. Layout runs again whenever the pane or the window's size changes.
Window::Window() : Component(Kind::Window) { setOpaque(false); }

Ref<Window> Window::create() { return Ref<Window>(new Window()); }

void Window::setContentPane(Ref<Component> content) {
    if (content_ == content) return;
    if (content_) content_->Object::removeFromParent();
    content_ = content;
    if (content_) {
        addChild(Ref<Object>(content_.get()));
        // A normal window takes the size of its pane; a full-screen one keeps its own. Removing
        // the pane leaves the size as it was.
        if (!fullScreen_) setSize(content_->width(), content_->height());
    }
    layoutContent();
}

void Window::makeFullScreen() {
    // Set before the resize, so a layout triggered by setSize already centres the pane.
    fullScreen_ = true;
    const Size vs = engine::Director::instance().visibleSize();
    setSize(vs.width, vs.height);
    setPosition(0, 0);
    layoutContent();
}

void Window::layoutContent() {
    if (!content_) return;
    if (fullScreen_) {
        // An 800-wide window puts a 600-wide pane at x = 100. A pane of 1000 gets x = -100 and
        // overhangs both sides equally.
        content_->setPosition((width() - content_->width()) / 2, (height() - content_->height()) / 2);
    } else {
        content_->setPosition(0, 0);
    }
}

void Window::onSizeChanged() { layoutContent(); }

bool Window::show(Root* root) {
    Root* r = root ? root : Root::current();
    if (!r) {
        PT_LOGE("ui", "window \"%s\": no root to show it on", name().c_str());
        return false;
    }
    r->showWindow(this);
    return true;
}

void Window::hide() {
    if (Component* p = parent()) {
        if (Root* r = p->as<Root>()) r->hideWindow(this);
    }
}

bool Window::isShowing() const {
    Component* p = parent();
    return p && p->kind() == Kind::Root;
}

void Window::bringToFront() {
    if (Component* p = parent()) {
        if (Root* r = p->as<Root>()) r->showWindow(this);
    }
}

void Window::setCloseButton(Object* button) {
    // Only the listener with this tag is taken off the old button; its other click listeners stay.
    if (Object* old = close_.get()) old->removeClickListener(kCloseTag);
    close_ = button;
    if (!button) return;
    // The button may sit inside this window's pane, where an owning capture would form a cycle and
    // keep both alive.
    Weak<Window> self(this);
    button->addClickListener(
        [self] {
            if (Window* w = self.get()) w->hide();
        },
        kCloseTag);
}

void Window::addLeaveListener(std::function<void()> fn, int tag) {
    if (!fn) return;
    // A tagged listener is replaced in place and keeps its position in the calling order; untagged
    // ones are always appended.
    if (tag != ui::kNoTag) {
        for (auto& l : leaveListeners_) {
            if (l.tag == tag) {
                l.fn = std::move(fn);
                return;
            }
        }
    }
    leaveListeners_.push_back({tag, std::move(fn)});
}

void Window::clearLeaveListeners() { leaveListeners_.clear(); }

void Window::notifyLeave() {
    // A listener may drop the last outside reference to the window.
    Ref<Window> keep(this);
    // Listeners may add or clear listeners while this runs; the copy keeps the loop valid, and
    // such changes count from the next leave.
    auto list = leaveListeners_;
    for (auto& l : list) l.fn();
}

void Window::removeFromParent() {
    Component* p = parent();
    // On a root, removal goes through hide() so that the root takes part. Code reached from there
    // must not call this override while the window is still on the root, or the two would call
    // each other without end.
    if (p && p->as<Root>()) {
        hide();
        return;
    }
    Object::removeFromParent();
}

bool Window::hitLocal(Vec2 local) const {
    // A modal window takes every touch that reaches it, inside its content
    // or not, so nothing behind it is touched.
    if (modal_) return true;
    return Component::hitLocal(local);
}

void Window::drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                         Color3B color, bool grayed) {
    if (!modal_ || modalLayer_.a == 0) return;
    drawSolidRect(list, world, Rect(0, 0, width(), height()), modalLayer_, opacity, color, grayed);
}

}  // namespace ui
