// checkTrueType: bounds of the table directory and of the tables the text
// renderer reads, all in 64-bit arithmetic so no sum can wrap.
#include "platform/ui/font_check.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace ui {
namespace {

// Checks a TrueType font image held in memory from its header inward and returns the first problem
// as text, or an empty string. Bytes gives range tests and big-endian reads; the reads do no
// checking themselves, so each one relies on an earlier has() or length test. The directory loop
// fills one Table per needed tag, and the later steps measure glyph locations, metrics and
// character maps against those lengths. The order matters: the glyph count from maxp must be known
// before loca, hhea and hmtx are judged.
struct Table {
    uint64_t offset = 0, length = 0;
    bool found = false;
};

class Bytes {
public:
    Bytes(const unsigned char* d, uint64_t n) : d_(d), n_(n) {}
    // Comparing count with the room left after `at` avoids forming at + count; the first test
    // keeps n_ - at from going below zero.
    bool has(uint64_t at, uint64_t count) const { return at <= n_ && count <= n_ - at; }
    uint32_t u16(uint64_t at) const { return static_cast<uint32_t>(d_[at] << 8 | d_[at + 1]); }
    uint32_t u32(uint64_t at) const { return u16(at) << 16 | u16(at + 2); }
    bool tagIs(uint64_t at, const char* tag) const { return std::memcmp(d_ + at, tag, 4) == 0; }

private:
    const unsigned char* d_;
    uint64_t n_;
};

}  // namespace

std::string checkTrueType(const unsigned char* data, size_t size) {
    const Bytes b(data, size);
    // Twelve bytes cover the version, the table count and the search fields, so the fixed reads
    // below stay inside the data.
    if (!data || !b.has(0, 12)) return "shorter than a font header";
    const uint32_t version = b.u32(0);
    if (version != 0x00010000 && !b.tagIs(0, "true"))
        return b.tagIs(0, "OTTO") ? "a CFF-outline font, not TrueType" : "not a TrueType font";
    const uint32_t numTables = b.u16(4);
    // Each directory record takes 16 bytes: 5 tables need 80 bytes after the header, so at least
    // 92 in total.
    if (!b.has(12, uint64_t{16} * numTables)) return "the table directory runs past the end of the file";

    // The order here must match the references bound to tables[0] to tables[6] below.
    const char* needed[] = {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp"};
    Table tables[std::size(needed)];
    for (uint32_t i = 0; i < numTables; ++i) {
        const uint64_t rec = 12 + uint64_t{16} * i;
        const uint64_t offset = b.u32(rec + 8), length = b.u32(rec + 12);
        // Applies to every record, even for tables not in the needed list, and comes before any
        // table is used.
        if (!b.has(offset, length)) {
            return "table " + std::string(reinterpret_cast<const char*>(data) + rec, 4) +
                   " lies past the end of the file";
        }
        for (size_t k = 0; k < std::size(needed); ++k) {
            // With duplicate tags the first record wins.
            if (b.tagIs(rec, needed[k]) && !tables[k].found) tables[k] = {offset, length, true};
        }
    }
    for (size_t k = 0; k < std::size(needed); ++k)
        if (!tables[k].found) return std::string("has no ") + needed[k] + " table";
    const Table &cmap = tables[0], &glyf = tables[1], &head = tables[2], &hhea = tables[3], &hmtx = tables[4],
                &loca = tables[5], &maxp = tables[6];

    if (head.length < 54) return "the head table is too short";
    const uint32_t locFormat = b.u16(head.offset + 50);
    if (locFormat > 1) return "the head table gives an unknown glyph location format";
    if (maxp.length < 6) return "the maxp table is too short";
    const uint64_t glyphs = b.u16(maxp.offset + 4);
    if (glyphs == 0) return "the font has no glyphs";

    // Glyph locations: one more entry than glyphs, each inside glyf.
    const uint64_t entry = locFormat ? 4 : 2;
    // With 3 glyphs and the short format this needs (3 + 1) * 2 = 8 bytes.
    if (loca.length < (glyphs + 1) * entry) return "the loca table is shorter than the glyph count needs";
    for (uint64_t g = 0; g <= glyphs; ++g) {
        const uint64_t at = loca.offset + g * entry;
        // The short format stores half the offset, so a stored 100 means byte 200.
        const uint64_t where = locFormat ? b.u32(at) : uint64_t{b.u16(at)} * 2;
        if (where > glyf.length) return "glyph " + std::to_string(g) + " lies past the end of the glyf table";
    }

    if (hhea.length < 36) return "the hhea table is too short";
    const uint64_t longMetrics = b.u16(hhea.offset + 34);
    // The upper limit also keeps glyphs - longMetrics below from wrapping.
    if (longMetrics == 0 || longMetrics > glyphs) return "the hhea table gives a bad metrics count";
    // Long entries take 4 bytes and the remaining glyphs 2 each: 10 glyphs with 4 long entries
    // need 16 + 12 = 28.
    if (hmtx.length < 4 * longMetrics + 2 * (glyphs - longMetrics))
        return "the hmtx table is shorter than the glyph count needs";

    // Character maps: every encoding record's subtable inside cmap.
    if (cmap.length < 4) return "the cmap table is too short";
    const uint64_t maps = b.u16(cmap.offset + 2);
    if (cmap.length < 4 + 8 * maps) return "the cmap table's records run past its end";
    for (uint64_t m = 0; m < maps; ++m) {
        const uint64_t sub = b.u32(cmap.offset + 4 + 8 * m + 4);
        // Eight bytes reach the end of the length field in each layout read below.
        if (sub + 8 > cmap.length) return "a character map lies past the end of the cmap table";
        const uint64_t at = cmap.offset + sub;
        const uint32_t format = b.u16(at);
        // The length is 32-bit at +2 in format 14, 32-bit at +4 from format 8 up, and 16-bit at +2
        // otherwise.
        const uint64_t length = format == 14 ? b.u32(at + 2) : format >= 8 ? b.u32(at + 4) : b.u16(at + 2);
        if (sub + length > cmap.length) return "a character map runs past the end of the cmap table";
        // The two maps the renderer searches by segment and by group.
        if (format == 4 && (length < 14 || 16 + 4 * uint64_t{b.u16(at + 6)} > length))
            return "a character map's segments run past its end";
        // The header is 16 bytes and each group 12, so 2 groups need 40. Testing length < 16 first
        // keeps the read of the group count inside the subtable.
        if (format == 12 && (length < 16 || 16 + 12 * uint64_t{b.u32(at + 12)} > length))
            return "a character map's groups run past its end";
    }
    return {};
}

}  // namespace ui
