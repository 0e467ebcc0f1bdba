// Saving and restoring a classic game: everything of the game goes to the
// store in one batch (a crash mid-save leaves the previous save whole), the
// board and the tray as texts; restoring reads them back, and a lost game
// starts fresh. The older version's record file is read once for its best
// score and tutorial state.
#include <cstdio>
#include <string>
#include <vector>

#include "classic/game_scene.h"
#include "data/data_util.h"
#include "data/io_helper.h"
#include "data/record_store.h"
#include "data/tools.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"

namespace {

engine::KeyValueStore& store() { return engine::Director::instance().store(); }

// A saved field that is not a decimal number reads as empty (-1): only this
// scene writes these texts, so such a field means damaged data, never a cell.
int field(const std::string& s) { return Tools::parseInt(s).value_or(-1); }

}  // namespace

void GameScene::saveGameData() {
    DataUtil* data = DataUtil::getInstance();
    engine::StoreBatch batch(store());
    data->setScore(2, bestScore);
    data->setScore(1, score);
    data->setProp(1, hammerCount);
    data->setProp(2, rotateCount);
    store().setInt("proInterval", progressInterval);
    store().setInt("pro", progress);
    store().setInt("totalBox", totalBoxes);
    store().setString("firstBox", firstBox.getFormatData());
    store().setString("secondBox", secondBox.getFormatData());
    store().setString("leftBox", leftBox.getFormatData());
    store().setInt("roundStartTime", static_cast<int64_t>(gameStartTime));
    store().setInt("sliceCount", sliceCount);
    store().setInt("lastSliceScore", lastStarScore);
    store().setInt("grandScore", grandScore);
    saveBoard();
    batch.commit();
}

void GameScene::saveBoard() {
    DataUtil* data = DataUtil::getInstance();
    if (busy) {
        // A lost game is saved as lost; its board and tray texts stay as they are.
        data->setDead(true);
        return;
    }
    data->setDead(false);
    std::string board;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const Block& b = *cells[r][c];
            board += b.isDropped() ? std::to_string(b.colour) : "0";
            board += ',';
        }
        board += '_';
    }
    data->setBackupBoard(board);
    std::string modes;
    for (int k = 0; k < 3; ++k) {
        modes += tray[k] ? std::to_string(tray[k]->shapeIndex) : "-1";
        modes += ',';
    }
    store().setString("modes", modes);
}

void GameScene::restoreGameData() {
    DataUtil* data = DataUtil::getInstance();
    getPreBestScore();
    roundStartBest = bestScore;
    score = data->getScore(1);
    roundsPlayed = data->getTotalPlayTimes();
    hammerCount = data->getProp(1);
    rotateCount = data->getProp(2);
    progressInterval = static_cast<int32_t>(store().getInt("proInterval", 1));
    progress = static_cast<int32_t>(store().getInt("pro", 0));
    totalBoxes = static_cast<int32_t>(store().getInt("totalBox", 0));
    firstBox.formatData(store().getString("firstBox", ""));
    secondBox.formatData(store().getString("secondBox", ""));
    leftBox.accumulating = true;
    leftBox.formatData(store().getString("leftBox", ""));
    sliceCount = static_cast<int32_t>(store().getInt("sliceCount", 0));
    lastStarScore = static_cast<int32_t>(store().getInt("lastSliceScore", 0));
    firstBoxGuide = store().getBool("firstBox", true);
    grandScore = static_cast<int32_t>(store().getInt("grandScore", 0));
}

void GameScene::restoreBoard() {
    DataUtil* data = DataUtil::getInstance();
    if (data->isDead()) {
        resetData();
        return;
    }
    const std::string b = data->getBackupBoard();
    if (!b.empty()) {
        const std::vector<std::string> rows = Tools::split(b, "_");
        if (rows.size() >= static_cast<size_t>(kRows)) {
            for (int i = 0; i < kRows; ++i) {
                const std::vector<std::string> fields = Tools::split(rows[i], ",");
                if (fields.size() < static_cast<size_t>(kCols)) continue;
                for (int j = 0; j < kCols; ++j) {
                    const int v = field(fields[j]);
                    if (v >= 0 && v <= 127) cells[i][j]->setColor(v);
                }
            }
        }
    }
    data->setBackupBoard("");
    const std::string t = store().getString("modes", "");
    if (!t.empty()) {
        const std::vector<std::string> fields = Tools::split(t, ",");
        if (fields.size() == 3) {
            for (int k = 0; k < 3; ++k) {
                const int v = field(fields[k]);
                if (v < 0 || static_cast<size_t>(v) >= BlockMode::modes.size()) continue;
                if (tray[k]) tray[k]->removeFromParent();
                tray[k] = nullptr;
                createMode(static_cast<char>(k), static_cast<char>(v), false);
            }
        }
    }
    store().setString("modes", "");
    gameStartTime = static_cast<std::time_t>(store().getInt("roundStartTime", Tools::now()));
}

void GameScene::getPreBestScore() {
    DataUtil* data = DataUtil::getInstance();
    if (data->isResetBestScore()) {
        bestScore = data->getScore(2);
        return;
    }
    data->setRestBestScore();
    std::FILE* f = RecordStore::openRecordStore("engine_ui_rms", 0);
    if (!f) {
        PT_LOGI("classic", "file isNULL");
        return;
    }
    PT_LOGI("classic", "file isOK");
    legacyTeachState = IOHelper::readInt(f);
    for (int i = 0; i < 6; ++i) IOHelper::readInt(f);
    IOHelper::readBool(f);
    IOHelper::readBool(f);
    IOHelper::readInt(f);
    bestScore = IOHelper::readInt(f);
    data->setScore(2, bestScore);
    std::fclose(f);
}
