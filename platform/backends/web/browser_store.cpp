// The browser store's values, their text form and when it is written.
#include "platform/backends/web/browser_store.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/engine/log.h"

namespace web {
namespace {
// Keeps booleans, integers and texts in memory and mirrors them to the medium as one JSON text.
// Opening reads and decodes that text once; afterwards reads are answered from memory. Setters
// change whichever values are current, the committed ones or the open batch's copy, and a change
// outside a batch, or the outermost commit, encodes the whole committed set and writes it. The
// outcome of that write drives the problem text, which serves both as the health message and as
// the flag that a retry is due.
constexpr const char* kTag = "store";
constexpr int kVersion = 1;

// The text with every byte that does not belong to a well-formed UTF-8
// sequence (stray continuation bytes, cut sequences, overlong forms,
// surrogates, code points past U+10FFFF) replaced by U+FFFD.
std::string wellFormed(const std::string& s) {
    // Reads past the end give 0, which is no continuation byte, so a sequence cut off by the end
    // of the text fails the checks below without bounds tests of its own.
    auto at = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned c = at(i);
        size_t n = 0;  // length of the sequence starting here, 0 when invalid
        // Lead bytes 80 to C1 and F5 to FF match no branch and leave n at 0: the first are
        // continuation bytes or could only start overlong forms, the last would pass U+10FFFF.
        if (c < 0x80) {
            n = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = (at(i + 1) & 0xC0) == 0x80 ? 2 : 0;
        } else if (c >= 0xE0 && c <= 0xEF) {
            const unsigned c1 = at(i + 1);
            const bool second = c == 0xE0 ? (c1 >= 0xA0 && c1 <= 0xBF)    // not overlong
                                : c == 0xED ? (c1 >= 0x80 && c1 <= 0x9F)  // not a surrogate
                                            : (c1 & 0xC0) == 0x80;
            n = second && (at(i + 2) & 0xC0) == 0x80 ? 3 : 0;
        } else if (c >= 0xF0 && c <= 0xF4) {
            const unsigned c1 = at(i + 1);
            const bool second = c == 0xF0 ? (c1 >= 0x90 && c1 <= 0xBF)    // not overlong
                                : c == 0xF4 ? (c1 >= 0x80 && c1 <= 0x8F)  // at most U+10FFFF
                                            : (c1 & 0xC0) == 0x80;
            n = second && (at(i + 2) & 0xC0) == 0x80 && (at(i + 3) & 0xC0) == 0x80 ? 4 : 0;
        }
        // Only one byte is skipped, so a valid character right after a broken sequence survives.
        // E2 82 41 gives two U+FFFD and then "A": E2 fails at its third byte, 82 cannot start a
        // sequence, 41 is copied.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

}  // namespace

std::string BrowserStore::encode(const Values& v) {
    rapidjson::StringBuffer buf;
    // ASCII output: the text goes through JavaScript strings unchanged.
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>> w(buf);
    // The writer stops at the first byte that is not UTF-8 and would leave
    // the text cut short: every key and text goes in well formed.
    auto text = [&](const std::string& t, bool key) {
        const std::string ok = wellFormed(t);
        // Passing the length keeps zero bytes inside a key or text, which a plain C string would
        // end at.
        const auto n = static_cast<rapidjson::SizeType>(ok.size());
        return key ? w.Key(ok.c_str(), n) : w.String(ok.c_str(), n);
    };
    w.StartObject();
    w.Key("version");
    w.Int(kVersion);
    w.Key("bool");
    w.StartObject();
    for (const auto& [k, b] : v.bools) {
        text(k, true);
        w.Bool(b);
    }
    w.EndObject();
    w.Key("int");
    w.StartObject();
    for (const auto& [k, n] : v.ints) {
        text(k, true);
        w.Int64(n);
    }
    w.EndObject();
    w.Key("text");
    w.StartObject();
    for (const auto& [k, t] : v.texts) {
        text(k, true);
        text(t, false);
    }
    w.EndObject();
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize());
}

// Fills a local set and hands it over only at the end, so `out` is untouched when the text is
// refused.
bool BrowserStore::decode(const std::string& text, Values& out, std::string& error) {
    rapidjson::Document doc;
    // Iterative: a text nested thousands deep is refused, not a stack overflow.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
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
    // The version must be the integer 1: a missing one, 2 or the string "1" refuses the whole
    // text.
    if (version == doc.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != kVersion) {
        error = "no \"version\": 1";
        return false;
    }
    Values v;
    auto section = [&](const char* name, auto&& take) {
        auto it = doc.FindMember(name);
        // A missing section just means no values of that type; one that is present but not an
        // object refuses the whole text.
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
    // The && stops at the first bad section, so `error` names that one.
    bool ok = section("bool", [&](const std::string& k, const rapidjson::Value& j) {
                  if (!j.IsBool()) return false;
                  v.bools[k] = j.GetBool();
                  return true;
              }) &&
              section("int", [&](const std::string& k, const rapidjson::Value& j) {
                  // Numbers such as 1.5 or 9223372036854775808, one past the int64 maximum, are
                  // not Int64 and so are skipped.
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
    // With nothing stored yet the store starts empty, and nothing is written until the first
    // change.
    if (!text) return s;
    std::string error;
    if (!decode(*text, s->committed_, error)) {
        s->committed_ = Values{};
        // The copy has to be made now: the next write replaces the unreadable text in the medium.
        s->setAside_ = s->medium_->setAside();
        if (!s->setAside_.empty()) {
            PT_LOGE(kTag, "the browser's saved data is unreadable (%s); kept as \"%s\", starting afresh",
                    error.c_str(), s->setAside_.c_str());
        } else {
            // This flag makes persist() return before it can write or clear the problem, so
            // health() stays failing for the whole life of this store.
            s->keepMedium_ = true;
            s->problem_ = "Not saving, to keep the unreadable old data (storage full)";
            PT_LOGE(kTag, "the browser's saved data is unreadable (%s) and cannot be copied aside (storage full); "
                          "it is left as it is and this game is not saved", error.c_str());
        }
    }
    return s;
}

// Writes the committed values only, so a call while a batch is open never stores half of it.
void BrowserStore::persist() {
    if (keepMedium_ || yielded_) return;
    switch (medium_->write(encode(committed_))) {
        case StoreMedium::Write::Done:
            if (!problem_.empty()) PT_LOGI(kTag, "the browser saves the game's data again");
            problem_.clear();
            break;
        case StoreMedium::Write::Refused:
            // Logged once per failing stretch, not at every write.
            if (problem_.empty())
                PT_LOGE(kTag, "the browser refused to save the game's data (storage full or disabled); "
                              "it is kept for this session only");
            problem_ = "Progress is not being saved: storage is full or blocked";
            break;
        case StoreMedium::Write::Yielded:
            PT_LOGI(kTag, "another tab took the game over; this tab no longer saves");
            yielded_ = true;
            // Giving way to another tab is no failure: with the text cleared health() is fine
            // again and retrySaving() has nothing to do.
            problem_.clear();
            break;
    }
}

engine::StoreHealth BrowserStore::health() const {
    if (problem_.empty()) return {};
    return {true, problem_};
}

void BrowserStore::retrySaving() {
    if (!problem_.empty()) persist();
}

// Inside a batch the setters have changed only the copy, and the outermost commit writes it.
void BrowserStore::written() {
    if (depth_ == 0) persist();
}

// Looks only among the booleans: a key stored just as an integer or text gives `def`. The other
// getters keep to their own type in the same way.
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

// Clears the key under all three types, and writes even when it was not there.
void BrowserStore::remove(const std::string& key) {
    Values& v = current();
    v.bools.erase(key);
    v.ints.erase(key);
    v.texts.erase(key);
    written();
}

void BrowserStore::beginBatch() {
    // Only the outermost begin takes the copy; a nested one copying again would lose the changes
    // already made in the batch.
    if (depth_++ == 0) batch_ = committed_;
}

void BrowserStore::commitBatch() {
    if (depth_ == 0) {
        PT_LOGW(kTag, "commit without a batch ignored");
        return;
    }
    // After begin, begin, commit, commit the depth runs 1, 2, 1, 0, and only the last step gets
    // past this line.
    if (--depth_ > 0) return;
    // From depth 0 on, current() means the committed values, so they take over the batch before
    // anything is written. If the write is refused they still hold the new values.
    committed_ = std::move(batch_);
    batch_ = Values{};
    persist();
}

void BrowserStore::rollbackBatch() {
    if (depth_ == 0) {
        PT_LOGW(kTag, "rollback without a batch ignored");
        return;
    }
    // An inner rollback undoes nothing by itself: begin, begin, set, rollback, commit still saves
    // the set. Only at depth 0 is the copy dropped, and the committed values were never touched.
    if (--depth_ > 0) return;
    batch_ = Values{};
}

}  // namespace web
