// The data folder of an automated run (no --data-dir): a fresh folder
// "puzzletessra-XXXXXX" in the system's temporary folder, removed when the
// run ends, also when it dies of a fatal signal (an abort, such as an
// uncaught std::bad_alloc, or a crash), and folders of that naming that are
// more than a day old (left by a run killed outright) are removed when the
// next one is made.
//
// SIGINT and SIGTERM are not taken: SDL turns them into a quit, and the run
// ends normally. One folder per process. Main thread only, but for the
// signal handler, which uses only async-signal-safe calls.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace sdl {

class TemporaryDataDir {
public:
    // Makes the folder under `base` (the system's temporary folder when
    // empty) after removing stale ones there; empty() when it cannot.
    explicit TemporaryDataDir(const std::filesystem::path& base = {});
    ~TemporaryDataDir();
    TemporaryDataDir(const TemporaryDataDir&) = delete;
    TemporaryDataDir& operator=(const TemporaryDataDir&) = delete;

    bool empty() const { return path_.empty(); }
    const std::string& path() const { return path_; }
    // Removes the folder now (and stops watching for fatal signals).
    void remove();

private:
    std::string path_;
};

// Removes the folders "puzzletessra-XXXXXX" (six letters or digits) of this
// user under `base` whose newest entry is older than `age`; returns how many.
int removeStaleTemporaryDataDirs(const std::filesystem::path& base, std::chrono::seconds age);

}  // namespace sdl
