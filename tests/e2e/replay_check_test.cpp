// The replay check itself: it must find a difference wherever one is, and
// name where, or the replay tests would pass whatever the game did.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/json_replay.h"

namespace {

rapidjson::Document parse(const char* text) {
    rapidjson::Document d;
    d.Parse(text);
    return d;
}

TEST(ReplayCheck, NamesTheFirstDifferingField) {
    struct Case {
        const char* want;
        const char* got;
        const char* difference;  // "" when the two are the same
    };
    // The first pair differs only in member order, which must not count as a difference. The
    // missing-member cases run both ways round, since a walk over the recorded side alone would
    // miss a member that only the new run has. The last case keeps null apart from zero.
    const Case cases[] = {
        {R"({"a":[1,{"b":"x"}],"c":true})", R"({"c":true,"a":[1,{"b":"x"}]})", ""},
        {R"({"a":[1,{"b":"x"}]})", R"({"a":[1,{"b":"y"}]})", R"($.a[1].b: "x" recorded, "y" now)"},
        {R"({"score":10})", R"({"score":11})", "$.score: 10 recorded, 11 now"},
        {R"({"tray":[1,2,3]})", R"({"tray":[1,2]})", "$.tray: 3 entries recorded, 2 now"},
        {R"({"a":1,"b":2})", R"({"a":1})", "$.b: only recorded"},
        {R"({"a":1})", R"({"a":1,"b":2})", "$.b: only now"},
        {R"({"a":null})", R"({"a":0})", "$.a: null recorded, 0 now"},
    };
    for (const Case& c : cases) {
        const rapidjson::Document want = parse(c.want), got = parse(c.got);
        EXPECT_EQ(testsupport::firstJsonDifference(want, got), c.difference) << c.want << " / " << c.got;
    }
}

TEST(ReplayCheck, ComparesARunWithItsRecording) {
    const std::string file =
        (std::filesystem::temp_directory_path() / "pt_replay_check_test.json").string();
    {
        // The inner scope closes the stream, so the text is flushed to disk before checkReplay
        // reads the file.
        std::ofstream out(file);
        out << "[\n{\"score\":4},\n{\"score\":14}\n]\n";
    }
    EXPECT_EQ(testsupport::checkReplay(file, {R"({"score":4})", R"({"score":14})"}), "");
    // Only the second dump differs, so the path starts at array index 1: 14 recorded against 15
    // now.
    EXPECT_EQ(testsupport::checkReplay(file, {R"({"score":4})", R"({"score":15})"}),
              file + " differs at $[1].score: 14 recorded, 15 now");
    // One dump against two recorded entries must be reported, or a run that stopped early would
    // pass.
    EXPECT_NE(testsupport::checkReplay(file, {R"({"score":4})"}), "");
    std::remove(file.c_str());
    EXPECT_NE(testsupport::checkReplay(file, {R"({"score":4})"}), "") << "a missing recording never passes";
}

}  // namespace
