// Small text and clock helpers used across the game.
//
// Owns: `Tools::split` and the game's notion of "now" and "the start of
// today". Must not touch: anything stateful beyond the clock hook below.
// Lifetime: static functions only; the clock hook lives until replaced.
//
// The clock is injectable so day-boundary rules can be tested without waiting
// for midnight: `Tools::setClock(fn)` makes `Tools::now()` return fn(); an
// empty function restores the real clock. Game code that needs the current
// time or date reads it through `Tools::now()` so it follows the same clock.
// Main thread only.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Tools {
public:
    // The pieces of text between any of the delimiter characters, in order;
    // empty pieces are dropped, so leading, trailing or doubled delimiters add
    // nothing. An empty delimiter text gives the whole text as one piece.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiters);

    // A whole decimal number: an optional '-' and digits, nothing else; nothing
    // when the text is not one or the value does not fit.
    static std::optional<int> parseInt(const std::string& text);
    static std::optional<long long> parseLong(const std::string& text);

    // The nearest int to a wider value: stored counters and scores add up in
    // 64 bits and stop at the ends of int instead of wrapping.
    static int saturate(long long value);

    // Seconds since the epoch, from the injected clock or the real one.
    static std::time_t now();
    using Clock = std::function<std::time_t()>;
    static void setClock(Clock clock);

    // The start of the current local day (00:00:00 local time of now) in
    // seconds since the epoch. Daylight saving is decided for midnight itself,
    // not copied from now, so on a changeover day the result is still that
    // day's local midnight. 0 if the local time cannot be computed.
    static unsigned getMorningTime();
};
