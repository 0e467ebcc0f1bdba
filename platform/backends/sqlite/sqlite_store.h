// The desktop key-value store: engine::KeyValueStore on one SQLite file
// ("store.db" in the data folder), in WAL mode.
//
// Schema (inspect a player's data with `sqlite3 store.db 'SELECT * FROM kv'`):
//
//   CREATE TABLE kv (
//     key   TEXT    NOT NULL,
//     type  TEXT    NOT NULL CHECK (type IN ('bool', 'int', 'text')),
//     value,                -- INTEGER 0/1 for 'bool', INTEGER for 'int', TEXT for 'text'
//     PRIMARY KEY (key, type)
//   ) WITHOUT ROWID;
//
// One row per key and type, so a text and a boolean under the same key both
// live. `value` has no declared type, so SQLite never converts what is stored
// (a text "007" stays a text). PRAGMA user_version holds the schema version (1).
//
// Durability: every write outside a batch is its own transaction, committed
// before the call returns. beginBatch() at depth 0 opens BEGIN IMMEDIATE;
// nested batches only count depth, and the outermost commit (COMMIT) or
// rollback (ROLLBACK) decides for all of them. Destroying the store with a
// batch open rolls it back, which is what a kill mid-batch leaves on disk.
// synchronous=NORMAL: a killed process loses nothing committed; a power cut
// may lose the last commits but never leaves the file inconsistent.
//
// Bad files: a database that cannot be opened, is not a database, or fails its
// integrity check is logged (naming the file and the fault), renamed aside to
// "<name>.bad-<unix time>" (with its -wal and -shm files) and replaced by a
// fresh file; if even that fails the store runs in memory for this session.
// Nothing the player had is ever deleted. A database this process may not
// write (a read-only file or folder) is never set aside: it is copied into
// memory, so the game shows what it holds, and nothing is written back.
//
// Owns the sqlite3 connection and its prepared statements. It may be opened
// on another thread (the desktop program does, beside the window's creation);
// after that, one thread only (the main thread).
// Must not be used after destruction; Director owns it once installed.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite {

class SqliteStore : public engine::KeyValueStore {
public:
    // Opens (or creates) the database at path; ":memory:" for a private
    // in-memory database. Never returns null: the fallbacks above apply.
    static std::unique_ptr<SqliteStore> open(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool getBool(const std::string& key, bool def) override;
    int64_t getInt(const std::string& key, int64_t def) override;
    std::string getString(const std::string& key, const std::string& def) override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int64_t value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool has(const std::string& key) override;
    void remove(const std::string& key) override;
    void beginBatch() override;
    void commitBatch() override;
    void rollbackBatch() override;

    // The file in use ("" when the store fell back to memory).
    const std::string& path() const { return path_; }
    bool inMemory() const { return path_.empty(); }
    // The read-only file the in-memory store was copied from ("" when none).
    const std::string& readOnlySource() const { return readOnlySource_; }
    // Where a bad file was moved, "" when none was.
    const std::string& setAsidePath() const { return setAside_; }
    int batchDepth() const { return depth_; }

private:
    SqliteStore() = default;
    bool connect(const std::string& path, std::string& error);
    bool copyReadOnly(const std::string& path, std::string& error);
    bool prepareStatements(std::string& error);
    void disconnectStatements();
    void disconnect();
    bool exec(const char* sql);
    bool readValue(const std::string& key, const char* type, sqlite3_stmt*& out);
    void write(const std::string& key, const char* type, int64_t number);
    void finishWrite(sqlite3_stmt* stmt, const std::string& key);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    std::string setAside_;
    std::string readOnlySource_;
    int depth_ = 0;
};

}  // namespace sqlite
