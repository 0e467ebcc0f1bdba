// The desktop host's remote-configuration file: any bytes either load or are
// refused with the defaults kept; every value the game reads stays usable.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "puzzle/remote_config.h"

using puzzle::RemoteConfig;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    RemoteConfig config;
    const bool loaded = config.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    for (const auto& d : RemoteConfig::defaults()) {
        config.getBool(d.key);
        config.getInt(d.key);
        config.getText(d.key);
        const double v = config.getDouble(d.key);
        // A refused file leaves every default as it was.
        if (!loaded) {
            const double expected = RemoteConfig().getDouble(d.key);
            PT_FUZZ_CHECK(v == expected || (std::isnan(v) && std::isnan(expected)));
        }
    }
    return 0;
}
