// The challenge game for the simulator, on challenge/rules with no scene:
// one piece at a time with the next one shown, shot up into the board in a
// column and a turn the bot chooses; full rows clear and score, everything
// below the first empty row drops off and scores; the points fill the
// stage's bar (its boxes are made ready and, never opened by a bot, go onto
// the pile when the stage ends); a piece that enters nowhere in no turn is
// the loss, and the revive rule is the scene's (the revive empties the
// board). Pieces are drawn from the game's own generator seeded with the
// game's seed, in the scene's order (current, next, then one per placement),
// so a game replays in the scene from the same seed and moves
// (tests/sim/challenge_equivalence_test.cpp).
//
// Not simulated: the bomb and the coloured ball (the bots have no policy for
// them and a new game has none), the first visit's lesson piece.
#pragma once

#include <optional>
#include <random>
#include <vector>

#include "platform/engine/random.h"
#include "puzzle/board.h"
#include "sim/bots.h"
#include "sim/game_record.h"
#include "sim/game_settings.h"

namespace sim {

// The current piece shot up in column `col` (of its first cell) turned by
// `angle` degrees (0, 90, 180, 270).
struct ChallengeMove {
    int angle = 0, col = 0;
    bool operator==(const ChallengeMove&) const = default;
};

class ChallengeGame {
public:
    explicit ChallengeGame(const GameSettings& settings);

    void start(uint64_t seed);
    bool over() const { return over_; }
    const puzzle::Board& board() const { return board_; }
    int current() const { return current_; }
    int next() const { return next_; }
    int score() const { return score_; }
    int stage() const { return stage_; }
    int progress() const { return progress_; }  // points on the stage's bar
    // Every turn and column where the current piece can enter, turns first.
    std::vector<ChallengeMove> moves() const;
    // Plays a move (one of moves()) and what follows: the clears, the drop,
    // the next piece, the loss and the revive.
    void play(const ChallengeMove& move);
    const GameRecord& record() const { return record_; }

private:
    void addPoints(int points);
    void end(GameRecord::End how);

    GameSettings settings_;
    engine::Random random_;
    puzzle::Board board_;
    int current_ = -1, next_ = -1;
    int score_ = 0, best_ = 0, stage_ = 1, progress_ = 0;
    bool firstReady_ = false, secondReady_ = false, reviveAvailable_ = true, over_ = true;
    GameRecord record_;
};

// The bots of the challenge mode (the same names as the classic ones):
//   random  any move, uniformly
//   greedy  the move that scores the most at once, then leaves the fewest
//           holes (empty cells above a taken one in their column: no piece
//           rising from below reaches them), then the first
//   order   the move whose best follow-up with the next piece scores the
//           most over both, then leaves the fewest holes, then the first
std::optional<ChallengeMove> chooseChallengeMove(BotKind bot, const ChallengeGame& game, std::mt19937_64& random);
GameRecord playChallengeGame(ChallengeGame& game, BotKind bot, uint64_t seed);

}  // namespace sim
