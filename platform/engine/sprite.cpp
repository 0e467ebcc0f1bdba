// Sprite and ColorLayer drawing.
#include "platform/engine/sprite.h"

#include "platform/engine/director.h"

namespace engine {

// Turns a node's content rectangle into one quad of the draw list, textured or in a plain colour.
// The factories pass a texture and a pixel rectangle to setTextureRect, which makes the
// rectangle's size the content size. Drawing then takes its corners from the content size and its
// texture coordinates from the rectangle, while transform, opacity and colour come in from the
// caller.
Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Ref<Sprite> Sprite::create(const std::string& file) {
    Ref<Texture> t = Director::instance().textures().get(file);
    if (!t) return nullptr;
    return createWithTexture(t);
}

// The rectangle is built before the texture is moved on, since the moved-from reference can't be
// relied on for its size.
Ref<Sprite> Sprite::createWithTexture(Ref<Texture> texture) {
    if (!texture) return nullptr;
    Rect r(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return createWithTexture(std::move(texture), r);
}

Ref<Sprite> Sprite::createWithTexture(Ref<Texture> texture, Rect rect, bool rotated) {
    Ref<Sprite> s(new Sprite);
    s->texture_ = std::move(texture);
    s->setTextureRect(rect, rotated);
    return s;
}

// Goes back to the whole image, unrotated, so an atlas frame must be set again afterwards. A null
// texture keeps the old rectangle and content size, and draw then adds nothing.
void Sprite::setTexture(Ref<Texture> texture) {
    texture_ = std::move(texture);
    if (texture_)
        setTextureRect(Rect(0, 0, static_cast<float>(texture_->width()),
                            static_cast<float>(texture_->height())));
}

void Sprite::setTextureRect(Rect rect, bool rotated) {
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(rect.size);
}

void Sprite::draw(DrawList& list, const Mat4& world, uint8_t opacity, Color3B color) {
    // A zero width or height would be a divisor below.
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return;
    const Size s = contentSize();
    const Vec2 corners[4] = {world.transformPoint(Vec2{0, 0}), world.transformPoint(Vec2{s.width, 0}),
                             world.transformPoint(Vec2{s.width, s.height}),
                             world.transformPoint(Vec2{0, s.height})};
    const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    // Texture coordinates of the frame's corners; v grows down the image.
    float w = rotated_ ? rect_.size.height : rect_.size.width;
    // A 30x50 frame stored turned covers 50x30 pixels; at x = 100 in a texture 200 wide, u runs
    // from 0.5 to 0.75.
    float h = rotated_ ? rect_.size.width : rect_.size.height;
    float u0 = rect_.origin.x / tw, u1 = (rect_.origin.x + w) / tw;
    float v0 = rect_.origin.y / th, v1 = (rect_.origin.y + h) / th;
    Vec2 bl{u0, v1}, br{u1, v1}, tr{u1, v0}, tl{u0, v0};
    if (rotated_) {
        // Stored turned clockwise: the frame's top-left sits at the region's top-right.
        bl = {u0, v0};
        br = {u0, v1};
        tr = {u1, v1};
        tl = {u1, v0};
    }
    // Flips come after the turn is undone, so they mirror the upright frame and not its stored
    // form.
    if (flipX_) {
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (flipY_) {
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    // Must keep the order of `corners`, from (0, 0) round by (width, 0).
    const Vec2 uvs[4] = {bl, br, tr, tl};
    list.addQuad(corners, uvs, Color4B{color.r, color.g, color.b, opacity}, texture_.get(), blend_);
}

Ref<ColorLayer> ColorLayer::create(Color4B c, Size size) {
    Ref<ColorLayer> l(new ColorLayer);
    l->setColor({c.r, c.g, c.b});
    l->setOpacity(c.a);
    l->setContentSize(size);
    return l;
}

// The visible size is read once, at creation.
Ref<ColorLayer> ColorLayer::create(Color4B c) {
    return create(c, Director::instance().visibleSize());
}

void ColorLayer::draw(DrawList& list, const Mat4& world, uint8_t opacity, Color3B color) {
    const Size s = contentSize();
    const Vec2 corners[4] = {world.transformPoint(Vec2{0, 0}), world.transformPoint(Vec2{s.width, 0}),
                             world.transformPoint(Vec2{s.width, s.height}),
                             world.transformPoint(Vec2{0, s.height})};
    const Vec2 uvs[4] = {};
    list.addQuad(corners, uvs, Color4B{color.r, color.g, color.b, opacity}, nullptr);
}

}  // namespace engine
