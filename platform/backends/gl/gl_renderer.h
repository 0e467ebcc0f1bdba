// The OpenGL ES 2.0 renderer: executes the engine's DrawList.
//
// One draw call per Triangles command: the whole list's vertices and indices
// are uploaded once per frame into buffers that keep their size (orphaned
// each frame, grown only when a frame needs more), each command binds its
// texture (a 1x1 white one when untextured) and blend mode and draws its
// index range. Blending is straight alpha (src*a + dst*(1-a)) or additive
// (src*a + dst); the target's alpha channel stays opaque so read-backs are
// the colours seen on screen. A drawn frame first waits for the one before
// (glFinish) and ends with a glFlush: a swap that does not wait (the
// offscreen driver's) would let a software driver queue frame after frame of
// commands, and its memory with them; so one frame is in flight at most,
// drawing while the game makes the next, whatever the swap does.
//
// Work that cannot change a pixel is left out, so the image stays exactly
// the one drawn in full:
//   - render() leaves the target alone when the list, the frame and the
//     viewport equal those of the frame it drew last (lastFrameDrawn() says
//     so, and a window then keeps its image instead of swapping);
//   - outside clips, the last quad that covers the whole visible area with
//     opaque pixels (vertex alpha 255, a texture without transparent texels)
//     hides everything drawn before it: that is skipped, and the quad itself
//     is drawn without blending (fully transparent shapes never reach the
//     list: DrawList leaves them out);
//   - the still layers: when a frame starts with the same commands as the
//     one before (the backdrop, the board and its cells while a piece is
//     dragged over them), and that common start holds the covering quad and
//     more, render() draws the start into a texture of the viewport's size
//     and, while later frames start with it, copies that texture (one
//     unblended quad, texel for pixel) and draws only what follows. A frame
//     whose start differs from the texture's (a placement, a clear, new
//     texture pixels) redraws the texture at once from the start it shares
//     with the frame before, or is drawn in full when that start is too
//     short; a start made short grows back once two frames running share
//     more. A cover after the start (a dialog's backdrop) draws in full. The
//     start ends at a command boundary or between triangles of one command,
//     never inside a clip. Only on a single-sampled target with 8-bit
//     channels; a software driver may still round a few edge pixels by one
//     level when it blends into the texture rather than into the window.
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
// A large texture (over 1 MB) that every draw of a frame shows whole,
// upright, with its edges on whole pixels, at one size and at most 3/4 of its
// own on both axes (a backdrop picture made for a bigger screen than the
// window) is held at the size it is drawn at: resampled to it, each texel the
// bilinear sample GL would take from the full texture at that pixel's
// centre, so the frame shows the same pixels within a level of rounding (on
// llvmpipe, the very same). The frame's plan (before any texture is bound)
// tells the size; a frame that draws it otherwise (larger, in part as an
// atlas's sub-rectangle, between pixels, in a clip's shape, unsmoothed)
// uploads it again at full size, and one smaller size asked for by
// kShrinkFrames drawn frames running brings it back down. A large texture handed over by
// prepareTexture() waits for the frame that draws it.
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
#include <utility>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/render.h"

namespace gl {

// A rectangle of the drawable in pixels, origin at the bottom-left (GL's).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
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
        // Hold every texture at its own size, as drawn before large ones were
        // held smaller (for comparisons).
        bool fullSizeTextures = false;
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
    // the list into the viewport; does nothing when the list, frame and
    // viewport are those of the last frame drawn and nothing invalidated it.
    void render(const engine::DrawList& list, const engine::FrameInfo& frame) override;
    // Uploads the texture now (a preloaded one), not at its first frame.
    // A large one waits for the first frame that draws it (which tells the
    // size it is shown at).
    void prepareTexture(engine::Texture& texture) override;
    // Whether the last render() drew (false: the target still holds that image).
    bool lastFrameDrawn() const { return lastDrawn_; }
    // The next render() draws whatever it is given (the window lost its image).
    void invalidate() { shownValid_ = false; }
    // The context it drew with is gone (a phone's surface lost): forget its
    // GL objects without deleting them, since the same names may belong to
    // objects of the context current now. Only destruction may follow.
    void abandonContext();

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
    // Texture switches of the last drawn frame's commands.
    int lastTextureBinds() const { return textureBinds_; }
    // Of the last drawn frame: draw calls made with blending off, commands
    // left out because a later opaque quad hides them.
    int lastUnblendedDraws() const { return unblendedDraws_; }
    int lastSkippedCommands() const { return skippedCommands_; }
    // Frames render() left alone because they equalled the last one drawn.
    int framesKept() const { return framesKept_; }
    // Frames drawn over the still layers' texture, and times it was drawn.
    int framesOverStill() const { return framesOverStill_; }
    int stillRedraws() const { return stillRedraws_; }
    // Whether the still layers' texture has a stencil (only when they clip).
    bool stillTargetClips() const { return still_.target.stencil != 0; }
    int textureUploads() const { return uploads_; }
    // The size the GPU holds the texture at ({0, 0} when it holds none).
    std::pair<int, int> heldSize(const engine::Texture& texture) const;
    // Drawn frames running that show a large texture at one size smaller
    // than it is held before it is uploaded again at that size.
    static constexpr int kShrinkFrames = 30;
    bool uses32BitIndices() const { return index32_; }

private:
    struct GpuTexture {
        unsigned id = 0;
        engine::Weak<engine::Texture> owner;
        uint32_t version = 0;
        int width = 0, height = 0;  // held: the texture's size or smaller
        int wantWidth = 0, wantHeight = 0;  // the size the last plan asks for (0: the texture's own)
        int smallerFrames = 0;  // planned frames running that asked for one size less than is held
        bool smooth = true;
        bool usable = false;
        bool opaque = false;  // every texel has alpha 255
    };
    // How a frame draws one large texture: whether every draw shows it
    // whole, upright, on whole pixels and at one size; that size in pixels.
    struct TextureUse {
        engine::Texture* texture = nullptr;
        int width = 0, height = 0;
        bool whole = true;
    };
    struct Program {
        unsigned id = 0;
        int projection = -1, sampler = -1;
    };
    // A run of indices drawn with one call; base is the first vertex the
    // attribute pointers start at (non-zero only with 16-bit indices).
    struct Span {
        uint32_t offset = 0, count = 0, base = 0;
        bool opaque = false;  // drawn without blending
    };
    // The quad that hides everything drawn before it: its command and the
    // position of its first index in the list.
    struct Cover {
        size_t command = 0;
        uint32_t first = 0;
        bool found = false;
    };
    // Where a list is cut in two: commands before `command` lie wholly
    // before it; triangles before index position `index` are the first part.
    struct Cut {
        size_t command = 0;
        uint32_t index = 0;
    };
    // A part of the list: commands [firstCommand, endCommand), their
    // triangles clipped to index positions [firstIndex, endIndex).
    struct Part {
        size_t firstCommand = 0, endCommand = SIZE_MAX;
        uint32_t firstIndex = 0, endIndex = UINT32_MAX;
    };
    // An offscreen colour texture, with a stencil when clips are drawn there.
    struct Target {
        unsigned fbo = 0, color = 0, stencil = 0;
        int width = 0, height = 0;
    };
    // The still layers: the start of `list` up to `cut`, drawn into `target`.
    struct StillLayers {
        Target target;
        engine::DrawList list;
        engine::FrameInfo frame;
        PixelRect viewport;
        Cut cut;
        bool valid = false;
    };

    explicit GlRenderer(Options options);
    bool init();
    bool buildProgram(Program& program, bool stencilPass);
    // Builds the stencil program the first time it is needed.
    bool stencilProgramReady();
    void sweepTextures();
    unsigned textureFor(engine::Texture* texture);
    void upload(GpuTexture& gpu, engine::Texture& texture, int width, int height);
    // Sets the size each large texture of the list is to be held at.
    void planTextures(const engine::DrawList& list, const engine::FrameInfo& frame);
    bool opaqueTexture(engine::Texture* texture);
    Cover findCover(const engine::DrawList& list, const engine::FrameInfo& frame);
    // How far two lists draw the same: the last cut outside clips before
    // their first difference.
    static Cut commonStart(const engine::DrawList& a, const engine::DrawList& b);
    // An RGBA8 texture to draw into, with a stencil for clips unless told
    // none will be drawn there.
    static bool makeTarget(Target& target, int width, int height, bool withStencil = true);
    static void deleteTarget(Target& target);
    // Whether the cached still layers start this list (rebuilt when the
    // frame before agreed with it); the cut to draw from, if so.
    bool useStillLayers(const engine::DrawList& list, const engine::FrameInfo& frame, const Cover& cover,
                        Cut& cut);
    void draw(const engine::DrawList& list, const engine::FrameInfo& frame);
    void startFrame();  // sweeps textures, resets the frame's counts
    // Viewport, clear and projection; false when the frame shows nothing.
    bool beginTarget(const engine::FrameInfo& frame);
    void uploadVertices(const engine::DrawList& list, const engine::FrameInfo& frame);
    void prepare(const engine::DrawList& list, const Part& part, const Cover& cover);
    // Runs a list's commands from the cover on: triangles, and the clips
    // (stencil levels) they open and close.
    struct CommandRun;
    void runCommands(const engine::DrawList& list, const Part& part);
    void drawTriangles(const engine::DrawCommand& cmd, size_t index, CommandRun& run);
    void beginClip(const engine::DrawCommand& cmd, CommandRun& run);
    void endClipShape(CommandRun& run);
    void popClip(CommandRun& run);
    void applyStencil(const CommandRun& run);
    void stencilQuad(int ref, unsigned op, CommandRun& run);
    void drawStill();
    void addSpans(size_t command, uint32_t first, const uint32_t* idx, uint32_t from, uint32_t to,
                  bool opaque);
    void uploadBuffer(unsigned target, unsigned& capacity, const void* data, size_t bytes,
                      const void* tail, size_t tailBytes);
    void bindVertices(uint32_t base);
    void drawSpans(size_t command);
    void drawFullQuad();
    void drawQuad(const Span& quad);
    void useProgram(const Program& program);
    void logOnce(const std::string& what);

    Options options_;
    Program drawProgram_, stencilProgram_;
    bool stencilFailed_ = false;
    int framesDrawn_ = 0;  // by render()
    const Program* current_ = nullptr;
    unsigned vertexBuffer_ = 0, indexBuffer_ = 0, whiteTexture_ = 0;
    unsigned vertexCapacity_ = 0, indexCapacity_ = 0;  // bytes
    bool index32_ = false;
    int maxTextureSize_ = 0;
    PixelRect viewport_;
    std::unordered_map<uint64_t, GpuTexture> textures_;  // by Texture::serial()
    std::vector<TextureUse> uses_;  // the frame's plan of its large textures

    // Per-frame plan.
    std::vector<Span> spans_;
    std::vector<std::pair<uint32_t, uint32_t>> commandSpans_;  // [begin, end) into spans_
    std::vector<uint16_t> indices16_;
    Span fullQuad_, stillQuad_;  // the visible area: for stencil passes, the still layers' copy
    size_t firstCommand_ = 0;  // commands before it are hidden by the cover
    uint32_t boundBase_ = UINT32_MAX;

    // The last frame drawn by render().
    engine::DrawList shown_;
    engine::FrameInfo shownFrame_;
    PixelRect shownViewport_;
    bool shownValid_ = false;
    bool lastDrawn_ = false;
    float projection_[16] = {};
    StillLayers still_;
    int longerFrames_ = 0;  // frames running whose start with the one before outgrew the cut
    bool exactCopies_ = false;  // the target is single-sampled RGBA8/RGB8

    int drawCalls_ = 0;
    int unblendedDraws_ = 0;
    int textureBinds_ = 0;
    int skippedCommands_ = 0;
    int framesKept_ = 0;
    int framesOverStill_ = 0;
    int stillRedraws_ = 0;
    int uploads_ = 0;
    std::unordered_set<std::string> reported_;  // faults already logged
};

}  // namespace gl
