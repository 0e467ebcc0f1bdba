// Piece generation: helped and random trays, the help conditions, the
// once-per-game "simple_strategy" count, new pieces sliding into their slots,
// and the re-examination of the tray (graying, the hint, the automatic
// rotate, the loss).
#include <random>
#include <set>
#include <string>
#include <vector>

#include "classic_fixture.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace classictest {
namespace {

// A board full but for a 3 x 3 hole (rows 5-7, columns 2-4) and a 1 x 2 hole
// (row 11, columns 5-6).
const std::vector<std::string> kTwoHoles = {
    "########", "########", "########", "########", "########",
    "##...###", "##...###", "##...###",
    "########", "########", "########", "#####..#", "########", "########"};

// A board full but for one 3 x 3 hole (rows 5-7, columns 2-4).
const std::vector<std::string> kOneHole = {
    "########", "########", "########", "########", "########",
    "##...###", "##...###", "##...###",
    "########", "########", "########", "########", "########", "########"};

// A board full but for a vertical 5-cell hole in column 6, rows 4-8.
const std::vector<std::string> kColumnHole = {
    "########", "########", "########", "########",
    "######.#", "######.#", "######.#", "######.#", "######.#",
    "########", "########", "########", "########", "########"};

const std::vector<std::string> kFull(14, "########");
const std::vector<std::string> kEmpty(14, "........");

constexpr std::time_t kNow = 1'700'000'000;

class GenerationTest : public ClassicTest {
protected:
    void SetUp() override {
        ClassicTest::SetUp();
        Tools::setClock([] { return kNow; });
        ASSERT_NE(startScene(), nullptr);
        // Every test below sets up the game state it needs.
        scene->scores.score = 0;
        scene->round.roundsPlayed = 0;
        scene->round.gameStartTime = kNow;
        scene->round.reviveAvailable = true;
        scene->dealing.shuffleNextTray = false;
        scene->dealing.simpleStrategyPending = false;
        scene->props.rotate = 0;
        scene->props.rotateMode = false;
        scene->round.unlock();
        emptyTray();
        host.events.clear();  // the game start's own tray has been counted
    }

    // Help for the first part of a game: at least 12 cells occupied, score
    // below 1000, within an hour of the start.
    void helpOn() {
        host.ints["mode_policy_start"] = 1000;
        host.ints["mode_policy_step"] = 0;
        host.ints["mode_policy_end"] = 1000;
        host.ints["use_policy_time"] = 3600;
    }

    void emptyTray() {
        scene->tray.removeAll();
    }

    std::vector<int> trayShapes() const {
        std::vector<int> out;
        for (const auto& piece : scene->tray) out.push_back(piece ? piece->shapeIndex : -1);
        return out;
    }

    // A new tray made the way the game makes one once the last piece is placed.
    std::vector<int> newTray() {
        emptyTray();
        scene->produceModes();
        return trayShapes();
    }

    bool isTip(int r, int c) const { return scene->hintShownAt(r, c); }
    int tipCount() const {
        int n = 0;
        for (int r = 0; r < GameScene::kRows; ++r)
            for (int c = 0; c < GameScene::kCols; ++c) n += isTip(r, c);
        return n;
    }
};

TEST_F(GenerationTest, HelpedTrayGivesEachSlotTheBestShapeSeenWithTheEarlierSlotsReserved) {
    helpOn();
    setBoard(kTwoHoles);
    // Slot 0: the 3 x 3 block fills the big hole (rated far above anything
    // else). Slot 1 sees that hole taken and gets the domino for the small
    // one. Slot 2 finds nothing left: shape 0.
    EXPECT_EQ(newTray(), (std::vector<int>{29, 1, 0}));
    // The reservations live in the scratch grid only; the board is unchanged.
    EXPECT_EQ(board(), kTwoHoles);
    EXPECT_EQ(scene->simGrid.at(6, 3), SimGrid::kReserved);
    EXPECT_EQ(scene->simGrid.at(11, 6), SimGrid::kReserved);
    EXPECT_EQ(scene->dealing.usedShapes.size(), 3u);  // 29, 1, and 0 for the last slot
}

TEST_F(GenerationTest, HelpedTrayOnABoardWhereNothingFitsIsAllShapeZero) {
    helpOn();
    setBoard(kFull);
    EXPECT_EQ(newTray(), (std::vector<int>{0, 0, 0}));
}

TEST_F(GenerationTest, TryMoveRatesTheBestPlacementAndLeavesNoTrialMarks) {
    setBoard(kTwoHoles);
    scene->copyBoardToSimGrid();
    // Row and column ratings after each of the nine cells' own marks: 204.
    EXPECT_EQ(scene->tryMove(29), (MoveResult{29, 5, 2, 204}));
    // The domino's best spot is the small hole: 10 + 14, then 14 + 14.
    EXPECT_EQ(scene->tryMove(1), (MoveResult{1, 11, 5, 52}));
    EXPECT_EQ(scene->tryMove(10), MoveResult{});  // five in a row fits nowhere
    EXPECT_EQ(scene->tryMove(-1), MoveResult{});
    EXPECT_EQ(scene->tryMove(static_cast<int>(BlockMode::modes.size())), MoveResult{});
    for (int r = 0; r < GameScene::kRows; ++r)
        for (int c = 0; c < GameScene::kCols; ++c)
            EXPECT_NE(scene->simGrid.at(r, c), SimGrid::kTrial) << r << "," << c;
}

TEST_F(GenerationTest, SearchGivesWhatMarkingEveryTrialGivesOnAnyBoard) {
    // The catalogue plus shapes it never holds but the search must survive.
    struct Restore {
        std::vector<RowColShape> saved = BlockMode::modes;
        ~Restore() { BlockMode::modes = saved; }
    } restore;
    auto shape = [](std::vector<std::pair<int, int>> cells) {
        RowColShape s;
        for (auto [r, c] : cells) s.push_back(RowColData{r, c, 0, 0});
        return s;
    };
    BlockMode::modes.push_back(shape({{0, 0}, {0, 1}, {0, 0}}));           // a cell listed twice
    BlockMode::modes.push_back(shape({{0, 0}, {13, 0}}));                  // as tall as the board
    BlockMode::modes.push_back(shape({{0, 0}, {14, 0}}));                  // taller
    BlockMode::modes.push_back(shape({{0, 0}, {0, -8}}));                  // wider
    BlockMode::modes.push_back(shape({{1, 1}, {2, 1}, {2, 2}}));           // no cell at (0, 0)
    BlockMode::modes.push_back(shape({{0, 0}, {-2, -3}, {60000, 0}}));     // far off
    BlockMode::modes.push_back(shape({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0},
                                      {7, 0}, {8, 0}, {9, 0}}));           // more cells than allowed
    std::mt19937 rng(2024);
    for (int board = 0; board < 150; ++board) {
        // From nearly empty to nearly full, with reserved cells mixed in.
        const int density = board % 10;
        scene->simGrid.clear();
        for (int r = 0; r < GameScene::kRows; ++r)
            for (int c = 0; c < GameScene::kCols; ++c) {
                const int roll = static_cast<int>(rng() % 10);
                if (roll < density) scene->simGrid.set(r, c, roll % 3 ? SimGrid::kOccupied : SimGrid::kReserved);
            }
        SimGrid before = scene->simGrid;
        for (int s = 0; s < static_cast<int>(BlockMode::modes.size()); ++s) {
            SimGrid marking = scene->simGrid;
            const MoveResult want = marking.tryMove(s, BlockMode::modes[static_cast<size_t>(s)]);
            ASSERT_EQ(scene->tryMove(s), want) << "board " << board << " shape " << s;
        }
        for (int r = 0; r < GameScene::kRows; ++r)
            for (int c = 0; c < GameScene::kCols; ++c) ASSERT_EQ(scene->simGrid.at(r, c), before.at(r, c));
    }
}

TEST_F(GenerationTest, ApplyingAMoveCommitsItToTheBoard) {
    setBoard(kEmpty);
    scene->copyBoardToSimGrid();
    EXPECT_EQ(scene->tryMove_(17, 3, 3, false, true), 0);
    // Cells off the board are skipped, never written out of range.
    scene->tryMove_(17, 13, 7, false, true);
    scene->tryMove_(-5, 0, 0, false, true);
    std::vector<std::string> want = kEmpty;
    want[3] = "...##...";
    want[4] = "...##...";
    want[13] = ".......#";
    EXPECT_EQ(board(), want);
    EXPECT_EQ(scene->simGrid.at(4, 4), SimGrid::kOccupied);
    EXPECT_EQ(scene->simGrid.at(13, 7), SimGrid::kOccupied);
    EXPECT_EQ(scene->cellAt(3, 3)->colour, 1);
}

TEST_F(GenerationTest, FirstHelpedTrayAfterAResetTakesShuffledCandidates) {
    helpOn();
    setBoard(kOneHole);
    std::set<int> firstShapes;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        scene->resetData();  // a new game: its first tray is shuffled
        engine::Random::rules().seed(seed);
        const std::vector<int> shapes = newTray();
        EXPECT_FALSE(scene->dealing.shuffleNextTray) << "the shuffle is for one tray only";
        firstShapes.insert(shapes[0]);
        // A shape other than 0 came from a candidate that fits.
        if (shapes[0] != 0) {
            scene->copyBoardToSimGrid();
            EXPECT_GT(scene->tryMove(shapes[0]).rating, 0) << "seed " << seed << " shape " << shapes[0];
        }
    }
    // Not the best-rated 3 x 3 every time, and sometimes a shape that fits
    // nowhere, given as shape 0.
    EXPECT_GE(firstShapes.size(), 4u);
    EXPECT_TRUE(firstShapes.count(0));
    // Without the shuffle the same board always gives the best.
    scene->dealing.shuffleNextTray = false;
    EXPECT_EQ(newTray()[0], 29);
}

TEST_F(GenerationTest, RandomTrayDrawsFromTheRulesStreamSoASeedReplaysIt) {
    setBoard(kEmpty);  // 112 free cells: never helped
    helpOn();
    const int limit = static_cast<int>(BlockMode::modes.size()) - 6;
    std::vector<std::vector<int>> trays;
    for (int round = 0; round < 2; ++round) {
        engine::Random::rules().seed(77);
        for (int i = 0; i < 5; ++i) {
            trays.push_back(newTray());
            // Effects draw from the other stream as they like (the second
            // round many times more): the trays stay the same.
            for (int k = 0; k < round * 50; ++k) engine::Random::shared().real();
        }
    }
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(trays[i], trays[i + 5]) << "tray " << i;
    std::set<int> seen;
    for (const auto& t : trays)
        for (int s : t) {
            EXPECT_GE(s, 0);
            EXPECT_LE(s, limit);  // the last five shapes are for helped trays only
            seen.insert(s);
        }
    EXPECT_GE(seen.size(), 5u);
}

struct HelpCase {
    const char* name;
    int occupied;  // cells filled from the bottom right, row by row
    int score;
    int rounds;
    int elapsed;  // seconds since the game started
    bool reviveAvailable;
    int scoreAtRevive;
    bool helped;
    bool timeRead;   // "use_policy_time" asked for
    bool bonusRead;  // "mode_policy_revive_bonus" asked for
};

// start 100 + rounds x 10 is the score bound, end 500, 60 s, revive bonus 20.
const HelpCase kHelpCases[] = {
    {"twelve cells occupied", 12, 0, 0, 0, true, 0, true, true, false},
    {"eleven cells occupied", 11, 0, 0, 0, true, 0, false, false, false},
    {"score just below the bound", 12, 129, 3, 0, true, 0, true, true, false},
    {"score at the bound", 12, 130, 3, 0, true, 0, false, false, false},
    {"the bound grows with the games played", 12, 130, 4, 0, true, 0, true, true, false},
    {"score at the end", 12, 500, 100, 0, true, 0, false, false, false},
    {"just inside the time", 12, 0, 0, 59, true, 0, true, true, false},
    {"time is up", 12, 0, 0, 60, true, 0, false, true, false},
    {"after a revive, within the bonus", 11, 300, 0, 0, false, 280, true, false, true},
    {"after a revive, past the bonus", 11, 301, 0, 0, false, 280, false, false, true},
    {"no revive granted yet", 11, 300, 0, 0, true, 300, false, false, false},
    {"early help wins before the revive rule", 12, 0, 0, 0, false, 0, true, true, false},
};

TEST_F(GenerationTest, HelpConditionsReadTheRemoteValuesEachTime) {
    host.ints["mode_policy_start"] = 100;
    host.ints["mode_policy_step"] = 10;
    host.ints["mode_policy_end"] = 500;
    host.ints["use_policy_time"] = 60;
    host.ints["mode_policy_revive_bonus"] = 20;
    for (const HelpCase& hc : kHelpCases) {
        SCOPED_TRACE(hc.name);
        std::vector<std::string> rows = kEmpty;
        for (int k = 0; k < hc.occupied; ++k) rows[13 - k / 8][7 - k % 8] = '#';
        setBoard(rows);
        scene->scores.score = hc.score;
        scene->round.roundsPlayed = hc.rounds;
        scene->round.gameStartTime = kNow - hc.elapsed;
        scene->round.reviveAvailable = hc.reviveAvailable;
        scene->round.scoreAtRevive = hc.scoreAtRevive;
        // An unhelped tray sends the pending once-per-game event.
        scene->dealing.simpleStrategyPending = true;
        host.events.clear();
        host.intReads.clear();
        newTray();
        EXPECT_EQ(host.count("simple_strategy"), hc.helped ? 0 : 1);
        EXPECT_EQ(scene->dealing.simpleStrategyPending, hc.helped);
        EXPECT_EQ(host.intReads["mode_policy_start"], 1);
        EXPECT_EQ(host.intReads["use_policy_time"], hc.timeRead ? 1 : 0);
        EXPECT_EQ(host.intReads["mode_policy_revive_bonus"], hc.bonusRead ? 1 : 0);
    }
    // A changed remote value counts at the next tray: nothing is cached.
    setBoard(kOneHole);
    scene->round.reviveAvailable = true;
    host.ints["mode_policy_end"] = 0;
    EXPECT_NE(newTray()[0], 29);  // drawn at random, never a helped-only shape
    host.ints["mode_policy_end"] = 500;
    EXPECT_EQ(newTray()[0], 29);
}

TEST_F(GenerationTest, SimpleStrategyIsCountedOncePerGame) {
    setBoard(kEmpty);
    DataUtil::getInstance()->updateData("simpleStrategy", "4");
    scene->dealing.simpleStrategyPending = true;  // set by every game start
    newTray();
    newTray();
    EXPECT_EQ(host.count("simple_strategy"), 1);
    EXPECT_EQ(host.lastValue("simple_strategy"), "show_5");
    EXPECT_EQ(DataUtil::getInstance()->getData("simpleStrategy"), "5");

    scene->dealing.simpleStrategyPending = true;  // the next game
    newTray();
    EXPECT_EQ(host.count("simple_strategy"), 2);
    EXPECT_EQ(host.lastValue("simple_strategy"), "show_6");

    // A counter that is not a number starts again from nothing.
    DataUtil::getInstance()->updateData("simpleStrategy", "x7");
    scene->dealing.simpleStrategyPending = true;
    newTray();
    EXPECT_EQ(host.lastValue("simple_strategy"), "show_1");
    EXPECT_EQ(DataUtil::getInstance()->getData("simpleStrategy"), "1");
}

TEST_F(GenerationTest, StarTrayComesEveryCreateStarScorePoints) {
    setBoard(kEmpty);
    host.ints["create_star_score"] = 50;
    scene->dealing.lastStarScore = 10;
    scene->scores.score = 59;
    EXPECT_FALSE(scene->createStar());
    EXPECT_EQ(scene->dealing.lastStarScore, 10);
    scene->scores.score = 60;
    EXPECT_TRUE(scene->createStar());
    EXPECT_EQ(scene->dealing.lastStarScore, 60);
    EXPECT_FALSE(scene->createStar());

    // A star tray takes one more draw (its slot) than a plain one.
    engine::Random::rules().seed(5);
    scene->scores.score = 200;
    const std::vector<int> starTray = newTray();
    EXPECT_EQ(scene->dealing.lastStarScore, 200);
    engine::Random::rules().seed(5);
    engine::Random::rules().lrand48();
    EXPECT_EQ(newTray(), starTray);
}

TEST_F(GenerationTest, NewPieceSlidesInFromOffItsSlot) {
    const engine::Vec2 offsets[3] = {{-1000, 0}, {0, 1000}, {1000, 0}};
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        ui::Object* holder = scene->tray.holder(slot);
        ASSERT_NE(holder, nullptr);
        holder->setTouchable(true);
        const engine::Vec2 home = holder->position();
        scene->createMode(static_cast<char>(slot), 3, false);
        BlockMode* piece = scene->tray[slot].get();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->shapeIndex, 3);
        EXPECT_EQ(piece->colour, 1);
        EXPECT_EQ(piece->position(), home + offsets[slot]);
        EXPECT_FLOAT_EQ(piece->scaleX(), 0.4f);
        EXPECT_EQ(piece->parent(), scene->mainView.get());
        EXPECT_FALSE(holder->touchable());
        EXPECT_EQ(scene->tray.home(slot), home);
        frames(10);  // the 0.1 s slide
        EXPECT_NEAR(piece->position().x, home.x, 0.01);
        EXPECT_NEAR(piece->position().y, home.y, 0.01);
    }
    // A piece made for a filled slot replaces the one there.
    engine::Ref<BlockMode> old = scene->tray[1];
    scene->createMode(1, 4, false);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(scene->tray[1]->shapeIndex, 4);
}

TEST_F(GenerationTest, TrayNobodyCanMakeIsNotAskedForForever) {
    std::vector<std::string> logged;
    engine::log::setSink(
        [&](engine::log::Level, const std::string&, const std::string& text) { logged.push_back(text); });
    const std::vector<RowColShape> saved = BlockMode::modes;
    BlockMode::modes.clear();
    scene->produceModes();  // would otherwise ask checkModes for a tray again and again
    BlockMode::modes = saved;
    engine::log::setSink({});
    EXPECT_EQ(trayShapes(), (std::vector<int>{-1, -1, -1}));
    bool reported = false;
    for (const auto& l : logged) reported |= l.find("no piece could be made") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(GenerationTest, TutorialDealsItsFixedPieceIntoTheMiddleSlot) {
    scene->lessons.teachStep = 1;
    EXPECT_EQ(newTray(), (std::vector<int>{-1, 17, -1}));
    EXPECT_FLOAT_EQ(scene->tray[1]->rotation(), 0);

    scene->lessons.teachStep = 2;
    setBoard(kEmpty);
    EXPECT_EQ(newTray(), (std::vector<int>{-1, 5, -1}));
    BlockMode* piece = scene->tray[1].get();
    EXPECT_FLOAT_EQ(piece->rotation(), 90);
    // Grayed until it has been turned to 180, even on an empty board.
    scene->checkModes();
    EXPECT_TRUE(piece->disabled);
    piece->setRotation(270);
    scene->checkModes();
    EXPECT_TRUE(piece->disabled);
    piece->setRotation(180);
    scene->checkModes();
    EXPECT_FALSE(piece->disabled);
    EXPECT_FALSE(scene->round.busy());
}

TEST_F(GenerationTest, PiecesThatFitNowhereAreGrayedAndComeBackWhenTheyFit) {
    setBoard(kOneHole);
    setTray({29, 11, 10});  // the 3 x 3 fits the hole; the fives fit nowhere
    EXPECT_FALSE(scene->tray[0]->disabled);
    EXPECT_TRUE(scene->tray[1]->disabled);
    EXPECT_TRUE(scene->tray[2]->disabled);
    std::vector<std::string> open = kOneHole;
    open[13] = "........";
    setBoard(open);
    scene->checkModes();
    EXPECT_FALSE(scene->tray[2]->disabled);  // the horizontal five fits the bottom row
    EXPECT_TRUE(scene->tray[1]->disabled);   // the vertical five still does not
}

TEST_F(GenerationTest, OnlyASinglePlacementForTheWholeTrayIsHinted) {
    setBoard(kOneHole);
    setTray({29, 11, 10});
    EXPECT_EQ(tipCount(), 9);
    for (int r = 5; r <= 7; ++r)
        for (int c = 2; c <= 4; ++c) EXPECT_TRUE(isTip(r, c)) << r << "," << c;
    EXPECT_EQ(scene->drag.hint().size(), 9u);

    // Two placements (the 3 x 3 and a domino): no hint, and the old one goes.
    setTray({29, 1, 10});
    EXPECT_EQ(tipCount(), 0);
    EXPECT_TRUE(scene->drag.hint().empty());
    EXPECT_FALSE(scene->round.busy());

    // One piece with two placements of its own: no hint either.
    std::vector<std::string> wide = kOneHole;
    wide[8] = "##...###";
    setBoard(wide);
    setTray({29, 11, 10});
    EXPECT_EQ(tipCount(), 0);
}

TEST_F(GenerationTest, OwnedRotatePropIsArmedWhenOnlyATurnHelps) {
    setBoard(kColumnHole);
    scene->props.rotate = 1;
    setTray({10, -1, 10});  // five in a row fits the column only when turned
    EXPECT_TRUE(scene->props.rotateMode);
    EXPECT_EQ(scene->props.rotate, 1);  // arming costs nothing yet
    EXPECT_EQ(host.count("tips_consumed_auto"), 1);
    EXPECT_EQ(host.lastValue("tips_consumed_auto"), "default,default");
    for (int r = 4; r <= 8; ++r) EXPECT_TRUE(isTip(r, 6)) << r;
    EXPECT_EQ(tipCount(), 5);
    EXPECT_TRUE(scene->tray[0]->disabled);
    EXPECT_FALSE(scene->round.busy());

    // Already armed: the hint again, no second event.
    scene->checkModes();
    EXPECT_TRUE(scene->props.rotateMode);
    EXPECT_EQ(host.count("tips_consumed_auto"), 1);
    EXPECT_EQ(tipCount(), 5);
}

TEST_F(GenerationTest, TrayThatFitsNowhereLosesTheGame) {
    // Turning would help, but no rotate prop is owned.
    setBoard(kColumnHole);
    setTray({10, 10, 10});
    EXPECT_FALSE(scene->props.rotateMode);
    EXPECT_EQ(host.count("tips_consumed_auto"), 0);
    EXPECT_TRUE(scene->round.busy()) << "the game should be lost";
}

TEST_F(GenerationTest, RefillOnAFullBoardLosesTheGameAtOnce) {
    setBoard(kFull);
    scene->checkModes();  // the tray is empty: a new one, then its check
    for (const auto& piece : scene->tray) {
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(piece->disabled);
    }
    EXPECT_TRUE(scene->round.busy());
}

}  // namespace
}  // namespace classictest
