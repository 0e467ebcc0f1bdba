// StorageWatch: the red storage line's text, the retries of failed saves and
// the log lines when saving stops or starts working.
#include "platform/hosts/desktop/storage_watch.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/store.h"

namespace desktop_host {

namespace {
constexpr float kRetrySeconds = 1.0f;
}

StorageWatch::StorageWatch(std::string startWarning, const char* logTag)
    : startWarning_(std::move(startWarning)), logTag_(logTag) {}

std::string StorageWatch::currentLine(const engine::KeyValueStore& store) const {
    // The start warning outranks the store's health, so once given it stays the line even while
    // saves succeed.
    if (!startWarning_.empty()) return startWarning_;
    const engine::StoreHealth health = store.health();
    if (!health.failing) return "";
    return health.warning.empty() ? "Progress is not being saved" : health.warning;
}

const std::string& StorageWatch::update(engine::KeyValueStore& store, float dt) {
    if (store.health().failing) {
        sinceRetry_ += dt;
        // The small tolerance absorbs float rounding: sixty steps of 1/60 can sum to just under 1
        // and would otherwise wait one more frame.
        if (sinceRetry_ >= kRetrySeconds - 1e-4f) {
            sinceRetry_ = 0;
            store.retrySaving();
        }
    } else {
        sinceRetry_ = 0;
    }
    // Health is read afresh after the retry, so a retry that ends the failure changes the line in
    // this same update.
    std::string line = currentLine(store);
    if (line != line_) {
        if (line.empty()) {
            PT_LOGI(logTag_, "storage: saving works again");
        } else {
            PT_LOGW(logTag_, "storage: %s", line.c_str());
        }
        line_ = std::move(line);
    }
    return line_;
}

}  // namespace desktop_host
