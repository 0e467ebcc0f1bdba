// The data store's map texts ("prop", "score", "cache_data", "rate"): any
// stored text loads to a map, and what the store writes back reads as the
// same map again.
#include <cstdint>
#include <string>

#include "data/data_util.h"
#include "data/tools.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto map = DataUtil::textToMap(text, "cache_data");
    for (const auto& [k, v] : map) PT_FUZZ_CHECK(!k.empty() && !v.empty());
    PT_FUZZ_CHECK(DataUtil::textToMap(DataUtil::mapToText(map), "cache_data") == map);

    const auto numbers = DataUtil::textToIntMap(text, "prop");
    PT_FUZZ_CHECK(DataUtil::textToIntMap(DataUtil::mapToText(numbers), "prop") == numbers);

    for (const std::string& piece : Tools::split(text, ",_")) {
        PT_FUZZ_CHECK(!piece.empty());
        PT_FUZZ_CHECK(piece.find_first_of(",_") == std::string::npos);
        if (auto n = Tools::parseInt(piece)) PT_FUZZ_CHECK(Tools::parseInt(std::to_string(*n)) == n);
    }
    return 0;
}
