// DataUtil: the game's persistent data object (props, scores, counters, the
// saved board, the rating record, finished days), mirrored in the engine's
// key-value store.
//
// Owns: the in-memory copies below and the store keys "total_play_imes",
// "rate", "cache_data", "score", "prop", "bestScoreRest", "challengeData",
// "backup" and "dead". Must not touch: any other key, or the store by any
// route other than engine::Director::instance().store().
//
// Lifetime: one instance per process, created and loaded from the store on the
// first getInstance(); it lives until destroyInstance() (tests, to simulate a
// restart: the next getInstance() loads again). There is no reload: values
// written under these keys by other code after the load are not seen.
//
// Writing: every setter changes memory first and then writes the whole
// affected map (or the single value) to the store at once, so the store mirrors
// memory when a setter returns. Nothing is written at load.
//
// Map text form: for each entry in key order, key + "_" + value + ",", all
// joined; an empty map is "". Integer keys and values are decimal. Keys and
// values therefore may contain neither "_" nor "," and may not be empty.
//  - Loading: the text is split at "," (empty pieces dropped) and each piece at
//    "_"; a piece that does not give exactly a key and a value (no "_", an
//    empty key or value, more than one "_"), or whose number is not a plain
//    decimal int in "prop"/"score", is skipped with a logged warning and the
//    rest of the map is kept. When a key repeats, the first entry wins.
//  - Writing: a text key or value that the form cannot hold (empty, or holding
//    "_" or ",") is refused with a logged error and nothing changes, so what is
//    in memory is always what a restart reads back.
//
// Play statistics, rating record and finished days (play_stats.cpp):
//  - "total_play_imes" never goes below 0 and saturates at INT_MAX.
//  - The day's play count "ratePlayTimes" carries its own day stamp, the
//    entry "ratePlayDay" = Tools::getMorningTime() of the day it counts.
//    updateRateTodayPlayTimes(n) adds n while that stamp is today's and
//    otherwise restarts the count at n (and stamps today). "rateTime" is only
//    the day of the last dismissal, so the two never interfere.
//  - After a dismissal (0 stars) the dialog is held back for kRateWaitDays
//    local days, counted from the dismissal's day stamp to the start of today
//    and rounded to whole days (a day across a daylight-saving change is 23
//    or 25 hours long).
//  - shouldShowRate: at most 3 stars; 0 stars → the wait has passed; 1..3
//    stars → "rateVersion" is present and byte-wise less than the version
//    given; and the stored day's play count is exactly 2. A star count
//    outside 0..5 is refused by updateRateStar.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DataUtil {
public:
    // Days a dismissal of the rating dialog holds it back.
    static constexpr int kRateWaitDays = 3;

    static DataUtil* getInstance();
    // Drops the instance; the next getInstance() loads again from the store.
    static void destroyInstance();

    // --- cacheData (store key "cache_data") ---
    std::optional<std::string> getData(const std::string& key) const;
    void updateData(const std::string& key, const std::string& value);

    // --- props ("prop"): 1 hammer, 2 rotate, 3 bomb, 4 coloured ball ---
    int getProp(int id) const;
    void setProp(int id, int n);

    // --- scores ("score"): 1 saved game, 2 best, 3 score at the last revive offer ---
    int getScore(int id) const;
    void setScore(int id, int n);

    // --- the one-time best-score import ("bestScoreRest") ---
    bool isResetBestScore() const;
    void setRestBestScore();

    // --- store-only values ---
    std::string getBackupBoard() const;  // "backup", "" when absent
    void setBackupBoard(const std::string& text);
    bool isDead() const;  // "dead", false when absent
    void setDead(bool dead);

    // --- map operations ---
    static std::optional<std::string> getMapDataByKey(const std::map<std::string, std::string>& map,
                                                      const std::string& key);
    static std::optional<int> getMapDataByKey(const std::map<int, int>& map, int key);
    static void deleteMapItem(std::map<std::string, std::string>& map, const std::string& key);
    static void deleteMapItem(std::map<int, int>& map, int key);
    // Writes the map's text form under storeKey.
    static void cacheMap(const std::map<std::string, std::string>& map, const std::string& storeKey);
    static void cacheMap(const std::map<int, int>& map, const std::string& storeKey);

    // Text forms, shared by cacheMap and the loader (exposed for tools and tests).
    static std::string mapToText(const std::map<std::string, std::string>& map);
    static std::string mapToText(const std::map<int, int>& map);
    // storeKey only names the source in logged warnings.
    static std::map<std::string, std::string> textToMap(const std::string& text, const std::string& storeKey);
    static std::map<int, int> textToIntMap(const std::string& text, const std::string& storeKey);

    // --- play count ("total_play_imes") ---
    void addTotalPlayTimes(int n);
    int getTotalPlayTimes() const;

    // --- rating record ("rate") ---
    int getRateStar() const;
    unsigned getRateTime() const;
    int getRatePlayTimes() const;
    std::optional<std::string> getRateVersion() const;
    void updateRateStar(int n);
    void updateRateTime(unsigned t);
    void updateRateVersion(const std::string& v);
    void updateRateTodayPlayTimes(int n);
    bool shouldShowRate(const std::string& version) const;

    // --- finished days ("challengeData") ---
    bool isFinished(int year, int month, int day) const;
    void setFinish(int year, int month, int day);

    // Only getInstance() can make the token, so only it creates instances.
    class Token {
        friend class DataUtil;
        Token() = default;
    };
    explicit DataUtil(Token) {}
    DataUtil(const DataUtil&) = delete;
    DataUtil& operator=(const DataUtil&) = delete;
    ~DataUtil() = default;

private:
    void load();
    // Replaces one entry of rateData and stores the rating record; false when
    // the value cannot be held by the text form.
    bool setRateEntry(const std::string& key, const std::string& value);
    int rateNumber(const std::string& key) const;

    std::vector<std::string> finishedDays;
    int totalPlayTimes = 0;
    std::map<std::string, std::string> rateData;
    std::map<std::string, std::string> cacheData;
    std::map<int, int> scores;
    std::map<int, int> props;
    bool bestScoreReset = false;

    static std::unique_ptr<DataUtil> instance_;
};
