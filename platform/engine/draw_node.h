// DrawNode: solid and outlined shapes drawn in the node's space (rectangles,
// circles with a segment count, polygons, segments), and ClippingNode, which
// shows its children only inside the shapes of a stencil node, or only
// outside them when inverted.
#pragma once

#include <vector>

#include "platform/engine/node.h"
#include "platform/engine/render.h"

namespace engine {

class DrawNode : public Node {
public:
    static Ref<DrawNode> create(float lineWidth = 1);

    void drawSolidRect(Vec2 origin, Vec2 destination, Color4B color);
    void drawRect(Vec2 origin, Vec2 destination, Color4B color);
    // angle turns the first vertex (radians); segments >= 3.
    void drawSolidCircle(Vec2 center, float radius, float angle, unsigned segments, Color4B color);
    void drawCircle(Vec2 center, float radius, float angle, unsigned segments, Color4B color);
    void drawSolidPolygon(const std::vector<Vec2>& points, Color4B color);
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4B color);
    void clear();

    void setLineWidth(float w) { lineWidth_ = w; }
    float lineWidth() const { return lineWidth_; }
    size_t shapeCount() const { return shapes_; }

    void draw(DrawList& list, const Mat4& world, uint8_t opacity, Color3B color) override;

private:
    void addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
    void addLine(Vec2 a, Vec2 b, float width, Color4B color);
    std::vector<Vertex> verts_;  // node space, three per triangle
    float lineWidth_ = 1;
    size_t shapes_ = 0;
};

class ClippingNode : public Node {
public:
    static Ref<ClippingNode> create(Ref<Node> stencil);
    void setStencil(Ref<Node> stencil) { stencil_ = std::move(stencil); }
    Node* stencil() const { return stencil_.get(); }
    // Inverted: children show outside the stencil's shapes.
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    void visit(DrawList& list, const Mat4& parent, uint8_t parentOpacity,
               Color3B parentColor) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

private:
    Ref<Node> stencil_;
    bool inverted_ = false;
};

}  // namespace engine
