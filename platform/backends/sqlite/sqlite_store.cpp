// SqliteStore: connection set-up with its fallbacks, typed reads and writes
// through prepared statements, and batches as SQLite transactions.
#include "platform/backends/sqlite/sqlite_store.h"

#include <sqlite3.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "platform/engine/log.h"

namespace fs = std::filesystem;

namespace sqlite {
namespace {
// Serves typed reads and writes from one kv table through four prepared statements that live as
// long as the connection. open() tries the given file, then a new file in its place, then memory;
// each failed try is followed by disconnect() before the next connect(). The accessors test their
// statement pointer first, so without a usable connection reads give the caller's default and
// writes do nothing. Writes commit one by one unless depth_ is above zero, when they belong to the
// open transaction.
constexpr const char* kTag = "store";
constexpr const char* kBool = "bool";
constexpr const char* kInt = "int";
constexpr const char* kText = "text";
// connect() compares this with the file's user_version: a new file reads 0 and is stamped 1, while
// a file stamped 2 is refused.
constexpr int kSchemaVersion = 1;

// IF NOT EXISTS lets connect() run this on each open. The key comes first in the primary key, so
// lookups and deletes by key alone can use the same index.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('bool', 'int', 'text')),"
    " value,"
    " PRIMARY KEY (key, type)"
    ") WITHOUT ROWID";

// An empty path counts as memory, because SQLite itself would take "" as a temporary database on
// disk.
bool isMemoryPath(const std::string& path) { return path.empty() || path == ":memory:"; }

// Moves a bad database and its WAL companions out of the way; returns the new
// name of the main file, "" when it could not be moved.
std::string setAside(const std::string& path) {
    // The error_code overloads keep a file system failure from throwing out of open().
    std::error_code ec;
    if (!fs::exists(path, ec)) return "";
    std::string target = path + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    // Two bad files within one second must not overwrite each other: after
    // "store.db.bad-1700000000" the next becomes "store.db.bad-1700000000-1", then "-2".
    for (int n = 1; fs::exists(target, ec); ++n)
        target = path + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr))) +
                 "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        PT_LOGE(kTag, "%s: cannot move the bad database aside: %s", path.c_str(),
                ec.message().c_str());
        return "";
    }
    // A -wal file can hold commits not yet in the main file, so it has to keep the matching name.
    // Left behind, it would also lie beside the new database made at the old path.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ec2;
        if (fs::exists(path + suffix, ec2)) fs::rename(path + suffix, target + suffix, ec2);
    }
    return target;
}
// True when the database exists but this process may not change it: the file
// or its folder (where SQLite keeps its -wal and -shm files) is not writable.
bool cannotWrite(const std::string& path) {
    std::error_code ec;
    // A missing file is not write-protected: false sends open() on to connect(), which creates it.
    if (!fs::is_regular_file(path, ec)) return false;
    fs::path folder = fs::path(path).parent_path();
    // A bare name such as "store.db" has no parent path, and access() on "" would fail and make
    // the file look protected.
    if (folder.empty()) folder = ".";
    return ::access(path.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0;
}
}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path) {
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<SqliteStore> store(new SqliteStore);
    std::string error;
    // This test must come before connect(), because a failure there leads to setAside().
    if (!isMemoryPath(path) && cannotWrite(path)) {
        // Never set a file aside that is only protected: read it into memory,
        // so the saved game shows, and write nothing back.
        if (store->copyReadOnly(path, error)) {
            PT_LOGW(kTag, "%s: cannot be written; its data is used, but nothing is saved this session",
                    path.c_str());
            return store;
        }
        PT_LOGE(kTag, "%s: cannot be written, nor read: %s", path.c_str(), error.c_str());
        // copyReadOnly() may have opened the in-memory database before it failed; this frees it
        // before connect() overwrites db_.
        store->disconnect();
        PT_LOGE(kTag, "%s: the store runs in memory; nothing is saved this session", path.c_str());
        if (!store->connect(":memory:", error)) PT_LOGE(kTag, "in-memory database failed: %s", error.c_str());
        return store;
    }
    if (store->connect(path, error)) return store;

    PT_LOGE(kTag, "%s: cannot use the database: %s", path.c_str(), error.c_str());
    // A failed connect() can leave db_ open. It is closed before the file is renamed.
    store->disconnect();
    if (!isMemoryPath(path)) {
        // This stays set even if the new file fails too and the store ends in memory, so
        // setAsidePath() still tells where the old data went.
        store->setAside_ = setAside(path);
        if (!store->setAside_.empty()) {
            PT_LOGE(kTag, "%s: kept the bad file as %s and started a new one", path.c_str(),
                    store->setAside_.c_str());
            if (store->connect(path, error)) return store;
            PT_LOGE(kTag, "%s: cannot create a new database either: %s", path.c_str(),
                    error.c_str());
            store->disconnect();
        }
    }
    PT_LOGE(kTag, "%s: the store runs in memory; nothing is saved this session", path.c_str());
    if (!store->connect(":memory:", error)) {
        // An in-memory database only fails when memory is exhausted.
        PT_LOGE(kTag, "in-memory database failed: %s", error.c_str());
    }
    return store;
}

SqliteStore::~SqliteStore() {
    if (depth_ > 0)
        PT_LOGW(kTag, "%s: closed with a batch open; its writes are dropped", path_.c_str());
    disconnect();  // closing with an open transaction rolls it back
}

// Opens and checks the database in steps, each of which needs the one before. On false, db_ and
// some statements may still be set, and the caller must call disconnect() before trying again.
bool SqliteStore::connect(const std::string& path, std::string& error) {
    const bool memory = isMemoryPath(path);
    // Set before opening, so a later fallback to ":memory:" clears the file's name and inMemory()
    // turns true.
    path_ = memory ? "" : path;
    int rc = sqlite3_open_v2(memory ? ":memory:" : path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it carries the message;
        // it is null only when the handle could not be allocated.
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);  // someone may be reading it with the sqlite3 shell

    // The integrity check reads every page: a file that is not a database or
    // is damaged shows here, not halfway through a game.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    rc = sqlite3_step(check);
    std::string verdict;
    // A sound database gives the single row "ok"; a damaged one gives a row for each problem, of
    // which the first is kept for the log.
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(check, 0);
        verdict = t ? reinterpret_cast<const char*>(t) : "";
    } else {
        verdict = sqlite3_errmsg(db_);
    }
    // The verdict was copied first, since the column text is gone once the statement is finalized.
    sqlite3_finalize(check);
    if (verdict != "ok") {
        error = "integrity check failed: " + verdict;
        return false;
    }

    // An in-memory database cannot use WAL and would fail the comparison below.
    if (!memory) {
        sqlite3_stmt* mode = nullptr;
        std::string journal;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
            sqlite3_step(mode) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(mode, 0);
            journal = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(mode);
        if (journal != "wal") {
            error = "cannot switch to WAL mode: " + std::string(sqlite3_errmsg(db_));
            return false;
        }
    }
    if (!exec("PRAGMA synchronous=NORMAL") || !exec(kSchema)) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    sqlite3_stmt* version = nullptr;
    // Stays 0 when the version cannot be read, which is then treated like a new database.
    int stored = 0;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
        sqlite3_step(version) == SQLITE_ROW)
        stored = sqlite3_column_int(version, 0);
    sqlite3_finalize(version);
    // open() handles this refusal like damage: the file is renamed aside and a new one is started.
    if (stored > kSchemaVersion) {
        error = "written by a newer version (schema " + std::to_string(stored) + ")";
        return false;
    }
    if (stored < kSchemaVersion &&
        !exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str())) {
        error = sqlite3_errmsg(db_);
        return false;
    }

    // Comes last because preparing fails unless the kv table exists.
    return prepareStatements(error);
}

// Fills the four statement members in turn. After a failure the earlier ones stay prepared until
// disconnectStatements() finalizes them.
bool SqliteStore::prepareStatements(std::string& error) {
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&select_, "SELECT value FROM kv WHERE key = ?1 AND type = ?2"},
        {&upsert_,
         "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key, type) DO UPDATE SET value = excluded.value"},
        {&has_, "SELECT 1 FROM kv WHERE key = ?1 LIMIT 1"},
        {&delete_, "DELETE FROM kv WHERE key = ?1"},
    };
    for (auto& s : statements) {
        // The persistent flag tells SQLite that these statements are kept and reused for a long
        // time.
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) !=
            SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

// Fills an in-memory database from the file with SQLite's backup, so later writes reach only the
// copy. On false the caller must disconnect().
bool SqliteStore::copyReadOnly(const std::string& path, std::string& error) {
    // A database in WAL mode is read through its -wal and -shm files; when
    // they cannot be made (a read-only folder) and there is no -wal to miss,
    // the file is read as immutable.
    std::error_code ec;
    const bool hasWal = fs::exists(path + "-wal", ec);
    std::string name;  // the path as a URI's file name
    // In a URI these characters have a meaning of their own: "a?b%.db" becomes "a%3fb%25.db", or
    // else SQLite would read "b%.db" as parameters.
    for (char c : path) name += c == '%' ? "%25" : c == '?' ? "%3f" : c == '#' ? "%23" : std::string(1, c);
    sqlite3* file = nullptr;
    bool readable = false;
    for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
        // Closes the handle of the first try before the second opens its own.
        if (file) sqlite3_close_v2(file);
        file = nullptr;
        // Immutable mode ignores the -wal file, so commits that are only there would be missing
        // from the copy.
        if (hasWal && std::string(mode).find("immutable") != std::string::npos) break;
        const std::string uri = "file:" + name + mode;
        int rc = sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            error = file ? sqlite3_errmsg(file) : sqlite3_errstr(rc);
            continue;
        }
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(file, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check);
        const unsigned char* t = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
        // The message is read before finalize. When preparing failed, check is null, which
        // sqlite3_finalize() accepts.
        const std::string verdict = t ? reinterpret_cast<const char*>(t) : sqlite3_errmsg(file);
        sqlite3_finalize(check);
        readable = verdict == "ok";
        if (readable) break;
        error = "integrity check failed: " + verdict;
    }
    if (!readable) {
        if (file) sqlite3_close_v2(file);
        return false;
    }
    // Also clears path_, so inMemory() is true for the copy.
    if (!connect(":memory:", error)) {
        sqlite3_close_v2(file);
        return false;
    }
    sqlite3_backup* copy = sqlite3_backup_init(db_, "main", file, "main");
    // The destination comes first in the call above and also holds the error if the backup cannot
    // start. -1 copies all pages in one step, which ends in SQLITE_DONE.
    const int rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(db_);
    sqlite3_backup_finish(copy);
    sqlite3_close_v2(file);
    if (rc != SQLITE_DONE) {
        error = std::string("cannot copy it: ") + sqlite3_errstr(rc);
        return false;
    }
    // The copy replaced the schema the statements were prepared on; prepare
    // them again, and check the file really was a store.
    disconnectStatements();
    // A sound SQLite file without a kv table fails here, and open() goes on with an empty store.
    if (!prepareStatements(error)) return false;
    readOnlySource_ = path;
    return true;
}

// The null pointers make the accessors' tests work and let this run twice without harm.
void SqliteStore::disconnectStatements() {
    for (sqlite3_stmt** s : {&select_, &upsert_, &has_, &delete_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

void SqliteStore::disconnect() {
    // Statements go first, because sqlite3_close_v2() keeps a connection alive while any of them
    // remain.
    disconnectStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    depth_ = 0;
}

// Runs SQL that needs no result and logs a failure. The connection keeps its error, so connect()
// can still read it with sqlite3_errmsg().
bool SqliteStore::exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        PT_LOGE(kTag, "%s: %s failed: %s", path_.empty() ? ":memory:" : path_.c_str(), sql,
                message ? message : sqlite3_errstr(rc));
        // SQLite allocated the message, so SQLite's own function must free it.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Leaves `out` on the row of the value when there is one; the caller resets it.
bool SqliteStore::readValue(const std::string& key, const char* type, sqlite3_stmt*& out) {
    out = nullptr;
    if (!select_) return false;
    sqlite3_reset(select_);
    // SQLITE_TRANSIENT makes SQLite copy the key; the type below is a constant that outlives the
    // statement and needs no copy.
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(select_, 2, type, -1, SQLITE_STATIC);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        // The statement stays on its row and holds a read open until the getter resets it.
        out = select_;
        return true;
    }
    // SQLITE_DONE only means there is no such row, so the default is used without a log line.
    if (rc != SQLITE_DONE)
        PT_LOGE(kTag, "reading \"%s\" (%s) failed: %s", key.c_str(), type, sqlite3_errmsg(db_));
    sqlite3_reset(select_);
    return false;
}

bool SqliteStore::getBool(const std::string& key, bool def) {
    sqlite3_stmt* row;
    if (!readValue(key, kBool, row)) return def;
    bool v = sqlite3_column_int64(row, 0) != 0;
    // Reset after the value is taken, because it ends the read and makes the column unavailable.
    sqlite3_reset(row);
    return v;
}

int64_t SqliteStore::getInt(const std::string& key, int64_t def) {
    sqlite3_stmt* row;
    if (!readValue(key, kInt, row)) return def;
    int64_t v = sqlite3_column_int64(row, 0);
    sqlite3_reset(row);
    return v;
}

std::string SqliteStore::getString(const std::string& key, const std::string& def) {
    sqlite3_stmt* row;
    if (!readValue(key, kText, row)) return def;
    // Length first: texts may hold any bytes, NUL included.
    const void* data = sqlite3_column_blob(row, 0);
    int size = sqlite3_column_bytes(row, 0);
    // A stored empty text gives "" here and not def, even if SQLite returns a null pointer for
    // zero bytes.
    std::string v = data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                         : std::string();
    sqlite3_reset(row);
    return v;
}

// Runs a bound write. Outside a batch this step also commits; a failure is logged and the caller
// is not told.
void SqliteStore::finishWrite(sqlite3_stmt* stmt, const std::string& key) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        PT_LOGE(kTag, "writing \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(db_));
    sqlite3_reset(stmt);
    // A reset keeps the bindings, so this releases the copied key and value.
    sqlite3_clear_bindings(stmt);
}

// Shared by setBool() and setInt(). The type is bound without a copy, so it must be one of the
// constants above.
void SqliteStore::write(const std::string& key, const char* type, int64_t number) {
    if (!upsert_) return;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, type, -1, SQLITE_STATIC);
    sqlite3_bind_int64(upsert_, 3, number);
    finishWrite(upsert_, key);
}

void SqliteStore::setBool(const std::string& key, bool value) { write(key, kBool, value ? 1 : 0); }

void SqliteStore::setInt(const std::string& key, int64_t value) { write(key, kInt, value); }

void SqliteStore::setString(const std::string& key, const std::string& value) {
    if (!upsert_) return;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, kText, -1, SQLITE_STATIC);
    // The explicit length keeps NUL bytes, matching how getString() reads them.
    sqlite3_bind_text(upsert_, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    finishWrite(upsert_, key);
}

// True when the key has a row of whichever type; getInt() can still give its default if only a
// text is stored.
bool SqliteStore::has(const std::string& key) {
    if (!has_) return false;
    sqlite3_reset(has_);
    sqlite3_bind_text(has_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(has_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        PT_LOGE(kTag, "looking up \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(db_));
    sqlite3_reset(has_);
    return rc == SQLITE_ROW;
}

// Deletes the key's rows of all types at once: after setInt("a", 1) and setString("a", "x"), one
// call removes both.
void SqliteStore::remove(const std::string& key) {
    if (!delete_) return;
    sqlite3_reset(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    finishWrite(delete_, key);
}

void SqliteStore::beginBatch() {
    if (!db_) return;
    // IMMEDIATE takes the write lock now, so a batch never fails halfway
    // because another connection holds it.
    if (depth_ == 0 && !exec("BEGIN IMMEDIATE")) return;
    // Not reached when BEGIN fails: depth_ stays 0, the matching commit does nothing, and the
    // writes between commit singly.
    ++depth_;
}

void SqliteStore::commitBatch() {
    if (depth_ == 0) return;
    // With two begins, the first commit takes depth_ from 2 to 1 and returns; the second reaches 0
    // and commits.
    if (--depth_ > 0) return;
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
    if (!exec("COMMIT")) exec("ROLLBACK");
}

// An inner rollback only lowers the depth: its writes stay in the transaction and are kept if the
// outermost call commits.
void SqliteStore::rollbackBatch() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    exec("ROLLBACK");
}

}  // namespace sqlite
