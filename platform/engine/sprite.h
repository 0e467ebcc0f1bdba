// Sprite: a textured rectangle from an image file (through the texture
// cache) or a texture, optionally a sub-rectangle of it (atlas frames).
// Content size is the rectangle's size in pixels = design units. Anchor at the
// centre by default.
#pragma once

#include <string>

#include "platform/engine/node.h"
#include "platform/engine/render.h"
#include "platform/engine/texture.h"

namespace engine {

class Sprite : public Node {
public:
    // Null (and an error in the log) when the image cannot be loaded.
    static Ref<Sprite> create(const std::string& file);
    static Ref<Sprite> createWithTexture(Ref<Texture> texture);
    // rect in pixels, y down from the image's top-left corner.
    static Ref<Sprite> createWithTexture(Ref<Texture> texture, Rect rect, bool rotated = false);

    void setTexture(Ref<Texture> texture);
    void setTextureRect(Rect rect, bool rotated = false);
    Texture* texture() const { return texture_.get(); }
    Rect textureRect() const { return rect_; }
    void setFlipped(bool x, bool y) {
        flipX_ = x;
        flipY_ = y;
    }
    void setBlend(Blend b) { blend_ = b; }

    void draw(DrawList& list, const Mat4& world, uint8_t opacity, Color3B color) override;

protected:
    Sprite();

private:
    Ref<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;  // the frame is stored turned 90 degrees clockwise
    bool flipX_ = false, flipY_ = false;
    Blend blend_ = Blend::Alpha;
};

// A solid rectangle of the content size, colour and opacity from Color4B.
class ColorLayer : public Node {
public:
    static Ref<ColorLayer> create(Color4B color, Size size);
    // Full visible size.
    static Ref<ColorLayer> create(Color4B color);
    void draw(DrawList& list, const Mat4& world, uint8_t opacity, Color3B color) override;
};

}  // namespace engine
