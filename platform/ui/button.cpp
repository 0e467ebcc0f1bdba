// Button: pressed and selected state shown through the "button" controller,
// check mode, title and icon children, click sound.
#include "platform/ui/button.h"

#include "platform/ui/controller.h"
#include "platform/ui/package.h"
#include "platform/ui/sounds.h"

namespace ui {

// Turns touches and clicks into a pressed and a selected flag and shows them as a page of the
// state controller. A change to either flag ends in updateState(), which picks the page from the
// two flags alone. Title, icon and colour are passed on to named children, looked up on each call.
Button::Button() : Component(Kind::Button) { setOpaque(true); }

Ref<Button> Button::create() { return Ref<Button>(new Button()); }

Controller* Button::stateController() const { return controller("button"); }

void Button::setSelected(bool s) {
    if (s == selected_) return;
    selected_ = s;
    updateState();
}

void Button::updateState() {
    Controller* c = stateController();
    if (!c) return;
    std::string page = "up";
    if (pressed_ && selected_) page = c->hasPage("selectedOver") ? "selectedOver" : "down";
    else if (pressed_ || selected_) page = "down";
    // A page the controller lacks leaves the current one showing and avoids the warning
    // setSelectedPage() would log.
    if (c->hasPage(page)) c->setSelectedPage(page);
}

void Button::setTitle(const std::string& t) {
    title_ = t;
    if (Object* o = child("title")) o->setText(t);
}

void Button::setIcon(const std::string& icon) {
    icon_ = icon;
    if (Object* o = child("icon")) o->setIcon(icon);
}

void Button::setColor(Color3B c) {
    if (Object* o = child("title")) o->setColor(c);
}

Color3B Button::color() const {
    Object* o = child("title");
    return o ? o->color() : Color3B{};
}

void Button::handleTouch(TouchPhase phase, TouchEvent& event) {
    // The page change runs gears and listeners that may release this button, so it is held until
    // the base handler returns.
    Ref<Button> keep(this);
    switch (phase) {
    case TouchPhase::Begin: pressed_ = true; break;
    // Calls Object's test directly because Component's also requires opaque_.
    case TouchPhase::Move: pressed_ = Object::hitLocal(globalToLocal(event.position)); break;
    case TouchPhase::End: pressed_ = false; break;
    }
    updateState();
    Component::handleTouch(phase, event);
}

void Button::handleClick(TouchEvent& event) {
    Ref<Button> keep(this);
    if (mode_ == ButtonMode::Check) setSelected(!selected_);
    if (soundEnabled_) {
        std::string s = sound_;
        // Order of choice: own sound, global default, then the package's; if all are empty,
        // nothing plays.
        if (s.empty()) s = defaultClickSound();
        if (s.empty()) {
            if (Package* p = Package::find(packageName())) s = p->clickSound();
        }
        if (!s.empty()) playInterfaceSound(s);
    }
    Component::handleClick(event);
}

}  // namespace ui
