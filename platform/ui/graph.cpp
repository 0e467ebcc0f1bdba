// Graph: shapes as triangle fans and outline rings transformed into world
// space; ellipses hit-tested by their shape.
#include "platform/ui/graph.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/render.h"

namespace ui {
namespace {
// Turns a shape into a list of outline points, then into triangles for the draw list.
// Graph::drawContent builds an outer outline and, when there is a line, an inner one inset by the
// line width; fillPolygon fans the inside and ring joins the two outlines. Colours go through
// shadeColor first, so the mesh helpers receive final values. The helpers share one set of
// per-thread buffers, which the next shape overwrites, so each mesh is handed to the list before
// another is built.
constexpr int kCornerSegments = 8;
constexpr int kEllipseSegments = 48;

// The weights add up to 256, so the shift by 8 keeps white at 255 and black at 0.
uint8_t luminance(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint8_t>((r * 77 + g * 150 + b * 29) >> 8);
}

// Buffers reused from shape to shape, so drawing a frame allocates nothing
// once they have grown to the largest shape.
struct Scratch {
    // Two separate point buffers, because an outlined shape needs both outlines alive at once,
    // while verts and idx are refilled for each mesh.
    std::vector<Vec2> outer, inner;
    std::vector<engine::Vertex> verts;
    std::vector<uint16_t> idx;
};
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// Outline of a shape in y-up node space, counter-clockwise, into `pts`; the
// same number of points for any size, so an outline ring can pair outer and
// inner points.
const std::vector<Vec2>& outline(std::vector<Vec2>& pts, Shape shape, float x0, float y0, float x1,
                                 float y1, float radius) {
    pts.clear();
    // A rectangle with swapped edges counts as empty instead of giving negative radii.
    const float w = std::max(0.0f, x1 - x0), h = std::max(0.0f, y1 - y0);
    if (shape == Shape::Ellipse) {
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        for (int i = 0; i < kEllipseSegments; ++i) {
            const float a = 2 * engine::kPi * i / kEllipseSegments;
            pts.push_back({cx + w / 2 * std::cos(a), cy + h / 2 * std::sin(a)});
        }
        return pts;
    }
    // With radius 0 the nine points of each corner coincide, so a plain rectangle still has 36
    // points.
    if (shape == Shape::Rect) radius = 0;
    // The radius is held to half the shorter side so corners cannot overlap: a 100 x 40 shape with
    // radius 30 gets 20.
    const float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    // Corner centres: bottom-right, top-right, top-left, bottom-left.
    const Vec2 centres[4] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
    // Each corner sweeps a quarter turn from its start angle; the bottom-right one runs from
    // straight down to straight right, where the top-right one takes over.
    const float startAngles[4] = {-engine::kPi / 2, 0, engine::kPi / 2, engine::kPi};
    for (int c = 0; c < 4; ++c) {
        // Both ends of the arc are included, giving 9 points for 8 segments; the straight sides
        // are the gaps between one corner's last point and the next one's first.
        for (int i = 0; i <= kCornerSegments; ++i) {
            const float a = startAngles[c] + (engine::kPi / 2) * i / kCornerSegments;
            pts.push_back({centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
        }
    }
    return pts;
}

engine::Vertex vertex(const engine::Mat4& world, Vec2 p, Color4B c) {
    const Vec2 w = world.transformPoint(p);
    return {w.x, w.y, 0, 0, c.r, c.g, c.b, c.a};
}

void fillPolygon(engine::DrawList& list, const engine::Mat4& world, const std::vector<Vec2>& pts,
                 Color4B c) {
    if (pts.size() < 3 || c.a == 0) return;
    Vec2 centre;
    for (const auto& p : pts) centre += p;
    // A fan from the average point covers the shape because the outlines made here are convex.
    centre = centre * (1.0f / pts.size());
    std::vector<engine::Vertex>& verts = scratch().verts;
    std::vector<uint16_t>& idx = scratch().idx;
    verts.clear();
    idx.clear();
    // The centre takes index 0, so outline point i is vertex 1 + i.
    verts.push_back(vertex(world, centre, c));
    for (const auto& p : pts) verts.push_back(vertex(world, p, c));
    const auto n = static_cast<uint16_t>(pts.size());
    for (uint16_t i = 0; i < n; ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<uint16_t>(1 + i));
        // The modulo closes the fan: with 36 points, i = 35 gives 1 + 0, the first outline point.
        idx.push_back(static_cast<uint16_t>(1 + (i + 1) % n));
    }
    list.addTriangles(verts.data(), verts.size(), idx.data(), idx.size(), nullptr);
}

void ring(engine::DrawList& list, const engine::Mat4& world, const std::vector<Vec2>& outer,
          const std::vector<Vec2>& inner, Color4B c) {
    // Points are paired by index, so outlines of different lengths cannot be joined.
    if (outer.size() != inner.size() || outer.size() < 3 || c.a == 0) return;
    std::vector<engine::Vertex>& verts = scratch().verts;
    std::vector<uint16_t>& idx = scratch().idx;
    verts.clear();
    idx.clear();
    const auto n = static_cast<uint16_t>(outer.size());
    for (uint16_t i = 0; i < n; ++i) {
        // Outer and inner points alternate: pair i sits at vertices 2i and 2i + 1.
        verts.push_back(vertex(world, outer[i], c));
        verts.push_back(vertex(world, inner[i], c));
    }
    for (uint16_t i = 0; i < n; ++i) {
        // The last pair joins back to the first: with 36 points, i = 35 gives a = 70 and b = 0.
        const auto a = static_cast<uint16_t>(2 * i), b = static_cast<uint16_t>(2 * ((i + 1) % n));
        const uint16_t quad[6] = {a, static_cast<uint16_t>(a + 1), b,
                                  b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1)};
        idx.insert(idx.end(), quad, quad + 6);
    }
    list.addTriangles(verts.data(), verts.size(), idx.data(), idx.size(), nullptr);
}
}  // namespace

Color4B shadeColor(Color4B c, uint8_t opacity, Color3B nc, bool grayed) {
    Color4B out{static_cast<uint8_t>(c.r * nc.r / 255), static_cast<uint8_t>(c.g * nc.g / 255),
                static_cast<uint8_t>(c.b * nc.b / 255), static_cast<uint8_t>(c.a * opacity / 255)};
    // Grey is taken after the node colour is multiplied in, so it reflects the tinted brightness;
    // alpha is unaffected.
    if (grayed) out.r = out.g = out.b = luminance(out.r, out.g, out.b);
    return out;
}

void drawSolidRect(engine::DrawList& list, const engine::Mat4& world, Rect r, Color4B c,
                   uint8_t opacity, Color3B nodeColor, bool grayed) {
    const Color4B col = shadeColor(c, opacity, nodeColor, grayed);
    fillPolygon(list, world,
                outline(scratch().outer, Shape::Rect, r.origin.x, r.origin.y, r.origin.x + r.size.width,
                        r.origin.y + r.size.height, 0),
                col);
}

Graph::Graph() : Object(Kind::Graph) {}

Ref<Graph> Graph::create() { return Ref<Graph>(new Graph()); }

void Graph::drawRect(float lineWidth, Color4B lineColor, Color4B fillColor, float cornerRadius) {
    // A zero or negative radius selects the plain rectangle.
    shape_ = cornerRadius > 0 ? Shape::RoundRect : Shape::Rect;
    lineWidth_ = lineWidth;
    line_ = lineColor;
    fill_ = fillColor;
    corner_ = cornerRadius;
}

void Graph::drawEllipse(float lineWidth, Color4B lineColor, Color4B fillColor) {
    shape_ = Shape::Ellipse;
    lineWidth_ = lineWidth;
    line_ = lineColor;
    fill_ = fillColor;
}

void Graph::setColor(Color3B c) { fill_ = {c.r, c.g, c.b, fill_.a}; }
Color3B Graph::color() const { return {fill_.r, fill_.g, fill_.b}; }

bool Graph::hitLocal(Vec2 l) const {
    if (shape_ != Shape::Ellipse) return Object::hitLocal(l);
    const float rx = width() / 2, ry = height() / 2;
    // An empty ellipse cannot be hit, and the test keeps the divisions below away from zero.
    if (rx <= 0 || ry <= 0) return false;
    // Scales the ellipse to a unit circle. In a 100 x 50 object, (90, 25) gives 0.8 and 0, a hit;
    // (90, 45) gives 0.8 and 0.8, whose squares sum to 1.28, a miss.
    const float dx = (l.x - rx) / rx, dy = (l.y - ry) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

void Graph::drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                        Color3B color, bool grayed) {
    const float w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    const auto& outer = outline(scratch().outer, shape_, 0, 0, w, h, corner_);
    // A line thicker than half the shorter side would turn the inner outline inside out: at 100 x
    // 40, a width of 30 becomes 20.
    const float lw = std::clamp(lineWidth_, 0.0f, std::min(w, h) / 2);
    if (lw <= 0) {
        fillPolygon(list, world, outer, shadeColor(fill_, opacity, color, grayed));
        return;
    }
    // Reducing the radius by the line width keeps the band even around corners: radius 10 with a
    // line of 4 leaves 6 inside.
    const auto& inner = outline(scratch().inner, shape_, lw, lw, w - lw, h - lw, std::max(0.0f, corner_ - lw));
    // The fill stops at the inner outline, so a translucent line does not show the fill beneath
    // it.
    fillPolygon(list, world, inner, shadeColor(fill_, opacity, color, grayed));
    ring(list, world, outer, inner, shadeColor(line_, opacity, color, grayed));
}

}  // namespace ui
