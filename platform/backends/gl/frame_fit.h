// Where the game's portrait frame goes inside a drawable of any shape, and
// how a point on the drawable maps back into the frame.
//
// The game is laid out for a 9:16 portrait screen. A desktop window, a
// phone's surface in landscape or a tablet can be any shape, so a backend
// gives the engine the largest 9:16 frame that fits inside the drawable,
// centred, and the rest shows as bars in the clear colour. The engine's
// resolution policy then sees a 9:16 screen and shows the whole design
// (720 x 1280 units), never a cropped part of it. Touches and the mouse are
// mapped back through the same frame, so every backend that fits the frame
// this way maps pointers the same way.
//
// Pure functions; no window system, no GL calls.
#pragma once

#include "platform/backends/gl/gl_renderer.h"
#include "platform/engine/math.h"

namespace gl {

// The bars around the frame: a near-black navy that sits with the game's deep
// blue instead of cutting it off with pure black.
inline constexpr engine::Color4B kBarColour{7, 12, 34, 255};

// Width : height of the frame the game is laid out for.
inline constexpr int kFrameAspectWidth = 9;
inline constexpr int kFrameAspectHeight = 16;

// The largest frame of the game's shape inside a drawable of width x height
// pixels, centred, in GL pixels (origin bottom-left). A drawable of no size
// gives an empty rectangle; the frame is at least 1 x 1 otherwise.
PixelRect fitFrame(int width, int height);

// A point in drawable pixels from the drawable's top-left, as screen design
// units (y-down from the visible area's top-left) for a frame drawn into
// `viewport` (GL pixels, origin bottom-left) showing `visibleDesign`. Points
// on the bars map outside 0 .. visibleDesign.
engine::Vec2 pixelToDesign(engine::Vec2 pixel, engine::Size drawablePixels, PixelRect viewport,
                           engine::Size visibleDesign);

}  // namespace gl
