// The keyboard cursor over the frame.
#include "platform/backends/sdl/cursor_renderer.h"

#include <cmath>
#include <vector>

namespace sdl {
namespace {
// A ring between two radii as one triangle list.
void addRing(engine::DrawList& list, engine::Vec2 c, float inner, float outer, engine::Color4B color) {
    constexpr int kSegments = 32;
    std::vector<engine::Vertex> verts;
    std::vector<uint16_t> idx;
    // The <= makes 33 pairs for 32 segments. The last pair repeats the first position, so the ring
    // closes without wrapping the indices.
    for (int i = 0; i <= kSegments; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / kSegments;
        const float x = std::cos(a), y = std::sin(a);
        verts.push_back({c.x + x * inner, c.y + y * inner, 0, 0, color.r, color.g, color.b, color.a});
        verts.push_back({c.x + x * outer, c.y + y * outer, 0, 0, color.r, color.g, color.b, color.a});
    }
    for (uint16_t i = 0; i < kSegments; ++i) {
        // Segment i joins inner and outer points k and k+1 to the next pair, k+2 and k+3. The last
        // one, i = 31, has k = 62 and ends at vertex 65, the last of 66.
        const uint16_t k = static_cast<uint16_t>(i * 2);
        for (uint16_t v : {k, uint16_t(k + 1), uint16_t(k + 2), uint16_t(k + 1), uint16_t(k + 3), uint16_t(k + 2)})
            idx.push_back(v);
    }
    list.addTriangles(verts.data(), verts.size(), idx.data(), idx.size(), nullptr);
}
}  // namespace

void CursorRenderer::addCursor(engine::DrawList& list, engine::Vec2 at) {
    // Added first so the white ring lies over it, leaving 3 units of dark on either side (20 to 23
    // and 31 to 34).
    addRing(list, at, 20, 34, engine::Color4B{10, 16, 40, 200});
    addRing(list, at, 23, 31, engine::Color4B{255, 255, 255, 245});
    addRing(list, at, 0, 6, engine::Color4B{255, 255, 255, 245});
}

void CursorRenderer::render(const engine::DrawList& list, const engine::FrameInfo& frame) {
    if (!cursor_) {
        inner_->render(list, frame);
        return;
    }
    // Copied afresh each frame, so rings don't pile up and the caller's list stays unchanged.
    withCursor_ = list;
    addCursor(withCursor_, *cursor_);
    inner_->render(withCursor_, frame);
}

}  // namespace sdl
