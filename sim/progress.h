// The progress bar of a long run, on standard error:
//   [##########----------]  50%  5000/10000 games  2.1 s
// redrawn in place a few times a second by a thread of its own while the run
// goes, and left on its last state with a line break when it stops. Drawn only
// when standard error is a terminal, so logs and pipes stay clean.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace sim {

// One state of the bar (no line break).
std::string progressLine(long done, long total, double seconds, int width = 30);

class ProgressBar {
public:
    // Reads `done` until stop(); draws on `out` only when `draw` is true.
    ProgressBar(const std::atomic<long>& done, long total, std::FILE* out, bool draw);
    ~ProgressBar();
    void stop();

private:
    void loop();
    void drawNow(bool last);

    const std::atomic<long>& done_;
    long total_;
    std::FILE* out_;
    bool draw_;
    double start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sim
