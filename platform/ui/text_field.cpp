// TextField: UTF-8 text laid out and rasterised with stb_truetype into a
// white coverage texture (colour is applied when drawing, so a colour change
// costs no new rendering). Fonts are read once per file and kept for the run.
#include "platform/ui/text_field.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/font_check.h"
#include "platform/ui/graph.h"
#include "platform/ui/image.h"
#include "platform/ui/package.h"

// Static functions: no symbol of stb_truetype leaves this file, whatever other
// libraries of the program do with it.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace ui {
namespace {

// Limits that keep a bad size or a very long text from asking for a huge
// texture: text beyond the texture's edge is cut off.
constexpr float kMaxFontSize = 512;
constexpr int kMaxTextureSide = 4096;

// info keeps pointers into the bytes of data, so data must not change or move once the font is
// initialised.
struct Font {
    std::string data;
    stbtt_fontinfo info{};
    bool ok = false;
};

std::string& defaultFontName() {
    static std::string f = "font/DejaVuSans.ttf";
    return f;
}

// Fonts by resolved file name; a failed load is remembered too, so a missing
// font is reported once rather than at every frame.
const Font* fontFor(const std::string& file) {
    // Entries are never removed and each Font has its own heap allocation, so the returned
    // pointers stay valid while the map grows.
    static std::map<std::string, std::unique_ptr<Font>> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second->ok ? it->second.get() : nullptr;
    auto f = std::make_unique<Font>();
    auto text = engine::Director::instance().files().readText(file);
    if (!text) {
        PT_LOGE("ui", "font \"%s\": file not found", file.c_str());
    } else {
        f->data = std::move(*text);
        const auto* bytes = reinterpret_cast<const unsigned char*>(f->data.data());
        // stb_truetype follows the file's offsets unchecked: only a font that
        // passes the structural check is handed to it.
        const std::string fault = checkTrueType(bytes, f->data.size());
        if (!fault.empty()) {
            PT_LOGE("ui", "font \"%s\": %s; not used", file.c_str(), fault.c_str());
        } else {
            f->ok = stbtt_InitFont(&f->info, bytes, 0) != 0;
            if (!f->ok) PT_LOGE("ui", "font \"%s\": not a TrueType font", file.c_str());
        }
    }
    // Taken before the move below; moving the unique_ptr leaves the Font where it is.
    const Font* result = f->ok ? f.get() : nullptr;
    cache[file] = std::move(f);
    return result;
}

std::string resolveFont(const std::string& font) {
    const std::string& name = font.empty() ? defaultFontName() : font;
    if (name.rfind("ui://", 0) == 0) {
        const PackageItem* item = Package::itemByUrl(name);
        if (!item || item->type != ItemType::Font) {
            PT_LOGE("ui", "font %s is not a font item of an added package", name.c_str());
            return {};
        }
        return item->file;
    }
    return name;
}

// Decodes UTF-8; malformed bytes are dropped (they draw nothing).
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length: 0xE2 is 1110 0010, and shifted right by 4
        // gives 14, so three bytes. A stray continuation byte gives 0.
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Also catches a sequence cut off by the end of the text, so the loop below cannot read
        // past it.
        if (len == 0 || i + len > s.size()) {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0xFF >> 3 = 0x1F, which
        // leaves 3; then 3 << 6 | 0x29 gives 0xE9, the letter é.
        uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        bool bad = false;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) bad = true;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!bad) out.push_back(cp);
        // After a broken sequence only the lead byte is skipped, so a good character behind it
        // survives: C3 41 still yields "A".
        i += bad ? 1 : len;
    }
    return out;
}

}  // namespace

void TextField::setDefaultFont(const std::string& font) { defaultFontName() = font; }
const std::string& TextField::defaultFont() { return defaultFontName(); }

TextField::TextField() : Object(Kind::Text) {}

Ref<TextField> TextField::create() { return Ref<TextField>(new TextField()); }

void TextField::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    dirty_ = true;
    // An auto-sized field renders at once so that its size is right for layout straight away.
    // Otherwise the work waits for the next draw or query, and several changes in a row cost one
    // rendering.
    if (autoSize_) render();
}

void TextField::setFont(const std::string& font) {
    if (font == font_) return;
    font_ = font;
    dirty_ = true;
    if (autoSize_) render();
}

void TextField::setFontSize(float size) {
    // Clamped before the comparison, so going from 600 to 700 is no change: both mean 512.
    size = std::clamp(size, 1.0f, kMaxFontSize);
    if (size == fontSize_) return;
    fontSize_ = size;
    dirty_ = true;
    if (autoSize_) render();
}

void TextField::setLineSpacing(float s) {
    if (s == lineSpacing_) return;
    lineSpacing_ = s;
    dirty_ = true;
    if (autoSize_) render();
}

void TextField::setAutoSize(bool on) {
    autoSize_ = on;
    if (on) render();
}

Size TextField::textSize() {
    render();
    return textSize_;
}

// Null when the text is empty or its font cannot be used. The field holds the texture, and a later
// rendering may replace it.
engine::Texture* TextField::texture() {
    render();
    return texture_.get();
}

// Brings texture_ and textSize_ up to date by the cheapest way that fits: nothing changed, the
// current look still matches, the previous look is swapped back in, or the text is rasterised
// anew. All readers of the two go through here first.
void TextField::render() {
    engine::Director* d = engine::Director::current();
    // Glyphs are rasterised in device pixels to stay sharp: size 20 at a content scale of 2 is
    // drawn at 40 pixels, and the size is divided back at the end.
    const float scale = std::max(1.0f, d ? d->contentScale() : 1.0f);
    // The scale is compared as well, because it can change without any setter marking the field
    // dirty.
    if (!dirty_ && scale == renderScale_) return;
    dirty_ = false;
    renderScale_ = scale;
    // Horizontal alignment belongs to the look because line offsets are baked into the texture.
    // Vertical alignment is applied when drawing and needs no new rendering.
    Look look{text_, font_, fontSize_, lineSpacing_, scale, align_};
    if (currentValid_ && look == currentLook_) return;  // changed and changed back in between
    // One older rendering is kept, so a text that flips between "A" and "B" is rasterised twice
    // and then only swapped.
    if (previous_.valid && look == previous_.look) {
        // Back to the rendering before this one.
        std::swap(previous_.look, currentLook_);
        std::swap(previous_.texture, texture_);
        std::swap(previous_.size, textSize_);
        previous_.valid = currentValid_;
        currentValid_ = true;
        if (autoSize_) setSize(textSize_.width, textSize_.height);
        return;
    }
    // Must come before the look and texture are overwritten below, or the rendering to fall back
    // on would be lost.
    if (currentValid_) previous_ = {std::move(currentLook_), std::move(texture_), textSize_, true};
    currentLook_ = std::move(look);
    currentValid_ = true;
    texture_ = nullptr;
    textSize_ = {};
    // With empty text or an unusable font, the look still counts as current with no texture and
    // zero size, so the attempt is not repeated at every frame.
    const Font* font = text_.empty() ? nullptr : fontFor(resolveFont(font_));
    if (font) {
        // Counts real rasterisations only; swapping back the previous one does not add to it.
        ++renders_;
        const stbtt_fontinfo* info = &font->info;
        const float px = fontSize_ * scale;
        const float s = stbtt_ScaleForPixelHeight(info, px);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
        // Descent is negative below the baseline, so subtracting it adds its depth. The scale was
        // chosen to make this height equal px.
        const float lineH = (ascent - descent) * s;
        // Distance between baselines in pixels; the spacing is in UI units and is scaled. At scale
        // 2, a height of 40, no gap and a spacing of 4 give 48.
        const float step = lineH + (gap * s) + lineSpacing_ * scale;

        // Lines of glyph indices (0 = the font lacks the character: skipped).
        std::vector<std::vector<int>> lines(1);
        // There is one line from the start and each newline opens another, so "a\n" has two lines
        // and the empty one still takes up height.
        for (uint32_t cp : decodeUtf8(text_)) {
            if (cp == '\n') {
                lines.emplace_back();
                continue;
            }
            const int g = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
            if (g != 0) lines.back().push_back(g);
        }
        std::vector<float> widths;
        float maxW = 0;
        // Measuring comes first, since both the texture size and the alignment need the widest
        // line. Advances and kerning must be added up just as in the drawing loop below, or lines
        // would be misplaced or cut.
        for (const auto& line : lines) {
            float w = 0;
            for (size_t i = 0; i < line.size(); ++i) {
                int adv = 0, lsb = 0;
                stbtt_GetGlyphHMetrics(info, line[i], &adv, &lsb);
                w += adv * s;
                if (i + 1 < line.size()) w += stbtt_GetGlyphKernAdvance(info, line[i], line[i + 1]) * s;
            }
            widths.push_back(w);
            maxW = std::max(maxW, w);
        }
        // The first line counts with its full height and each further one adds a step: three lines
        // of 40 with a step of 48 make 136.
        const float totalH = lineH + step * static_cast<float>(lines.size() - 1);
        // The two extra pixels are a margin of one on each side; x and the baseline below start at
        // 1 to match.
        const int fullW = static_cast<int>(std::ceil(maxW)) + 2;
        const int fullH = static_cast<int>(std::ceil(totalH)) + 2;
        const int tw = std::min(fullW, kMaxTextureSide), th = std::min(fullH, kMaxTextureSide);
        if (tw < fullW || th < fullH)
            PT_LOGW("ui", "text field \"%s\": text of %d x %d pixels cut to %d x %d", name().c_str(), fullW,
                    fullH, tw, th);
        std::vector<uint8_t> cov(static_cast<size_t>(tw) * th, 0);
        std::vector<uint8_t> glyph;
        for (size_t li = 0; li < lines.size(); ++li) {
            const auto& line = lines[li];
            float x = 1;
            // With a widest line of 100, a line of 60 starts at 21 when centred and at 41 when
            // right-aligned.
            if (align_ == HAlign::Center) x += (maxW - widths[li]) / 2;
            if (align_ == HAlign::Right) x += maxW - widths[li];
            const float baseline = 1 + ascent * s + step * static_cast<float>(li);
            for (size_t i = 0; i < line.size(); ++i) {
                const int g = line[i];
                int adv = 0, lsb = 0;
                stbtt_GetGlyphHMetrics(info, g, &adv, &lsb);
                // The fraction goes to the rasteriser and the whole part into ox, so spacing is
                // not rounded per glyph: x = 10.25 draws at 10 with a shift of 0.25. Vertically,
                // the baseline is rounded to a whole pixel.
                const float fx = x - std::floor(x);
                int x0, y0, x1, y1;
                stbtt_GetGlyphBitmapBoxSubpixel(info, g, s, s, fx, 0, &x0, &y0, &x1, &y1);
                const int gw = x1 - x0, gh = y1 - y0;
                // A space has an empty box: nothing is drawn, but x still advances below.
                if (gw > 0 && gh > 0) {
                    glyph.assign(static_cast<size_t>(gw) * gh, 0);
                    stbtt_MakeGlyphBitmapSubpixel(info, glyph.data(), gw, gh, gw, s, s, fx, 0, g);
                    const int ox = static_cast<int>(std::floor(x)) + x0;
                    const int oy = static_cast<int>(std::lround(baseline)) + y0;
                    for (int yy = 0; yy < gh; ++yy) {
                        const int ty = oy + yy;
                        // Glyphs may reach past the margin, or past the edge of a texture that was
                        // cut, so each row and column is checked before writing.
                        if (ty < 0 || ty >= th) continue;
                        for (int xx = 0; xx < gw; ++xx) {
                            const int tx = ox + xx;
                            if (tx < 0 || tx >= tw) continue;
                            uint8_t& dst = cov[static_cast<size_t>(ty) * tw + tx];
                            // Boxes of neighbouring glyphs can overlap, as with kerning. Taking
                            // the larger coverage keeps the blank corner of one from erasing the
                            // other.
                            dst = std::max(dst, glyph[static_cast<size_t>(yy) * gw + xx]);
                        }
                    }
                }
                x += adv * s;
                if (i + 1 < line.size()) x += stbtt_GetGlyphKernAdvance(info, g, line[i + 1]) * s;
            }
        }
        texture_ = engine::Texture::createFromCoverage(tw, th, std::move(cov));
        // Back to UI units, margin included: 138 pixels at scale 2 are 69 units.
        textSize_ = {tw / scale, th / scale};
    }
    if (autoSize_) setSize(textSize_.width, textSize_.height);
}

void TextField::drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                            Color3B color, bool grayed) {
    // Picks up changes that setters left pending, and a new content scale.
    render();
    if (!texture_) return;
    const float w = width(), h = height();
    const float tw = textSize_.width, th = textSize_.height;
    float x = 0, yTop = 0;
    // Text wider than the field is not clipped here: with a width of 100 and text of 140, x is -20
    // and the text spills over both sides equally.
    if (align_ == HAlign::Center) x = (w - tw) / 2;
    if (align_ == HAlign::Right) x = w - tw;
    if (valign_ == VAlign::Middle) yTop = (h - th) / 2;
    // yTop is measured down from the field's top. With h = 50 and th = 20 it becomes 30 here,
    // which puts the rectangle's lower edge at 50 - 30 - 20 = 0.
    if (valign_ == VAlign::Bottom) yTop = h - th;
    const Color4B c = shadeColor({color_.r, color_.g, color_.b, 255}, opacity, color, grayed);
    // The node space is y-up: the text's top edge is at h - yTop.
    drawTexturedRect(list, world, texture_.get(), Rect(x, h - yTop - th, tw, th), c, false);
}

}  // namespace ui
