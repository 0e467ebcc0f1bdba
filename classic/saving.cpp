// Saving and restoring a classic game: everything of the game goes to the
// store in one batch (a crash mid-save leaves the previous save whole), the
// board and the tray as texts, after every completed turn as well as at the
// lifecycle save points; restoring reads them back and leaves them in place
// until the next save replaces them, so a crash after a restore costs
// nothing; a lost game starts fresh. The older version's record file is read
// once for its best score and tutorial state.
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
#include "puzzle/saved_text.h"

namespace {

engine::KeyValueStore& store() { return engine::Director::instance().store(); }

constexpr const char* kTurnSaveKey = "classic_turn_save";

}  // namespace

void GameScene::saveAfterTurn() { scheduleOnce([this] { saveGameData(); }, 0, kTurnSaveKey); }

void GameScene::saveGameData() {
    engine::StoreBatch batch(store());
    scores.save();
    props.save();
    boxes.save(store());
    round.saveStartTime(store());
    dealing.save(store());
    saveBoard();
    batch.commit();
}

void GameScene::saveBoard() {
    DataUtil* data = DataUtil::getInstance();
    if (round.busy()) {
        // A lost game is saved as lost; its board and tray texts stay as they are.
        data->setDead(true);
        return;
    }
    data->setDead(false);
    data->setBackupBoard(puzzle::boardText(boardState()));
    std::vector<int> shapes;
    for (const auto& piece : trayState()) shapes.push_back(piece ? piece->shape : -1);
    store().setString("modes", puzzle::piecesText(shapes));
}

void GameScene::restoreGameData() {
    DataUtil* data = DataUtil::getInstance();
    getPreBestScore();
    scores.beginRound();
    scores.loadScore();
    round.restoreRoundsPlayed(data->getTotalPlayTimes());
    props.load();
    boxes.load(store());
    dealing.load(store());
}

void GameScene::restoreBoard() {
    DataUtil* data = DataUtil::getInstance();
    if (data->isDead()) {
        resetData();
        return;
    }
    const puzzle::Grid<int> board = puzzle::readBoardText(data->getBackupBoard());
    showSavedBoard(board);
    const size_t slots = classic::Tray{}.size();
    if (const auto shapes = puzzle::readPiecesText(store().getString("modes", ""), slots)) {
        for (size_t k = 0; k < slots; ++k) {
            const int v = (*shapes)[k];
            if (v < 0 || static_cast<size_t>(v) >= BlockMode::modes.size()) continue;
            replacePiece(k, v);
        }
    }
    round.loadStartTime(store(), Tools::now());
    // The restored board and tray are examined like those after a move: a
    // tray that fits nowhere loses the game, a single placement is hinted.
    checkModes();
}

void GameScene::getPreBestScore() {
    DataUtil* data = DataUtil::getInstance();
    if (data->isResetBestScore()) {
        scores.loadBest();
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
    scores.importBest(IOHelper::readInt(f));
    std::fclose(f);
}
