// Values and method signatures of the static-method bridge: the few Java types
// the game exchanges with its host (boolean, int, double, String, void) and the
// parser for JNI method signatures such as "(Ljava/lang/String;I)V".
//
// Owns: the Value variant and signature parsing. Knows nothing of JNI itself,
// so the interface stays portable; a JNI backend maps these types onto jvalue.
// Values are plain copies; nothing here keeps references.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace javabridge {

// The result of a void method.
struct Void {
    bool operator==(const Void&) const = default;
};

// One argument or result. Text is UTF-8. Build texts from std::string (or a
// string literal: the variant's conversion rules pick std::string, not bool).
using Value = std::variant<Void, bool, int32_t, double, std::string>;

enum class JType { Void, Boolean, Int, Double, String };

struct Signature {
    std::vector<JType> params;
    JType result = JType::Void;
};

// Parses a JNI method signature limited to Z, I, D, Ljava/lang/String; and
// (for the result) V. Anything else (other types, arrays, trailing text, a
// void parameter) is not a signature the bridge can carry: nothing is returned.
std::optional<Signature> parseSignature(std::string_view sig);

JType typeOf(const Value& v);
const char* typeName(JType t);

// Whether args fit the parameter list in count and types.
bool argumentsMatch(const Signature& sig, const std::vector<Value>& args);

}  // namespace javabridge
