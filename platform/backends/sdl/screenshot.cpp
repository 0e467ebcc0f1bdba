// PNG output.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/backends/sdl/screenshot.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace sdl {

// Checks that the pixel buffer matches the frame's size, packs RGBA down to RGB and has stb write
// the file, with failures told through the result and `error`.
bool writePng(const std::string& path, const gl::Image& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "there is no frame to write";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    for (size_t i = 0, j = 0; i < image.rgba.size(); i += 4, j += 3) {
        rgb[j] = image.rgba[i];
        rgb[j + 1] = image.rgba[i + 1];
        rgb[j + 2] = image.rgba[i + 2];
    }
    // stb reports only success or failure, so errno is cleared first; a nonzero value afterwards
    // cannot be left over from an earlier call.
    errno = 0;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 3, rgb.data(), image.width * 3)) {
        error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

}  // namespace sdl
