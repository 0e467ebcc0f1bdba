// SqliteStore: opening with its fallbacks and the folder's lock, the values
// in memory, and saves as single SQLite transactions that a busy, full or
// removed file cannot split or stall.
#include "platform/backends/sdl/sqlite_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/engine/log.h"

namespace fs = std::filesystem;

namespace sdl {
namespace {
constexpr const char* kTag = "store";
constexpr const char* kKindNames[] = {"bool", "int", "text"};
constexpr int kSchemaVersion = 1;
// At open, before the first frame, a lock another connection holds briefly
// (the sqlite3 shell reading) is waited for; while the game runs, never.
constexpr int kOpenWaitMs = 2000;
// Closing: the last save may wait this long for a lock.
constexpr int kCloseWaitMs = 1000;

// Key and type together are the primary key, so one key can hold a value of each type: setInt("a",
// 1) followed by setString("a", "x") leaves two rows, and getInt("a", 0) still gives 1. has() and
// remove() go by key alone and cover them all.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('bool', 'int', 'text')),"
    " value,"
    " PRIMARY KEY (key, type)"
    ") WITHOUT ROWID";

// How an open failed: the file is damaged (set it aside), or it is only
// unavailable now (busy, locked, full, I/O): never set aside.
enum Fault { kNoFault, kDamaged, kUnavailable };

Fault faultOf(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return kDamaged;
        default:
            return kUnavailable;
    }
}

// SQLite itself would take an empty name as a temporary database on disk; here it means memory,
// and connect() passes ":memory:" for it.
bool isMemoryPath(const std::string& path) { return path.empty() || path == ":memory:"; }

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

// Moves a bad database and its WAL companions out of the way; returns the new
// name of the main file, "" when it could not be moved.
std::string setAside(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return "";
    std::string target = path + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int n = 1; fs::exists(target, ec); ++n)
        target = path + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr))) +
                 "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        PT_LOGE(kTag, "%s: cannot move the bad database aside: %s", path.c_str(),
                ec.message().c_str());
        return "";
    }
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
    if (!fs::is_regular_file(path, ec)) return false;
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    return ::access(path.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0;
}

// Runs one statement that returns at most one text; false with the error
// code when it fails.
bool pragmaText(sqlite3* db, const char* sql, std::string& out, int& code) {
    sqlite3_stmt* st = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(st);
        if (code == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            code = SQLITE_OK;
        } else if (code == SQLITE_DONE) {
            code = SQLITE_OK;
        } else {
            code = sqlite3_extended_errcode(db);
        }
    }
    sqlite3_finalize(st);
    return code == SQLITE_OK;
}

bool execute(sqlite3* db, const char* sql, int& code) {
    code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) code = sqlite3_extended_errcode(db);
    return code == SQLITE_OK;
}

// The player's line for a save that failed with this code.
std::string warningFor(int code, const std::string& file) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "Not saving: " + file + " is locked by another program";
        case SQLITE_FULL:
            return "Not saving: the disk is full";
        default:
            return "Not saving: " + file + " cannot be written";
    }
}
}  // namespace

// --- Opening ---

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path) {
    std::unique_ptr<SqliteStore> store(new SqliteStore);
    std::string error;
    if (isMemoryPath(path)) return store;  // keeps nothing, as asked
    store->path_ = path;
    const std::string file = fileName(path);

    if (!store->lockFile()) {
        store->anotherCopy_ = true;
        store->detachedWarning_ = "Another copy of the game uses this folder: not saving";
        if (store->readDetached(path, error)) {
            PT_LOGW(kTag, "%s: another copy of the game holds this file; its data is shown, nothing is saved",
                    path.c_str());
        } else {
            PT_LOGE(kTag, "%s: another copy of the game holds this file, and it cannot be read: %s",
                    path.c_str(), error.c_str());
        }
        return store;
    }
    if (cannotWrite(path)) {
        // Never set a file aside that is only protected: read it, so the
        // saved game shows, and write nothing back.
        store->detachedWarning_ = "The data folder is read-only: not saving";
        if (store->readDetached(path, error)) {
            store->readOnlySource_ = path;
            PT_LOGW(kTag, "%s: cannot be written; its data is used, but nothing is saved this session",
                    path.c_str());
        } else {
            PT_LOGE(kTag, "%s: cannot be written, nor read: %s; nothing is saved this session",
                    path.c_str(), error.c_str());
        }
        return store;
    }

    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    int fault = kNoFault;
    if (store->connect(path, fault, error)) return store;
    store->disconnect();
    if (fault == kUnavailable && existed) {
        // Busy, locked, full or failing now, but not damaged: the file stays
        // as it is, and this session writes nothing over what it could not read.
        PT_LOGE(kTag, "%s: cannot be read now: %s; it is left as it is and nothing is saved this session",
                path.c_str(), error.c_str());
        store->detachedWarning_ = "Not saving: " + file + " cannot be read now";
        store->values_.clear();
        return store;
    }
    PT_LOGE(kTag, "%s: cannot use the database: %s", path.c_str(), error.c_str());
    store->values_.clear();
    if (fault == kDamaged) store->setAside_ = setAside(path);
    if (!store->setAside_.empty()) {
        PT_LOGE(kTag, "%s: kept the bad file as %s and started a new one", path.c_str(), store->setAside_.c_str());
        if (store->connect(path, fault, error)) return store;
        PT_LOGE(kTag, "%s: cannot create a new database either: %s", path.c_str(), error.c_str());
        store->disconnect();
    }
    PT_LOGE(kTag, "%s: the store runs in memory; nothing is saved this session", path.c_str());
    store->unlockFile();
    store->path_.clear();
    store->detachedWarning_ = "Not saving: " + file + " cannot be used";
    return store;
}

SqliteStore::~SqliteStore() {
    if (depth_ > 0) PT_LOGW(kTag, "%s: closed with a batch open; its writes are dropped", path_.c_str());
    if (!unsaved_.empty() && detachedWarning_.empty() && !path_.empty()) {
        if (db_) sqlite3_busy_timeout(db_, kCloseWaitMs);
        if (!save())
            PT_LOGE(kTag, "%s: %zu values could not be saved before closing: %s", path_.c_str(), unsaved_.size(),
                    health_.warning.c_str());
    }
    disconnect();
    unlockFile();
}

bool SqliteStore::lockFile() {
    const std::string lock = path_ + ".lock";
    lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lockFd_ < 0) lockFd_ = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // No lock file can be made (a read-only folder): there is nothing this
    // copy could overwrite either.
    if (lockFd_ < 0) return true;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    const bool held = errno == EWOULDBLOCK;
    ::close(lockFd_);
    lockFd_ = -1;
    return !held;
}

void SqliteStore::unlockFile() {
    if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
    lockFd_ = -1;
}

bool SqliteStore::connect(const std::string& path, int& fault, std::string& error) {
    fault = kUnavailable;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kOpenWaitMs);

    // The integrity check reads every page: a file that is not a database or
    // is damaged shows here, not halfway through a game. A lock shows here
    // too, and is not damage.
    std::string verdict;
    if (!pragmaText(db_, "PRAGMA quick_check", verdict, rc)) {
        error = sqlite3_errmsg(db_);
        fault = faultOf(rc);
        return false;
    }
    if (verdict != "ok") {
        error = "integrity check failed: " + verdict;
        fault = kDamaged;
        return false;
    }

    std::string journal;
    if (!pragmaText(db_, "PRAGMA journal_mode=WAL", journal, rc) || journal != "wal") {
        // A full disk or a lock can stop the switch; the file works as it is.
        std::string current;
        int ignored = 0;
        pragmaText(db_, "PRAGMA journal_mode", current, ignored);
        PT_LOGW(kTag, "%s: cannot switch to WAL mode (%s); keeping journal mode %s", path.c_str(),
                rc != SQLITE_OK ? sqlite3_errmsg(db_) : journal.c_str(), current.c_str());
    }
    if (!execute(db_, "PRAGMA synchronous=NORMAL", rc)) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    std::string version;
    if (!pragmaText(db_, "PRAGMA user_version", version, rc)) {
        error = sqlite3_errmsg(db_);
        fault = faultOf(rc);
        return false;
    }
    const int stored = std::atoi(version.c_str());
    if (stored > kSchemaVersion) {
        error = "written by a newer version (schema " + version + ")";
        fault = kDamaged;
        return false;
    }
    if (!execute(db_, kSchema, rc) ||
        (stored < kSchemaVersion &&
         !execute(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), rc))) {
        error = sqlite3_errmsg(db_);
        fault = faultOf(rc);
        return false;
    }
    if (!load(db_, error)) {
        fault = faultOf(sqlite3_extended_errcode(db_));
        return false;
    }
    if (!prepareStatements(error)) {
        fault = kDamaged;  // a kv table that is not ours
        return false;
    }
    // While the game runs a lock is never waited for: a save that finds
    // one fails at once and is tried again later.
    sqlite3_busy_timeout(db_, 0);
    return true;
}

bool SqliteStore::load(sqlite3* db, std::string& error) {
    values_.clear();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const void* k = sqlite3_column_blob(st, 0);
        std::string key = k ? std::string(static_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st, 0)))
                            : std::string();
        const unsigned char* t = sqlite3_column_text(st, 1);
        const std::string type = t ? reinterpret_cast<const char*>(t) : "";
        if (type == kKindNames[kTextKind]) {
            // Length first: texts may hold any bytes, NUL included.
            const void* data = sqlite3_column_blob(st, 2);
            values_[{key, kTextKind}] =
                data ? std::string(static_cast<const char*>(data), static_cast<size_t>(sqlite3_column_bytes(st, 2)))
                     : std::string();
        } else if (type == kKindNames[kBoolKind]) {
            values_[{key, kBoolKind}] = static_cast<int64_t>(sqlite3_column_int64(st, 2) != 0);
        } else if (type == kKindNames[kIntKind]) {
            values_[{key, kIntKind}] = static_cast<int64_t>(sqlite3_column_int64(st, 2));
        }
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return ok;
}

bool SqliteStore::readDetached(const std::string& path, std::string& error) {
    // A database in WAL mode is read through its -wal and -shm files; when
    // they cannot be made (a read-only folder) and there is no -wal to miss,
    // the file is read as immutable.
    std::error_code ec;
    const bool hasWal = fs::exists(path + "-wal", ec);
    std::string name;  // the path as a URI's file name
    for (char c : path) name += c == '%' ? "%25" : c == '?' ? "%3f" : c == '#' ? "%23" : std::string(1, c);
    for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
        if (hasWal && std::string(mode).find("immutable") != std::string::npos) break;
        sqlite3* file = nullptr;
        const std::string uri = "file:" + name + mode;
        int rc = sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(file, kOpenWaitMs);
            std::string verdict;
            if (!pragmaText(file, "PRAGMA quick_check", verdict, rc))
                error = sqlite3_errmsg(file);
            else if (verdict != "ok")
                error = "integrity check failed: " + verdict;
            else if (load(file, error)) {
                sqlite3_close_v2(file);
                return true;
            }
        } else {
            error = file ? sqlite3_errmsg(file) : sqlite3_errstr(rc);
        }
        sqlite3_close_v2(file);
    }
    values_.clear();
    return false;
}

bool SqliteStore::prepareStatements(std::string& error) {
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&upsert_,
         "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key, type) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM kv WHERE key = ?1 AND type = ?2"},
    };
    for (auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void SqliteStore::disconnect() {
    for (sqlite3_stmt** s : {&upsert_, &delete_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);  // closing with an open transaction rolls it back
    db_ = nullptr;
}

// --- Values in memory ---

const SqliteStore::Value* SqliteStore::find(const Slot& slot) const {
    if (depth_ > 0) {
        if (auto it = batch_.find(slot); it != batch_.end()) return it->second ? &*it->second : nullptr;
    }
    auto it = values_.find(slot);
    return it == values_.end() ? nullptr : &it->second;
}

bool SqliteStore::getBool(const std::string& key, bool def) {
    const Value* v = find({key, kBoolKind});
    return v ? std::get<int64_t>(*v) != 0 : def;
}

int64_t SqliteStore::getInt(const std::string& key, int64_t def) {
    const Value* v = find({key, kIntKind});
    return v ? std::get<int64_t>(*v) : def;
}

std::string SqliteStore::getString(const std::string& key, const std::string& def) {
    const Value* v = find({key, kTextKind});
    return v ? std::get<std::string>(*v) : def;
}

bool SqliteStore::has(const std::string& key) {
    for (int kind : {kBoolKind, kIntKind, kTextKind})
        if (find({key, kind})) return true;
    return false;
}

bool SqliteStore::unchanged(const Slot& slot, const Change& value) const {
    // What memory holds is on disk unless it is unsaved: writing the same
    // value again changes nothing there.
    if (unsaved_.count(slot)) return false;
    auto it = values_.find(slot);
    return value ? it != values_.end() && it->second == *value : it == values_.end();
}

void SqliteStore::change(const Slot& slot, Change value) {
    if (depth_ > 0) {
        batch_[slot] = std::move(value);
        return;
    }
    if (unchanged(slot, value)) return;
    if (value)
        values_[slot] = *value;
    else
        values_.erase(slot);
    unsaved_[slot] = std::move(value);
    save();
}

void SqliteStore::setBool(const std::string& key, bool value) { change({key, kBoolKind}, Value(int64_t{value})); }

void SqliteStore::setInt(const std::string& key, int64_t value) { change({key, kIntKind}, Value(value)); }

void SqliteStore::setString(const std::string& key, const std::string& value) {
    change({key, kTextKind}, Value(value));
}

void SqliteStore::remove(const std::string& key) {
    if (depth_ > 0) {
        for (int kind : {kBoolKind, kIntKind, kTextKind}) batch_[{key, kind}] = std::nullopt;
        return;
    }
    bool any = false;
    for (int kind : {kBoolKind, kIntKind, kTextKind}) {
        if (values_.erase({key, kind}) == 0) continue;
        unsaved_[{key, kind}] = std::nullopt;
        any = true;
    }
    if (any) save();
}

void SqliteStore::beginBatch() { ++depth_; }

void SqliteStore::commitBatch() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    for (auto& [slot, value] : batch_) {
        if (unchanged(slot, value)) continue;  // a save rewrites most values as they were
        if (value)
            values_[slot] = *value;
        else
            values_.erase(slot);
        unsaved_[slot] = std::move(value);
    }
    batch_.clear();
    save();
}

void SqliteStore::rollbackBatch() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    batch_.clear();
}

// --- Saving ---

engine::StoreHealth SqliteStore::health() const {
    if (!detachedWarning_.empty()) return {true, detachedWarning_};
    return health_;
}

void SqliteStore::retrySaving() {
    if (depth_ == 0 && !unsaved_.empty()) save();
}

bool SqliteStore::save() {
    if (unsaved_.empty()) return true;
    if (path_.empty() || !detachedWarning_.empty()) {
        // Nothing is written this session; the values live in memory.
        unsaved_.clear();
        return path_.empty() && detachedWarning_.empty();
    }
    if (!ensureFile()) return false;
    std::string error;
    int code = SQLITE_OK;
    if (writeUnsaved(error, code)) {
        saved();
        return true;
    }
    // One save is all or nothing: whatever part went in is undone.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    failSaving(code, error);
    return false;
}

bool SqliteStore::writeUnsaved(std::string& error, int& code) {
    if (!execute(db_, "BEGIN IMMEDIATE", code)) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    for (const auto& [slot, value] : unsaved_) {
        sqlite3_stmt* st = value ? upsert_ : delete_;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, slot.first.data(), static_cast<int>(slot.first.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, kKindNames[slot.second], -1, SQLITE_STATIC);
        if (value) {
            if (const auto* text = std::get_if<std::string>(&*value))
                sqlite3_bind_text(st, 3, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(st, 3, std::get<int64_t>(*value));
        }
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) {
            code = sqlite3_extended_errcode(db_);
            error = "writing \"" + slot.first + "\": " + sqlite3_errmsg(db_);
            return false;
        }
    }
    if (!execute(db_, "COMMIT", code)) {
        error = std::string("COMMIT: ") + sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool SqliteStore::ensureFile() {
    if (db_ && (::access(path_.c_str(), F_OK) == 0 || errno != ENOENT)) return true;
    if (db_) {
        // The folder (or the file) went while the game ran: writes would go
        // to the unlinked file and be lost at exit. Make it again and write
        // the whole state there.
        PT_LOGW(kTag, "%s was removed while the game ran; making it again", path_.c_str());
        disconnect();
        unlockFile();
    }
    std::error_code ec;
    const fs::path folder = fs::path(path_).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (lockFd_ < 0) lockFile();
    int fault = kNoFault;
    std::string error;
    const std::map<Slot, Value> keep = values_;
    const bool ok = connect(path_, fault, error);
    values_ = keep;
    if (!ok) {
        // Tried again at the next save.
        disconnect();
        failSaving(SQLITE_CANTOPEN, "cannot make " + path_ + " again: " + error);
        return false;
    }
    for (const auto& [slot, value] : values_) unsaved_[slot] = value;
    PT_LOGW(kTag, "%s made again; writing the whole state there (%zu values)", path_.c_str(), values_.size());
    return true;
}

void SqliteStore::failSaving(int code, const std::string& error) {
    const std::string warning = warningFor(code, fileName(path_));
    if (!health_.failing || health_.warning != warning)
        PT_LOGE(kTag, "%s: saving failed: %s; %zu values are kept in memory and saved again later", path_.c_str(),
                error.c_str(), unsaved_.size());
    health_ = {true, warning};
}

void SqliteStore::saved() {
    unsaved_.clear();
    if (health_.failing) PT_LOGI(kTag, "%s: saving works again; everything is saved", path_.c_str());
    health_ = {};
}

}  // namespace sdl
