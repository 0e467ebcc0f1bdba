// Record files: the binary readers never read past the bytes there are, and
// a text is never longer than the file that holds it.
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/io_helper.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the order of reads; the rest is the file.
    const uint8_t plan = data[0];
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (!file) return 0;
    for (int step = 0; step < 64 && !std::feof(file); ++step) {
        switch ((plan >> (2 * (step % 4))) & 3) {
            case 0: IOHelper::readInt(file); break;
            case 1: IOHelper::readBool(file); break;
            default: {
                const long before = std::ftell(file);
                const std::string s = IOHelper::readUTF8String(file);
                PT_FUZZ_CHECK(s.size() <= size - 1);
                PT_FUZZ_CHECK(s.find('\0') == std::string::npos);
                PT_FUZZ_CHECK(std::ftell(file) >= before);
                break;
            }
        }
    }
    std::fclose(file);
    return 0;
}
