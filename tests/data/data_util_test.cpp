/*
 * Checks how DataUtil keeps its values in the key-value store: maps of props, scores and cache
 * entries as one text per map, the other values under keys of their own. The fixture tests either
 * call setters and look at the raw store text, or plant raw text first and then create DataUtil
 * with data(), so that loading has to cope with it. The DataTextForm and DataMapOperations tests
 * call the static map functions directly, without a platform. Restarting on the same store shows
 * that a value came from storage and not from memory.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>

#include "data/data_util.h"
#include "tests/data/data_fixture.h"

namespace {

using datatest::DataTest;
using TextMap = std::map<std::string, std::string>;
using IntMap = std::map<int, int>;

// Spellings here must match the stored keys exactly: the play counter really is kept under
// "total_play_imes", as the write-through test below shows. With a different spelling the absence
// checks would pass without testing anything.
const char* const kOwnKeys[] = {"total_play_imes", "rate", "cache_data", "score", "prop",
                                "bestScoreRest",  "challengeData", "backup", "dead"};

// A missing cache entry reads as an empty optional, not as empty text, while props, scores and the
// counter fall back to 0.
TEST_F(DataTest, FreshInstallReadsDefaultsAndLoadingWritesNothing) {
    DataUtil& d = data();
    for (int id = 1; id <= 4; ++id) {
        EXPECT_EQ(d.getProp(id), 0) << "prop " << id;
        EXPECT_EQ(d.getScore(id), 0) << "score " << id;
    }
    for (const char* key : {"round", "simpleStrategy", "dailyStart", "dailyStartTime", "freeVideo", "boxgetnum"})
        EXPECT_FALSE(d.getData(key).has_value()) << key;
    EXPECT_FALSE(d.isDead());
    EXPECT_EQ(d.getBackupBoard(), "");
    EXPECT_FALSE(d.isResetBestScore());
    EXPECT_EQ(d.getTotalPlayTimes(), 0);
    // Checked after the getters have run, so a getter that stored its own default would be caught
    // as well as a load that writes.
    for (const char* key : kOwnKeys) EXPECT_FALSE(store().has(key)) << key;
}

// One sequence of setter calls on an empty DataUtil and the exact text expected afterwards under
// one store key.
struct WriteCase {
    const char* what;
    std::function<void(DataUtil&)> steps;
    const char* storeKey;
    const char* text;
};

// An entry is written as key, "_", value and a comma, the last one included: props 1=3 and 2=0
// give "1_3,2_0,". Entries follow the key order of the map, not the order of the calls, so int
// keys sort as numbers (2 before 10) and text keys by byte ("Z" before "a").
TEST_F(DataTest, SettersStoreTheWholeMapInTextFormAtOnce) {
    const WriteCase cases[] = {
        {"two props", [](DataUtil& d) { d.setProp(1, 3); d.setProp(2, 0); }, "prop", "1_3,2_0,"},
        {"a prop replaced keeps its place",
         [](DataUtil& d) { d.setProp(1, 3); d.setProp(2, 0); d.setProp(1, 5); }, "prop", "1_5,2_0,"},
        {"int keys in numeric order", [](DataUtil& d) { d.setProp(10, 1); d.setProp(2, 1); d.setProp(-1, 4); },
         "prop", "-1_4,2_1,10_1,"},
        {"scores with extreme values", [](DataUtil& d) { d.setScore(2, INT_MAX); d.setScore(1, -7); }, "score",
         "1_-7,2_2147483647,"},
        {"cache entries in key order",
         [](DataUtil& d) { d.updateData("simpleStrategy", "0"); d.updateData("round", "7"); }, "cache_data",
         "round_7,simpleStrategy_0,"},
        {"a cache entry replaced", [](DataUtil& d) { d.updateData("round", "5"); d.updateData("round", "6"); },
         "cache_data", "round_6,"},
        {"text keys ordered byte-wise", [](DataUtil& d) { d.updateData("b", "1"); d.updateData("Z", "2"); d.updateData("a", "3"); },
         "cache_data", "Z_2,a_3,b_1,"},
    };
    for (const WriteCase& c : cases) {
        // The instance must go before data() runs again, since its maps would survive the cleared
        // store. Left alive after the second case, it would turn the third result into
        // "-1_4,1_5,2_1,10_1,".
        DataUtil::destroyInstance();
        for (const char* key : kOwnKeys) store().remove(key);
        c.steps(data());
        // The "<absent>" default tells a key that was not written from one holding empty text.
        EXPECT_EQ(store().getString(c.storeKey, "<absent>"), c.text) << c.what;
    }
}

TEST_F(DataTest, EverySetterWritesThroughBeforeReturning) {
    DataUtil& d = data();
    d.setDead(true);
    EXPECT_TRUE(store().getBool("dead", false));
    d.setDead(false);
    // The default is the opposite of the expected value, so a missing key fails the check instead
    // of passing by accident.
    EXPECT_FALSE(store().getBool("dead", true));
    d.setBackupBoard("0,0,1,0,0,0,0,0_1,1,1,1,1,1,1,1");
    EXPECT_EQ(store().getString("backup", ""), "0,0,1,0,0,0,0,0_1,1,1,1,1,1,1,1");
    d.setRestBestScore();
    EXPECT_TRUE(d.isResetBestScore());
    EXPECT_TRUE(store().getBool("bestScoreRest", false));
    d.setScore(3, 120);
    EXPECT_EQ(store().getString("score", ""), "3_120,");
    d.updateData("freeVideo", "2");
    EXPECT_EQ(store().getString("cache_data", ""), "freeVideo_2,");
    d.addTotalPlayTimes(1);
    EXPECT_EQ(store().getInt("total_play_imes", -1), 1);
    // The board text is kept as given, "_" and "," included; "backup" is not a map.
    EXPECT_EQ(d.getBackupBoard(), "0,0,1,0,0,0,0,0_1,1,1,1,1,1,1,1");
}

TEST_F(DataTest, EveryValueSetBeforeARestartReadsBackUnchanged) {
    {
        // The block ends the use of this reference before restart() destroys the object behind it.
        DataUtil& d = data();
        d.setProp(1, 3);
        d.setProp(2, 1);
        d.setScore(1, 45);
        d.setScore(2, 9001);
        d.setScore(3, 30);
        d.updateData("round", "12");
        d.updateData("dailyStartTime", "1767571200");
        d.setRestBestScore();
        d.setBackupBoard("1,2_3,4");
        d.setDead(true);
        d.addTotalPlayTimes(4);
        d.updateRateStar(2);
        d.updateRateVersion("1.0.3");
        d.setFinish(2026, 1, 5);
    }
    DataUtil& d = restart();
    EXPECT_EQ(d.getProp(1), 3);
    EXPECT_EQ(d.getProp(2), 1);
    EXPECT_EQ(d.getScore(1), 45);
    EXPECT_EQ(d.getScore(2), 9001);
    EXPECT_EQ(d.getScore(3), 30);
    EXPECT_EQ(d.getData("round"), "12");
    EXPECT_EQ(d.getData("dailyStartTime"), "1767571200");
    EXPECT_TRUE(d.isResetBestScore());
    EXPECT_EQ(d.getBackupBoard(), "1,2_3,4");
    EXPECT_TRUE(d.isDead());
    EXPECT_EQ(d.getTotalPlayTimes(), 4);
    EXPECT_EQ(d.getRateStar(), 2);
    EXPECT_EQ(d.getRateVersion(), "1.0.3");
    EXPECT_TRUE(d.isFinished(2026, 1, 5));
}

// skipped is the number of warnings the text must cause. Empty pieces and repeats of a key are
// dropped without one.
struct TextMapCase {
    const char* text;
    TextMap expected;
    int skipped;
};

// A piece needs exactly one "_" with text on both sides. In "_5,round_,ok_1," the first lacks a
// key and the second a value, so two warnings are due and only ok=1 remains. The comma after the
// last piece may be missing, as in "x_y".
TEST(DataTextForm, TextMapsKeepGoodPiecesAndTheFirstOfRepeatedKeys) {
    const TextMapCase cases[] = {
        {"", {}, 0},
        {"round_5,simpleStrategy_0,", {{"round", "5"}, {"simpleStrategy", "0"}}, 0},
        {"round_5,round_6,", {{"round", "5"}}, 0},
        {",,round_5,,x_y", {{"round", "5"}, {"x", "y"}}, 0},
        {"junk,round_5,", {{"round", "5"}}, 1},
        {"_5,round_,ok_1,", {{"ok", "1"}}, 2},
        {"a_b_c,ok_1,", {{"ok", "1"}}, 1},
    };
    for (const TextMapCase& c : cases) {
        int warnings = 0;
        // Counts only warnings that quote the map's name, so the name passed to textToMap has to
        // reach the log.
        engine::log::setSink([&](engine::log::Level level, const std::string&, const std::string& msg) {
            if (level == engine::log::Level::Warn && msg.find("\"cache_data\"") != std::string::npos) ++warnings;
        });
        EXPECT_EQ(DataUtil::textToMap(c.text, "cache_data"), c.expected) << c.text;
        EXPECT_EQ(warnings, c.skipped) << c.text;
        // The sink refers to this iteration's counter and must be removed before that goes out of
        // scope.
        engine::log::setSink({});
    }
}

struct IntMapCase {
    const char* text;
    IntMap expected;
};

// Keys are compared after parsing: "01_3" becomes key 1, so a later "1_9" is a repeat and loses. A
// minus sign is accepted; a plus sign, a space, hex, a fraction or a number beyond int drops the
// piece, on either side of the "_".
TEST(DataTextForm, IntMapsSkipPiecesThatAreNotDecimalInts) {
    const IntMapCase cases[] = {
        {"1_3,2_0,", {{1, 3}, {2, 0}}},
        {"1_3,,2_0", {{1, 3}, {2, 0}}},
        {"1_3,junk,2_0,", {{1, 3}, {2, 0}}},
        {"1_3,2_x,3_4,", {{1, 3}, {3, 4}}},
        {"1_3,1_9,", {{1, 3}}},
        {"01_3,1_9,", {{1, 3}}},
        {"1_-2,-3_4,", {{1, -2}, {-3, 4}}},
        {"1_2_3,2_1,", {{2, 1}}},
        {"99999999999_1,2_99999999999,3_1,", {{3, 1}}},
        {" 1_3,2_ 4,+5_1,6_0x1,7_1.5,8_8,", {{8, 8}}},
    };
    // The skipped pieces would log warnings; with no fixture to capture them, an empty sink
    // swallows them and is removed at the end.
    engine::log::setSink([](engine::log::Level, const std::string&, const std::string&) {});
    for (const IntMapCase& c : cases) EXPECT_EQ(DataUtil::textToIntMap(c.text, "prop"), c.expected) << c.text;
    engine::log::setSink({});
}

TEST_F(DataTest, ABadStoredTextLosesOnlyItsBadPiecesAndIsRewrittenCleanByTheNextSetter) {
    // Planted before the first data() call, which does the loading. The bad "2_x" does not claim
    // key 2, so the later "2_1" still counts.
    store().setString("prop", "1_3,hammer,2_x,2_1,");
    store().setString("cache_data", "round_4,oops,freeVideo_1,");
    DataUtil& d = data();
    EXPECT_EQ(d.getProp(1), 3);
    EXPECT_EQ(d.getProp(2), 1);
    EXPECT_EQ(d.getData("round"), "4");
    EXPECT_EQ(d.getData("freeVideo"), "1");
    EXPECT_TRUE(loggedContaining("\"prop\"", "\"hammer\""));
    EXPECT_TRUE(loggedContaining("\"prop\"", "\"2_x\""));
    EXPECT_TRUE(loggedContaining("\"cache_data\"", "\"oops\""));
    EXPECT_EQ(store().getString("prop", ""), "1_3,hammer,2_x,2_1,");  // loading writes nothing
    // A setter writes the map held in memory, where "hammer" and "2_x" no longer exist, so they
    // vanish from the store here.
    d.setProp(4, 0);
    EXPECT_EQ(store().getString("prop", ""), "1_3,2_1,4_0,");
}

// Scores and prop counts are never negative: a stored one that is reads as
// 0 (logged), and the rest of the map is kept.
TEST_F(DataTest, NegativeStoredScoresAndPropsReadAsZero) {
    // The smallest int still parses, so this entry is handled as a negative score and not skipped
    // as a bad piece.
    store().setString("score", "1_-2147483648,2_-1,3_40,");
    store().setString("prop", "1_-3,2_5,");
    DataUtil& d = data();
    EXPECT_EQ(d.getScore(1), 0);
    EXPECT_EQ(d.getScore(2), 0);
    EXPECT_EQ(d.getScore(3), 40);
    EXPECT_EQ(d.getProp(1), 0);
    EXPECT_EQ(d.getProp(2), 5);
    EXPECT_TRUE(loggedContaining("\"score 1\"", "-2147483648"));
    EXPECT_TRUE(loggedContaining("\"prop 1\"", "read as 0"));
    EXPECT_FALSE(loggedContaining("\"score 3\""));
}

// A separator inside an entry would be misread on the next load: "round_4,5," would come back as
// round=4 plus a broken piece "5", and "a_b_1," would be skipped whole. Such entries, and those
// with an empty key or value, are therefore turned away before the map or the store changes.
TEST_F(DataTest, EntriesTheTextFormCannotHoldAreRefusedAndChangeNothing) {
    DataUtil& d = data();
    d.updateData("round", "3");
    const std::pair<const char*, const char*> refused[] = {
        {"round", "4,5"}, {"round", "4_5"}, {"round", ""}, {"", "1"}, {"a_b", "1"}, {"a,b", "1"},
    };
    for (const auto& [key, value] : refused) {
        // Cleared so that each refusal has to log a line of its own.
        logged.clear();
        d.updateData(key, value);
        EXPECT_TRUE(loggedContaining("\"cache_data\"", "refused")) << key << " = " << value;
    }
    EXPECT_EQ(d.getData("round"), "3");
    EXPECT_FALSE(d.getData("a").has_value());
    EXPECT_EQ(store().getString("cache_data", ""), "round_3,");
    // Comes last because restart() destroys the object that d refers to.
    EXPECT_EQ(restart().getData("round"), "3");
}

TEST(DataMapOperations, LookUpAndDeleteByKey) {
    TextMap text{{"round", "5"}, {"simpleStrategy", "0"}};
    IntMap ints{{1, 3}, {2, 0}};
    EXPECT_EQ(DataUtil::getMapDataByKey(text, "round"), "5");
    EXPECT_FALSE(DataUtil::getMapDataByKey(text, "Round").has_value());
    // Key 2 holds 0, which must come back as a value and not be mistaken for a missing key.
    EXPECT_EQ(DataUtil::getMapDataByKey(ints, 2), 0);
    EXPECT_FALSE(DataUtil::getMapDataByKey(ints, 3).has_value());
    DataUtil::deleteMapItem(text, "round");
    // Deleting a key that is not there leaves the map as it was.
    DataUtil::deleteMapItem(text, "absent");
    DataUtil::deleteMapItem(ints, 1);
    DataUtil::deleteMapItem(ints, 9);
    EXPECT_EQ(text, (TextMap{{"simpleStrategy", "0"}}));
    EXPECT_EQ(ints, (IntMap{{2, 0}}));
}

TEST_F(DataTest, CacheMapWritesEitherKindOfMapUnderTheGivenKey) {
    DataUtil::cacheMap(TextMap{{"b", "2"}, {"a", "1"}}, "cache_data");
    DataUtil::cacheMap(IntMap{{2, 0}, {1, 3}}, "prop");
    // An empty map is still written, as empty text. The has() check below separates that from a
    // key that was not touched.
    DataUtil::cacheMap(IntMap{}, "score");
    EXPECT_EQ(store().getString("cache_data", ""), "a_1,b_2,");
    EXPECT_EQ(store().getString("prop", ""), "1_3,2_0,");
    EXPECT_TRUE(store().has("score"));
    EXPECT_EQ(store().getString("score", "<absent>"), "");
}

}  // namespace
