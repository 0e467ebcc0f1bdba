// Test helper: collects the engine's log lines while it lives.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/log.h"

class LogCapture {
public:
    LogCapture() {
        engine::log::setSink([this](engine::log::Level, const std::string&, const std::string& message) {
            lines.push_back(message);
        });
    }
    ~LogCapture() { engine::log::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // Whether some line contains every one of the pieces.
    bool anyContains(std::initializer_list<std::string> pieces) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return std::all_of(pieces.begin(), pieces.end(),
                               [&](const std::string& p) { return l.find(p) != std::string::npos; });
        });
    }

    std::vector<std::string> lines;
};
