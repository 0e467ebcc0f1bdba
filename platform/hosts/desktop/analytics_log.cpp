/*
 * Turns each analytics call into one line of JSON and passes it to the sink or appends it to the
 * file. append builds the line from fixed field names and quoted texts; jsonQuote escapes those
 * texts, asking utf8Length at each position whether a whole character can be copied. The file is
 * opened anew for each call, so no handle or buffer lives between calls.
 */
#include "platform/hosts/desktop/analytics_log.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/engine/log.h"

namespace desktop_host {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF included).
size_t utf8Length(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t n;
    uint32_t cp;
    if (c < 0x80) return 1;
    // C0 and C1 are left out because they could only begin overlong forms, so two-byte sequences
    // need no range check later.
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    // The lead byte alone doesn't settle the range: E0 80 80 decodes to 0, and F4 90 80 80 to
    // 0x110000.
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

std::string jsonQuote(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = utf8Length(text, i);
        // Skips a single byte and tries again, so a sequence cut off after E2 82 gives two
        // replacement characters and valid text after it survives.
        if (n == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(text, i, n);
            i += n;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

bool AnalyticsLog::append(const std::string& call, const std::string* name, const std::string* value) {
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    std::string line = "{\"time_ms\":" + std::to_string(now) + ",\"call\":" + jsonQuote(call);
    if (name) line += ",\"name\":" + jsonQuote(*name);
    if (value) line += ",\"value\":" + jsonQuote(*value);
    line += "}";
    // The sink gets the line without its newline, and its call counts as success.
    if (sink_) {
        sink_(line);
        return true;
    }
    line += "\n";
    // Binary mode keeps the line end a bare \n on Windows too.
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    if (!out) {
        PT_LOGE("desktop_host", "analytics file %s: cannot be opened for appending; %s dropped", path_.c_str(),
                call.c_str());
        return false;
    }
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Flushing before the test brings out errors that buffering would otherwise hide until the
    // stream closes.
    out.flush();
    if (!out) {
        PT_LOGE("desktop_host", "analytics file %s: write failed; %s dropped", path_.c_str(), call.c_str());
        return false;
    }
    return true;
}

}  // namespace desktop_host
