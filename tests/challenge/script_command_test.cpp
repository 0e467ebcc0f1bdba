// The challenge scene's own script command ("shoot COL") run through the
// script runner: it lands the piece as the player's own shot does, and says
// why when the shot is not possible.
#include "platform/backends/headless/headless_run.h"
#include "platform/automation/script_runner.h"
#include "tests/challenge/challenge_fixture.h"

namespace challengetest {
namespace {

// Runs script text against the fixture's live scene, so a test can compare the command's effect
// with that of the fixture's own shoot().
class ShootCommand : public ChallengeTest {
protected:
    // Returns the runner's error text, empty when every line succeeded. The name test.txt given to
    // the source reappears at the start of each error.
    std::string run(const std::string& text) {
        automation::TextSource source("test.txt", text);
        automation::DirectorTarget target;
        automation::ScriptRunner runner(source, target);
        automation::runOnHeadless(*platform, runner);
        return runner.error();
    }
};

constexpr int kBarDown2 = 2, kBarAcross3 = 3;

TEST_F(ShootCommand, ItLandsThePieceAsTheFingersShotDoes) {
    struct Case {
        int shape, col;
    };
    for (const Case c : {Case{kBarDown2, 5}, Case{kBarAcross3, 0}, Case{kBarAcross3, 5}, Case{kBarDown2, 7}}) {
        SCOPED_TRACE(std::to_string(c.shape) + " at " + std::to_string(c.col));
        // The player's own shot, for comparison.
        startOver();
        // The single occupied cell, at row 2 and column 2, stops a piece that passes through
        // column 2, while pieces in the other columns rise past it.
        setBoard({"........", "........", "..#....."});
        setPieces(c.shape);
        shoot(c.col);
        // The result is copied before startOver() replaces the board for the scripted shot.
        const std::vector<std::string> byFinger = board();
        startOver();
        setBoard({"........", "........", "..#....."});
        setPieces(c.shape);
        frames(10);
        // The wait line keeps the script running after the shot, so the board is compared once the
        // piece has landed.
        ASSERT_EQ(run("shoot " + std::to_string(c.col) + "\nwait 3\n"), "");
        EXPECT_EQ(board(), byFinger);
    }
}

TEST_F(ShootCommand, AShotThatIsNotPossibleFailsTheLine) {
    startScene();
    // The only free cell is in the bottom row at column 1, so column 3 is on the board yet
    // blocked, which is a different error from column 8, just past the last column.
    setBoard({"########", "########", "########", "########", "########", "########", "########", "########",
              "########", "########", "########", "########", "########", "#.######"});
    setPieces(kBarAcross3);
    frames(10);
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"shoot 3", "the piece cannot enter column 3"},
        {"shoot 8", "column 8 is off the board"},
        {"shoot", "takes COL"},
        {"shoot x", "takes COL"},
    };
    const std::vector<std::string> before = board();
    for (const Case& c : cases) {
        const std::string error = run(std::string(c.line) + "\n");
        // A result of 0 means the text starts with this prefix: source name, script line and
        // command.
        EXPECT_EQ(error.rfind("test.txt:1: shoot: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << " -> " << error;
    }
    // None of the refused shots may have changed a cell.
    EXPECT_EQ(board(), before);
}

}  // namespace
}  // namespace challengetest
