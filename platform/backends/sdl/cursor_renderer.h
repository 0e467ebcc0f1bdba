// The keyboard finger's cursor, drawn over every frame while it is shown.
//
// A renderer in front of the GL renderer: with no cursor it hands each frame
// straight on; with one it draws the frame's list plus a ring (white with a
// dark edge, readable on every screen of the game) at the cursor. The scene
// never sees the cursor, so it cannot be covered, touched or dumped.
// Owns the GL renderer it draws with; main thread only.
#pragma once

#include <memory>
#include <optional>

#include "platform/backends/gl/gl_renderer.h"
#include "platform/engine/render.h"

namespace sdl {

class CursorRenderer : public engine::Renderer {
public:
    explicit CursorRenderer(std::unique_ptr<gl::GlRenderer> inner) : inner_(std::move(inner)) {}
    gl::GlRenderer& gl() { return *inner_; }

    // Where the cursor is, in world design units (y-up); nothing hides it.
    void setCursor(std::optional<engine::Vec2> world) { cursor_ = world; }
    const std::optional<engine::Vec2>& cursor() const { return cursor_; }

    void render(const engine::DrawList& list, const engine::FrameInfo& frame) override;
    // Preloaded textures go on to the GL renderer, which uploads them now.
    void prepareTexture(engine::Texture& texture) override { inner_->prepareTexture(texture); }

    // Adds the cursor's ring at `at` (world units) to a list.
    static void addCursor(engine::DrawList& list, engine::Vec2 at);

private:
    std::unique_ptr<gl::GlRenderer> inner_;
    std::optional<engine::Vec2> cursor_;
    engine::DrawList withCursor_;
};

}  // namespace sdl
