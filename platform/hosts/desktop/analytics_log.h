// The desktop host's analytics: every trackEvent, track, share, rate and
// onQuit call appended as one JSON line to "analytics.jsonl" in the data
// folder, so a session's events can be read back (jq, tests):
//   {"time_ms":1712345678123,"call":"trackEvent","name":"round_1","value":"default,default"}
//   {"time_ms":1712345678200,"call":"track","name":"pause_click"}
//   {"time_ms":1712345678300,"call":"share"}
//
// Owns: the file and the JSON text escaping (quotes, backslashes, control
// characters; bytes that are not UTF-8 become U+FFFD, so every line parses).
// A file that cannot be opened is a logged error; the call is dropped.
// Main thread only.
#pragma once

#include <functional>
#include <string>

namespace desktop_host {

// A JSON string literal (with its quotes) for any bytes.
std::string jsonQuote(const std::string& text);

class AnalyticsLog {
public:
    using Sink = std::function<void(const std::string& line)>;
    // `path`: the file to append to; with a sink, lines go there instead.
    explicit AnalyticsLog(std::string path, Sink sink = nullptr)
        : path_(std::move(path)), sink_(std::move(sink)) {}
    const std::string& path() const { return path_; }

    // Appends {"time_ms":..,"call":call[,"name":name][,"value":value]}.
    // A null name or value leaves that field out.
    bool append(const std::string& call, const std::string* name, const std::string* value);

private:
    std::string path_;
    Sink sink_;
};

}  // namespace desktop_host
