// ui::Loader: a box that shows content: an image by item address
// ("ui://package/item", drawn to fit the box, aspect kept, centred), an
// animation item of the package (made by the animation maker the game
// installs, see setAnimationMaker), or any engine node given by code (a
// skeletal animation, an effect), placed at the box's centre.
//
// Lifetime rules: the loader owns its content node (it is a child of the
// display node); replacing or clearing the content removes the old node.
// Main thread only.
#pragma once

#include <functional>

#include "platform/engine/texture.h"
#include "platform/ui/object.h"

namespace ui {

struct PackageItem;

class Loader : public Object {
public:
    // Makes the engine node of an animation item (its files, scale 1); null
    // when it cannot be made. Installed once by the game (the toolkit does
    // not know the animation player).
    using AnimationMaker = std::function<Ref<engine::Node>(const PackageItem& item)>;
    static void setAnimationMaker(AnimationMaker maker);

    static Ref<Loader> create();
    bool isTouchTarget() const override { return false; }

    // Shows the item at this address (image or animation); "" clears. A
    // missing item logs an error and leaves the loader empty.
    void setUrl(const std::string& url);
    const std::string& url() const { return url_; }
    void setIcon(const std::string& icon) override { setUrl(icon); }
    std::string icon() const override { return url_; }

    // Holds an engine node as content, at the box's centre (null clears).
    void setContentNode(Ref<engine::Node> node);
    engine::Node* contentNode() const { return content_.get(); }
    bool hasContentNode() const { return content_ != nullptr; }
    // The image shown (null when the content is not an image).
    engine::Texture* texture() const { return texture_.get(); }
    void clearContent();

    void setColor(Color3B c) override { tint_ = c; }
    Color3B color() const override { return tint_; }

protected:
    Loader();
    void onSizeChanged() override;
    void drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                     Color3B color, bool grayed) override;

private:
    void placeContent();
    std::string url_;
    Ref<engine::Node> content_;
    Ref<engine::Texture> texture_;
    Color3B tint_;
};

}  // namespace ui
