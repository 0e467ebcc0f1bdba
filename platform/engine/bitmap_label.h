// Bitmap-font labels: BitmapFont reads the common text ".fnt" format (info,
// common, page, char and kerning lines) with its page images; BitmapLabel
// lays a text out in that font, one quad per glyph, lines aligned left,
// centre or right. Fonts are cached by file for the whole run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/node.h"
#include "platform/engine/render.h"
#include "platform/engine/texture.h"

namespace engine {

struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the page image, y down
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

class BitmapFont {
public:
    // Null (and an error naming the file and the fault) when the file is
    // missing, malformed, or a page image cannot be loaded.
    static std::shared_ptr<BitmapFont> load(const std::string& fntFile);
    // Parses a font from its text; page images are looked up beside `path`.
    static std::shared_ptr<BitmapFont> parse(const std::string& text, const std::string& path,
                                             std::string* error);

    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    const Glyph* glyph(uint32_t code) const;
    int kerning(uint32_t first, uint32_t second) const;
    Texture* page(int index) const;

private:
    int lineHeight_ = 0, base_ = 0;
    std::map<uint32_t, Glyph> glyphs_;
    std::map<std::pair<uint32_t, uint32_t>, int> kernings_;
    std::vector<Ref<Texture>> pages_;
};

enum class TextAlign { Left, Center, Right };

class BitmapLabel : public Node {
public:
    // Null when the font cannot be loaded.
    static Ref<BitmapLabel> create(const std::string& fntFile, const std::string& text,
                                   TextAlign align = TextAlign::Left);
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setAlignment(TextAlign a);
    TextAlign alignment() const { return align_; }
    const BitmapFont& font() const { return *font_; }

    void draw(DrawList& list, const Mat4& world, uint8_t opacity, Color3B color) override;

private:
    BitmapLabel() { setAnchorPoint({0.5f, 0.5f}); }
    void layout();
    struct Quad {
        Rect rect;  // node space
        const Glyph* glyph;
    };
    std::shared_ptr<BitmapFont> font_;
    std::string text_;
    TextAlign align_ = TextAlign::Left;
    std::vector<Quad> quads_;
};

}  // namespace engine
