// Script line parsing.
#include "platform/automation/script.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/engine/decimal.h"

namespace automation {
namespace {

// Turns one line of text into a Command, an error message, or neither when the line is blank or a
// comment. The comment is cut first, then the ends are trimmed and the body is split into words;
// the first word picks a branch that checks the word count before it reads any argument. The words
// are views into the caller's text, so whatever a Command keeps is copied into its own strings and
// numbers. framesFor() handles the time side, turning parsed seconds into whole frames.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Drops a trailing comment: a '#' at the start or after a space.
std::string_view stripComment(std::string_view s) {
    // Needing a space before '#' leaves it usable inside a word: "dump a#b" keeps a#b whole, while
    // "wait 1 # note" is cut to "wait 1 ".
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || isSpace(s[i - 1]))) return s.substr(0, i);
    return s;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !isSpace(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

bool toNumber(std::string_view w, double& out) {
    if (!w.empty() && w.front() == '+') w.remove_prefix(1);
    return engine::parseDecimal(w, out);
}

// The whole word must be the number: for "1x" from_chars stops at the x, so end falls short of the
// word's end. A value too large for int sets ec, and "-1" parses but fails the last test.
bool toTouchId(std::string_view w, int& out) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size() && out >= 0;
}

// The longest wait or drag a script may ask for: a day. Beyond it a time is
// surely a mistake, and a huge one would overflow the frame count.
constexpr double kMaxSeconds = 24 * 60 * 60;

// The upper limit of 86400 s comes to 5184000 frames, which fits a long. NaN fails the comparisons
// and is refused too.
bool toSeconds(std::string_view w, double& out) { return toNumber(w, out) && out >= 0 && out <= kMaxSeconds; }

ParsedLine fail(std::string message) {
    ParsedLine p;
    p.error = std::move(message);
    return p;
}

std::string quoted(std::string_view w) {
    std::string q;
    q.reserve(w.size() + 2);
    q += '\'';
    q.append(w);
    q += '\'';
    return q;
}

}  // namespace

long framesFor(double seconds) {
    // Written as a negated test so that NaN also gives 0 and never reaches lround.
    if (!(seconds > 0)) return 0;
    // 1.5 s gives 90 frames. 0.001 s is 0.06 of a frame, which rounds to 0 and is then lifted to
    // 1.
    return std::max(1L, std::lround(seconds * 60.0));
}

ParsedLine parseLine(std::string_view text, int line) {
    std::string_view body = trim(stripComment(text));
    // This result is ok() and has no command, which callers must tell apart from an error.
    if (body.empty()) return {};
    const auto w = words(body);
    const std::string_view name = w[0];
    // Everything after the command word, for file names with spaces.
    const std::string_view rest = trim(body.substr(name.size()));

    Command c;
    c.line = line;
    // Reads w[at] and w[at + 1] without a range check, so each caller tests w.size() first and
    // relies on || stopping there.
    auto point = [&](size_t at, engine::Vec2& p) {
        double x, y;
        if (!toNumber(w[at], x) || !toNumber(w[at + 1], y)) return false;
        p = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    };

    if (name == "wait") {
        c.kind = Command::Kind::Wait;
        if (w.size() != 2 || !toSeconds(w[1], c.seconds))
            return fail("wait takes one number of seconds (0 to 86400), e.g. 'wait 1.5'");
    } else if (name == "tap") {
        c.kind = Command::Kind::Tap;
        // A lone "@" fails the length test and ends in the usage error below. The name is a single
        // word, so one with spaces cannot be given here.
        if (w.size() == 2 && w[1].size() > 1 && w[1][0] == '@') {
            c.target = std::string(w[1].substr(1));
        } else if (w.size() != 3 || !point(1, c.from)) {
            return fail("tap takes X Y in design units or @name, e.g. 'tap 360 640'");
        }
    } else if (name == "drag") {
        c.kind = Command::Kind::Drag;
        if (w.size() != 6 || !point(1, c.from) || !point(3, c.to) || !toSeconds(w[5], c.seconds))
            return fail("drag takes X1 Y1 X2 Y2 SECONDS (0 to 86400), e.g. 'drag 100 1100 300 600 0.5'");
    } else if (name == "down" || name == "move" || name == "up") {
        c.kind = name == "down" ? Command::Kind::Down
                 : name == "move" ? Command::Kind::Move
                                  : Command::Kind::Up;
        if (w.size() != 4 || !toTouchId(w[1], c.touchId) || !point(2, c.from))
            return fail(std::string(name) + " takes a touch ID (0 or more) and X Y, e.g. '" +
                        std::string(name) + " 1 360 640'");
    } else if (name == "key") {
        c.kind = Command::Kind::Key;
        if (w.size() != 2) return fail("key takes one key name: back");
        if (w[1] == "back")
            c.key = engine::KeyCode::Back;
        else
            return fail("unknown key " + quoted(w[1]) + " (known: back)");
    } else if (name == "background" || name == "foreground" || name == "quit") {
        c.kind = name == "background" ? Command::Kind::Background
                 : name == "foreground" ? Command::Kind::Foreground
                                        : Command::Kind::Quit;
        if (w.size() != 1) return fail(std::string(name) + " takes nothing after it");
    } else if (name == "screenshot") {
        c.kind = Command::Kind::Screenshot;
        if (rest.empty()) return fail("screenshot takes a FILE, e.g. 'screenshot shot.png'");
        // Taken from rest and not from w[1], so "screenshot my shot.png" keeps the space in its
        // file name.
        c.file = std::string(rest);
    } else if (name == "dump") {
        c.kind = Command::Kind::Dump;
        c.file = std::string(rest);
    } else {
        return fail("unknown command " + quoted(name));
    }
    ParsedLine p;
    p.command = std::move(c);
    return p;
}

}  // namespace automation
