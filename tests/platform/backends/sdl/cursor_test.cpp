// The keyboard finger's cursor as it is drawn: a white ring with a dark
// edge and a white dot, readable on the game's light and dark screens.
#include <gtest/gtest.h>

#include "platform/backends/sdl/cursor_renderer.h"
#include "tests/platform/backends/sdl/gl_test_support.h"

namespace {

using sdltest::colorNear;

TEST(SdlCursor, TheCursorIsARingWithADotOnAnyBackground) {
    PT_REQUIRE_GL_WINDOW();
    sdltest::LogCapture log;
    auto renderer = gl::GlRenderer::create();
    ASSERT_NE(renderer, nullptr) << log.all();
    for (const sdltest::Rgb bg : {sdltest::Rgb{255, 255, 255}, sdltest::Rgb{14, 26, 69}}) {
        engine::DrawList list;
        sdl::CursorRenderer::addCursor(list, {100, 100});  // world units, y up
        const gl::Image img = renderer->renderToImage(
            list, {{0, 0}, {200, 200}, {static_cast<uint8_t>(bg.r), static_cast<uint8_t>(bg.g), static_cast<uint8_t>(bg.b), 255}},
            200, 200);
        const int cx = 100, cy = 99;  // image rows from the top
        EXPECT_TRUE(colorNear(img, cx, cy, {255, 255, 255}, 12)) << "the dot";
        EXPECT_TRUE(colorNear(img, cx + 27, cy, {255, 255, 255}, 12)) << "the ring";
        EXPECT_TRUE(colorNear(img, cx, cy - 27, {255, 255, 255}, 12)) << "the ring, above";
        EXPECT_TRUE(colorNear(img, cx + 15, cy, bg, 3)) << "clear inside the ring";
        EXPECT_TRUE(colorNear(img, cx + 60, cy, bg, 3)) << "nothing beyond it";
        // The dark edge just outside the white ring.
        const uint8_t* edge = img.at(cx + 32, cy);
        EXPECT_LT(edge[0] + edge[1] + edge[2], 300) << "a dark edge on either background";
    }
}

// The director hands preloaded textures to the renderer in front, the
// cursor's: they must reach the GL renderer then, not at the first frame that
// draws them (which is the hitch preloading is there to avoid).
TEST(SdlCursor, PreloadedTexturesReachTheGlRendererAtOnce) {
    PT_REQUIRE_GL_WINDOW();
    auto inner = gl::GlRenderer::create();
    ASSERT_NE(inner, nullptr);
    gl::GlRenderer* gl = inner.get();
    sdl::CursorRenderer renderer(std::move(inner));
    auto texture = engine::Texture::create(4, 4, std::vector<uint8_t>(4 * 4 * 4, 200));
    const int before = gl->textureUploads();
    renderer.prepareTexture(*texture);
    EXPECT_EQ(gl->textureUploads(), before + 1) << "uploaded when handed over";

    engine::DrawList list;
    const engine::Vec2 corners[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const engine::Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list.addQuad(corners, uvs, {255, 255, 255, 255}, texture.get());
    renderer.render(list, {{0, 0}, {4, 4}, {0, 0, 0, 255}});
    EXPECT_EQ(gl->textureUploads(), before + 1) << "the frame that draws it uploads nothing more";
}

}  // namespace
