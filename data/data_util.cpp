// DataUtil: the singleton, the map text form, loading and the store setters.
// The play-count, rating and finished-day operations are in play_stats.cpp.
#include "data/data_util.h"

#include <climits>
#include <utility>

#include "data/stored_number.h"
#include "data/text_form.h"
#include "data/tools.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"

// Keeps small game records as maps in memory and mirrors them as text in the key-value store. The
// first access creates the one object and loads it; from then on, map getters answer from memory,
// while a map setter replaces one entry and writes its whole map back. The text helpers are shared
// by both directions, so what mapToText() writes must stay readable by textToMap() and
// textToIntMap(). The saved board and the dead flag skip memory and go straight to the store.
std::unique_ptr<DataUtil> DataUtil::instance_;

namespace {
constexpr const char* kTag = "DataUtil";

engine::KeyValueStore& store() { return engine::Director::instance().store(); }
}  // namespace

namespace data_text {

// An empty text is refused because splitting drops empty pieces, so its entry would come back
// without a key or a value.
bool fitsTextForm(const std::string& s) { return !s.empty() && s.find_first_of("_,") == std::string::npos; }

}  // namespace data_text

DataUtil* DataUtil::getInstance() {
    if (!instance_) {
        // make_unique needs a public constructor; the Token argument keeps other code from calling
        // it.
        instance_ = std::make_unique<DataUtil>(Token{});
        instance_->load();
    }
    return instance_.get();
}

// Pointers obtained from getInstance() earlier dangle after this, so callers must fetch the
// instance again.
void DataUtil::destroyInstance() { instance_.reset(); }

void DataUtil::load() {
    engine::KeyValueStore& s = store();
    int64_t plays = s.getInt("total_play_imes", 0);
    // Clamped while still 64 bits wide, before the narrowing cast: a stored 3000000000 becomes
    // INT_MAX and -5 becomes 0.
    totalPlayTimes = plays < 0 ? 0 : plays > INT_MAX ? INT_MAX : static_cast<int>(plays);
    rateData = textToMap(s.getString("rate", ""), "rate");
    cacheData = textToMap(s.getString("cache_data", ""), "cache_data");
    props = textToIntMap(s.getString("prop", ""), "prop");
    scores = textToIntMap(s.getString("score", ""), "score");
    // Prop counts and scores are never negative.
    for (auto* map : {&props, &scores})
        for (auto& [id, value] : *map)
            value = data_numbers::inRange(value, (map == &props ? "prop " : "score ") + std::to_string(id));
    bestScoreReset = s.getBool("bestScoreRest", false);
    finishedDays = Tools::split(s.getString("challengeData", ""), ",");
}

// --- text form ---

std::string DataUtil::mapToText(const std::map<std::string, std::string>& map) {
    std::string text;
    // Every entry ends with a comma, the last one too: {a: 1, b: 2} gives "a_1,b_2,". The loader
    // relies on the split dropping the empty piece after it.
    for (const auto& [k, v] : map) text += k + "_" + v + ",";
    return text;
}

std::string DataUtil::mapToText(const std::map<int, int>& map) {
    std::string text;
    for (const auto& [k, v] : map) text += std::to_string(k) + "_" + std::to_string(v) + ",";
    return text;
}

namespace {
// The key and value of one piece of a map text, or nothing (logged) when the
// piece is not exactly one key and one value.
std::optional<std::pair<std::string, std::string>> splitPiece(const std::string& piece, const std::string& storeKey) {
    std::vector<std::string> kv = Tools::split(piece, "_");
    // "a" gives one part and "a_b_c" three; both are skipped, since the key and value can't be
    // told apart.
    if (kv.size() != 2) {
        PT_LOGW(kTag, "store key \"%s\": skipped piece \"%s\": not a key_value pair", storeKey.c_str(),
                piece.c_str());
        return std::nullopt;
    }
    return std::make_pair(std::move(kv[0]), std::move(kv[1]));
}
}  // namespace

std::map<std::string, std::string> DataUtil::textToMap(const std::string& text, const std::string& storeKey) {
    std::map<std::string, std::string> map;
    for (const std::string& piece : Tools::split(text, ",")) {
        if (auto kv = splitPiece(piece, storeKey)) map.emplace(std::move(kv->first), std::move(kv->second));
    }
    return map;  // emplace keeps the first of repeated keys
}

std::map<int, int> DataUtil::textToIntMap(const std::string& text, const std::string& storeKey) {
    std::map<int, int> map;
    for (const std::string& piece : Tools::split(text, ",")) {
        auto kv = splitPiece(piece, storeKey);
        if (!kv) continue;
        std::optional<int> key = Tools::parseInt(kv->first);
        std::optional<int> value = Tools::parseInt(kv->second);
        // One bad half drops the whole entry: "1_x" is skipped, while "2_5" beside it still loads.
        if (!key || !value) {
            PT_LOGW(kTag, "store key \"%s\": skipped piece \"%s\": not a decimal int", storeKey.c_str(),
                    piece.c_str());
            continue;
        }
        map.emplace(*key, *value);
    }
    return map;
}

// --- map operations ---

std::optional<std::string> DataUtil::getMapDataByKey(const std::map<std::string, std::string>& map,
                                                     const std::string& key) {
    auto it = map.find(key);
    // Absent stays distinct from a stored 0 here; getProp() and getScore() merge the two.
    if (it == map.end()) return std::nullopt;
    return it->second;
}

std::optional<int> DataUtil::getMapDataByKey(const std::map<int, int>& map, int key) {
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

void DataUtil::deleteMapItem(std::map<std::string, std::string>& map, const std::string& key) { map.erase(key); }

void DataUtil::deleteMapItem(std::map<int, int>& map, int key) { map.erase(key); }

void DataUtil::cacheMap(const std::map<std::string, std::string>& map, const std::string& storeKey) {
    store().setString(storeKey, mapToText(map));
}

void DataUtil::cacheMap(const std::map<int, int>& map, const std::string& storeKey) {
    store().setString(storeKey, mapToText(map));
}

// --- cacheData, props, scores ---

std::optional<std::string> DataUtil::getData(const std::string& key) const { return getMapDataByKey(cacheData, key); }

void DataUtil::updateData(const std::string& key, const std::string& value) {
    // Checked before anything changes. A value such as "1,x_2" under key k would be written as
    // "k_1,x_2," and load as two entries.
    if (!data_text::fitsTextForm(key) || !data_text::fitsTextForm(value)) {
        PT_LOGE(kTag, "store key \"cache_data\": refused entry \"%s\" = \"%s\": empty or holds '_' or ','",
                key.c_str(), value.c_str());
        return;
    }
    // emplace() leaves an existing key untouched, so without this erase the new value would be
    // lost. Erasing an absent key does nothing.
    deleteMapItem(cacheData, key);
    cacheData.emplace(key, value);
    cacheMap(cacheData, "cache_data");
}

int DataUtil::getProp(int id) const { return getMapDataByKey(props, id).value_or(0); }

void DataUtil::setProp(int id, int n) {
    // The old count must go first, as in updateData(). With {1: 1, 2: 4}, setProp(1, 3) stores
    // "1_3,2_4,". Decimal ints never contain a separator, so no text check is needed.
    deleteMapItem(props, id);
    props.emplace(id, n);
    cacheMap(props, "prop");
}

int DataUtil::getScore(int id) const { return getMapDataByKey(scores, id).value_or(0); }

void DataUtil::setScore(int id, int n) {
    deleteMapItem(scores, id);
    scores.emplace(id, n);
    cacheMap(scores, "score");
}

// --- flags and store-only values ---

bool DataUtil::isResetBestScore() const { return bestScoreReset; }

void DataUtil::setRestBestScore() {
    // Memory is set as well because isResetBestScore() doesn't read the store again.
    bestScoreReset = true;
    store().setBool("bestScoreRest", true);
}

// Read from the store on each call, so unlike the maps it also shows values written there by other
// code since the load.
std::string DataUtil::getBackupBoard() const { return store().getString("backup", ""); }

void DataUtil::setBackupBoard(const std::string& text) { store().setString("backup", text); }

bool DataUtil::isDead() const { return store().getBool("dead", false); }

void DataUtil::setDead(bool dead) { store().setBool("dead", dead); }
