// The browser store over a text medium: per-type values, durability, whole
// batches, bad texts, hostile values, failing and yielded saves.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/backends/web/browser_store.h"
#include "platform/engine/log.h"

namespace {

// What localStorage holds, shared by the stores of successive "page loads".
struct Shelf {
    // No value means nothing was ever saved. An empty string is different: it is a stored text
    // that cannot be read, and it is one of the bad texts below.
    std::optional<std::string> text;
    std::vector<std::string> asides;
    // Counts accepted writes only; refused and yielded ones leave it alone.
    int writes = 0;
    bool refuse = false;   // storage full or blocked
    bool noRoom = false;   // no room for a copy
    bool yielded = false;  // another tab owns the store
};

class ShelfMedium : public web::StoreMedium {
public:
    explicit ShelfMedium(Shelf& shelf) : shelf_(shelf) {}
    std::optional<std::string> read() override { return shelf_.text; }
    // Yielded is tested before refused, and both return before the text is touched, so the last
    // accepted text stays whole.
    Write write(const std::string& text) override {
        if (shelf_.yielded) return Write::Yielded;
        if (shelf_.refuse) return Write::Refused;
        shelf_.text = text;
        ++shelf_.writes;
        return Write::Done;
    }
    // Copies the text and leaves the original in place. The name carries the number of copies so
    // far, the first being "aside-1"; an empty name means that no copy was made.
    std::string setAside() override {
        if (shelf_.noRoom || !shelf_.text) return "";
        shelf_.asides.push_back(*shelf_.text);
        return "aside-" + std::to_string(shelf_.asides.size());
    }

private:
    Shelf& shelf_;
};

// Stands for one page load: a new medium and a new store over the same shelf, so only what reached
// the shelf's text carries over. Tests also call it while another store is open, to see what a
// closed tab would leave behind.
std::unique_ptr<web::BrowserStore> load(Shelf& shelf) {
    return web::BrowserStore::open(std::make_unique<ShelfMedium>(shelf));
}

TEST(BrowserStoreTest, EachTypeUnderOneKeyLivesOnAndSurvivesAReload) {
    Shelf shelf;
    {
        auto s = load(shelf);
        EXPECT_FALSE(s->has("firstBox"));
        s->setString("firstBox", "0,1,2,3,4,5,6,7,8,9");
        // The same key now holds a string and a bool. The second write must not replace the first,
        // and both are read back after the reload.
        s->setBool("firstBox", true);
        // Too large for 32 bits, so a value cut on its way through the text would show.
        s->setInt("score", -9000000000LL);
        s->setString("quote", "say \"hi\"\\ \xc3\xa9t\xc3\xa9\n");
        EXPECT_EQ(shelf.writes, 4) << "every write outside a batch is saved at once";
    }
    auto s = load(shelf);
    EXPECT_EQ(s->getString("firstBox", ""), "0,1,2,3,4,5,6,7,8,9");
    EXPECT_TRUE(s->getBool("firstBox", false));
    EXPECT_EQ(s->getInt("firstBox", 7), 7) << "a type never written reads its default";
    EXPECT_EQ(s->getInt("score", 0), -9000000000LL);
    EXPECT_EQ(s->getString("quote", ""), "say \"hi\"\\ \xc3\xa9t\xc3\xa9\n");
    // The cast is needed where char is signed: a byte such as 0xC3 would be negative there and
    // pass as less than 0x80.
    for (char ch : *shelf.text) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << "the text is ASCII";
    // One call drops the key under both of its types, and outside a batch the removal is saved at
    // once, as the next load shows.
    s->remove("firstBox");
    EXPECT_FALSE(s->has("firstBox"));
    EXPECT_FALSE(load(shelf)->has("firstBox"));
}

TEST(BrowserStoreTest, ABatchIsSavedWholeAtItsOutermostCommitOrNotAtAll) {
    Shelf shelf;
    auto s = load(shelf);
    s->setInt("score", 1);
    // A copy, to compare with the shelf's text while the batch is open.
    const std::string before = *shelf.text;

    s->beginBatch();
    s->setInt("score", 2);
    s->beginBatch();
    s->setString("backup", "board");
    // The depth goes from 2 to 1, so the store still holds both writes back.
    s->commitBatch();  // inner: nothing yet
    EXPECT_EQ(s->getInt("score", 0), 2) << "reads inside a batch see its writes";
    EXPECT_EQ(*shelf.text, before);
    // The tab closes here: what a new page load finds is the earlier save.
    EXPECT_EQ(load(shelf)->getInt("score", 0), 1);
    EXPECT_FALSE(load(shelf)->has("backup"));
    const int writes = shelf.writes;
    s->commitBatch();
    EXPECT_EQ(shelf.writes, writes + 1) << "one write for the whole batch";
    auto after = load(shelf);
    EXPECT_EQ(after->getInt("score", 0), 2);
    EXPECT_EQ(after->getString("backup", ""), "board");

    s->beginBatch();
    s->setInt("score", 3);
    // The batch changes one key and removes another, so the rollback has to undo both kinds of
    // edit.
    s->remove("backup");
    s->rollbackBatch();
    EXPECT_EQ(s->getInt("score", 0), 2);
    EXPECT_EQ(s->getString("backup", ""), "board");
    EXPECT_EQ(s->batchDepth(), 0);
    s->commitBatch();  // unbalanced: ignored
    // The commit without a batch must not bring the rolled-back 3 into the saved text.
    EXPECT_EQ(load(shelf)->getInt("score", 0), 2);
}

TEST(BrowserStoreTest, ABatchKeepsTheKeysItDoesNotWriteAndWritesOnlyAtItsOutermostCommit) {
    Shelf shelf;
    auto s = load(shelf);
    s->setBool("sound", true);
    s->setInt("best", 500);
    s->setString("board", "b1");
    const int writes = shelf.writes;

    s->beginBatch();
    EXPECT_TRUE(s->getBool("sound", false)) << "keys the batch does not write stay readable";
    EXPECT_EQ(s->getInt("best", 0), 500);
    EXPECT_EQ(s->getString("board", ""), "b1");
    s->setString("board", "b2");
    s->beginBatch();
    s->setInt("score", 7);
    s->commitBatch();
    // Written after the inner commit, within the outer batch. The later value wins, so 8 is saved
    // and the 7 never reaches the shelf.
    s->setInt("score", 8);
    EXPECT_EQ(shelf.writes, writes) << "nothing is written inside a batch";
    EXPECT_EQ(s->getInt("best", 0), 500);
    s->commitBatch();
    EXPECT_EQ(shelf.writes, writes + 1) << "one write at the outermost commit";

    auto reloaded = load(shelf);
    // The live store and a fresh one are both checked: a commit could save the right text and lose
    // keys in memory, or the other way round.
    for (web::BrowserStore* store : {s.get(), reloaded.get()}) {
        EXPECT_TRUE(store->getBool("sound", false)) << "untouched keys survive the commit and a reload";
        EXPECT_EQ(store->getInt("best", 0), 500);
        EXPECT_EQ(store->getString("board", ""), "b2");
        EXPECT_EQ(store->getInt("score", 0), 8);
    }
}

TEST(BrowserStoreTest, AnUnreadableTextIsKeptAsideAndTheStoreStartsEmpty) {
    engine::log::setSink([](engine::log::Level, const std::string&, const std::string&) {});
    // Each of these is refused as a whole: no JSON, no object at the top, a missing or different
    // version, a section of the wrong kind, bytes before or after the object. The text that starts
    // with NUL is given its length, 14, because a plain literal would end at that first byte.
    const std::vector<std::string> bad = {
        "", "not json", "[1,2]", "{\"bool\":{}}", "{\"version\":2}", "{\"version\":1,\"int\":[]}",
        std::string("\0{\"version\":1}", 14), "{\"version\":1}\xed\xa0\x80",
        // Nested far deeper than any stack holds: refused, not a crash.
        std::string(200000, '[') + std::string(200000, ']'),
        "{\"version\":1,\"text\":{\"k\":" + std::string(200000, '[') + "}}",
    };
    for (const std::string& text : bad) {
        Shelf shelf;
        shelf.text = text;
        auto s = load(shelf);
        // The label is cut to 40 characters, since two of the texts run to 200000 and more.
        const std::string what = text.substr(0, 40);
        EXPECT_EQ(s->setAsideName(), "aside-1") << what;
        ASSERT_EQ(shelf.asides.size(), 1u) << what;
        EXPECT_EQ(shelf.asides[0], text) << what;
        // The copy was made, so the store may save over the old text, and the write below does so.
        EXPECT_FALSE(s->health().failing) << what;
        EXPECT_FALSE(s->has("version")) << what;
        s->setInt("k", 1);
        EXPECT_EQ(load(shelf)->getInt("k", 0), 1) << what;
    }
    // One entry of the wrong type is skipped, the rest kept.
    Shelf shelf;
    // Each section has one entry of the wrong type and one good one: a number as a bool, a string
    // as an int, a bool as a text. The text as a whole is readable, so nothing is set aside.
    shelf.text = R"({"version":1,"bool":{"a":1,"b":true},"int":{"n":"5","m":5},"text":{"t":false,"u":"x"}})";
    auto s = load(shelf);
    EXPECT_TRUE(shelf.asides.empty());
    EXPECT_FALSE(s->has("a"));
    EXPECT_FALSE(s->has("n"));
    EXPECT_FALSE(s->has("t"));
    EXPECT_TRUE(s->getBool("b", false));
    EXPECT_EQ(s->getInt("m", 0), 5);
    EXPECT_EQ(s->getString("u", ""), "x");
    engine::log::setSink({});
}

TEST(BrowserStoreTest, AnUnreadableTextThatCannotBeCopiedIsNeverWrittenOver) {
    engine::log::setSink([](engine::log::Level, const std::string&, const std::string&) {});
    Shelf shelf;
    shelf.text = std::string(3000, '{');
    // The medium would still accept a write, as `refuse` is false. That no write happens is
    // therefore the store's own decision.
    shelf.noRoom = true;
    auto s = load(shelf);
    EXPECT_EQ(s->setAsideName(), "");
    EXPECT_TRUE(s->health().failing) << "the storage line says why nothing is saved";
    EXPECT_NE(s->health().warning.find("unreadable"), std::string::npos);
    s->setInt("score", 44);
    // A batch commit is a second way to the medium and must hold back just as the single write
    // does.
    s->beginBatch();
    s->setString("backup", "board");
    s->commitBatch();
    EXPECT_EQ(s->getInt("score", 0), 44) << "the game plays on in memory";
    // A retry is no way round it either: the text on the shelf stays as it was and the count of
    // writes stays 0.
    s->retrySaving();
    EXPECT_EQ(*shelf.text, std::string(3000, '{'));
    EXPECT_EQ(shelf.writes, 0);
    engine::log::setSink({});
}

// Keys and texts the game might be handed (a player's name, a damaged
// record) always give a text the next load reads.
TEST(BrowserStoreTest, HostileTextsGiveAStoredTextThatLoadsAgain) {
    struct Case {
        const char* what;
        std::string value;
        std::string loaded;  // what the next load reads
    };
    const std::string bad = "\xef\xbf\xbd";  // U+FFFD
    // Every byte that is not part of valid UTF-8 becomes one U+FFFD: the cut sequence of two bytes
    // gives two, the surrogate three, the value past U+10FFFF four. Valid text, control characters
    // and NUL come back as they were. The first pair gives its length, 6, because of the NUL
    // inside.
    const std::vector<Case> cases = {
        {"NUL and controls", std::string("a\0b\x01\x1f\x7f", 6), std::string("a\0b\x01\x1f\x7f", 6)},
        {"quotes, backslashes, a JSON text", "\"}\\\"{\"version\":2}", "\"}\\\"{\"version\":2}"},
        {"four-byte characters", "\xf0\x9f\x8e\xae \xf4\x8f\xbf\xbf", "\xf0\x9f\x8e\xae \xf4\x8f\xbf\xbf"},
        {"a stray continuation byte", "best \x80 500", "best " + bad + " 500"},
        {"a Latin-1 byte", "caf\xe9", "caf" + bad},
        {"a cut sequence at the end", "ok\xe2\x82", "ok" + bad + bad},
        {"an overlong slash", "\xc0\xaf", bad + bad},
        {"a surrogate in UTF-8", "\xed\xa0\x80", bad + bad + bad},
        {"past U+10FFFF", "\xf4\x90\x80\x80", bad + bad + bad + bad},
        {"0xFF", "\xff\xfe", bad + bad},
    };
    for (const Case& c : cases) {
        Shelf shelf;
        {
            auto s = load(shelf);
            s->setInt("best", 500);
            s->setString("t", c.value);
            // The same bytes serve as a key, so keys have to be repaired just as values are; the
            // bool is looked up below under the repaired text.
            s->setBool(c.value, true);
        }
        auto again = load(shelf);
        EXPECT_TRUE(shelf.asides.empty()) << c.what;
        EXPECT_EQ(again->getInt("best", 0), 500) << c.what;
        // The default "?" equals none of the expected values, so a lost entry cannot pass.
        EXPECT_EQ(again->getString("t", "?"), c.loaded) << c.what;
        EXPECT_TRUE(again->getBool(c.loaded, false)) << c.what << ": as a key";
        for (char ch : *shelf.text) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << c.what;
    }
}

TEST(BrowserStoreTest, AStoreAnotherTabTookOverWritesNoMore) {
    Shelf shelf;
    auto s = load(shelf);
    s->setInt("score", 37);
    shelf.yielded = true;
    s->setInt("score", 40);
    EXPECT_TRUE(s->yielded());
    EXPECT_FALSE(s->health().failing) << "not a storage fault";
    // The store has to remember that it yielded. Asking the medium again would let 41 through, and
    // the shelf must still hold 37.
    shelf.yielded = false;  // even were the medium to take writes again
    s->setInt("score", 41);
    EXPECT_EQ(load(shelf)->getInt("score", 0), 37);
}

TEST(BrowserStoreTest, AWriteTheBrowserRefusesIsKeptForTheSession) {
    std::vector<std::string> errors;
    engine::log::setSink([&](engine::log::Level level, const std::string&, const std::string& m) {
        if (level == engine::log::Level::Error) errors.push_back(m);
    });
    Shelf shelf;
    auto s = load(shelf);
    // Saved before the refusals begin, so there is an earlier text that has to survive them.
    s->setInt("kept", 1);
    shelf.refuse = true;
    s->setInt("score", 5);
    s->setInt("score", 6);
    EXPECT_EQ(s->getInt("score", 0), 6);
    EXPECT_EQ(errors.size(), 1u) << "one error for the failing stretch, not one per write";
    EXPECT_TRUE(s->health().failing);
    EXPECT_NE(s->health().warning, "");
    EXPECT_EQ(load(shelf)->getInt("kept", 0), 1) << "the last accepted save stays whole";
    EXPECT_FALSE(load(shelf)->has("score"));
    shelf.refuse = false;  // room again: the host's retry saves everything
    // One call saves the whole store as it stands in memory, so the last value, 6, arrives
    // although both of its writes were refused.
    s->retrySaving();
    EXPECT_FALSE(s->health().failing);
    EXPECT_EQ(load(shelf)->getInt("score", 0), 6);
    engine::log::setSink({});
}

}  // namespace
