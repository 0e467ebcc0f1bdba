// The classic game on the classic rules for the simulator (classic_driver.h).
//
// The order of the steps is the scene's: a placement scores its cells, the
// full lines clear and score, the tray is re-examined; an empty tray gets a
// new one (helped or drawn), a tray that fits nowhere loses the game; a loss
// asks whether a revive is offered, and a watched revive fills the board,
// clears and re-examines the tray again.
#include "sim/classic_driver.h"

#include <algorithm>
#include <map>

#include "classic/rules/revive.h"
#include "classic/rules/scoring.h"
#include "classic/rules/tray_check.h"
#include "classic/rules/tray_generation.h"
#include "platform/engine/random.h"
#include "puzzle/board.h"
#include "puzzle/remote_values.h"
#include "puzzle/shape_catalogue.h"
#include "sim/lookahead.h"

namespace sim {

namespace {

// The remote values of a configuration, answered as the desktop host answers
// them from its --host-config file.
class ConfigValues : public puzzle::RemoteValues {
public:
    // Shares ownership of the configuration, so the values stay alive for as long as this reader
    // does, whoever else lets go of them.
    explicit ConfigValues(std::shared_ptr<const puzzle::RemoteConfig> config) : config_(std::move(config)) {}
    int getInt(const std::string& key) override { return config_->getInt(key); }
    double getDouble(const std::string& key) override { return config_->getDouble(key); }
    bool getBool(const std::string& key) override { return config_->getBool(key); }

private:
    std::shared_ptr<const puzzle::RemoteConfig> config_;
};

// Keeps the game twice: board_ is the rules' own board and the one that is changed, bits_ is the
// copy handed to bots through board(). A game runs start(), then play() until over(); each
// placement goes through clearLines() and examine(), which may deal a tray, lose, or revive and
// examine again. The record is filled in along the way and completed by end().
class ClassicDriver : public GameDriver {
public:
    explicit ClassicDriver(const GameSettings& settings)
        : settings_(settings), remote_(settings.remote), lookahead_(ShapeCatalogue::modes) {}

    const Board& board() const override { return bits_; }
    // An out-of-range slot reads as an empty one, which lets play() refuse a bad slot through the
    // same test as a used one.
    int pieceIn(int slot) const override { return slot >= 0 && slot < 3 ? tray_[static_cast<size_t>(slot)] : -1; }
    bool fits(const Board& b, int shape, int row, int col) const override { return lookahead_.fits(b, shape, row, col); }
    unsigned fitColumns(const Board& b, int shape, int row) const override {
        return lookahead_.fitColumns(b, shape, row);
    }
    bool mayClear(const Board& b, int shape, int row) const override { return lookahead_.mayClear(b, shape, row); }
    void rowOffsets(int shape, int& first, int& last) const override { lookahead_.rowOffsets(shape, first, last); }
    int place(Board& b, int shape, int row, int col) const override { return lookahead_.place(b, shape, row, col); }
    bool over() const override { return over_; }
    int score() const override { return score_.score; }
    const GameRecord& record() const override { return record_; }

    void start(uint64_t seed) override {
        random_.seed(seed);
        board_.clear();
        tray_ = {-1, -1, -1};
        record_ = GameRecord{};
        over_ = false;
        clock_ = 0;
        // A new game after the last one: the reset, then the start.
        score_ = {0, settings_.bestScore};
        // Holds for the first tray only; newTray() passes it to all three draws and then drops it.
        shuffleNextTray_ = true;
        lastStarScore_ = 0;
        reviveAvailable_ = true;
        scoreAtRevive_ = 0;
        roundsPlayed_ = settings_.gamesPlayed;
        mirror();
        // The first tray is dealt before this game is counted in roundsPlayed_. With gamesPlayed 0
        // the help policy sees 0 rounds for the first tray and 1 for every later one.
        newTray();
        roundsPlayed_ += 1;
        examine();
    }

    void play(const Move& move) override {
        if (over_) return;
        const int shape = pieceIn(move.slot);
        // The shape is tested first because a negative one must not index the catalogue.
        if (shape < 0 || !board_.fits(ShapeCatalogue::modes[static_cast<size_t>(shape)], 0, move.row, move.col)) {
            // Not a placement of this game: a bot's fault; the game cannot go on from it.
            record_.end = GameRecord::End::Cut;
            over_ = true;
            return;
        }
        const RowColShape& cells = ShapeCatalogue::modes[static_cast<size_t>(shape)];
        clock_ += settings_.moveSeconds;
        board_.place(cells, 0, move.row, move.col, 1);
        score_.add(classic::placementPoints(cells));
        tray_[static_cast<size_t>(move.slot)] = -1;
        record_.placements += 1;
        clearLines();
        // Taken after the clears but before examine(), so the points of a revive fill set off by
        // this placement first show in the next entry.
        record_.scoreAfter.push_back(score_.score);
        examine();
        // The cap is looked at last, so a game lost on its final allowed placement stays Lost and
        // is not turned into Cut.
        if (!over_ && record_.placements >= settings_.maxPlacements) end(GameRecord::End::Cut);
    }

private:
    // Rebuilds the bots' copy from the rules' board, column c going to bit c: a row taken in
    // columns 0 and 3 becomes 1 + 8 = 9. It must run after every change to board_, or bots would
    // choose moves on a stale board.
    void mirror() {
        for (int r = 0; r < Board::kRows; ++r) {
            uint16_t bits = 0;
            for (int c = 0; c < Board::kCols; ++c)
                if (board_.occupied(r, c)) bits |= static_cast<uint16_t>(1u << c);
            bits_.rows[static_cast<size_t>(r)] = bits;
        }
    }

    // Clears the full lines and scores them (nothing for none).
    int clearLines() {
        // The lines are found before any is removed, so a row and a column that cross are both
        // counted. The copy is refreshed even when nothing clears, since callers rely on this for
        // the cells they have just placed.
        const puzzle::Lines lines = board_.fullLines();
        board_.clearLines(lines);
        const int L = lines.count();
        score_.add(classic::calScore(L));
        if (L > 0) record_.clears[static_cast<size_t>(std::min(L, GameRecord::kMaxLines))] += 1;
        mirror();
        return L;
    }

    void newTray() {
        SimGrid grid = classic::simGridOf(board_);
        // The clock is cut to whole seconds here: three moves of 2.5 seconds make 7.5, and the
        // policy reads 7.
        const classic::HelpInputs in{grid.freeCells(), score_.score, roundsPlayed_,
                                     static_cast<int64_t>(clock_), reviveAvailable_, scoreAtRevive_};
        const bool help = classic::trayIsHelped(in, remote_);
        std::map<int, bool> used;
        // The draw is made only when a star is due, and before the shapes are drawn. Skipping or
        // moving it would shift the generator and change every later tray of the same seed.
        const int starSlot = classic::starDue(score_.score, lastStarScore_, remote_)
                                 ? static_cast<int>(random_.lrand48() % 3) : -1;
        (void)starSlot;  // a star changes nothing in play, but its draw is the game's
        // The three draws share one grid and one `used` map, so a later slot's draw can depend on
        // the earlier ones; the slot order is part of what a seed replays.
        for (int& slot : tray_) slot = classic::selectMode(grid, help, shuffleNextTray_, used, random_);
        shuffleNextTray_ = false;
        trayStuck_ = false;

        record_.trays += 1;
        if (help) record_.helpedTrays += 1;
        // Trays dealt after a revive count in helpedTrays alone; the early-help figures are closed
        // by then.
        if (record_.revives == 0) {
            if (help) {
                record_.earlyHelpTrays += 1;
                earlyHelpOn_ = true;
            } else if (earlyHelpOn_) {
                endEarlyHelp();
            }
        }
    }

    // Called when an unhelped tray follows a helped one, at the first revive, or at the end of the
    // game. If help returns before a revive, the later ending overwrites the earlier one.
    void endEarlyHelp() {
        earlyHelpOn_ = false;
        record_.earlyHelpEnd = record_.placements;
        record_.helpEndSeconds = clock_;
    }

    // The re-examination of the tray, with a new tray when it is empty.
    void examine() {
        for (;;) {
            classic::Tray tray;
            for (size_t k = 0; k < 3; ++k)
                if (tray_[k] >= 0) tray[k] = classic::TrayPiece{tray_[k], 0};
            const classic::TrayCheck check = classic::examineTray(board_, tray, false);
            // trayStuck_ lets a tray count once however many times it is examined; newTray()
            // resets it.
            if (!trayStuck_ && std::count(check.placements.begin(), check.placements.end(), 0) > 0) {
                trayStuck_ = true;
                record_.stuckTrays += 1;
            }
            if (check.outcome == classic::TrayCheck::Outcome::Empty) {
                // A fresh tray may itself fit nowhere, so it goes round the loop to be examined
                // before the bot is asked for a move.
                newTray();
                continue;
            }
            if (check.outcome == classic::TrayCheck::Outcome::Lost) lose();
            return;
        }
    }

    void lose() {
        // The answer replaces the flag, so a refused offer also ends the game just below. The
        // record marks an offer only if a video is available too, and does so even when the
        // player's setting then declines it.
        reviveAvailable_ = classic::reviveOffered(reviveAvailable_, score_.score, score_.best, remote_);
        const bool video = remote_.getBool("desktop_interstitial_available") ||
                           remote_.getBool("desktop_video_available");
        if (!reviveAvailable_ || !video) return end(GameRecord::End::Lost);
        scoreAtRevive_ = score_.score;
        record_.reviveOffered = true;
        if (!settings_.revive) return end(GameRecord::End::Lost);
        revive();
    }

    void revive() {
        if (record_.revives == 0) {
            record_.scoreAtRevive = score_.score;
            // Done before the clock moves on, so the time spent on the revive is not counted into
            // the early help.
            if (earlyHelpOn_) endEarlyHelp();
        }
        record_.revives += 1;
        record_.revived = true;
        clock_ += settings_.reviveSeconds;
        classic::ReviveFill fill(classic::simGridOf(board_));
        for (const MoveResult& drop : fill.run())
            board_.place(ShapeCatalogue::modes[static_cast<size_t>(drop.shape)], 0, drop.row, drop.col, 1);
        // Cleared before examine(), which may deal a tray or lose again, and both read this flag.
        reviveAvailable_ = false;
        const int before = score_.score;
        clearLines();
        // The fill's pieces earn no placement points, so the difference is the clear alone: 500
        // before and 540 after adds 40. Further revives add to the same total.
        record_.reviveFillPoints += score_.score - before;
        examine();
    }

    void end(GameRecord::End how) {
        over_ = true;
        record_.end = how;
        record_.score = score_.score;
        record_.seconds = clock_;
        if (earlyHelpOn_) endEarlyHelp();
    }

    GameSettings settings_;
    ConfigValues remote_;
    Lookahead lookahead_;
    engine::Random random_;
    puzzle::Board board_;
    Board bits_;
    std::array<int, 3> tray_{-1, -1, -1};
    classic::ScoreState score_;
    int32_t roundsPlayed_ = 0, scoreAtRevive_ = 0, lastStarScore_ = 0;
    bool reviveAvailable_ = true, shuffleNextTray_ = true;
    // over_ starts true, so play() does nothing until start() has set up a game.
    bool trayStuck_ = false, earlyHelpOn_ = false, over_ = true;
    double clock_ = 0;
    GameRecord record_;
};

}  // namespace

std::unique_ptr<GameDriver> makeClassicDriver(const GameSettings& settings) {
    return std::make_unique<ClassicDriver>(settings);
}

}  // namespace sim
