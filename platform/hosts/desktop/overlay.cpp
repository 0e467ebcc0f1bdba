#include "platform/hosts/desktop/overlay.h"

#include "platform/engine/director.h"
#include "platform/ui/button.h"
#include "platform/ui/component.h"
#include "platform/ui/graph.h"
#include "platform/ui/root.h"
#include "platform/ui/text_field.h"

namespace desktop_host {

namespace {

using engine::Ref;

// The running scene's UI root; one of our own when the scene has none.
ui::Root* rootForRunningScene() {
    engine::Director* d = engine::Director::current();
    engine::Scene* scene = d ? d->runningScene() : nullptr;
    if (!scene) return nullptr;
    if (ui::Root* r = ui::Root::of(scene)) return r;
    return ui::Root::create(scene, Overlay::kRootOrder).get();  // the scene holds it
}

Ref<ui::Graph> panel(float w, float h, ui::Color4B fill, float corner) {
    auto g = ui::Graph::create();
    g->setSize(w, h);
    g->drawRect(0, ui::Color4B{0, 0, 0, 0}, fill, corner);
    g->setTouchable(false);
    return g;
}

Ref<ui::TextField> label(const std::string& text, float w, float h, float size) {
    auto t = ui::TextField::create();
    t->setSize(w, h);
    t->setFontSize(size);
    t->setColor(ui::Color3B{255, 255, 255});
    t->setAlign(ui::HAlign::Center);
    t->setVerticalAlign(ui::VAlign::Middle);
    t->setText(text);
    t->setTouchable(false);
    return t;
}

Ref<ui::Button> button(const std::string& name, const std::string& title, ui::Color4B fill,
                       std::function<void()> onPress) {
    constexpr float w = 220, h = 96;
    auto b = ui::Button::create();
    b->setName(name);
    b->setSize(w, h);
    b->setSoundEnabled(false);  // the host's panel is not part of the game's sounds
    b->addChild(panel(w, h, fill, 18));
    auto t = label(title, w, h, 40);
    t->setName("title");
    b->addChild(t);
    b->setTitle(title);
    b->addClickListener([onPress] {
        if (onPress) onPress();
    });
    return b;
}

void hideWindow(engine::Weak<ui::Window>& weak) {
    ui::Window* w = weak.get();
    weak.reset();
    if (w) w->hide();
}

}  // namespace

Overlay::~Overlay() {
    // Without a director the windows are already gone with their scene.
    if (!engine::Director::current()) return;
    hideToast();
    closeVideo();
}

bool Overlay::showToast(const std::string& text) {
    hideToast();
    ui::Root* root = rootForRunningScene();
    if (!root) return false;
    constexpr float w = 600, h = 96;
    auto content = ui::Component::create();
    content->setSize(w, h);
    content->addChild(panel(w, h, ui::Color4B{20, 24, 40, 225}, 24));
    content->addChild(label(text, w - 40, h, 32));
    content->childAt(1)->setPosition(20, 0);
    auto win = ui::Window::create();
    win->setName("host_toast");
    win->setContentPane(content);
    win->setTouchable(false);  // touches go through to the game
    win->setPosition((root->width() - w) / 2, root->height() * 0.80f - h / 2);
    if (!win->show(root)) return false;
    toast_ = engine::Weak<ui::Window>(win.get());
    return true;
}

void Overlay::hideToast() { hideWindow(toast_); }

bool Overlay::openVideo(const std::string& title, std::function<void()> onWatch, std::function<void()> onClose) {
    closeVideo();
    ui::Root* root = rootForRunningScene();
    if (!root) return false;
    constexpr float w = 560, h = 400;
    auto content = ui::Component::create();
    content->setName("host_video_panel");
    content->setSize(w, h);
    content->addChild(panel(w, h, ui::Color4B{34, 52, 110, 255}, 28));
    auto heading = label(title, w, 90, 40);
    heading->setPosition(0, 30);
    content->addChild(heading);
    auto hint = label("(simulated by the desktop host)", w, 50, 26);
    hint->setPosition(0, 120);
    content->addChild(hint);
    auto watch = button("host_watch", "Watch", ui::Color4B{60, 180, 90, 255}, std::move(onWatch));
    watch->setPosition(40, h - 96 - 50);
    content->addChild(watch);
    auto close = button("host_close", "Close", ui::Color4B{120, 124, 140, 255}, std::move(onClose));
    close->setPosition(w - 40 - 220, h - 96 - 50);
    content->addChild(close);

    auto win = ui::Window::create();
    win->setName("host_video");
    win->setContentPane(content);
    win->setModal(true);
    win->makeFullScreen();
    win->setModalLayerColor(ui::Color4B{0, 0, 0, 170});
    if (!win->show(root)) return false;
    video_ = engine::Weak<ui::Window>(win.get());
    return true;
}

void Overlay::closeVideo() { hideWindow(video_); }

bool Overlay::videoShown() const {
    ui::Window* w = video_.get();
    return w && w->isShowing();
}

}  // namespace desktop_host
