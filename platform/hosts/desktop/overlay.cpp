#include "platform/hosts/desktop/overlay.h"

#include "platform/engine/director.h"
#include "platform/ui/button.h"
#include "platform/ui/component.h"
#include "platform/ui/graph.h"
#include "platform/ui/image.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/root.h"
#include "platform/ui/text_field.h"

namespace desktop_host {

namespace {

using engine::Ref;

// The game's look: its pictures and fonts in the assets folder.
constexpr const char* kPlate = "ui-src/dialog_short.png";
constexpr float kPlateHeight = 660, kPlateHeader = 112;  // its height and its title band's
constexpr const char* kGreen = "ui-src/button_green.png";
constexpr const char* kOrange = "ui-src/button_orange.png";
constexpr const char* kRed = "ui-src/button_red.png";
constexpr const char* kBoldFont = "font/DejaVuSans-Bold.ttf";
constexpr ui::Color4B kPanel{42, 68, 160, 255};  // the dialogs' blue, when the plate is missing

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

// A picture of the game's, stretched to w x h; a plain rounded panel when
// the picture cannot be loaded.
Ref<ui::Object> picture(const char* file, float w, float h, ui::Color4B fallback, float corner) {
    engine::Director* d = engine::Director::current();
    Ref<engine::Texture> tex = d && d->files().exists(file) ? d->textures().get(file) : nullptr;
    if (!tex) return panel(w, h, fallback, corner);
    auto img = ui::Image::create();
    img->setTexture(tex);
    img->setSize(w, h);
    img->setTouchable(false);
    return img;
}

// The title, inside the plate's title band however tall the plate is drawn.
Ref<ui::TextField> title(const std::string& text, float w, float h);

Ref<ui::TextField> label(const std::string& text, float w, float h, float size,
                         ui::Color3B color = ui::Color3B{255, 255, 255}) {
    auto t = ui::TextField::create();
    t->setSize(w, h);
    engine::Director* d = engine::Director::current();
    if (d && d->files().exists(kBoldFont)) t->setFont(kBoldFont);
    t->setFontSize(size);
    t->setColor(color);
    t->setAlign(ui::HAlign::Center);
    t->setVerticalAlign(ui::VAlign::Middle);
    t->setText(text);
    t->setTouchable(false);
    return t;
}

Ref<ui::TextField> title(const std::string& text, float w, float h) {
    const float band = kPlateHeader * h / kPlateHeight;
    auto t = label(text, w, band - 10, 42);
    t->setPosition(0, 8);
    return t;
}

Ref<ui::Button> button(const std::string& name, const std::string& title, const char* picture_,
                       ui::Color4B fallback, float w, std::function<void()> onPress) {
    constexpr float h = 96;
    auto b = ui::Button::create();
    b->setName(name);
    b->setSize(w, h);
    b->setSoundEnabled(false);  // the host's panels are not part of the game's sounds
    b->addChild(picture(picture_, w, h, fallback, 24));
    auto t = label(title, w, h - 8, 36);
    t->setName("title");
    b->addChild(t);
    b->setTitle(title);
    b->addClickListener([onPress] {
        if (onPress) onPress();
    });
    return b;
}

// A modal window over the whole screen with the content centred.
Ref<ui::Window> modalWindow(const std::string& name, Ref<ui::Component> content) {
    auto win = ui::Window::create();
    win->setName(name);
    win->setContentPane(content);
    win->setModal(true);
    win->makeFullScreen();
    win->setModalLayerColor(ui::Color4B{0, 0, 0, 170});
    return win;
}

// Keys for a modal window of ours: they stop at it, so the game behind
// never sees them. Escape calls onBack when it is released; any other key
// calls onOther (when given) on its press.
void takeKeys(ui::Window& win, std::function<void()> onBack, std::function<void()> onOther) {
    engine::KeyListener keys;
    keys.onPressed = [onOther](engine::KeyCode code, engine::InputEvent& e) {
        e.stopPropagation();
        if (code != engine::KeyCode::Back && onOther) onOther();
    };
    keys.onReleased = [onBack](engine::KeyCode code, engine::InputEvent& e) {
        e.stopPropagation();
        if (code == engine::KeyCode::Back && onBack) onBack();
    };
    engine::Director::instance().events().addKeyListener(std::move(keys), win.displayNode());
}

void hideWindow(engine::Weak<ui::Window>& weak) {
    ui::Window* w = weak.get();
    weak.reset();
    if (w) w->hide();
}

bool shown(const engine::Weak<ui::Window>& weak) {
    ui::Window* w = weak.get();
    return w && w->isShowing();
}

}  // namespace

Overlay::~Overlay() {
    // Without a director the windows are already gone with their scene.
    if (!engine::Director::current()) return;
    hideToast();
    closeVideo();
    closeQuitQuestion();
    hideWindow(banner_);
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

bool Overlay::openVideo(std::function<void()> onClose) {
    closeVideo();
    ui::Root* root = rootForRunningScene();
    if (!root) return false;
    constexpr float w = 600, h = 470;
    auto content = ui::Component::create();
    content->setName("host_video_panel");
    content->setSize(w, h);
    content->addChild(picture(kPlate, w, h, kPanel, 40));
    content->addChild(title("Watch a short video", w, h));
    auto hint = label("Your reward comes when it ends.", w - 80, 60, 28, ui::Color3B{221, 232, 255});
    hint->setPosition(40, 140);
    content->addChild(hint);

    // The bar: the game's dark track with an orange fill.
    constexpr float barW = 460, barH = 36;
    auto bar = ui::ProgressBar::create();
    bar->setName("host_video_bar");
    bar->setSize(barW, barH);
    bar->setPosition((w - barW) / 2, 230);
    bar->addChild(panel(barW, barH, ui::Color4B{10, 17, 48, 255}, barH / 2));
    auto fill = panel(barW, barH, ui::Color4B{255, 159, 46, 255}, barH / 2);
    fill->setName("bar");
    bar->addChild(fill);
    bar->refreshBar();
    bar->setMax(100);
    bar->setValue(0);
    bar->setTouchable(false);
    content->addChild(bar);

    auto close = button("host_close", "Close", kOrange, ui::Color4B{255, 159, 46, 255}, 240, onClose);
    close->setPosition((w - 240) / 2, h - 96 - 60);
    content->addChild(close);

    auto win = modalWindow("host_video", content);
    takeKeys(*win, onClose, nullptr);
    if (!win->show(root)) return false;
    video_ = engine::Weak<ui::Window>(win.get());
    return true;
}

void Overlay::setVideoProgress(float ratio) {
    ui::Window* w = video_.get();
    if (!w || !w->contentPane()) return;
    if (auto* bar = dynamic_cast<ui::ProgressBar*>(w->contentPane()->child("host_video_bar")))
        bar->setValue(100 * ratio);
}

void Overlay::closeVideo() { hideWindow(video_); }

bool Overlay::videoShown() const { return shown(video_); }

bool Overlay::openQuitQuestion(std::function<void()> onQuit, std::function<void()> onStay) {
    closeQuitQuestion();
    ui::Root* root = rootForRunningScene();
    if (!root) return false;
    constexpr float w = 600, h = 400;
    auto content = ui::Component::create();
    content->setName("host_quit_panel");
    content->setSize(w, h);
    content->addChild(picture(kPlate, w, h, kPanel, 40));
    content->addChild(title("Quit the game?", w, h));
    auto hint = label("Your game is saved.", w - 80, 60, 28, ui::Color3B{221, 232, 255});
    hint->setPosition(40, 130);
    content->addChild(hint);
    auto stay = button("host_quit_no", "Keep playing", kGreen, ui::Color4B{60, 200, 94, 255}, 270, onStay);
    stay->setPosition(48, h - 96 - 50);
    content->addChild(stay);
    auto quit = button("host_quit_yes", "Quit", kRed, ui::Color4B{255, 82, 82, 255}, 200, onQuit);
    quit->setPosition(w - 48 - 200, h - 96 - 50);
    content->addChild(quit);

    auto win = modalWindow("host_quit", content);
    // A tap beside the question keeps playing too.
    win->addClickListener([onStay] {
        if (onStay) onStay();
    });
    takeKeys(*win, onQuit, onStay);
    if (!win->show(root)) return false;
    quit_ = engine::Weak<ui::Window>(win.get());
    return true;
}

void Overlay::closeQuitQuestion() { hideWindow(quit_); }

bool Overlay::quitQuestionShown() const { return shown(quit_); }

bool Overlay::showBanner(const std::string& text) {
    if (bannerShown()) return true;
    hideWindow(banner_);
    ui::Root* root = rootForRunningScene();
    if (!root) return false;
    const float w = root->width(), h = 64;
    auto content = ui::Component::create();
    content->setSize(w, h);
    content->addChild(panel(w, h, ui::Color4B{192, 38, 54, 235}, 0));
    content->addChild(label(text, w - 24, h, 24));
    content->childAt(1)->setPosition(12, 0);
    auto win = ui::Window::create();
    win->setName("host_banner");
    win->setContentPane(content);
    win->setTouchable(false);
    win->setPosition(0, root->height() - h);
    if (!win->show(root)) return false;
    banner_ = engine::Weak<ui::Window>(win.get());
    return true;
}

bool Overlay::bannerShown() const {
    // Shown on the running scene: the one of a scene replaced since does not count.
    ui::Window* w = banner_.get();
    if (!w || !w->isShowing()) return false;
    engine::Director* d = engine::Director::current();
    ui::Root* root = ui::Root::of(w->displayNode());
    return d && root && root->scene() == d->runningScene();
}

}  // namespace desktop_host
