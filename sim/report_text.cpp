// The table and the CSV (report.h).
#include <algorithm>
#include <cstdio>
#include <string>

#include "sim/report.h"

namespace sim {

namespace {

// Turns the summaries into a table or a CSV from one list of columns, so a figure added to
// columns() appears in both. Each column's function returns finished text. writeTable pads these
// texts into aligned rows, one per column, while writeCsv prints one row per summary and converts
// texts that end in a percent sign back to shares. The rounding chosen for the table therefore
// reaches the CSV as well.
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The percent sign is also the mark by which writeCsv recognises a share; without it the CSV would
// hold 50.0 where it now holds 0.5000.
std::string percent(double share) { return fixed(100 * share, 1) + "%"; }

// The columns both outputs share: a heading and the value of a summary.
struct Column {
    const char* name;
    std::string (*value)(const Summary&);
};

// Built on the first call and then shared. The order here is the order of the CSV columns and of
// the table rows, so moving an entry shifts columns for whoever reads the CSV by position. The
// clears entries read indices 1 to 8 of clearsPerGame, which must be that long.
const std::vector<Column>& columns() {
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
        {"help_started", [](const Summary& s) { return percent(s.helpStartedShare); }},
        {"help_end_p50", [](const Summary& s) { return fixed(s.helpEnd.at(50), 0); }},
        {"help_end_p90", [](const Summary& s) { return fixed(s.helpEnd.at(90), 0); }},
        {"help_end_seconds_p50", [](const Summary& s) { return fixed(s.helpEndSeconds, 0); }},
        {"helped_trays", [](const Summary& s) { return percent(s.helpedTrayShare); }},
        {"stuck_trays", [](const Summary& s) { return percent(s.stuckTrayShare); }},
        {"revive_offered", [](const Summary& s) { return percent(s.reviveOfferedShare); }},
        {"revived", [](const Summary& s) { return percent(s.revivedShare); }},
        {"revive_added_mean", [](const Summary& s) { return fixed(s.pointsAfterRevive.mean, 1); }},
        {"revive_added_p50", [](const Summary& s) { return fixed(s.pointsAfterRevive.at(50), 0); }},
        {"cut", [](const Summary& s) { return percent(s.cutShare); }},
        {"clears1", [](const Summary& s) { return fixed(s.clearsPerGame[1], 2); }},
        {"clears2", [](const Summary& s) { return fixed(s.clearsPerGame[2], 2); }},
        {"clears3", [](const Summary& s) { return fixed(s.clearsPerGame[3], 3); }},
        {"clears4", [](const Summary& s) { return fixed(s.clearsPerGame[4], 3); }},
        {"clears5", [](const Summary& s) { return fixed(s.clearsPerGame[5], 3); }},
        {"clears6", [](const Summary& s) { return fixed(s.clearsPerGame[6], 3); }},
        {"clears7", [](const Summary& s) { return fixed(s.clearsPerGame[7], 3); }},
        {"clears8plus", [](const Summary& s) { return fixed(s.clearsPerGame[8], 3); }},
    };
    return table;
}

}  // namespace

// Text without special characters is returned as it is. Otherwise it is wrapped in quotes and each
// inner quote is doubled, so a"b becomes "a""b".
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
    const auto& cols = columns();
    // The comma goes before every field but the first, so no row ends in one.
    for (size_t i = 0; i < cols.size(); ++i) out << (i ? "," : "") << cols[i].name;
    out << "\n";
    for (const Summary& s : summaries) {
        for (size_t i = 0; i < cols.size(); ++i) {
            // The share is read back from its text and keeps that rounding: 0.1234 was printed as
            // 12.3% and comes out as 0.1230.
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
    const auto& cols = columns();
    // Indexed by column, then by summary. Every cell is made before the first line is printed,
    // because the padding depends on the widest one.
    std::vector<std::vector<std::string>> cells(cols.size());
    size_t nameWidth = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        nameWidth = std::max(nameWidth, std::string(cols[i].name).size());
        for (const Summary& s : summaries) cells[i].push_back(cols[i].value(s));
    }
    std::vector<size_t> width(summaries.size(), 0);
    // Each summary has a width of its own, so a long configuration name widens its own column and
    // no other.
    for (size_t j = 0; j < summaries.size(); ++j)
        for (size_t i = 0; i < cols.size(); ++i) width[j] = std::max(width[j], cells[i][j].size());
    for (size_t i = 0; i < cols.size(); ++i) {
        std::string line = cols[i].name;
        // nameWidth is the length of the longest name, so this pads and never cuts.
        line.resize(nameWidth, ' ');
        for (size_t j = 0; j < summaries.size(); ++j) {
            const std::string& v = cells[i][j];
            // width[j] is at least the size of each cell in that column, so the unsigned
            // subtraction cannot wrap. Values are aligned right: 12.5 in a column 6 wide gets two
            // spaces on top of the two that separate columns.
            line += "  " + std::string(width[j] - v.size(), ' ') + v;
        }
        out << line << "\n";
    }
}

}  // namespace sim
