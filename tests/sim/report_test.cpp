// The outputs of a run: the table and the CSV carry one entry per
// configuration and bot, the HTML page is self-contained and escapes what the
// operator named, the comparison shows differences with their intervals, the
// figures that mislead carry their note, every series has its own colour,
// and the progress bar shows how far the run is.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "sim/progress.h"
#include "sim/report.h"

namespace {

// Builds small sets of games by hand, condenses them with summarize or estimateAll, and searches
// the text that each writer puts into a string stream. The scores are simple enough to work out
// means, medians and intervals on paper, and the names carry commas, quotes and angle brackets to
// exercise the escaping. Each game goes into the job's games and, where a summary follows, into
// its curve as well, before the job is condensed. Settings and progress lines are compared as
// whole texts.
std::vector<sim::Summary> twoSummaries() {
    sim::JobResult a{"easy <help>", "greedy", {}, {}}, b{"hard,\"x\"", "random", {}, {}};
    for (int i = 0; i < 10; ++i) {
        sim::GameRecord g;
        g.score = 10 * i;
        g.placements = i + 1;
        g.trays = 1;
        // Spreads the games over the entries 1, 2 and 3: i = 0, 1, 2 give these, and i = 3 starts
        // again at 1.
        g.clears[1 + i % 3] = 1;
        // One entry per placement, so the length must stay equal to placements.
        g.scoreAfter.assign(static_cast<size_t>(i + 1), 10 * i);
        a.curve.add(g);
        a.games.push_back(g);
        // The second job differs from the first in the score alone, which brings the mean down
        // from 45 to 4.5.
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
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(lines[0].rfind("config,bot,games,score_mean,", 0), 0u);
    // The scores 0, 10, ... 90 add up to 450, over 10 games 45.0. Angle brackets mean nothing in
    // CSV, so this name stays unquoted.
    EXPECT_EQ(lines[1].rfind("easy <help>,greedy,10,45.0,", 0), 0u);
    // A comma or a quote puts the field in quotes, and each quote inside is doubled.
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
    // With ten games the median is the fifth in order, 40 and 4, not the average of the middle
    // two, which would be 45 and 4.5. The match covers the whole line, so nothing may follow the
    // second figure.
    EXPECT_TRUE(std::regex_match(scoreLine, std::regex("score_p50 +40 +4")));
}

TEST(SimReport, HtmlIsSelfContainedWithItsCharts) {
    std::ostringstream out;
    sim::RunInfo info;
    info.games = 10;
    // One configuration has a file name that needs escaping, the other no file at all.
    info.configs = {{"easy <help>", "cfg/<easy>.json", {}, {}}, {"hard,\"x\"", "", {}, {}}};
    sim::writeHtml(out, twoSummaries(), {}, info);
    const std::string html = out.str();
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("</html>"), std::string::npos);
    // Survival, score curve, two histograms, clears.
    size_t charts = 0;
    // Searching on from at + 1 steps past the tag just counted; without it the loop would never
    // end.
    for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++charts;
    EXPECT_EQ(charts, 5u);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // Without scripts, src or href the page asks for no other file through them.
    EXPECT_FALSE(std::regex_search(html, std::regex("(src|href)=")));
    EXPECT_EQ(html.find("<help>"), std::string::npos);
    // The raw name being absent is not enough, as it could have been dropped; the escaped form
    // shows that it is printed.
    EXPECT_NE(html.find("easy &lt;help&gt;"), std::string::npos);
    EXPECT_NE(html.find("cfg/&lt;easy&gt;.json"), std::string::npos);
    EXPECT_NE(html.find("the defaults"), std::string::npos);
    // As wide as the page allows, not a fixed 640 units.
    EXPECT_NE(html.find("<svg viewBox=\"0 0 640 300\" width=\"100%\""), std::string::npos);
}

// Jobs of two configurations and two bots whose scores differ by `shift`
// for the second configuration: 200 games each, the same spread.
std::vector<sim::JobResult> shiftedJobs(int shift) {
    std::vector<sim::JobResult> jobs;
    // The bots run inside the configurations, so the order is base greedy, base order, variant
    // greedy, variant order.
    for (const char* config : {"base", "variant"})
        for (const char* bot : {"greedy", "order"}) {
            sim::JobResult job{config, bot, {}, {}};
            for (int i = 0; i < 200; ++i) {
                sim::GameRecord g;
                // Forty scores from 1000 to 1195, each five times; the shift moves them all and
                // leaves the spread alone.
                g.score = 1000 + 5 * (i % 40) + (std::string(config) == "variant" ? shift : 0);
                g.placements = 100;
                g.trays = 10;
                // Every second game is revived, 100 of the 200 in each job.
                g.revived = i % 2 == 0;
                g.scoreAtRevive = g.score - 300;
                job.games.push_back(g);
            }
            jobs.push_back(std::move(job));
        }
    return jobs;
}

TEST(SimReport, ComparisonShowsEachDifferenceWithItsIntervalAndMarksTheUnseparated) {
    sim::RunInfo info;
    info.configs = {{"base", "", {}, {}}, {"variant", "v.json", {}, {}}};
    for (const auto& [shift, separated] : std::vector<std::pair<int, bool>>{{100, true}, {2, false}}) {
        std::vector<sim::Estimates> estimates;
        // Keeps the order of the jobs, which matches info.configs: base comes first and is what
        // variant is compared with.
        for (const auto& job : shiftedJobs(shift)) estimates.push_back(sim::estimateAll(job));
        const auto tables = sim::comparisons(estimates, info);
        ASSERT_EQ(tables.size(), 2u) << "one table per bot";
        EXPECT_EQ(tables[1].bot, "order");
        EXPECT_EQ(tables[0].configs, (std::vector<std::string>{"base", "variant"}));
        // A row holds one cell per configuration: cell 0 is the base figure itself, cell 1 the
        // variant's difference from it.
        const auto& mean = tables[0].rows[0];  // score_mean
        // The spread of 0..195 in steps of 5 over 200 games: mean 1097.5,
        // standard deviation 57.8, so a difference of 2 is within the noise
        // and one of 100 is not.
        EXPECT_EQ(mean[0].text.rfind("1097.5 [", 0), 0u) << mean[0].text;
        // Each mean has a standard error of about 57.8 / sqrt(200) = 4.1, the difference about
        // 5.8, and so a half width of about 11.3. Around 2 that interval includes zero, around 100
        // it does not.
        EXPECT_EQ(mean[1].separated, separated) << mean[1].text;
        // The sign is shown even when the difference is within the noise.
        EXPECT_EQ(mean[1].text.rfind("+", 0), 0u) << mean[1].text;
        std::ostringstream text;
        sim::writeComparison(text, estimates, info);
        std::istringstream in(text.str());
        std::string meanLine;
        // The text repeats score_mean for each bot; the first such line belongs to greedy, as
        // tables[0] does.
        for (std::string line; std::getline(in, line);)
            if (meanLine.empty() && line.rfind("score_mean", 0) == 0) meanLine = line;
        EXPECT_EQ(meanLine.find("~+") != std::string::npos, !separated) << meanLine;
    }
}

TEST(SimReport, FiguresThatMisleadCarryTheirNote) {
    std::ostringstream table;
    sim::writeTable(table, twoSummaries());
    for (const char* column : {"clears8plus", "revive_added_mean", "revive_offered"}) {
        std::istringstream in(table.str());
        std::string row;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(column, 0) == 0) row = line;
        // Must stop the test on null, because the find below would read through the pointer.
        ASSERT_NE(sim::columnNote(column), nullptr) << column;
        EXPECT_NE(row.find(sim::columnNote(column)), std::string::npos) << row;
    }
    EXPECT_NE(std::string(sim::columnNote("clears8plus")).find("revive"), std::string::npos);
    EXPECT_NE(std::string(sim::columnNote("revive_added_mean")).find("revived games only"), std::string::npos);
    EXPECT_NE(std::string(sim::columnNote("revive_offered")).find("\"score_revive\" has no effect"),
              std::string::npos);
    // A column without a caveat gives null rather than an empty text.
    EXPECT_EQ(sim::columnNote("score_mean"), nullptr);
}

TEST(SimReport, EverySeriesHasAColourOfItsOwn) {
    // Nine configurations and bots: the ninth used to repeat the first colour.
    std::vector<sim::Summary> nine;
    for (int i = 0; i < 9; ++i) {
        sim::JobResult job{"c" + std::to_string(i), "greedy", {}, {}};
        sim::GameRecord g;
        g.score = 10 + i;
        g.placements = 1;
        g.trays = 1;
        // One placement, hence a curve of one entry.
        g.scoreAfter = {g.score};
        job.curve.add(g);
        job.games.push_back(g);
        nine.push_back(sim::summarize(job));
    }
    std::ostringstream out;
    sim::writeHtml(out, nine, {}, sim::RunInfo{});
    const std::string html = out.str();
    const std::string legendStart = "<div class=\"legend\">";
    const size_t at = html.find(legendStart);
    ASSERT_NE(at, std::string::npos);
    // Cuts out the first legend up to its closing tag, so that colours elsewhere on the page
    // cannot raise the count.
    const std::string legend = html.substr(at, html.find("</div>", at) - at);
    std::set<std::string> colours;
    const std::regex swatch("background:([^\"]+)\"");
    // The iterator keeps references to both the text and the expression, so both are named
    // variables that outlive the loop. Group 1 is the colour between "background:" and the closing
    // quote.
    for (auto it = std::sregex_iterator(legend.begin(), legend.end(), swatch); it != std::sregex_iterator(); ++it)
        colours.insert((*it)[1]);
    // The set drops repeats, so two series sharing a colour would leave 8.
    EXPECT_EQ(colours.size(), 9u) << legend;
}

TEST(SimReport, SettingsNameTheValuesOffTheirDefaults) {
    puzzle::RemoteConfig changed;
    changed.setNumber("mode_policy_start", 600);
    changed.setNumber("score_revive", 1);
    sim::RunInfo info;
    // The first entry takes its settings from an untouched RemoteConfig, so nothing in it may be
    // listed as changed.
    info.configs = {{"defaults", "", puzzle::RemoteConfig().settings(), {}},
                    {"more", "more.json", changed.settings(), {}}};
    std::ostringstream out;
    sim::writeSettings(out, info);
    // Compares the whole output: a file is named only where there is one, and whole numbers appear
    // without decimals.
    EXPECT_EQ(out.str(),
              "configuration defaults: every value at its default\n"
              "configuration more (more.json): mode_policy_start=600, score_revive=1; every other value at its "
              "default\n");
}

TEST(SimProgress, BarFillsWithTheGamesDone) {
    EXPECT_EQ(sim::progressLine(0, 200, 0, 10), "[----------]   0%  0/200 games  0.0 s");
    // Half of the games fill 5 of the 10 cells. 1.25 is exact in binary and lies midway between
    // two tenths; it goes to the even digit, 1.2.
    EXPECT_EQ(sim::progressLine(100, 200, 1.25, 10), "[#####-----]  50%  100/200 games  1.2 s");
    EXPECT_EQ(sim::progressLine(200, 200, 3, 10), "[##########] 100%  200/200 games  3.0 s");
    // More games done than planned are held at the total: 250 of 200 shows as 200/200 with a full
    // bar of 4 cells.
    EXPECT_EQ(sim::progressLine(250, 200, 3, 4), "[####] 100%  200/200 games  3.0 s");
}

}  // namespace
