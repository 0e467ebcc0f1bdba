// The OpenGL ES 2.0 renderer: executes the engine's DrawList.
//
// One draw call per Triangles command: the whole list's vertices and indices
// are uploaded once per frame, each command binds its texture (a 1x1 white
// one when untextured) and blend mode and draws its index range. Blending is
// straight alpha (src*a + dst*(1-a)) or additive (src*a + dst); the target's
// alpha channel stays opaque so read-backs are the colours seen on screen.
//
// Clipping uses the stencil buffer by levels. A clip at depth d (1 = outermost)
// leaves exactly the pixels its children may draw on at stencil value d:
//   StencilBegin           shapes that follow only write the stencil:
//                          normal: pixels at d-1 inside a shape become d;
//                          inverted: first every pixel at d-1 becomes d, then
//                          pixels at d inside a shape go back to d-1.
//   StencilEnd             following triangles draw where stencil == d.
//   StencilPop             pixels at d go back to d-1 (a cleared stencil at 0).
// Shape pixels with (almost) no alpha do not count, so a sprite stencil clips
// to its visible part.
//
// Textures are uploaded from engine::Texture the first time a list draws them
// and again when Texture::version() changes; each GPU copy keeps a Weak to its
// texture and is deleted on the next frame after the texture is destroyed.
//
// Bad lists (indices past the vertices, ranges past the indices, unbalanced
// stencil commands) are logged once and the offending command skipped.
//
// Needs a current GL ES 2 context for its whole life, destruction included;
// it owns no window. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/render.h"

namespace sdl {

// A rectangle of the drawable in pixels, origin at the bottom-left (GL's).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// An RGBA8 image, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Pixel at (x, y), y from the top.
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class GlRenderer : public engine::Renderer {
public:
    struct Options {
        // Use 16-bit indices even when 32-bit ones are supported (tests the
        // path taken on GPUs without OES_element_index_uint).
        bool force16BitIndices = false;
    };
    // Null (and an error in the log) when the shaders cannot be built.
    static std::unique_ptr<GlRenderer> create();
    static std::unique_ptr<GlRenderer> create(Options options);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The part of the bound framebuffer the visible design area maps to.
    void setViewport(PixelRect viewport) { viewport_ = viewport; }
    PixelRect viewport() const { return viewport_; }

    // Clears the whole framebuffer with the frame's clear colour and draws
    // the list into the viewport.
    void render(const engine::DrawList& list, const engine::FrameInfo& frame) override;

    // Draws the list into an offscreen target of width x height pixels and
    // reads it back; an empty image (and a logged error) when the target
    // cannot be made. Leaves the bound framebuffer and viewport as they were.
    Image renderToImage(const engine::DrawList& list, const engine::FrameInfo& frame, int width,
                        int height);
    // Reads the viewport of the bound framebuffer.
    Image readViewport() const;

    // --- For tests and benchmarks ---
    size_t gpuTextureCount() const { return textures_.size(); }
    int lastDrawCalls() const { return drawCalls_; }
    int textureUploads() const { return uploads_; }
    bool uses32BitIndices() const { return index32_; }

private:
    struct GpuTexture {
        unsigned id = 0;
        engine::Weak<engine::Texture> owner;
        uint32_t version = 0;
        int width = 0, height = 0;
        bool smooth = true;
        bool usable = false;
    };
    struct Program {
        unsigned id = 0;
        int projection = -1, sampler = -1;
    };
    // A run of indices drawn with one call; base is the first vertex the
    // attribute pointers start at (non-zero only with 16-bit indices).
    struct Span {
        uint32_t offset = 0, count = 0, base = 0;
    };

    explicit GlRenderer(Options options);
    bool init();
    bool buildProgram(Program& program, bool stencilPass);
    void sweepTextures();
    unsigned textureFor(engine::Texture* texture);
    void upload(GpuTexture& gpu, const engine::Texture& texture);
    void prepare(const engine::DrawList& list, const engine::FrameInfo& frame);
    void bindVertices(uint32_t base);
    void drawSpans(size_t command);
    void drawFullQuad();
    void useProgram(const Program& program);
    void logOnce(const std::string& what);

    Options options_;
    Program drawProgram_, stencilProgram_;
    const Program* current_ = nullptr;
    unsigned vertexBuffer_ = 0, indexBuffer_ = 0, whiteTexture_ = 0;
    bool index32_ = false;
    int maxTextureSize_ = 0;
    PixelRect viewport_;
    std::unordered_map<uint64_t, GpuTexture> textures_;  // by Texture::serial()

    // Per-frame plan.
    std::vector<Span> spans_;
    std::vector<std::pair<uint32_t, uint32_t>> commandSpans_;  // [begin, end) into spans_
    std::vector<uint16_t> indices16_;
    Span fullQuad_;
    uint32_t boundBase_ = UINT32_MAX;
    float projection_[16] = {};

    int drawCalls_ = 0;
    int uploads_ = 0;
    std::unordered_set<std::string> reported_;  // faults already logged
};

}  // namespace sdl
