// Decimal numbers from text, the same on every platform: [-]digits[.digits]
// [e[+-]digits] (".5" and "5." too), the whole text and nothing else (no
// spaces, no "+", no hex, no "inf" or "nan"). std::from_chars does this for
// floating point only where the C++ library has it (not in emscripten's).
#pragma once

#include <string_view>

namespace engine {

// False (out untouched) when the text is not such a number or is out of range.
bool parseDecimal(std::string_view text, double& out);
bool parseDecimal(std::string_view text, float& out);

}  // namespace engine
