// The font check: the bundled fonts pass; cut and damaged copies of them are
// refused with a reason, and a text field given one draws nothing instead of
// letting stb_truetype read past the file.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/ui/font_check.h"
#include "ui_test_support.h"

namespace {

using uitest::UiTest;

// A file that can't be opened reads as an empty string, not as an error, so the tests check the
// size or emptiness of what they get before using it.
std::string readAsset(const std::string& name) {
    std::ifstream in(std::string(PT_ASSETS_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An empty result means the font passed; otherwise the string is the reason it was refused.
std::string check(const std::string& bytes) {
    return ui::checkTrueType(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Font files store numbers with the high byte first. Each byte goes through unsigned char, or one
// above 0x7F would be sign-extended and spoil the higher bits. Nothing checks the range: all four
// bytes from at must lie inside the string.
uint32_t u32(const std::string& s, size_t at) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}
uint32_t u16(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at]) << 8 | static_cast<unsigned char>(s[at + 1]));
}
void put16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v);
}
// The shifts run 24, 16, 8, 0, so the high byte lands first and u32 reads back the same value. The
// string is overwritten in place and never grows.
void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
// The directory record of a table, or npos.
size_t record(const std::string& font, const char* tag) {
    // The table count sits at byte 4. The directory starts at byte 12 with 16 bytes a record: tag,
    // checksum, offset at +8 and length at +12. Callers here add to the result without testing for
    // npos, so they may ask only for tags the font has.
    const size_t n = static_cast<unsigned char>(font[4]) << 8 | static_cast<unsigned char>(font[5]);
    for (size_t i = 0; i < n; ++i)
        if (font.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
    return std::string::npos;
}

// Where the last table's data ends (the file may hold padding after it).
size_t tablesEnd(const std::string& font) {
    const size_t n = static_cast<unsigned char>(font[4]) << 8 | static_cast<unsigned char>(font[5]);
    size_t end = 0;
    // Tables need not be stored in directory order, so the end is the largest offset plus length
    // over all records, not that of the last record.
    for (size_t i = 0; i < n; ++i) end = std::max<size_t>(end, u32(font, 12 + 16 * i + 8) + u32(font, 12 + 16 * i + 12));
    return end;
}

TEST(FontCheck, BundledFontsPass) {
    for (const char* name : {"font/DejaVuSans.ttf", "font/DejaVuSans-Bold.ttf"}) {
        const std::string font = readAsset(name);
        // The size check comes first so that a missing asset shows up as such and not as a refusal
        // by the font check.
        ASSERT_GT(font.size(), 10000u) << name;
        EXPECT_EQ(check(font), "") << name;
    }
}

// Each case damages its own copy of a good font and names a part of the reason expected, so a
// refusal for some other fault fails the case too.
TEST(FontCheck, DamagedFontsAreRefusedWithAReason) {
    const std::string good = readAsset("font/DejaVuSans.ttf");
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    // The cut to 40 bytes leaves the 12-byte header, one whole record and 12 bytes of the second.
    // The wrapping length needs a sum wider than 32 bits to be caught: an offset of 1000 plus
    // 0xFFFFFFF0 wraps to 984, which looks well inside the file.
    const Case cases[] = {
        {"empty", [](std::string& f) { f.clear(); }, "shorter than a font header"},
        {"cut to half", [](std::string& f) { f.resize(f.size() / 2); }, "past the end of the file"},
        {"cut by the last byte of its tables", [](std::string& f) { f.resize(tablesEnd(f) - 1); },
         "past the end of the file"},
        {"cut inside the directory", [](std::string& f) { f.resize(40); }, "table directory runs past"},
        {"not a font", [](std::string& f) { f.replace(0, 4, "PK\3\4"); }, "not a TrueType font"},
        {"a CFF font", [](std::string& f) { f.replace(0, 4, "OTTO"); }, "CFF"},
        {"no glyf table", [&](std::string& f) { f.replace(record(f, "glyf"), 4, "xxxx"); }, "has no glyf table"},
        {"a table beyond the file",
         [&](std::string& f) { put32(f, record(f, "cmap") + 8, static_cast<uint32_t>(f.size())); },
         "table cmap lies past"},
        {"a length that wraps",
         [&](std::string& f) { put32(f, record(f, "head") + 12, 0xFFFFFFF0u); }, "table head lies past"},
        {"glyph locations beyond glyf",
         [&](std::string& f) { put32(f, record(f, "glyf") + 12, 16); }, "past the end of the glyf table"},
        {"a character map beyond cmap",
         [&](std::string& f) {
             // Encoding records start 4 bytes into cmap, and each keeps the offset of its map in
             // its last 4 bytes. So cmap + 4 + 4 is the offset field of the first record.
             const size_t cmap = u32(f, record(f, "cmap") + 8);
             put32(f, cmap + 4 + 4, 0x7FFFFFFF);
         },
         "character map lies past"},
    };
    for (const Case& c : cases) {
        std::string font = good;
        c.damage(font);
        const std::string reason = check(font);
        // An accepted font gives an empty reason, in which no text is found, so wrongly passing a
        // damaged font fails here as well.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// Where a table starts, and its length field in the directory.
size_t tableAt(const std::string& font, const char* tag) { return u32(font, record(font, tag) + 8); }
// This is the position of the field in the file, not the length itself, so it can be handed
// straight to put32.
size_t lengthField(const std::string& font, const char* tag) { return record(font, tag) + 12; }
uint32_t glyphCount(const std::string& f) { return u16(f, tableAt(f, "maxp") + 4); }
uint32_t longMetrics(const std::string& f) { return u16(f, tableAt(f, "hhea") + 34); }
// The first character map of format 4 (searched by segments).
size_t segmentMap(const std::string& f) {
    // The map count is at +2 and the 8-byte records follow from +4. The offset in a record counts
    // from the start of cmap, not of the file, hence the added cmap.
    const size_t cmap = tableAt(f, "cmap");
    for (uint32_t m = 0; m < u16(f, cmap + 2); ++m) {
        const size_t at = cmap + u32(f, cmap + 4 + 8 * m + 4);
        if (u16(f, at) == 4) return at;
    }
    return std::string::npos;
}

// The tables the renderer reads by the counts other tables give: each count
// or length one step out of line is refused with its reason.
TEST(FontCheck, TablesThatDisagreeOnTheirCountsAreRefused) {
    const std::string good = readAsset("font/DejaVuSans.ttf");
    ASSERT_FALSE(good.empty());
    ASSERT_NE(segmentMap(good), std::string::npos) << "the bundled font searches by segments";
    // The format field at byte 50 of head tells the size of a loca entry: 0 means 2 bytes,
    // otherwise 4. loca needs one entry more than there are glyphs, so glyphCount times this size
    // is exactly one entry short.
    const uint32_t locEntry = u16(good, tableAt(good, "head") + 50) ? 4 : 2;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"numberOfHMetrics 0", [](std::string& f) { put16(f, tableAt(f, "hhea") + 34, 0); },
         "the hhea table gives a bad metrics count"},
        {"more metrics than glyphs",
         [](std::string& f) { put16(f, tableAt(f, "hhea") + 34, glyphCount(f) + 1); },
         "the hhea table gives a bad metrics count"},
        {"loca one entry short",
         [&](std::string& f) { put32(f, lengthField(f, "loca"), glyphCount(f) * locEntry); },
         "the loca table is shorter than the glyph count needs"},
        {"hmtx one short metric short",
         [](std::string& f) {
             // Long metrics take 4 bytes, and the glyphs after them 2 bytes each. With 100 glyphs
             // and 90 long metrics the table needs 360 + 20 = 380 bytes, and this writes 378.
             put32(f, lengthField(f, "hmtx"), 4 * longMetrics(f) + 2 * (glyphCount(f) - longMetrics(f)) - 2);
         },
         "the hmtx table is shorter than the glyph count needs"},
        {"hhea one byte short", [](std::string& f) { put32(f, lengthField(f, "hhea"), 35); },
         "the hhea table is too short"},
        {"maxp one byte short", [](std::string& f) { put32(f, lengthField(f, "maxp"), 5); },
         "the maxp table is too short"},
        {"no glyphs", [](std::string& f) { put16(f, tableAt(f, "maxp") + 4, 0); }, "the font has no glyphs"},
        {"head one byte short", [](std::string& f) { put32(f, lengthField(f, "head"), 53); },
         "the head table is too short"},
        {"an unknown location format", [](std::string& f) { put16(f, tableAt(f, "head") + 50, 2); },
         "unknown glyph location format"},
        {"cmap without its record count", [](std::string& f) { put32(f, lengthField(f, "cmap"), 3); },
         "the cmap table is too short"},
        {"more segments than the map holds",
         [](std::string& f) {
             const size_t at = segmentMap(f);
             // The field at +6 holds twice the segment count, and the map takes 16 bytes plus 4
             // for each unit of that field. In a map of 116 bytes at most 25 units fit; this adds
             // 2 * 26 = 52, which is too many whatever was there before. The factor 2 keeps the
             // field even.
             put16(f, at + 6, u16(f, at + 6) + 2 * ((u16(f, at + 2) - 16) / 4 + 1));
         },
         "a character map's segments run past its end"},
    };
    for (const Case& c : cases) {
        std::string font = good;
        c.damage(font);
        const std::string reason = check(font);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

class FontFileTest : public UiTest {};

TEST_F(FontFileTest, ACutFontDrawsNoTextAndIsReportedOnce) {
    std::string font = readAsset("font/DejaVuSans.ttf");
    font.resize(font.size() / 2);
    // The bare name has to end up in the writable folder, because the text field is given the full
    // path below.
    ASSERT_TRUE(platform->director().files().writeFile("cut.ttf", font));
    const std::string path = platform->writableDir() + "/cut.ttf";
    auto t = ui::TextField::create();
    t->setFont(path);
    t->setText("Score 1234567890 abcdefghijklmnopqrstuvwxyz");
    root->addChild(t);
    // Two frames are drawn so that a field which tried the font again on each draw would report it
    // twice and fail the count.
    for (int i = 0; i < 2; ++i) platform->frame();
    EXPECT_EQ(t->texture(), nullptr);
    // Only errors that hold both the path and the reason are counted, so unrelated messages don't
    // disturb the expected one.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [&](const std::string& e) {
                                return e.find(path) != std::string::npos &&
                                       e.find("past the end") != std::string::npos;
                            }),
              1);
}

}  // namespace
