// Automation script lines: every line parses to a command, nothing, or an
// error; commands carry times and touch ids the runner can use.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/automation/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int line = 1;
    for (size_t start = 0; start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const automation::ParsedLine p = automation::parseLine(text.substr(start, end - start), line);
        PT_FUZZ_CHECK(p.ok() || !p.command);
        if (p.command) {
            const automation::Command& c = *p.command;
            PT_FUZZ_CHECK(c.line == line);
            PT_FUZZ_CHECK(std::isfinite(c.seconds) && c.seconds >= 0 && c.seconds <= 86400);
            PT_FUZZ_CHECK(automation::framesFor(c.seconds) >= 0 && automation::framesFor(c.seconds) <= 86400L * 60);
            PT_FUZZ_CHECK(c.touchId >= 0);
            PT_FUZZ_CHECK(std::isfinite(c.from.x) || std::isinf(c.from.x));
        }
        start = end + 1;
    }
    return 0;
}
