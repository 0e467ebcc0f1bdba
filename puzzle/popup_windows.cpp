// The popup factory: window, hold, opening animation and close button.
#include "puzzle/popup_windows.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/ui/package.h"
#include "platform/ui/transition.h"

namespace puzzle {

using engine::Ref;
using engine::Weak;

Ref<ui::Window> PopupWindows::create(const std::string& package, const std::string& component,
                                     std::function<void()> onClose, bool keep) {
    Ref<ui::Component> content = ui::Package::createComponent(package, component);
    if (!content) {
        PT_LOGE("puzzle", "popup \"%s\" of package \"%s\" cannot be made", component.c_str(),
                package.c_str());
        return nullptr;
    }
    Ref<ui::Window> w = ui::Window::create();
    w->setName(component);
    w->setContentPane(content);
    w->setModal(true);
    w->makeFullScreen();

    // The window is held while it is on screen; once it has left, the hold is
    // given up at the next frame (it often leaves from a click on one of its
    // own buttons, which must not destroy it mid-click).
    windows_.push_back(w);
    if (!keep) {
        Weak<engine::Node> owner(&owner_);
        ui::Window* raw = w.get();
        w->addLeaveListener([this, owner, raw] {
            engine::Node* o = owner.get();
            if (!o) return;
            o->scheduleOnce(
                [this, raw] {
                    std::erase_if(windows_, [raw](const Ref<ui::Window>& p) {
                        return p.get() == raw && !p->isShowing();
                    });
                },
                0);
        });
    }

    // Dialogs pop in: the package's opening animation runs as the window opens
    // (closing plays it backwards, below).
    if (ui::Transition* appear = content->transition("appear")) appear->play();

    ui::Object* close = content->child("close");
    if (!close) return w;
    Weak<ui::Window> weakWindow(w.get());
    if (ui::Transition* appear = content->transition("appear")) {
        Weak<ui::Transition> weakAppear(appear);
        close->addClickListener([weakWindow, weakAppear, onClose] {
            ui::Transition* t = weakAppear.get();
            if (!t) return;
            t->playReverse([weakWindow, onClose] {
                if (ui::Window* win = weakWindow.get()) win->hide();
                if (onClose) onClose();
            });
        });
    } else {
        w->setCloseButton(close);
        if (onClose) close->addClickListener([onClose] { onClose(); });
    }
    return w;
}

}  // namespace puzzle
