// The catalogue reader: centring floats, reloads, and every way a file can be
// bad (missing, not JSON, malformed shapes), which must leave the table as it
// was.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/random.h"
#include "puzzle/shape_catalogue.h"
#include "tests/puzzle/log_capture.h"

namespace {

// The fixture writes small JSON files into the platform's writable folder, loads them into the
// static shape table and compares the table with what the text describes. A load either replaces
// the table or, when the file is missing or faulty, leaves it unchanged and logs why. Failure
// tests therefore load a good file first, keep a copy of the table, and only then start capturing
// the log. The random draw tests fill the table directly, because what they check is the range and
// the source of the numbers.
class ShapeCatalogueTest : public ::testing::Test {
protected:
    // The table is static and outlives each fixture object, so without this a test could start
    // with shapes left by another one, and the first-load test could not expect an empty table.
    void SetUp() override { ShapeCatalogue::modes.clear(); }
    void TearDown() override { ShapeCatalogue::modes.clear(); }

    // Writes a catalogue file into the writable folder; returns its full path.
    std::string write(const std::string& name, const std::string& text) {
        // ASSERT_TRUE needs a function returning void, so a failed write is only recorded here and
        // the test carries on to the load.
        EXPECT_TRUE(platform.director().files().writeFile(name, text));
        return platform.writableDir() + "/" + name;
    }

    headless::HeadlessPlatform platform;
};

// An expected cell, column first, in the order the file gives its pairs: in [0, 2, 0, 0, 0, 1] the
// second cell is column 0, row 1.
struct Cell {
    int col, row;
};

// One shape's JSON with the cells and centring values it must give. The two values have opposite
// signs by convention: colShift is added to a column, rowCentre is subtracted from a row.
struct CentringCase {
    const char* what;
    const char* entry;
    std::vector<Cell> cells;
    float colShift;
    float rowCentre;
};

TEST_F(ShapeCatalogueTest, CellsKeepFileOrderAndCentringIncludesZero) {
    // The centre is the middle of the lowest and highest offset, with 0 always counted among them.
    // For cells (1,1) and (2,1) the columns span 0 to 2, giving a shift of -1, and the rows span 0
    // to 1, giving a centre of 0.5. Taken from the cells alone, they would be -1.5 and 1.
    const std::vector<CentringCase> cases = {
        {"horizontal bar of three", "[0, 3, 0, 0, 1, 0, 2, 0]", {{0, 0}, {1, 0}, {2, 0}}, -1.0f, 0.0f},
        {"all offsets positive", "[0, 2, 1, 1, 2, 1]", {{1, 1}, {2, 1}}, -1.0f, 0.5f},
        {"one cell", "[0, 1, 0, 0]", {{0, 0}}, 0.0f, 0.0f},
        {"vertical pair", "[0, 2, 0, 0, 0, 1]", {{0, 0}, {0, 1}}, 0.0f, 0.5f},
        {"T with a negative column", "[0, 4, 0, 0, -1, 1, 0, 1, 1, 1]", {{0, 0}, {-1, 1}, {0, 1}, {1, 1}}, 0.0f,
         0.5f},
        {"only negative offsets", "[0, 2, 0, 0, -2, -3]", {{0, 0}, {-2, -3}}, 1.0f, -1.5f},
        {"odd width, unordered cells", "[0, 3, 3, 2, 0, 0, 1, 5]", {{3, 2}, {0, 0}, {1, 5}}, -1.5f, 2.5f},
        {"e0 ignored, trailing elements ignored", "[987654, 1, 0, 0, 4, 4, \"x\"]", {{0, 0}}, 0.0f, 0.0f},
    };
    std::string text = "[";
    // All entries go into one file, so a case's index is also its shape's index in the table.
    for (size_t i = 0; i < cases.size(); ++i) text += (i ? ",\n" : "") + std::string(cases[i].entry);
    text += "]";
    ShapeCatalogue::load(write("centring.json", text));

    // This and the size check inside the loop must stop the test, since the loops below index both
    // lists with one counter.
    ASSERT_EQ(ShapeCatalogue::modes.size(), cases.size());
    for (size_t s = 0; s < cases.size(); ++s) {
        SCOPED_TRACE(cases[s].what);
        const RowColShape& shape = ShapeCatalogue::modes[s];
        ASSERT_EQ(shape.size(), cases[s].cells.size());
        for (size_t k = 0; k < shape.size(); ++k) {
            EXPECT_EQ(shape[k].col, cases[s].cells[k].col) << "cell " << k;
            EXPECT_EQ(shape[k].row, cases[s].cells[k].row) << "cell " << k;
            // The values are exact halves, so exact comparison is right.
            EXPECT_EQ(shape[k].colShift, cases[s].colShift) << "cell " << k;
            // Both values belong to the whole shape, yet each cell carries its own copy, so all of
            // them are compared.
            EXPECT_EQ(shape[k].rowCentre, cases[s].rowCentre) << "cell " << k;
        }
    }
}

TEST_F(ShapeCatalogueTest, TheExampleBarLaysOutAtMinus63ZeroAnd63) {
    ShapeCatalogue::load(write("bar.json", "[[0, 3, 0, 0, 1, 0, 2, 0]]"));
    ASSERT_EQ(ShapeCatalogue::modes.size(), 1u);
    std::vector<float> xs, ys;
    for (const RowColData& c : ShapeCatalogue::modes[0]) {
        // Columns 0, 1 and 2 with a shift of -1 become -1, 0 and 1, and then -63, 0 and 63; the
        // rows are all 0 with centre 0.
        xs.push_back((static_cast<float>(c.col) + c.colShift) * 63.0f);
        ys.push_back((static_cast<float>(c.row) - c.rowCentre) * 63.0f);
    }
    EXPECT_EQ(xs, (std::vector<float>{-63.0f, 0.0f, 63.0f}));
    EXPECT_EQ(ys, (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(ShapeCatalogueTest, ReloadingGivesTheSameTableAndANewFileResizesIt) {
    const std::string three = write("three.json", "[[0,1,0,0],[0,2,0,0,1,0],[0,3,0,0,0,1,1,1]]");
    ShapeCatalogue::load(three);
    // This must be a copy, because the loads that follow change the table itself.
    const std::vector<RowColShape> first = ShapeCatalogue::modes;
    ASSERT_EQ(first.size(), 3u);
    ShapeCatalogue::load(three);
    // A loader that appended would hold six shapes here.
    EXPECT_EQ(ShapeCatalogue::modes, first);

    // A shorter file replaces the lower shapes and drops the rest; a longer
    // one adds shapes.
    ShapeCatalogue::load(write("one.json", "[[0,2,0,0,0,1]]"));
    ASSERT_EQ(ShapeCatalogue::modes.size(), 1u);
    // Shape 0 had one cell in the longer file, so two cells, the second in row 1, show that its
    // old contents were replaced and not just kept while the table shrank.
    EXPECT_EQ(ShapeCatalogue::modes[0].size(), 2u);
    EXPECT_EQ(ShapeCatalogue::modes[0][1].row, 1);
    ShapeCatalogue::load(three);
    EXPECT_EQ(ShapeCatalogue::modes, first);
}

TEST_F(ShapeCatalogueTest, MissingFileLogsItsPathAndKeepsTheTable) {
    ShapeCatalogue::load(write("good.json", "[[0,1,0,0],[0,2,0,0,1,0]]"));
    const std::vector<RowColShape> before = ShapeCatalogue::modes;
    LogCapture log;
    // One path is a bare name and the other a full path; the message must quote each exactly as it
    // was passed, which also tells the two apart in the shared log.
    for (const std::string& path : {std::string("NoSuchCatalogue.json"), platform.writableDir() + "/absent.json"}) {
        ShapeCatalogue::load(path);
        EXPECT_TRUE(log.has("json file is not find [" + path + "]")) << path;
    }
    // A missing file has its own message, so the one for bad contents must stay absent.
    EXPECT_FALSE(log.has("get json data err!"));
    EXPECT_EQ(ShapeCatalogue::modes, before);
}

TEST_F(ShapeCatalogueTest, MissingFileOnFirstLoadLeavesTheTableEmpty) {
    LogCapture log;
    ShapeCatalogue::load("NoSuchCatalogue.json");
    EXPECT_TRUE(log.has("json file is not find [NoSuchCatalogue.json]"));
    EXPECT_TRUE(ShapeCatalogue::modes.empty());
}

// The text is a std::string and not a literal pointer because the deeply nested case is built at
// run time.
struct BadFileCase {
    const char* what;
    std::string text;
    std::string detail;  // a piece the naming line must contain
};

// Every bad file is refused as a whole: the table keeps what the last good
// load gave, the canonical line is logged, and a line names the file and the
// fault (and the shape, for a malformed entry).
TEST_F(ShapeCatalogueTest, BadFilesAreRejectedWholeAndNameTheirFault) {
    // Shapes and elements are numbered from 0, and n cells need 2 + 2n elements, so 9 cells need
    // 20. The case with ten cells has all its 22 elements, which leaves the 1..9 limit as the only
    // reason to refuse it. 4294967297 is 2^32 + 1 and would pass as a count of 1 if cut to 32
    // bits. The nested arrays do parse; they fail later, because shape 0 has a single element.
    const std::vector<BadFileCase> cases = {
        {"empty file", "", "not valid JSON"},
        {"not JSON", "shapes: 1", "not valid JSON"},
        {"cut short", "[[0, 1, 0, 0], [0, 2", "not valid JSON"},
        {"trailing comma", "[[0, 1, 0, 0],]", "not valid JSON"},
        {"comment", "// shapes\n[[0, 1, 0, 0]]", "not valid JSON"},
        {"text after the root", "[[0, 1, 0, 0]] [[0, 1, 0, 0]]", "not valid JSON"},
        {"invalid UTF-8", "[[0, 1, 0, 0], \"\xC3\x28\"]", "not valid JSON"},
        {"root is an object", "{\"shapes\": [[0, 1, 0, 0]]}", "root is not an array"},
        {"root is a number", "7", "root is not an array"},
        {"no shapes", "[]", "holds no shapes"},
        {"entry not an array", "[[0, 1, 0, 0], 5]", "shape 1 is not an array"},
        {"entry an object", "[{\"n\": 1}]", "shape 0 is not an array"},
        {"entry without n", "[[0]]", "shape 0 has 1 elements"},
        {"empty entry", "[[0, 1, 0, 0], []]", "shape 1 has 0 elements"},
        {"too short for n", "[[0, 1, 0, 0], [0, 2, 0, 0, 1]]", "shape 1 has 5 elements, 2 cells need 6"},
        {"n lies about many cells", "[[0, 9, 0, 0]]", "shape 0 has 4 elements, 9 cells need 20"},
        {"n is zero", "[[0, 0]]", "cell count 0 is outside 1..9"},
        {"n is negative", "[[0, -1, 0, 0]]", "cell count -1 is outside 1..9"},
        {"n is ten",
         "[[0, 10, 0,0, 1,0, 2,0, 3,0, 4,0, 5,0, 6,0, 7,0, 0,1, 1,1]]", "cell count 10 is outside 1..9"},
        {"n beyond 32 bits", "[[0, 4294967297, 0, 0]]", "element 1"},
        {"n is a text", "[[0, \"1\", 0, 0]]", "element 1"},
        {"n is fractional", "[[0, 1.0, 0, 0]]", "element 1"},
        {"e0 is a text", "[[\"a\", 1, 0, 0]]", "element 0"},
        {"fractional offset", "[[0, 2, 0, 0, 0.5, 0]]", "shape 0 element 4"},
        {"text offset", "[[0, 1, \"0\", 0]]", "shape 0 element 2"},
        {"null offset", "[[0, 1, 0, null]]", "shape 0 element 3"},
        {"offset above 32 bits", "[[0, 2, 0, 0, 2147483648, 0]]", "shape 0 element 4"},
        {"offset below 32 bits", "[[0, 2, 0, 0, 0, -2147483649]]", "shape 0 element 5"},
        {"smallest 32-bit offset", "[[0, 2, 0, 0, -2147483648, 0]]", "shape 0 element 4"},
        {"offset beyond the bound", "[[0, 2, 0, 0, 65536, 0]]", "shape 0 element 4 offset 65536"},
        {"good shapes then a bad one", "[[0, 1, 0, 0], [0, 2, 0, 0, 1, 0], [0, 3, 0, 0]]", "shape 2"},
        // Deep enough to overflow the stack of a recursive parser.
        {"200,000 nested arrays", std::string(200000, '[') + std::string(200000, ']'), "shape 0 has 1 elements"},
    };
    const std::string goodPath = write("good.json", "[[0,1,0,0],[0,2,0,0,1,0],[0,2,0,0,0,1]]");
    ShapeCatalogue::load(goodPath);
    // A filled table is needed for the comparison: with an empty one, a load that wrongly cleared
    // it would go unnoticed.
    const std::vector<RowColShape> before = ShapeCatalogue::modes;
    ASSERT_EQ(before.size(), 3u);

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string name = "bad" + std::to_string(i) + ".json";
        const std::string path = write(name, cases[i].text);
        // A fresh capture for each case keeps the messages of an earlier file from satisfying the
        // checks on this one.
        LogCapture log;
        ShapeCatalogue::load(path);
        EXPECT_TRUE(log.has("get json data err!"));
        EXPECT_TRUE(log.anyContains({path, cases[i].detail})) << (log.lines.empty() ? "" : log.lines.front());
        // This matters most where good shapes come before the bad one: the two already read must
        // not reach the table.
        EXPECT_EQ(ShapeCatalogue::modes, before);
    }
}

TEST_F(ShapeCatalogueTest, BoundaryValuesThatAreStillGoodLoad) {
    const std::string nine = "[0, 9, 0,0, 1,0, 2,0, 0,1, 1,1, 2,1, 0,2, 1,2, 2,2]";
    // The first element may lie beyond 32 bits, unlike the count and the offsets. 65535 is the
    // largest offset accepted, as 65536 is refused among the bad files.
    const std::string text = "[" + nine + ", [-5000000000, 1, 0, 0], [0, 2, 0, 0, 65535, -65535]]";
    ShapeCatalogue::load(write("edges.json", text));
    ASSERT_EQ(ShapeCatalogue::modes.size(), 3u);
    EXPECT_EQ(ShapeCatalogue::modes[0].size(), 9u);
    EXPECT_EQ(ShapeCatalogue::modes[1].size(), 1u);
    EXPECT_EQ(ShapeCatalogue::modes[2][1].col, 65535);
    EXPECT_EQ(ShapeCatalogue::modes[2][1].row, -65535);
    // Columns 0 and 65535 have their middle at 32767.5, negated for the shift; rows 0 and -65535
    // have theirs at -32767.5, kept as it is. Both fit a float exactly.
    EXPECT_EQ(ShapeCatalogue::modes[2][1].colShift, -32767.5f);
    EXPECT_EQ(ShapeCatalogue::modes[2][1].rowCentre, -32767.5f);
}

// The expected ends of both kinds of draw for a table of the given size, inclusive.
struct DrawRange {
    int shapes;
    int modeLo, modeHi;
    int challengeLo, challengeHi;
};

// Draws from a catalogue of a given size reach both ends of their range and
// nothing outside it; the last five shapes never come up.
TEST_F(ShapeCatalogueTest, RandomDrawsStayClearOfTheLastFiveShapes) {
    // With 34 shapes the last five are 29 to 33, so draws end at 28. Challenge draws also leave
    // out shape 0, which for 7 shapes leaves the single value 1.
    const std::vector<DrawRange> cases = {
        {34, 0, 28, 1, 28},
        {7, 0, 1, 1, 1},
        {40, 0, 34, 1, 34},
    };
    engine::Random::shared().seed(20240611);
    for (const DrawRange& c : cases) {
        SCOPED_TRACE(c.shapes);
        // The cells do not matter here, so the table is filled with identical one-cell shapes.
        ShapeCatalogue::modes.assign(static_cast<size_t>(c.shapes), RowColShape{RowColData{}});
        std::set<int> modes, challenge;
        // The widest range has 35 values, so even draws hit each about 114 times and a missing one
        // points to a real gap.
        for (int i = 0; i < 4000; ++i) {
            modes.insert(ShapeCatalogue::randomMode());
            challenge.insert(ShapeCatalogue::randomChallengeMode());
        }
        EXPECT_EQ(*modes.begin(), c.modeLo);
        EXPECT_EQ(*modes.rbegin(), c.modeHi);
        // With both ends already checked, a full count proves that no value between them is
        // missing: 0 to 28 must give 29 different ones.
        EXPECT_EQ(static_cast<int>(modes.size()), c.modeHi - c.modeLo + 1);
        EXPECT_EQ(*challenge.begin(), c.challengeLo);
        EXPECT_EQ(*challenge.rbegin(), c.challengeHi);
        EXPECT_EQ(static_cast<int>(challenge.size()), c.challengeHi - c.challengeLo + 1);
    }
}

TEST_F(ShapeCatalogueTest, RandomDrawsComeFromTheRulesStreamOrTheGivenGenerator) {
    ShapeCatalogue::modes.assign(34, RowColShape{RowColData{}});
    // Alternating the two functions makes the sequence depend on how both advance the same stream;
    // even steps are challenge draws.
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) v.push_back(i % 2 ? ShapeCatalogue::randomMode() : ShapeCatalogue::randomChallengeMode());
        return v;
    };
    engine::Random::rules().seed(99);
    const std::vector<int> first = draw();
    engine::Random::rules().seed(99);
    engine::Random::shared().seed(5);  // the other stream plays no part
    EXPECT_EQ(draw(), first);
    engine::Random::rules().seed(100);
    EXPECT_NE(draw(), first);

    engine::Random own;
    own.seed(99);
    std::vector<int> mine;
    // The order of calls must match the one in draw. The rules stream was last seeded with 100, so
    // equal numbers can come only from the generator passed in.
    for (int i = 0; i < 50; ++i)
        mine.push_back(i % 2 ? ShapeCatalogue::randomMode(own) : ShapeCatalogue::randomChallengeMode(own));
    EXPECT_EQ(mine, first);
}
}  // namespace
