// The browser's key-value store: engine::KeyValueStore kept as one text in
// the page's localStorage (key "puzzletessra.store").
//
// Text form (JSON, ASCII only):
//   {"version":1,"bool":{"key":true,...},"int":{"key":123,...},"text":{"key":"...",...}}
// One value per key and type, so a text and a boolean under the same key both
// live, as in the desktop's SQLite table.
//
// Durability: every write outside a batch rewrites the whole text with one
// setItem before the call returns; a batch works on a copy of the values and
// only the outermost commit writes them, again with one setItem. A single
// setItem replaces the old text whole or not at all, so a tab closed in the
// middle of a save point leaves the previous save. Nested batches only
// count depth; a rollback at the outermost level drops the copy.
//
// Bad data: a text that is not this JSON form (however deeply nested: it is
// parsed without recursion) is logged, copied byte for byte under
// "puzzletessra.store.bad-<unix time>" and the store starts empty; an entry
// of the wrong JSON type is skipped. When the copy cannot be made (storage
// full), the text stays where it is, untouched, and the game plays without
// saving. Texts with bytes that are not UTF-8 are saved with U+FFFD in their
// place, so the stored text is always valid JSON.
//
// Failures: a write the browser refuses (storage full or disabled) keeps the
// values in memory and is tried again with the next write and on
// retrySaving(); health() is failing, with the storage line's text, until a
// write goes through. A write refused because another tab of the game took
// it over is not a failure: this store then stops writing for good.
//
// The medium is an interface so the same logic runs in the page
// (localStorage) and in the native tests (a string). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/store.h"

namespace web {

// Where the store's text lives.
class StoreMedium {
public:
    enum class Write {
        Done,
        Refused,  // storage full or disabled
        Yielded,  // another tab of the game owns the store now
    };
    virtual ~StoreMedium() = default;
    // The stored text, nothing when there is none yet.
    virtual std::optional<std::string> read() = 0;
    // Replaces the stored text whole.
    virtual Write write(const std::string& text) = 0;
    // Copies the stored text, exactly as it is stored, under a name of its
    // own; the name, "" when it could not be copied.
    virtual std::string setAside() = 0;
};

// localStorage in the page (only in the emscripten build).
std::unique_ptr<StoreMedium> makeLocalStorageMedium();

class BrowserStore : public engine::KeyValueStore {
public:
    // Reads the medium's text (the fallbacks above apply). Never null.
    static std::unique_ptr<BrowserStore> open(std::unique_ptr<StoreMedium> medium);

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

    int batchDepth() const { return depth_; }
    // Where an unreadable text was kept, "" when none was.
    const std::string& setAsideName() const { return setAside_; }
    // Another tab took the game over: nothing is written any more.
    bool yielded() const { return yielded_; }

    struct Values {
        std::map<std::string, bool> bools;
        std::map<std::string, int64_t> ints;
        std::map<std::string, std::string> texts;
    };
    // The text form of values, and back (false when the text is not one).
    // Bytes of keys and texts that are not UTF-8 are encoded as U+FFFD.
    static std::string encode(const Values& values);
    static bool decode(const std::string& text, Values& values, std::string& error);

private:
    explicit BrowserStore(std::unique_ptr<StoreMedium> medium) : medium_(std::move(medium)) {}
    Values& current() { return depth_ > 0 ? batch_ : committed_; }
    // Makes the committed values durable.
    void persist();
    void written();

    std::unique_ptr<StoreMedium> medium_;
    Values committed_, batch_;
    int depth_ = 0;
    std::string setAside_;
    // The storage line while saves do not go through (short enough for a
    // phone's width), "" while they do.
    std::string problem_;
    // The medium holds an unreadable text that could not be copied: it is
    // never written over.
    bool keepMedium_ = false;
    bool yielded_ = false;
};

}  // namespace web
