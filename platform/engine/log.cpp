// Log sink, level filter and formatting.
#include "platform/engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine::log {
namespace {

// Formats log lines and hands them to the installed sink, or to standard error when none is set.
// The settings are function-local statics, built on first use, so logging works even during static
// initialisation. write and setSink share one mutex, which keeps the sink from being replaced in
// mid-call.
std::mutex& mutex() {
    static std::mutex m;
    return m;
}
Sink& sink() {
    static Sink s;
    return s;
}
Level& minLevel() {
    static Level l = [] {
        const char* env = std::getenv("PT_LOG");
        return (env && std::strcmp(env, "debug") == 0) ? Level::Debug : Level::Info;
    }();
    return l;
}
const char* levelName(Level l) {
    switch (l) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warn: return "warn";
        case Level::Error: return "error";
    }
    return "?";
}

}  // namespace

void setSink(Sink s) {
    std::lock_guard lock(mutex());
    sink() = std::move(s);
}

void setMinLevel(Level level) { minLevel() = level; }

void write(Level level, const char* tag, const char* fmt, ...) {
    std::lock_guard lock(mutex());
    // The level filters only the stderr path; an installed sink gets every line.
    if (level < minLevel() && !sink()) return;
    char buf[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    if (sink()) {
        // Runs with the mutex held, so a sink must not log or call setSink itself.
        sink()(level, tag, buf);
    } else {
        std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), tag, buf);
    }
}

}  // namespace engine::log
