// The browser's stand-in for the game's Java host: the desktop host's
// handlers (remote values, the simulated video overlay, toasts) set up for a
// page. Remote values come from a JSON file the page fetched
// ("host-config.json" beside index.html, or the file named by the query's
// "config") with the page's query string laid over it; analytics lines go to
// the browser's console; video results are delivered on the main thread
// (a page has no threads of ours).
//
// Query string: "?key=value&..." with URL escapes; a value "true"/"false"
// is a boolean, a decimal number a number, anything else a text. The page's
// own options "seed", "automate" and "config" are not remote values.
// Example: index.html?score_revive=0&desktop_video_available=false
//
// Lifetime as desktop_host: install() once the director exists, uninstall()
// before it goes. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace web_host {

struct Options {
    // Path of the fetched configuration file in the page's file system; ""
    // when the page has none.
    std::string configFile;
    // window.location.search, with or without its "?".
    std::string query;
    std::function<void(const std::string& line)> analyticsSink;
    std::function<void()> onQuit;
    // Shares the game's line; what the toast says (desktop_host::Options).
    std::function<std::string(const std::string& line)> share;
    bool overlays = true;
};

// The pairs of a query string ("?a=1&b=x", the "?" optional), unescaped;
// the first of a repeated key counts, a key without "=" has the value "".
std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& query);
// The remote values of a query string as a JSON object text ("{}" for none).
std::string queryToJson(const std::string& query);

// Installs the host; false when a configuration could not be used (logged,
// defaults in force for what was unusable).
bool install(const Options& options);
void uninstall();

}  // namespace web_host
