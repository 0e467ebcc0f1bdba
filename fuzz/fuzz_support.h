// What the fuzz targets share: a silent log (a target calls its parser
// millions of times, and a logged error is the normal answer to bad input),
// one headless platform for the targets whose parser reads through the
// engine's files, a check that stops the run like a crash does, and where
// findings go when the target is run by hand.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// libFuzzer calls this before it reads its flags. Without -artifact_prefix a
// finding (crash-*, leak-*, timeout-*) would land in the current folder (an
// empty crash file once reached the repository's root this way); here it
// goes to found/<target>/ beside the target, in the build folder, as the
// test runs and tools/fuzz.sh keep it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int k = 1; k < *argc; ++k)
        if (std::string((*argv)[k]).rfind("-artifact_prefix=", 0) == 0) return 0;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return 0;
    std::string name = exe.filename().string();
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "_fuzz") == 0) name.resize(name.size() - 5);
    const std::filesystem::path found = exe.parent_path() / "found" / name;
    std::filesystem::create_directories(found, ec);
    static std::string flag = "-artifact_prefix=" + found.string() + "/";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}
