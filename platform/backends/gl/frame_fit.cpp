// The portrait frame inside the drawable, and points mapped back into it.
#include "platform/backends/gl/frame_fit.h"

#include <algorithm>

namespace gl {

PixelRect fitFrame(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // Integer arithmetic: the frame is exactly 9:16 whenever the pixels allow
    // it, and a drawable already of that shape is used whole.
    int w = width, h = height;
    if (static_cast<long>(width) * kFrameAspectHeight > static_cast<long>(height) * kFrameAspectWidth) {
        w = static_cast<int>(static_cast<long>(height) * kFrameAspectWidth / kFrameAspectHeight);  // too wide: bars left and right
    } else {
        h = static_cast<int>(static_cast<long>(width) * kFrameAspectHeight / kFrameAspectWidth);  // too tall: bars above and below
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {(width - w) / 2, (height - h) / 2, w, h};
}

engine::Vec2 pixelToDesign(engine::Vec2 pixel, engine::Size drawablePixels, PixelRect viewport,
                           engine::Size visibleDesign) {
    // Pixels from the viewport's top-left (the viewport's GL origin is its
    // bottom-left).
    const float px = pixel.x - static_cast<float>(viewport.x);
    const float top = drawablePixels.height - static_cast<float>(viewport.y + viewport.height);
    const float py = pixel.y - top;
    const float ux = viewport.width > 0 ? visibleDesign.width / static_cast<float>(viewport.width) : 1;
    const float uy = viewport.height > 0 ? visibleDesign.height / static_cast<float>(viewport.height) : 1;
    return {px * ux, py * uy};
}

}  // namespace gl
