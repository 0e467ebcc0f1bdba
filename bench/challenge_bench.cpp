// Challenge mode: the rule work of a turn on the main thread (a 60 Hz frame is
// 16.7 ms; the goal for the game-over test is under 20 us).
//
//   GameOverTest/shape   the game-over test (8 columns x 4 rotations of entry
//                        tests) on the board worst for it: the two bottom rows
//                        offset checkerboards, so no shape enters anywhere and
//                        every one of the 32 tests runs; per catalogue shape
//                        the challenge deals (1..28).
//   SceneGameOverTest    the same through the scene: the occupancy read from
//                        the 112 cell views, then the test, with the bar of 5.
//   PlacementCycle       one placement's rules as the scene runs them: the
//                        landing, two rows cleared, the bottom drop, then the
//                        game-over test for the next piece.
//
// Runs on the headless backend with the game's real catalogue.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/goal.h"
#include "challenge/rules/board_rules.h"
#include "challenge/challenge_scene.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "puzzle/shape_catalogue.h"

namespace {

puzzle::Board board(const std::vector<std::string>& rows) {
    puzzle::Board g;
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < challenge::kCols; ++c)
            if (rows[r][c] == '#') g.set(static_cast<int>(r), c, 1);
    return g;
}

std::vector<std::string> worstRows() {
    std::vector<std::string> rows(12, "........");
    rows.push_back("#.#.#.#.");
    rows.push_back(".#.#.#.#");
    return rows;
}

struct Catalogue {
    headless::HeadlessPlatform platform;
    Catalogue() { ShapeCatalogue::load("ModesRowCol.json"); }
};
Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

void GameOverTest(benchmark::State& state) {
    catalogue();
    const RowColShape& shape = ShapeCatalogue::modes.at(static_cast<size_t>(state.range(0)));
    const puzzle::Board g = board(worstRows());
    for (auto _ : state) benchmark::DoNotOptimize(challenge::noMoveLeft(g, shape));
}
BENCHMARK(GameOverTest)->DenseRange(1, 28);

void SceneGameOverTest(benchmark::State& state) {
    catalogue();
    engine::log::setSink([](engine::log::Level, const std::string&, const std::string&) {});
    catalogue().platform.store().setInt("challengeTeachIndex", 1);
    engine::Ref<ChallengeScene> scene = ChallengeScene::create();
    if (!scene) {
        state.SkipWithError("the challenge scene could not be made");
        return;
    }
    const std::vector<std::string> rows = worstRows();
    for (int r = 0; r < challenge::kRows; ++r)
        for (int c = 0; c < challenge::kCols; ++c)
            if (rows[r][c] == '#') scene->board.at(r, c)->setDroppable(false, 1);
    const RowColShape& bar5 = ShapeCatalogue::modes.at(10);
    for (auto _ : state) benchmark::DoNotOptimize(challenge::noMoveLeft(scene->boardState(), bar5));
    scene = nullptr;
    engine::log::setSink({});
}
BENCHMARK(SceneGameOverTest);

void PlacementCycle(benchmark::State& state) {
    catalogue();
    // A bar standing in column 7 completes rows 12 and 13; row 8 is empty,
    // so the cells of rows 9..11 drop off after the clear.
    std::vector<std::string> rows(8, "........");
    rows.push_back("........");
    rows.push_back("##......");
    rows.push_back("###....#");
    rows.push_back("#.#.....");
    rows.push_back("#######.");
    rows.push_back("#######.");
    const puzzle::Board g = board(rows);
    const RowColShape& bar2 = ShapeCatalogue::modes.at(2);
    const RowColShape& next = ShapeCatalogue::modes.at(12);
    for (auto _ : state) {
        auto p = challenge::place(g, bar2, 0, 7);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(challenge::noMoveLeft(p->after, next));
    }
}
BENCHMARK(PlacementCycle);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithGoals(argc, argv, {{"GameOverTest", 20, benchmark::kMicrosecond}, {"SceneGameOverTest", 20, benchmark::kMicrosecond}});
}
