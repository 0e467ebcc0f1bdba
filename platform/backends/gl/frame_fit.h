// Where the game's portrait frame goes inside a window of any shape.
//
// The game is laid out for a 9:16 portrait screen. A desktop window can be
// any shape (a wide monitor, a square, a tall strip), so the backend gives
// the engine the largest 9:16 frame that fits inside the drawable, centred,
// and the rest of the window shows as bars in the clear colour. The engine's
// resolution policy then sees a 9:16 screen and shows the whole design
// (720 x 1280 units), never a cropped part of it.
//
// Pure functions; no SDL.
#pragma once

#include "platform/backends/gl/gl_renderer.h"

namespace sdl {

// Width : height of the frame the game is laid out for.
inline constexpr int kFrameAspectWidth = 9;
inline constexpr int kFrameAspectHeight = 16;

// The largest frame of the game's shape inside a drawable of width x height
// pixels, centred, in GL pixels (origin bottom-left). A drawable of no size
// gives an empty rectangle; the frame is at least 1 x 1 otherwise.
gl::PixelRect fitFrame(int width, int height);

}  // namespace sdl
