// Saving and restoring a classic game: what the save points write, what the
// next start reads back (on the in-memory store and on the desktop's SQLite
// file), a lost game, damaged saved texts, a save cut off by a kill, and the
// one-time import of the older version's record file.
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "classic_fixture.h"
#ifdef PT_WITH_SQLITE_STORE
#include "platform/backends/sqlite/sqlite_store.h"
#endif
#include "platform/engine/log.h"

namespace classictest {
namespace {

namespace fs = std::filesystem;
using Options = headless::HeadlessPlatform::Options;

const std::vector<std::string> kEmpty(14, "........");

// A folder of the test's own that outlives the platforms of one test.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        for (int i = 0; i < 100 && path_.empty(); ++i) {
            fs::path p = fs::temp_directory_path() / ("pt-saving-" + std::to_string(rd()));
            if (fs::create_directory(p)) path_ = p.string() + "/";
        }
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A board cell with a colour other than 1 (frames 2..6 are all "occupied").
struct Colour {
    int r, c, colour;
};

// One game's worth of saved state, set on a scene and compared with another.
struct GameState {
    std::vector<std::string> rows;
    std::vector<Colour> colours;
    std::vector<int> tray;  // shape per slot, -1 empty
    int score, best, hammers, rotates;
    int stage, points, pileCount;
    BoxImpl first, second, pile;
    int slices, lastStar, grand;
    std::time_t startTime;
};

GameState stateA() {
    GameState s;
    s.rows = {"........", "........", "........", "...#....", "..##....", "..##...#", "#.##..##",
              "####.###", "........", "........", "##......", "##......", "#######.", "###.####"};
    s.colours = {{3, 3, 4}, {7, 0, 2}, {13, 7, 6}, {12, 0, 5}};
    s.tray = {2, 12, 20};
    s.score = 140;
    s.best = 990;
    s.hammers = 3;
    s.rotates = 4;
    s.stage = 2;
    s.points = 37;
    s.pileCount = 2;
    s.first.state = BoxImpl::kReady;
    s.first.firstProp = 2;
    s.first.secondProp = 1;
    s.first.firstCount = 3;
    s.first.secondCount = 1;
    s.second.state = BoxImpl::kOpened;
    s.second.firstProp = 1;
    s.second.secondProp = 2;
    s.second.firstCount = 1;
    s.second.secondCount = 2;
    s.pile.accumulating = true;
    s.pile.singleReward = true;
    s.pile.firstProp = 1;
    s.pile.secondProp = 2;
    s.pile.bonus1 = 5;
    s.pile.bonus2 = 3;
    s.pile.firstCount = 6;
    s.pile.secondCount = 4;
    s.slices = 6;
    s.lastStar = 120;
    s.grand = 777;
    s.startTime = 1'600'000'000;
    return s;
}

GameState stateB() {
    GameState s = stateA();
    s.rows = {"#.......", "##......", "###.....", "........", "........", "........", "........",
              "........", "........", "........", "........", "....#...", "...###..", "..#####."};
    s.colours = {{0, 0, 3}};
    s.tray = {1, -1, 7};
    s.score = 260;
    s.best = 1200;
    s.hammers = 0;
    s.rotates = 9;
    s.stage = 5;
    s.points = 80;
    s.pileCount = 0;
    s.first.state = BoxImpl::kLocked;
    s.pile.bonus1 = 9;
    s.slices = 1;
    s.lastStar = 0;
    s.grand = 13;
    s.startTime = 1'650'000'000;
    return s;
}

class SavingTest : public ClassicTest {
protected:
    void TearDown() override { engine::log::setSink({}); }

    void apply(const GameState& s) {
        setBoard(s.rows);
        for (const Colour& k : s.colours) scene->cellAt(k.r, k.c)->setDroppable(false, k.colour);
        setTray(s.tray);
        scene->scores.score = s.score;
        scene->scores.bestScore = s.best;
        scene->props.hammer = s.hammers;
        scene->props.rotate = s.rotates;
        scene->boxes.progressInterval = s.stage;
        scene->boxes.progress = s.points;
        scene->boxes.totalBoxes = s.pileCount;
        scene->boxes.firstBox = s.first;
        scene->boxes.secondBox = s.second;
        scene->boxes.leftBox = s.pile;
        scene->dealing.sliceCount = s.slices;
        scene->dealing.lastStarScore = s.lastStar;
        scene->dealing.grandScore = s.grand;
        scene->round.gameStartTime = s.startTime;
    }

    // Colour of every board cell, 0 for an empty one.
    std::vector<std::vector<int>> colours() const {
        std::vector<std::vector<int>> out(GameScene::kRows, std::vector<int>(GameScene::kCols, 0));
        for (int r = 0; r < GameScene::kRows; ++r)
            for (int c = 0; c < GameScene::kCols; ++c)
                if (scene->cellAt(r, c)->isDropped()) out[r][c] = scene->cellAt(r, c)->colour;
        return out;
    }
    static std::vector<std::vector<int>> coloursOf(const GameState& s) {
        std::vector<std::vector<int>> out(GameScene::kRows, std::vector<int>(GameScene::kCols, 0));
        for (int r = 0; r < GameScene::kRows; ++r)
            for (int c = 0; c < GameScene::kCols; ++c) out[r][c] = s.rows[r][c] == '#' ? 1 : 0;
        for (const Colour& k : s.colours) out[k.r][k.c] = k.colour;
        return out;
    }
    std::vector<int> trayShapes() const {
        std::vector<int> out;
        for (const auto& p : scene->tray) out.push_back(p ? p->shapeIndex : -1);
        return out;
    }
    std::string text(const std::string& child) const {
        ui::Object* o = scene->mainView->child(child);
        return o ? o->text() : "<no " + child + ">";
    }
    static std::string propText(ui::Button* b) {
        ui::Object* t = b ? b->child("n10") : nullptr;
        return t ? t->text() : "<no n10>";
    }

    // Everything of the game a restart must bring back, as the scene shows it.
    void expectRestored(const GameState& s) {
        advance(1.1);  // the score fields count up to their values
        EXPECT_EQ(colours(), coloursOf(s));
        for (int k = 0; k < 3; ++k) {
            if (s.tray[k] >= 0) EXPECT_EQ(trayShapes()[k], s.tray[k]) << "slot " << k;
            else EXPECT_NE(scene->tray[k], nullptr) << "slot " << k << " should hold a fresh piece";
        }
        EXPECT_EQ(scene->scores.score, s.score);
        EXPECT_EQ(scene->scores.bestScore, s.best);
        EXPECT_EQ(text("n25"), std::to_string(s.score));
        EXPECT_EQ(text("n24"), std::to_string(s.best));
        EXPECT_EQ(scene->props.hammer, s.hammers);
        EXPECT_EQ(scene->props.rotate, s.rotates);
        EXPECT_EQ(propText(scene->hammerButton), std::to_string(s.hammers));
        EXPECT_EQ(propText(scene->rotateButton), std::to_string(s.rotates));
        EXPECT_EQ(scene->boxes.progressInterval, s.stage);
        EXPECT_EQ(scene->boxes.progress, s.points);
        ASSERT_NE(scene->boxBar.progressBar, nullptr);
        EXPECT_EQ(scene->boxBar.progressBar->value(), static_cast<float>(s.points));
        EXPECT_EQ(scene->boxes.totalBoxes, s.pileCount);
        EXPECT_EQ(scene->boxes.firstBox.getFormatData(), s.first.getFormatData());
        EXPECT_EQ(scene->boxes.secondBox.getFormatData(), s.second.getFormatData());
        EXPECT_EQ(scene->boxes.leftBox.getFormatData(), s.pile.getFormatData());
        EXPECT_TRUE(scene->boxes.leftBox.accumulating) << "the third box is the pile";
        EXPECT_FALSE(scene->boxes.firstBox.accumulating);
        EXPECT_EQ(scene->dealing.sliceCount, s.slices);
        EXPECT_EQ(scene->dealing.lastStarScore, s.lastStar);
        EXPECT_EQ(scene->dealing.grandScore, s.grand);
        EXPECT_EQ(scene->round.gameStartTime, s.startTime);
    }

    void saveNow() { platform->director().events().dispatchCustom("backup"); }

    // A restart after a kill: whatever the store holds now is what the next
    // start sees (the old scene's last save goes nowhere). `beforeStart` runs
    // on the new platform first.
    GameScene* killAndRestart(const std::function<void()>& beforeStart = {}) {
        std::unique_ptr<engine::KeyValueStore> kept = platform->takeStore();
        return restartWith(
            [&] {
                Options o;
                o.store = std::move(kept);
                return o;
            },
            beforeStart);
    }

    // Starts a scene on a copy of `base` with the board and tray texts given.
    GameScene* startOn(const engine::MemoryStore& base, const std::string& board, const std::string& modes) {
        auto copy = std::make_unique<engine::MemoryStore>(base);
        copy->setString("backup", board);
        copy->setString("modes", modes);
        return restartWith([&] {
            Options o;
            o.store = std::move(copy);
            return o;
        });
    }

    void captureLog() {
        engine::log::setSink([this](engine::log::Level, const std::string&, const std::string& m) {
            logged.push_back(m);
        });
    }
    int loggedCount(const std::string& line) const {
        return static_cast<int>(std::count(logged.begin(), logged.end(), line));
    }
    std::vector<std::string> logged;
};

// The board text of a grid of colours: fields followed by ",", rows by "_".
std::string boardText(const std::vector<std::vector<int>>& grid) {
    std::string s;
    for (const auto& row : grid) {
        for (int v : row) s += std::to_string(v) + ",";
        s += "_";
    }
    return s;
}

// ---------------------------------------------------------------------------
// Round trip on both stores
// ---------------------------------------------------------------------------

enum class StoreKind { Memory, Sqlite };

class SavingRoundTrip : public SavingTest, public ::testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override {
        SavingTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
    }
    // A start after the app was closed: the old scene is destroyed (its own
    // last save included), and the next start opens what is on disk.
    GameScene* restart() {
        if (GetParam() == StoreKind::Memory) {
            std::unique_ptr<engine::KeyValueStore> kept = platform->takeStore();
            return restartWith([&] {
                Options o;
                o.store = std::move(kept);
                o.writableDir = dir.path();
                return o;
            });
        }
#ifdef PT_WITH_SQLITE_STORE
        return restartWith([&] {
            Options o;
            auto db = sqlite::SqliteStore::open(dir.path() + "store.db");
            EXPECT_FALSE(db->inMemory()) << "the store file could not be opened";
            o.store = std::move(db);
            o.writableDir = dir.path();
            return o;
        });
#else
        return nullptr;
#endif
    }
    TempDir dir;
};

TEST_P(SavingRoundTrip, AGameSavedAtTheBackupPointComesBackAfterARestart) {
    ASSERT_NE(restart(), nullptr);  // a first start on this store
    const GameState s = stateA();
    apply(s);
    saveNow();
    ASSERT_NE(restart(), nullptr);
    expectRestored(s);
}

TEST_P(SavingRoundTrip, FirstBoxKeepsItsTextAndTheGuideFlagSideBySide) {
    ASSERT_NE(restart(), nullptr);
    ASSERT_TRUE(scene->boxes.firstBoxGuide);
    // Filling the first stage ends the first-box guide (the bool "firstBox").
    scene->addProgress(scene->getMaxProgress());
    ASSERT_FALSE(scene->boxes.firstBoxGuide);
    scene->boxes.firstBox = stateA().first;
    const std::string boxText = scene->boxes.firstBox.getFormatData();
    saveNow();
    ASSERT_NE(restart(), nullptr);
    EXPECT_FALSE(scene->boxes.firstBoxGuide);
    EXPECT_EQ(scene->boxes.firstBox.getFormatData(), boxText);
    EXPECT_EQ(platform->store().getString("firstBox", ""), boxText);
    EXPECT_FALSE(platform->store().getBool("firstBox", true));
}

#ifdef PT_WITH_SQLITE_STORE
#define PT_SAVING_STORES StoreKind::Memory, StoreKind::Sqlite
#else
#define PT_SAVING_STORES StoreKind::Memory
#endif
INSTANTIATE_TEST_SUITE_P(SavingStores, SavingRoundTrip, ::testing::Values(PT_SAVING_STORES),
                         [](const auto& info) { return info.param == StoreKind::Memory ? "Memory" : "Sqlite"; });

// ---------------------------------------------------------------------------
// Save points
// ---------------------------------------------------------------------------

TEST_F(SavingTest, EachSavePointWritesTheBoardAndTheTray) {
    const GameState s = stateA();
    const std::string board = boardText(coloursOf(s));
    const std::string modes = "2,12,20,";
    ASSERT_NE(startScene(), nullptr);

    // The "backup" event of the application going to the background.
    apply(s);
    saveNow();
    EXPECT_EQ(platform->store().getString("backup", ""), board);
    EXPECT_EQ(platform->store().getString("modes", ""), modes);
    EXPECT_FALSE(platform->store().getBool("dead", true));
    EXPECT_EQ(DataUtil::getInstance()->getScore(1), s.score);
    EXPECT_EQ(DataUtil::getInstance()->getProp(2), s.rotates);

    // The back key: the save is done by the time the host is asked to quit.
    platform->store().setString("backup", "");
    platform->store().setString("modes", "");
    std::string boardAtQuit, modesAtQuit;
    javabridge::registry().add(host::methods::onQuit.cls, host::methods::onQuit.name, host::methods::onQuit.sig,
                               [&](const std::vector<javabridge::Value>&) -> javabridge::Value {
                                   boardAtQuit = platform->store().getString("backup", "");
                                   modesAtQuit = platform->store().getString("modes", "");
                                   ++host.quits;
                                   return javabridge::Void{};
                               });
    platform->key(engine::KeyCode::Back);
    EXPECT_EQ(host.quits, 1);
    EXPECT_EQ(boardAtQuit, board);
    EXPECT_EQ(modesAtQuit, modes);

    // Another key neither saves nor quits.
    platform->store().setString("backup", "");
    platform->key(engine::KeyCode::Enter);
    EXPECT_EQ(host.quits, 1);
    EXPECT_EQ(platform->store().getString("backup", ""), "");

    // Destroying the scene.
    const engine::Weak<GameScene> destroyed(scene.get());
    platform->director().replaceScene(engine::Scene::create());
    scene = nullptr;
    frames(2);
    ASSERT_EQ(destroyed.get(), nullptr) << "the classic scene is still alive";
    EXPECT_EQ(platform->store().getString("backup", ""), board);
    EXPECT_EQ(platform->store().getString("modes", ""), modes);
    // It has stopped listening: a later save point reaches nothing.
    platform->store().setString("backup", "untouched");
    saveNow();
    platform->key(engine::KeyCode::Back);
    EXPECT_EQ(platform->store().getString("backup", ""), "untouched");
    EXPECT_EQ(host.quits, 1);
}

// Restoring leaves the board and tray texts in place until the next save
// replaces them: a crash (a power cut, the phone's system ending the game)
// right after a restore costs nothing, however often it comes.
TEST_F(SavingTest, RestoringKeepsTheTextsSoACrashAfterARestoreCostsNothing) {
    ASSERT_NE(startScene(), nullptr);
    const GameState s = stateA();
    apply(s);
    saveNow();
    const std::string boardText = platform->store().getString("backup", "");
    const std::string modesText = platform->store().getString("modes", "");
    ASSERT_NE(killAndRestart(), nullptr);
    EXPECT_EQ(board(), s.rows);
    EXPECT_EQ(platform->store().getString("backup", "<absent>"), boardText);
    EXPECT_EQ(platform->store().getString("modes", "<absent>"), modesText);

    // Killed again without a save: the same game comes back whole.
    ASSERT_NE(killAndRestart(), nullptr);
    EXPECT_EQ(board(), s.rows);
    EXPECT_EQ(trayShapes(), (std::vector<int>{s.tray[0], s.tray[1], s.tray[2]}));
    EXPECT_EQ(scene->scores.score, s.score);
    EXPECT_EQ(scene->scores.bestScore, s.best);
    EXPECT_EQ(scene->props.hammer, s.hammers);
    EXPECT_EQ(scene->props.rotate, s.rotates);
    EXPECT_EQ(scene->boxes.firstBox.getFormatData(), s.first.getFormatData());
    EXPECT_EQ(scene->boxes.progress, s.points);
}

// Every completed turn is a save point of its own: a game killed after a
// move, with no lifecycle save point ever reached, comes back as it was.
TEST_F(SavingTest, EveryCompletedTurnIsSavedWithoutASavePoint) {
    ASSERT_NE(startScene(), nullptr);
    setBoard({"", "", "", "", "", "", "", "", "", "", "", "", "", "###.####"});
    setTray({0, 4, -1});  // 0: one cell
    dragTo(0, 13, 3);     // completes row 13: placed, cleared, scored
    frames(2);
    ASSERT_GT(scene->scores.score, 0);
    dragTo(1, 5, 2);
    frames(2);
    const std::vector<std::string> after = board();
    ASSERT_NE(after, kEmpty);
    const std::vector<int> tray = trayShapes();
    const int score = scene->scores.score;
    ASSERT_NE(killAndRestart(), nullptr);
    EXPECT_EQ(board(), after);
    EXPECT_EQ(scene->scores.score, score);
    EXPECT_EQ(trayShapes()[2], tray[2]) << "the piece left in the tray";
}

TEST_F(SavingTest, AGameLostOnTheGameOverScreenStartsFreshButKeepsTheBest) {
    ASSERT_NE(startScene(), nullptr);
    // A save in mid-game, then the game is lost.
    GameState s = stateA();
    s.rotates = 0;  // no turn can rescue the tray below
    apply(s);
    saveNow();
    const std::string savedBoard = platform->store().getString("backup", "");
    const std::string savedModes = platform->store().getString("modes", "");
    std::vector<std::string> checker;
    for (int r = 0; r < GameScene::kRows; ++r) {
        std::string row;
        for (int c = 0; c < GameScene::kCols; ++c) row += (r + c) % 2 == 0 ? '.' : '#';
        checker.push_back(row);
    }
    scene->scores.score = 10;  // far below the revive fraction of the best
    setBoard(checker);
    setTray({8, 8, 8});  // 1 x 4 bars fit nowhere
    ASSERT_TRUE(scene->round.busy()) << "the game was not lost";
    bool gameOver = false;
    for (int i = 0; i < 60 * 15 && !gameOver; ++i) {
        frames(1);
        for (ui::Window* w : scene->uiRoot->windows())
            gameOver = gameOver || (w->contentPane() && w->contentPane()->itemName() == "game_over");
    }
    ASSERT_TRUE(gameOver) << "the game-over screen never opened";

    platform->key(engine::KeyCode::Back);
    EXPECT_EQ(host.quits, 1);
    EXPECT_TRUE(platform->store().getBool("dead", false));
    // A lost game's board and tray are not written.
    EXPECT_EQ(platform->store().getString("backup", ""), savedBoard);
    EXPECT_EQ(platform->store().getString("modes", ""), savedModes);

    ASSERT_NE(killAndRestart(), nullptr);
    advance(1.1);
    EXPECT_EQ(board(), kEmpty);
    for (int k = 0; k < 3; ++k) EXPECT_NE(scene->tray[k], nullptr) << "slot " << k;
    EXPECT_FALSE(scene->round.busy());
    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_EQ(text("n25"), "0");
    EXPECT_EQ(scene->scores.bestScore, s.best);
    EXPECT_EQ(text("n24"), std::to_string(s.best));
    EXPECT_EQ(scene->props.hammer, 0);
    EXPECT_EQ(scene->props.rotate, 0);
    EXPECT_EQ(DataUtil::getInstance()->getProp(1), 0);
    EXPECT_EQ(scene->boxes.progressInterval, 1);
    EXPECT_EQ(scene->boxes.progress, 0);
    EXPECT_EQ(scene->boxes.totalBoxes, 0);
    EXPECT_EQ(scene->boxes.firstBox.state, BoxImpl::kLocked);
    EXPECT_EQ(scene->boxes.secondBox.state, BoxImpl::kLocked);
    EXPECT_EQ(scene->dealing.grandScore, 0);
    EXPECT_TRUE(scene->boxes.firstBoxGuide);
}

// ---------------------------------------------------------------------------
// A save cut off by a kill
// ---------------------------------------------------------------------------

// A store that the process dies on after a number of writes: the batch it
// has open is lost and nothing after reaches it. The inner store is what is
// on disk afterwards.
class DyingStore : public engine::KeyValueStore {
public:
    explicit DyingStore(std::unique_ptr<engine::KeyValueStore> inner)
        : inner_(std::move(inner)), memory_(dynamic_cast<engine::MemoryStore*>(inner_.get())) {}
    void dieAfter(int writes) { writesLeft_ = writes; }
    bool died() const { return died_; }
    std::unique_ptr<engine::KeyValueStore> disk() { return std::move(inner_); }

    bool getBool(const std::string& k, bool d) override { return inner_->getBool(k, d); }
    int64_t getInt(const std::string& k, int64_t d) override { return inner_->getInt(k, d); }
    std::string getString(const std::string& k, const std::string& d) override { return inner_->getString(k, d); }
    void setBool(const std::string& k, bool v) override {
        if (write()) inner_->setBool(k, v);
    }
    void setInt(const std::string& k, int64_t v) override {
        if (write()) inner_->setInt(k, v);
    }
    void setString(const std::string& k, const std::string& v) override {
        if (write()) inner_->setString(k, v);
    }
    bool has(const std::string& k) override { return inner_->has(k); }
    void remove(const std::string& k) override {
        if (write()) inner_->remove(k);
    }
    void beginBatch() override {
        if (!died_) inner_->beginBatch();
    }
    void commitBatch() override {
        if (!died_) inner_->commitBatch();
    }
    void rollbackBatch() override {
        if (!died_) inner_->rollbackBatch();
    }

private:
    bool write() {
        if (died_) return false;
        if (writesLeft_ >= 0 && writesLeft_-- == 0) {
            died_ = true;
            if (memory_) memory_->dropOpenBatch();
            return false;
        }
        return true;
    }
    std::unique_ptr<engine::KeyValueStore> inner_;
    engine::MemoryStore* memory_;
    int writesLeft_ = -1;
    bool died_ = false;
};

TEST_F(SavingTest, AKillInTheMiddleOfASaveLeavesThePreviousSaveWhole) {
    // Where the kill comes: before the first write, early, in the middle, at
    // the last write (the tray text). A save writes far fewer than 1000.
    for (int killAt : {0, 1, 8, 16, 1000}) {
        SCOPED_TRACE("kill at write " + std::to_string(killAt));
        ASSERT_NE(restartWith([] { return Options{}; }), nullptr);
        const GameState a = stateA(), b = stateB();
        apply(a);
        saveNow();

        auto dying = std::make_unique<DyingStore>(platform->director().releaseStore());
        DyingStore* store = dying.get();
        platform->director().setStore(std::move(dying));
        apply(b);
        store->dieAfter(killAt);
        saveNow();
        const bool killed = store->died();
        EXPECT_EQ(killed, killAt < 1000);

        // The process ends here: the scene's own last save reaches nothing.
        std::unique_ptr<engine::KeyValueStore> owned = platform->takeStore();
        std::unique_ptr<engine::KeyValueStore> disk = store->disk();
        ASSERT_NE(restartWith([&] {
                      Options o;
                      o.store = std::move(disk);
                      return o;
                  }),
                  nullptr);
        // Nothing of a cut-off save is seen; a save that finished is seen whole.
        expectRestored(killed ? a : b);
    }
}

// ---------------------------------------------------------------------------
// Damaged texts
// ---------------------------------------------------------------------------

// Stored numbers are read into their range, never shown as stored: a
// negative score or pile as 0, a number beyond 32 bits as the largest.
TEST_F(SavingTest, StoredNumbersOutOfRangeReadAsTheirNearestLimit) {
    ASSERT_NE(startScene(), nullptr);
    ASSERT_NE(restartApp([](engine::KeyValueStore& s) {
                  s.setString("score", "1_-2147483648,2_-9,");
                  s.setInt("totalBox", -3);
                  s.setInt("proInterval", -2);
                  s.setInt("pro", -7);
                  s.setInt("sliceCount", 4294967301LL);
                  s.setInt("grandScore", -1);
              }),
              nullptr);
    advance(1.1);
    EXPECT_EQ(scene->scores.score, 0);
    EXPECT_EQ(scene->scores.bestScore, 0);
    EXPECT_EQ(text("n25"), "0");
    EXPECT_EQ(scene->boxes.totalBoxes, 0);
    EXPECT_EQ(scene->boxes.progressInterval, 1);
    EXPECT_EQ(scene->boxes.progress, 0);
    EXPECT_EQ(scene->dealing.sliceCount, INT32_MAX);
    EXPECT_EQ(scene->dealing.grandScore, 0);
}

TEST_F(SavingTest, DamagedBoardTextsRestoreWhatIsWholeAndNeverThrow) {
    // A pattern in several colours and the rows of its text.
    std::vector<std::vector<int>> grid(GameScene::kRows, std::vector<int>(GameScene::kCols, 0));
    for (int r = 0; r < GameScene::kRows; ++r)
        for (int c = 0; c < GameScene::kCols; ++c)
            if ((r + 2 * c) % 3 == 0) grid[r][c] = 1 + (r + c) % 6;
    auto fields = [&](int r, int from, int to) {
        std::string s;
        for (int c = from; c < to; ++c) s += std::to_string(grid[r][c]) + ",";
        return s;
    };
    auto rowText = [&](int r) { return fields(r, 0, GameScene::kCols); };
    auto joined = [&](int rows, const std::function<std::string(int)>& row) {
        std::string s;
        for (int r = 0; r < rows; ++r) s += row(r) + "_";
        return s;
    };
    auto without = [&](std::initializer_list<int> emptyRows) {
        auto g = grid;
        for (int r : emptyRows) g[r].assign(GameScene::kCols, 0);
        return g;
    };
    const auto empty = std::vector<std::vector<int>>(GameScene::kRows, std::vector<int>(GameScene::kCols, 0));

    struct Case {
        std::string name, text;
        std::vector<std::vector<int>> want;
    };
    std::vector<Case> cases = {
        {"whole", joined(14, rowText), grid},
        {"empty text", "", empty},
        {"13 row groups", joined(13, rowText), empty},
        {"13 row groups of zeros", joined(13, [](int) { return std::string("0,0,0,0,0,0,0,0,"); }), empty},
        {"15 row groups", joined(14, rowText) + "1,1,1,1,1,1,1,1,_", grid},
        {"doubled delimiters", "__" + joined(14, [&](int r) {
             std::string s;
             for (int v : grid[r]) s += std::to_string(v) + ",,";
             return "," + s;
         }),
         grid},
        {"a row of 7 fields", joined(14, [&](int r) { return r == 2 ? fields(r, 0, 7) : rowText(r); }),
         without({2})},
        {"a row of 9 fields", joined(14, [&](int r) { return r == 4 ? rowText(r) + "5," : rowText(r); }), grid},
        {"no trailing delimiters", [&] {
             std::string s;
             for (int r = 0; r < 14; ++r) {
                 std::string row = rowText(r);
                 s += row.substr(0, row.size() - 1) + (r < 13 ? "_" : "");
             }
             return s;
         }(),
         grid},
    };
    // Fields that are not decimal numbers, each put into cell (3, 0): that cell
    // stays empty and the rest is restored.
    for (const char* bad : {"x", "1a", " 1", "", "+1", "-3", "99999999999", "0x1"}) {
        auto want = grid;
        want[3][0] = 0;
        cases.push_back({std::string("field \"") + bad + "\"", joined(14, [&](int r) {
                             return r == 3 ? std::string(bad) + "," + fields(r, 1, GameScene::kCols) : rowText(r);
                         }),
                         std::string(bad).empty() ? without({3}) : want});
    }

    ASSERT_NE(startScene(), nullptr);
    auto base = std::make_unique<engine::MemoryStore>(*platform->memoryStore());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name + ": " + k.text);
        ASSERT_NE(startOn(*base, k.text, ""), nullptr);
        EXPECT_EQ(colours(), k.want);
        EXPECT_EQ(platform->store().getString("backup", "<absent>"), k.text) << "kept until the next save";
    }
}

TEST_F(SavingTest, TrayTextsReplaceOnlyTheSlotsTheyName) {
    ASSERT_NE(startScene(), nullptr);
    const engine::MemoryStore base = *platform->memoryStore();
    // The pieces a start deals on this store when no tray was saved.
    ASSERT_NE(startOn(base, "", ""), nullptr);
    const std::vector<int> dealt = trayShapes();
    for (int k = 0; k < 3; ++k) ASSERT_GE(dealt[k], 0) << "slot " << k;

    struct Case {
        std::string text;
        std::vector<int> want;  // -1: the dealt piece stays
    };
    const Case cases[] = {
        {"-1,7,-1,", {-1, 7, -1}},
        {"3,12,20,", {3, 12, 20}},
        {"-1,-1,-1,", {-1, -1, -1}},
        {",,5,,6,,,7", {5, 6, 7}},
        {"7,7,", {-1, -1, -1}},         // not three fields: ignored
        {"1,2,3,4,", {-1, -1, -1}},
        {"x,7,-1,", {-1, 7, -1}},       // not a number: that slot keeps its piece
        {"99,7,300,", {-1, 7, -1}},     // not a catalogue shape
        {"33,0,-5,", {33, 0, -1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        ASSERT_NE(startOn(base, "", k.text), nullptr);
        for (int slot = 0; slot < 3; ++slot) {
            ASSERT_NE(scene->tray[slot], nullptr) << "slot " << slot;
            EXPECT_EQ(trayShapes()[slot], k.want[slot] >= 0 ? k.want[slot] : dealt[slot]) << "slot " << slot;
            EXPECT_EQ(scene->tray[slot]->rotation(), 0.0f);
        }
        frames(10);  // a restored piece slides into its slot like a dealt one
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(scene->tray[slot]->position(), scene->tray.home(slot)) << "slot " << slot;
        EXPECT_EQ(platform->store().getString("modes", "<absent>"), k.text) << "kept until the next save";
    }
}

// A slot already used when the game is saved stays empty in the save, so
// the next start keeps the piece it deals there; it must not come back as a
// piece of shape 0.
TEST_F(SavingTest, ASlotUsedUpAtTheSaveHoldsTheNextStartsDealtPiece) {
    ASSERT_NE(startScene(), nullptr);
    const std::vector<int> before = trayShapes();
    scene->tray.remove(1);
    saveNow();
    const engine::MemoryStore saved = *platform->memoryStore();
    const std::string board = platform->store().getString("backup", "");
    const std::string modes = platform->store().getString("modes", "");

    // What a start on this store deals when no tray was saved.
    ASSERT_NE(startOn(saved, board, ""), nullptr);
    const int dealt = trayShapes()[1];
    ASSERT_GT(dealt, 0) << "the seed must deal slot 1 a shape other than 0 for this test to see anything";

    ASSERT_NE(startOn(saved, board, modes), nullptr);
    EXPECT_EQ(trayShapes(), (std::vector<int>{before[0], dealt, before[2]}));
}

// A restored board and tray are examined like any other: a tray that fits
// nowhere loses the game, a single placement left is hinted.
TEST_F(SavingTest, ARestoredTrayIsExaminedAsAfterAMove) {
    ASSERT_NE(startScene(), nullptr);
    const engine::MemoryStore base = *platform->memoryStore();
    const std::string fullRow = "1,1,1,1,1,1,1,1,_";
    std::string full;
    for (int r = 0; r < 14; ++r) full += fullRow;
    // Row 13 with one free cell at its left, every other row full.
    const std::string oneHole = full.substr(0, 13 * fullRow.size()) + "0,1,1,1,1,1,1,1,_";

    // Nothing fits the full board: the game is lost as after a move.
    ASSERT_NE(startOn(base, full, "8,9,10,"), nullptr);
    frames(3);
    EXPECT_TRUE(scene->round.busy());

    // Only the one-cell piece fits, in the one free cell: hinted.
    ASSERT_NE(startOn(base, oneHole, "0,9,10,"), nullptr);
    frames(3);
    EXPECT_FALSE(scene->round.busy());
    EXPECT_FALSE(scene->tray[0]->disabled);
    EXPECT_TRUE(scene->tray[1]->disabled);
    EXPECT_TRUE(scene->tray[2]->disabled);
    ASSERT_EQ(scene->drag.hint().size(), 1u);
    EXPECT_EQ(scene->drag.hint()[0], scene->cellAt(13, 0));
}

TEST_F(SavingTest, AStartWithNoSavedTimeTakesTheCurrentTime) {
    Tools::setClock([] { return std::time_t{1'700'000'123}; });
    ASSERT_NE(startScene(), nullptr);
    EXPECT_EQ(scene->round.gameStartTime, 1'700'000'123);
}

// ---------------------------------------------------------------------------
// The older version's record file
// ---------------------------------------------------------------------------

// The record: the tutorial state, six ints, two bools, an int, the best
// score; ints 4 bytes little-endian. The unused values are not zero, so a
// reader that skips the wrong number of bytes reads a wrong best.
std::string legacyRecord(int32_t teachState, int32_t best) {
    std::string b;
    auto put = [&b](int32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
    };
    put(teachState);
    for (int i = 0; i < 6; ++i) put(1001 + i);
    b += '\1';
    b += '\7';
    put(4242);
    put(best);
    return b;
}

void writeRecord(const std::string& bytes) {
    const std::string path = engine::Director::instance().files().writablePath() + "engine_ui_rms_db";
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(SavingTest, TheOlderRecordGivesItsBestAndTutorialStateOnce) {
    struct Case {
        std::string name, bytes;
        int best;
        bool tutorial;  // whether the first start teaches
    };
    const Case cases[] = {
        {"finished tutorial", legacyRecord(4, 777), 777, false},
        {"unfinished tutorial", legacyRecord(3, 2500), 2500, true},
        {"best above 16 bits", legacyRecord(0, 0x01020304), 0x01020304, true},
        {"cut after the state", legacyRecord(4, 777).substr(0, 6), 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fresh();
        logged.clear();
        captureLog();
        ASSERT_NE(restartWith([] { return Options{}; }, [&] { writeRecord(k.bytes); }), nullptr);
        EXPECT_EQ(loggedCount("file isOK"), 1);
        EXPECT_EQ(scene->scores.bestScore, k.best);
        EXPECT_EQ(DataUtil::getInstance()->getScore(2), k.best);
        EXPECT_TRUE(DataUtil::getInstance()->isResetBestScore());
        EXPECT_TRUE(platform->store().getBool("bestScoreRest", false));
        if (k.tutorial) {
            EXPECT_EQ(scene->lessons.teachStep, 1);
            EXPECT_FALSE(platform->store().has("teachIndex"));
        } else {
            EXPECT_EQ(platform->store().getInt("teachIndex", 0), 10);
            EXPECT_EQ(scene->lessons.teachStep, 10);
            EXPECT_EQ(scene->mainView->displayNode()->childByTag(1001), nullptr) << "no tutorial mask";
        }

        // The next start, with a record still there, reads the data store.
        logged.clear();
        ASSERT_NE(killAndRestart([] { writeRecord(legacyRecord(4, 5000)); }), nullptr);
        EXPECT_EQ(loggedCount("file isOK"), 0);
        EXPECT_EQ(loggedCount("file isNULL"), 0);
        EXPECT_EQ(scene->scores.bestScore, k.best);
    }
}

TEST_F(SavingTest, AMissingOlderRecordIsLoggedAndTheImportStillCountsAsDone) {
    fresh();
    captureLog();
    ASSERT_NE(startScene(), nullptr);
    EXPECT_EQ(loggedCount("file isNULL"), 1);
    EXPECT_EQ(loggedCount("file isOK"), 0);
    EXPECT_EQ(scene->scores.bestScore, 0);
    EXPECT_TRUE(DataUtil::getInstance()->isResetBestScore());
    EXPECT_EQ(scene->lessons.teachStep, 1);

    // A record that turns up later is never read.
    scene->scores.bestScore = 60;
    saveNow();
    logged.clear();
    ASSERT_NE(killAndRestart([] { writeRecord(legacyRecord(4, 9000)); }), nullptr);
    EXPECT_EQ(loggedCount("file isOK"), 0);
    EXPECT_EQ(loggedCount("file isNULL"), 0);
    EXPECT_EQ(scene->scores.bestScore, 60);
    EXPECT_NE(platform->store().getInt("teachIndex", 0), 10);
}

}  // namespace
}  // namespace classictest
