/*
 * Checks the Tools helpers against tables of cases: string splitting, local midnight, the
 * replaceable clock and clamping to int. Midnight is computed from an injected clock and a time
 * zone held for each case, so the results depend on neither the machine's date nor its zone. The
 * clock is shared by the whole process, so a test that sets it must also clear it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>
#include <vector>

#include "data/tools.h"
#include "tests/data/data_fixture.h"

namespace {

struct SplitCase {
    const char* text;
    // A set of single characters, not one separator string: "_," cuts "a_b,c_d" at both, giving
    // four pieces.
    const char* delimiters;
    std::vector<std::string> pieces;
};

TEST(ToolsSplit, PiecesBetweenAnyDelimiterInOrderWithEmptyPiecesDropped) {
    const SplitCase cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"", ",", {}},
        {",", ",", {}},
        {",,a,,b,", ",", {"a", "b"}},
        {"1_3,2_0,", ",", {"1_3", "2_0"}},
        {"a_b,c_d", "_,", {"a", "b", "c", "d"}},
        {"0,1,2_3,4", "_", {"0,1,2", "3,4"}},
        {"abc", ",", {"abc"}},
        {"abc", "", {"abc"}},
        {"2026-1-5", "-", {"2026", "1", "5"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(Tools::split(c.text, c.delimiters), c.pieces) << '"' << c.text << "\" at \"" << c.delimiters << '"';
    }
}

struct MorningCase {
    const char* zone;
    std::time_t now;
    // On the spring-forward day noon is only 11 hours after midnight (39600 s), on the fall-back
    // day 13 (46800 s), so subtracting the wall-clock time would miss by an hour.
    std::time_t morning;
    const char* what;
};

TEST(ToolsMorningTime, IsLocalMidnightOfTheInjectedDay) {
    const MorningCase cases[] = {
        {"UTC0", 1767571200 + 13 * 3600 + 45 * 60 + 10, 1767571200, "afternoon"},
        {"UTC0", 1767571200, 1767571200, "exactly midnight"},
        {"UTC0", 1767571200 + 86399, 1767571200, "last second of the day"},
        {"UTC0", 1767571200 + 86400, 1767571200 + 86400, "first second of the next day"},
        // 2026-01-05 03:00 in UTC+9 is still 2026-01-04 in UTC.
        {"JST-9", 1767549600, 1767538800, "east of UTC, before UTC's midnight"},
        // Daylight saving starts 2026-03-08 02:00: midnight is still standard time.
        {"EST5EDT,M3.2.0,M11.1.0", 1772985600, 1772946000, "spring-forward day"},
        // Daylight saving ends 2026-11-01 02:00: midnight is still summer time.
        {"EST5EDT,M3.2.0,M11.1.0", 1793552400, 1793505600, "fall-back day"},
    };
    for (const MorningCase& c : cases) {
        datatest::ScopedTimeZone tz(c.zone);
        Tools::setClock([&] { return c.now; });
        EXPECT_EQ(Tools::getMorningTime(), static_cast<unsigned>(c.morning)) << c.zone << ", " << c.what;
    }
    // The last clock still refers to the loop's c, which is gone by now.
    Tools::setClock({});
}

TEST(ToolsClock, EmptyClockRestoresTheRealOne) {
    Tools::setClock([] { return std::time_t(42); });
    EXPECT_EQ(Tools::now(), 42);
    Tools::setClock({});
    // Real readings on both sides bracket the result; equality is allowed because time counts
    // whole seconds.
    std::time_t before = std::time(nullptr);
    std::time_t now = Tools::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
}

TEST(ToolsSaturate, ClampsToTheIntRangeAtBothEnds) {
    const std::pair<long long, int> cases[] = {
        {LLONG_MIN, INT_MIN},        {INT_MIN, INT_MIN}, {INT_MIN + 1LL, INT_MIN + 1},
        {-1, -1},                    {0, 0},             {INT_MAX, INT_MAX},
        {INT_MAX + 1LL, INT_MAX},    {LLONG_MAX, INT_MAX},
    };
    for (const auto& [value, want] : cases) EXPECT_EQ(Tools::saturate(value), want) << value;
}

}  // namespace
