// The SQLite key-value store: values survive reopening, one value per key and
// type, every write durable on its own, batches that are all or nothing, and
// bad files set aside instead of lost or fatal.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <chrono>
#include <random>

#include <unistd.h>

#include "platform/backends/sdl/sqlite_store.h"
#include "tests/platform/backends/sdl/full_disk_vfs.h"
#include "tests/platform/backends/sdl/gl_test_support.h"

namespace fs = std::filesystem;

namespace {

class SdlSqliteStore : public ::testing::Test {
protected:
    SdlSqliteStore() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("pt-store-" + std::to_string(rd()));
        fs::create_directories(dir);
        path = (dir / "store.db").string();
    }
    // The error_code overload reports failure instead of throwing, since an exception leaving a
    // destructor would end the whole test run.
    ~SdlSqliteStore() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::unique_ptr<sdl::SqliteStore> open() { return sdl::SqliteStore::open(path); }

    // A second connection, as the sqlite3 shell would see the file.
    std::vector<std::string> rows(const std::string& file) {
        sqlite3* db = nullptr;
        std::vector<std::string> out;
        // Read-only mode keeps the check from creating or changing the file. SQLite usually hands
        // back a handle even when opening fails, so that path closes it too, and the odd
        // one-element result makes any comparison fail with readable text.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return {"cannot open"};
        }
        // quote() shows how a value is stored: text 4 comes out as '4' in quotes, the integer 1
        // bare. The ORDER BY gives a fixed order, so whole vectors can be compared.
        sqlite3_exec(
            db, "SELECT key || '|' || type || '|' || quote(value) FROM kv ORDER BY key, type",
            [](void* p, int, char** v, char**) {
                // Columns arrive as C strings, so a row whose key holds a NUL byte is cut there;
                // the reopening test therefore only counts rows. A null column must not reach
                // std::string, and returning 0 lets the query go on.
                static_cast<std::vector<std::string>*>(p)->push_back(v[0] ? v[0] : "NULL");
                return 0;
            },
            &out, nullptr);
        sqlite3_close(db);
        return out;
    }

    // Another program's connection to the store, holding what it is told.
    struct Other {
        sqlite3* db = nullptr;
        explicit Other(const std::string& file) { sqlite3_open(file.c_str(), &db); }
        ~Other() { sqlite3_close(db); }
        bool run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    };

    // A store file in the rollback-journal mode (made by another program, or
    // an older copy of the game) holding score 45.
    void makeRollbackJournalStore() {
        {
            auto store = open();
            store->setInt("score", 45);
        }
        Other other(path);
        ASSERT_TRUE(other.run("PRAGMA journal_mode=DELETE"));
    }

    static double secondsSince(std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }

    bool anyBadFile() {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".bad-") != std::string::npos) return true;
        return false;
    }

    sdltest::LogCapture log;
    fs::path dir;
    std::string path;
};

TEST_F(SdlSqliteStore, ValuesSurviveClosingAndReopening) {
    struct Case {
        std::string key;
        std::string text;
        int64_t number;
        bool flag;
    };
    // The key and text with embedded NULs pass explicit lengths (7 and 3), because construction
    // from a plain literal would stop at the NUL. The numbers include both ends of int64_t, where
    // a narrower type or a detour through double would show.
    const Case cases[] = {
        {"bestScore", "", 0, false},
        {"plain", "hello", 42, true},
        {"unicode 🧩", "grüße, ☃", -7, true},
        {"quote'; DROP TABLE kv; --", "it's \"quoted\"", std::numeric_limits<int64_t>::max(), false},
        {std::string("nul\0key", 7), std::string("a\0b", 3), std::numeric_limits<int64_t>::min(), true},
        {"007", "007", 7, false},  // a text of digits stays a text
    };
    {
        // The store is destroyed at the end of this block, so the reads below have to come from
        // the file and not from the first object.
        auto store = open();
        ASSERT_FALSE(store->inMemory()) << log.all();
        for (const Case& c : cases) {
            store->setString(c.key, c.text);
            store->setInt(c.key, c.number);
            store->setBool(c.key, c.flag);
        }
    }
    auto store = open();
    // Each default differs from the stored value, as with 0 read against 99 or a flag against its
    // opposite, so a lost value cannot pass as a stored one.
    for (const Case& c : cases) {
        EXPECT_EQ(store->getString(c.key, "default"), c.text) << c.key;
        EXPECT_EQ(store->getInt(c.key, 99), c.number) << c.key;
        EXPECT_EQ(store->getBool(c.key, !c.flag), c.flag) << c.key;
        EXPECT_TRUE(store->has(c.key)) << c.key;
    }
    // Six distinct keys with three types each make 18 rows.
    EXPECT_EQ(rows(path).size(), 3 * std::size(cases)) << "one row per key and type";
    EXPECT_TRUE(log.errors.empty()) << log.all();
}

TEST_F(SdlSqliteStore, EachTypeUnderAKeyIsItsOwnValue) {
    auto store = open();
    store->setString("firstBox", "1,2,3");
    store->setBool("firstBox", true);
    EXPECT_EQ(store->getString("firstBox", ""), "1,2,3");
    EXPECT_TRUE(store->getBool("firstBox", false));
    EXPECT_EQ(store->getInt("firstBox", -5), -5) << "a type never written reads as the default";
    store->setString("firstBox", "4");
    EXPECT_TRUE(store->getBool("firstBox", false)) << "rewriting the text leaves the boolean";
    EXPECT_EQ(rows(path), (std::vector<std::string>{"firstBox|bool|1", "firstBox|text|'4'"}))
        << "the schema the header documents";

    // Removal takes only the key, so the text and the boolean must both disappear.
    store->remove("firstBox");
    EXPECT_FALSE(store->has("firstBox"));
    EXPECT_EQ(store->getString("firstBox", "gone"), "gone");
    EXPECT_FALSE(store->getBool("firstBox", false));
    EXPECT_FALSE(store->has("neverWritten"));
}

TEST_F(SdlSqliteStore, EveryWriteOutsideABatchIsOnDiskAtOnce) {
    auto store = open();
    store->setInt("score", 10);
    // The store is still open here, so the second connection sees only what has been committed.
    // The next write must replace this row, not add another.
    EXPECT_EQ(rows(path), std::vector<std::string>{"score|int|10"});
    store->setInt("score", 11);
    EXPECT_EQ(rows(path), std::vector<std::string>{"score|int|11"});

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // WAL mode is recorded in the database file itself, so a fresh connection reports what the
    // store chose.
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(SdlSqliteStore, BatchesCommitTogetherAndNest) {
    auto store = open();
    store->setInt("a", 1);
    store->beginBatch();
    store->setInt("a", 2);
    store->setString("b", "x");
    EXPECT_EQ(store->getInt("a", 0), 2) << "reads inside a batch see its writes";
    store->beginBatch();
    // Depth is 2 here. The inner commit only lowers it to 1, so the other connection still reads a
    // as 1 until the outer commit publishes a, b and c together.
    store->setInt("c", 3);
    store->commitBatch();
    EXPECT_EQ(store->batchDepth(), 1);
    EXPECT_EQ(rows(path), std::vector<std::string>{"a|int|1"}) << "an inner commit is not durable";
    store->commitBatch();
    EXPECT_EQ(rows(path), (std::vector<std::string>{"a|int|2", "b|text|'x'", "c|int|3"}));

    {
        engine::StoreBatch batch(*store);
        store->setInt("a", 100);
        store->remove("b");
    }  // left without commit: rolled back
    // The rollback undoes both the overwrite with 100 and the removal of b.
    EXPECT_EQ(store->getInt("a", 0), 2);
    EXPECT_EQ(store->getString("b", ""), "x");
    store->commitBatch();  // unbalanced: ignored
    store->setInt("a", 5);
    EXPECT_EQ(store->getInt("a", 0), 5);
}

TEST_F(SdlSqliteStore, AnInterruptedBatchLeavesTheEarlierValues) {
    // Two ways a kill mid-batch can happen: the store object goes away without
    // a commit, or the process dies and only the files remain (a copy of them
    // taken mid-batch is what a later start would find).
    for (bool copyFiles : {false, true}) {
        SCOPED_TRACE(copyFiles ? "files copied mid-batch" : "store destroyed mid-batch");
        // The side files go along with the database, or the second pass could pair the first
        // pass's log with a new file.
        fs::remove(path);
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
        const std::string copy = (dir / "copy.db").string();
        {
            auto store = open();
            store->setInt("score", 120);
            store->setString("board", "0000");
            store->beginBatch();
            store->setInt("score", 999);
            store->setString("board", "1111");
            store->setBool("saved", true);
            if (copyFiles) {
                fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
                // Committed values may still sit only in the WAL, so without it the copy could
                // lack 120 and "0000". The -shm file can stay behind because SQLite rebuilds it
                // from the WAL.
                if (fs::exists(path + "-wal"))
                    fs::copy_file(path + "-wal", copy + "-wal", fs::copy_options::overwrite_existing);
            }
        }
        auto store = sdl::SqliteStore::open(copyFiles ? copy : path);
        EXPECT_EQ(store->getInt("score", 0), 120);
        EXPECT_EQ(store->getString("board", ""), "0000");
        // This key was written only inside the batch, so no trace of it may remain.
        EXPECT_FALSE(store->has("saved"));
    }
}

TEST_F(SdlSqliteStore, ABadFileIsSetAsideAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"not a database", "this is not a database file, just text\n"},
        {"a damaged database", ""},  // filled below from a real database
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous pass left, including its set-aside file.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        std::string content = c.content;
        if (content.empty()) {
            {
                auto good = open();
                for (int i = 0; i < 200; ++i) good->setString("k" + std::to_string(i), std::string(100, 'v'));
            }
            // Read after the store has closed, when SQLite normally folds the WAL into the main
            // file.
            std::ifstream in(path, std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
            ASSERT_GT(content.size(), 8192u);
            // With 4096-byte pages the first damaged bytes are 4196 to 4259, the next start at
            // 8292. The first page stays intact, so the file still has a valid database header and
            // the damage lies deeper.
            for (size_t i = 4096 + 100; i < content.size(); i += 4096)  // scribble over every page but the first
                for (size_t j = 0; j < 64 && i + j < content.size(); ++j) content[i + j] = '\x5a';
            // A leftover log could be replayed over the damaged pages.
            fs::remove(path + "-wal");
        }
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the store opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;

        log.errors.clear();
        auto store = open();
        EXPECT_FALSE(store->inMemory());
        ASSERT_FALSE(store->setAsidePath().empty()) << log.all();
        EXPECT_TRUE(log.hasError(path)) << "the error names the file: " << log.all();
        std::ifstream kept(store->setAsidePath(), std::ios::binary);
        std::string keptContent((std::istreambuf_iterator<char>(kept)), {});
        EXPECT_EQ(keptContent, content) << "the bad file is kept as it was";
        store->setInt("fresh", 1);
        EXPECT_EQ(store->getInt("fresh", 0), 1);
        // Closes the store before the file is inspected; the single row shows that the new store
        // starts without the old contents.
        store.reset();
        EXPECT_EQ(rows(path), std::vector<std::string>{"fresh|int|1"});
    }
}

TEST_F(SdlSqliteStore, AnUnusablePlaceRunsInMemory) {
    // A file inside a regular file can neither be opened nor created.
    std::ofstream(dir / "plain") << "x";
    auto store = sdl::SqliteStore::open((dir / "plain" / "store.db").string());
    EXPECT_TRUE(store->inMemory());
    EXPECT_TRUE(log.hasError("runs in memory")) << log.all();
    store->setString("k", "v");
    store->beginBatch();
    store->setString("k", "w");
    // Batches must work in memory as well: w is undone and v returns.
    store->rollbackBatch();
    EXPECT_EQ(store->getString("k", ""), "v");
}

// Another program holds the write lock while the game saves: the save comes
// back at once (no wait on the lock), writes nothing of the batch, keeps the
// values for the game, says so, and once the lock is gone writes the whole
// batch at the next try. Never a mix of new and old values.
TEST_F(SdlSqliteStore, ALockedStoreNeitherStallsNorSplitsASave) {
    auto store = open();
    store->setInt("score", 10);
    store->setInt("best", 40);
    Other other(path);
    ASSERT_TRUE(other.run("BEGIN EXCLUSIVE"));

    const auto start = std::chrono::steady_clock::now();
    {
        engine::StoreBatch batch(*store);
        store->setInt("score", 200);
        store->setInt("best", 200);
        batch.commit();
    }
    // Far below the 2 s a lock used to be waited for, per write.
    EXPECT_LT(secondsSince(start), 1.0);
    EXPECT_EQ(rows(path), (std::vector<std::string>{"best|int|40", "score|int|10"})) << "nothing of the save";
    EXPECT_EQ(store->getInt("score", 0), 200) << "the game keeps its values";
    EXPECT_TRUE(store->health().failing);
    EXPECT_NE(store->health().warning.find("locked"), std::string::npos) << store->health().warning;

    store->retrySaving();  // still locked: still failing, still nothing written
    EXPECT_TRUE(store->health().failing);
    ASSERT_TRUE(other.run("COMMIT"));
    store->retrySaving();
    EXPECT_FALSE(store->health().failing);
    EXPECT_EQ(rows(path), (std::vector<std::string>{"best|int|200", "score|int|200"}));
}

// A store another program keeps locked at start (a rollback-journal file, or
// one in exclusive locking mode) is busy, not damaged: never set aside, never
// written over; the session shows what it can and says saves fail.
TEST_F(SdlSqliteStore, AStoreLockedAtStartIsNeverSetAside) {
    for (const char* how : {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(how);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        makeRollbackJournalStore();
        Other other(path);
        ASSERT_TRUE(other.run(how));
        ASSERT_TRUE(other.run("SELECT * FROM kv")) << "takes the lock";
        if (std::string(how).find("locking_mode") != std::string::npos)
            ASSERT_TRUE(other.run("UPDATE kv SET value = value"));
        {
            auto store = open();
            EXPECT_TRUE(store->setAsidePath().empty());
            EXPECT_FALSE(anyBadFile()) << log.all();
            EXPECT_TRUE(store->health().failing);
            store->setInt("score", 1);
        }
        other.run("COMMIT");
        sqlite3_close(other.db);
        other.db = nullptr;
        EXPECT_EQ(rows(path), std::vector<std::string>{"score|int|45"});
    }
}

// The disk: full when the store opens (a rollback-journal file cannot switch
// to WAL), and full in the middle of a game; the store keeps working, says
// saves fail while they do, and saves everything once there is room again.
TEST_F(SdlSqliteStore, AFullDiskNeverCostsTheStoreAndIsShownWhileItLasts) {
    makeRollbackJournalStore();
    sdltest::FullDiskVfs disk;
    disk.setFull(true);
    {
        auto store = open();
        EXPECT_TRUE(store->setAsidePath().empty()) << log.all();
        EXPECT_FALSE(anyBadFile());
        EXPECT_EQ(store->getInt("score", 0), 45) << "the good store is used as it is";
        bool kept = false;
        for (const auto& w : log.warnings) kept = kept || w.find("keeping journal mode delete") != std::string::npos;
        EXPECT_TRUE(kept) << log.all();
        store->setInt("score", 50);
        EXPECT_TRUE(store->health().failing);
        EXPECT_NE(store->health().warning.find("disk is full"), std::string::npos) << store->health().warning;
        disk.setFull(false);
        store->setInt("best", 60);  // the next save writes what the full disk refused too
        EXPECT_FALSE(store->health().failing);
    }
    EXPECT_EQ(rows(path), (std::vector<std::string>{"best|int|60", "score|int|50"}));

    // Filling up mid-game, in WAL mode: each failing save is one log line at
    // most (no repeats, no ROLLBACK complaints), retries while full fail
    // quietly, and the first save with room writes all.
    fs::remove(path);
    auto store = open();
    store->setInt("score", 1);
    disk.setFull(true);
    log.errors.clear();
    for (int i = 2; i <= 5; ++i) {
        engine::StoreBatch batch(*store);
        store->setInt("score", i);
        store->setString("backup", std::string(static_cast<size_t>(i) * 1000, 'x'));
        batch.commit();
        store->retrySaving();
    }
    EXPECT_TRUE(store->health().failing);
    EXPECT_EQ(log.errors.size(), 1u) << log.all();
    EXPECT_FALSE(log.hasError("ROLLBACK")) << log.all();
    disk.setFull(false);
    store->retrySaving();
    EXPECT_FALSE(store->health().failing);
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(rows(path).front().size(), std::string("backup|text|''").size() + 5000);
    EXPECT_EQ(rows(path).back(), "score|int|5");
}

// Two copies of the game on one data folder: the first owns it; the second
// reads it, says so and writes nothing, whatever order they close in.
TEST_F(SdlSqliteStore, ASecondCopyOnTheSameFileWritesNothing) {
    auto first = open();
    first->setInt("best", 45);
    auto second = open();
    EXPECT_EQ(second->getInt("best", 0), 45) << "the second copy shows the saved game";
    EXPECT_TRUE(second->health().failing);
    EXPECT_NE(second->health().warning.find("Another copy"), std::string::npos) << second->health().warning;
    EXPECT_FALSE(first->health().failing);
    second->setInt("best", 8);
    first->setInt("score", 3);
    first.reset();
    second->setInt("best", 9);
    second.reset();
    EXPECT_EQ(rows(path), (std::vector<std::string>{"best|int|45", "score|int|3"}));
    // Once the first is gone, the next copy owns the file.
    auto third = open();
    EXPECT_FALSE(third->health().failing);
    third->setInt("best", 50);
    EXPECT_EQ(rows(path).front(), "best|int|50");
}

// The data folder removed while the game runs: the next save notices, makes
// the folder again and writes the whole state there, and says so in the log.
TEST_F(SdlSqliteStore, ARemovedFolderIsMadeAgainWithTheWholeState) {
    auto store = open();
    store->setInt("best", 300);
    store->setString("backup", "0,1,");
    fs::remove_all(dir);
    store->setInt("score", 7);
    EXPECT_FALSE(store->health().failing) << log.all();
    EXPECT_EQ(rows(path), (std::vector<std::string>{"backup|text|'0,1,'", "best|int|300", "score|int|7"}));
    bool said = false;
    for (const auto& w : log.warnings) said = said || w.find("removed") != std::string::npos;
    EXPECT_TRUE(said) << log.all();
    store.reset();
    EXPECT_EQ(rows(path).size(), 3u) << "and it stays there at exit";
}

}  // namespace

// A store this process may not write (read-only file and folder; root, who
// may write anything, reads it as the unprivileged user "nobody") still shows
// its values, keeps the session's changes in memory and leaves the file as it
// was.
TEST_F(SdlSqliteStore, AReadOnlyStoreIsReadAndNeverChanged) {
    {
        auto store = open();
        store->setString("backup", "0,0,1,");
        store->setInt("pro", 7);
    }
    std::ifstream before(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(before)), {});
    ASSERT_FALSE(content.empty());
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder loses write permission too, because SQLite creates its side files next to the
    // database.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Runs in the child process of EXPECT_EXIT, so giving up root does not affect the other tests.
    // Failed expectations there would not reach the parent, hence a separate exit code, 3 to 7,
    // for each step.
    auto readAsUnprivileged = [&] {
        if (::getuid() == 0 && ::setuid(65534) != 0) std::_Exit(3);
        auto store = open();
        // A file that is merely read-only must be named as the source and not be treated as a bad
        // one.
        if (store->readOnlySource() != path || !store->setAsidePath().empty()) std::_Exit(4);
        if (store->getString("backup", "") != "0,0,1," || store->getInt("pro", 0) != 7) std::_Exit(5);
        store->setInt("pro", 9);
        if (store->getInt("pro", 0) != 9) std::_Exit(6);
        if (log.all().find("nothing is saved this session") == std::string::npos) std::_Exit(7);
        // _Exit runs no destructors, so the store is closed by hand; that way the comparison below
        // also covers whatever closing does to the file.
        store.reset();
        std::_Exit(0);
    };
    EXPECT_EXIT(readAsUnprivileged(), ::testing::ExitedWithCode(0), "");
    // Restores write access so the fixture can delete the folder's contents.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), content);
    EXPECT_EQ(fs::exists(path + "-wal"), false);
}
