// Test helper: collects the engine log's errors and warnings while alive.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace skeleton::testing {

// Keep just one alive at a time: the destructor sets an empty sink and does not bring back one
// that was set before.
class LogCapture {
public:
    LogCapture() {
        // The lambda writes through this, so the object must stay at its address until the
        // destructor removes the sink.
        engine::log::setSink([this](engine::log::Level level, const std::string&,
                                    const std::string& message) {
            if (level == engine::log::Level::Error) errors.push_back(message);
            if (level == engine::log::Level::Warn) warnings.push_back(message);
        });
    }
    ~LogCapture() { engine::log::setSink({}); }
    // A copy would receive no lines, and its destructor would cut off the original.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many lines of `lines` contain every one of `parts`.
    static int count(const std::vector<std::string>& lines,
                     std::initializer_list<std::string> parts) {
        int n = 0;
        for (const std::string& line : lines) {
            // Starts true, so an empty parts list matches each line. The parts may occur in any
            // order, and a line counts once however often it contains them.
            bool all = true;
            for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }
    int errorsWith(std::initializer_list<std::string> parts) const { return count(errors, parts); }
    int warningsWith(std::initializer_list<std::string> parts) const {
        return count(warnings, parts);
    }
    // Text for failure messages: errors come first, then warnings, so the order between the two
    // kinds is lost.
    std::string all() const {
        std::string s;
        for (const auto& e : errors) s += "E " + e + "\n";
        for (const auto& w : warnings) s += "W " + w + "\n";
        return s;
    }

    std::vector<std::string> errors, warnings;
};

}  // namespace skeleton::testing
