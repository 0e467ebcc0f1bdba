// The challenge game and its bots (challenge_game.h).
#include "sim/challenge_game.h"

#include <algorithm>

#include "challenge/rules/board_rules.h"
#include "challenge/rules/progress_rules.h"
#include "puzzle/shape_catalogue.h"
#include "sim/seeding.h"

namespace sim {

namespace {

// Plays the challenge mode without its scene. A game runs from start, which seeds the generator
// and deals two pieces, through repeated play calls that place, score, deal and test for a loss,
// until end closes the record. The bots try moves with challenge::place, which yields a resulting
// board, and leave the game itself unchanged. ShapeCatalogue must be loaded before start, because
// shapeOf indexes its table unchecked.
const RowColShape& shapeOf(int shape) { return ShapeCatalogue::modes[static_cast<size_t>(shape)]; }

// Adds in 64 bits and clamps, so INT32_MAX plus 5 stays INT32_MAX where a 32-bit sum would
// overflow.
int32_t saturatingAdd(int32_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// Empty cells with a taken cell below them in their column.
int holes(const puzzle::Board& board) {
    int n = 0;
    for (int c = 0; c < puzzle::kCols; ++c) {
        bool takenBelow = false;
        // Going upward lets one flag per column suffice. With only rows 13 and 10 taken, rows 12,
        // 11 and 9 to 0 count, which makes 12.
        for (int r = puzzle::kRows - 1; r >= 0; --r) {
            if (board.occupied(r, c)) takenBelow = true;
            else n += takenBelow;
        }
    }
    return n;
}

std::vector<ChallengeMove> movesOf(const puzzle::Board& board, int shape) {
    std::vector<ChallengeMove> out;
    // An empty slot has no moves, and a negative index must not reach shapeOf.
    if (shape < 0) return out;
    for (int angle : {0, 90, 180, 270})
        for (int col = 0; col < puzzle::kCols; ++col)
            if (challenge::canEnter(board, shapeOf(shape), angle, col)) out.push_back({angle, col});
    return out;
}

// Points decide first: 10 points with 5 holes beats 9 points with none. Full equals are not
// better, so the earliest move in angle, then column order stays.
struct Value {
    int points = 0, holes = 0;
    bool betterThan(const Value& o) const { return points != o.points ? points > o.points : holes < o.holes; }
};

// The greedy pick of one piece on a board.
std::optional<std::pair<ChallengeMove, challenge::Placement>> bestMove(const puzzle::Board& board, int shape,
                                                                       Value* value) {
    std::optional<std::pair<ChallengeMove, challenge::Placement>> best;
    Value bestValue;
    for (const ChallengeMove& m : movesOf(board, shape)) {
        std::optional<challenge::Placement> p = challenge::place(board, shapeOf(shape), m.angle, m.col);
        if (!p) continue;
        const Value v{p->total(), holes(p->after)};
        if (!best || v.betterThan(bestValue)) {
            best.emplace(m, std::move(*p));
            bestValue = v;
        }
    }
    // With no legal move this writes zero points and zero holes, so callers must test the returned
    // optional, not the value.
    if (value) *value = bestValue;
    return best;
}

}  // namespace

ChallengeGame::ChallengeGame(const GameSettings& settings) : settings_(settings) {}

void ChallengeGame::start(uint64_t seed) {
    // Seeded before the deals below, so the same seed and settings give the same pieces.
    random_.seed(seed);
    board_.clear();
    record_ = GameRecord{};
    record_.stage = 1;
    over_ = false;
    score_ = 0;
    best_ = settings_.bestScore;
    stage_ = 1;
    progress_ = 0;
    firstReady_ = secondReady_ = false;
    reviveAvailable_ = true;
    // The scene deals the current piece, then the next one.
    current_ = ShapeCatalogue::randomChallengeMode(random_);
    next_ = ShapeCatalogue::randomChallengeMode(random_);
    // A first piece that cannot enter loses at once; no revive is considered here.
    if (challenge::noMoveLeft(board_, shapeOf(current_))) end(GameRecord::End::Lost);
}

// movesOf knows only the board and the piece, so a finished game has to be ruled out here.
std::vector<ChallengeMove> ChallengeGame::moves() const { return over_ ? std::vector<ChallengeMove>{} : movesOf(board_, current_); }

void ChallengeGame::addPoints(int points) {
    // The scene's addScore: the score, the best, and the bar.
    score_ = saturatingAdd(score_, points);
    best_ = std::max(best_, score_);
    progress_ = saturatingAdd(progress_, points);
    const challenge::BarMarks m = challenge::marksReached(stage_, challenge::fillFraction(progress_, stage_));
    // Marks accumulate over the stage: once reached, a box stays ready until the bar fills.
    firstReady_ |= m.firstReady;
    if (challenge::twoBoxStage(stage_)) secondReady_ |= m.secondReady;
    if (!m.full) return;
    // The flags add as 0 or 1, so a full bar gives up to two boxes in a two-box stage and at most
    // one elsewhere.
    record_.boxes += firstReady_ + (challenge::twoBoxStage(stage_) && secondReady_);
    stage_ = saturatingAdd(stage_, 1);
    record_.stage = stage_;
    firstReady_ = secondReady_ = false;
    // Points beyond the full bar are not carried over, and one call advances at most one stage.
    progress_ = 0;
}

void ChallengeGame::play(const ChallengeMove& move) {
    if (over_) return;
    std::optional<challenge::Placement> p = challenge::place(board_, shapeOf(current_), move.angle, move.col);
    if (!p) {
        // Not a move of this game: a bot's fault; the game cannot go on from it.
        return end(GameRecord::End::Cut);
    }
    // Points in the scene's steps: the cells, then the rows, then the drop.
    addPoints(p->placeScore);
    if (!p->cleared.empty()) {
        // Separate calls matter: if the cell points fill the bar, these already count towards the
        // next stage, while a single sum would lose them in the reset.
        addPoints(p->clearScore);
        addPoints(p->dropScore);
        // Larger clears share the last bucket, which keeps the index in range; rows below still
        // gets the true count.
        record_.clears[static_cast<size_t>(std::min<size_t>(p->cleared.size(), GameRecord::kMaxLines))] += 1;
        record_.rows += static_cast<int>(p->cleared.size());
    }
    board_ = p->after;
    record_.placements += 1;
    record_.scoreAfter.push_back(score_);
    current_ = next_;
    next_ = ShapeCatalogue::randomChallengeMode(random_);
    if (challenge::noMoveLeft(board_, shapeOf(current_))) {
        // The answer is stored back, so it feeds into the decision at the next loss.
        reviveAvailable_ = challenge::reviveAfterLoss(reviveAvailable_, score_, best_,
                                                      settings_.remote->getDouble("score_revive"),
                                                      settings_.remote->getBool("has_revive"));
        const bool video = settings_.remote->getBool("desktop_interstitial_available") ||
                           settings_.remote->getBool("desktop_video_available");
        // A loss without an available revive or video ends before reviveOffered is set; one
        // refused by the settings still counts as offered.
        if (!reviveAvailable_ || !video) return end(GameRecord::End::Lost);
        record_.reviveOffered = true;
        if (!settings_.revive) return end(GameRecord::End::Lost);
        // Tested before the increment, so the score of the first revive is the one kept.
        if (record_.revives == 0) record_.scoreAtRevive = score_;
        record_.revives += 1;
        record_.revived = true;
        board_.clear();  // the revive empties the board; the piece stays
        if (challenge::noMoveLeft(board_, shapeOf(current_))) return end(GameRecord::End::Lost);
    }
    // Checked after the loss, so a game lost on its last allowed placement is recorded as Lost,
    // not Cut.
    if (!over_ && record_.placements >= settings_.maxPlacements) end(GameRecord::End::Cut);
}

// The record's score is filled in only here, from the running score.
void ChallengeGame::end(GameRecord::End how) {
    over_ = true;
    record_.end = how;
    record_.score = score_;
    record_.stage = stage_;
}

std::optional<ChallengeMove> chooseChallengeMove(BotKind bot, const ChallengeGame& game, std::mt19937_64& random) {
    switch (bot) {
        case BotKind::Random: {
            const std::vector<ChallengeMove> all = game.moves();
            if (all.empty()) return std::nullopt;
            return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(random)];
        }
        case BotKind::Greedy: {
            const auto best = bestMove(game.board(), game.current(), nullptr);
            if (!best) return std::nullopt;
            return best->first;
        }
        // Looks two pieces ahead: each move of the current piece is judged together with the
        // greedy best reply of the next one. The points of both add up, and the holes are those
        // left after the second.
        case BotKind::Order: {
            std::optional<ChallengeMove> best;
            Value bestValue;
            for (const ChallengeMove& m : game.moves()) {
                const auto p = challenge::place(game.board(), shapeOf(game.current()), m.angle, m.col);
                if (!p) continue;
                Value follow;
                const auto second = bestMove(p->after, game.next(), &follow);
                // Without a follow-up the next piece would lose the game.
                const Value v = second ? Value{p->total() + follow.points, follow.holes}
                                       : Value{p->total() - 1000000, holes(p->after)};
                if (!best || v.betterThan(bestValue)) {
                    best = m;
                    bestValue = v;
                }
            }
            return best;
        }
    }
    return std::nullopt;
}

GameRecord playChallengeGame(ChallengeGame& game, BotKind bot, uint64_t seed) {
    game.start(seed);
    std::mt19937_64 random(botSeed(seed));
    while (!game.over()) {
        const std::optional<ChallengeMove> move = chooseChallengeMove(bot, game, random);
        if (!move) break;  // cannot happen while the game goes on: the rules end it first
        game.play(*move);
    }
    return game.record();
}

}  // namespace sim
