// Engine frame cost: one frame of a 500-node scene (sprites and colour layers
// three levels deep) with 300 running actions, through Director::mainLoop on
// the headless backend's null renderer. That is the engine's whole share of a
// frame: the main-thread queue, actions, timers and updates, the scene visit
// and the draw list; only the GPU work is missing.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/actions.h"
#include "platform/engine/director.h"
#include "platform/engine/sprite.h"

using namespace engine;

namespace {

constexpr int kGroups = 10, kPerGroup = 7, kPerChild = 6;  // 10 + 70 + 420 = 500 nodes
constexpr int kActions = 300;
constexpr float kFrame = 1.0f / 60;

struct BenchScene {
    headless::HeadlessPlatform platform;
    Ref<Scene> scene;
    int nodes = 0;

    BenchScene() {
        Director& d = platform.director();
        scene = Scene::create();
        d.runScene(scene);
        std::vector<uint8_t> pixels(32 * 32 * 4, 200);
        Ref<Texture> texture = Texture::create(32, 32, std::move(pixels));
        std::vector<Node*> drawables;
        auto drawable = [&](int i) -> Ref<Node> {
            if (i % 3 == 0) return ColorLayer::create(Color4B{40, 80, 160, 200}, Size{24, 24});
            Ref<Sprite> s = Sprite::createWithTexture(texture);
            s->setOpacity(230);
            return s;
        };
        int serial = 0;
        for (int g = 0; g < kGroups; ++g) {
            auto group = Node::create();
            group->setPosition(36.0f + 72 * g, 640);
            group->setCascadeOpacity(true);
            scene->addChild(group, g % 3);
            ++nodes;
            for (int c = 0; c < kPerGroup; ++c) {
                Ref<Node> child = drawable(serial++);
                child->setPosition(0, -420.0f + 140 * c);
                group->addChild(child, c % 2 ? -1 : 1);
                drawables.push_back(child.get());
                ++nodes;
                for (int k = 0; k < kPerChild; ++k) {
                    Ref<Node> leaf = drawable(serial++);
                    leaf->setPosition(-30.0f + 12 * k, 10.0f * (k % 3));
                    leaf->setScale(0.5f);
                    leaf->setRotation(15.0f * k);
                    child->addChild(leaf, k);
                    drawables.push_back(leaf.get());
                    ++nodes;
                }
            }
        }
        // Repeating forms, so the same 300 actions run in every measured frame.
        for (int i = 0; i < kActions; ++i) {
            Node* n = drawables[static_cast<size_t>(i) * drawables.size() / kActions];
            Ref<Action> a;
            switch (i % 4) {
                case 0: a = RepeatForever::create(RotateBy::create(2.0f, 360)); break;
                case 1:
                    a = RepeatForever::create(seq({MoveBy::create(0.8f, Vec2{12, 4}), MoveBy::create(0.8f, Vec2{-12, -4})}));
                    break;
                case 2:
                    a = RepeatForever::create(seq({FadeTo::create(0.5f, 60), FadeTo::create(0.5f, 255)}));
                    break;
                default:
                    a = RepeatForever::create(seq({Delay::create(0.2f),
                                                   eased(ScaleTo::create(0.4f, 0.7f), Ease::SineInOut),
                                                   eased(ScaleTo::create(0.4f, 0.5f), Ease::BackOut),
                                                   Call::create([] {})}));
                    break;
            }
            n->runAction(a);
        }
    }
};

void BM_EngineFrame(benchmark::State& state) {
    BenchScene b;
    Director& d = b.platform.director();
    if (b.nodes != 500 || d.actions().totalRunning() != kActions) {
        state.SkipWithError("scene is not 500 nodes with 300 actions");
        return;
    }
    for (auto _ : state) d.mainLoop(kFrame);
    state.counters["nodes"] = b.nodes;
    state.counters["actions"] = d.actions().totalRunning();
    state.counters["triangles"] = static_cast<double>(b.platform.renderer().lastTriangles);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The two halves of the frame, for finding where the time goes.
void BM_EngineUpdateOnly(benchmark::State& state) {
    BenchScene b;
    Director& d = b.platform.director();
    d.setRenderer(nullptr);  // mainLoop draws only for a renderer
    for (auto _ : state) d.mainLoop(kFrame);
}
BENCHMARK(BM_EngineUpdateOnly)->Unit(benchmark::kMicrosecond);

void BM_EngineDrawOnly(benchmark::State& state) {
    BenchScene b;
    Director& d = b.platform.director();
    for (auto _ : state) benchmark::DoNotOptimize(d.drawScene().vertices().data());
}
BENCHMARK(BM_EngineDrawOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
