// Reading "ModesRowCol.json": validate every shape into a new table first, so
// a malformed file leaves the loaded table untouched, then copy it in place.
#include "puzzle/shape_catalogue.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdint>
#include <optional>

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

// Turns the catalogue file into the shape table and draws random indices from it. A load passes
// the text through the parser, then each root element through readShape into a local table, and
// every failure returns before `modes` is touched. The draws take the table's size at the moment
// of the call, so they depend on an earlier successful load.
std::vector<RowColShape> ShapeCatalogue::modes;

namespace {

constexpr const char* kTag = "BlockMode";

// Reads one shape entry; on a fault, says what is wrong in `fault`.
std::optional<RowColShape> readShape(const rapidjson::Value& entry, std::string& fault) {
    if (!entry.IsArray()) {
        fault = "is not an array";
        return std::nullopt;
    }
    const rapidjson::SizeType size = entry.Size();
    if (size < 2) {
        fault = "has " + std::to_string(size) + " elements, fewer than 2";
        return std::nullopt;
    }
    // Only the type is checked, as the value is never read; a 64-bit number is therefore accepted
    // here, unlike in the later elements.
    if (!entry[0].IsInt64() && !entry[0].IsUint64()) {
        fault = "element 0 is not an integer";
        return std::nullopt;
    }
    if (!entry[1].IsInt()) {
        fault = "element 1 (the cell count) is not a 32-bit integer";
        return std::nullopt;
    }
    const int n = entry[1].GetInt();
    // This check comes before the size arithmetic: a negative count would wrap when cast to the
    // unsigned SizeType. With at most 9 cells, `needed` is at most 20.
    if (n < 1 || n > ShapeCatalogue::kMaxCells) {
        fault = "cell count " + std::to_string(n) + " is outside 1..9";
        return std::nullopt;
    }
    const rapidjson::SizeType needed = 2 + 2 * static_cast<rapidjson::SizeType>(n);
    // For example, 3 cells need 8 elements: two leading ones and three pairs at indices 2 to 7.
    if (size < needed) {
        fault = "has " + std::to_string(size) + " elements, " + std::to_string(n) + " cells need " +
                std::to_string(needed);
        return std::nullopt;
    }
    // Every offset is checked here, so the loop that fills the shape can call GetInt without
    // further tests.
    for (rapidjson::SizeType i = 2; i < needed; ++i) {
        const rapidjson::Value& v = entry[i];
        if (!v.IsInt()) {
            fault = "element " + std::to_string(i) + " is not a 32-bit integer";
            return std::nullopt;
        }
        const int value = v.GetInt();
        // The limit also keeps the sums below at 131070 or less in magnitude, which neither
        // overflows an int nor loses precision as a float.
        if (value < -ShapeCatalogue::kMaxOffset || value > ShapeCatalogue::kMaxOffset) {
            fault = "element " + std::to_string(i) + " offset " + std::to_string(value) + " is beyond +-" +
                    std::to_string(ShapeCatalogue::kMaxOffset);
            return std::nullopt;
        }
    }

    RowColShape shape(static_cast<size_t>(n));
    // The extremes start at 0, so the shape's origin always counts in its extent: columns 1 and 2
    // give minCol 0, maxCol 2 and a shift of -1.
    int minCol = 0, maxCol = 0, minRow = 0, maxRow = 0;
    for (int k = 0; k < n; ++k) {
        const int col = entry[2 + 2 * k].GetInt();
        const int row = entry[3 + 2 * k].GetInt();
        shape[k].col = col;
        shape[k].row = row;
        if (col < minCol) minCol = col;
        if (col > maxCol) maxCol = col;
        if (row < minRow) minRow = row;
        if (row > maxRow) maxRow = row;
    }
    // Single precision from the integer sums, so e.g. a 3-wide bar gives
    // exactly -1.0 and a 2-wide one exactly -0.5.
    const float colShift = -static_cast<float>(minCol + maxCol) * 0.5f;
    // Not negated like colShift, because the view subtracts this one and adds the other. Rows 0
    // and 1 give 0.5.
    const float rowCentre = static_cast<float>(minRow + maxRow) * 0.5f;
    for (auto& cell : shape) {
        cell.colShift = colShift;
        cell.rowCentre = rowCentre;
    }
    return shape;
}

void reject(const std::string& path, const std::string& detail) {
    PT_LOGE(kTag, "%s: %s", path.c_str(), detail.c_str());
    PT_LOGE(kTag, "get json data err!");
}

}  // namespace

void ShapeCatalogue::load(const std::string& path) {
    engine::FileUtils& files = engine::Director::instance().files();
    if (!files.exists(path)) {
        PT_LOGE(kTag, "json file is not find [%s]", path.c_str());
        return;
    }
    const std::optional<std::string> text = files.readText(path);
    if (!text) {
        reject(path, "the file cannot be read");
        return;
    }

    rapidjson::Document doc;
    // Iterative: a deeply nested file must not overflow the stack.
    doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(text->data(), text->size());
    if (doc.HasParseError()) {
        reject(path, std::string("not valid JSON at offset ") + std::to_string(doc.GetErrorOffset()) + ": " +
                         rapidjson::GetParseError_En(doc.GetParseError()));
        return;
    }
    if (!doc.IsArray()) {
        reject(path, "the root is not an array of shapes");
        return;
    }
    if (doc.Empty()) {
        reject(path, "the root array holds no shapes");
        return;
    }

    std::vector<RowColShape> table;
    table.reserve(doc.Size());
    for (rapidjson::SizeType s = 0; s < doc.Size(); ++s) {
        std::string fault;
        std::optional<RowColShape> shape = readShape(doc[s], fault);
        if (!shape) {
            reject(path, "shape " + std::to_string(s) + " " + fault);
            return;
        }
        table.push_back(std::move(*shape));
    }

    // Overwrite in place: shapes at lower indices keep their storage.
    modes.resize(table.size());
    for (size_t s = 0; s < table.size(); ++s) modes[s] = std::move(table[s]);
}

int ShapeCatalogue::randomMode(engine::Random& random) {
    // The size becomes an int before the subtraction; as a size_t, a table of fewer than six
    // shapes would wrap to a huge bound. With 40 shapes the draw covers 0 to 34.
    const int n = static_cast<int>(modes.size());
    return random.uniformInt(0, n - 6);
}

int ShapeCatalogue::randomChallengeMode(engine::Random& random) {
    const int n = static_cast<int>(modes.size());
    // With seven shapes both bounds are 1, so shape 1 is the only result.
    return random.uniformInt(1, n - 6);
}
