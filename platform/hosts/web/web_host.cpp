// The web host: the desktop host's handlers with the page's configuration.
#include "platform/hosts/web/web_host.h"

#include <regex>
#include <set>

#include "platform/hosts/desktop/analytics_log.h"
#include "platform/hosts/desktop/desktop_host.h"

namespace web_host {
namespace {

// The page's own options, not remote values.
const std::set<std::string>& pageOptions() {
    static const std::set<std::string> names{"seed", "automate", "config"};
    return names;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 marks a character that is no hex digit; unescape() tests for it before it combines two
    // digits.
    return -1;
}

// application/x-www-form-urlencoded: "+" is a space, "%XX" a byte; a "%"
// without two hex digits stays as it is.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a literal "+". The output is not scanned again, so
            // this "+" does not turn into a space; "%zz" fails the test above and is copied
            // unchanged.
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A JSON number as it stands ("12", "-0.5", "1e3"; not "012", "+1", ".5").
bool isJsonNumber(const std::string& s) {
    // Built once, on first use. regex_match needs the whole text to fit, so "12px" is no number;
    // queryToJson() relies on this when it writes a value without quotes.
    static const std::regex number(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
    return std::regex_match(s, number);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& query) {
    const std::string q = !query.empty() && query[0] == '?' ? query.substr(1) : query;
    std::vector<std::pair<std::string, std::string>> out;
    std::set<std::string> seen;
    size_t start = 0;
    while (start < q.size()) {
        size_t end = q.find('&', start);
        if (end == std::string::npos) end = q.size();
        const std::string pair = q.substr(start, end - start);
        start = end + 1;
        const size_t eq = pair.find('=');
        // The split at "&" and at the first "=" comes before unescaping, so "%26" and "%3D" stay
        // part of the text, and "a=b=c" gives the value "b=c". Without "=", eq is npos and substr
        // takes the whole pair.
        std::string key = unescape(pair.substr(0, eq));
        // Repeats are judged on the unescaped key, so "a=1&%61=2" keeps only the first pair. Empty
        // pieces, as in "a=1&&b=2", are dropped here too.
        if (key.empty() || !seen.insert(key).second) continue;
        out.emplace_back(std::move(key), eq == std::string::npos ? "" : unescape(pair.substr(eq + 1)));
    }
    return out;
}

std::string queryToJson(const std::string& query) {
    std::string json = "{";
    for (const auto& [key, value] : parseQuery(query)) {
        // Skipped before the comma is written, so a page option leaves no stray separator. A size
        // above 1 means that a member already follows the "{".
        if (pageOptions().count(key)) continue;
        if (json.size() > 1) json += ',';
        json += desktop_host::jsonQuote(key) + ':';
        // "?n=5&on=true&code=012&seed=7" becomes {"n":5,"on":true,"code":"012"}: the leading zero
        // makes 012 a text, and seed is left out.
        json += value == "true" || value == "false" || isJsonNumber(value) ? value : desktop_host::jsonQuote(value);
    }
    return json + "}";
}

bool install(const Options& o) {
    desktop_host::Options d;
    d.configFile = o.configFile;
    // With an empty query this is "{}", so the text handed on is a JSON object even when the page
    // has no options.
    d.configText = queryToJson(o.query);
    d.configTextSource = "the page's query string";
    d.analyticsSink = o.analyticsSink;
    d.onQuit = o.onQuit;
    d.share = o.share;
    d.overlays = o.overlays;
    d.askBeforeQuit = false;  // the page says it has saved and goes on when tapped
    d.resultThreads = false;
    return desktop_host::install(d);
}

void uninstall() { desktop_host::uninstall(); }

}  // namespace web_host
