// Heap allocations the game's own code makes per frame in steady play.
//
// Every malloc, calloc and realloc is counted (operator new reaches malloc,
// and so do SQLite, the image decoders and mpg123) while Director::mainLoop
// runs the whole game on the headless backend: the application starts as on
// a device, the loading screen runs its 3 s and opens the classic scene
// (tutorial done). The headless renderer only counts, so what is counted is
// the game, the UI toolkit and the engine: scheduler, actions, tweens, the
// scene visit and the draw list, never a GL driver. In a sanitized build,
// whose allocator is the sanitizer's, only operator new is counted.
//
//   BM_FrameAllocsIdle     frames of the classic scene with nothing moving
//   BM_FrameAllocsDrag     frames of a piece carried about the board
//   BM_FrameAllocsPlay     frames of play: pieces dropped on the board, the
//                          clears, tray refills and animations that follow
// Reported as allocs_per_frame, with the goal (at most 10) beside it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/app_lifecycle.h"
#include "bench/goal.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocs{0};

void count() {
    if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kCounted = "operator new (a sanitized build: its malloc is the sanitizer's)";

namespace {
void* counted(std::size_t n) {
    count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* countedAligned(std::size_t n, std::align_val_t a) {
    count();
    const std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new(std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#else
constexpr const char* kCounted = "malloc, calloc and realloc (operator new included)";

// The C library's own allocator under the names the program's malloc hides.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    count();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}
#endif

namespace {

constexpr double kGoal = 10;

struct Game {
    headless::HeadlessPlatform platform;
    Game() {
        engine::log::setSink([](engine::log::Level, const std::string&, const std::string&) {});
        platform.store().setInt("teachIndex", 5);  // no tutorial: the board stands still
        platform.start(AppLifecycle::install());
        platform.advance(3.5);  // the loading screen, then the classic scene
    }
    ~Game() { AppLifecycle::uninstall(); }
};

// Runs `frames` frames through `step` (which runs one frame) and counts.
template <class Step>
double allocsPerFrame(int frames, Step step) {
    g_allocs = 0;
    g_counting = true;
    for (int i = 0; i < frames; ++i) step(i);
    g_counting = false;
    return static_cast<double>(g_allocs.load()) / frames;
}

void report(benchmark::State& state, double perFrame, const char* what) {
    state.counters["allocs_per_frame"] = perFrame;
    bench::goalAtMost(std::string("allocations per frame, ") + what + ", counting " + kCounted, perFrame, kGoal,
                      "per frame");
}

void BM_FrameAllocsIdle(benchmark::State& state) {
    Game game;
    game.platform.advance(2);  // settled
    double perFrame = 0;
    for (auto _ : state) perFrame = allocsPerFrame(120, [&](int) { game.platform.frame(); });
    report(state, perFrame, "idle");
}
BENCHMARK(BM_FrameAllocsIdle)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_FrameAllocsDrag(benchmark::State& state) {
    Game game;
    auto& p = game.platform;
    // Lift the middle piece and carry it over the board, back and forth.
    p.touchDown(0, {360, 1210});
    p.touchMove(0, {360, 900});
    p.frame();
    double perFrame = 0;
    for (auto _ : state)
        perFrame = allocsPerFrame(120, [&](int i) {
            const float t = static_cast<float>(i % 60) / 60;
            p.touchMove(0, {150 + 420 * t, 300 + 500 * t});
            p.frame();
        });
    p.touchUp(0, {150, 300});
    report(state, perFrame, "drag");
}
BENCHMARK(BM_FrameAllocsDrag)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_FrameAllocsPlay(benchmark::State& state) {
    Game game;
    auto& p = game.platform;
    double perFrame = 0;
    int drop = 0;
    // Every 40 frames a piece of the tray is dragged to a spot on the board
    // (a drop that does not fit goes back to the tray; either is play).
    for (auto _ : state)
        perFrame = allocsPerFrame(400, [&](int i) {
            const int phase = i % 40;
            const float slot = 120.0f + 240.0f * static_cast<float>(drop % 3);
            const engine::Vec2 target{140.0f + 63.0f * static_cast<float>((drop * 3) % 8),
                                      250.0f + 63.0f * static_cast<float>((drop * 5) % 13)};
            if (phase == 0) p.touchDown(0, {slot, 1210});
            if (phase > 0 && phase < 20)
                p.touchMove(0, {slot + (target.x - slot) * phase / 20, 1210 + (target.y - 1210) * phase / 20});
            if (phase == 20) {
                p.touchUp(0, target);
                ++drop;
            }
            p.frame();
        });
    report(state, perFrame, "play");
}
BENCHMARK(BM_FrameAllocsPlay)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
