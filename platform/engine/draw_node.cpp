// DrawNode geometry and ClippingNode's stencil commands.
#include "platform/engine/draw_node.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Shapes are turned into coloured triangles as they are requested and kept in node space; draw
// later transforms and tints a copy of them into the draw list. The outlined shapes and segments
// go through addLine, which itself ends in addTriangle, so verts_ holds whole triangles. The
// clipping node adds no geometry: it brackets its stencil's drawing and then its children's
// between stencil commands whose order matters.
Ref<DrawNode> DrawNode::create(float lineWidth) {
    Ref<DrawNode> d(new DrawNode);
    d->lineWidth_ = lineWidth;
    return d;
}

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B col) {
    for (Vec2 p : {a, b, c}) verts_.push_back({p.x, p.y, 0, 0, col.r, col.g, col.b, col.a});
}

// Builds a quad around the line from n, a normal of length width / 2. From (0,0) to (10,0) with
// width 2, n is (0,1) and the corners are (0,1), (10,1), (10,-1), (0,-1). A zero-length line has
// no direction and would divide by zero, so it adds nothing.
void DrawNode::addLine(Vec2 a, Vec2 b, float width, Color4B col) {
    Vec2 d = b - a;
    float len = d.length();
    if (len <= 0) return;
    Vec2 n{-d.y / len * width / 2, d.x / len * width / 2};
    addTriangle(a + n, b + n, b - n, col);
    addTriangle(a + n, b - n, a - n, col);
}

// d is the opposite corner, not a size: (10,10) and (30,20) fill 20 by 10.
void DrawNode::drawSolidRect(Vec2 o, Vec2 d, Color4B col) {
    addTriangle({o.x, o.y}, {d.x, o.y}, {d.x, d.y}, col);
    addTriangle({o.x, o.y}, {d.x, d.y}, {o.x, d.y}, col);
    ++shapes_;
}

// Each stroke is centred on its edge, so half the line width lies outside the rectangle. The width
// is baked in here; a later setLineWidth leaves this outline as it is.
void DrawNode::drawRect(Vec2 o, Vec2 d, Color4B col) {
    addLine({o.x, o.y}, {d.x, o.y}, lineWidth_, col);
    addLine({d.x, o.y}, {d.x, d.y}, lineWidth_, col);
    addLine({d.x, d.y}, {o.x, d.y}, lineWidth_, col);
    addLine({o.x, d.y}, {o.x, o.y}, lineWidth_, col);
    ++shapes_;
}

void DrawNode::drawSolidCircle(Vec2 c, float r, float angle, unsigned segments, Color4B col) {
    if (segments < 3) segments = 3;
    const float step = 2 * kPi / static_cast<float>(segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a0 = angle + step * static_cast<float>(i), a1 = a0 + step;
        addTriangle(c, {c.x + r * std::cos(a0), c.y + r * std::sin(a0)},
                    {c.x + r * std::cos(a1), c.y + r * std::sin(a1)}, col);
    }
    ++shapes_;
}

void DrawNode::drawCircle(Vec2 c, float r, float angle, unsigned segments, Color4B col) {
    if (segments < 3) segments = 3;
    const float step = 2 * kPi / static_cast<float>(segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a0 = angle + step * static_cast<float>(i), a1 = a0 + step;
        addLine({c.x + r * std::cos(a0), c.y + r * std::sin(a0)},
                {c.x + r * std::cos(a1), c.y + r * std::sin(a1)}, lineWidth_, col);
    }
    ++shapes_;
}

void DrawNode::drawSolidPolygon(const std::vector<Vec2>& pts, Color4B col) {
    // Fan triangulation: right for the convex polygons this is used for.
    for (size_t i = 1; i + 1 < pts.size(); ++i) addTriangle(pts[0], pts[i], pts[i + 1], col);
    ++shapes_;
}

// radius is half the thickness; the ends are flat.
void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4B col) {
    addLine(from, to, radius * 2, col);
    ++shapes_;
}

void DrawNode::clear() {
    verts_.clear();
    shapes_ = 0;
}

void DrawNode::draw(DrawList& list, const Mat4& world, uint8_t opacity, Color3B color) {
    if (verts_.empty()) return;
    std::vector<Vertex> out(verts_);
    std::vector<uint16_t> idx;
    // Batches of at most 65535 vertices per call so 16-bit indices suffice.
    for (auto& v : out) {
        Vec2 p = world.transformPoint(Vec2{v.x, v.y});
        v.x = p.x;
        v.y = p.y;
        // Integer scaling that rounds down: 200 with a tint of 128 gives 100, and 255 leaves a
        // channel unchanged.
        v.r = static_cast<uint8_t>(unsigned(v.r) * color.r / 255);
        v.g = static_cast<uint8_t>(unsigned(v.g) * color.g / 255);
        v.b = static_cast<uint8_t>(unsigned(v.b) * color.b / 255);
        v.a = static_cast<uint8_t>(unsigned(v.a) * opacity / 255);
    }
    // Rounded to a multiple of three so no triangle is split between calls: 70002 vertices go out
    // as 65535 and 4467.
    const size_t chunk = 65535 / 3 * 3;
    for (size_t start = 0; start < out.size(); start += chunk) {
        size_t n = std::min(chunk, out.size() - start);
        idx.resize(n);
        // Indices restart at 0 for each batch because the vertex pointer passed below is advanced
        // by start.
        for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint16_t>(i);
        list.addTriangles(out.data() + start, n, idx.data(), n, nullptr);
    }
}

Ref<ClippingNode> ClippingNode::create(Ref<Node> stencil) {
    Ref<ClippingNode> c(new ClippingNode);
    c->stencil_ = std::move(stencil);
    return c;
}

void ClippingNode::visit(DrawList& list, const Mat4& parent, uint8_t parentOpacity,
                         Color3B parentColor) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(list, parent, parentOpacity, parentColor);
        return;
    }
    // The stencil is placed in this node's space, so it needs this node's transform applied first.
    const Mat4 world = parent * nodeToParentTransform();
    list.beginStencil(inverted_);
    // The stencil's colour never shows; draw it fully opaque so every shape counts.
    stencil_->visit(list, world, 255, Color3B{});
    list.endStencil();
    Node::visit(list, parent, parentOpacity, parentColor);
    list.popStencil();
}

// The stencil is held apart from the children, so enter, exit and cleanup are passed on to it by
// hand.
void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}
void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}
void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace engine
