// Saving and restoring the challenge mode: the numbers and box texts, the
// "challengeDead" flag, and for a game still in progress the board and the
// two pieces (in the shared text forms). The scene saves when it is destroyed
// and at every save point (the app going to the background), each time in
// one batch; it restores once, while it assembles itself. A lost game comes
// back as a fresh one.
#include "challenge/challenge_scene.h"
#include "challenge/rules/saved_state.h"
#include "platform/engine/director.h"
#include "puzzle/saved_text.h"

namespace {

engine::KeyValueStore& store() { return engine::Director::instance().store(); }

}  // namespace

void ChallengeScene::backupData() {
    engine::StoreBatch batch(store());
    challenge::SavedNumbers n;
    n.bestScore = bestScore;
    n.score = score;
    n.bombCount = bombCount;
    n.coloredBallCount = coloredBallCount;
    n.progressInterval = progressInterval;
    n.progress = progress;
    n.totalBoxes = totalBoxes;
    n.firstBox = firstBox.getFormatData();
    n.secondBox = secondBox.getFormatData();
    n.leftBox = leftBox.getFormatData();
    challenge::writeNumbers(store(), n);
    backupGameBoard();
    batch.commit();
}

void ChallengeScene::backupGameBoard() {
    if (dead) {
        // A lost game is saved as lost; the board and pieces texts stay.
        store().setBool("challengeDead", true);
        return;
    }
    store().setBool("challengeDead", false);
    store().setString("challengeGameBoard", puzzle::boardText(boardState()));
    store().setString("challengeModes", puzzle::piecesText({currentPiece ? currentPiece->shapeIndex : -1,
                                                             nextPiece ? nextPiece->shapeIndex : -1}));
}

void ChallengeScene::restoreData() {
    const challenge::SavedNumbers n = challenge::readNumbers(store());
    bestScore = n.bestScore;
    score = n.score;
    bombCount = n.bombCount;
    coloredBallCount = n.coloredBallCount;
    progressInterval = n.progressInterval;
    progress = n.progress;
    totalBoxes = n.totalBoxes;
    // A box text that is absent or damaged deals a box of this mode's own
    // props, also on a first visit.
    auto read = [](BoxImpl& box, const std::string& text) {
        if (!box.formatData(text)) box.reset(true);
    };
    read(firstBox, n.firstBox);
    read(secondBox, n.secondBox);
    leftBox.accumulating = true;
    read(leftBox, n.leftBox);
    // The first-box offer is dealt by a new game (resetData); a first visit,
    // with nothing stored yet, starts with it. A restored game never does.
    firstBoxGuide = n.firstBox.empty();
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
                if (colours[r][c] >= 0) cells[r][c]->setColor(colours[r][c]);
    }
    store().setString("challengeGameBoard", "");
    const auto pieces = challenge::readPieces(store().getString("challengeModes", ""),
                                              static_cast<int>(BlockMode::modes.size()));
    if (pieces) {
        for (int k = 0; k < 2; ++k) {
            const int v = (*pieces)[k];
            if (v < 0) continue;
            engine::Ref<BlockMode>& slot = k == 0 ? currentPiece : nextPiece;
            if (slot) slot->removeFromParent();
            slot = BlockMode::create(v, 1, false);
            if (!slot) continue;
            slot->setScale(0.4f);
            // The current piece moves into its slot from where it appears.
            if (k == 1)
                if (ui::Object* at = mainView->child("n185")) slot->setPosition(at->position());
            mainView->addChild(slot);
            if (k == 0) slot->moveTo(currentHome);
        }
    }
    store().setString("challengeModes", "");
}
