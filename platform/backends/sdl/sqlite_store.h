// The desktop key-value store: engine::KeyValueStore on one SQLite file
// ("store.db" in the data folder), in WAL mode when the file can be switched.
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
// Memory and disk: the whole table (a few dozen rows) is read once at open
// and every read is answered from memory. A write changes memory and marks
// the value unsaved (a value written as it already is changes nothing); a
// save writes every unsaved value in one transaction
// (BEGIN IMMEDIATE ... COMMIT), all or nothing. Every write outside a batch
// is a save; inside a batch nothing reaches the file until the outermost
// commit saves the batch whole, and a rollback (or destroying the store, or a
// kill) drops it. synchronous=NORMAL: a killed process loses nothing
// committed; a power cut may lose the last commits but never leaves the file
// inconsistent.
//
// Faults while running never block a frame and never mix saves: the write
// lock is asked for without waiting, and a save that fails (the file locked
// by another program, the disk full, an I/O error) is rolled back whole; the
// values stay in memory, unsaved, health() says so with the player's line,
// and the next save or retrySaving() writes the whole unsaved state again.
// A data folder (or store.db) removed while the game runs is noticed at the
// next save: the folder and a new file are made and the whole state is
// written there, with a log line.
//
// One copy of the game per file: open() takes an advisory lock on
// "store.db.lock" beside the file and holds it while the store lives. A
// second store on the same file (another copy of the game on the same data
// folder) reads the values and writes nothing (anotherCopy()).
//
// At open: a file that is not a database, is damaged (its integrity check
// fails) or was written by a newer version is logged (naming the file and
// the fault), renamed aside to "<name>.bad-<unix time>" (with its -wal and
// -shm files) and replaced by a fresh file (setAsidePath()). A busy or
// locked file, a full disk or an I/O error is never damage: nothing is set
// aside; a file that cannot be read at all is left alone and the session
// runs in memory without saving. A switch to WAL that fails keeps the
// journal mode the file has. A database this process may not write (a
// read-only file or folder) is read and never written (readOnlySource()).
// A place where no file can be made at all runs in memory (inMemory()).
// Nothing the player had is ever deleted.
//
// Owns the sqlite3 connection, its prepared statements and the lock file's
// descriptor. One thread only (the main thread). Must not be used after
// destruction; Director owns it once installed. Destroying it saves what is
// unsaved (waiting up to a second for a lock, as the game is closing).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/engine/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sdl {

class SqliteStore : public engine::KeyValueStore {
public:
    // Opens (or creates) the database at path; ":memory:" for a private
    // store that keeps nothing. Never returns null: the fallbacks above apply.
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
    engine::StoreHealth health() const override;
    void retrySaving() override;

    // The file in use ("" when the store fell back to memory).
    const std::string& path() const { return path_; }
    // No file could be used at all: the session runs in memory.
    bool inMemory() const { return path_.empty(); }
    // The read-only file the values were read from ("" when none).
    const std::string& readOnlySource() const { return readOnlySource_; }
    // Another store (another copy of the game) holds the file's lock: the
    // values were read, nothing is written.
    bool anotherCopy() const { return anotherCopy_; }
    // Where a bad file was moved, "" when none was.
    const std::string& setAsidePath() const { return setAside_; }
    int batchDepth() const { return depth_; }
    // Values changed since the last save that reached the file.
    size_t unsavedCount() const { return unsaved_.size(); }

private:
    enum Kind : int { kBoolKind, kIntKind, kTextKind };
    using Slot = std::pair<std::string, int>;  // key, Kind
    using Value = std::variant<int64_t, std::string>;
    // A change: the new value, or nothing for a removal.
    using Change = std::optional<Value>;

    SqliteStore() = default;
    bool connect(const std::string& path, int& fault, std::string& error);
    bool load(sqlite3* db, std::string& error);
    bool readDetached(const std::string& path, std::string& error);
    bool prepareStatements(std::string& error);
    void disconnect();
    bool lockFile();
    void unlockFile();
    const Value* find(const Slot& slot) const;
    void change(const Slot& slot, Change value);
    bool unchanged(const Slot& slot, const Change& value) const;
    // Writes every unsaved value in one transaction; false when it failed
    // (the values stay unsaved and health() says why).
    bool save();
    bool writeUnsaved(std::string& error, int& code);
    // Connects again when the file went (or a reconnection failed before);
    // false when the file cannot be made.
    bool ensureFile();
    void failSaving(int code, const std::string& error);
    void saved();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    std::string setAside_;
    std::string readOnlySource_;
    bool anotherCopy_ = false;
    int lockFd_ = -1;
    std::map<Slot, Value> values_;
    std::map<Slot, Change> batch_;
    std::map<Slot, Change> unsaved_;
    int depth_ = 0;
    // Set when nothing this session can be saved (read-only, another copy,
    // unreadable, in memory): what the player is told, for the whole session.
    std::string detachedWarning_;
    engine::StoreHealth health_;
};

}  // namespace sdl
