// The SQLite key-value store: values survive reopening, one value per key and
// type, every write durable on its own, batches that are all or nothing, and
// bad files set aside instead of lost or fatal.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include <unistd.h>

#include "platform/backends/sqlite/sqlite_store.h"
#include "tests/platform/backends/sdl/gl_test_support.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a folder of its own, so the side files SQLite writes next to the database, and
// bad files set aside, cannot meet those of another test. Stores are locals of the test bodies and
// so are closed before the destructor removes the folder.
class SdlSqliteStore : public ::testing::Test {
protected:
    SdlSqliteStore() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("pt-store-" + std::to_string(rd()));
        fs::create_directories(dir);
        path = (dir / "store.db").string();
    }
    ~SdlSqliteStore() override {
        // The overload with an error code does not throw when removal fails; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::unique_ptr<sqlite::SqliteStore> open() { return sqlite::SqliteStore::open(path); }

    // A second connection, as the sqlite3 shell would see the file.
    std::vector<std::string> rows(const std::string& file) {
        sqlite3* db = nullptr;
        std::vector<std::string> out;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a connection even when opening fails, and it has to be
            // closed all the same; closing a null one does nothing.
            sqlite3_close(db);
            return {"cannot open"};
        }
        // quote() writes the value as an SQL literal, which shows how it is stored: the text 4
        // comes out as '4', the integer 10 as 10. The order by key and type lets tests compare
        // whole lists.
        sqlite3_exec(
            db, "SELECT key || '|' || type || '|' || quote(value) FROM kv ORDER BY key, type",
            [](void* p, int, char** v, char**) {
                static_cast<std::vector<std::string>*>(p)->push_back(v[0] ? v[0] : "NULL");
                // Anything but zero would make sqlite3_exec stop after this row.
                return 0;
            },
            &out, nullptr);
        sqlite3_close(db);
        return out;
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
    // The cases aim at the edges: an empty text, characters beyond ASCII, quotes that would break
    // SQL built by joining strings, both ends of the 64-bit range. The strings with a zero byte
    // are given their length, 7 and 3, because a plain literal would end at that byte and leave
    // "nul" and "a".
    const Case cases[] = {
        {"bestScore", "", 0, false},
        {"plain", "hello", 42, true},
        {"unicode 🧩", "grüße, ☃", -7, true},
        {"quote'; DROP TABLE kv; --", "it's \"quoted\"", std::numeric_limits<int64_t>::max(), false},
        {std::string("nul\0key", 7), std::string("a\0b", 3), std::numeric_limits<int64_t>::min(), true},
        {"007", "007", 7, false},  // a text of digits stays a text
    };
    {
        // This store lives only in the inner block, so the one opened after it has to read the
        // values from the file.
        auto store = open();
        ASSERT_FALSE(store->inMemory()) << log.all();
        for (const Case& c : cases) {
            store->setString(c.key, c.text);
            store->setInt(c.key, c.number);
            store->setBool(c.key, c.flag);
        }
    }
    auto store = open();
    for (const Case& c : cases) {
        // Each default differs from the value expected (for the flag it is the opposite), so a
        // value that was lost cannot pass by reading as its default.
        EXPECT_EQ(store->getString(c.key, "default"), c.text) << c.key;
        EXPECT_EQ(store->getInt(c.key, 99), c.number) << c.key;
        EXPECT_EQ(store->getBool(c.key, !c.flag), c.flag) << c.key;
        EXPECT_TRUE(store->has(c.key)) << c.key;
    }
    // Six keys with a text, an integer and a boolean each: 18 rows. Fewer would mean that types or
    // keys overwrite one another.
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
    // There is no int row, although getInt was asked for one above: reading a default does not
    // store it.
    EXPECT_EQ(rows(path), (std::vector<std::string>{"firstBox|bool|1", "firstBox|text|'4'"}))
        << "the schema the header documents";

    // Removing goes by key alone and takes the values of all types with it, here the text and the
    // boolean.
    store->remove("firstBox");
    EXPECT_FALSE(store->has("firstBox"));
    EXPECT_EQ(store->getString("firstBox", "gone"), "gone");
    EXPECT_FALSE(store->getBool("firstBox", false));
    EXPECT_FALSE(store->has("neverWritten"));
}

TEST_F(SdlSqliteStore, EveryWriteOutsideABatchIsOnDiskAtOnce) {
    auto store = open();
    store->setInt("score", 10);
    // Another connection sees only what has been committed, so finding the row while the store is
    // still open shows that the write did not wait for the store to close. The second write
    // replaces the row instead of adding one.
    EXPECT_EQ(rows(path), std::vector<std::string>{"score|int|10"});
    store->setInt("score", 11);
    EXPECT_EQ(rows(path), std::vector<std::string>{"score|int|11"});

    // Write-ahead logging is recorded in the database file itself, so a fresh connection can ask
    // for the mode the store chose.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    // Finalize comes after the comparison, because the column's text belongs to the statement, and
    // before the close, because SQLite refuses to close a connection that still has statements.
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
    // Depth goes from 1 to 2 here and back to 1 at the inner commit; only the commit that brings
    // it to 0 writes. Until then the other connection still reads the old a = 1, while the store
    // itself already reads 2.
    store->beginBatch();
    store->setInt("c", 3);
    store->commitBatch();
    EXPECT_EQ(store->batchDepth(), 1);
    EXPECT_EQ(rows(path), std::vector<std::string>{"a|int|1"}) << "an inner commit is not durable";
    store->commitBatch();
    EXPECT_EQ(rows(path), (std::vector<std::string>{"a|int|2", "b|text|'x'", "c|int|3"}));

    {
        // The guard begins a batch and undoes it on leaving the block unless it was committed, so
        // both the 100 and the removal of "b" must vanish.
        engine::StoreBatch batch(*store);
        store->setInt("a", 100);
        store->remove("b");
    }  // left without commit: rolled back
    EXPECT_EQ(store->getInt("a", 0), 2);
    EXPECT_EQ(store->getString("b", ""), "x");
    store->commitBatch();  // unbalanced: ignored
    // A write after the stray commit shows that the depth did not go out of step and the store
    // still takes values.
    store->setInt("a", 5);
    EXPECT_EQ(store->getInt("a", 0), 5);
}

TEST_F(SdlSqliteStore, AnInterruptedBatchLeavesTheEarlierValues) {
    // Two ways a kill mid-batch can happen: the store object goes away without
    // a commit, or the process dies and only the files remain (a copy of them
    // taken mid-batch is what a later start would find).
    for (bool copyFiles : {false, true}) {
        SCOPED_TRACE(copyFiles ? "files copied mid-batch" : "store destroyed mid-batch");
        // The second round starts without a database. The side files go too, since a log left from
        // the first round could otherwise be met by the new file. Removing a file that does not
        // exist is no error.
        fs::remove(path);
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
        const std::string copy = (dir / "copy.db").string();
        {
            auto store = open();
            // These two are written outside a batch and so are committed; they are what both
            // rounds must find again, not 999 and "1111".
            store->setInt("score", 120);
            store->setString("board", "0000");
            store->beginBatch();
            store->setInt("score", 999);
            store->setString("board", "1111");
            store->setBool("saved", true);
            if (copyFiles) {
                fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
                // Committed writes may still sit in the log and not yet in the main file, so a
                // copy without it could lack even the 120. The "-shm" file is left out because
                // SQLite can rebuild it from the log.
                if (fs::exists(path + "-wal"))
                    fs::copy_file(path + "-wal", copy + "-wal", fs::copy_options::overwrite_existing);
            }
        }
        auto store = sqlite::SqliteStore::open(copyFiles ? copy : path);
        EXPECT_EQ(store->getInt("score", 0), 120);
        EXPECT_EQ(store->getString("board", ""), "0000");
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
        // Also clears the file the case before had set aside.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        std::string content = c.content;
        if (content.empty()) {
            {
                auto good = open();
                // 200 values of 100 bytes make at least 20,000 bytes, enough for several pages of
                // 4096. The block ends before the file is read, because closing the last
                // connection moves the log into the main file.
                for (int i = 0; i < 200; ++i) good->setString("k" + std::to_string(i), std::string(100, 'v'));
            }
            std::ifstream in(path, std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
            ASSERT_GT(content.size(), 8192u);
            // Writes 64 bytes at 4196, at 8292 and so on. The first 4096 bytes stay whole, header
            // included, so the file still looks like a database and the damage lies further in,
            // unlike the plain text of the first case.
            for (size_t i = 4096 + 100; i < content.size(); i += 4096)  // scribble over every page but the first
                for (size_t j = 0; j < 64 && i + j < content.size(); ++j) content[i + j] = '\x5a';
            fs::remove(path + "-wal");
        }
        // The stream is a temporary and closes at the end of this statement, so the bytes are
        // written out before the store opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;

        // Errors of the case before name the same path and would satisfy the check below.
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
        store.reset();
        // The fresh store took over the original path and holds nothing of the damaged one, just
        // the row written here.
        EXPECT_EQ(rows(path), std::vector<std::string>{"fresh|int|1"});
    }
}

TEST_F(SdlSqliteStore, AnUnusablePlaceRunsInMemory) {
    // A file inside a regular file can neither be opened nor created.
    std::ofstream(dir / "plain") << "x";
    auto store = sqlite::SqliteStore::open((dir / "plain" / "store.db").string());
    EXPECT_TRUE(store->inMemory());
    EXPECT_TRUE(log.hasError("runs in memory")) << log.all();
    store->setString("k", "v");
    // Rolling back must work in memory as well: "w" is undone and "v" returns.
    store->beginBatch();
    store->setString("k", "w");
    store->rollbackBatch();
    EXPECT_EQ(store->getString("k", ""), "v");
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
    // Taken after the store has closed, as the bytes the file must still have at the end.
    std::ifstream before(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(before)), {});
    ASSERT_FALSE(content.empty());
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder loses its write permission too, so no log or journal can be created beside the
    // file. Reading and entering stay open to others, or the unprivileged user could not reach the
    // file.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Runs in the child process of the death test, so giving up root there leaves the test
    // program's own rights alone. Each failed check ends with its own code, 3 to 7, which tells
    // the parent which one it was. _Exit runs no destructors, so the child does not remove the
    // folder the parent still needs.
    auto readAsUnprivileged = [&] {
        if (::getuid() == 0 && ::setuid(65534) != 0) std::_Exit(3);
        auto store = open();
        if (store->readOnlySource() != path || !store->setAsidePath().empty()) std::_Exit(4);
        if (store->getString("backup", "") != "0,0,1," || store->getInt("pro", 0) != 7) std::_Exit(5);
        store->setInt("pro", 9);
        if (store->getInt("pro", 0) != 9) std::_Exit(6);
        if (log.all().find("nothing is saved this session") == std::string::npos) std::_Exit(7);
        // Closed by hand because _Exit would skip it, and closing must leave the file alone as
        // well.
        store.reset();
        std::_Exit(0);
    };
    EXPECT_EXIT(readAsUnprivileged(), ::testing::ExitedWithCode(0), "");
    // Deleting entries needs write permission on the folder; without this the fixture's clean-up
    // would fail without a word when not run as root.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), content);
    EXPECT_EQ(fs::exists(path + "-wal"), false);
}
