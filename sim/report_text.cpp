// The table and the CSV (report.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "sim/metrics.h"
#include "sim/report.h"

namespace sim {

namespace {

// Fixed notation without an exponent, used for the numbers of the table, the CSV and the
// intervals.
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Takes a fraction and prints 0.5 as 50.0%. The trailing sign is also how writeCsv recognises a
// share, so the format cannot change here alone.
std::string percent(double share) { return fixed(100 * share, 1) + "%"; }

// The columns both outputs share: a heading, the value of a summary, and
// the mode it belongs to.
enum class Only { Both, Classic, Challenge };
// The name serves as the CSV heading, as the row name of the table and as the key for columnNote.
// Renaming a column therefore means renaming it there as well.
struct Column {
    const char* name;
    std::string (*value)(const Summary&);
    Only only = Only::Both;
};

// The table is built on the first call and kept. Its order is the order of the CSV columns and of
// the table's rows.
const std::vector<Column>& allColumns() {
    constexpr Only C = Only::Classic, X = Only::Challenge;
    // Entries without a mode go to both. The clears columns read clearsPerGame up to index 8
    // without a check, so every summary needs at least nine entries there.
    static const std::vector<Column> table = {
        {"config", [](const Summary& s) { return s.config; }},
        {"bot", [](const Summary& s) { return s.bot; }},
        {"games", [](const Summary& s) { return std::to_string(s.games); }},
        {"score_mean", [](const Summary& s) { return fixed(s.score.mean, 1); }},
        {"score_p10", [](const Summary& s) { return fixed(s.score.at(10), 0); }},
        {"score_p25", [](const Summary& s) { return fixed(s.score.at(25), 0); }},
        {"score_p50", [](const Summary& s) { return fixed(s.score.at(50), 0); }},
        {"score_p75", [](const Summary& s) { return fixed(s.score.at(75), 0); }},
        {"score_p90", [](const Summary& s) { return fixed(s.score.at(90), 0); }},
        {"score_p99", [](const Summary& s) { return fixed(s.score.at(99), 0); }},
        {"score_max", [](const Summary& s) { return fixed(s.score.max, 0); }},
        {"placements_mean", [](const Summary& s) { return fixed(s.placements.mean, 1); }},
        {"placements_p10", [](const Summary& s) { return fixed(s.placements.at(10), 0); }},
        {"placements_p50", [](const Summary& s) { return fixed(s.placements.at(50), 0); }},
        {"placements_p90", [](const Summary& s) { return fixed(s.placements.at(90), 0); }},
        {"stage_mean", [](const Summary& s) { return fixed(s.stage.mean, 2); }, X},
        {"stage_p50", [](const Summary& s) { return fixed(s.stage.at(50), 0); }, X},
        {"stage_max", [](const Summary& s) { return fixed(s.stage.max, 0); }, X},
        {"rows_mean", [](const Summary& s) { return fixed(s.rows.mean, 1); }, X},
        {"rows_p50", [](const Summary& s) { return fixed(s.rows.at(50), 0); }, X},
        {"boxes_mean", [](const Summary& s) { return fixed(s.boxesPerGame, 2); }, X},
        {"help_started", [](const Summary& s) { return percent(s.helpStartedShare); }, C},
        {"help_end_p50", [](const Summary& s) { return fixed(s.helpEnd.at(50), 0); }, C},
        {"help_end_p90", [](const Summary& s) { return fixed(s.helpEnd.at(90), 0); }, C},
        {"help_end_seconds_p50", [](const Summary& s) { return fixed(s.helpEndSeconds, 0); }, C},
        {"helped_trays", [](const Summary& s) { return percent(s.helpedTrayShare); }, C},
        {"stuck_trays", [](const Summary& s) { return percent(s.stuckTrayShare); }, C},
        {"revive_offered", [](const Summary& s) { return percent(s.reviveOfferedShare); }},
        {"revived", [](const Summary& s) { return percent(s.revivedShare); }},
        {"revive_added_mean", [](const Summary& s) { return fixed(s.pointsAfterRevive.mean, 1); }},
        {"revive_added_p50", [](const Summary& s) { return fixed(s.pointsAfterRevive.at(50), 0); }},
        {"cut", [](const Summary& s) { return percent(s.cutShare); }},
        {"clears1", [](const Summary& s) { return fixed(s.clearsPerGame[1], 2); }},
        {"clears2", [](const Summary& s) { return fixed(s.clearsPerGame[2], 2); }},
        {"clears3", [](const Summary& s) { return fixed(s.clearsPerGame[3], 3); }},
        {"clears4", [](const Summary& s) { return fixed(s.clearsPerGame[4], 3); }},
        {"clears5", [](const Summary& s) { return fixed(s.clearsPerGame[5], 3); }, C},
        {"clears6", [](const Summary& s) { return fixed(s.clearsPerGame[6], 3); }, C},
        {"clears7", [](const Summary& s) { return fixed(s.clearsPerGame[7], 3); }, C},
        {"clears8plus", [](const Summary& s) { return fixed(s.clearsPerGame[8], 3); }, C},
    };
    return table;
}

// The columns of a run's mode (the classic mode's when nothing says).
std::vector<Column> columns(const std::vector<Summary>& summaries) {
    const bool challenge = !summaries.empty() && summaries.front().challenge;
    std::vector<Column> out;
    // For a column of one mode the two sides have to agree: in a classic run challenge is false,
    // so a Classic column compares false with false and stays, while a Challenge one compares true
    // with false and is dropped.
    for (const Column& c : allColumns())
        if (c.only == Only::Both || (c.only == Only::Challenge) == challenge) out.push_back(c);
    return out;
}

}  // namespace

// Quotes a field only if it holds a comma, a quote or a line break, and doubles each quote inside:
// 5",x becomes "5"",x". Other text is returned as it is.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

void writeCsv(std::ostream& out, const std::vector<Summary>& summaries) {
    // With no summaries the classic columns are chosen, and the output is the heading line alone.
    const auto cols = columns(summaries);
    for (size_t i = 0; i < cols.size(); ++i) out << (i ? "," : "") << cols[i].name;
    out << "\n";
    for (const Summary& s : summaries) {
        for (size_t i = 0; i < cols.size(); ++i) {
            // The value arrives formatted for reading, so a share is parsed back from its text:
            // 12.3% becomes 0.1230. It carries the rounding of percent, which leaves three
            // meaningful decimals.
            std::string v = cols[i].value(s);
            // Shares go to the CSV as plain numbers (0.5, not 50.0%).
            if (!v.empty() && v.back() == '%') v = fixed(std::stod(v.substr(0, v.size() - 1)) / 100, 4);
            out << (i ? "," : "") << csvField(v);
        }
        out << "\n";
    }
}

void writeTable(std::ostream& out, const std::vector<Summary>& summaries) {
    // Transposed: one row per figure, one column per configuration and bot,
    // so any number of configurations stay readable side by side.
    const auto cols = columns(summaries);
    // cells[i][j] is figure i of summary j. Everything is formatted before anything is printed,
    // because the widths depend on all the cells of a column.
    std::vector<std::vector<std::string>> cells(cols.size());
    size_t nameWidth = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        nameWidth = std::max(nameWidth, std::string(cols[i].name).size());
        for (const Summary& s : summaries) cells[i].push_back(cols[i].value(s));
    }
    std::vector<size_t> width(summaries.size(), 0);
    for (size_t j = 0; j < summaries.size(); ++j)
        for (size_t i = 0; i < cols.size(); ++i) width[j] = std::max(width[j], cells[i][j].size());
    for (size_t i = 0; i < cols.size(); ++i) {
        std::string line = cols[i].name;
        line.resize(nameWidth, ' ');
        for (size_t j = 0; j < summaries.size(); ++j) {
            const std::string& v = cells[i][j];
            // Right-aligned. The subtraction cannot wrap below zero, since width[j] is the longest
            // cell of that same column.
            line += "  " + std::string(width[j] - v.size(), ' ') + v;
        }
        // The note comes after the last column, where its length cannot disturb the alignment.
        if (const char* note = columnNote(cols[i].name)) line += "  (" + std::string(note) + ")";
        out << line << "\n";
    }
}

// Gives nullptr for a column that is not listed, whose metric is unknown or whose note is empty,
// so the caller needs a single test. The two help_end columns share one note, as do the two
// revive_added ones. The text belongs to the metric and is not to be freed.
const char* columnNote(const std::string& column) {
    // The columns whose metric carries a note, and the ones that share it.
    static const std::pair<const char*, const char*> sharing[] = {
        {"revive_added_mean", "revive_added_mean"}, {"revive_added_p50", "revive_added_mean"},
        {"revive_offered", "revive_offered"},       {"clears8plus", "clears8plus"},
        {"help_end_p50", "help_end_p50"},           {"help_end_p90", "help_end_p50"},
    };
    for (const auto& [name, metric] : sharing)
        if (column == name)
            if (const Metric* m = metricOf(metric); m && *m->note) return m->note;
    return nullptr;
}

// The figures are appended in the order of metrics(). The comparison and the sweep charts rely on
// this when they use one index for both.
Estimates estimateAll(const JobResult& job) {
    Estimates e{job.config, job.bot, job.challenge, {}};
    for (const Metric& m : metrics()) e.figures.push_back(estimate(m, job.games));
    return e;
}

// Prints the value followed by its two ends in brackets, or n/a when the interval rests on no
// data. With difference set, numbers that are not negative get a plus sign, zero included.
std::string intervalText(const Interval& i, bool difference) {
    if (i.count == 0) return "n/a";
    // Decimals by the interval's size: enough to tell its ends apart.
    const double width = std::abs(i.high - i.low);
    // Intervals made of whole numbers only are printed without decimals, however narrow: 3 [2, 4]
    // and not 3.0 [2.0, 4.0].
    const bool whole = std::floor(i.value) == i.value && std::floor(i.low) == i.low && std::floor(i.high) == i.high;
    // The narrower the interval, the more decimals: 1.2 to 1.65 is 0.45 wide and gets two, a width
    // of 5 gets one, and 20 or more gets none. One number of decimals serves the value and both
    // ends.
    const int decimals = width >= 20 || (whole && width >= 1) || (whole && width == 0)
                             ? 0
                             : width >= 2 ? 1 : width >= 0.2 ? 2 : width >= 0.02 ? 3 : 4;
    auto f = [&](double v) {
        std::string t = fixed(v, decimals);
        return difference && v >= 0 ? "+" + t : t;
    };
    return f(i.value) + " [" + f(i.low) + ", " + f(i.high) + "]";
}

// One line per configuration, listing only the values that differ from their default, as key=value
// separated by commas.
void writeSettings(std::ostream& out, const RunInfo& info) {
    for (const ConfigInfo& c : info.configs) {
        std::string changed;
        for (const auto& v : c.values)
            if (!v.isDefault) changed += (changed.empty() ? "" : ", ") + v.key + "=" + v.value;
        out << "configuration " << c.name << (c.file.empty() ? "" : " (" + c.file + ")") << ": "
            << (changed.empty() ? "every value at its default" : changed + "; every other value at its default")
            << "\n";
    }
}

// The first configuration is the baseline, and each bot that has an estimate for it gets one
// comparison. Two configurations and two bots give two comparisons of two columns each. A bot
// without a baseline estimate gets none. Both the text and the HTML report build on this result.
std::vector<Comparison> comparisons(const std::vector<Estimates>& estimates, const RunInfo& info) {
    std::vector<Comparison> out;
    if (estimates.empty() || info.configs.empty()) return out;
    const std::string& baseline = info.configs.front().name;
    for (const Estimates& base : estimates) {
        if (base.config != baseline) continue;
        Comparison c;
        c.bot = base.bot;
        // Pointers into estimates, which outlives them. The baseline goes in first, and the
        // writers rely on that when they take configs[0] for it. The others are told from it by
        // address, not by name.
        std::vector<const Estimates*> columns{&base};
        for (const Estimates& e : estimates)
            if (e.bot == base.bot && &e != &base) columns.push_back(&e);
        for (const Estimates* e : columns) c.configs.push_back(e->config);
        c.challenge = base.challenge;
        // Every metric gets a row, even one that does not apply to the mode, so that a row's index
        // is also the metric's index. The writers leave out the rows they do not show.
        for (size_t m = 0; m < metrics().size(); ++m) {
            std::vector<Comparison::Cell> row;
            for (const Estimates* e : columns) {
                if (e == &base) {
                    row.push_back({intervalText(e->figures[m], false), true});
                } else {
                    const Interval d = difference(base.figures[m], e->figures[m]);
                    // A difference without data counts as separated, so that its n/a is not marked
                    // as indistinguishable from zero.
                    row.push_back({intervalText(d, true), d.separatesZero() || d.count == 0});
                }
            }
            c.rows.push_back(std::move(row));
        }
        out.push_back(std::move(c));
    }
    return out;
}

void writeComparison(std::ostream& out, const std::vector<Estimates>& estimates, const RunInfo& info) {
    for (const Comparison& c : comparisons(estimates, info)) {
        out << "\n" << c.bot << " bot: " << c.configs[0]
            << " (the baseline) with 95 % intervals; every other column its difference from it; "
               "~ = the games cannot tell that difference from zero\n";
        std::vector<std::vector<std::string>> lines{{"metric"}};
        for (const std::string& name : c.configs) lines[0].push_back(name);
        std::vector<size_t> shown;  // the metrics of the mode, by index
        for (size_t m = 0; m < c.rows.size(); ++m) {
            if (!metrics()[m].appliesTo(c.challenge)) continue;
            shown.push_back(m);
            std::vector<std::string> line{metrics()[m].name};
            // The mark becomes part of the cell before the widths are measured, so marked and
            // unmarked figures still line up.
            for (const auto& cell : c.rows[m]) line.push_back((cell.separated ? "" : "~") + cell.text);
            lines.push_back(std::move(line));
        }
        // The heading's length serves for every line, as each row has one cell per configuration
        // after the metric's name.
        std::vector<size_t> width(lines[0].size(), 0);
        for (const auto& line : lines)
            for (size_t j = 0; j < line.size(); ++j) width[j] = std::max(width[j], line[j].size());
        for (size_t k = 0; k < lines.size(); ++k) {
            const auto& cells = lines[k];
            // The metric names are aligned to the left, the figures after them to the right.
            std::string text = cells[0] + std::string(width[0] - cells[0].size(), ' ');
            for (size_t j = 1; j < cells.size(); ++j) text += "  " + std::string(width[j] - cells[j].size(), ' ') + cells[j];
            if (k > 0 && *metrics()[shown[k - 1]].note) text += "  (" + std::string(metrics()[shown[k - 1]].note) + ")";
            out << text << "\n";
        }
    }
}

}  // namespace sim
