// Loader: an image drawn to fit its box, or an engine node held at its centre.
#include "platform/ui/loader.h"

#include <algorithm>

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/graph.h"
#include "platform/ui/image.h"
#include "platform/ui/package.h"

namespace ui {
namespace {
// Shows what an address names: an image item becomes a texture drawn by the loader itself, and an
// animation item becomes a child node built by an installed maker function. The maker is one
// process-wide slot, so it has to be set before the first animation address is loaded. At most one
// of texture and node is held at a time, because clearContent runs before either is set. The
// texture is fitted at draw time, while the node is only re-centred when the size changes.
Loader::AnimationMaker& animationMaker() {
    static Loader::AnimationMaker maker;
    return maker;
}
}  // namespace

void Loader::setAnimationMaker(AnimationMaker maker) { animationMaker() = std::move(maker); }

Loader::Loader() : Object(Kind::Loader) {}

Ref<Loader> Loader::create() { return Ref<Loader>(new Loader()); }

// The node is detached from its parent before the reference is dropped. url_ is left to the
// callers, which set or clear it themselves.
void Loader::clearContent() {
    if (content_) content_->removeFromParent();
    content_ = nullptr;
    texture_ = nullptr;
}

void Loader::setUrl(const std::string& url) {
    // The shortcut needs content to be present, so setting the same address again after a failed
    // load makes a new attempt.
    if (url == url_ && (texture_ || content_)) return;
    clearContent();
    // Stored before the lookup, so the address is kept even when loading fails and the loader
    // stays empty.
    url_ = url;
    if (url.empty()) return;
    const PackageItem* item = Package::itemByUrl(url);
    if (!item) {
        PT_LOGE("ui", "loader \"%s\": no item \"%s\" in an added package", name().c_str(), url.c_str());
        return;
    }
    if (item->type == ItemType::Image) {
        texture_ = engine::Director::instance().textures().get(item->file);
        if (!texture_) {
            PT_LOGE("ui", "loader \"%s\": cannot load \"%s\" of %s", name().c_str(), item->file.c_str(),
                    url.c_str());
        }
        return;
    }
    if (item->type == ItemType::Animation) {
        auto& maker = animationMaker();
        if (!maker) {
            PT_LOGE("ui", "loader \"%s\": no animation maker installed for %s", name().c_str(),
                    url.c_str());
            return;
        }
        Ref<engine::Node> n = maker(*item);
        if (!n) {
            PT_LOGE("ui", "loader \"%s\": animation %s could not be made", name().c_str(), url.c_str());
            return;
        }
        // setContentNode clears url_, since a node set directly has no address; the copy puts it
        // back for this case.
        const std::string keep = url_;
        setContentNode(n);
        url_ = keep;
        return;
    }
    PT_LOGE("ui", "loader \"%s\": item %s is a %s, not an image or animation", name().c_str(),
            url.c_str(), itemTypeName(item->type));
}

// The parameter holds its own reference, so passing the node already shown survives clearContent.
// Null just empties the loader.
void Loader::setContentNode(Ref<engine::Node> n) {
    clearContent();
    url_.clear();
    if (!n) return;
    content_ = n;
    node().addChild(n);
    placeContent();
}

void Loader::placeContent() {
    // Only the position is set; the node keeps its own scale.
    if (content_) content_->setPosition(width() / 2, height() / 2);
}

void Loader::onSizeChanged() { placeContent(); }

void Loader::drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                         Color3B color, bool grayed) {
    // The size test also protects the divisions below.
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;
    const float w = width(), h = height();
    const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    // The smaller ratio makes the whole picture fit, enlarging it if needed: 50 x 50 in a 200 x
    // 100 box gives min(4, 2) = 2, so it is drawn 100 x 100 starting at x = 50, y = 0.
    const float s = std::min(w / tw, h / th);
    const float dw = tw * s, dh = th * s;
    const Color4B c = shadeColor({tint_.r, tint_.g, tint_.b, 255}, opacity, color, grayed);
    drawTexturedRect(list, world, texture_.get(), Rect((w - dw) / 2, (h - dh) / 2, dw, dh), c, grayed);
}

}  // namespace ui
