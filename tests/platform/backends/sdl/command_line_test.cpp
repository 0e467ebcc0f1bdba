// The desktop program's command line and its folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/backends/sdl/command_line.h"
#include "platform/backends/sdl/paths.h"

namespace fs = std::filesystem;

namespace {

TEST(SdlCommandLine, OptionsAreParsed) {
    // Values are accepted both as the next word and after an equals sign. The seed is the largest
    // unsigned 64-bit number, which a signed parse would reject, and the lone "-" after --script
    // must be taken as its value and not as an option.
    auto r = sdl::parseCommandLine({"--data-dir", "/tmp/d", "--assets=/a", "--seed", "18446744073709551615",
                                    "--window", "450x800", "--headless", "--host-config", "cfg.json",
                                    "--script", "-", "--screenshot", "out.png", "--dump-state=state.json",
                                    "--frames", "30", "--fullscreen", "--record", "game.txt", "--mode", "challenge"});
    ASSERT_TRUE(r.ok()) << r.error;
    const sdl::CommandLine& o = r.options;
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.seed, UINT64_MAX);
    EXPECT_EQ(o.windowWidth, 450);
    EXPECT_EQ(o.windowHeight, 800);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.hostConfig, "cfg.json");
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.dumpState, "state.json");
    EXPECT_EQ(o.frames, 30);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.record, "game.txt");
    EXPECT_EQ(o.mode, "challenge");
    EXPECT_FALSE(o.help);

    // The defaults with no arguments. The seed is optional so that "not given" can be told from a
    // seed of 0, while a window width of 0 means that none was given.
    auto none = sdl::parseCommandLine({});
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.options.seed.has_value());
    EXPECT_FALSE(none.options.headless);
    EXPECT_FALSE(none.options.fullscreen);
    EXPECT_TRUE(none.options.record.empty());
    EXPECT_EQ(none.options.windowWidth, 0);
    EXPECT_EQ(none.options.mode, "classic");
    EXPECT_TRUE(sdl::parseCommandLine({"--help"}).options.help);
}

TEST(SdlCommandLine, TheEffectViewerTakesAFileAndAnOptionalGroup) {
    struct Case {
        std::vector<std::string> args;
        const char* file;
        const char* group;
    };
    // The word after the file is taken as the group unless it is another option, so --headless
    // directly after fx.bin leaves the group empty. The equals form must not swallow the following
    // --seed either.
    const Case cases[] = {
        {{"--effect", "fx.bin"}, "fx.bin", ""},
        {{"--effect", "fx.bin", "sparks", "--headless"}, "fx.bin", "sparks"},
        {{"--effect", "fx.bin", "--headless"}, "fx.bin", ""},
        {{"--effect=fx.bin", "--seed", "3"}, "fx.bin", ""},
    };
    for (const Case& c : cases) {
        auto r = sdl::parseCommandLine(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.effectFile, c.file);
        EXPECT_EQ(r.options.effectGroup, c.group);
    }
    EXPECT_FALSE(sdl::parseCommandLine({"--effect"}).ok());
    // "a" is the file and "b" the group, which leaves "c" with nowhere to go.
    EXPECT_FALSE(sdl::parseCommandLine({"--effect", "a", "b", "c"}).ok()) << "one group at most";
}

TEST(SdlCommandLine, BadArgumentsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Numbers must be whole and within range: a minus sign, trailing letters and a value beyond 64
    // bits all give the same message. A window needs exactly two sizes, with zero and 99999 both
    // refused. An empty value after the equals sign counts as missing, a switch refuses any value,
    // and a bare word is reported as an unknown option instead of being ignored.
    const Case cases[] = {
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed takes a whole number"},
        {{"--seed", "12abc"}, "--seed takes a whole number"},
        {{"--seed", "99999999999999999999999"}, "--seed takes a whole number"},
        {{"--window", "450"}, "--window takes WIDTHxHEIGHT"},
        {{"--window", "0x800"}, "--window takes WIDTHxHEIGHT"},
        {{"--window", "450x800x2"}, "--window takes WIDTHxHEIGHT"},
        {{"--window", "99999x800"}, "--window takes WIDTHxHEIGHT"},
        {{"--frames", "0"}, "--frames takes a whole number of 1 or more"},
        {{"--mode", "modern"}, "--mode takes classic or challenge"},
        {{"--data-dir="}, "--data-dir needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--fulscreen"}, "unknown option '--fulscreen'"},
        {{"game.txt"}, "unknown option 'game.txt'"},
    };
    for (const Case& c : cases) {
        auto r = sdl::parseCommandLine(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        // The expected text may stand anywhere in the message, so wording around it can change
        // without breaking the test.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error;
    }
}

TEST(SdlPaths, TheDataFolderFollowsXdg) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* want;
    };
    // The first folder is used only when it is an absolute path; unset, empty and relative values
    // all fall back to .local/share under the home folder. With neither one set, the result is a
    // plain relative folder name.
    const Case cases[] = {
        {"/xdg", "/home/p", "/xdg/puzzletessra/player"},
        {nullptr, "/home/p", "/home/p/.local/share/puzzletessra/player"},
        {"", "/home/p", "/home/p/.local/share/puzzletessra/player"},
        {"relative/dir", "/home/p", "/home/p/.local/share/puzzletessra/player"},
        {nullptr, nullptr, "puzzletessra-data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl::defaultDataDir(c.xdg, c.home), c.want) << (c.xdg ? c.xdg : "(unset)");
}

// A game installed with the prefix ~/.local has its assets in
// share/puzzletessra/assets; the player's data lives beside them in a folder
// of its own, and an older version's data found in share/puzzletessra moves
// there, all of it, once.
TEST(SdlPaths, AnOlderVersionsDataMovesIntoThePlayersFolder) {
    std::random_device rd;
    // The random part keeps runs from meeting each other's files. The last folder must be the
    // shared one, because the old data is looked for in the parent of the player's folder.
    const fs::path share = fs::temp_directory_path() / ("pt-adopt-" + std::to_string(rd())) / "puzzletessra";
    const fs::path player = share / sdl::kPlayerFolder;
    fs::create_directories(share / "assets");
    { std::ofstream(share / "assets" / "ModesRowCol.json") << "[]"; }
    // The result is the number of files moved. With nothing to move, the player's folder is not
    // even created.
    EXPECT_EQ(sdl::adoptOldData(player.string()), 0) << "assets alone are no player's data";
    EXPECT_FALSE(fs::exists(player));

    // Each file holds its own name as content, so the loop further down would notice a file that
    // was swapped or left empty as well as one that is missing.
    for (const char* f : {"store.db", "store.db-wal", "window.txt", "analytics.jsonl"})
        std::ofstream(share / f) << f;
    EXPECT_EQ(sdl::adoptOldData(player.string()), 4);
    for (const char* f : {"store.db", "store.db-wal", "window.txt", "analytics.jsonl"}) {
        EXPECT_FALSE(fs::exists(share / f)) << f;
        std::ifstream in(player / f);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, f) << f << " moved with its content";
    }
    EXPECT_TRUE(fs::exists(share / "assets" / "ModesRowCol.json")) << "the assets stay";

    // Once moved, a store found above again (an older version run since) is
    // left alone: the player's folder has its own.
    { std::ofstream(share / "store.db") << "older"; }
    // Moving here would overwrite the store the player is using now, so the call returns 0 and
    // leaves the stray file where it is.
    EXPECT_EQ(sdl::adoptOldData(player.string()), 0);
    EXPECT_TRUE(fs::exists(share / "store.db"));
    // Removes the random folder above the shared one, so nothing stays behind in the temporary
    // directory.
    fs::remove_all(share.parent_path());
}

TEST(SdlPaths, AssetsAreFoundBesideTheProgramThenInTheSourceTree) {
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("pt-paths-" + std::to_string(rd()));
    // The steps below create these places from the lowest priority to the highest and leave the
    // earlier ones in place, so each new result shows that the newcomer wins over what already
    // exists.
    const fs::path bin = root / "bin", source = root / "src-assets", given = root / "mine";
    fs::create_directories(bin);
    fs::create_directories(source);
    fs::create_directories(given);

    // Neither an assets folder beside the program nor an installed one exists yet, so the search
    // falls through to the source tree.
    EXPECT_EQ(sdl::findAssetsDir("", bin.string(), source.string()), source.string());
    // An installed game: <prefix>/bin beside <prefix>/share/puzzletessra/assets.
    const fs::path installed = root / "share" / "puzzletessra" / "assets";
    fs::create_directories(installed);
    EXPECT_EQ(sdl::findAssetsDir("", bin.string(), source.string()), installed.string());
    // From here on the folder directly beside the program is preferred to the installed one.
    fs::create_directories(bin / "assets");
    EXPECT_EQ(sdl::findAssetsDir("", bin.string(), source.string()), (bin / "assets").string());
    // A folder named by the caller goes before all the searched places, even though all three now
    // exist.
    EXPECT_EQ(sdl::findAssetsDir(given.string(), bin.string(), source.string()), given.string());
    EXPECT_EQ(sdl::findAssetsDir((root / "nope").string(), bin.string(), source.string()), "")
        << "a given folder that is missing is an error, not a fallback";
    // An empty string is the answer when no candidate exists, so callers have to check for it
    // before using the path.
    EXPECT_EQ(sdl::findAssetsDir("", (root / "x").string(), (root / "y").string()), "");
    fs::remove_all(root);
}

}  // namespace
