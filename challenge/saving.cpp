// Saving and restoring the challenge mode: the numbers and box texts, the
// "challengeDead" flag, and for a game still in progress the board and the
// two pieces (in the shared text forms). The scene saves when it is destroyed,
// at every save point (the app going to the background) and after every
// completed turn, each time in one batch; it restores once, while it
// assembles itself, and leaves the saved texts in place until the next save
// replaces them. A lost game comes back as a fresh one.
#include "challenge/challenge_scene.h"
#include "challenge/rules/saved_state.h"
#include "platform/engine/director.h"
#include "puzzle/saved_text.h"

namespace {

engine::KeyValueStore& store() { return engine::Director::instance().store(); }

constexpr const char* kTurnSaveKey = "challenge_turn_save";

}  // namespace

void ChallengeScene::saveAfterTurn() { scheduleOnce([this] { backupData(); }, 0, kTurnSaveKey); }

void ChallengeScene::backupData() {
    engine::StoreBatch batch(store());
    challenge::SavedNumbers n;
    n.bestScore = scores.bestScore;
    n.score = scores.score;
    n.bombCount = props.bombCount;
    n.coloredBallCount = props.coloredBallCount;
    n.progressInterval = bar.progressInterval;
    n.progress = bar.progress;
    n.totalBoxes = bar.totalBoxes;
    n.firstBox = bar.firstBox.getFormatData();
    n.secondBox = bar.secondBox.getFormatData();
    n.leftBox = bar.leftBox.getFormatData();
    challenge::writeNumbers(store(), n);
    backupGameBoard();
    batch.commit();
}

void ChallengeScene::backupGameBoard() {
    if (round.dead) {
        // A lost game is saved as lost; the board and pieces texts stay.
        store().setBool("challengeDead", true);
        return;
    }
    store().setBool("challengeDead", false);
    store().setString("challengeGameBoard", puzzle::boardText(boardState()));
    store().setString("challengeModes", puzzle::piecesText({supply.current() ? supply.current()->shapeIndex : -1,
                                                             supply.next() ? supply.next()->shapeIndex : -1}));
}

void ChallengeScene::restoreData() {
    const challenge::SavedNumbers n = challenge::readNumbers(store());
    scores.bestScore = n.bestScore;
    scores.score = n.score;
    props.bombCount = n.bombCount;
    props.coloredBallCount = n.coloredBallCount;
    bar.progressInterval = n.progressInterval;
    bar.progress = n.progress;
    bar.totalBoxes = n.totalBoxes;
    // A box text that is absent or damaged deals a box of this mode's own
    // props, also on a first visit.
    auto read = [](BoxImpl& box, const std::string& text) {
        if (!box.formatData(text)) box.reset(true);
    };
    read(bar.firstBox, n.firstBox);
    read(bar.secondBox, n.secondBox);
    bar.leftBox.accumulating = true;
    read(bar.leftBox, n.leftBox);
    // The first-box offer is dealt by a new game (resetData); a first visit,
    // with nothing stored yet, starts with it. A restored game never does.
    bar.firstBoxGuide = n.firstBox.empty();
}

void ChallengeScene::restoreGameBoard() {
    if (store().getBool("challengeDead", false)) {
        resetData();
        return;
    }
    const std::string boardText = store().getString("challengeGameBoard", "");
    if (!boardText.empty()) {
        const puzzle::Grid<int> colours = puzzle::readBoardText(boardText);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                if (colours[r][c] >= 0) board.at(r, c)->setColor(colours[r][c]);
    }
    const auto pieces = challenge::readPieces(store().getString("challengeModes", ""),
                                              static_cast<int>(BlockMode::modes.size()));
    if (pieces) {
        for (int k = 0; k < 2; ++k) {
            const int v = (*pieces)[k];
            if (v < 0) continue;
            // The piece made at start leaves the screen for the stored one.
            engine::Ref<BlockMode> piece = BlockMode::create(v, 1, false);
            if (k == 0) supply.putCurrent(piece);
            else supply.putNext(piece);
            if (!piece) continue;
            piece->setScale(0.4f);
            // The current piece moves into its slot from where it appears.
            if (k == 1) piece->setPosition(supply.nextAt());
            mainView->addChild(piece);
            if (k == 0) piece->moveTo(supply.home());
        }
    }
}
