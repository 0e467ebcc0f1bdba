// Hostile inputs, as a broken install or a hostile user would give them: host
// configs, stored values and script lines of the wrong type, NaN, huge, 50 MB,
// garbage bytes, deeply nested or off the screen. The real program is run
// headless on each (built with the sanitizers, so undefined behaviour aborts
// it); it must play on, or stop with its clear message, and never crash.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A row of the store's kv table. The value is a text whatever its type, so one struct can hold a
// 50 MB text or the decimal of the smallest 64-bit int; seedStore() converts it by `type`.
struct StoredValue {
    const char* key;
    const char* type;  // "bool", "int", "text"
    std::string value;  // the decimal or the text
};

// One launch of the program. Status 0 means the script ran through to its closing dump, status 2
// that a line of `script` was rejected, with `message` pointing at it.
struct Hostile {
    const char* name;
    std::string hostConfig;              // "" for none
    std::vector<StoredValue> store;      // written before the launch
    std::string script;                  // lines after the common start
    int status;                          // 0: plays on; 2: the script stops
    std::string message;                 // what standard error must say ("" for nothing)
    std::string mode = "classic";        // the mode the loading screen opens
};

// Cases print as their names (some hold 50 MB).
void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

// nested(2) is "[[]]": the text is valid JSON at any depth above 0, so it is the nesting itself
// that the config reader has to bear.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A fixed seed gives the same bytes on each run, so a failure can be repeated. They may include
// zeros, quotes and line breaks, so the length has to travel with the string.
std::string garbage(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Past the loading screen, a few pieces dragged to the board and a dump: the
// game must still be in its classic scene after them.
const std::string kPlay =
    "wait 3.6\n"
    "drag 200 1150 300 700 0.3\nwait 0.5\n"
    "drag 360 1150 420 560 0.3\nwait 0.5\n"
    "drag 520 1150 200 420 0.3\nwait 0.5\n";

// 50 << 20 is 52428800 characters. They are digits, so behind "round_" they form a number far
// beyond any integer type.
const std::string kBigText(50u << 20, '7');

std::vector<Hostile> cases() {
    return {
        // Host configuration files.
        {"ConfigNaNAndInfinity", R"({"score_revive": NaN, "mode_policy_start": Infinity})", {}, "", 0, ""},
        {"ConfigHugeNumbers",
         R"({"mode_policy_start": 1e308, "mode_policy_step": 1e308, "mode_policy_end": -1e308,
             "use_policy_time": -1e308, "create_star_score": -2147483649, "score_revive": 1e308,
             "mode_policy_revive_bonus": 9223372036854775807})",
         {}, "", 0, ""},
        {"ConfigWrongTypes",
         R"({"has_revive": "yes", "score_revive": [1], "box": {"a": 1}, "mode_policy_step": null,
             "desktop_version": 5, "desktop_video_available": "false"})",
         {}, "", 0, ""},
        {"ConfigFiftyMegabyteValue", "{\"desktop_version\": \"" + kBigText + "\"}", {}, "", 0, ""},
        {"ConfigGarbageBytes", garbage(4096, 1), {}, "", 0, ""},
        {"ConfigDeeplyNested", nested(200000), {}, "", 0, ""},
        {"ConfigNotAnObject", "[1, 2, 3]", {}, "", 0, ""},
        // Values in the store (what an old, damaged or edited store.db holds).
        {"StoreNumbersAtTheLimits",
         {},
         {{"proInterval", "int", "-9223372036854775808"},
          {"pro", "int", "9223372036854775807"},
          {"sliceCount", "int", "-1"},
          {"lastSliceScore", "int", "9223372036854775807"},
          {"roundStartTime", "int", "-9223372036854775808"}},
         "",
         0,
         ""},
        {"StoreCountersAtTheLimit",
         {},
         {{"total_play_imes", "int", "9223372036854775807"},
          {"score", "text", "1_2147483646,2_2147483647,"},
          {"prop", "text", "1_2147483647,2_2147483647,"},
          {"totalBox", "int", "2147483647"},
          {"proInterval", "int", "2147483647"},
          {"pro", "int", "2147483646"},
          {"grandScore", "int", "2147483647"}},
         "",
         0,
         ""},
        {"ChallengeCountersAtTheLimit",
         {},
         {{"challengeScore", "int", "2147483646"},
          {"challengeBestScorre", "int", "2147483647"},
          {"challengeTotalBox", "int", "2147483647"},
          {"challengeProInterval", "int", "2147483647"},
          {"challengePro", "int", "2147483646"},
          {"challengeBomb", "int", "9223372036854775807"},
          {"challengeColoredBall", "int", "-9223372036854775808"}},
         "",
         0,
         "",
         "challenge"},
        {"StoreMapTextsGarbage",
         {},
         {{"prop", "text", "1_-5,2_x,_,,9_99999999999999999999,"},
          {"score", "text", garbage(2000, 2)},
          {"cache_data", "text", "round_-3,simpleStrategy_nan,freeVideo_1e99,"},
          {"rate", "text", "rateStar_99999999999,rateTime_-1,"}},
         "",
         0,
         ""},
        {"StoreFiftyMegabyteText", {}, {{"cache_data", "text", "round_" + kBigText + ","}}, "", 0, ""},
        {"StoreBoardAndTrayGarbage",
         {},
         {{"backup", "text", "99999999999,-5,x,\xff\xfe,_" + garbage(300, 3)},
          {"modes", "text", "2147483647,-2147483648,abc,"},
          {"firstBox", "text", garbage(200, 4)},
          {"secondBox", "text", "1,2,3,4,5,6,7,8,9,10,"},
          {"leftBox", "text", "-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,"}},
         "",
         0,
         ""},
        {"StoreWrongTypes",
         {},
         {{"total_play_imes", "text", "many"}, {"dead", "text", "yes"}, {"teachIndex", "text", "10"}},
         "",
         0,
         ""},
        // Script lines.
        {"ScriptTouchesOffTheScreen", "", {},
         "tap 1e30 -1e30\ntap -5000 99999\ndrag -5000 -5000 99999 99999 0.2\n"
         "down 7 -1 -1\nmove 7 1e9 1e9\nup 7 -1e9 1e9\ndown 2147483647 360 640\nup 2147483647 360 640\n",
         0, ""},
        {"ScriptWaitNaN", "", {}, "wait nan\n", 2, "hostile.txt:8: wait takes one number"},
        {"ScriptWaitHuge", "", {}, "wait 1e20\n", 2, "hostile.txt:8: wait takes one number"},
        {"ScriptDragForAYear", "", {}, "drag 1 2 3 4 31536000\n", 2, "hostile.txt:8: drag takes"},
        {"ScriptGarbageLine", "", {}, garbage(100, 5).replace(0, 1, "Z") + "\n", 2, "hostile.txt:8:"},
        {"ScriptTouchIdTooBig", "", {}, "down 99999999999 1 2\n", 2, "hostile.txt:8: down takes a touch ID"},
        {"ScriptTapUnknownObject", "", {}, "tap @no_such_object\n", 2, "hostile.txt:8:"},
    };
}

// Gives each case its own folder, with the store in data/ and the config, the script and both
// outputs beside it, so that cases running at the same time do not meet.
class HostileInputs : public ::testing::TestWithParam<Hostile> {
protected:
    HostileInputs() {
        dir = fs::temp_directory_path() / ("pt-hostile-" + std::to_string(std::random_device()()));
        fs::create_directories(dir / "data");
    }
    ~HostileInputs() override {
        // With an error code, remove_all() reports a failed removal instead of throwing it; an
        // exception leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Builds the database before the program first opens it. The table's primary key is the pair
    // of key and type, so a text 'teachIndex' stands beside the int 10 written for every case,
    // while a row with the same key and type replaces the earlier one.
    void seedStore(const std::vector<StoredValue>& values) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "data" / "store.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE kv (key TEXT NOT NULL, type TEXT NOT NULL CHECK (type IN "
                               "('bool', 'int', 'text')), value, PRIMARY KEY (key, type)) WITHOUT ROWID;"
                               "PRAGMA user_version=1;"
                               "INSERT INTO kv VALUES ('teachIndex', 'int', 10);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* put = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv VALUES (?1, ?2, ?3)", -1, &put, nullptr),
                  SQLITE_OK);
        for (const StoredValue& v : values) {
            // SQLITE_STATIC makes SQLite use the caller's memory without a copy, which works
            // because `values` outlives each step.
            sqlite3_bind_text(put, 1, v.key, -1, SQLITE_STATIC);
            sqlite3_bind_text(put, 2, v.type, -1, SQLITE_STATIC);
            // Texts are bound with their length because garbage can contain zero bytes; the key
            // above simply ends at its first zero.
            if (std::string(v.type) == "text")
                sqlite3_bind_text(put, 3, v.value.data(), static_cast<int>(v.value.size()), SQLITE_STATIC);
            else
                sqlite3_bind_int64(put, 3, std::strtoll(v.value.c_str(), nullptr, 10));
            EXPECT_EQ(sqlite3_step(put), SQLITE_DONE) << v.key;
            // A statement that has been stepped must be reset before it can take the next row's
            // bindings.
            sqlite3_reset(put);
        }
        // The statement goes first, as sqlite3_close() refuses to close while one is still open.
        sqlite3_finalize(put);
        sqlite3_close(db);
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
};

TEST_P(HostileInputs, PlayOnOrStopWithTheirMessage) {
    const Hostile& c = GetParam();
    seedStore(c.store);
    std::string args = "--headless --window 144x256 --seed 5 --mode " + c.mode;
    if (!c.hostConfig.empty()) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the program starts.
        std::ofstream(dir / "host.json", std::ios::binary) << c.hostConfig;
        args += " --host-config '" + (dir / "host.json").string() + "'";
    }
    std::ofstream(dir / "hostile.txt", std::ios::binary) << kPlay << c.script << "dump\n";
    // Single quotes keep the shell from splitting the paths. The two outputs go to separate files:
    // messages are looked for in err.txt, the dump in out.txt.
    const std::string cmd = "'" + std::string(PT_PROGRAM) + "' --data-dir '" + (dir / "data").string() + "' " +
                            args + " --script '" + (dir / "hostile.txt").string() + "' > '" +
                            (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    const int raw = std::system(cmd.c_str());
    // std::system() gives a wait status, not an exit code, and WEXITSTATUS below means something
    // only when this holds.
    ASSERT_TRUE(WIFEXITED(raw)) << "the program died of a signal";
    const std::string err = read(dir / "err.txt");
    const std::string out = read(dir / "out.txt");
    // Shows the last 3000 bytes; the comparison keeps the unsigned subtraction from wrapping round
    // when there are fewer.
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << err.substr(err.size() > 3000 ? err.size() - 3000 : 0);
    // The undefined-behaviour sanitizer can report and still let the program go on to status 0, so
    // its text is looked for as well.
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << "undefined behaviour";
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos);
    if (!c.message.empty()) {
        EXPECT_NE(err.find(c.message), std::string::npos) << err.substr(0, 2000);
    }
    // A script that stops never reaches its dump line, so only the cases that play on have one to
    // check.
    if (c.status == 0) {
        // The final dump: still the mode's scene, with a board to play on.
        const std::string scene = c.mode == "classic" ? "GameScene" : "ChallengeScene";
        EXPECT_NE(out.find("\"scene\":\"" + scene + "\""), std::string::npos) << out.substr(0, 300);
        EXPECT_NE(out.find("\"board\":["), std::string::npos);
    }
}

// The case names become parts of the test names, so they must be unique and keep to letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, HostileInputs, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
