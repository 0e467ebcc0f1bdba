// Shared fixture of the data tests: a headless platform (in-memory store,
// temporary writable folder), a fresh DataUtil, captured log lines, the clock
// and time zone put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/data_util.h"
#include "data/tools.h"
#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/log.h"

namespace datatest {

// Sets TZ for its lifetime (POSIX zone strings need no zone database).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        set(tz);
    }
    ~ScopedTimeZone() { set(old_ ? old_->c_str() : nullptr); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    static void set(const char* tz) {
        if (tz)
            setenv("TZ", tz, 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> old_;
};

// 2026-01-05 00:00:00 UTC.
inline constexpr std::time_t kDay0 = 1767571200;

// Seconds since the epoch of day `day` after kDay0 at the given UTC time.
inline std::time_t at(int day, int hour = 12, int minute = 0, int second = 0) {
    return kDay0 + day * 86400 + hour * 3600 + minute * 60 + second;
}

class DataTest : public ::testing::Test {
protected:
    DataTest() : tz_("UTC0") {
        platform_ = std::make_unique<headless::HeadlessPlatform>();
        DataUtil::destroyInstance();
        engine::log::setSink([this](engine::log::Level level, const std::string& tag, const std::string& msg) {
            if (level >= engine::log::Level::Warn) logged.push_back(tag + ": " + msg);
        });
    }
    ~DataTest() override {
        DataUtil::destroyInstance();
        Tools::setClock({});
        engine::log::setSink({});
    }

    engine::KeyValueStore& store() { return platform_->store(); }
    headless::HeadlessPlatform& platform() { return *platform_; }
    DataUtil& data() { return *DataUtil::getInstance(); }

    // A restart of the app: a new platform on the same store, and DataUtil
    // loaded again from it.
    DataUtil& restart() {
        DataUtil::destroyInstance();
        std::unique_ptr<engine::KeyValueStore> kept = platform_->takeStore();
        platform_.reset();
        headless::HeadlessPlatform::Options options;
        options.store = std::move(kept);
        platform_ = std::make_unique<headless::HeadlessPlatform>(std::move(options));
        return data();
    }

    void setNow(std::time_t t) {
        Tools::setClock([t] { return t; });
    }

    bool loggedContaining(const std::string& a, const std::string& b = "") const {
        for (const std::string& line : logged)
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logged;

private:
    ScopedTimeZone tz_;
    std::unique_ptr<headless::HeadlessPlatform> platform_;
};

}  // namespace datatest
