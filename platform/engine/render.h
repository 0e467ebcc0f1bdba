// The render interface. Visiting the scene graph turns nodes into a DrawList:
// triangles already transformed into world design units (y-up), with colour
// and an optional texture, batched while texture and blending stay the same,
// and stencil commands for clipping. A backend's Renderer executes the list;
// the scene never touches a graphics API.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/texture.h"

namespace engine {

struct Vertex {
    float x, y;  // world design units
    float u, v;  // texture coordinates (0..1, v down the image)
    uint8_t r, g, b, a;
};

enum class Blend : uint8_t {
    Alpha,     // straight alpha: src * a + dst * (1 - a)
    Additive,  // src * a + dst
};

struct DrawCommand {
    enum class Kind : uint8_t {
        Triangles,     // draw indices [first, first + count) of the list
        StencilBegin,  // following triangles write the stencil only
        StencilEnd,    // following triangles draw where the stencil allows
        StencilPop,    // drop the innermost stencil
    };
    Kind kind = Kind::Triangles;
    Texture* texture = nullptr;  // null: untextured (vertex colour only)
    Blend blend = Blend::Alpha;
    bool inverted = false;       // StencilBegin: draw outside the shapes instead
    bool textureSmooth = true;   // the texture's filtering and version when drawn
    uint32_t textureVersion = 0;
    uint32_t first = 0, count = 0;

    bool operator==(const DrawCommand&) const = default;
};

class DrawList {
public:
    void clear();
    // Shapes whose every vertex is fully transparent are left out: they change
    // no pixel, and a stencil counts only visible pixels.
    // Adds a quad (corners in world units, in order bottom-left, bottom-right,
    // top-right, top-left) with texture coordinates of the same corners.
    void addQuad(const Vec2 corners[4], const Vec2 uvs[4], Color4B color, Texture* texture,
                 Blend blend = Blend::Alpha);
    // Adds triangles; indices are relative to the first of `verts`.
    void addTriangles(const Vertex* verts, size_t vertCount, const uint16_t* indices,
                      size_t indexCount, Texture* texture, Blend blend = Blend::Alpha);
    void beginStencil(bool inverted);
    void endStencil();
    void popStencil();

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    size_t triangleCount() const { return indices_.size() / 3; }
    // Whether the two lists draw the same pixels into the same frame: the same
    // vertices, indices and commands, with the same textures at the same
    // versions. A renderer uses it to leave an unchanged frame as it is.
    bool sameAs(const DrawList& other) const;

private:
    DrawCommand& batchFor(Texture* texture, Blend blend);
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawCommand> commands_;
    std::vector<Ref<Texture>> textures_;  // referenced textures, alive until the next clear()
};

// What a frame shows: the visible part of the design space and the colour of
// the bars around it.
struct FrameInfo {
    Vec2 visibleOrigin;  // design units
    Size visibleSize;    // design units
    Color4B clearColor{0, 0, 0, 255};

    bool operator==(const FrameInfo&) const = default;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const DrawList& list, const FrameInfo& frame) = 0;
    // A texture that will be drawn soon (preloaded): a renderer may make its
    // own copy now rather than at the first frame that draws it.
    virtual void prepareTexture(Texture& texture) { (void)texture; }
};

}  // namespace engine
