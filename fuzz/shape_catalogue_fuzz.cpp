// "ModesRowCol.json": any file either fills the table with shapes the game
// can use or is refused and leaves the table as it was.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "puzzle/shape_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    headless::HeadlessPlatform& p = fuzz::platform();
    static const std::string path = p.writableDir() + "/ModesRowCol.json";
    if (!p.director().files().writeFile(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    ShapeCatalogue::modes.clear();
    ShapeCatalogue::load(path);
    for (const RowColShape& shape : ShapeCatalogue::modes) {
        PT_FUZZ_CHECK(!shape.empty() && shape.size() <= static_cast<size_t>(ShapeCatalogue::kMaxCells));
        for (const RowColData& cell : shape) {
            PT_FUZZ_CHECK(std::abs(cell.row) <= ShapeCatalogue::kMaxOffset);
            PT_FUZZ_CHECK(std::abs(cell.col) <= ShapeCatalogue::kMaxOffset);
            PT_FUZZ_CHECK(cell.colShift == shape[0].colShift && cell.rowCentre == shape[0].rowCentre);
        }
    }
    return 0;
}
