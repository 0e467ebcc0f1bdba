// The portrait frame inside the window.
#include "platform/backends/sdl/frame_fit.h"

#include <algorithm>

namespace sdl {

gl::PixelRect fitFrame(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // Integer arithmetic: the frame is exactly 9:16 whenever the pixels allow
    // it, and a window already of that shape is used whole.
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

}  // namespace sdl
