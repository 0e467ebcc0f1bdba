// The particle runtime at 10,000 live particles (five emitters of 2,000,
// additive soft dots spread over the screen, moving under gravity, with size,
// colour and alpha time lines), on the headless backend unless noted:
//
//   BM_ParticleFrame        one whole frame: the emitters' updates and the
//                           draw list built by visiting the scene (the goal:
//                           at most 2 ms in a release build)
//   BM_ParticleUpdate       the emitters' updates alone
//   BM_ParticleDrawList     the draw list alone
//   BM_ParticleGlRender     that draw list executed by the desktop GL
//                           renderer on SDL's offscreen driver, to glFinish
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>

#include "bench/goal.h"
#include "particles/extend_particle_data_manager.h"
#include "particles/particle_group.h"
#include "particles/particle_layer.h"
#include "particles/particle_system_extend.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sdl/window.h"
#include "platform/engine/director.h"
#include "platform/engine/scene.h"

namespace {

constexpr int kEmitters = 5, kPerEmitter = 2000;

TimeLineData line(int type, std::vector<std::pair<float, float>> points, float variance = 0) {
    return {static_cast<int16_t>(type), variance, 0, std::move(points)};
}

// A running scene holding one group whose emitters are full.
struct TenThousand {
    headless::HeadlessPlatform platform;
    engine::Ref<ExtendParticleDataManager> manager;
    engine::Ref<ParticleGroup> group;

    TenThousand() {
        ParticleTables t;
        ParticleGroupEditorData g;
        g.name = "g";
        ParticleLayerEditorData l;
        l.name = "l";
        for (int i = 0; i < kEmitters; ++i) {
            const std::string name = "e" + std::to_string(i);
            ParticleEmitterEditorData e;
            e.name = name;
            e.namePath = "g\\l\\" + name;
            e.x = 120.0f * i - 240;
            l.emitters[name] = e;
            ParticleData d;
            d.namePath = e.namePath;
            d.totalParticles = kPerEmitter;
            d.emissionMode = 1;
            d.duration = -1;
            d.spawnShape = 0;
            d.dstBlendCode = 1;
            d.dstBlend = BlendFactor::One;
            d.timeLines[kLineLife] = line(kLineLife, {{0, 1000}});
            d.timeLines[kLineSpeed] = line(kLineSpeed, {{0, 20}}, 15);
            d.timeLines[kLineDirection] = line(kLineDirection, {{0, 90}}, 180);
            d.timeLines[kLineGravityY] = line(kLineGravityY, {{0, -1}});
            d.timeLines[kLineSpawnWidth] = line(kLineSpawnWidth, {{0, 120}});
            d.timeLines[kLineSpawnHeight] = line(kLineSpawnHeight, {{0, 1200}});
            d.timeLines[kLineSize] = line(kLineSize, {{0, 14}, {1, 6}});
            d.timeLines[kLineGreen] = line(kLineGreen, {{0, 255}, {1, 80}});
            d.timeLines[kLineAlpha] = line(kLineAlpha, {{0, 255}, {1, 0}});
            t.particles[d.namePath] = d;
        }
        g.layers["l"] = l;
        t.groups["g"] = g;
        ParticleDebugShowOpacity = 0;
        manager = ExtendParticleDataManager::createWithTables(t, "");
        auto scene = engine::Scene::create();
        platform.director().runScene(scene);
        group = manager->createParticleGroupByName("g");
        group->setPosition(360, 640);
        scene->addChild(group);
        platform.frame();
    }
    int live() const {
        int n = 0;
        for (const auto& [name, e] : group->getParticleLayer("l")->emitters) n += e->particleCount();
        return n;
    }
};

void BM_ParticleFrame(benchmark::State& state) {
    TenThousand w;
    for (auto _ : state) w.platform.frame();
    state.counters["particles"] = w.live();
    state.counters["triangles"] = static_cast<double>(w.platform.renderer().lastTriangles);
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

void BM_ParticleUpdate(benchmark::State& state) {
    TenThousand w;
    for (auto _ : state) w.platform.director().scheduler().update(1.0f / 60);
    state.counters["particles"] = w.live();
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticleDrawList(benchmark::State& state) {
    TenThousand w;
    for (auto _ : state) benchmark::DoNotOptimize(w.platform.director().drawScene().vertices().data());
    state.counters["quads"] = static_cast<double>(w.platform.director().drawList().triangleCount() / 2);
}
BENCHMARK(BM_ParticleDrawList)->Unit(benchmark::kMicrosecond);

void BM_ParticleGlRender(benchmark::State& state) {
    const sdl::WindowOptions o = sdl::WindowOptions::offscreenDesign();
    std::string error;
    auto window = sdl::Window::create(o, error);
    if (!window) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto renderer = gl::GlRenderer::create();
    renderer->setViewport({0, 0, 720, 1280});
    TenThousand w;
    const engine::DrawList& list = w.platform.director().drawScene();
    const engine::FrameInfo frame{{0, 0}, {720, 1280}, {16, 22, 38, 255}};
    for (auto _ : state) {
        renderer->invalidate();  // the same list again would be kept, not drawn
        renderer->render(list, frame);
        glFinish();
    }
    state.counters["quads"] = static_cast<double>(list.triangleCount() / 2);
    state.counters["draw_calls"] = renderer->lastDrawCalls();
    renderer.reset();
}
BENCHMARK(BM_ParticleGlRender)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithGoals(argc, argv, {{"BM_ParticleFrame", 2, benchmark::kMillisecond}});
}
