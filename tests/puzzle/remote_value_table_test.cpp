// The table of remote values against what it stands for: the values the
// game's code reads, and the READMEs that show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "puzzle/remote_value_table.h"

namespace {

using puzzle::RemoteValueRow;
namespace fs = std::filesystem;

const fs::path kRoot = PT_ROOT_DIR;

// Binary mode keeps line ends as they are on disk, which matters for the exact comparison of the
// README's table. A file that cannot be opened gives an empty text, so the README tests then fail
// on their searches.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole text has to be consumed: "12px" stops at the p and is refused. With whole set, the
// value must also survive a cast to an integer, so 240 passes and 0.5, cast to 0, does not.
bool isNumber(const std::string& text, bool whole) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return *end == '\0' && (!whole || v == static_cast<long long>(v));
}

}  // namespace

TEST(RemoteValueTable, EveryRowHasOneKeyAValueOfItsTypeAndAnEffect) {
    std::set<std::string> keys;
    for (const auto& row : puzzle::remoteValueTable()) {
        // insert reports false in second when the key is already there, which is how a duplicate
        // row shows.
        EXPECT_TRUE(keys.insert(row.key).second) << row.key << " twice";
        const std::string value = row.value;
        switch (row.type) {
            case RemoteValueRow::Type::Bool: EXPECT_TRUE(value == "true" || value == "false") << row.key; break;
            case RemoteValueRow::Type::Int: EXPECT_TRUE(isNumber(value, true)) << row.key; break;
            case RemoteValueRow::Type::Double: EXPECT_TRUE(isNumber(value, false)) << row.key; break;
            case RemoteValueRow::Type::Text: break;
        }
        EXPECT_NE(std::string(row.effect), "") << row.key;
        // Compares addresses, so the lookup must return a pointer into the table itself. The loop
        // has to take rows by reference for the same reason; a copy would have another address.
        EXPECT_EQ(puzzle::findRemoteValue(row.key), &row);
    }
    EXPECT_EQ(puzzle::findRemoteValue("no_such_value"), nullptr);
}

// Every getRemoteConfig*("key") of the game and every read of its rules'
// RemoteValues names a row of that type, and every row but the desktop
// hosts' own switches is read somewhere: a value added on one side only fails.
TEST(RemoteValueTable, NamesExactlyTheValuesTheGameReads) {
    // Group 2 holds the type of a getRemoteConfig call, group 4 that of a remote.get or
    // remote->get call, and group 5 the key. Only keys written as literals right after the bracket
    // are seen. The raw string needs its own delimiter because the pattern contains a bracket
    // followed by a quote, which would end a plain one.
    const std::regex read(R"re((getRemoteConfig(Boolean|Double|Int)|remote(\.|->)get(Bool|Double|Int))\("([^"]*)"\))re");
    std::map<std::string, std::string> readAs;  // key -> "Bool", "Double" or "Int"
    for (const char* folder : {"app", "classic", "challenge", "puzzle", "host", "data", "sim"}) {
        // A missing folder makes the iterator throw, so a renamed one fails the test instead of
        // being skipped.
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string text = readFile(entry.path());
            for (std::sregex_iterator m(text.begin(), text.end(), read), end; m != end; ++m) {
                // Just one of the two groups takes part in a match. Boolean is then shortened to
                // Bool so that both spellings compare with the same name.
                std::string type = (*m)[2].matched ? (*m)[2].str() : (*m)[4].str();
                if (type == "Boolean") type = "Bool";
                const std::string key = (*m)[5];
                readAs[key] = type;
                const RemoteValueRow* row = puzzle::findRemoteValue(key);
                // Asserted because the row's type is read next.
                ASSERT_TRUE(row) << entry.path() << " reads \"" << key << "\", which the table lacks";
                const char* want = row->type == RemoteValueRow::Type::Bool  ? "Bool"
                                   : row->type == RemoteValueRow::Type::Int ? "Int"
                                                                            : "Double";
                EXPECT_EQ(type, want) << entry.path() << " reads \"" << key << "\" as another type than the table's";
            }
        }
    }
    for (const auto& row : puzzle::remoteValueTable()) {
        // rfind from position 0 can only match at the start, so this tests for a prefix.
        if (std::string(row.key).rfind("desktop_", 0) == 0) continue;  // the hosts' own switches
        EXPECT_TRUE(readAs.count(row.key)) << "nothing reads \"" << row.key << "\"";
    }
}

// The desktop host's README shows the table as markdownTable() writes it.
TEST(RemoteValueTable, TheDesktopReadmeShowsTheTable) {
    const fs::path readme = kRoot / "platform/hosts/desktop/README.md";
    const std::string text = readFile(readme);
    const std::string expected = puzzle::markdownTable();
    // The first line with its line end, used to find where the table starts in the README.
    const std::string header = expected.substr(0, expected.find('\n') + 1);
    const size_t from = text.find(header);
    ASSERT_NE(from, std::string::npos) << readme << " has no table of remote values; it should read:\n" << expected;
    // The shown table runs for as long as lines begin with '|', so a surplus row in the README
    // fails just as a missing one does.
    size_t to = from;
    while (to < text.size() && text[to] == '|') to = text.find('\n', to) + 1;
    EXPECT_EQ(text.substr(from, to - from), expected) << readme << ": the table should read:\n" << expected;
}

// README.md names a remote value's default as "`key` (default VALUE" and puts
// remote values in the page's query string; both follow the table.
TEST(RemoteValueTable, TheTopReadmeNamesValuesAndDefaultsAsTheTableHasThem) {
    const std::string text = readFile(kRoot / "README.md");
    // Group 1 is the key and group 2 the default, up to a space, comma, semicolon or closing
    // bracket. Defaults are compared as text, so 0.50 would not pass for 0.5.
    const std::regex mention(R"(`([a-z_]+)` \(default ([^ ,;)]+))");
    int mentions = 0;
    for (std::sregex_iterator m(text.begin(), text.end(), mention), end; m != end; ++m, ++mentions) {
        const RemoteValueRow* row = puzzle::findRemoteValue((*m)[1].str());
        ASSERT_TRUE(row) << "README.md names \"" << (*m)[1] << "\", which the table lacks";
        EXPECT_EQ((*m)[2].str(), row->value) << "README.md's default of \"" << row->key << "\"";
    }
    // Without this count the test would pass unnoticed if the README's wording changed and the
    // pattern matched nothing.
    EXPECT_GT(mentions, 0) << "README.md says no default; the challenge switch's mention should";
    const std::regex query(R"(index\.html\?([^`\s)]*))");
    // Options of the page itself, accepted in a query although they are no remote values.
    const std::set<std::string> pageOptions{"seed", "automate", "config"};
    for (std::sregex_iterator m(text.begin(), text.end(), query), end; m != end; ++m) {
        std::stringstream pairs((*m)[1].str());
        for (std::string pair; std::getline(pairs, pair, '&');) {
            // A pair such as seed=5 gives seed; one without '=' is taken whole, as substr then
            // runs to the end.
            const std::string key = pair.substr(0, pair.find('='));
            EXPECT_TRUE(pageOptions.count(key) || puzzle::findRemoteValue(key))
                << "README.md's query names \"" << key << "\", which the table lacks";
        }
    }
    EXPECT_NE(text.find("platform/hosts/desktop/README.md"), std::string::npos)
        << "README.md should point at the table of remote values";
}
