// ui::Image: a picture from a package (an image item, by address
// "ui://package/item") or any engine texture, stretched over the object's
// rectangle, with an optional tint colour. The grey look draws a greyscale
// copy of the texture.
// Lifetime rules: holds its texture; textures come from the engine's cache.
// Main thread only.
#pragma once

#include "platform/engine/texture.h"
#include "platform/ui/object.h"

namespace ui {

class Image : public Object {
public:
    static Ref<Image> create();
    bool isTouchTarget() const override { return false; }
    // An image of an item address, sized to the picture; null (and an error
    // in the log) when the item is missing or not an image.
    static Ref<Image> createFromUrl(const std::string& url);

    // Shows the image item at this address; false (and an error, the old
    // picture kept) when it cannot be loaded. Does not resize the object.
    bool setUrl(const std::string& url);
    const std::string& url() const { return url_; }
    void setTexture(Ref<engine::Texture> texture);
    engine::Texture* texture() const { return texture_.get(); }
    // The picture's own size in design units (0 x 0 without a picture).
    Size naturalSize() const;

    void setIcon(const std::string& icon) override { setUrl(icon); }
    std::string icon() const override { return url_; }
    // Tint (multiplies the picture's colours); white = none.
    void setColor(Color3B c) override { tint_ = c; }
    Color3B color() const override { return tint_; }
    void setFlip(bool x, bool y) {
        flipX_ = x;
        flipY_ = y;
    }

protected:
    Image();
    void drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                     Color3B color, bool grayed) override;

private:
    std::string url_;
    Ref<engine::Texture> texture_;
    Color3B tint_;
    bool flipX_ = false, flipY_ = false;
};

// Draws `texture` over the rectangle (0,0)-(w,h) of a y-up node space; used
// by images, movie clips, loaders and text fields. grayed draws the
// greyscale copy of the texture.
void drawTexturedRect(engine::DrawList& list, const engine::Mat4& world, engine::Texture* texture,
                      Rect nodeRect, Color4B color, bool grayed, bool flipX = false,
                      bool flipY = false);
// The greyscale copy of a texture (made once per texture version).
engine::Texture* grayTextureOf(engine::Texture* texture);

}  // namespace ui
