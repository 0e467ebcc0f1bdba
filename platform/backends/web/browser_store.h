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
// Bad data: a text that is not this JSON form is logged, kept aside under
// "puzzletessra.store.bad-<unix time>" (nothing the player had is deleted),
// and the store starts empty; an entry of the wrong JSON type is skipped. A
// write the browser refuses (storage full or disabled) is logged; the values
// stay in memory for this session.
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
    virtual ~StoreMedium() = default;
    // The stored text, nothing when there is none yet.
    virtual std::optional<std::string> read() = 0;
    // Replaces the stored text whole; false when the browser refused.
    virtual bool write(const std::string& text) = 0;
    // Keeps an unreadable text under a name of its own; the name, "" on failure.
    virtual std::string setAside(const std::string& text) = 0;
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

    int batchDepth() const { return depth_; }
    // Where an unreadable text was kept, "" when none was.
    const std::string& setAsideName() const { return setAside_; }

    struct Values {
        std::map<std::string, bool> bools;
        std::map<std::string, int64_t> ints;
        std::map<std::string, std::string> texts;
    };
    // The text form of values, and back (false when the text is not one).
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
};

}  // namespace web
