// Classic scene, piece generation: what a helped tray and a re-examination of
// the tray cost on the main thread, between two frames (a 60 Hz frame is
// 16.7 ms).
//
//   HelpedTray          produceModes with help on the board that is worst for
//                       the search: only the 12 occupied cells help needs, in
//                       a corner, so nearly every shape is tried at nearly
//                       every target; includes making the three pieces and the
//                       checkModes that follows.
//   HelpedTraySearch    the search alone: the board copy and the three
//                       selectMode(true) calls.
//   TrayPieces          making the three piece views alone (with the removal
//                       of the earlier ones), for comparison.
//   CheckModesFullTray  checkModes with three pieces that fit on an open board.
//   CheckModesNoFit     checkModes at its worst: three pieces that fit only
//                       turned, so every target is scanned unturned and at the
//                       three other angles, and the hint is shown.
//
// Runs on the headless backend with the game's real assets and a host
// answering only the remote values that switch the help on.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "classic/game_scene.h"
#include "data/data_util.h"
#include "host/host_sdk.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/javabridge/registry.h"

namespace {

struct BenchGame {
    headless::HeadlessPlatform platform;
    engine::Ref<GameScene> scene;

    BenchGame() {
        engine::log::setSink([](engine::log::Level level, const std::string& tag, const std::string& text) {
            if (level == engine::log::Level::Error) fprintf(stderr, "[%s] %s\n", tag.c_str(), text.c_str());
        });
        javabridge::registry().add(
            host::methods::getRemoteConfigInt.cls, host::methods::getRemoteConfigInt.name,
            host::methods::getRemoteConfigInt.sig, [](const std::vector<javabridge::Value>& a) -> javabridge::Value {
                const std::string& key = std::get<std::string>(a[0]);
                if (key == "mode_policy_start" || key == "mode_policy_end") return int32_t{1000000};
                if (key == "use_policy_time") return int32_t{1000000000};
                if (key == "create_star_score") return int32_t{1000000};
                return int32_t{0};
            });
        platform.store().setInt("teachIndex", 5);  // no tutorial
        scene = GameScene::create();
        if (scene) {
            platform.director().runScene(scene);
            platform.frame();
        }
    }
    ~BenchGame() {
        scene = nullptr;
        javabridge::registry().clear();
        engine::log::setSink({});
    }

    void setBoard(const std::vector<std::string>& rows) {
        for (int r = 0; r < GameScene::kRows; ++r)
            for (int c = 0; c < GameScene::kCols; ++c) {
                if (rows[r][c] == '#') scene->cells[r][c]->setDroppable(false, 1);
                else scene->cells[r][c]->reset();
            }
    }
    void emptyTray() {
        for (auto& piece : scene->tray) {
            if (piece) piece->removeFromParent();
            piece = nullptr;
        }
    }
    void setTray(std::initializer_list<int> shapes) {
        emptyTray();
        int slot = 0;
        for (int s : shapes) scene->createMode(static_cast<char>(slot++), static_cast<char>(s), false);
    }
    // Let the pieces' slide-in tweens finish now and then, so they do not pile up.
    void settle(benchmark::State& state, int64_t i) {
        if (i % 256 != 0) return;
        state.PauseTiming();
        platform.frame();
        state.ResumeTiming();
    }
};

// 100 free cells: the most help allows, the occupied ones out of the way.
const std::vector<std::string> kWorstForSearch = {
    "........", "........", "........", "........", "........", "........", "........",
    "........", "........", "........", "........", "........", "....####", "########"};

// A vertical hole of five: five in a row fits only turned.
const std::vector<std::string> kColumnHole = {
    "########", "########", "########", "########", "######.#", "######.#", "######.#",
    "######.#", "######.#", "########", "########", "########", "########", "########"};

bool ready(benchmark::State& state, BenchGame& game) {
    if (game.scene) return true;
    state.SkipWithError("the classic scene could not be made (is the UI package there?)");
    return false;
}

void HelpedTray(benchmark::State& state) {
    BenchGame game;
    if (!ready(state, game)) return;
    game.setBoard(kWorstForSearch);
    int64_t i = 0;
    for (auto _ : state) {
        game.emptyTray();
        game.scene->produceModes();
        benchmark::DoNotOptimize(game.scene->tray[2].get());
        game.settle(state, ++i);
    }
    // Only a helped tray reserves its pieces' cells in the scratch grid.
    int reserved = 0;
    for (int r = 0; r < GameScene::kRows; ++r)
        for (int c = 0; c < GameScene::kCols; ++c) reserved += game.scene->simGrid.at(r, c) == SimGrid::kReserved;
    if (reserved == 0) state.SkipWithError("the tray was not helped");
}
BENCHMARK(HelpedTray)->Unit(benchmark::kMicrosecond);

void HelpedTraySearch(benchmark::State& state) {
    BenchGame game;
    if (!ready(state, game)) return;
    game.setBoard(kWorstForSearch);
    GameScene& s = *game.scene;
    for (auto _ : state) {
        s.copyBoardToSimGrid();
        s.dealing.usedShapes.clear();
        for (int slot = 0; slot < 3; ++slot) benchmark::DoNotOptimize(s.selectMode(true));
    }
}
BENCHMARK(HelpedTraySearch)->Unit(benchmark::kMicrosecond);

// The share of HelpedTray that is not generation: making three piece views.
void TrayPieces(benchmark::State& state) {
    BenchGame game;
    if (!ready(state, game)) return;
    int64_t i = 0;
    for (auto _ : state) {
        game.setTray({29, 33, 12});
        game.settle(state, ++i);
    }
}
BENCHMARK(TrayPieces)->Unit(benchmark::kMicrosecond);

void CheckModesFullTray(benchmark::State& state) {
    BenchGame game;
    if (!ready(state, game)) return;
    game.setBoard(kWorstForSearch);
    game.setTray({29, 33, 12});
    int64_t i = 0;
    for (auto _ : state) {
        game.scene->checkModes();
        game.settle(state, ++i);
    }
}
BENCHMARK(CheckModesFullTray)->Unit(benchmark::kMicrosecond);

void CheckModesNoFit(benchmark::State& state) {
    BenchGame game;
    if (!ready(state, game)) return;
    game.setBoard(kColumnHole);
    game.setTray({10, 10, 10});
    game.scene->props.rotate = 1;
    game.scene->checkModes();  // arms rotate mode once; later passes only hint
    if (!game.scene->props.rotateMode || game.scene->round.busy) {
        state.SkipWithError("the tray should be saved by the rotate prop");
        return;
    }
    int64_t i = 0;
    for (auto _ : state) {
        game.scene->checkModes();
        game.settle(state, ++i);
    }
}
BENCHMARK(CheckModesNoFit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
