// DrawList building and batching.
#include "platform/engine/render.h"

#include <algorithm>
#include <cstring>

namespace engine {

// Shapes are appended to shared vertex and index arrays, and batchFor decides whether they extend
// the last command or open a new one. Stencil commands go into the same list, so their position
// among the triangles matters and each one ends the current batch. The held texture references
// keep the commands' raw pointers valid until clear().
void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    textures_.clear();
}

// Looks only at the last command, since merging further back would change the drawing order. The
// returned reference is good only until another command is added.
DrawCommand& DrawList::batchFor(Texture* texture, Blend blend) {
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        if (last.kind == DrawCommand::Kind::Triangles && last.texture == texture &&
            last.blend == blend)
            return last;
    }
    if (texture && (textures_.empty() || textures_.back().get() != texture))
        textures_.push_back(Ref<Texture>(texture));
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Triangles;
    cmd.texture = texture;
    cmd.blend = blend;
    if (texture) {
        // Copied so that sameAs notices a texture that changed behind the same pointer.
        cmd.textureSmooth = texture->smooth();
        cmd.textureVersion = texture->version();
    }
    cmd.first = static_cast<uint32_t>(indices_.size());
    commands_.push_back(cmd);
    return commands_.back();
}

void DrawList::addQuad(const Vec2 corners[4], const Vec2 uvs[4], Color4B c, Texture* texture,
                       Blend blend) {
    if (c.a == 0) return;  // changes no pixel, blended or as a stencil shape
    DrawCommand& cmd = batchFor(texture, blend);
    uint32_t base = static_cast<uint32_t>(vertices_.size());
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, c.r, c.g, c.b, c.a});
    // Two triangles sharing the diagonal from corner 0 to corner 2; with base 4 they are 4, 5, 6
    // and 4, 6, 7.
    const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
    cmd.count += 6;
}

void DrawList::addTriangles(const Vertex* verts, size_t vertCount, const uint16_t* indices,
                            size_t indexCount, Texture* texture, Blend blend) {
    // Also true for zero vertices, so an empty call opens no command.
    if (std::all_of(verts, verts + vertCount, [](const Vertex& v) { return v.a == 0; })) return;
    DrawCommand& cmd = batchFor(texture, blend);
    uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), verts, verts + vertCount);
    // Rebased onto the whole list: after 8 earlier vertices, index 2 becomes 10.
    for (size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    cmd.count += static_cast<uint32_t>(indexCount);
}

bool DrawList::sameAs(const DrawList& o) const {
    // Vertex structs have no padding (4 floats and 4 bytes), so bytes compare.
    static_assert(sizeof(Vertex) == 4 * sizeof(float) + 4);
    // The sizes must match first, or memcmp could read past the shorter array.
    return vertices_.size() == o.vertices_.size() && indices_ == o.indices_ &&
           commands_ == o.commands_ &&
           (vertices_.empty() ||
            std::memcmp(vertices_.data(), o.vertices_.data(), vertices_.size() * sizeof(Vertex)) == 0);
}

void DrawList::beginStencil(bool inverted) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::StencilBegin;
    cmd.inverted = inverted;
    commands_.push_back(cmd);
}

void DrawList::endStencil() {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::StencilEnd;
    commands_.push_back(cmd);
}

void DrawList::popStencil() {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::StencilPop;
    commands_.push_back(cmd);
}

}  // namespace engine
