#include "platform/hosts/desktop/overlay.h"

#include "platform/engine/director.h"
#include "platform/engine/events.h"
#include "platform/engine/sprite.h"

namespace desktop_host {

namespace {

using engine::Color4B;
using engine::Node;
using engine::Ref;
using engine::Size;
using engine::Vec2;

// Takes a node down on the next frame: it may be the one whose listener is
// running now.
void removeLater(engine::Weak<Node>& weak) {
    Node* node = weak.get();
    weak.reset();
    if (!node) return;
    node->setVisible(false);
    Ref<Node> keep(node);
    engine::Director::instance().scheduler().runOnMainThread([keep] { keep->removeFromParent(); });
}

bool inside(const Node& node, Vec2 world) {
    Vec2 p = node.convertToNodeSpace(world);
    Size s = node.contentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

// A coloured rectangle that calls `onPress` when a touch begins and ends on it.
Ref<Node> makeButton(const std::string& name, Color4B color, Size size, std::function<void()> onPress) {
    Ref<Node> button = engine::ColorLayer::create(color, size);
    button->setName(name);
    Node* raw = button.get();
    engine::Weak<Node> weak(raw);
    engine::TouchListener l;
    l.swallow = true;
    l.onBegan = [weak](const engine::Touch& t, engine::InputEvent&) {
        Node* n = weak.get();
        return n && n->isVisible() && inside(*n, t.location);
    };
    l.onEnded = [weak, onPress](const engine::Touch& t, engine::InputEvent&) {
        Node* n = weak.get();
        if (n && n->isVisible() && inside(*n, t.location) && onPress) onPress();
    };
    engine::Director::instance().events().addTouchListener(std::move(l), raw);
    return button;
}

engine::Scene* scene() {
    engine::Director* d = engine::Director::current();
    return d ? d->runningScene() : nullptr;
}

}  // namespace

Overlay::~Overlay() {
    // Without a director the nodes are already gone with their scene.
    if (!engine::Director::current()) return;
    hideToast();
    closeVideo();
}

bool Overlay::showToast(const std::string& text) {
    (void)text;
    hideToast();
    engine::Scene* s = scene();
    if (!s) return false;
    auto& d = engine::Director::instance();
    Size vis = d.visibleSize();
    Vec2 origin = d.visibleOrigin();
    Ref<Node> box = engine::ColorLayer::create(Color4B{20, 24, 40, 220}, Size{560, 84});
    box->setName("host_toast");
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(origin.x + vis.width / 2, origin.y + vis.height * 0.18f);
    toast_ = engine::Weak<Node>(box.get());
    s->addChild(box, kZOrder + 1);
    return true;
}

void Overlay::hideToast() { removeLater(toast_); }

bool Overlay::openVideo(const std::string& title, std::function<void()> onWatch, std::function<void()> onClose) {
    (void)title;
    closeVideo();
    engine::Scene* s = scene();
    if (!s) return false;
    auto& d = engine::Director::instance();
    Size vis = d.visibleSize();
    Vec2 origin = d.visibleOrigin();

    Ref<Node> root = Node::create();
    root->setName("host_video");
    root->setPosition(origin);

    // The shade: claims every touch that reaches it, so nothing behind the
    // panel can be touched while a video is open.
    Ref<Node> shade = engine::ColorLayer::create(Color4B{0, 0, 0, 170}, vis);
    engine::TouchListener block;
    block.swallow = true;
    block.onBegan = [](const engine::Touch&, engine::InputEvent&) { return true; };
    d.events().addTouchListener(std::move(block), shade.get());
    root->addChild(shade);

    Size panelSize{540, 380};
    Ref<Node> panel = engine::ColorLayer::create(Color4B{34, 52, 110, 255}, panelSize);
    panel->setName("host_video_panel");
    panel->setPosition((vis.width - panelSize.width) / 2, (vis.height - panelSize.height) / 2);
    root->addChild(panel);

    Size buttonSize{220, 100};
    Ref<Node> watch = makeButton("host_watch", Color4B{60, 180, 90, 255}, buttonSize, std::move(onWatch));
    watch->setPosition(30, 40);
    panel->addChild(watch);
    Ref<Node> close = makeButton("host_close", Color4B{120, 124, 140, 255}, buttonSize, std::move(onClose));
    close->setPosition(panelSize.width - 30 - buttonSize.width, 40);
    panel->addChild(close);

    video_ = engine::Weak<Node>(root.get());
    s->addChild(root, kZOrder);
    return true;
}

void Overlay::closeVideo() { removeLater(video_); }

engine::Node* Overlay::watchButton() const {
    Node* root = video_.get();
    Node* panel = root ? root->childByName("host_video_panel") : nullptr;
    return panel ? panel->childByName("host_watch") : nullptr;
}

engine::Node* Overlay::closeButton() const {
    Node* root = video_.get();
    Node* panel = root ? root->childByName("host_video_panel") : nullptr;
    return panel ? panel->childByName("host_close") : nullptr;
}

}  // namespace desktop_host
