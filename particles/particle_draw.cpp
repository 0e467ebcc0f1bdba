// Drawing an emitter's particles as textured quads.
#include <cmath>

#include "particles/particle_system_extend.h"
#include "platform/engine/render.h"

// Works out each particle's look at draw time from its age, its life and the offsets stored per
// time line, and changes no particle. Dead, fully faded and zero-sized ones are skipped before any
// corner is computed.
void ParticleSystemQuadExtend::draw(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                                    engine::Color3B color) {
    if (liveCount_ == 0 || !particleData_) return;
    const EmitterOptions& o = *options_;
    engine::Texture* tex = o.texture.get();
    // With no texture the size counts as 1 x 1, so the default cell still gives texture
    // coordinates 0 to 1 and the divisions below never meet zero.
    const float tw = tex ? static_cast<float>(tex->width()) : 1, th = tex ? static_cast<float>(tex->height()) : 1;
    const bool worldSpace = particleData_->worldSpace;
    const float nodeAlpha = opacity / 255.0f;
    for (const Particle& p : particles_) {
        if (!p.alive) continue;
        const float t = p.age / p.life;
        auto line = [&](int type) { return o.lifeValue(type, t, p.age, p.offset[static_cast<size_t>(type)]); };
        const float alpha = std::clamp(line(kLineAlpha), 0.0f, 255.0f) * nodeAlpha;
        // The limit is on the 0..255 scale after node opacity: a line value of 100 under opacity 1
        // gives 0.39 and is dropped.
        if (alpha < 0.5f) continue;
        const float size = line(kLineSize);
        if (size <= 0) continue;
        // Texture cell.
        engine::Rect cell{0, 0, tw, th};
        if (o.textureMode == TextureMode::Cells) {
            cell = o.cells[static_cast<size_t>(p.cell) % o.cells.size()];
        } else if (o.textureMode == TextureMode::Sequence) {
            float at = o.sequenceOverLife ? t * o.sequenceLength : p.age;
            if (o.sequenceLoop && o.sequenceLength > 0) at = std::fmod(at, o.sequenceLength);
            // Each entry's second value is the time its frame ends, counted from the start of the
            // sequence. With ends 0.1 and 0.3, a time of 0.2 picks entry 1; past the last end the
            // last frame stays.
            size_t k = 0;
            while (k + 1 < o.sequence.size() && at >= o.sequence[k].second) ++k;
            cell = o.cells[static_cast<size_t>(o.sequence[k].first) % o.cells.size()];
        }
        // Keeps the cell's proportions: a 64 x 32 cell gives 0.5, so size 100 with an aspect line
        // of 1 draws 100 x 50.
        const float cellAspect = cell.size.width > 0 ? cell.size.height / cell.size.width : 1;
        const float hw = size / 2, hh = size * line(kLineAspect) * cellAspect / 2;
        const float rad = -engine::degToRad(p.rotation);
        const float c = std::cos(rad), s = std::sin(rad);
        const engine::Vec2 ax{c * hw, s * hw}, ay{-s * hh, c * hh};
        engine::Vec2 corners[4] = {p.pos - ax - ay, p.pos + ax - ay, p.pos + ax + ay, p.pos - ax + ay};
        if (!worldSpace)
            for (auto& k : corners) k = world.transformPoint(k);
        float u0 = cell.origin.x / tw, u1 = (cell.origin.x + cell.size.width) / tw;
        float v0 = cell.origin.y / th, v1 = (cell.origin.y + cell.size.height) / th;
        if (p.flipX) std::swap(u0, u1);
        if (p.flipY) std::swap(v0, v1);
        // Corners run bottom-left, bottom-right, top-right, top-left with y up, while cells count
        // y down, so the first two take v1.
        const engine::Vec2 uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        auto channel = [&](int type, uint8_t node) {
            return static_cast<uint8_t>(std::clamp(line(type), 0.0f, 255.0f) * node / 255.0f);
        };
        const engine::Color4B col{channel(kLineRed, color.r), channel(kLineGreen, color.g), channel(kLineBlue, color.b),
                                  static_cast<uint8_t>(alpha)};
        list.addQuad(corners, uvs, col, tex, o.blend);
    }
}
