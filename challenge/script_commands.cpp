// The challenge scene's own script command, for programs that play the game
// (platform/engine/scene_commands.h):
//
//   shoot COL   slide the current piece under column COL (0..7) so its first
//               cell enters there, and let go: the piece shoots up the board
//
// The scene answers with the touches a finger would make: down on the
// piece's slot, a lift, a pause while the piece grows to full size, the
// sideways move, and the release. A shot the game would not take (no piece,
// the piece cannot enter that column, the game over or a lesson running, a
// dialog open) fails the line with the reason.
#include <string>

#include "challenge/challenge_scene.h"
#include "challenge/drag_tuning.h"
#include "platform/engine/scene_commands.h"
#include "platform/ui/root.h"

namespace {
constexpr long kGrowFrames = 9;  // the lift's 0.1 s scale to full size, and a margin
constexpr float kLiftMove = challenge::drag::kLiftDistance + 10;  // enough to lift the piece
}  // namespace

void ChallengeScene::shootCommand(engine::SceneCommand& c) {
    const std::string& word = c.args.size() == 1 ? c.args[0] : std::string();
    if (word.size() != 1 || word[0] < '0' || word[0] > '9') {
        c.error = "takes COL (a column 0..7), e.g. 'shoot 3'";
        return;
    }
    const int col = word[0] - '0';
    if (col >= kCols) {
        c.error = "column " + word + " is off the board (0..7)";
        return;
    }
    if (!supply.current() || supply.current()->cells.empty()) {
        c.error = "there is no piece to shoot";
        return;
    }
    if (round.dead || round.teaching || drag.active()) {
        c.error = "the game is busy (a lesson, a shot in flight or the end of the game)";
        return;
    }
    if (ui::Root* root = ui::Root::of(this); root && root->hasModalWindow()) {
        c.error = "a dialog is open";
        return;
    }
    const int angle = pieceAngle();
    if (!checkCanIn(col, angle)) {
        c.error = "the piece cannot enter column " + word;
        return;
    }
    // The carried piece moves sideways with the finger, one to one.
    const float dx = aimTravel(col, angle);
    const engine::Vec2 start = grabPoint();
    const engine::Vec2 lift{start.x, start.y - kLiftMove};
    const engine::Vec2 aim{start.x + dx, start.y - kLiftMove};

    using P = engine::TouchPhase;
    c.touches = {{P::Began, start, 0}, {P::Moved, lift, 1}, {P::Moved, aim, kGrowFrames}, {P::Ended, aim, 1}};
}
