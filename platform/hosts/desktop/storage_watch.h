// StorageWatch: what the red storage line says, for every host that shows
// one (the desktop and browser hosts' banner, the Java host's game). The line
// is the warning the program gave at start (a folder that cannot be written:
// nothing is ever kept), else the store's own while its saves fail, "" while
// saving works. While saves fail they are tried again once a second, so a
// freed disk or a released lock is noticed without waiting for the game's
// next save; the log says when the line comes and when it goes.
// Main thread only; owns no store (the director's is asked at each update).
#pragma once

#include <string>

namespace engine {
class KeyValueStore;
}

namespace desktop_host {

class StorageWatch {
public:
    explicit StorageWatch(std::string startWarning = "", const char* logTag = "storage");

    // The line now, from the start warning and the store's health.
    std::string currentLine(const engine::KeyValueStore& store) const;
    // Lets dt seconds pass: retries failed saves once a second, logs a change
    // of line; returns the line to show.
    const std::string& update(engine::KeyValueStore& store, float dt);

private:
    std::string startWarning_;
    const char* logTag_;
    std::string line_;        // the line last shown and logged
    float sinceRetry_ = 0;    // seconds of failing since the last retry
};

}  // namespace desktop_host
