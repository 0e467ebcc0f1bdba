// Decimal parsing: the grammar checked here, the conversion by strtod.
#include "platform/engine/decimal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Stricter than strtod, which would also take leading spaces, a plus sign, hex, inf and nan. "5."
// and ".5" pass, but "." and "1e" fail for want of digits.
bool wellFormed(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp = 0;
        while (i < s.size() && digit(s[i])) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == s.size();
}

}  // namespace

bool parseDecimal(std::string_view text, double& out) {
    if (!wellFormed(text)) return false;
    // strtod needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
    // A result too small for full precision is refused, but one that underflows to zero, such as
    // 1e-400, is accepted as 0.
    if (errno == ERANGE && v != 0) return false;
    out = v;
    return true;
}

bool parseDecimal(std::string_view text, float& out) {
    double d = 0;
    if (!parseDecimal(text, d)) return false;
    const float f = static_cast<float>(d);
    // 1e39 is finite as a double but too large for a float, so it is refused here and out stays
    // unchanged.
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

}  // namespace engine
