// A whole save point of a game in play (saveGameData: some twenty keys in one
// batch) on the SQLite store the desktop game uses, and on the in-memory
// store for comparison. The save runs on the main thread after every
// completed turn, when the app goes to the background, on the back key and
// when the scene goes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "classic/game_scene.h"
#include "data/data_util.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/backends/sdl/sqlite_store.h"
#include "platform/engine/log.h"

namespace {

void savePoint(benchmark::State& state, bool sqlite) {
    engine::log::setMinLevel(engine::log::Level::Error);
    const auto dir = std::filesystem::temp_directory_path() / ("pt-save-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    {
        headless::HeadlessPlatform::Options o;
        if (sqlite) o.store = sdl::SqliteStore::open((dir / "store.db").string());
        headless::HeadlessPlatform platform(std::move(o));
        DataUtil::destroyInstance();
        platform.store().setInt("teachIndex", 5);
        auto scene = GameScene::create();
        if (!scene) {
            state.SkipWithError("the classic scene could not be made");
            return;
        }
        platform.director().runScene(scene);
        platform.frame();
        // A board half full, so the board text is a realistic one.
        for (int r = 7; r < GameScene::kRows; ++r)
            for (int c = 0; c < GameScene::kCols; ++c)
                if ((r + c) % 3) scene->cellAt(r, c)->setDroppable(false, 1);
        if (state.range(0) == 0) {
            for (auto _ : state) scene->saveGameData();
        } else {
            // The save after a turn: the score, a cell of the board and the
            // bar moved on since the last save; the rest is as it was.
            int turn = 0;
            for (auto _ : state) {
                ++turn;
                scene->scores.score = turn;
                scene->boxes.progress = turn % 100;
                Block* cell = scene->cellAt(turn % GameScene::kRows, (turn / 3) % GameScene::kCols);
                if (cell->isDropped()) cell->reset();
                else cell->setDroppable(false, 1);
                scene->saveGameData();
            }
        }
        scene = nullptr;
        platform.director().runScene(engine::Scene::create());
        DataUtil::destroyInstance();
    }
    std::filesystem::remove_all(dir);
}

void SavePointSqlite(benchmark::State& state) { savePoint(state, true); }
void SavePointMemory(benchmark::State& state) { savePoint(state, false); }

}  // namespace

// Arg 0: the same game saved again (a lifecycle save point); 1: the save
// after a turn, with what a turn changes.
BENCHMARK(SavePointSqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SavePointMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
