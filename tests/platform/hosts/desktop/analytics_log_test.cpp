/*
 * Checks how analytics events become JSON lines: jsonQuote turns arbitrary bytes into a string
 * literal, and the log appends one object per call to a file. The results are read back with
 * rapidjson instead of being compared as escaped text, so the tests fix the meaning and not the
 * spelling of the escapes.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "platform/hosts/desktop/analytics_log.h"

using desktop_host::jsonQuote;

namespace {

// The text a JSON string literal stands for, through a real JSON reader.
std::string parsed(const std::string& literal) {
    rapidjson::Document d;
    // The array makes stray text visible: a literal that ended early would give a parse error or
    // more than one element.
    std::string doc = "[" + literal + "]";
    d.Parse(doc.c_str(), doc.size());
    if (d.HasParseError() || !d.IsArray() || d.Size() != 1 || !d[0].IsString()) return "<invalid>";
    // Built with its length, as the text may hold a zero byte.
    return std::string(d[0].GetString(), d[0].GetStringLength());
}

}  // namespace

TEST(JsonQuote, EveryTextBecomesAValidLiteralOfTheSameText) {
    struct Case {
        const char* what;
        std::string in;
        std::string expectedText;
    };
    // Each byte that is not part of valid UTF-8 becomes one U+FFFD (EF BF BD), so a sequence cut
    // off after two bytes gives two of them. The control character literal is split because \x01e
    // would be read as one escape.
    const Case cases[] = {
        {"plain", "round_1", "round_1"},
        {"quotes and backslash", "say \"hi\" \\o/", "say \"hi\" \\o/"},
        {"control characters", std::string("a\nb\tc\rd\x01" "e\x1f" "f\x7f", 12), std::string("a\nb\tc\rd\x01" "e\x1f" "f\x7f", 12)},
        {"embedded zero", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"UTF-8 kept", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xb2", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xb2"},
        {"stray continuation byte", "a\x80z", "a\xef\xbf\xbdz"},
        {"truncated sequence at the end", "ab\xe2\x9c", "ab\xef\xbf\xbd\xef\xbf\xbd"},
        {"overlong encoding", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        std::string lit = jsonQuote(c.in);
        EXPECT_EQ(parsed(lit), c.expectedText) << c.what << ": " << lit;
        EXPECT_EQ(lit.find('\n'), std::string::npos) << c.what;  // one event, one line
    }
}

TEST(AnalyticsLog, AppendsOneParsableLinePerCallAfterWhatIsThere) {
    // The process id keeps test runs at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("pt_analytics_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "analytics.jsonl").string();
    { std::ofstream(path) << "{\"earlier\":true}\n"; }
    desktop_host::AnalyticsLog log(path);
    // A line break left unescaped would split the event and give more than three lines.
    std::string name = "round_\"1\"\n", value = "default,default";
    EXPECT_TRUE(log.append("trackEvent", &name, &value));
    // A null pointer leaves the member out of the object, as the check on name shows below.
    EXPECT_TRUE(log.append("share", nullptr, nullptr));

    std::ifstream in(path);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"earlier\":true}");
    rapidjson::Document a, b;
    a.Parse(lines[1].c_str());
    ASSERT_FALSE(a.HasParseError()) << lines[1];
    EXPECT_STREQ(a["call"].GetString(), "trackEvent");
    EXPECT_EQ(std::string(a["name"].GetString()), name);
    EXPECT_STREQ(a["value"].GetString(), "default,default");
    EXPECT_TRUE(a["time_ms"].IsInt64());
    b.Parse(lines[2].c_str());
    ASSERT_FALSE(b.HasParseError()) << lines[2];
    EXPECT_STREQ(b["call"].GetString(), "share");
    EXPECT_FALSE(b.HasMember("name"));
    std::filesystem::remove_all(dir);
}

TEST(AnalyticsLog, UnwritableFileIsAnErrorNotACrash) {
    desktop_host::AnalyticsLog log("/nonexistent-folder-for-tests/analytics.jsonl");
    std::string name = "x";
    // The constructor takes the bad path without throwing; the failure shows in the result of
    // append.
    EXPECT_FALSE(log.append("track", &name, nullptr));
}
