// ui::TextField: text drawn with a TrueType font (stb_truetype): font file,
// size in design units, colour, horizontal and vertical alignment inside the
// object's rectangle, several lines split at '\n'.
//
// The text is rendered into a texture of its own, again only when the text,
// the font, the size or the horizontal alignment changes (colour and
// vertical alignment are applied when drawing). The rendering before the
// current one is kept too, so a text that goes back to what it just was (a
// counter two updates fight over, a blinking label) is not rendered again. A glyph the font does not have draws nothing; a font that cannot
// be loaded logs one error and the field draws nothing.
// Fonts: a package font item address ("ui://pkg/font"), or a font file found
// through the engine's file search paths; empty = the toolkit's default font
// (setDefaultFont, initially "font/DejaVuSans.ttf").
// Main thread only.
#pragma once

#include "platform/engine/texture.h"
#include "platform/ui/object.h"

namespace ui {

class TextField : public Object {
public:
    static Ref<TextField> create();
    bool isTouchTarget() const override { return false; }

    void setText(const std::string& text) override;
    std::string text() const override { return text_; }
    void setFont(const std::string& font);
    const std::string& font() const { return font_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    void setColor(Color3B c) override { color_ = c; }
    Color3B color() const override { return color_; }
    void setAlign(HAlign a) {
        if (a != align_) dirty_ = true;  // lines are aligned inside the texture
        align_ = a;
    }
    HAlign align() const { return align_; }
    void setVerticalAlign(VAlign a) { valign_ = a; }
    VAlign verticalAlign() const { return valign_; }
    // Auto size: the object's size follows the text.
    void setAutoSize(bool on);
    bool autoSize() const { return autoSize_; }
    // Extra space between lines, in design units.
    void setLineSpacing(float s);

    // The size of the laid-out text (renders it if needed).
    Size textSize();
    // How many times the text has been rendered into its texture.
    int renderCount() const { return renders_; }
    // The rendered texture (null for empty text or a missing font).
    engine::Texture* texture();

    static void setDefaultFont(const std::string& font);
    static const std::string& defaultFont();

protected:
    TextField();
    void drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                     Color3B color, bool grayed) override;

private:
    // What a rendering depends on.
    struct Look {
        std::string text, font;
        float fontSize = 0, lineSpacing = 0, scale = 0;
        HAlign align = HAlign::Left;
        bool operator==(const Look&) const = default;
    };
    struct Rendering {
        Look look;
        Ref<engine::Texture> texture;
        Size size;
        bool valid = false;
    };
    void render();
    std::string text_, font_;
    Look currentLook_;  // of texture_ and textSize_
    bool currentValid_ = false;
    Rendering previous_;
    float fontSize_ = 24;
    float lineSpacing_ = 0;
    Color3B color_;
    HAlign align_ = HAlign::Left;
    VAlign valign_ = VAlign::Top;
    bool autoSize_ = false;
    bool dirty_ = true;
    int renders_ = 0;
    float renderScale_ = 1;
    Ref<engine::Texture> texture_;
    Size textSize_;
};

}  // namespace ui
