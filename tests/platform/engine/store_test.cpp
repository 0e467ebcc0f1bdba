// The in-memory key-value store: a value per key and per type, defaults,
// removal, and batches (commit, rollback, nesting, the RAII guard).
#include <gtest/gtest.h>

#include "platform/engine/store.h"

using engine::MemoryStore;
using engine::StoreBatch;

namespace {

TEST(MemoryStore, KeepsOneValuePerKeyAndPerType) {
    MemoryStore s;
    s.setString("firstBox", "1,2,3");
    s.setBool("firstBox", true);
    EXPECT_EQ(s.getString("firstBox", ""), "1,2,3");
    EXPECT_TRUE(s.getBool("firstBox", false));
    EXPECT_EQ(s.getInt("firstBox", 7), 7);  // never written as an integer
    s.setInt("firstBox", -4);
    s.setString("firstBox", "");  // an empty text is a value, not an absence
    EXPECT_EQ(s.getInt("firstBox", 7), -4);
    EXPECT_EQ(s.getString("firstBox", "default"), "");
    EXPECT_TRUE(s.getBool("firstBox", false));
}

TEST(MemoryStore, MissingKeysReadAsTheirDefaults) {
    MemoryStore s;
    EXPECT_FALSE(s.getBool("absent", false));
    EXPECT_TRUE(s.getBool("absent", true));
    EXPECT_EQ(s.getInt("absent", 42), 42);
    EXPECT_EQ(s.getInt("absent", INT64_MIN), INT64_MIN);
    EXPECT_EQ(s.getString("absent", "x"), "x");
    EXPECT_FALSE(s.has("absent"));
    s.setInt("big", INT64_MAX);
    EXPECT_EQ(s.getInt("big", 0), INT64_MAX);
}

TEST(MemoryStore, RemoveDropsEveryTypeUnderTheKey) {
    MemoryStore s;
    s.setBool("k", true);
    s.setInt("k", 3);
    s.setString("k", "t");
    s.setInt("other", 1);
    EXPECT_TRUE(s.has("k"));
    s.remove("k");
    EXPECT_FALSE(s.has("k"));
    EXPECT_FALSE(s.getBool("k", false));
    EXPECT_EQ(s.getInt("k", 0), 0);
    EXPECT_EQ(s.getString("k", "d"), "d");
    EXPECT_EQ(s.getInt("other", 0), 1);
    s.remove("never there");  // harmless
}

TEST(MemoryStore, BatchWritesAreSeenInsideAndDurableOnlyOnCommit) {
    MemoryStore s;
    s.setInt("score", 10);
    s.setString("board", "old");
    const int durable = s.committedWrites();
    s.beginBatch();
    s.setInt("score", 20);
    s.setString("board", "new");
    s.remove("score");
    s.setBool("score", true);  // written again after the removal, as another type
    EXPECT_EQ(s.getInt("score", -1), -1);
    EXPECT_TRUE(s.getBool("score", false));
    EXPECT_EQ(s.getString("board", ""), "new");
    EXPECT_EQ(s.committedWrites(), durable);  // nothing durable yet
    s.commitBatch();
    EXPECT_GT(s.committedWrites(), durable);
    EXPECT_EQ(s.getInt("score", -1), -1);
    EXPECT_TRUE(s.getBool("score", false));
    EXPECT_EQ(s.getString("board", ""), "new");
}

TEST(MemoryStore, RollbackRestoresEveryValueAndRemoval) {
    MemoryStore s;
    s.setInt("score", 10);
    s.setBool("sound", true);
    s.beginBatch();
    s.setInt("score", 99);
    s.remove("sound");
    s.setString("fresh", "x");
    EXPECT_FALSE(s.has("sound"));
    s.rollbackBatch();
    EXPECT_EQ(s.getInt("score", 0), 10);
    EXPECT_TRUE(s.getBool("sound", false));
    EXPECT_FALSE(s.has("fresh"));
    // Writes after the batch are durable at once again.
    const int before = s.committedWrites();
    s.setInt("score", 11);
    EXPECT_EQ(s.committedWrites(), before + 1);
}

TEST(MemoryStore, NestedBatchesTakeEffectOnlyAtTheOutermostEnd) {
    struct Case {
        const char* name;
        bool innerCommits, outerCommits;
        int expected;
    };
    const Case cases[] = {
        {"both commit", true, true, 3},
        {"outer rolls back after an inner commit", true, false, 1},
        {"inner rollback is only the outer's to decide", false, true, 3},
        {"both roll back", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore s;
        s.setInt("v", 1);
        s.beginBatch();
        s.setInt("v", 2);
        s.beginBatch();
        s.setInt("v", 3);
        c.innerCommits ? s.commitBatch() : s.rollbackBatch();
        EXPECT_EQ(s.getInt("v", 0), 3);  // still inside the outer batch
        c.outerCommits ? s.commitBatch() : s.rollbackBatch();
        EXPECT_EQ(s.getInt("v", 0), c.expected);
    }
    // Ending a batch that was never begun changes nothing.
    MemoryStore s;
    s.setInt("v", 1);
    s.commitBatch();
    s.rollbackBatch();
    s.setInt("v", 2);
    EXPECT_EQ(s.getInt("v", 0), 2);
}

TEST(MemoryStore, ScopedBatchRollsBackUnlessCommitted) {
    MemoryStore s;
    s.setInt("v", 1);
    {
        StoreBatch batch(s);
        s.setInt("v", 2);
    }
    EXPECT_EQ(s.getInt("v", 0), 1);
    {
        StoreBatch batch(s);
        s.setInt("v", 3);
        batch.commit();
        batch.commit();  // once only
    }
    EXPECT_EQ(s.getInt("v", 0), 3);
    // An early exit from a save (an exception here) leaves the old values.
    try {
        StoreBatch batch(s);
        s.setInt("v", 4);
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(s.getInt("v", 0), 3);
}

}  // namespace
