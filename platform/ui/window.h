// ui::Window: a component shown above everything else on a root, holding a
// content pane (a component). Modal windows block input behind them: a touch
// anywhere outside the content does not reach the objects below. Full-screen
// windows take the root's size and centre their content pane in it.
//
// Showing adds the window to the root (the running scene's by default) on top
// of the other windows; showing a shown window brings it to the front.
// Hiding removes it from the root and tells the leave listeners; they also
// run when the window leaves the root any other way (removeFromParent). A
// window held by a Ref<> survives being hidden and can be shown again (a
// "retained" window); one held by nothing else goes away when hidden.
// Main thread only.
#pragma once

#include <functional>

#include "platform/ui/component.h"

namespace ui {

class Root;

class Window : public Component {
public:
    static Ref<Window> create();

    // Replaces the content pane (the old one is removed).
    void setContentPane(Ref<Component> content);
    Component* contentPane() const { return content_.get(); }

    bool modal() const { return modal_; }
    void setModal(bool m) { modal_ = m; }
    // Size = the root's size, content centred; kept when shown on a root of
    // another size.
    void makeFullScreen();
    bool fullScreen() const { return fullScreen_; }
    // Drawn behind modal windows over the whole root (default transparent).
    void setModalLayerColor(Color4B c) { modalLayer_ = c; }

    // On the given root, or Root::current() when null (the running scene's
    // root: a scene that shows a window before it runs passes its own).
    // Returns false (and logs) when there is no root.
    bool show(Root* root = nullptr);
    void hide();
    bool isShowing() const;
    void bringToFront();

    // A click on this object hides the window (null: none). The listener is
    // installed with tag kCloseTag.
    static constexpr int kCloseTag = -1000;
    void setCloseButton(Object* button);
    Object* closeButton() const { return close_.get(); }

    // Called each time the window leaves the screen (hidden or removed).
    void addLeaveListener(std::function<void()> fn, int tag = ui::kNoTag);
    void clearLeaveListeners();

    void removeFromParent() override;
    bool hitLocal(Vec2 local) const override;

protected:
    Window();
    void onSizeChanged() override;
    void drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                     Color3B color, bool grayed) override;

private:
    friend class Root;
    void layoutContent();
    void notifyLeave();

    Ref<Component> content_;
    Weak<Object> close_;
    bool modal_ = false, fullScreen_ = false;
    Color4B modalLayer_{0, 0, 0, 0};
    struct Listener {
        int tag;
        std::function<void()> fn;
    };
    std::vector<Listener> leaveListeners_;
};

}  // namespace ui
