// The key-value store: the game's only persistence. Typed reads and writes of
// booleans, integers and texts with defaults. A value is kept per key and per
// type, so a text and a boolean under the same key both survive; reading a type
// that was never written under a key returns the default.
//
// Every write is durable when the call returns, unless a batch is open: then
// the writes of the batch become durable together when the outermost batch is
// committed, and are all dropped if it never is (a crash or kill mid-batch
// leaves the previous values whole). Reads inside a batch see its writes.
//
// Store health: a store whose medium can refuse a save (a full disk, a file
// another program locked, a browser's storage quota) keeps the values in
// memory when a save fails, so reads still see them, says so through
// health(), and tries the whole unsaved state again at the next save and on
// retrySaving(). A host polls health() and shows health().warning (the red
// storage line) for as long as failing is true, and takes it away once a
// save succeeds. Stores that cannot fail keep the defaults.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace engine {

// Whether what the game saves reaches the store's medium.
struct StoreHealth {
    // The last save (a write outside a batch, or the outermost commit) did
    // not reach the medium; the values are kept in memory until one does.
    bool failing = false;
    // What the player is told while failing: one short line, such as
    // "Progress is not being saved: the disk is full". "" when not failing.
    std::string warning;
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool getBool(const std::string& key, bool def) = 0;
    virtual int64_t getInt(const std::string& key, int64_t def) = 0;
    virtual std::string getString(const std::string& key, const std::string& def) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setInt(const std::string& key, int64_t value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    // Whether a value of any type is stored under key.
    virtual bool has(const std::string& key) = 0;
    // Removes the values of every type under key.
    virtual void remove(const std::string& key) = 0;

    // Batches nest; only the outermost commit or rollback takes effect.
    virtual void beginBatch() = 0;
    virtual void commitBatch() = 0;
    virtual void rollbackBatch() = 0;

    // Save health (above). Never blocks.
    virtual StoreHealth health() const { return {}; }
    // Tries the saves that failed once more, without blocking a frame; a
    // no-op while nothing is unsaved. Hosts call it now and then (about once
    // a second) while health().failing, so a freed disk or a released lock
    // is noticed without waiting for the game's next save.
    virtual void retrySaving() {}
};

// Opens a batch for its scope. commit() makes it durable; leaving the scope
// without commit() rolls it back.
class StoreBatch {
public:
    explicit StoreBatch(KeyValueStore& store) : store_(store) { store_.beginBatch(); }
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;
    ~StoreBatch() {
        if (!done_) store_.rollbackBatch();
    }
    void commit() {
        if (!done_) store_.commitBatch();
        done_ = true;
    }

private:
    KeyValueStore& store_;
    bool done_ = false;
};

// In-memory store for tests and the headless backend. A batch writes into a
// pending layer that is merged on commit and dropped on rollback, so tests can
// show what an interrupted batch leaves behind.
class MemoryStore : public KeyValueStore {
public:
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

    // Number of writes that reached the committed layer (for tests).
    int committedWrites() const { return committedWrites_; }
    // What a killed process leaves: an open batch, however deeply nested, is
    // lost, and the store is out of any batch.
    void dropOpenBatch();

private:
    struct Values {
        std::map<std::string, bool> bools;
        std::map<std::string, int64_t> ints;
        std::map<std::string, std::string> strings;
        std::map<std::string, bool> removed;  // pending layer only
    };
    Values& target() { return depth_ > 0 ? pending_ : committed_; }
    template <class M>
    const typename M::mapped_type* find(M Values::*member, const std::string& key);

    Values committed_, pending_;
    int depth_ = 0;
    int committedWrites_ = 0;
};

}  // namespace engine
