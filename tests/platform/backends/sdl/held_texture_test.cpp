// Large textures held at the size they are drawn at: a backdrop bigger than
// the window is uploaded resampled to the window's size, drawn within a level
// of the full texture, and uploaded in full again as soon as a frame shows it
// larger or in part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/backends/gl/gl_renderer.h"
#include "platform/engine/files.h"
#include "platform/engine/texture.h"
#include "tests/platform/backends/sdl/gl_test_support.h"

namespace {

using engine::Vec2;

constexpr int kWidth = 720, kHeight = 1280;  // the texture's and the design's size
const engine::FrameInfo kFrame{{0, 0}, {kWidth, kHeight}, {0, 0, 0, 255}};

// Smooth shading with fine detail: gradients, a grid of sharp lines and noise.
engine::Ref<engine::Texture> detailedTexture() {
    std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
            seed = seed * 1664525u + 1013904223u;
            const bool line = x % 37 == 0 || y % 53 == 0;
            p[0] = static_cast<uint8_t>(line ? 255 : x * 255 / kWidth);
            p[1] = static_cast<uint8_t>(line ? 255 : y * 255 / kHeight);
            p[2] = static_cast<uint8_t>(seed >> 24);
            p[3] = 255;
        }
    return engine::Texture::create(kWidth, kHeight, std::move(px));
}

// The texture as one quad: the whole design area, or only its uv rectangle.
engine::DrawList backdrop(engine::Texture* t, float u1 = 1, float v1 = 1) {
    engine::DrawList l;
    const Vec2 corners[4] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
    const Vec2 uv[4] = {{0, v1}, {u1, v1}, {u1, 0}, {0, 0}};
    l.addQuad(corners, uv, {255, 255, 255, 255}, t);
    return l;
}

int largestDifference(const gl::Image& a, const gl::Image& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int most = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) most = std::max(most, std::abs(a.rgba[i] - b.rgba[i]));
    return most;
}

class HeldTexture : public ::testing::Test {
protected:
    void SetUp() override {
        PT_REQUIRE_GL_WINDOW();
        renderer = gl::GlRenderer::create();
        gl::GlRenderer::Options full;
        full.fullSizeTextures = true;
        reference = gl::GlRenderer::create(full);
        ASSERT_NE(renderer, nullptr) << log.all();
        ASSERT_NE(reference, nullptr) << log.all();
    }
    using Size = std::pair<int, int>;
    sdltest::LogCapture log;
    std::unique_ptr<gl::GlRenderer> renderer, reference;
};

// The game's backdrop at the default window (405 x 720) and a detailed
// picture: held at the window's size, drawn within a level of the full
// texture; full size again for a full-size screenshot, exactly as drawn in
// full; and back down once the small frames have gone on for a while.
TEST_F(HeldTexture, ABackdropDrawnSmallIsHeldAtTheSizeItShows) {
    engine::FileUtils files;
    files.addSearchPath(PT_ASSETS_DIR);
    engine::TextureCache cache(files);
    engine::Ref<engine::Texture> picture = cache.get("ui/tessra/img/bg.png");
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), kWidth);
    ASSERT_EQ(picture->height(), kHeight);
    const engine::Ref<engine::Texture> detailed = detailedTexture();
    for (engine::Texture* t : {picture.get(), detailed.get()}) {
        SCOPED_TRACE(t == picture.get() ? "the backdrop" : "the detailed picture");
        renderer->prepareTexture(*t);
        EXPECT_EQ(renderer->heldSize(*t), Size(0, 0)) << "a large texture waits for the frame that draws it";
        const engine::DrawList list = backdrop(t);
        const gl::Image small = renderer->renderToImage(list, kFrame, 405, 720);
        EXPECT_EQ(renderer->heldSize(*t), Size(405, 720));
        EXPECT_LE(largestDifference(small, reference->renderToImage(list, kFrame, 405, 720)), 1);

        const gl::Image whole = renderer->renderToImage(list, kFrame, kWidth, kHeight);
        EXPECT_EQ(renderer->heldSize(*t), Size(kWidth, kHeight)) << "drawn at full size";
        EXPECT_TRUE(whole.rgba == reference->renderToImage(list, kFrame, kWidth, kHeight).rgba);

        for (int i = 0; i < 2 * gl::GlRenderer::kShrinkFrames; ++i)
            renderer->renderToImage(list, kFrame, i % 2 ? 360 : 405, i % 2 ? 640 : 720);
        EXPECT_EQ(renderer->heldSize(*t), Size(kWidth, kHeight)) << "a window being resized keeps the full size";
        for (int i = 0; i < gl::GlRenderer::kShrinkFrames - 1; ++i) renderer->renderToImage(list, kFrame, 405, 720);
        EXPECT_EQ(renderer->heldSize(*t), Size(kWidth, kHeight)) << "a few small frames keep the full size";
        const gl::Image again = renderer->renderToImage(list, kFrame, 405, 720);
        EXPECT_EQ(renderer->heldSize(*t), Size(405, 720)) << "small frames running bring it back down";
        EXPECT_TRUE(again.rgba == small.rgba);
    }
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

// Frames that show the texture in part, in a clip's shape, unsmoothed,
// between pixels, a little smaller or at two sizes bring it back at full size,
// drawn exactly as the full texture.
TEST_F(HeldTexture, OtherDrawsKeepTheFullSize) {
    engine::Ref<engine::Texture> t = detailedTexture();
    const engine::DrawList whole = backdrop(t);
    struct Case {
        const char* what;
        std::function<engine::DrawList()> list;
        int width, height;  // of the target
        bool smooth;
    };
    const Case cases[] = {
        {"a sub-rectangle (an atlas)", [&] { return backdrop(t, 0.5f, 1); }, 180, 320, true},
        {"a clip's shape", [&] {
             engine::DrawList l;
             l.beginStencil(false);
             const Vec2 c[4] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
             const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
             l.addQuad(c, uv, {255, 255, 255, 255}, t);
             l.endStencil();
             l.addQuad(c, uv, {255, 255, 255, 255}, nullptr);
             l.popStencil();
             return l;
         }, 180, 320, true},
        {"unsmoothed", [&] { return whole; }, 180, 320, false},
        {"between pixels", [&] {
             engine::DrawList l;
             const Vec2 c[4] = {{2, 0}, {kWidth + 2, 0}, {kWidth + 2, kHeight}, {2, kHeight}};
             const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
             l.addQuad(c, uv, {255, 255, 255, 255}, t);
             return l;
         }, 180, 320, true},
        {"four fifths of its size", [&] { return whole; }, 576, 1024, true},
        {"at two sizes in one frame", [&] {
             engine::DrawList l = whole;
             const Vec2 c[4] = {{0, 0}, {kWidth * 2, 0}, {kWidth * 2, kHeight * 2}, {0, kHeight * 2}};
             const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
             l.addQuad(c, uv, {255, 255, 255, 128}, t);
             return l;
         }, 360, 640, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->renderToImage(whole, kFrame, 180, 320);
        ASSERT_EQ(renderer->heldSize(*t), Size(180, 320));
        t->setSmooth(c.smooth);
        const engine::DrawList list = c.list();
        const gl::Image img = renderer->renderToImage(list, kFrame, c.width, c.height);
        EXPECT_EQ(renderer->heldSize(*t), Size(kWidth, kHeight));
        EXPECT_TRUE(img.rgba == reference->renderToImage(list, kFrame, c.width, c.height).rgba);
        t->setSmooth(true);
        for (int i = 0; i < gl::GlRenderer::kShrinkFrames; ++i) renderer->renderToImage(whole, kFrame, 180, 320);
    }
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

}  // namespace
