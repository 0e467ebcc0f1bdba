// The board and pieces texts of a saved game.
#include "puzzle/saved_text.h"

#include <algorithm>

#include "data/tools.h"

namespace puzzle {

namespace {
// A saved field that is not a decimal number reads as nothing (-1): only the
// game writes these texts, so such a field means damaged data.
int field(const std::string& s) { return Tools::parseInt(s).value_or(-1); }
constexpr int kMaxColour = 127;
}  // namespace

std::string boardText(const Board& board) {
    std::string text;
    text.reserve(kRows * (2 * kCols + 1));
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            text += board.occupied(r, c) ? std::to_string(board.colour(r, c)) : "0";
            text += ',';
        }
        text += '_';
    }
    return text;
}

Grid<int> readBoardText(const std::string& text) {
    Grid<int> values;
    for (auto& row : values) row.fill(-1);
    if (text.empty()) return values;
    const std::vector<std::string> rows = Tools::split(text, "_");
    if (rows.size() < static_cast<size_t>(kRows)) return values;
    for (int r = 0; r < kRows; ++r) {
        const std::vector<std::string> fields = Tools::split(rows[static_cast<size_t>(r)], ",");
        if (fields.size() < static_cast<size_t>(kCols)) continue;
        for (int c = 0; c < kCols; ++c) {
            const int v = field(fields[static_cast<size_t>(c)]);
            if (v >= 0 && v <= kMaxColour) values[r][c] = v;
        }
    }
    return values;
}

std::string piecesText(const std::vector<int>& shapes) {
    std::string text;
    for (int shape : shapes) {
        text += std::to_string(shape < 0 ? -1 : shape);
        text += ',';
    }
    return text;
}

std::optional<std::vector<int>> readPiecesText(const std::string& text, size_t slots) {
    if (text.empty()) return std::nullopt;
    const std::vector<std::string> fields = Tools::split(text, ",");
    if (fields.size() != slots) return std::nullopt;
    std::vector<int> shapes;
    for (const std::string& f : fields) shapes.push_back(std::max(field(f), -1));
    return shapes;
}

}  // namespace puzzle
