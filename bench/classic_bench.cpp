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
//   CheckModesNoFit     three pieces that fit only turned, so every target is
//                       scanned unturned and at the three other angles, and
//                       the hint is shown.
//   ExamineTrayDense    the rule work of that check in the real worst case:
//                       classic::examineTray on dense random boards (85
//                       placed blocks) with random trays, the rotate prop
//                       owned.
//   CheckModesDense     the scene's check of such boards (the 112 cell reads,
//                       the examination, the hints): checkModes on dense
//                       boards whose trays still fit.
//
// HelpedTray, ExamineTrayDense and CheckModesDense print their goals beside
// their times (bench/goal.h).
//
// Runs on the headless backend with the game's real assets and a host
// answering only the remote values that switch the help on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "classic/game_scene.h"
#include "classic/rules/tray_check.h"
#include "bench/goal.h"
#include "data/data_util.h"
#include "host/host_sdk.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/javabridge/registry.h"

namespace {

// Trays made between two frames: 1 is what play does.
constexpr int64_t kTraysPerFrame = 1;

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
                if (rows[r][c] == '#') scene->cellAt(r, c)->setDroppable(false, 1);
                else scene->cellAt(r, c)->reset();
            }
    }
    void emptyTray() {
        scene->tray.removeAll();
    }
    void setTray(std::initializer_list<int> shapes) {
        emptyTray();
        int slot = 0;
        for (int s : shapes) scene->createMode(static_cast<char>(slot++), static_cast<char>(s), false);
    }
    // Run a frame between trays (untimed), as the game does: the pieces'
    // slide-in tweens then run out instead of piling up in the scheduler,
    // which would make each later tray slower than any tray in play.
    void settle(benchmark::State& state, int64_t i) {
        if (i % kTraysPerFrame != 0) return;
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
    if (!game.scene->props.rotating() || game.scene->round.busy()) {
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

// Dense random boards, 85 of the 112 cells placed (a seeded draw, the same
// boards every run), each with a tray of three random shapes. Boards this
// full leave few places, so most pieces are scanned at every target and at
// all four angles.
struct DenseCase {
    puzzle::Board board;
    classic::Tray tray;
};
constexpr int kDensePlaced = 85;

std::vector<DenseCase> denseCases(int count) {
    std::vector<DenseCase> cases;
    uint64_t seed = 0x9e3779b97f4a7c15ull;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    const uint64_t shapeCount = BlockMode::modes.size();
    for (int b = 0; b < count; ++b) {
        DenseCase c;
        for (int placed = 0; placed < kDensePlaced;) {
            const int cell = static_cast<int>(next() % (puzzle::kRows * puzzle::kCols));
            if (c.board.occupied(cell / puzzle::kCols, cell % puzzle::kCols)) continue;
            c.board.set(cell / puzzle::kCols, cell % puzzle::kCols, 1);
            ++placed;
        }
        for (auto& piece : c.tray) piece = classic::TrayPiece{static_cast<int>(next() % shapeCount), 0};
        cases.push_back(c);
    }
    return cases;
}

// The rule work alone (classic::examineTray, what checkModes runs), so a
// lost tray does not end the game between iterations.
void ExamineTrayDense(benchmark::State& state) {
    BenchGame game;  // loads the shape catalogue
    if (!ready(state, game)) return;
    const std::vector<DenseCase> cases = denseCases(32);
    size_t i = 0, lost = 0;
    for (auto _ : state) {
        const DenseCase& c = cases[i++ % cases.size()];
        const classic::TrayCheck check = classic::examineTray(c.board, c.tray, true);
        lost += check.outcome == classic::TrayCheck::Outcome::Lost;
        benchmark::DoNotOptimize(check.placements.data());
    }
    state.counters["placed"] = kDensePlaced;
    state.counters["lost_share"] = static_cast<double>(lost) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(ExamineTrayDense)->Unit(benchmark::kMicrosecond);

// The scene's own check of a dense board: the boards of the draw whose trays
// still fit as they lie (a lost or turned-only tray would end the game or arm
// the rotate prop), set on the scene's cells and tray between iterations.
void CheckModesDense(benchmark::State& state) {
    BenchGame game;
    if (!ready(state, game)) return;
    std::vector<DenseCase> cases;
    for (const DenseCase& c : denseCases(96)) {
        const auto outcome = classic::examineTray(c.board, c.tray, false).outcome;
        if (outcome == classic::TrayCheck::Outcome::Playable || outcome == classic::TrayCheck::Outcome::OneLeft)
            cases.push_back(c);
    }
    if (cases.empty()) {
        state.SkipWithError("no dense board with a tray that fits");
        return;
    }
    game.scene->props.rotate = 0;
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const DenseCase& c = cases[i++ % cases.size()];
        for (int r = 0; r < GameScene::kRows; ++r)
            for (int col = 0; col < GameScene::kCols; ++col) {
                if (c.board.occupied(r, col)) game.scene->cellAt(r, col)->setDroppable(false, 1);
                else game.scene->cellAt(r, col)->reset();
            }
        game.emptyTray();
        for (int slot = 0; slot < 3; ++slot)
            game.scene->createMode(static_cast<char>(slot), static_cast<char>(c.tray[slot]->shape), false);
        game.platform.frame();
        state.ResumeTiming();
        game.scene->checkModes();
    }
    if (game.scene->round.busy()) state.SkipWithError("a check ended the round");
    state.counters["boards"] = static_cast<double>(cases.size());
}
BENCHMARK(CheckModesDense)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithGoals(argc, argv,
                               {{"HelpedTray", 50, benchmark::kMicrosecond},
                                {"ExamineTrayDense", 20, benchmark::kMicrosecond},
                                {"CheckModesDense", 20, benchmark::kMicrosecond}});
}
