// Tools: text splitting and the injectable clock.
#include "data/tools.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/engine/log.h"

namespace {
// Splits text, parses and clamps numbers, and tells the time. The replaceable clock is a
// function-local static, so it is constructed before its first use, whichever caller comes first.
// now() consults it and getMorningTime() starts from now(), so a replaced clock moves the start of
// today as well.
Tools::Clock& clockHook() {
    static Tools::Clock hook;
    return hook;
}
}  // namespace

std::vector<std::string> Tools::split(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        // Steps over the delimiter, or past the end after the last piece, which stops the loop.
        // "a,,b" split at "," gives "a" from 0, nothing from 2, then "b" from 3.
        start = end + 1;
    }
    return pieces;
}

std::time_t Tools::now() {
    const Clock& hook = clockHook();
    return hook ? hook() : std::time(nullptr);
}

void Tools::setClock(Clock clock) { clockHook() = std::move(clock); }

unsigned Tools::getMorningTime() {
    std::time_t t = now();
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        PT_LOGE("Tools", "getMorningTime: local time of %lld cannot be computed", static_cast<long long>(t));
        return 0;
    }
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Let mktime decide whether daylight saving applies at midnight: copying
    // it from now would put the result an hour off on a changeover day.
    local.tm_isdst = -1;
    std::time_t morning = std::mktime(&local);
    // -1 is mktime's failure value, and a midnight before 1970 would wrap to a huge unsigned.
    if (morning == static_cast<std::time_t>(-1) || morning < 0) {
        PT_LOGE("Tools", "getMorningTime: midnight before %lld cannot be computed", static_cast<long long>(t));
        return 0;
    }
    return static_cast<unsigned>(morning);
}

namespace {
template <class T>
std::optional<T> parseWhole(const std::string& text) {
    T v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, v);
    // from_chars stops quietly at the first character it cannot use: "12a" yields 12 with end at
    // 'a', so only end == last proves the whole text was a number. A value too large for T sets
    // ec.
    if (text.empty() || ec != std::errc() || end != last) return std::nullopt;
    return v;
}
}  // namespace

std::optional<int> Tools::parseInt(const std::string& text) { return parseWhole<int>(text); }
std::optional<long long> Tools::parseLong(const std::string& text) { return parseWhole<long long>(text); }

int Tools::saturate(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}
