/*
 * Parses JNI signature text into parameter and result types and compares them with the types
 * Values actually hold. parseSignature steps through the text with readType, which moves a shared
 * position past each type it accepts. typeOf gives the matching type of a Value, and
 * argumentsMatch sets the two side by side.
 */
#include "platform/javabridge/signature.h"

namespace javabridge {

namespace {

constexpr std::string_view kStringType = "Ljava/lang/String;";

// Reads one type at pos; advances pos past it.
std::optional<JType> readType(std::string_view sig, size_t& pos) {
    if (pos >= sig.size()) return std::nullopt;
    switch (sig[pos]) {
        case 'Z': ++pos; return JType::Boolean;
        case 'I': ++pos; return JType::Int;
        case 'D': ++pos; return JType::Double;
        case 'V': ++pos; return JType::Void;
        case 'L':
            // String is the only class carried; on any other the position stays put and parsing
            // fails.
            if (sig.substr(pos, kStringType.size()) == kStringType) {
                pos += kStringType.size();
                return JType::String;
            }
            return std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace

// For "(Ljava/lang/String;I)V" the loop collects String and Int, stops at ")", and the remaining V
// becomes the result.
std::optional<Signature> parseSignature(std::string_view sig) {
    if (sig.empty() || sig[0] != '(') return std::nullopt;
    Signature out;
    size_t pos = 1;
    while (pos < sig.size() && sig[pos] != ')') {
        auto t = readType(sig, pos);
        if (!t || *t == JType::Void) return std::nullopt;
        out.params.push_back(*t);
    }
    if (pos >= sig.size()) return std::nullopt;  // no ')'
    ++pos;
    auto result = readType(sig, pos);
    // "(I)" fails because no result type follows, "()VI" because text is left over.
    if (!result || pos != sig.size()) return std::nullopt;
    out.result = *result;
    return out;
}

JType typeOf(const Value& v) {
    // The indexes follow the order of Value's alternatives, so a change there must be repeated
    // here; a new alternative would otherwise read as String.
    switch (v.index()) {
        case 0: return JType::Void;
        case 1: return JType::Boolean;
        case 2: return JType::Int;
        case 3: return JType::Double;
        default: return JType::String;
    }
}

const char* typeName(JType t) {
    switch (t) {
        case JType::Void: return "void";
        case JType::Boolean: return "boolean";
        case JType::Int: return "int";
        case JType::Double: return "double";
        case JType::String: return "String";
    }
    return "?";
}

// Types must be equal, with no conversion: an int does not fit a D parameter.
bool argumentsMatch(const Signature& sig, const std::vector<Value>& args) {
    if (args.size() != sig.params.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (typeOf(args[i]) != sig.params[i]) return false;
    return true;
}

}  // namespace javabridge
