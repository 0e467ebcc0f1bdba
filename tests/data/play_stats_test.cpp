/*
 * Checks the player statistics DataUtil keeps in the store: the total play count, the record
 * behind the rating question and the list of finished challenge days. Cases prepare a key, drive
 * data() through its public operations and compare its answers, often with the stored text too.
 * The instance lives on between calls, so the table tests destroy it before they change the store,
 * and restart() shows what survives in the stored text alone. setNow() moves the clock, across
 * midnights or backwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "data/data_util.h"
#include "tests/data/data_fixture.h"

namespace {

using datatest::at;
using datatest::DataTest;

struct PlayCountCase {
    std::optional<int64_t> stored;
    int add;
    int expected;
};

// A negative stored value counts as 0 before the addition, and the sum is held within 0..INT_MAX.
// So -7 + 1 gives 1, where clamping only the sum of -6 would give 0, and INT_MAX - 1 + 5 stops at
// INT_MAX instead of overflowing.
TEST_F(DataTest, TotalPlayTimesAddsAndNeverLeavesZeroToIntMax) {
    const PlayCountCase cases[] = {
        {std::nullopt, 1, 1}, {3, -5, 0},          {3, -3, 0},     {2, 0, 2},
        {INT_MAX - 1, 5, INT_MAX}, {-7, 1, 1},     {int64_t(INT_MAX) + 9, 0, INT_MAX},
    };
    for (const PlayCountCase& c : cases) {
        DataUtil::destroyInstance();
        if (c.stored)
            store().setInt("total_play_imes", *c.stored);
        else
            store().remove("total_play_imes");
        data().addTotalPlayTimes(c.add);
        const std::string what = (c.stored ? std::to_string(*c.stored) : "absent") + " + " + std::to_string(c.add);
        EXPECT_EQ(data().getTotalPlayTimes(), c.expected) << what;
        // The default of -1 is no row's expected value, so a total that was never written back
        // fails here.
        EXPECT_EQ(store().getInt("total_play_imes", -1), c.expected) << what;
    }
}

// One player's history, replayed through the public operations, and the
// rule's answer at game over on day 10 for a version text.
struct RateCase {
    const char* what;
    std::optional<int> stars;  // given on `ratedDay`, none: never asked
    std::optional<std::string> ratedVersion;
    int ratedDay;
    int playsToday;
    std::string version;
    bool expected;
};

// The question is due only at the second game of the day. With 1 to 3 stars it also needs a
// version text greater than the recorded one; 4 or 5 stars end it; 0 is a dismissal, which waits
// three days. Texts compare byte by byte: "1.10" is below "1.9" because '1' < '9' at the third
// byte, while "1.0.1" is above its own prefix "1.0".
TEST_F(DataTest, RatingRuleTable) {
    const RateCase cases[] = {
        {"never asked, first game", {}, {}, 0, 1, "1.0", false},
        {"never asked, second game", {}, {}, 0, 2, "1.0", true},
        {"never asked, third game", {}, {}, 0, 3, "1.0", false},
        {"five stars", 5, "1.0", 9, 2, "2.0", false},
        {"four stars", 4, "1.0", 9, 2, "2.0", false},
        {"three stars, same version", 3, "1.0", 9, 2, "1.0", false},
        {"three stars, newer version", 3, "1.0", 9, 2, "1.1", true},
        {"two stars, newer version, first game", 2, "1.0", 9, 1, "1.1", false},
        {"two stars, newer version, third game", 2, "1.0", 9, 3, "1.1", false},
        {"two stars, older version", 2, "1.0", 9, 2, "0.9", false},
        {"one star, longer text", 1, "1.0", 9, 2, "1.0.1", true},
        {"compared byte-wise, not as numbers", 2, "1.9", 9, 2, "1.10", false},
        {"two stars, no version recorded", 2, {}, 9, 2, "9.9", false},
        {"dismissed today", 0, {}, 10, 2, "1.0", false},
        {"dismissed yesterday", 0, {}, 9, 2, "1.0", false},
        {"dismissed two days ago", 0, {}, 8, 2, "1.0", false},
        {"dismissed three days ago", 0, {}, 7, 2, "1.0", true},
        {"dismissed three days ago, first game", 0, {}, 7, 1, "1.0", false},
        {"dismissed long ago", 0, {}, -300, 2, "1.0", true},
        {"dismissed 'in the future' (clock put back)", 0, {}, 12, 2, "1.0", false},
    };
    for (const RateCase& c : cases) {
        DataUtil::destroyInstance();
        store().remove("rate");
        if (c.stars) {
            // Rated at 20:00 but asked at 09:00, so the waits are not multiples of 24 hours: from
            // day 7 to day 10 only 2 days 13 hours pass, and the answer is still yes because
            // calendar days are counted.
            setNow(at(c.ratedDay, 20));
            data().updateRateStar(*c.stars);
            if (c.ratedVersion) data().updateRateVersion(*c.ratedVersion);
        }
        setNow(at(10, 8));
        for (int i = 0; i < c.playsToday; ++i) data().updateRateTodayPlayTimes(1);
        setNow(at(10, 9));
        EXPECT_EQ(data().shouldShowRate(c.version), c.expected) << c.what;
        // The answer is the same after a restart of the app.
        EXPECT_EQ(restart().shouldShowRate(c.version), c.expected) << c.what << " (after restart)";
    }
}

TEST_F(DataTest, FourOrFiveStarsAreNeverAskedAgain) {
    for (int stars : {4, 5}) {
        DataUtil::destroyInstance();
        store().remove("rate");
        setNow(at(0));
        data().updateRateStar(stars);
        data().updateRateVersion("1.0");
        // The count is raised at the end of each pass, so `plays` is the number of games at the
        // check. It passes through 2, where a lower rating with a newer version would be asked.
        for (int plays = 0; plays <= 4; ++plays) {
            for (const char* version : {"", "0", "1.0", "1.1", "2", "~~~", "{}"})
                EXPECT_FALSE(data().shouldShowRate(version)) << stars << " stars, " << plays << " plays, " << version;
            data().updateRateTodayPlayTimes(1);
        }
    }
}

// The record is one text of name_value entries, each closed by a comma and sorted by name, so
// ratePlayDay lands in front of rateStar although it was added later. A rating of 0 also stores
// rateTime, as the midnight of its day (15:00 becomes 00:00); a rating of 3 does not.
TEST_F(DataTest, RatingRecordTextHoldsEveryEntryAfterEachUpdate) {
    setNow(at(3, 15));
    const std::string morning = std::to_string(at(3, 0));
    DataUtil& d = data();
    d.updateRateStar(3);
    d.updateRateVersion("2.1");
    EXPECT_EQ(store().getString("rate", ""), "rateStar_3,rateVersion_2.1,");
    d.updateRateStar(0);
    EXPECT_EQ(store().getString("rate", ""), "rateStar_0,rateTime_" + morning + ",rateVersion_2.1,");
    d.updateRateTodayPlayTimes(1);
    EXPECT_EQ(store().getString("rate", ""), "ratePlayDay_" + morning + ",ratePlayTimes_1,rateStar_0,rateTime_" +
                                                 morning + ",rateVersion_2.1,");
    EXPECT_EQ(d.getRateTime(), static_cast<unsigned>(at(3, 0)));
    EXPECT_EQ(d.getRatePlayTimes(), 1);
    d.updateRateTime(77);
    EXPECT_EQ(d.getRateTime(), 77u);
    EXPECT_EQ(restart().getRateTime(), 77u);
}

TEST_F(DataTest, RatingUpdatesTheRecordCannotHoldAreRefused) {
    DataUtil& d = data();
    d.updateRateStar(2);
    d.updateRateVersion("1.0");
    for (int stars : {-1, 6, INT_MIN}) d.updateRateStar(stars);
    // An underscore parts name and value and a comma ends an entry, so a version holding either
    // would break the record: "x,rateStar_5" would add a second rating.
    for (const char* version : {"", "1_1", "1,1", "x,rateStar_5"}) d.updateRateVersion(version);
    EXPECT_EQ(d.getRateStar(), 2);
    EXPECT_EQ(d.getRateVersion(), "1.0");
    EXPECT_EQ(store().getString("rate", ""), "rateStar_2,rateVersion_1.0,");
    EXPECT_TRUE(loggedContaining("\"rate\"", "refused"));
}

TEST_F(DataTest, TodaysPlayCountRestartsAtEachLocalMidnight) {
    struct Step {
        std::time_t now;
        int expected;
    };
    // The steps run on one instance, each building on the one before. The last goes back from day
    // 3 to day 2 and gets 1: a different day restarts the count, even an earlier one.
    const Step steps[] = {
        {at(0, 10), 1},         {at(0, 23, 59, 59), 2}, {at(1, 0, 0, 0), 1}, {at(1, 0, 0, 1), 2},
        {at(1, 18), 3},         {at(3, 9), 1},          {at(3, 9), 2},       {at(2, 9), 1},
    };
    for (const Step& s : steps) {
        setNow(s.now);
        data().updateRateTodayPlayTimes(1);
        EXPECT_EQ(data().getRatePlayTimes(), s.expected) << "at " << s.now;
    }
    // The day of the count survives a restart: a later game that day adds to it.
    setNow(at(2, 22));
    // The comma operator finishes the update on the restarted instance before the count is read.
    // The last step left 1 for day 2, hence 2.
    EXPECT_EQ((restart().updateRateTodayPlayTimes(1), data().getRatePlayTimes()), 2);
}

TEST_F(DataTest, ADismissalNeitherRestartsNorExtendsTheDaysPlayCount) {
    setNow(at(5, 9));
    data().updateRateTodayPlayTimes(1);
    data().updateRateStar(0);  // dismissed the same day, after the first game
    data().updateRateTodayPlayTimes(1);
    EXPECT_EQ(data().getRatePlayTimes(), 2);
    setNow(at(6, 9));
    data().updateRateTodayPlayTimes(1);
    EXPECT_EQ(data().getRatePlayTimes(), 1);
    // Playing on day 6 moved the day of the count but not that of the dismissal, or each game
    // would begin the three-day wait again.
    EXPECT_EQ(data().getRateTime(), static_cast<unsigned>(at(5, 0)));
}

TEST_F(DataTest, DismissalWaitCountsLocalDaysAcrossADaylightSavingChange) {
    datatest::ScopedTimeZone tz("EST5EDT,M3.2.0,M11.1.0");
    // Dismissed on 2026-03-06; summer time starts on the 8th, so the midnight
    // of the 9th is 3 days minus an hour after the midnight of the 6th.
    const std::time_t midnightMarch8 = 1772946000;  // 00:00 EST
    const std::time_t noonMarch6 = midnightMarch8 - 2 * 86400 + 12 * 3600;
    // March 8 has 23 hours here. Midnight of the 6th to midnight of the 9th is thus 24 + 24 + 23 =
    // 71 hours, which a plain division by 86400 seconds would cut down to 2 days.
    const std::time_t noonMarch9 = midnightMarch8 + 23 * 3600 + 12 * 3600;  // EDT
    setNow(noonMarch6);
    data().updateRateStar(0);
    setNow(noonMarch9 - 86400);
    data().updateRateTodayPlayTimes(1);
    data().updateRateTodayPlayTimes(1);
    EXPECT_FALSE(data().shouldShowRate("1.0")) << "two days after the dismissal";
    setNow(noonMarch9);
    data().updateRateTodayPlayTimes(1);
    data().updateRateTodayPlayTimes(1);
    EXPECT_TRUE(data().shouldShowRate("1.0")) << "three days after the dismissal";
}

struct FinishedCase {
    const char* stored;
    int year, month, day;
    bool expected;
};

// An entry must equal the date as a whole, so 2026-1-15 does not count as 2026-1-5, nor does the
// padded 2026-01-05. The closing comma may be missing, and empty entries are passed over.
TEST_F(DataTest, FinishedDaysMatchTheUnpaddedDateText) {
    const FinishedCase cases[] = {
        {"2026-1-5,", 2026, 1, 5, true},
        {"2026-01-05,", 2026, 1, 5, false},
        {"2025-12-31,2026-1-5", 2026, 1, 5, true},
        {"2025-12-31,2026-1-5,", 2025, 12, 31, true},
        {"2026-1-15,", 2026, 1, 5, false},
        {",,2026-1-5,,", 2026, 1, 5, true},
        {"", 2026, 1, 5, false},
    };
    for (const FinishedCase& c : cases) {
        DataUtil::destroyInstance();
        store().setString("challengeData", c.stored);
        EXPECT_EQ(data().isFinished(c.year, c.month, c.day), c.expected)
            << '"' << c.stored << "\" has " << c.year << '-' << c.month << '-' << c.day;
    }
}

TEST_F(DataTest, SetFinishAppendsOnceAndStoresTheList) {
    store().setString("challengeData", "2025-12-31,");
    DataUtil& d = data();
    d.setFinish(2026, 1, 5);
    d.setFinish(2026, 2, 1);
    d.setFinish(2026, 1, 5);
    EXPECT_EQ(store().getString("challengeData", ""), "2025-12-31,2026-1-5,2026-2-1,");
    DataUtil& again = restart();
    EXPECT_TRUE(again.isFinished(2025, 12, 31));
    EXPECT_TRUE(again.isFinished(2026, 2, 1));
    EXPECT_FALSE(again.isFinished(2026, 2, 2));
}

}  // namespace
