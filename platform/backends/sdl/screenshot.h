// Writing frames as PNG files (stb_image_write). Opaque RGB: the frame's
// alpha is always full.
#pragma once

#include <string>

#include "platform/backends/gl/gl_renderer.h"

namespace sdl {

// False with `error` set when the image is empty or the file cannot be written.
bool writePng(const std::string& path, const gl::Image& image, std::string& error);

}  // namespace sdl
