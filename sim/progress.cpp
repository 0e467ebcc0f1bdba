// The progress bar (progress.h).
#include "sim/progress.h"

#include <algorithm>
#include <chrono>

namespace sim {

namespace {
// Shows a counter raised elsewhere as a text bar that is redrawn in place. When drawing is on, the
// constructor starts a thread whose loop formats and prints the line about every 200 ms. stop,
// also reached from the destructor, ends that thread before printing the last line itself.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::string progressLine(long done, long total, double seconds, int width) {
    total = std::max(1L, total);
    done = std::clamp(done, 0L, total);
    // Rounds down, so the bar fills only when done equals total: 999 of 1000 at width 30 gives 29
    // marks and 99%.
    const int filled = static_cast<int>(static_cast<long long>(width) * done / total);
    const int percent = static_cast<int>(100LL * done / total);
    char tail[96];
    std::snprintf(tail, sizeof tail, "] %3d%%  %ld/%ld games  %.1f s", percent, done, total, seconds);
    // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) on a
    // literal + std::string chain in release builds.
    std::string line(1, '[');
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(width - filled), '-');
    line += tail;
    return line;
}

ProgressBar::ProgressBar(const std::atomic<long>& done, long total, std::FILE* out, bool draw)
    : done_(done), total_(total), out_(out), draw_(draw), start_(nowSeconds()) {
    if (draw_) thread_ = std::thread([this] { loop(); });
}

ProgressBar::~ProgressBar() { stop(); }

void ProgressBar::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second call, such as the destructor's after an explicit stop, must not print the final
        // line again.
        if (stopping_) return;
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined with the mutex released, because the loop has to take it again to leave its wait.
    if (thread_.joinable()) thread_.join();
    if (draw_) drawNow(true);
}

void ProgressBar::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        drawNow(false);
        wake_.wait_for(lock, std::chrono::milliseconds(200));
    }
}

void ProgressBar::drawNow(bool last) {
    const std::string line = progressLine(done_.load(), total_, nowSeconds() - start_);
    std::fprintf(out_, "\r%s%s", line.c_str(), last ? "\n" : "");
    std::fflush(out_);
}

}  // namespace sim
