// Texture atlas texts: any text gives regions or a logged refusal.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/skeleton/atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    auto atlas = skeleton::Atlas::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.atlas");
    (void)atlas;
    return 0;
}
