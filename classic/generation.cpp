// Making a new tray (helped by a search of the board or drawn at random) and
// re-examining the tray after every change: graying pieces that fit nowhere,
// the single-placement hint, the automatic rotate and the loss.
//
// The search runs on simGrid only (classic/sim_grid.h keeps the line counts,
// so a rating is O(1)); the cell views are read once, when the board is copied
// in. Every random draw goes through engine::Random::shared(), so a seed
// replays the same trays. Where the ordering of equal ratings is open, the
// first in scan order wins, which keeps a seed's replay exact.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "classic/game_scene.h"
#include "data/data_util.h"
#include "data/tools.h"
#include "host/host_sdk.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace {

constexpr const char* kTag = "classic";
// F below this (at least 12 of the 112 cells occupied) lets the early help start.
constexpr int kHelpFreeCells = 101;
// The helped search looks at catalogue shapes 1..33.
constexpr int kFirstHelpShape = 1, kLastHelpShape = 33;
// How far off its slot a new piece starts before it slides in.
constexpr float kSlideIn = 1000;

bool validShape(int shape) { return shape >= 0 && static_cast<size_t>(shape) < BlockMode::modes.size(); }

// --- The fast search -------------------------------------------------------
// tryMove tries every free target by marking the shape's cells on simGrid,
// rating each cell after its own mark, and taking the marks back. The same
// result comes without writing anything:
//  - after the marks of cells 0..k, the row of cell k has (its free count -
//    the number of cells 0..k in that row) free cells, and likewise its
//    column; so a fitting target's rating is a part that depends only on its
//    row plus a part that depends only on its column, each worked out once
//    per shape;
//  - the targets of a row where the shape fits are found for all columns at
//    once, with the board's rows as bit masks.
// Equal ratings keep the first target in scan order, as the marking search.

int rowRating(int freeCells) { return freeCells == 0 ? 14 : (freeCells <= 3 ? 10 : 1); }
int colRating(int freeCells) { return freeCells == 0 ? 14 : (freeCells <= 2 ? 10 : 1); }

// simGrid as the search reads it: taken cells as bits, row by row, and the
// free cells of every line.
struct Occupancy {
    uint32_t rowBits[GameScene::kRows];  // bit c: cell (r, c) is not free
    int rowFree[GameScene::kRows];
    int colFree[GameScene::kCols];
};

Occupancy occupancyOf(const SimGrid& grid) {
    Occupancy o{};
    for (int c = 0; c < GameScene::kCols; ++c) o.colFree[c] = GameScene::kRows;
    for (int r = 0; r < GameScene::kRows; ++r) {
        o.rowFree[r] = GameScene::kCols;
        for (int c = 0; c < GameScene::kCols; ++c) {
            if (grid.at(r, c) == SimGrid::kFree) continue;
            o.rowBits[r] |= 1u << c;
            --o.rowFree[r];
            --o.colFree[c];
        }
    }
    return o;
}

// One shape made ready for the search.
struct PreparedShape {
    static constexpr int kMax = ShapeCatalogue::kMaxCells;
    bool canFit = false;  // false: a repeated cell, or an offset beyond the board
    int n = 0;
    int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    int row[kMax], col[kMax];
    int sameRow[kMax], sameCol[kMax];  // cells 0..k in cell k's row / column
};

// False when the shape has more cells than a catalogue shape may have: the
// caller then runs the marking search.
bool prepare(const RowColShape& shape, PreparedShape& p) {
    if (shape.empty() || shape.size() > static_cast<size_t>(PreparedShape::kMax)) return false;
    p.n = static_cast<int>(shape.size());
    // An offset beyond the board's size or a cell listed twice (its trial
    // always stops on its own mark): the shape fits nowhere. Offsets are
    // checked before any arithmetic; a shape taller or wider than the board
    // gets an empty range of targets.
    p.canFit = true;
    for (const RowColData& cell : shape)
        if (cell.row < 1 - GameScene::kRows || cell.row > GameScene::kRows - 1 ||
            cell.col < 1 - GameScene::kCols || cell.col > GameScene::kCols - 1)
            p.canFit = false;
    if (!p.canFit) return true;
    p.minRow = p.maxRow = shape[0].row;
    p.minCol = p.maxCol = shape[0].col;
    for (int k = 0; k < p.n; ++k) {
        p.row[k] = shape[static_cast<size_t>(k)].row;
        p.col[k] = shape[static_cast<size_t>(k)].col;
        p.minRow = std::min(p.minRow, p.row[k]);
        p.maxRow = std::max(p.maxRow, p.row[k]);
        p.minCol = std::min(p.minCol, p.col[k]);
        p.maxCol = std::max(p.maxCol, p.col[k]);
    }
    for (int k = 0; k < p.n && p.canFit; ++k) {
        p.sameRow[k] = p.sameCol[k] = 0;
        for (int j = 0; j <= k; ++j) {
            p.sameRow[k] += p.row[j] == p.row[k];
            p.sameCol[k] += p.col[j] == p.col[k];
            if (j < k && p.row[j] == p.row[k] && p.col[j] == p.col[k]) p.canFit = false;
        }
    }
    return true;
}

MoveResult bestMove(int shapeIndex, const PreparedShape& p, const Occupancy& o) {
    MoveResult best;
    if (!p.canFit) return best;
    // Targets that keep the whole shape on the board.
    const int rFirst = std::max(0, -p.minRow);
    const int rLast = std::min(GameScene::kRows - 1, GameScene::kRows - 1 - p.maxRow);
    const int cFirst = std::max(0, -p.minCol);
    const int cLast = std::min(GameScene::kCols - 1, GameScene::kCols - 1 - p.maxCol);
    if (rFirst > rLast || cFirst > cLast) return best;
    const uint32_t columns = ((1u << (cLast + 1)) - 1) & ~((1u << cFirst) - 1);

    int colPart[GameScene::kCols] = {};
    for (int c = cFirst; c <= cLast; ++c)
        for (int k = 0; k < p.n; ++k) colPart[c] += colRating(o.colFree[c + p.col[k]] - p.sameCol[k]);

    for (int r = rFirst; r <= rLast; ++r) {
        // Bit c of `blocked`: target (r, c) is taken, or one of the shape's
        // cells would land on a taken cell.
        uint32_t blocked = o.rowBits[r];
        for (int k = 0; k < p.n; ++k) {
            const uint32_t bits = o.rowBits[r + p.row[k]];
            blocked |= p.col[k] >= 0 ? bits >> p.col[k] : bits << -p.col[k];
        }
        uint32_t fits = ~blocked & columns;
        if (!fits) continue;
        int rowPart = 0;
        for (int k = 0; k < p.n; ++k) rowPart += rowRating(o.rowFree[r + p.row[k]] - p.sameRow[k]);
        for (; fits; fits &= fits - 1) {
            const int c = std::countr_zero(fits);
            const int rating = rowPart + colPart[c];
            if (rating > best.rating) best = {shapeIndex, r, c, rating};
        }
    }
    return best;
}

}  // namespace

int GameScene::storedCounter(const std::string& key) {
    const std::optional<std::string> text = DataUtil::getInstance()->getData(key);
    if (!text) return 0;
    const int n = Tools::parseInt(*text).value_or(-1);
    if (n < 0) {
        PT_LOGW(kTag, "data entry \"%s\" holds \"%s\", not a count: counting from 0", key.c_str(),
                text->c_str());
        return 0;
    }
    return n;
}

void GameScene::copyBoardToSimGrid() {
    simGrid.clear();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (cells[r][c] && cells[r][c]->isDropped()) simGrid.set(r, c, SimGrid::kOccupied);
}

int GameScene::evalRow(int r) { return r >= 0 && r < kRows ? simGrid.evalRow(r) : 0; }

int GameScene::evalCol(int c) { return c >= 0 && c < kCols ? simGrid.evalCol(c) : 0; }

int GameScene::tryMove_(int shape, int row, int col, bool mark, bool apply) {
    if (!validShape(shape)) return 0;
    const RowColShape& cellsOf = BlockMode::modes[static_cast<size_t>(shape)];
    if (!apply) return simGrid.tryMove_(cellsOf, row, col, mark);
    // Committing to the board (the revive fill): the caller has tested the
    // fit; cells off the board are skipped rather than written out of range.
    for (const RowColData& cell : cellsOf) {
        const int r = row + cell.row, c = col + cell.col;
        if (!insideBoard(r, c)) continue;
        cells[r][c]->setDroppable(false, 1);
        simGrid.set(r, c, SimGrid::kOccupied);
    }
    return 0;
}

void GameScene::cancelMove_(int shape, int row, int col) {
    if (!validShape(shape)) return;
    simGrid.cancelMove_(BlockMode::modes[static_cast<size_t>(shape)], row, col);
}

MoveResult GameScene::tryMove(int shape) {
    if (!validShape(shape)) return {};
    const RowColShape& cellsOf = BlockMode::modes[static_cast<size_t>(shape)];
    PreparedShape prepared;
    if (!prepare(cellsOf, prepared)) return simGrid.tryMove(shape, cellsOf);
    return bestMove(shape, prepared, occupancyOf(simGrid));
}

int8_t GameScene::selectMode(bool help) {
    if (!help) return static_cast<int8_t>(BlockMode::randomMode());
    std::vector<MoveResult> candidates;
    const Occupancy board = occupancyOf(simGrid);  // the search writes nothing
    const int last = std::min<int>(kLastHelpShape, static_cast<int>(BlockMode::modes.size()) - 1);
    for (int shape = kFirstHelpShape; shape <= last; ++shape) {
        auto used = usedShapes.find(shape);
        if (used != usedShapes.end() && used->second) continue;
        const RowColShape& cellsOf = BlockMode::modes[static_cast<size_t>(shape)];
        PreparedShape prepared;
        candidates.push_back(prepare(cellsOf, prepared) ? bestMove(shape, prepared, board)
                                                        : simGrid.tryMove(shape, cellsOf));
    }
    if (candidates.empty()) return static_cast<int8_t>(BlockMode::randomMode());
    if (shuffleNextTray) {
        engine::Random& random = engine::Random::shared();
        for (int i = static_cast<int>(candidates.size()) - 1; i > 0; --i)
            std::swap(candidates[static_cast<size_t>(i)],
                      candidates[static_cast<size_t>(random.uniformInt(0, i))]);
    } else {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const MoveResult& a, const MoveResult& b) { return a.rating > b.rating; });
    }
    const MoveResult& chosen = candidates.front();
    usedShapes[chosen.shape] = true;
    // Reserved (-2), so the next slot's search sees this piece in place.
    tryMove_(chosen.shape, chosen.row, chosen.col, false, false);
    return static_cast<int8_t>(chosen.shape);
}

bool GameScene::createStar() {
    if (static_cast<int64_t>(score) - lastStarScore >= host::getRemoteConfigInt("create_star_score")) {
        lastStarScore = score;
        return true;
    }
    return false;
}

void GameScene::createMode(char slot, char shape, bool star) {
    const int k = static_cast<int>(slot);
    if (k < 0 || k > 2 || !trayHolder[static_cast<size_t>(k)]) {
        PT_LOGE(kTag, "no tray slot %d to put a piece in", k);
        return;
    }
    engine::Ref<BlockMode> piece = BlockMode::create(static_cast<int>(shape), 1, star);
    if (!piece) return;  // BlockMode has logged why
    ui::Object* holder = trayHolder[static_cast<size_t>(k)];
    holder->setTouchable(false);
    const engine::Vec2 home = holder->position();
    static const engine::Vec2 kStartOffset[3] = {{-kSlideIn, 0}, {0, kSlideIn}, {kSlideIn, 0}};
    piece->setPosition(home + kStartOffset[k]);
    piece->setScale(0.4f);
    // A piece still in the slot would stay on screen with nothing owning it.
    if (tray[static_cast<size_t>(k)]) tray[static_cast<size_t>(k)]->removeFromParent();
    mainView->addChild(piece);
    trayHome[static_cast<size_t>(k)] = home;
    piece->moveTo(home);
    tray[static_cast<size_t>(k)] = piece;
}

void GameScene::produceModes() {
    // The first two lessons deal one fixed piece into the middle slot.
    if (teachStep == 1) {
        createMode(1, 17, false);
        return;
    }
    if (teachStep == 2) {
        createMode(1, 5, false);
        if (tray[1]) tray[1]->setRotation(90);  // the lesson is to turn it
        return;
    }
    for (const auto& piece : tray)
        if (piece) return;

    copyBoardToSimGrid();
    const int freeCells = simGrid.freeCells();
    const int64_t start = host::getRemoteConfigInt("mode_policy_start");
    const int64_t step = host::getRemoteConfigInt("mode_policy_step");
    const int64_t end = host::getRemoteConfigInt("mode_policy_end");
    // Each remote value is asked for only when the conditions before it hold.
    bool help = freeCells < kHelpFreeCells && score < start + int64_t{roundsPlayed} * step && score < end &&
                static_cast<int64_t>(Tools::now() - gameStartTime) < host::getRemoteConfigInt("use_policy_time");
    if (!help && !reviveAvailable)
        help = int64_t{score} - scoreAtRevive <= host::getRemoteConfigInt("mode_policy_revive_bonus");

    if (!help && simpleStrategyPending) {
        const std::string n = std::to_string(storedCounter("simpleStrategy") + 1);
        DataUtil::getInstance()->updateData("simpleStrategy", n);
        host::trackEvent("simple_strategy", "show_" + n);
        simpleStrategyPending = false;
    }

    usedShapes.clear();
    const int starSlot = createStar() ? static_cast<int>(engine::Random::shared().lrand48() % 3) : -1;
    for (int slot = 0; slot < 3; ++slot)
        createMode(static_cast<char>(slot), static_cast<char>(selectMode(help)), slot == starSlot);
    shuffleNextTray = false;

    // A tray that could not be made (no catalogue) would make checkModes ask
    // for a new one again and again.
    for (const auto& piece : tray) {
        if (piece) {
            checkModes();
            return;
        }
    }
    PT_LOGE(kTag, "no piece could be made for the tray: is the shape catalogue loaded?");
}

void GameScene::checkModes() {
    if (teachStep == 2) {
        // The rotate lesson: the piece stays grayed until it is turned to 180.
        BlockMode* piece = tray[1].get();
        if (!piece) return;
        if (piece->rotation() == 180.0f) {
            updateTeachMask(0);
            updateTeachMask(4);
            piece->setDisabled(false);
        } else {
            piece->setDisabled(true);
        }
        return;
    }

    cancelTips();
    int total = 0;
    bool anyPiece = false;
    for (const auto& ref : tray) {
        BlockMode* piece = ref.get();
        if (!piece) continue;
        anyPiece = true;
        const int v = validMode(piece);
        if (v == 0) piece->setDisabled(true);
        else if (piece->disabled) piece->setDisabled(false);
        total += v;
    }
    if (!anyPiece) {
        produceModes();
        return;
    }
    if (total == 1) {
        // Exactly one placement left for the whole tray: show it.
        for (Block* b : tipCells) b->setTip(true);
        return;
    }
    tipCells.clear();  // collected by the scan, never shown
    if (total >= 2) return;

    if (rotateCount != 0) {
        int turned = 0;
        for (const auto& ref : tray) turned += validModeRot(ref.get());
        if (turned > 0) {
            if (!rotateMode) {
                startUseRot();
                track("tips_consumed_auto");
            }
            for (Block* b : tipCells) b->setTip(true);
            return;
        }
    }
    dead();
}
