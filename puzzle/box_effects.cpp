// The reward-box effects of both scenes.
#include "puzzle/box_effects.h"

#include <algorithm>

#include "audio/slot_audio.h"
#include "platform/engine/actions.h"
#include "platform/engine/director.h"
#include "platform/engine/sprite.h"
#include "platform/skeleton/skeleton_node.h"
#include "platform/ui/controller.h"

using engine::Ref;
using engine::Vec2;
using engine::Weak;

namespace puzzle {

namespace {
// Builds short-lived nodes on the main component's display node and lets actions, a skeleton
// listener or a timer finish them. The chest opening and the icon flight each put a dim layer
// under their nodes and remove it at the end, while the flying chest and the hand are added
// directly. Deferred steps reach nodes through weak references, since the view may be torn down in
// between. The caller's callback marks the end of an effect, so paths with nothing to show still
// call it at once.
constexpr int kEffectZ = 2000, kGuideZ = 9999;
// Alpha 25 of 255 darkens the view by about a tenth.
const engine::Color4B kDim{0, 0, 0, 25};
constexpr int kMaxIcons = 10;
constexpr float kIconStagger = 0.12f, kIconFlight = 1.0f;
constexpr float kChestFlight = 1.5f;
constexpr float kGuideStep = 0.3f, kGuideSeconds = 5.0f;
const Vec2 kGuideSwing{-30, 30};  // up and to the left, then back

// The parent holds the layer once it is added. Effects place their nodes inside it, so removing
// the layer takes them along.
Ref<engine::ColorLayer> dimLayer(ui::Component& main) {
    Ref<engine::ColorLayer> layer = engine::ColorLayer::create(kDim, main.size());
    main.displayNode()->addChild(layer, kEffectZ);
    return layer;
}
}  // namespace

void showBoxState(ui::Object* button, const BoxImpl& box) {
    if (!button) return;
    const char* page = nullptr;
    // Locked and ready boxes set the button visible again, which brings it back after an opened
    // box had hidden it.
    bool visible = true;
    switch (box.state) {
        case BoxImpl::kLocked: page = "barBox_off"; break;
        case BoxImpl::kReady: page = "barBox_on"; break;
        case BoxImpl::kOpened:
            page = "barBox_on";
            visible = false;
            break;
        default: return;  // not a state a box can be in: leave the button as it is
    }
    auto* component = button->as<ui::Component>();
    // A button without the controller only misses the page change; its visibility is still updated
    // below.
    if (ui::Controller* c = component ? component->controller("bt_main_barBox") : nullptr)
        c->setSelectedPage(page);
    button->setVisible(visible);
}

void playChestOpening(ui::Component& main, std::function<void()> then) {
    Ref<engine::ColorLayer> layer = dimLayer(main);
    Ref<skeleton::SkeletonNode> chest =
        skeleton::SkeletonNode::create("baoxiang/tessra_box.json", "baoxiang/tessra_box.atlas", 1.0f);
    const engine::Size size = main.size();
    chest->setPosition(size.width / 2, size.height / 2);
    layer->addChild(chest);
    Weak<engine::ColorLayer> weakLayer(layer.get());
    // The listener is attached before the animation starts, so the completion cannot be missed.
    chest->setCompletionListener([weakLayer, then](int, const std::string&) {
        // The skeleton is in the middle of its update here: the rest, which
        // removes it, runs from the main-thread queue.
        engine::Director::instance().scheduler().runOnMainThread([weakLayer, then] {
            // If the layer went with its scene, the callback is dropped too.
            if (!weakLayer.get()) return;
            if (then) then();
            // Looked up again because the callback may itself have removed the layer.
            if (engine::ColorLayer* l = weakLayer.get()) l->removeFromParent();
        });
    });
    // Played without looping, so that its completion stands for the end of the opening.
    chest->setAnimation(0, "show1", false);
    SlotAudio::shared()->playSound("sound/sfx_openBox.mp3", false);
}

void flyChestToPile(ui::Component& main, Vec2 worldFrom, Vec2 to, std::function<void()> landed) {
    Ref<engine::Sprite> chest = engine::Sprite::create("res/chestOn.png");
    if (!chest) {
        // The caller still learns of the landing, so state that depends on it does not wait for a
        // flight that cannot start.
        if (landed) landed();
        return;
    }
    engine::Node* node = main.displayNode();
    // Only the start is converted; the destination is already in this node's coordinates.
    chest->setPosition(node->convertToNodeSpace(worldFrom));
    node->addChild(chest, kEffectZ);
    // The sprite removes itself last, after the landing callback has run, so whatever that
    // callback draws can take its place without a gap.
    chest->runAction(engine::seq(
        {engine::eased(engine::MoveTo::create(kChestFlight, to), engine::Ease::SineInOut),
         engine::Call::create([landed] {
             if (landed) landed();
             SlotAudio::shared()->playSound("sound/sfx_chestDrop.mp3", false);
         }),
         engine::RemoveSelf::create()}));
}

void showHandGuide(engine::Node& owner, ui::Component& main, Vec2 at) {
    Ref<engine::Sprite> hand = engine::Sprite::create("res/hand.png");
    if (!hand) return;
    hand->setAnchorPoint({0, 1});  // the fingertip is the picture's top-left corner
    hand->setPosition(at);
    main.displayNode()->addChild(hand, kGuideZ);
    // The exact opposite of the swing, so each 0.6 s cycle ends where it began and the hand does
    // not drift.
    const Vec2 back{-kGuideSwing.x, -kGuideSwing.y};
    hand->runAction(engine::RepeatForever::create(
        engine::seq({engine::MoveBy::create(kGuideStep, kGuideSwing), engine::MoveBy::create(kGuideStep, back)})));
    // The hand belongs to the main view and the timer to owner, so the hand may be gone when the
    // timer fires.
    Weak<engine::Node> weakHand(hand.get());
    owner.scheduleOnce(
        [weakHand] {
            if (engine::Node* h = weakHand.get()) {
                h->stopAllActions();
                h->removeFromParent();
            }
        },
        kGuideSeconds);
}

void flyPropIcons(ui::Component& main, const std::string& sprite, Vec2 worldTo, int amount,
                  const std::function<void()>& launched, std::function<void()> done) {
    // An amount of 25 flies 10 icons. The last one waits 9 * 0.12 = 1.08 s and lands after 2.08 s.
    const int k = std::min(amount, kMaxIcons);
    if (k <= 0) {
        // Nothing to fly (a saved box with no amount): no icon would land.
        if (done) done();
        return;
    }
    Ref<engine::ColorLayer> layer = dimLayer(main);
    const engine::Size size = main.size();
    const Vec2 start{size.width * 0.5f, size.height * 2.0f / 3.0f};
    // Converted once into the layer's space, where the icons move, so a target that moves later is
    // not followed.
    const Vec2 target = layer->convertToNodeSpace(worldTo);
    Weak<engine::ColorLayer> weakLayer(layer.get());
    for (int i = 0; i < k; ++i) {
        // Called within this loop, so all k calls are made before the function returns, ahead of
        // the staggered starts.
        if (launched) launched();
        Ref<engine::Node> icon = engine::Sprite::create(sprite);
        // Without its picture an icon still flies, unseen, so the last one
        // still ends the flight.
        if (!icon) icon = engine::Node::create();
        icon->setPosition(start);
        layer->addChild(icon);
        const engine::Size is = icon->contentSize();
        const Vec2 control{start.x - 2 * is.width, start.y + 2 * is.height};
        // Flights are equally long and delays grow with i, so the highest index is also the last
        // to land.
        const bool last = i == k - 1;
        Weak<engine::Node> weakIcon(icon.get());
        icon->runAction(engine::seq({engine::Delay::create(kIconStagger * static_cast<float>(i)),
                                     engine::BezierTo::create(kIconFlight, {control, control, target}),
                                     engine::Call::create([weakLayer, weakIcon, last, done] {
                                         if (engine::Node* ic = weakIcon.get()) ic->removeFromParent();
                                         SlotAudio::shared()->playSound("sound/sfx_getprop.mp3", false);
                                         if (!last) return;
                                         // The dim layer goes before done runs, so the callback
                                         // finds the view already cleared.
                                         if (engine::ColorLayer* l = weakLayer.get()) l->removeFromParent();
                                         if (done) done();
                                     })}));
    }
}

}  // namespace puzzle
