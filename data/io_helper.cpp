// IOHelper: little-endian readers that stop at the end of the file.
#include "data/io_helper.h"

#include <cstdint>

namespace {
// Bytes read per step of a text, so a huge stated length never allocates
// more than the file really holds plus one chunk.
constexpr size_t kChunk = 4096;
}  // namespace

int IOHelper::readInt(std::FILE* file) {
    if (!file) return 0;
    unsigned char b[4];
    if (std::fread(b, 1, 4, file) != 4) return 0;
    uint32_t v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return static_cast<int32_t>(v);
}

bool IOHelper::readBool(std::FILE* file) {
    if (!file) return false;
    unsigned char b = 0;
    if (std::fread(&b, 1, 1, file) != 1) return false;
    return b != 0;
}

std::string IOHelper::readUTF8String(std::FILE* file) {
    const int n = readInt(file);
    if (n <= 0) return "";  // -1 is the empty text; other negatives carry nothing
    std::string bytes;
    size_t left = static_cast<size_t>(n);
    char chunk[kChunk];
    while (left > 0) {
        size_t want = left < kChunk ? left : kChunk;
        size_t got = std::fread(chunk, 1, want, file);
        bytes.append(chunk, got);
        left -= got;
        if (got < want) break;  // end of file
    }
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    return bytes;
}
