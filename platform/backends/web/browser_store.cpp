// The browser store's values, their text form and when it is written.
#include "platform/backends/web/browser_store.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/engine/log.h"

namespace web {
namespace {
// Keeps typed values in memory and saves them to a medium as one JSON text. open() reads and
// decodes that text into committed_; from then on each write outside a batch encodes and saves the
// whole set again. beginBatch() works on a copy, batch_, and the outermost commitBatch() makes it
// the committed set with a single save. depth_ counts nested batches and holds back saving until
// it returns to 0.
constexpr const char* kTag = "store";
constexpr int kVersion = 1;
}  // namespace

// Writes one object per type, so the same key can hold a boolean, an integer and a text side by
// side. Lengths are passed explicitly, so a zero byte inside a key or text does not cut it short.
std::string BrowserStore::encode(const Values& v) {
    rapidjson::StringBuffer buf;
    // ASCII output: the text goes through JavaScript strings unchanged.
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>> w(buf);
    w.StartObject();
    w.Key("version");
    w.Int(kVersion);
    w.Key("bool");
    w.StartObject();
    for (const auto& [k, b] : v.bools) {
        w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
        w.Bool(b);
    }
    w.EndObject();
    w.Key("int");
    w.StartObject();
    for (const auto& [k, n] : v.ints) {
        w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
        w.Int64(n);
    }
    w.EndObject();
    w.Key("text");
    w.StartObject();
    for (const auto& [k, t] : v.texts) {
        w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
        w.String(t.c_str(), static_cast<rapidjson::SizeType>(t.size()));
    }
    w.EndObject();
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize());
}

// Fails as a whole on bad JSON, another version or a section that is not an object. A single value
// of the wrong type is only logged and skipped, so one bad entry does not cost the player the
// rest.
bool BrowserStore::decode(const std::string& text, Values& out, std::string& error) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        error = std::string("not JSON (") + rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
                std::to_string(doc.GetErrorOffset()) + ")";
        return false;
    }
    if (!doc.IsObject()) {
        error = "not a JSON object";
        return false;
    }
    auto version = doc.FindMember("version");
    if (version == doc.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != kVersion) {
        error = "no \"version\": 1";
        return false;
    }
    // Filled on the side and moved to out at the end, so a failed decode leaves out untouched.
    Values v;
    auto section = [&](const char* name, auto&& take) {
        auto it = doc.FindMember(name);
        // A missing section counts as empty.
        if (it == doc.MemberEnd()) return true;
        if (!it->value.IsObject()) {
            error = std::string("\"") + name + "\" is not an object";
            return false;
        }
        for (auto& m : it->value.GetObject()) {
            std::string key(m.name.GetString(), m.name.GetStringLength());
            if (!take(key, m.value)) PT_LOGW(kTag, "stored %s value of \"%s\" has the wrong type; skipped", name, key.c_str());
        }
        return true;
    };
    bool ok = section("bool", [&](const std::string& k, const rapidjson::Value& j) {
                  if (!j.IsBool()) return false;
                  v.bools[k] = j.GetBool();
                  return true;
              }) &&
              section("int", [&](const std::string& k, const rapidjson::Value& j) {
                  // A number written as 3.0 is parsed as a double, so it is skipped here, not
                  // rounded.
                  if (!j.IsInt64()) return false;
                  v.ints[k] = j.GetInt64();
                  return true;
              }) &&
              section("text", [&](const std::string& k, const rapidjson::Value& j) {
                  if (!j.IsString()) return false;
                  v.texts[k] = std::string(j.GetString(), j.GetStringLength());
                  return true;
              });
    if (!ok) return false;
    out = std::move(v);
    return true;
}

std::unique_ptr<BrowserStore> BrowserStore::open(std::unique_ptr<StoreMedium> medium) {
    std::unique_ptr<BrowserStore> s(new BrowserStore(std::move(medium)));
    std::optional<std::string> text = s->medium_->read();
    if (!text) return s;
    std::string error;
    if (!decode(*text, s->committed_, error)) {
        // The unreadable text is put aside before anything else is saved, because the next write
        // replaces what the medium holds.
        s->setAside_ = s->medium_->setAside(*text);
        PT_LOGE(kTag, "the browser's saved data is unreadable (%s); kept as \"%s\", starting afresh", error.c_str(),
                s->setAside_.c_str());
        s->committed_ = Values{};
    }
    return s;
}

// Saves all committed values each time. After a failure they stay in memory, so the next write
// tries again with the full set.
void BrowserStore::persist() {
    if (!medium_->write(encode(committed_)))
        PT_LOGE(kTag, "the browser refused to save the game's data (storage full or disabled); "
                      "it is kept for this session only");
}

void BrowserStore::written() {
    if (depth_ == 0) persist();
}

bool BrowserStore::getBool(const std::string& key, bool def) {
    auto& m = current().bools;
    auto it = m.find(key);
    return it == m.end() ? def : it->second;
}

int64_t BrowserStore::getInt(const std::string& key, int64_t def) {
    auto& m = current().ints;
    auto it = m.find(key);
    return it == m.end() ? def : it->second;
}

std::string BrowserStore::getString(const std::string& key, const std::string& def) {
    auto& m = current().texts;
    auto it = m.find(key);
    return it == m.end() ? def : it->second;
}

void BrowserStore::setBool(const std::string& key, bool value) {
    current().bools[key] = value;
    written();
}

void BrowserStore::setInt(const std::string& key, int64_t value) {
    current().ints[key] = value;
    written();
}

void BrowserStore::setString(const std::string& key, const std::string& value) {
    current().texts[key] = value;
    written();
}

bool BrowserStore::has(const std::string& key) {
    Values& v = current();
    return v.bools.count(key) || v.ints.count(key) || v.texts.count(key);
}

// Drops the key under all three types, and outside a batch saves even when nothing was there to
// erase.
void BrowserStore::remove(const std::string& key) {
    Values& v = current();
    v.bools.erase(key);
    v.ints.erase(key);
    v.texts.erase(key);
    written();
}

void BrowserStore::beginBatch() {
    // Only the outermost call takes the copy; a nested one must not, or it would throw away what
    // the batch has changed so far.
    if (depth_++ == 0) batch_ = committed_;
}

void BrowserStore::commitBatch() {
    if (depth_ == 0) {
        PT_LOGW(kTag, "commit without a batch ignored");
        return;
    }
    // An inner commit only counts down. For begin, begin, commit, commit, the depth goes 1, 2, 1,
    // 0, and only the last call saves.
    if (--depth_ > 0) return;
    committed_ = std::move(batch_);
    batch_ = Values{};
    persist();
}

void BrowserStore::rollbackBatch() {
    if (depth_ == 0) {
        PT_LOGW(kTag, "rollback without a batch ignored");
        return;
    }
    // An inner rollback undoes nothing by itself: batch_ stays as it is, and an outermost commit
    // still saves it. Only at depth 0 is the copy dropped, and nothing needs saving because
    // committed_ was not changed.
    if (--depth_ > 0) return;
    batch_ = Values{};
}

}  // namespace web
