#include "platform/hosts/desktop/overlay.h"

#include <algorithm>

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

// A panel of the game's dialog plate with its title and one line of text
// under it; the caller adds what it holds below.
Ref<ui::Component> plateContent(const std::string& name, float w, float h, const std::string& heading,
                                const std::string& text) {
    auto content = ui::Component::create();
    content->setName(name);
    content->setSize(w, h);
    content->addChild(picture(kPlate, w, h, kPanel, 40));
    content->addChild(title(heading, w, h));
    auto hint = label(text, w - 80, 60, 28, ui::Color3B{221, 232, 255});
    hint->setPosition(40, 135);
    content->addChild(hint);
    return content;
}

// A window of one line of text on a plain strip that touches go through.
Ref<ui::Window> messageStrip(const std::string& name, const std::string& text, float w, float h,
                             ui::Color4B fill, float corner, float fontSize) {
    auto content = ui::Component::create();
    content->setSize(w, h);
    content->addChild(panel(w, h, fill, corner));
    const float pad = corner > 0 ? 20 : 12;
    auto line = label(text, w - 2 * pad, h, fontSize);
    line->setPosition(pad, 0);
    content->addChild(line);
    auto win = ui::Window::create();
    win->setName(name);
    win->setContentPane(content);
    win->setTouchable(false);  // touches go through to the game
    return win;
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
    // One line in the large font; a message of several lines ('\n') in a
    // smaller one on a taller, wider strip.
    const auto lines = static_cast<float>(1 + std::count(text.begin(), text.end(), '\n'));
    const float w = lines > 1 ? 680 : 600, h = lines > 1 ? 40 + 36 * lines : 96;
    auto win = messageStrip("host_toast", text, w, h, ui::Color4B{20, 24, 40, 225}, 24, lines > 1 ? 26 : 32);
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
    auto content = plateContent("host_video_panel", w, h, "Watch a short video", "Your reward comes when it ends.");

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
    auto content = plateContent("host_quit_panel", w, h, "Quit the game?", "Your game is saved.");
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
    if (bannerShown() && bannerText_ == text) return true;
    hideWindow(banner_);
    ui::Root* root = rootForRunningScene();
    if (!root) return false;
    const float h = 64;
    auto win = messageStrip("host_banner", text, root->width(), h, ui::Color4B{192, 38, 54, 235}, 0, 24);
    win->setPosition(0, root->height() - h);
    if (!win->show(root)) return false;
    banner_ = engine::Weak<ui::Window>(win.get());
    bannerText_ = text;
    return true;
}

void Overlay::hideBanner() { hideWindow(banner_); }

bool Overlay::bannerShown() const {
    // Shown on the running scene: the one of a scene replaced since does not count.
    ui::Window* w = banner_.get();
    if (!w || !w->isShowing()) return false;
    engine::Director* d = engine::Director::current();
    ui::Root* root = ui::Root::of(w->displayNode());
    return d && root && root->scene() == d->runningScene();
}

}  // namespace desktop_host
