// Compiling a particle record into what the simulation and drawing read.
#include "particles/emitter_options.h"

#include <algorithm>
#include <cmath>

#include "particles/extend_particle_data_manager.h"
#include "platform/engine/log.h"

// Turns one particle record into the flat options an emitter reads each frame.
// compileEmitterOptions samples every time line of a known type through SampledLine::from, then
// picks the blend mode, the texture and the cells or timed sequence cut from it. The picture comes
// from the first source that matches: packed table, sequence, clip grid, plain file. The soft dot
// stands in whenever no texture results, so the returned options hold a texture even without a
// manager.
SampledLine SampledLine::from(const TimeLineData& line) {
    SampledLine s;
    s.present = !line.points.empty();
    s.variance = line.variance;
    s.period = line.period;
    if (!s.present) return s;
    std::vector<std::pair<float, float>> pts = line.points;
    // The stable sort keeps points that share a time in record order. Samples up to that time lead
    // to the first of them and samples after it start from the last, which makes a step.
    std::stable_sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    s.constant = pts.size() == 1;
    for (int i = 0; i < kSamples; ++i) {
        const float t = static_cast<float>(i) / (kSamples - 1);
        float v;
        if (t <= pts.front().first) {
            v = pts.front().second;
        } else if (t >= pts.back().first) {
            v = pts.back().second;
        } else {
            // Finds the first point at or after t, so a lies before t and b at or after it. With
            // points (0.2, 10) and (0.6, 30), sample 21 has t = 21/63 = 0.333 and gets 10 + 20 *
            // 0.133 / 0.4 = 16.67.
            size_t k = 1;
            while (k < pts.size() && pts[k].first < t) ++k;
            const auto& a = pts[k - 1];
            const auto& b = pts[k];
            const float span = b.first - a.first;
            v = span <= 0 ? b.second : a.second + (b.second - a.second) * (t - a.first) / span;
        }
        s.values[static_cast<size_t>(i)] = v;
    }
    return s;
}

float EmitterOptions::defaultValue(int type) {
    switch (type) {
        case kLineEmissionRate: return 0;  // unused: the rate defaults to count / life
        case kLineLife: return 1;
        case kLineSpeed: return 100;
        case kLineDirection: return 90;
        case kLineSize: return 32;
        case kLineRed:
        case kLineGreen:
        case kLineBlue:
        case kLineAlpha: return 255;
        case kLineAspect: return 1;
        default: return 0;
    }
}

// The source factor is ignored, so two records that differ in it alone are drawn the same way.
engine::Blend blendModeFor(BlendFactor, BlendFactor dst) {
    return dst == BlendFactor::One ? engine::Blend::Additive : engine::Blend::Alpha;
}

engine::Ref<engine::Texture> softDotTexture() {
    static engine::Ref<engine::Texture> dot = [] {
        constexpr int n = 32;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Measures from the pixel's centre, scaled so the image edge is at 1. Pixel (16,
                // 16) has dx = dy = 0.031, r = 0.044 and alpha 0.956 squared, stored as 233; the
                // corners have r above 1 and get 0.
                const float dx = (x + 0.5f - n / 2.0f) / (n / 2.0f), dy = (y + 0.5f - n / 2.0f) / (n / 2.0f);
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = r >= 1 ? 0 : (1 - r) * (1 - r);
                uint8_t* p = &px[static_cast<size_t>((y * n + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(std::lround(a * 255));
            }
        return engine::Texture::create(n, n, std::move(px));
    }();
    return dot;
}

EmitterOptions compileEmitterOptions(const ParticleData& d, const ExtendParticleDataManager* m) {
    EmitterOptions o;
    // Types outside the table are dropped here, because the type is used directly as an array
    // index.
    for (const auto& [type, line] : d.timeLines)
        if (type >= 0 && type < kLineTypeCount) o.lines[static_cast<size_t>(type)] = SampledLine::from(line);
    o.blend = blendModeFor(d.srcBlend, d.dstBlend);
    o.cellsInOrder = d.clipOrder == 1;
    o.sequenceOverLife = d.extraFlags[2];
    if (m) {
        // A packed name that is set but not in the tables gives null and falls through to the
        // sources below, which are looked up by frame name.
        if (const PackedTextureData* packed = d.packedName.empty() ? nullptr : m->getPackedData(d.packedName)) {
            o.texture = m->textureFor(packed->texture);
            auto addFrame = [&](const std::vector<PackedRect>& rects) {
                for (const PackedRect& r : rects)
                    o.cells.push_back({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                                       static_cast<float>(r.height)});
            };
            // A known frame name limits the cells to that frame's rectangles; an unknown or empty
            // one offers the rectangles of all frames.
            auto f = packed->frames.find(d.frameName);
            if (f != packed->frames.end()) addFrame(f->second);
            else
                for (const auto& [name, rects] : packed->frames) addFrame(rects);
            o.textureMode = TextureMode::Cells;
        } else if (const DynamicTextureData* seq = m->getParticleDynamicTextrueData(d.frameName)) {
            o.texture = m->textureFor(seq->texture);
            if (o.texture && seq->columns > 0) {
                // Sequence cells are square, with the side taken from the width. A 256 x 200 image
                // with 4 columns gives side 64, 3 whole rows and 12 cells; an image lower than one
                // cell still counts as one row.
                const float cell = static_cast<float>(o.texture->width()) / seq->columns;
                const int rows = std::max(1, static_cast<int>(o.texture->height() / cell));
                const int cells = seq->columns * rows;
                for (int i = 0; i < cells; ++i)
                    o.cells.push_back({(i % seq->columns) * cell, static_cast<float>(i / seq->columns) * cell, cell, cell});
                float t = 0;
                for (const auto& [index, hold] : seq->frames) {
                    // Holds are thousandths of a second, raised to at least 1 so that end times
                    // keep rising. Holds of 100 and 50 are stored as end times 0.1 and 0.15.
                    t += std::max<int16_t>(hold, 1) / 1000.0f;
                    o.sequence.emplace_back(std::clamp<int>(index, 0, cells - 1), t);
                }
                o.sequenceLength = t;
                o.sequenceLoop = seq->loop;
                o.textureMode = o.sequence.empty() ? TextureMode::Whole : TextureMode::Sequence;
            }
        } else if (const ClipTextureData* clip = m->getParticleClipTextureData(d.frameName)) {
            o.texture = m->textureFor(clip->texture);
            if (o.texture && clip->columns > 0 && clip->rows > 0) {
                const float w = static_cast<float>(o.texture->width()) / clip->columns;
                const float h = static_cast<float>(o.texture->height()) / clip->rows;
                // Both loops stop at 4096 cells, which bounds the memory a record with huge counts
                // can take. A 100 x 100 grid keeps its first 4096 cells in row order.
                for (int r = 0; r < clip->rows && o.cells.size() < 4096; ++r)
                    for (int c = 0; c < clip->columns && o.cells.size() < 4096; ++c)
                        o.cells.push_back({c * w, r * h, w, h});
                o.textureMode = TextureMode::Cells;
            }
        } else if (!d.textureFile.empty()) {
            o.texture = m->textureFor(d.textureFile);
        }
    }
    if (o.textureMode == TextureMode::Cells && o.cells.empty()) o.textureMode = TextureMode::Whole;
    // Must follow the texture choice above: cells measured on an image that did not load mean
    // nothing on the dot, so they are cleared and the mode goes back to Whole.
    if (!o.texture) {
        o.texture = softDotTexture();
        o.textureMode = TextureMode::Whole;
        o.cells.clear();
    }
    return o;
}
