// The classic scene's own script commands ("place SLOT ROW COL", "fits SLOT") run through
// the script runner, and what the scene adds to the state dump beyond the
// board: cell looks, the overlay, star flags and the effects on screen.
#include <rapidjson/document.h>

#include "classic_fixture.h"
#include "platform/backends/headless/headless_run.h"
#include "platform/automation/script_runner.h"
#include "platform/automation/state_dump.h"
#include "platform/engine/piece_aim.h"
#include "platform/ui/inspect.h"

namespace classictest {
namespace {

class ScriptCommandTest : public ClassicTest {
protected:
    void SetUp() override {
        ClassicTest::SetUp();
        startScene();
        setBoard({});
        advance(1.0);
    }
    // Runs script lines; the runner's error ("" when it finished).
    std::string run(const std::string& text, std::FILE* out = stdout) {
        automation::TextSource source("test.txt", text);
        automation::DirectorTarget target;
        automation::ScriptRunner runner(source, target, out);
        automation::runOnHeadless(*platform, runner);
        return runner.error();
    }
    // Runs one line that answers; its answer, or "error: ..." when it failed.
    std::string answer(const std::string& line) {
        std::FILE* out = std::tmpfile();
        if (!out) return "no temporary file";
        const std::string error = run(line + "\n", out);
        std::rewind(out);
        std::string text;
        for (int ch = std::fgetc(out); ch != EOF && ch != '\n'; ch = std::fgetc(out)) text.push_back(static_cast<char>(ch));
        std::fclose(out);
        return error.empty() ? text : "error: " + error;
    }
    rapidjson::Document dump() {
        rapidjson::Document d;
        d.Parse(automation::buildStateDump(nullptr).c_str());
        return d;
    }
};

TEST_F(ScriptCommandTest, PlaceDropsThePieceWithItsFirstCellOnTheCell) {
    struct Case {
        const char* what;
        int shape, rotation;
        const char* line;
        std::vector<std::string> want;  // rows 5..8 of the board after it
    };
    // Shape 17 is the 2 x 2 square, 5 the three-cell corner of the lesson.
    const Case cases[] = {
        {"a square in the middle slot", 17, 0, "place 1 6 3\n", {"........", "...##...", "...##...", "........"}},
        {"the same from the left slot at the right edge", 17, 0, "place 0 5 6\n",
         {"......##", "......##", "........", "........"}},
        {"a turned piece lands as the rules place it", 5, 180, "place 2 7 4\n",
         {"........", "...#....", "...##...", "........"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBoard({});
        setTray({17, 17, 17});
        const int slot = c.line[6] - '0';
        setTray(slot, c.shape);
        scene->tray[slot]->setRotation(static_cast<float>(c.rotation));
        frames(10);
        // What the rules say this placement covers.
        std::vector<Block*> covered;
        const int R = c.line[8] - '0', C = c.line[10] - '0';
        ASSERT_TRUE(scene->fitsAt(scene->tray[slot].get(), c.rotation, R, C, &covered));
        ASSERT_EQ(run(c.line), "");
        frames(30);
        for (const Block* cell : covered) EXPECT_TRUE(cell->isDropped());
        const std::vector<std::string> rows = board();
        EXPECT_EQ(std::vector<std::string>(rows.begin() + 5, rows.begin() + 9), c.want);
        EXPECT_EQ(scene->tray[slot], nullptr) << "the piece left the tray";
    }
}

TEST_F(ScriptCommandTest, PlaceFailsTheLineWhenTheMoveIsNotPossible) {
    setTray({17, -1, 17});
    std::vector<std::string> rows(14, "........");
    rows[6] = "########";
    setBoard(rows);
    frames(10);
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"place 0 6 3", "does not fit with its first cell on (6, 3)"},
        {"place 0 13 7", "does not fit"},
        {"place 1 2 2", "slot 1 holds no piece"},
        {"place 3 2 2", "slot 3 is not a tray slot"},
        {"place 0 14 0", "cell (14, 0) is off the board"},
        {"place 0 2", "takes SLOT ROW COL"},
        {"place a b c", "takes SLOT ROW COL"},
    };
    for (const Case& c : cases) {
        const std::string error = run(std::string(c.line) + "\n");
        EXPECT_EQ(error.rfind("test.txt:1: place: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << " -> " << error;
    }
    EXPECT_EQ(board(), rows) << "nothing was dropped";

    tapNamed("n17");  // the pause dialog
    frames(30);
    EXPECT_NE(run("place 0 2 2\n").find("a dialog is open"), std::string::npos);
}

TEST_F(ScriptCommandTest, FitsAnswersWherePlaceTakesThePiece) {
    // No line is full, before the square drops or after: column 7 is empty,
    // and so are a 2 x 2 hole at rows 3-4, columns 2-3, and one cell of
    // every other column.
    std::vector<std::string> rows(14, "#######.");
    rows[0] = "##.####.";
    rows[1] = "######..";
    rows[6] = "####.##.";
    rows[8] = "#.#####.";
    rows[10] = ".######.";
    rows[11] = "#####.#.";
    rows[3] = "##..###.";
    rows[4] = "##..###.";
    rows[13] = "###.###.";
    setBoard(rows);
    setTray({17, -1, 17});
    frames(10);
    struct Case {
        const char* line;
        const char* answer;
    };
    const Case cases[] = {
        {"fits 0", "[[3,2]]"},
        {"fits 2", "[[3,2]]"},
        {"fits 1", "error: test.txt:1: fits: slot 1 holds no piece"},
        {"fits 3", "error: test.txt:1: fits: slot 3 is not a tray slot (0, 1 or 2)"},
        {"fits", "error: test.txt:1: fits: takes SLOT (0, 1 or 2), e.g. 'fits 1'"},
        {"fits x", "error: test.txt:1: fits: takes SLOT (0, 1 or 2), e.g. 'fits 1'"},
    };
    for (const Case& c : cases) EXPECT_EQ(answer(c.line), c.answer) << c.line;

    setTray(1, 0);  // the single cell fits on every empty cell, in row order
    frames(10);
    EXPECT_EQ(answer("fits 1"),
              "[[0,2],[0,7],[1,6],[1,7],[2,7],[3,2],[3,3],[3,7],[4,2],[4,3],[4,7],[5,7],[6,4],[6,7],"
              "[7,7],[8,1],[8,7],[9,7],[10,0],[10,7],[11,5],[11,7],[12,7],[13,3],[13,7]]");

    // What it answers, place takes.
    ASSERT_EQ(run("place 0 3 2\n"), "");
    frames(60);
    EXPECT_EQ(board()[3], "#######.") << "the square filled the hole";
    EXPECT_EQ(answer("fits 2"), "[]") << "and nowhere else has room for it";
}

// The keyboard's "piece_aim": a finger that goes down on the slot and moves
// by the travel answered carries the piece with its first cell exactly on
// the answered cell (so the piece covers its own landing shadow), the first
// cell is the row nearest the tray where the piece fits, and a cell wanted
// off the board is kept so the whole piece stays on it.
TEST_F(ScriptCommandTest, TheKeyboardsAimCarriesThePieceExactlyOverItsLandingCells) {
    auto ask = [](int slot, std::optional<std::pair<int, int>> want) {
        engine::PieceAim aim;
        aim.slot = slot;
        aim.chooseCell = !want;
        if (want) aim.row = want->first, aim.col = want->second;
        engine::Director::instance().events().dispatchCustom(engine::kPieceAimEvent, &aim);
        return aim;
    };
    struct Case {
        const char* what;
        int slot, shape, rotation;
        std::optional<std::pair<int, int>> want;
        int row, col;  // the cell answered
    };
    // Rows 11 to 13 are full but for column 0 of row 12: the 1 x 4 bar
    // (shape 8) fits first in row 10, the square (17) too.
    const Case cases[] = {
        {"first cell: the row nearest the tray where it fits, centred over the slot", 1, 17, 0, std::nullopt, 9, 3},
        {"a bar from the left slot", 0, 8, 0, std::nullopt, 10, 0},
        {"wanted right of the board: kept on it", 2, 8, 0, std::pair{3, 7}, 3, 4},
        {"wanted above and left: kept on it", 1, 17, 0, std::pair{-2, -1}, 0, 0},
        {"a turned piece keeps its turned cells on the board", 1, 8, 90, std::pair{12, 5}, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBoard({"........", "........", "........", "........", "........", "........", "........",
                  "........", "........", "........", "........", "########", ".#######", "########"});
        setTray({17, 17, 17});
        setTray(c.slot, c.shape);
        scene->tray[c.slot]->setRotation(static_cast<float>(c.rotation));
        frames(10);
        const engine::PieceAim aim = ask(c.slot, c.want);
        ASSERT_TRUE(aim.answered && aim.hasPiece);
        EXPECT_EQ(aim.row, c.row);
        EXPECT_EQ(aim.col, c.col);

        // A finger down on the slot picture's centre, moved by the travel.
        const engine::Vec2 start = *ui::inspect::screenCenterOf(c.slot == 0 ? "n44" : c.slot == 1 ? "n45" : "n46");
        platform->touchDown(0, start);
        platform->touchMove(0, start + aim.travel);
        frames(10);
        BlockMode* piece = scene->tray[c.slot].get();
        ui::Object* first = piece->cells[0].get();
        const engine::Vec2 at = first->localToGlobal({first->width() / 2, first->height() / 2});
        EXPECT_LT(at.distance(cellCenter(aim.row, aim.col)), 1.0f) << "the first cell sits on the cell";
        if (c.want) {
            platform->touchUp(0, start + aim.travel);
            frames(10);
            continue;
        }
        // Where it fits, the landing shadow is under the piece's cells.
        for (const auto& cell : piece->cells) {
            const engine::Vec2 p = cell->localToGlobal({cell->width() / 2, cell->height() / 2});
            const int r = static_cast<int>(std::lround((p.y - scene->boardOrigin.y) / GameScene::kPitch));
            const int k = static_cast<int>(std::lround((p.x - scene->boardOrigin.x) / GameScene::kPitch));
            EXPECT_TRUE(scene->cellAt(r, k)->isShadow()) << r << ", " << k;
            EXPECT_LT(p.distance(cellCenter(r, k)), 1.0f);
        }
        platform->touchUp(0, start + aim.travel);
        frames(10);
        EXPECT_EQ(scene->tray[c.slot], nullptr) << "dropped where it was shown";
    }

    setTray({17, 17, 17});
    scene->tray.remove(2);
    EXPECT_FALSE(ask(2, std::nullopt).hasPiece) << "an empty slot";
}

TEST_F(ScriptCommandTest, TheDumpShowsCellLooksStarsAndTheEffectsOnScreen) {
    // Two rows a square away from full: the drop clears both with praise.
    std::vector<std::string> rows(14, "........");
    rows[6] = rows[7] = "#..#####";
    setBoard(rows);
    setTray({17, 17, 17});
    scene->tray.setStar(2, true);
    frames(10);

    rapidjson::Document d = dump();
    const auto& classic = d["classic"];
    EXPECT_FALSE(classic["tray"][0]["star"].GetBool());
    EXPECT_TRUE(classic["tray"][2]["star"].GetBool());
    EXPECT_DOUBLE_EQ(classic["cells"][0][0]["scale"].GetDouble(), 1.0);
    EXPECT_DOUBLE_EQ(classic["cells"][6][0]["opacity"].GetDouble(), 1.0);
    ASSERT_TRUE(classic["overlay"].IsArray());
    EXPECT_EQ(classic["overlay"].Size(), 14u);
    EXPECT_TRUE(classic["effects"]["praise"].IsNull());
    EXPECT_EQ(classic["effects"]["popups"].Size(), 0u);
    EXPECT_FALSE(classic["effects"]["shake"].GetBool());

    ASSERT_EQ(run("place 0 6 1\nwait 0.2\n"), "");
    d = dump();
    const auto& after = d["classic"];
    EXPECT_STREQ(after["effects"]["praise"].GetString(), "good");
    ASSERT_EQ(after["effects"]["popups"].Size(), 1u);
    EXPECT_STREQ(after["effects"]["popups"][0]["text"].GetString(), "30");
    // The pop-up reads beside the praise word: it starts clear below it.
    const double praiseY = 1280 - scene->scoreAnchor.y;
    EXPECT_GT(after["effects"]["popups"][0]["y"].GetDouble(), praiseY + 150);
    // The cleared cells fly away on the overlay, turning as they go; the
    // board cells are empty at once.
    for (int c = 0; c < 8; ++c) {
        EXPECT_TRUE(after["overlay"][6][c]["flying"].GetBool()) << c;
        EXPECT_STREQ(after["cells"][6][c]["state"].GetString(), "empty") << c;
    }
    EXPECT_FALSE(after["overlay"][0][0]["flying"].GetBool());
    // The dump's own list of animations holds the praise too.
    bool praiseAnimation = false;
    for (const auto& a : d["animations"].GetArray())
        praiseAnimation |= std::string(a["file"].GetString()) == GameScene::kPraiseFile;
    EXPECT_TRUE(praiseAnimation);
}

TEST_F(ScriptCommandTest, ThreeLinesShakeTheScreenAndTheDumpSaysSo) {
    std::vector<std::string> rows(14, "........");
    rows[5] = rows[6] = rows[7] = "##.#####";
    setBoard(rows);
    // The catalogue's vertical three fills the gap of all three rows.
    setTray({17, 17, 17});
    bool found = false;
    for (int shape = 0; shape < static_cast<int>(BlockMode::modes.size()) && !found; ++shape) {
        setTray(0, shape);
        std::vector<Block*> covered;
        found = scene->fitsAt(scene->tray[0].get(), 0, 5, 2, &covered) && covered.size() == 3 &&
                covered[0] == scene->cellAt(5, 2) && covered[1] == scene->cellAt(6, 2) &&
                covered[2] == scene->cellAt(7, 2);
    }
    ASSERT_TRUE(found) << "the catalogue has a vertical three";
    frames(10);
    ASSERT_EQ(run("place 0 5 2\nwait 0.1\n"), "");
    rapidjson::Document d = dump();
    EXPECT_TRUE(d["classic"]["effects"]["shake"].GetBool());
    advance(1.5);
    d = dump();
    EXPECT_FALSE(d["classic"]["effects"]["shake"].GetBool()) << "the shake is over";
}

}  // namespace
}  // namespace classictest
