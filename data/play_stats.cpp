// DataUtil's play count, rating record and rating rule, and finished days.
// The rules chosen for the day of the play count and the wait after a
// dismissal are described in data_util.h.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "data/data_util.h"
#include "data/text_form.h"
#include "data/tools.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"

namespace {
constexpr const char* kTag = "DataUtil";
constexpr int64_t kSecondsPerDay = 86400;

engine::KeyValueStore& store() { return engine::Director::instance().store(); }

int clampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX)); }

// A stored day stamp: a whole decimal number that fits an unsigned.
std::optional<unsigned> parseUnsigned(const std::string& s) {
    if (s.empty() || s[0] == '-') return std::nullopt;
    const std::optional<long long> v = Tools::parseLong(s);
    if (!v || *v > static_cast<long long>(UINT_MAX)) return std::nullopt;
    return static_cast<unsigned>(*v);
}

std::string dayText(int year, int month, int day) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d-%d-%d", year, month, day);
    return buf;
}
}  // namespace

// --- play count ---

void DataUtil::addTotalPlayTimes(int n) {
    totalPlayTimes = clampToInt(static_cast<int64_t>(totalPlayTimes) + n);
    store().setInt("total_play_imes", totalPlayTimes);
}

int DataUtil::getTotalPlayTimes() const { return totalPlayTimes; }

// --- rating record ---

int DataUtil::rateNumber(const std::string& key) const {
    std::optional<std::string> text = getMapDataByKey(rateData, key);
    return text ? Tools::parseInt(*text).value_or(0) : 0;
}

int DataUtil::getRateStar() const { return rateNumber("rateStar"); }

unsigned DataUtil::getRateTime() const {
    std::optional<std::string> text = getMapDataByKey(rateData, "rateTime");
    return text ? parseUnsigned(*text).value_or(0) : 0;
}

int DataUtil::getRatePlayTimes() const { return rateNumber("ratePlayTimes"); }

std::optional<std::string> DataUtil::getRateVersion() const { return getMapDataByKey(rateData, "rateVersion"); }

bool DataUtil::setRateEntry(const std::string& key, const std::string& value) {
    if (!data_text::fitsTextForm(value)) {
        PT_LOGE(kTag, "store key \"rate\": refused entry \"%s\" = \"%s\": empty or holds '_' or ','", key.c_str(),
                value.c_str());
        return false;
    }
    deleteMapItem(rateData, key);
    rateData.emplace(key, value);
    cacheMap(rateData, "rate");
    return true;
}

void DataUtil::updateRateStar(int n) {
    if (n < 0 || n > 5) {
        PT_LOGE(kTag, "store key \"rate\": refused rateStar %d: stars are 0 to 5", n);
        return;
    }
    if (n == 0) {
        deleteMapItem(rateData, "rateStar");
        rateData.emplace("rateStar", "0");
        updateRateTime(Tools::getMorningTime());  // stores the record
    } else {
        setRateEntry("rateStar", std::to_string(n));
    }
}

void DataUtil::updateRateTime(unsigned t) { setRateEntry("rateTime", std::to_string(t)); }

void DataUtil::updateRateVersion(const std::string& v) { setRateEntry("rateVersion", v); }

void DataUtil::updateRateTodayPlayTimes(int n) {
    const std::string today = std::to_string(Tools::getMorningTime());
    const bool sameDay = getMapDataByKey(rateData, "ratePlayDay") == today;
    const int count = clampToInt(sameDay ? static_cast<int64_t>(getRatePlayTimes()) + n : n);
    deleteMapItem(rateData, "ratePlayTimes");
    rateData.emplace("ratePlayTimes", std::to_string(count));
    deleteMapItem(rateData, "ratePlayDay");
    rateData.emplace("ratePlayDay", today);
    cacheMap(rateData, "rate");
}

bool DataUtil::shouldShowRate(const std::string& version) const {
    const int stars = getRateStar();
    if (stars < 0 || stars > 3) return false;
    if (stars == 0) {
        const int64_t today = Tools::getMorningTime();
        const int64_t stamp = getRateTime();
        // Local midnights are 23 or 25 hours apart across a daylight-saving
        // change, so the distance is rounded to whole days. A stamp after
        // today (the clock was put back) gives a negative distance and keeps
        // the dialog waiting.
        const int64_t days = (today - stamp + kSecondsPerDay / 2) / kSecondsPerDay;
        if (days < kRateWaitDays) return false;
    } else {
        std::optional<std::string> rated = getRateVersion();
        if (!rated || !(*rated < version)) return false;  // byte-wise, not as version numbers
    }
    return getRatePlayTimes() == 2;
}

// --- finished days ---

bool DataUtil::isFinished(int year, int month, int day) const {
    const std::string text = dayText(year, month, day);
    return std::find(finishedDays.begin(), finishedDays.end(), text) != finishedDays.end();
}

void DataUtil::setFinish(int year, int month, int day) {
    if (isFinished(year, month, day)) return;  // a day is listed once
    finishedDays.push_back(dayText(year, month, day));
    std::string text;
    for (const std::string& d : finishedDays) text += d + ",";
    store().setString("challengeData", text);
}
