// The saved game's texts (the board, the pieces of a tray, a reward box):
// any stored text reads without fault, and what the game writes back from
// what it read reads as the same again. A box read from any text can be
// opened, however large its stored amounts.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "puzzle/box_impl.h"
#include "puzzle/saved_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const puzzle::Grid<int> cells = puzzle::readBoardText(text);
    puzzle::Board board;
    for (int r = 0; r < puzzle::kRows; ++r)
        for (int c = 0; c < puzzle::kCols; ++c) {
            PT_FUZZ_CHECK(cells[r][c] >= -1 && cells[r][c] <= 127);
            if (cells[r][c] > 0) board.set(r, c, cells[r][c]);
        }
    const puzzle::Grid<int> again = puzzle::readBoardText(puzzle::boardText(board));
    for (int r = 0; r < puzzle::kRows; ++r)
        for (int c = 0; c < puzzle::kCols; ++c) PT_FUZZ_CHECK(again[r][c] == board.colour(r, c));

    for (size_t slots : {size_t{2}, size_t{3}}) {
        const auto pieces = puzzle::readPiecesText(text, slots);
        if (!pieces) continue;
        PT_FUZZ_CHECK(pieces->size() == slots);
        PT_FUZZ_CHECK(puzzle::readPiecesText(puzzle::piecesText(*pieces), slots) == pieces);
    }

    BoxImpl box;
    box.formatData(text);
    const std::string stored = box.getFormatData();
    BoxImpl reread;
    reread.formatData(stored);
    PT_FUZZ_CHECK(reread.getFormatData() == stored);
    box.accumulating = true;  // a pile box grows each time it is opened
    for (int i = 0; i < 3; ++i) box.reward();
    PT_FUZZ_CHECK(box.firstCount >= 0 || stored.find('-') != std::string::npos);
    return 0;
}
