// The outputs of a run: the table and the CSV carry one entry per
// configuration and bot, the HTML page is self-contained and escapes what the
// operator named, and the progress bar shows how far the run is.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "sim/progress.h"
#include "sim/report.h"

namespace {

// Two jobs of ten made-up games are summarised and passed to the table, CSV and HTML writers,
// whose output is caught in string streams and searched. The configuration names contain angle
// brackets, a comma and quotes, so each format has something to escape or to leave alone. The
// progress line is tested apart from these, from plain numbers.
std::vector<sim::Summary> twoSummaries() {
    sim::JobResult a{"easy <help>", "greedy", {}, {}}, b{"hard,\"x\"", "random", {}, {}};
    for (int i = 0; i < 10; ++i) {
        sim::GameRecord g;
        // The first job scores 0, 10, up to 90, with mean 45; the second scores 0 to 9, with mean
        // 4.5.
        g.score = 10 * i;
        g.placements = i + 1;
        g.trays = 1;
        g.clears[1 + i % 3] = 1;
        // One entry per placement, so its length has to match the placements set above.
        g.scoreAfter.assign(static_cast<size_t>(i + 1), 10 * i);
        a.curve.add(g);
        a.games.push_back(g);
        // Only the score changes for the second job; its records keep the placements, clears and
        // scoreAfter of the first.
        g.score = i;
        b.games.push_back(g);
        b.curve.add(g);
    }
    return {sim::summarize(a), sim::summarize(b)};
}

TEST(SimReport, CsvHasAHeaderAndOneQuotedRowPerJob) {
    std::ostringstream out;
    sim::writeCsv(out, twoSummaries());
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(lines[0].rfind("config,bot,games,score_mean,", 0), 0u);
    EXPECT_EQ(lines[1].rfind("easy <help>,greedy,10,45.0,", 0), 0u);
    // A field with a comma or quote is wrapped in quotes and its inner quotes are doubled; angle
    // brackets need neither.
    EXPECT_EQ(lines[2].rfind("\"hard,\"\"x\"\"\",random,10,4.5,", 0), 0u);
    // Shares are plain numbers: 10 trays, no help.
    EXPECT_NE(lines[1].find(",0.0000,"), std::string::npos);
    EXPECT_EQ(out.str().find('%'), std::string::npos);
}

TEST(SimReport, TableHasOneColumnPerJob) {
    std::ostringstream out;
    sim::writeTable(out, twoSummaries());
    std::istringstream in(out.str());
    std::string first, scoreLine;
    std::getline(in, first);
    EXPECT_NE(first.find("easy <help>"), std::string::npos);
    EXPECT_NE(first.find("hard,\"x\""), std::string::npos);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("score_p50", 0) == 0) scoreLine = line;
    // The median of ten scores is the fifth, 40, and not the mean of 45. If the row is missing,
    // the text stays empty and the match fails.
    EXPECT_TRUE(std::regex_match(scoreLine, std::regex("score_p50 +40 +4")));
}

TEST(SimReport, HtmlIsSelfContainedWithItsCharts) {
    std::ostringstream out;
    sim::RunInfo info;
    info.games = 10;
    // The empty path stands for a run without a file, which the page must describe as the desktop
    // host's defaults.
    info.configFiles = {"cfg/<easy>.json", ""};
    sim::writeHtml(out, twoSummaries(), info);
    const std::string html = out.str();
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("</html>"), std::string::npos);
    // Survival, score curve, two histograms, clears.
    size_t charts = 0;
    // Each search starts one character past the last hit, or it would find the same chart for
    // ever.
    for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++charts;
    EXPECT_EQ(charts, 5u);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_FALSE(std::regex_search(html, std::regex("(src|href)=")));
    EXPECT_EQ(html.find("<help>"), std::string::npos);
    EXPECT_NE(html.find("easy &lt;help&gt;"), std::string::npos);
    EXPECT_NE(html.find("cfg/&lt;easy&gt;.json"), std::string::npos);
    EXPECT_NE(html.find("the desktop host&#39;s defaults"), std::string::npos);
}

TEST(SimProgress, BarFillsWithTheGamesDone) {
    EXPECT_EQ(sim::progressLine(0, 200, 0, 10), "[----------]   0%  0/200 games  0.0 s");
    // Half of 200 games fills 5 of 10 places. 1.25 is exact in binary, so one decimal is a tie
    // that goes to the even digit, 1.2.
    EXPECT_EQ(sim::progressLine(100, 200, 1.25, 10), "[#####-----]  50%  100/200 games  1.2 s");
    EXPECT_EQ(sim::progressLine(200, 200, 3, 10), "[##########] 100%  200/200 games  3.0 s");
    // A count above the total is capped in the bar, the percentage and the printed number.
    EXPECT_EQ(sim::progressLine(250, 200, 3, 4), "[####] 100%  200/200 games  3.0 s");
}

}  // namespace
