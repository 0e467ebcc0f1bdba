// RowColData: one cell of a catalogue shape. Plain value, no dependencies, so
// code that only reasons about shapes (placement tests, piece generation) can
// use it without the cell and piece views.
#pragma once

#include <cstdint>
#include <vector>

struct RowColData {
    int32_t row = 0;  // row offset within the shape; rows grow downward on screen
    int32_t col = 0;  // column offset; columns grow rightward
    // Centring of the whole shape, the same in every cell of it: the piece view
    // puts this cell at ((col + colShift) * 63, (row - rowCentre) * 63).
    float colShift = 0.0f;   // -(minCol + maxCol) / 2
    float rowCentre = 0.0f;  // (minRow + maxRow) / 2

    bool operator==(const RowColData&) const = default;
};

// One shape: its cells in file order. The first cell is the drag anchor and
// placement scoring visits the cells in this order.
using RowColShape = std::vector<RowColData>;
