// ui::Button: a component that reacts to presses and clicks.
//
// States: the button's controller named "button" (when its component has
// one) shows the state as a page: "up" (idle), "down" (pressed, or selected),
// "over" (unused on touch screens), "selectedOver" (selected and pressed;
// falls back to "down"). Children switch their look through gears on that
// controller. A "title" child (text field) shows the title and an "icon"
// child (loader or image) the icon, when present.
//
// Modes: Common (a push button) or Check (a toggle: each click flips the
// selected state before the click listeners run). A click plays the
// button's sound (or the package's / the global click sound, sounds.h) when
// interface sounds are on.
// Main thread only.
#pragma once

#include "platform/ui/component.h"

namespace ui {

enum class ButtonMode { Common, Check };

class Button : public Component {
public:
    static Ref<Button> create();

    ButtonMode mode() const { return mode_; }
    void setMode(ButtonMode m) { mode_ = m; }
    bool selected() const { return selected_; }
    // Changes the look; does not call the click listeners.
    void setSelected(bool s);
    bool pressed() const { return pressed_; }

    void setTitle(const std::string& t);
    const std::string& title() const { return title_; }
    void setText(const std::string& t) override { setTitle(t); }
    std::string text() const override { return title_; }
    void setIcon(const std::string& icon) override;
    std::string icon() const override { return icon_; }
    // Title colour.
    void setColor(Color3B c) override;
    Color3B color() const override;

    // The click sound: an item address or a file; "" = the default.
    void setSound(const std::string& sound) { sound_ = sound; }
    const std::string& sound() const { return sound_; }
    // Turns the click sound of this button off.
    void setSoundEnabled(bool on) { soundEnabled_ = on; }

    // The state controller ("button"), or null.
    Controller* stateController() const;

    void handleTouch(TouchPhase phase, TouchEvent& event) override;
    void handleClick(TouchEvent& event) override;

protected:
    Button();
    void updateState();

private:
    ButtonMode mode_ = ButtonMode::Common;
    bool selected_ = false, pressed_ = false;
    bool soundEnabled_ = true;
    std::string title_, icon_, sound_;
};

}  // namespace ui
