// What the fuzz targets share: a silent log (a target calls its parser
// millions of times, and a logged error is the normal answer to bad input),
// one headless platform for the targets whose parser reads through the
// engine's files, and a check that stops the run like a crash does.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/log.h"

namespace fuzz {

inline void quietLog() {
    static const bool once = [] {
        engine::log::setSink([](engine::log::Level, const std::string&, const std::string&) {});
        return true;
    }();
    (void)once;
}

// The process's headless platform, made on first use and kept for the run.
inline headless::HeadlessPlatform& platform() {
    static auto* p = [] {
        quietLog();
        return new headless::HeadlessPlatform();
    }();
    return *p;
}

// An invariant the parser must keep whatever the input; a broken one is a
// finding, reported like a crash.
#define PT_FUZZ_CHECK(cond)                                                              \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

}  // namespace fuzz
