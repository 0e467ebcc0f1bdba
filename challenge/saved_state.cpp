// Reading and writing the challenge mode's stored state.
#include "challenge/saved_state.h"

#include <vector>

#include "challenge/progress_rules.h"
#include "data/tools.h"

namespace challenge {

namespace {

int readInt(engine::KeyValueStore& store, const char* key, int def) {
    return static_cast<int>(store.getInt(key, def));
}

// A stored field that is not a whole decimal number reads as -1: only this
// mode writes these texts, so such a field means damaged data.
int field(const std::string& s) { return Tools::parseInt(s).value_or(-1); }

}  // namespace

SavedNumbers readNumbers(engine::KeyValueStore& store) {
    SavedNumbers n;
    // Reader and writer share this exact spelling; changing it in one place would cut the link to
    // stored best scores.
    n.bestScore = readInt(store, "challengeBestScorre", 0);
    n.score = readInt(store, "challengeScore", 0);
    n.bombCount = readInt(store, "challengeBomb", 0);
    n.coloredBallCount = readInt(store, "challengeColoredBall", 0);
    n.progressInterval = readInt(store, "challengeProInterval", 1);
    n.progress = readInt(store, "challengePro", 0);
    n.totalBoxes = readInt(store, "challengeTotalBox", 0);
    n.firstBox = store.getString("challengeFirstBox", "");
    n.secondBox = store.getString("challengeSecondBox", "");
    n.leftBox = store.getString("challengeLeftBox", "");
    n.dead = store.getBool("challengeDead", false);
    // Both bar values are corrected in place, so this has to follow their reads and come before
    // the record is returned.
    sanitiseBar(n.progressInterval, n.progress);
    return n;
}

void writeNumbers(engine::KeyValueStore& store, const SavedNumbers& n) {
    store.setInt("challengeBestScorre", n.bestScore);
    store.setInt("challengeScore", n.score);
    store.setInt("challengeBomb", n.bombCount);
    store.setInt("challengeColoredBall", n.coloredBallCount);
    store.setInt("challengeProInterval", n.progressInterval);
    store.setInt("challengePro", n.progress);
    store.setInt("challengeTotalBox", n.totalBoxes);
    store.setString("challengeFirstBox", n.firstBox);
    store.setString("challengeSecondBox", n.secondBox);
    store.setString("challengeLeftBox", n.leftBox);
}

std::string boardText(const Colours& colours) {
    std::string s;
    // Room for one digit and a comma per cell and one underscore per row: 14 * 17 = 238
    // characters. Colours of two or three digits simply make the string grow.
    s.reserve(kRows * (kCols * 2 + 1));
    for (const auto& row : colours) {
        for (int v : row) {
            s += std::to_string(v);
            s += ',';
        }
        s += '_';
    }
    return s;
}

std::optional<Colours> parseBoardText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const std::vector<std::string> rows = Tools::split(text, "_");
    // Only too few rows reject the text; rows beyond the fourteenth are ignored, as are values
    // beyond the eighth in a row.
    if (rows.size() < static_cast<size_t>(kRows)) return std::nullopt;
    Colours out;
    for (int r = 0; r < kRows; ++r) {
        // Filled before the length check below, so a row that is too short comes back as eight
        // unset cells while the other rows are still read.
        out[r].fill(-1);
        const std::vector<std::string> values = Tools::split(rows[r], ",");
        if (values.size() < static_cast<size_t>(kCols)) continue;
        for (int c = 0; c < kCols; ++c) {
            const int v = field(values[c]);
            // 0 is kept as a real value, an empty cell, while 128, a negative number or a damaged
            // field becomes -1, a cell the text does not set.
            out[r][c] = v >= 0 && v <= 127 ? v : -1;
        }
    }
    return out;
}

// Checks the form only, not the range of the values. It asks parseInt directly because field would
// turn a damaged value into -1 and hide the damage.
bool boxTextIsValid(const std::string& text) {
    const std::vector<std::string> f = Tools::split(text, ",");
    if (f.size() != 10) return false;
    for (const std::string& v : f)
        if (!Tools::parseInt(v)) return false;
    return true;
}

// Pieces 3 and 7 give "3,7,". A missing piece is written as -1, which parsePiecesText hands back
// as -1, so that slot keeps its piece.
std::string piecesText(int current, int next) {
    return std::to_string(current) + "," + std::to_string(next) + ",";
}

std::optional<std::array<int, 2>> parsePiecesText(const std::string& text, int catalogueSize) {
    if (text.empty()) return std::nullopt;
    const std::vector<std::string> parts = Tools::split(text, ",");
    // A wrong count rejects both slots, since it is then unclear which value belongs to which
    // piece; a bad value in a text of two affects only its own slot.
    if (parts.size() != 2) return std::nullopt;
    std::array<int, 2> out{};
    for (int k = 0; k < 2; ++k) {
        const int v = field(parts[k]);
        // The upper bound is exclusive: with 20 shapes the valid indexes are 0 to 19.
        out[k] = v >= 0 && v < catalogueSize ? v : -1;
    }
    return out;
}

}  // namespace challenge
