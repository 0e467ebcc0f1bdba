// The puzzletessra program itself, run headless as a player's tools would run
// it (scripts, screenshots, state dumps, exit statuses and messages), and its
// frame loop's lifecycle handling in this process.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/backends/sdl/cursor_renderer.h"
#include "platform/backends/sdl/desktop_program.h"
#include "platform/backends/sdl/sqlite_store.h"
#include "platform/engine/director.h"
#include "platform/engine/scene.h"
#include "platform/engine/texture.h"

namespace fs = std::filesystem;

namespace {

// The result of one program run. A status of -1 stays when the command did not end by a normal
// exit, so it matches none of the statuses the tests expect.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Gives each test a scratch folder of its own with a random name, so tests can run side by side
// without meeting in one store. The folder goes with the fixture, and a test that wants to look at
// a file must do so before it ends.
class SdlProgram : public ::testing::Test {
protected:
    SdlProgram() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("pt-program-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    ~SdlProgram() override {
        std::error_code ec;
        // The error_code form reports a failed removal instead of throwing; an exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(dir, ec);
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a program started on the next line sees the whole text. An existing file is replaced; a
        // missing parent folder is not created.
        std::ofstream(dir / name) << text;
    }
    // Returns the whole file as text. A file that cannot be opened reads as an empty string, so
    // its absence shows up in the caller's parse or search rather than here.
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Runs the program with `args` (shell words) and optional standard input.
    // Without a data folder of its own when `dataDir` is false.
    Outcome run(const std::string& args, const std::string& input = "", const std::string& env = "",
                bool dataDir = true) {
        // Input comes from a file even when it is empty, so the program meets end of file and
        // cannot wait on the tester's terminal.
        write("stdin.txt", input);
        // The default folder is the same for the runs of one test, so a later run finds what an
        // earlier one, or the test itself, put in "data".
        const std::string data = dataDir ? " --data-dir '" + file("data") + "'" : "";
        // `env` goes in front of the program as a command prefix, such as "env HOME=... ", so its
        // changes reach the child only and not this test process. Paths stand in single quotes
        // because the line goes through a shell, where a space would otherwise split them.
        const std::string cmd = env + " '" + std::string(PT_PROGRAM) + "'" + data +
                                " " + args + " < '" + file("stdin.txt") + "' > '" + file("out.txt") +
                                "' 2> '" + file("err.txt") + "'";
        Outcome r;
        const int raw = std::system(cmd.c_str());
        // system() returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2. That macro has a meaning only when WIFEXITED
        // holds.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // Both files are overwritten by the next run, so their text is copied into the outcome
        // now; a test can then compare two runs.
        r.out = read(file("out.txt"));
        r.err = read(file("err.txt"));
        return r;
    }
    fs::path dir;
};

TEST_F(SdlProgram, AScriptRunsHeadlessAndLeavesItsScreenshotAndDumps) {
    // The line after "quit" is not a command. A bad script line ends a run with status 2, as
    // FailuresExitWithTheirStatusAndMessage checks, so status 0 here shows that nothing after
    // "quit" is interpreted. The trailing remark on the drag line must be skipped as well.
    write("play.txt",
          "# a short session\n"
          "wait 0.5\n"
          "tap 360 640\n"
          "drag 100 1100 300 600 0.25   # a drag\n"
          "dump\n"
          "screenshot " + file("mid.png") + "\n"
          "quit\n"
          "this line is never read\n");
    Outcome r = run("--headless --seed 7 --script '" + file("play.txt") + "' --screenshot '" + file("end.png") +
                "' --dump-state '" + file("state.json") + "'");
    ASSERT_EQ(r.status, 0) << r.err;

    rapidjson::Document dump;
    // Parse rejects anything but white space after the first JSON value, so this also checks that
    // the one dump is all the program wrote to standard output.
    dump.Parse(r.out.c_str());
    ASSERT_FALSE(dump.HasParseError()) << r.out;
    ASSERT_TRUE(dump.IsObject());
    EXPECT_TRUE(dump.HasMember("scene"));
    ASSERT_TRUE(dump.HasMember("frame"));
    // At 60 frames a second the wait takes 30 frames and the drag 15. The sum leaves no frame over
    // for the tap.
    EXPECT_EQ(dump["frame"].GetUint64(), 30u + 15u) << "0.5 s of waiting and 0.25 s of dragging";
    EXPECT_TRUE(dump.HasMember("ui"));
    EXPECT_TRUE(dump.HasMember("windows"));

    // The first picture comes from the script's own command, the second from the --screenshot
    // option; both must have the full design size.
    for (const char* png : {"mid.png", "end.png"}) {
        auto image = engine::Texture::load(file(png));
        ASSERT_NE(image, nullptr) << png << " is missing or not a PNG";
        EXPECT_EQ(image->width(), 720) << png;
        EXPECT_EQ(image->height(), 1280) << png;
    }
    rapidjson::Document state;
    state.Parse(read(file("state.json")).c_str());
    ASSERT_FALSE(state.HasParseError());
    // Still 45, as in the dump taken inside the script: the dump, the screenshot and the quit used
    // up no frame.
    EXPECT_EQ(state["frame"].GetUint64(), 45u);
    EXPECT_TRUE(fs::exists(file("data/store.db"))) << "the store lives in the data folder";
}

TEST_F(SdlProgram, TheEffectViewerPlaysAnEffectHeadless) {
    const std::string effect = std::string(PT_ASSETS_DIR) + "/effects/sparks/ParticleEx.bin";
    Outcome r = run("--headless --effect '" + effect + "' --frames 12 --screenshot '" + file("fx.png") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto image = engine::Texture::load(file("fx.png"));
    ASSERT_TRUE(image);
    // Bright, warm pixels: sparks on the viewer's dark background.
    int bright = 0;
    const auto& px = image->pixels();
    // Each pixel takes four bytes, and the comparison adds 1 for a pixel whose first byte is above
    // 180 and second above 120. Counting pixels rather than comparing pictures leaves room for
    // sparks that fall differently.
    for (size_t i = 0; i + 3 < px.size(); i += 4) bright += px[i] > 180 && px[i + 1] > 120;
    EXPECT_GT(bright, 500);

    // The word after the effect file names a group in it. An unknown group gives status 1, not the
    // 2 that a malformed argument or script gives.
    Outcome missing = run("--headless --effect '" + effect + "' nosuch --frames 2");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no group 'nosuch'"), std::string::npos) << missing.err;
}

TEST_F(SdlProgram, AScriptFromStandardInputAnswersEachDump) {
    // There is no "quit" and no --frames here, so this also checks that a run ends with status 0
    // once its script runs out.
    Outcome r = run("--headless --script -", "wait 0.1\ndump\nwait 0.1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Each dump must fit on one line, since getline splits the output there; a dump spread over
    // several lines would fail to parse below.
    std::istringstream lines(r.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    rapidjson::Document a, b;
    a.Parse(first.c_str());
    b.Parse(second.c_str());
    ASSERT_FALSE(a.HasParseError()) << r.out;
    ASSERT_FALSE(b.HasParseError()) << r.out;
    // 0.1 s is 6 frames, and the count runs on through the script, so the second dump shows 12 and
    // not 6 again.
    EXPECT_EQ(a["frame"].GetUint64(), 6u);
    EXPECT_EQ(b["frame"].GetUint64(), 12u);
}

TEST_F(SdlProgram, FailuresExitWithTheirStatusAndMessage) {
    write("bad.txt", "wait 0.1\n\n# fine so far\njump 3\n");
    struct Case {
        const char* what;
        std::string args, env;
        int status;
        std::string message;
    };
    // Mistakes in the arguments or the script give status 2; a missing display or assets folder
    // gives 1. The display case drops --headless and removes both display variables for the child,
    // so it behaves the same on a desktop and on a build machine.
    const Case cases[] = {
        {"a bad script line", "--headless --script '" + file("bad.txt") + "'", "", 2,
         file("bad.txt") + ":4: unknown command 'jump'"},
        {"a missing script", "--headless --script '" + file("none.txt") + "'", "", 2, "cannot open the script"},
        {"a bad argument", "--window big", "", 2, "--window takes WIDTHxHEIGHT"},
        {"no display without --headless", "--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY", 1,
         "there is no display"},
        {"missing assets", "--headless --assets '" + file("nothing") + "'", "", 1, "not a folder"},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.args, "", c.env);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    }
}

// Automated runs without --data-dir never touch the player's folder: each
// gets a fresh temporary one (said on standard error) that goes at the end.
TEST_F(SdlProgram, AutomatedRunsUseAFreshTemporaryDataFolder) {
    const fs::path home = dir / "home";
    fs::create_directories(home);
    // XDG_DATA_HOME is set to nothing so that a value from the tester's environment cannot lead
    // the program away from the home above. TMPDIR brings the temporary folder into the test's own
    // folder, where the loop below can look for leftovers.
    const std::string env = "env HOME='" + home.string() + "' XDG_DATA_HOME= TMPDIR='" + dir.string() + "'";
    // Three ways to be an automated run: a frame count, a screenshot, a script. The first item is
    // spelled as a std::string because a braced list in a range-for needs items of one type.
    for (const std::string& args : {std::string("--headless --frames 3"), "--headless --screenshot '" + file("a.png") + "'",
                                   "--headless --script '" + file("empty.txt") + "'"}) {
        // The list above only names this script; it has to exist by the time its run starts.
        write("empty.txt", "wait 0.1\n");
        Outcome r = run(args, "", env, false);
        ASSERT_EQ(r.status, 0) << args << "\n" << r.err;
        EXPECT_NE(r.err.find("using a fresh temporary data folder " + dir.string() + "/puzzletessra-"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(home / ".local" / "share" / "puzzletessra")) << args << ": the player's folder";
        // The temporary folder must be gone once the program has exited. rfind with position 0 can
        // match only at the start of a name, so npos means the name does not begin with the
        // prefix.
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().rfind("puzzletessra-", 0), std::string::npos)
                << "left behind: " << entry.path();
    }
    // With --data-dir the run keeps its data there.
    Outcome kept = run("--headless --frames 3", "", env);
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.err.find("temporary"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "data" / "store.db"));
}

// A data folder given with --data-dir that cannot be written ends the run
// with a clear message instead of playing on without saving.
TEST_F(SdlProgram, AnUnwritableDataFolderGivenExplicitlyIsRefused) {
    if (geteuid() == 0) {
        // root writes anywhere; a path under a file cannot be a folder for anyone.
        write("plain", "x");
        // run() already passes --data-dir for the usual folder, so the option appears twice. The
        // expected refusal is about this later one, which means the last one given has to win.
        Outcome r = run("--headless --frames 1 --data-dir '" + file("plain") + "/data'");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("the folder cannot be created, so the game could not keep your progress"),
                  std::string::npos)
            << r.err;
        return;
    }
    fs::create_directories(dir / "ro");
    // Read and execute without write: the folder can be entered and listed, but no file can be
    // made in it.
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    Outcome r = run("--headless --frames 1 --data-dir '" + file("ro") + "'");
    // Write permission comes back before the checks, so that the fixture can clear the folder
    // whatever the run left in it.
    fs::permissions(dir / "ro", fs::perms::owner_all);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("the folder cannot be written"), std::string::npos) << r.err;
}

// The player's own folder that cannot be written: the game plays on, and
// says so on screen (a recorded run uses the player's folder).
TEST_F(SdlProgram, AnUnwritableDefaultFolderIsShownInTheGame) {
    // With a plain file as home, creating the folder fails for root too, which permission bits
    // alone would not achieve.
    write("home", "a file, so no folder can be made under it");
    const std::string env = "env HOME='" + file("home") + "' XDG_DATA_HOME=";
    // --record makes this run use the player's folder, and the last argument keeps run() from
    // adding a --data-dir that would hide the case. Status 0 is part of the rule: a default folder
    // that fails is reported, while one given explicitly ends the run.
    Outcome r = run("--headless --frames 40 --record '" + file("rec.txt") + "' --dump-state '" + file("state.json") + "'",
                    "", env, false);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Progress will not be saved: " + file("home") + "/.local/share/puzzletessra cannot be created"),
              std::string::npos)
        << r.err;
    // The dump is searched as text, not parsed, so the check does not depend on where in the scene
    // the banner hangs.
    const std::string state = read(file("state.json"));
    EXPECT_NE(state.find("host_banner"), std::string::npos) << "the banner is on screen";
    EXPECT_NE(state.find("cannot be created"), std::string::npos);
}

// Two copies on one data folder: the second says so on standard error and in
// its window, and leaves the first one's data alone.
TEST_F(SdlProgram, ASecondCopyOnTheSameFolderSaysSoAndWritesNothing) {
    fs::create_directories(dir / "data");
    // This store must stay open until the run returns; holding it is what makes the program the
    // second copy.
    auto first = sdl::SqliteStore::open(file("data/store.db"));  // the first copy, still running
    first->setString("score", "1_0,2_45,");
    // The program still ends with status 0: it plays on without saving instead of refusing to
    // start.
    Outcome r = run("--headless --frames 40 --dump-state '" + file("state.json") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("another copy of the game is using " + file("data")), std::string::npos) << r.err;
    const std::string state = read(file("state.json"));
    EXPECT_NE(state.find("host_banner"), std::string::npos) << "the banner is on screen";
    EXPECT_NE(state.find("Another copy of the game"), std::string::npos);
    // Released before the next open, which would otherwise be a second user of the folder itself.
    first.reset();
    auto after = sdl::SqliteStore::open(file("data/store.db"));
    EXPECT_EQ(after->getString("score", ""), "1_0,2_45,");
    // The test sets only "score", so this key would be a trace of the program's run.
    EXPECT_FALSE(after->has("total_play_imes")) << "the second copy counted no game start";
}

// A store.db that is not a database: kept aside, and the player is told
// once, on screen, with the old file's name.
TEST_F(SdlProgram, AnUnreadableStoreIsKeptAsideAndThePlayerIsTold) {
    // write() does not create folders, so the data folder has to be there first.
    fs::create_directories(dir / "data");
    write("data/store.db", "not a database at all, just text\n");
    Outcome r = run("--headless --frames 40 --dump-state '" + file("state.json") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string kept;
    // The program chooses what follows "store.db.bad-", so the test finds the file by its prefix
    // and uses the full name in the checks below.
    for (const auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename().string().rfind("store.db.bad-", 0) == 0) kept = e.path().filename().string();
    ASSERT_FALSE(kept.empty());
    // The old file must be kept unchanged, so that whatever it held can still be recovered by
    // hand.
    EXPECT_EQ(read(file("data/" + kept)), "not a database at all, just text\n");
    // Standard error gives the full path; on screen the file name alone is looked for.
    EXPECT_NE(r.err.find("kept as " + file("data/" + kept)), std::string::npos) << r.err;
    const std::string state = read(file("state.json"));
    EXPECT_NE(state.find("host_toast"), std::string::npos) << state;
    EXPECT_NE(state.find("a new game started"), std::string::npos);
    EXPECT_NE(state.find(kept), std::string::npos);
}

TEST_F(SdlProgram, AFrameCountEndsTheRunAfterExactlyThatManyFrames) {
    Outcome r = run("--headless --frames 5 --dump-state '" + file("state.json") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    rapidjson::Document state;
    state.Parse(read(file("state.json")).c_str());
    ASSERT_FALSE(state.HasParseError());
    EXPECT_EQ(state["frame"].GetUint64(), 5u);
    // 5 / 60 is about 0.0833 s. So narrow a tolerance holds only if headless time advances by a
    // fixed step per frame and not by the clock.
    EXPECT_NEAR(state["time"].GetDouble(), 5.0 / 60, 1e-6);
}

}  // namespace

// The frame loop in this process, with an application that records its hooks
// and SDL events pushed as a desktop would send them.
namespace {

// Runs the program in this process on an application made by `make`;
// `atEnd` sees the application before it goes. Headless, in `dataDir`.
template <class App>
int runInProcess(sdl::CommandLine options, const std::string& dataDir, std::function<std::unique_ptr<App>()> make,
                 std::function<void(App&)> atEnd, sdl::ProgramHooks hooks = {}) {
    // This function owns the application; the start hook hands the program a bare pointer. The
    // hooks capture these locals by reference, which holds because the program has returned before
    // they go. Both hooks replace any the caller set, while others, such as keyboardLayout, pass
    // through.
    std::unique_ptr<App> app;
    hooks.startApplication = [&app, &make]() -> engine::Application* {
        app = make();
        return app.get();
    };
    hooks.endApplication = [&app, &atEnd] {
        // The last moment at which the application's records can be read: callers copy out what
        // they want here, before the reset destroys it.
        atEnd(*app);
        app.reset();
    };
    options.headless = true;
    options.dataDir = dataDir;
    options.frames = 600;  // a safety net: the pushed quit ends each run long before
    return sdl::runDesktopProgram(options, hooks);
}

// An application with one empty running scene; the lifecycle hooks stop
// and start the frame loop as the game's do.
class SceneApp : public engine::Application {
public:
    void initContextAttributes() override { setContextAttributes(engine::ContextAttributes{}); }
    // Derived classes call this first, because their timers and touch listeners are attached to
    // the scene it creates.
    bool onStart() override {
        scene = engine::Scene::create();
        engine::Director::instance().runScene(scene);
        return true;
    }
    void onBackground() override { engine::Director::instance().stopAnimation(); }
    void onForeground() override { engine::Director::instance().startAnimation(); }
    // Holds a reference for as long as the application lives, so scene.get() stays valid for the
    // derived classes.
    engine::Ref<engine::Scene> scene;
};

// Asks the frame loop to end as closing the window would. SDL copies the event into its queue, so
// a local one will do.
void pushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Writes down each lifecycle call in order, with the frame number for the background ones, and
// stops or starts the animation as SceneApp does. The events are pushed from a timer so that they
// arrive while the loop is already running.
class RecordingApp : public engine::Application {
public:
    void initContextAttributes() override { setContextAttributes(engine::ContextAttributes{}); }
    bool onStart() override {
        engine::Director& d = engine::Director::instance();
        scene = engine::Scene::create();
        d.runScene(scene);
        // After a few frames the window is minimised (twice: the second is no
        // change), restored, and closed.
        d.scheduler().scheduleOnce(
            scene.get(),
            [] {
                // All of these and the quit below enter the queue in one go, during frame 5. No
                // frame runs between them, which is why both background calls are expected at the
                // same number.
                for (Uint8 e : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED,
                                SDL_WINDOWEVENT_RESTORED}) {
                    SDL_Event ev{};
                    ev.type = SDL_WINDOWEVENT;
                    ev.window.event = e;
                    SDL_PushEvent(&ev);
                }
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            },
            5.0f / 60, "events");
        return true;
    }
    void onBackground() override {
        // Noted before the animation stops, so the entry holds the frame at which the hook was
        // called.
        calls.push_back("background@" + std::to_string(engine::Director::instance().frameCount()));
        engine::Director::instance().stopAnimation();
    }
    void onForeground() override {
        calls.push_back("foreground");
        engine::Director::instance().startAnimation();
    }
    engine::Ref<engine::Scene> scene;
    std::vector<std::string> calls;
};

TEST_F(SdlProgram, MinimiseRestoreAndCloseReachTheApplicationOnce) {
    std::unique_ptr<RecordingApp> app;
    sdl::ProgramHooks hooks;
    hooks.startApplication = [&app]() -> engine::Application* {
        app = std::make_unique<RecordingApp>();
        return app.get();
    };
    std::vector<std::string> seen;
    hooks.endApplication = [&app, &seen] {
        // Copied here because the application, and its list with it, is destroyed on the next
        // line.
        seen = app->calls;
        app.reset();
    };
    sdl::CommandLine options;
    options.headless = true;
    options.dataDir = file("data");
    options.frames = 600;  // a safety net: the pushed quit ends the run long before
    EXPECT_EQ(sdl::runDesktopProgram(options, hooks), 0);
    // Of the four events, the first minimise gives "background@5", the second nothing, the restore
    // "foreground", and the quit "background@5" again.
    EXPECT_EQ(seen, (std::vector<std::string>{"background@5", "foreground", "background@5"}))
        << "the close saves through the background hook; the repeated minimise does nothing";
    EXPECT_EQ(engine::Director::current(), nullptr) << "the director is torn down at the end";
}

}  // namespace

// Keyboard play through the frame loop, recorded with --record and replayed
// with --script: the same touches reach the game at the same frames.
namespace {

// Logs the touches that reach the game, for example "B10@360,1210 f4": began, touch id 10, at x
// 360 and y 1210, in frame 4. With pushKeys it also plays the player; without, the touches have to
// come from a script.
class TouchLogApp : public SceneApp {
public:
    explicit TouchLogApp(bool pushKeys) : pushKeys_(pushKeys) {}
    bool onStart() override {
        SceneApp::onStart();
        engine::Director& d = engine::Director::instance();
        engine::TouchListener l;
        // Builds a logging callback for one phase. The callback outlives this function, so it
        // captures the phase by value; that pointer stays good because the callers pass string
        // literals.
        auto note = [this](const char* phase) {
            return [this, phase](const engine::Touch& t, engine::InputEvent&) {
                log.push_back(std::string(phase) + std::to_string(t.id) + "@" +
                              std::to_string(static_cast<int>(t.screenLocation.x)) + "," +
                              std::to_string(static_cast<int>(t.screenLocation.y)) + " f" +
                              std::to_string(engine::Director::instance().frameCount()));
            };
        };
        // onBegan has to return a bool, unlike the other two, so it wraps the logger instead of
        // being one.
        l.onBegan = [n = note("B")](const engine::Touch& t, engine::InputEvent& e) {
            n(t, e);
            return true;
        };
        l.onMoved = note("M");
        l.onEnded = note("E");
        d.events().addTouchListener(l, scene.get());
        // In the replay both the touches and the end of the run come from the script, so nothing
        // is pushed.
        if (!pushKeys_) return true;
        // The player: picks the middle piece, moves it left, drops it, and
        // later closes the window.
        auto keys = [](std::vector<SDL_Keycode> syms) {
            // Each key goes down and up again before the next one, as a single tap.
            for (SDL_Keycode k : syms)
                for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
                    SDL_Event ev{};
                    ev.type = type;
                    ev.key.keysym.sym = k;
                    SDL_PushEvent(&ev);
                }
        };
        // The delays are whole frames: the keys go out at frames 4, 9 and 12, and the expected log
        // shows the touches in those same frames. The quit at 20 leaves some quiet frames after
        // the drop.
        d.scheduler().scheduleOnce(scene.get(), [keys] { keys({SDLK_2}); }, 4.0f / 60, "a");
        d.scheduler().scheduleOnce(scene.get(), [keys] { keys({SDLK_LEFT}); }, 9.0f / 60, "b");
        d.scheduler().scheduleOnce(scene.get(), [keys] { keys({SDLK_RETURN}); }, 12.0f / 60, "c");
        d.scheduler().scheduleOnce(scene.get(), pushQuit, 20.0f / 60, "d");
        return true;
    }
    std::vector<std::string> log;

private:
    bool pushKeys_;
};

TEST_F(SdlProgram, KeyboardPlayIsRecordedAsAScriptThatReplaysIt) {
    // Plays one session and copies its log out. Recording and replay share the layout and the data
    // folder and differ only in their options and in who supplies the input.
    auto play = [this](const sdl::CommandLine& options, bool pushKeys, std::vector<std::string>& log) {
        sdl::ProgramHooks hooks;
        hooks.keyboardLayout = [] {
            sdl::KeyboardLayout layout;
            // Key 2 picks the second slot, x 360 and y 1210. One press of the left arrow moves by
            // cellStep, so x goes from 360 to 320.
            layout.slots = {{120, 1210}, {360, 1210}, {600, 1210}};
            layout.cellStep = 40;
            return std::optional<sdl::KeyboardLayout>(layout);
        };
        return runInProcess<TouchLogApp>(
            options, file("data"), [pushKeys] { return std::make_unique<TouchLogApp>(pushKeys); },
            [&log](TouchLogApp& app) { log = app.log; }, hooks);
    };

    sdl::CommandLine recording;
    recording.record = file("game.txt");
    recording.seed = 77;
    std::vector<std::string> played, replayed;
    ASSERT_EQ(play(recording, true, played), 0);
    // Picking up gives two entries in frame 4: the touch begins on the slot and moves up by 180 at
    // once, from 1210 to 1030. The arrow then changes x only, and the drop ends the touch where it
    // is.
    EXPECT_EQ(played, (std::vector<std::string>{"B10@360,1210 f4", "M10@360,1030 f4", "M10@320,1030 f9",
                                                "E10@320,1030 f12"}));
    const std::string script = read(file("game.txt"));
    EXPECT_EQ(script.rfind("# recorded by puzzletessra", 0), 0u) << script;
    // The line breaks on both sides make this match a whole line. The seed is in the script, so
    // the replay below sets none.
    EXPECT_NE(script.find("\nseed 77\n"), std::string::npos) << script;
    // The touch id is recorded too; without it the replayed log could not equal the played one.
    EXPECT_NE(script.find("down 10 360 1210\n"), std::string::npos) << script;

    sdl::CommandLine replay;
    replay.script = file("game.txt");
    ASSERT_EQ(play(replay, false, replayed), 0);
    EXPECT_EQ(replayed, played) << "the same touches at the same frames";
}

}  // namespace

// A window of any shape shows the game's whole 9:16 frame: the viewport is
// the largest 9:16 rectangle inside it, centred, after start and after a
// resize, and the game still sees its 720 x 1280 design screen.
namespace {

// Notes the viewport and the visible size twice, before and after it changes the window to 1000 x
// 1000 itself.
class ResizingApp : public SceneApp {
public:
    bool onStart() override {
        SceneApp::onStart();
        engine::Director& d = engine::Director::instance();
        d.setDesignResolution({720, 1280}, engine::ResolutionPolicy::FixedWidth);
        // The first note is taken before the resize. The second comes five frames later, which
        // gives the resize time to pass through the event queue and the loop.
        d.scheduler().scheduleOnce(scene.get(), [this] { note(); SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 1000, 1000); },
                                   3.0f / 60, "a");
        d.scheduler().scheduleOnce(scene.get(), [this] {
            note();
            pushQuit();
        }, 8.0f / 60, "b");
        return true;
    }
    void note() {
        engine::Director& d = engine::Director::instance();
        auto* r = dynamic_cast<sdl::CursorRenderer*>(d.renderer());
        // With a renderer of another kind the cast gives null and a default rectangle is noted, so
        // the comparison fails with a readable message instead of a crash.
        const gl::PixelRect v = r ? r->gl().viewport() : gl::PixelRect{};
        seen.push_back(std::to_string(v.x) + "," + std::to_string(v.y) + " " + std::to_string(v.width) + "x" +
                       std::to_string(v.height) + " sees " + std::to_string(static_cast<int>(d.visibleSize().width)) +
                       "x" + std::to_string(static_cast<int>(d.visibleSize().height)));
    }
    std::vector<std::string> seen;
};

TEST_F(SdlProgram, TheFrameFitsTheWindowAtStartAndAfterAResize) {
    std::vector<std::string> seen;
    sdl::CommandLine options;
    options.windowWidth = 1000;
    options.windowHeight = 700;
    ASSERT_EQ(runInProcess<ResizingApp>(
                  options, file("data"), [] { return std::make_unique<ResizingApp>(); },
                  [&seen](ResizingApp& app) { seen = app.seen; }),
              0);
    // In 1000 x 700 the height decides: 700 * 9 / 16 is 393.75, cut to 393, and (1000 - 393) / 2
    // gives 303. In 1000 x 1000 the width is 562 and the margin 219. The visible height stays
    // exactly 1280 although 393 x 700 is not quite 9:16; scaled from those rounded pixels it would
    // be about 1282.
    EXPECT_EQ(seen, (std::vector<std::string>{"303,0 393x700 sees 720x1280", "219,0 562x1000 sees 720x1280"}));
}

}  // namespace
