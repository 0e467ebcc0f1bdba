// Image and the textured-rectangle drawing shared by the picture kinds,
// with the greyscale copies used by the grey look.
#include "platform/ui/image.h"

#include <map>

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/render.h"
#include "platform/ui/graph.h"
#include "platform/ui/package.h"

namespace ui {
namespace {
// Draws a texture as one quad, and in the grey look swaps in a greyscale copy kept in a
// process-wide cache. Image holds the address and texture, and its drawContent works out the final
// colour before calling drawTexturedRect, which asks grayTextureOf for the copy when needed. A
// cache entry owns its grey copy but only watches the source, so caching does not keep the source
// alive. An entry is reused only while both the source object and its version match.
struct GrayEntry {
    Weak<engine::Texture> source;
    uint32_t version = 0;
    Ref<engine::Texture> gray;
};
std::map<uint64_t, GrayEntry>& grayCache() {
    static std::map<uint64_t, GrayEntry> cache;
    return cache;
}
}  // namespace

engine::Texture* grayTextureOf(engine::Texture* t) {
    if (!t) return nullptr;
    auto& cache = grayCache();
    auto it = cache.find(t->serial());
    if (it != cache.end() && it->second.source.get() == t && it->second.version == t->version())
        return it->second.gray.get();
    // Pruning waits until the cache passes 256 entries and removes only those whose source is
    // gone, so live sources can take it beyond that number.
    if (cache.size() > 256) std::erase_if(cache, [](const auto& e) { return e.second.source.expired(); });
    // Works on its own copy of the pixels; the source keeps its colours.
    std::vector<uint8_t> px = t->pixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        // Same weights as shadeColor's grey, so tint and texture agree: pure red gives 255 * 77 >>
        // 8 = 76. The fourth byte, alpha, is left alone.
        const auto l = static_cast<uint8_t>((px[i] * 77 + px[i + 1] * 150 + px[i + 2] * 29) >> 8);
        px[i] = px[i + 1] = px[i + 2] = l;
    }
    GrayEntry e;
    e.source = t;
    e.version = t->version();
    e.gray = engine::Texture::create(t->width(), t->height(), std::move(px));
    if (e.gray) e.gray->setSmooth(t->smooth());
    // Taken before the entry is moved into the cache. The caller gets a borrowed pointer that the
    // cache entry keeps alive, or null when the copy could not be created.
    engine::Texture* g = e.gray.get();
    cache[t->serial()] = std::move(e);
    return g;
}

void drawTexturedRect(engine::DrawList& list, const engine::Mat4& world, engine::Texture* texture,
                      Rect r, Color4B color, bool grayed, bool flipX, bool flipY) {
    if (!texture || r.size.width <= 0 || r.size.height <= 0 || color.a == 0) return;
    engine::Texture* tex = grayed ? grayTextureOf(texture) : texture;
    if (!tex) return;
    const float x0 = r.origin.x, y0 = r.origin.y;
    const float x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    // Bottom-left, bottom-right, top-right, top-left; the uvs below must keep this order.
    const Vec2 corners[4] = {world.transformPoint(Vec2{x0, y0}), world.transformPoint(Vec2{x1, y0}),
                             world.transformPoint(Vec2{x1, y1}), world.transformPoint(Vec2{x0, y1})};
    // Flipping swaps texture coordinates only, so the rectangle stays where it is.
    const float u0 = flipX ? 1.0f : 0.0f, u1 = flipX ? 0.0f : 1.0f;
    // v runs down the image: the bottom edge of the rectangle is v = 1.
    const float vb = flipY ? 0.0f : 1.0f, vt = flipY ? 1.0f : 0.0f;
    const Vec2 uvs[4] = {{u0, vb}, {u1, vb}, {u1, vt}, {u0, vt}};
    list.addQuad(corners, uvs, color, tex);
}

Image::Image() : Object(Kind::Image) {}

Ref<Image> Image::create() { return Ref<Image>(new Image()); }

Ref<Image> Image::createFromUrl(const std::string& url) {
    Ref<Image> img = create();
    if (!img->setUrl(url)) return nullptr;
    // An empty address also gets here, since setUrl accepts it, and gives an image of size 0 x 0.
    const Size s = img->naturalSize();
    img->setSize(s.width, s.height);
    return img;
}

bool Image::setUrl(const std::string& url) {
    // An empty address removes the picture and counts as success.
    if (url.empty()) {
        url_.clear();
        texture_ = nullptr;
        return true;
    }
    const PackageItem* item = Package::itemByUrl(url);
    if (!item || item->type != ItemType::Image) {
        PT_LOGE("ui", "image \"%s\": \"%s\" is not an image item of an added package",
                name().c_str(), url.c_str());
        return false;
    }
    Ref<engine::Texture> t = engine::Director::instance().textures().get(item->file);
    if (!t) {
        PT_LOGE("ui", "image \"%s\": cannot load \"%s\" of item %s", name().c_str(),
                item->file.c_str(), url.c_str());
        return false;
    }
    // Members change only after the lookup and the load have both succeeded, so a failure leaves
    // address and picture as they were.
    url_ = url;
    texture_ = t;
    return true;
}

void Image::setTexture(Ref<engine::Texture> texture) {
    texture_ = std::move(texture);
    // The texture did not come from an item address, so the old one must not be reported any more.
    url_.clear();
}

Size Image::naturalSize() const {
    return texture_ ? Size(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()))
                    : Size();
}

void Image::drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                        Color3B color, bool grayed) {
    // Grey is applied to the tint here and to the texture in drawTexturedRect; doing only one
    // would let colour through from the other.
    const Color4B c = shadeColor({tint_.r, tint_.g, tint_.b, 255}, opacity, color, grayed);
    drawTexturedRect(list, world, texture_.get(), Rect(0, 0, width(), height()), c, grayed, flipX_,
                     flipY_);
}

}  // namespace ui
