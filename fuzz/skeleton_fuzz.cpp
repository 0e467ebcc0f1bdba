// Skeleton files of our own format: any text gives data or a logged refusal.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/skeleton/skeleton_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    auto parsed = skeleton::SkeletonData::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    (void)parsed;
    return 0;
}
