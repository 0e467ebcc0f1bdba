// ui::Graph: a drawn shape filling the object's rectangle: a rectangle, a
// rounded rectangle (corner radius) or an ellipse, with a fill colour and an
// outline (stroke colour and line width; width 0 = no outline). Ellipses are
// hit-tested by their shape, the others by their rectangle.
// Main thread only.
#pragma once

#include "platform/ui/object.h"

namespace ui {

enum class Shape { Rect, RoundRect, Ellipse };

class Graph : public Object {
public:
    static Ref<Graph> create();

    Shape shape() const { return shape_; }
    void setShape(Shape s) { shape_ = s; }
    // Sets everything at once.
    void drawRect(float lineWidth, Color4B lineColor, Color4B fillColor, float cornerRadius = 0);
    void drawEllipse(float lineWidth, Color4B lineColor, Color4B fillColor);

    Color4B fillColor() const { return fill_; }
    void setFillColor(Color4B c) { fill_ = c; }
    Color4B lineColor() const { return line_; }
    void setLineColor(Color4B c) { line_ = c; }
    float lineWidth() const { return lineWidth_; }
    void setLineWidth(float w) { lineWidth_ = w; }
    float cornerRadius() const { return corner_; }
    void setCornerRadius(float r) { corner_ = r; }

    // Colour = the fill's colour (its alpha is kept).
    void setColor(Color3B c) override;
    Color3B color() const override;

    bool hitLocal(Vec2 local) const override;

protected:
    Graph();
    void drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                     Color3B color, bool grayed) override;

private:
    Shape shape_ = Shape::Rect;
    Color4B fill_{255, 255, 255, 255};
    Color4B line_{0, 0, 0, 255};
    float lineWidth_ = 0;
    float corner_ = 0;
};

// Helpers for drawing kinds, all in the node's y-up space:
// the colour as drawn (node opacity and colour multiplied in, grey look);
Color4B shadeColor(Color4B c, uint8_t opacity, Color3B nodeColor, bool grayed);
// a solid rectangle.
void drawSolidRect(engine::DrawList& list, const engine::Mat4& world, Rect nodeRect, Color4B c,
                   uint8_t opacity, Color3B nodeColor, bool grayed);

}  // namespace ui
