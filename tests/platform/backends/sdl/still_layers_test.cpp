// The GL renderer's still layers: frames drawn over the cached start of the
// list must be the very pixels of the same list drawn in full, whatever
// changes between frames (a piece moving over the board, a placement, new
// texture pixels, a dialog, a clip), and the cache must be used while only
// the end of the list moves.
#include <gtest/gtest.h>

#include <functional>

#include "platform/backends/gl/gl_renderer.h"
#include "tests/platform/backends/sdl/gl_test_support.h"

namespace {

using engine::Color4B;
using engine::Vec2;

constexpr int kWidth = 180, kHeight = 320;

// A small game-like frame: an opaque backdrop, a board with a clip, cells of
// one texture, then what moves (a piece of the cells' texture, so it shares
// their draw command, and a piece inside a clip of its own) and a dialog.
struct Frame {
    engine::Ref<engine::Texture> backdrop = engine::Texture::create(2, 2, {40, 40, 90, 255, 60, 60, 120, 255,  //
                                                                           60, 60, 120, 255, 40, 40, 90, 255});
    engine::Ref<engine::Texture> cell = engine::Texture::create(2, 2, {255, 255, 255, 255, 200, 200, 200, 160,  //
                                                                       200, 200, 200, 160, 255, 255, 255, 255});
    Color4B placed{230, 150, 20, 255};
    int placedCell = -1;  // which cell shows the placed colour
    Vec2 piece{20, 40};    // the dragged piece, in the cells' batch
    Vec2 clipped{90, 200};  // the piece drawn through a clip
    bool dialog = false;
    bool boardClip = true;  // the board's frame drawn through a clip

    static void quad(engine::DrawList& l, Vec2 at, Vec2 size, Color4B c, engine::Texture* t) {
        const Vec2 corners[4] = {at, {at.x + size.x, at.y}, {at.x + size.x, at.y + size.y}, {at.x, at.y + size.y}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        l.addQuad(corners, uv, c, t);
    }
    engine::DrawList list() const {
        engine::DrawList l;
        quad(l, {0, 0}, {kWidth, kHeight}, {255, 255, 255, 255}, backdrop);
        // The board: its frame clipped to a rectangle, then 4 x 6 cells.
        if (boardClip) {
            l.beginStencil(false);
            quad(l, {10, 60}, {160, 240}, {255, 255, 255, 255}, nullptr);
            l.endStencil();
        }
        quad(l, {0, 50}, {180, 260}, {20, 20, 60, 200}, nullptr);
        if (boardClip) l.popStencil();
        for (int i = 0; i < 24; ++i) {
            const Color4B c = i == placedCell ? placed : Color4B{70, 90, 160, 255};
            quad(l, {static_cast<float>(15 + (i % 4) * 38), static_cast<float>(70 + (i / 4) * 38)}, {34, 34}, c, cell);
        }
        quad(l, piece, {34, 34}, {250, 80, 80, 220}, cell);
        l.beginStencil(true);
        quad(l, {clipped.x + 10, clipped.y + 10}, {14, 14}, {255, 255, 255, 255}, nullptr);
        l.endStencil();
        quad(l, clipped, {34, 34}, {80, 250, 80, 180}, nullptr);
        l.popStencil();
        if (dialog) {
            quad(l, {0, 0}, {kWidth, kHeight}, {0, 0, 0, 255}, nullptr);
            quad(l, {30, 100}, {120, 120}, {240, 240, 240, 255}, nullptr);
        }
        return l;
    }
};

// The largest difference of any channel between two images of one size.
int largestDifference(const gl::Image& a, const gl::Image& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int most = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(a.rgba[i + k] - b.rgba[i + k]));
    return most;
}

// With 32-bit and with 16-bit indices (the texture's copy is a quad of its own).
class StillLayers : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        PT_REQUIRE_GL_WINDOW();
        gl::GlRenderer::Options o;
        o.force16BitIndices = GetParam();
        renderer = gl::GlRenderer::create(o);
        ASSERT_NE(renderer, nullptr) << log.all();
        renderer->setViewport({0, 0, kWidth, kHeight});
    }
    sdltest::LogCapture log;
    std::unique_ptr<gl::GlRenderer> renderer;
};

INSTANTIATE_TEST_SUITE_P(Sdl, StillLayers, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Index16" : "Index32"; });

TEST_P(StillLayers, FramesOverTheCacheEqualFramesDrawnInFull) {
    Frame f;
    const engine::FrameInfo info{{0, 0}, {kWidth, kHeight}, {0, 0, 0, 255}};
    struct Step {
        const char* what;
        std::function<void()> change;
        bool overStill;  // drawn over the still layers' texture
        bool redrawn;    // that texture drawn again this frame
        int clips = -1;  // 1: that texture has a stencil, 0: none (no clip before the cut), -1: either
    };
    const Step steps[] = {
        {"the first frame", [] {}, false, false},
        {"the piece moves: the frame before shares the board", [&] { f.piece = {24, 44}; }, true, true},
        {"it moves on: the cached board serves", [&] { f.piece = {40, 20}; }, true, false},
        {"the clipped piece moves", [&] { f.clipped = {100, 210}; }, true, false},
        {"a placement: a cell changes colour", [&] { f.placedCell = 21; }, true, true},
        {"the piece moves after the placement", [&] { f.piece = {60, 25}; }, true, false},
        {"and again: the cut grows back to the piece", [&] { f.piece = {61, 25}; }, true, true},
        {"and again: served", [&] { f.piece = {62, 25}; }, true, false},
        {"the cells' texture gets new pixels", [&] { f.cell->setPixels(1, 1, {255, 255, 255, 128}); }, true, true},
        {"a dialog covers everything", [&] { f.dialog = true; }, false, false},
        {"the dialog closes", [&] { f.dialog = false; }, true, false},
        {"a clear: the placed cell empties", [&] { f.placedCell = -1; }, true, true},
        {"another viewport", [&] { renderer->setViewport({0, 0, kWidth, kHeight - 1}); }, false, false},
        {"the piece moves in it", [&] { f.piece = {62, 27}; }, true, true, 1},
        {"the board loses its clip, in a third viewport",
         [&] {
             f.boardClip = false;
             renderer->setViewport({0, 0, kWidth, kHeight - 2});
         },
         false, false},
        {"the piece moves: nothing still clips", [&] { f.piece = {62, 29}; }, true, true, 0},
        {"the board's clip comes back", [&] { f.boardClip = true; }, false, false},
        {"the piece moves: the texture gets a stencil", [&] { f.piece = {62, 31}; }, true, true, 1},
    };
    for (const Step& s : steps) {
        s.change();
        const int over = renderer->framesOverStill(), redraws = renderer->stillRedraws();
        const engine::DrawList list = f.list();
        renderer->render(list, info);
        ASSERT_TRUE(renderer->lastFrameDrawn()) << s.what;
        EXPECT_EQ(renderer->framesOverStill() - over, s.overStill ? 1 : 0) << s.what;
        EXPECT_EQ(renderer->stillRedraws() - redraws, s.redrawn ? 1 : 0) << s.what;
        if (s.clips >= 0) {
            EXPECT_EQ(renderer->stillTargetClips(), s.clips == 1) << s.what;
        }
        const gl::Image shown = renderer->readViewport();
        const gl::PixelRect v = renderer->viewport();
        const gl::Image full = renderer->renderToImage(list, info, v.width, v.height);
        EXPECT_EQ(largestDifference(shown, full), 0) << s.what << ": the frame differs from the list drawn in full";
    }
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

}  // namespace
