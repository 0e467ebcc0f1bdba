// The script runner on the headless platform: the touch sequences commands
// describe, frames consumed, @name lookups, lifecycle hooks, dumps with scene
// fields, line sources, and failures that name their line.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/backends/headless/headless_run.h"
#include "platform/engine/scene_commands.h"
#include "platform/automation/script_recorder.h"
#include "platform/automation/sound_log.h"
#include "platform/automation/state_dump.h"
#include "platform/engine/application.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/ui/object.h"
#include "platform/ui/root.h"

namespace {

using automation::ScriptRunner;
using Status = ScriptRunner::Status;

// Names with fixed centres, standing in for the UI toolkit's inspector.
class FakeInspector : public automation::Inspector {
public:
    // A name missing from this map gives an empty result, which is how a test makes "tap @name"
    // fail.
    std::map<std::string, engine::Vec2> centres;
    // The "extra" member is there to be left out: the dump test checks that "ui" and "windows" get
    // through and this one does not.
    std::string json = R"({"ui": {"name": "root", "children": []}, "windows": ["pause"], "extra": 1})";
    std::optional<engine::Vec2> findCenter(const std::string& name) override {
        auto it = centres.find(name);
        if (it == centres.end()) return std::nullopt;
        return it->second;
    }
    std::string dumpJson() override { return json; }
};

// The hooks both count and act. Stopping the animation in onBackground is what lets the lifecycle
// test expect a wait in the background to add no frames, so the counters alone would not be
// enough.
class CountingApp : public engine::Application {
public:
    bool onStart() override { return true; }
    void onBackground() override {
        ++backgrounds;
        engine::Director::instance().stopAnimation();
    }
    void onForeground() override {
        ++foregrounds;
        engine::Director::instance().startAnimation();
    }
    int backgrounds = 0, foregrounds = 0;
};

class AutomationRunner : public ::testing::Test {
protected:
    // The scene is set running before the listener is tied to it. Touches are logged as text such
    // as "M0@30,40 f1": phase letter, touch id, screen position, then the platform's frame count
    // when the touch arrived. Tests compare whole lists of these, so order, position and timing
    // are checked at once.
    AutomationRunner() {
        scene = engine::Scene::create();
        scene->setName("TestScene");
        platform.director().runScene(scene);
        engine::TouchListener l;
        // Builds one handler per phase. The phase pointer is copied into the handler, which is
        // fine because the callers pass string literals that live as long as the program.
        auto record = [this](const char* phase) {
            return [this, phase](const engine::Touch& t, engine::InputEvent&) {
                std::ostringstream s;
                s << phase << t.id << "@" << t.screenLocation.x << "," << t.screenLocation.y << " f"
                  << platform.framesRun();
                touches.push_back(s.str());
            };
        };
        // Began needs a bool result, which the shared recorder does not give, so it is wrapped
        // here instead of assigned directly like the other three.
        l.onBegan = [this, rec = record("B")](const engine::Touch& t, engine::InputEvent& e) {
            rec(t, e);
            return true;
        };
        l.onMoved = record("M");
        l.onEnded = record("E");
        // No expected list holds a "C" entry, so an unexpected cancel shows up as a mismatch
        // instead of passing unseen.
        l.onCancelled = record("C");
        platform.director().events().addTouchListener(l, scene.get());
    }

    // Runs a script from its first line with a new source, target and runner, but on the fixture's
    // one platform. Frame counts and touches therefore add up over several calls in a test, while
    // error and exitStatus are replaced by each call. Tests that run twice clear touches or
    // subtract a starting frame count.
    Status runText(const std::string& text, std::FILE* out = stdout) {
        automation::TextSource source("test.txt", text);
        automation::DirectorTarget target(&inspector);
        ScriptRunner runner(source, target, out);
        Status s = automation::runOnHeadless(platform, runner);
        error = runner.error();
        exitStatus = runner.exitStatus();
        return s;
    }

    // Declared before the scene so that it is built first and destroyed after the scene reference
    // is released.
    headless::HeadlessPlatform platform;
    engine::Ref<engine::Scene> scene;
    FakeInspector inspector;
    std::vector<std::string> touches;
    std::string error;
    // Starts at a value that is neither the 0 expected of a finished run nor the 2 expected of a
    // failed one.
    int exitStatus = -1;
};

TEST_F(AutomationRunner, TapsDragsAndTouchesArriveAsTheSequenceTheyDescribe) {
    // Time becomes whole frames at 60 a second: the drag's 0.05 s is 3 frames, so 10,20 to 70,80
    // goes in steps of 20, and 0.02 s is 1.2 frames, which runs as 1. Neither a tap nor the end of
    // a drag takes a frame of its own, so E0 shares f3 with the last move and B3 also starts on
    // f3.
    ASSERT_EQ(runText("tap 100 200\n"
                      "drag 10 20 70 80 0.05\n"
                      "down 3 5 5\n"
                      "wait 0.02\n"
                      "move 3 6 6\n"
                      "up 3 7 7\n"),
              Status::Finished)
        << error;
    EXPECT_EQ(touches, (std::vector<std::string>{
                           "B0@100,200 f0", "E0@100,200 f0",                    // tap: no frame between
                           "B0@10,20 f0", "M0@30,40 f1", "M0@50,60 f2",         // drag of 3 frames,
                           "M0@70,80 f3", "E0@70,80 f3",                         // a move after each
                           "B3@5,5 f3", "M3@6,6 f4", "E3@7,7 f4",               // wait 0.02 = 1 frame
                       }));
    EXPECT_EQ(exitStatus, 0);
}

TEST_F(AutomationRunner, ADragMatchesThePlatformsOwnDrag) {
    ASSERT_EQ(runText("drag 100 1100 300 600 0.25\n"), Status::Finished);
    // The scripted touches are copied before the list is cleared, because the platform's own drag
    // below is recorded by the same listener.
    std::vector<std::string> scripted = touches;
    touches.clear();
    // The script has already used 0.25 s, 15 frames, so the second drag starts from a later count
    // and needs this base subtracted. The scripted one started at 0 in a new fixture and needs
    // none.
    const int before = platform.framesRun();
    platform.drag({100, 1100}, {300, 600}, 0.25);
    // Same positions and the same frames between them (counted from each start).
    ASSERT_EQ(touches.size(), scripted.size());
    // The size check above stops the test on a mismatch, which keeps the index valid for both
    // lists.
    for (size_t i = 0; i < touches.size(); ++i) {
        // An entry is split at " f": "M0@30,40 f1" gives "M0@30,40" here, and the number 1 from
        // the two characters further on in the next helper.
        auto strip = [](const std::string& s) { return s.substr(0, s.find(" f")); };
        auto frame = [](const std::string& s) { return std::stoi(s.substr(s.find(" f") + 2)); };
        EXPECT_EQ(strip(touches[i]), strip(scripted[i])) << i;
        EXPECT_EQ(frame(touches[i]) - before, frame(scripted[i])) << i;
    }
}

TEST_F(AutomationRunner, WaitsConsumeFramesOfTheClock) {
    // At 60 frames a second this is 30 + 0 + 60 = 90. The zero wait is accepted and takes no
    // frame, not a minimum of one.
    ASSERT_EQ(runText("wait 0.5\nwait 0\nwait 1\n"), Status::Finished);
    EXPECT_EQ(platform.framesRun(), 90);
    // The director's own counter has to agree with the platform's, since the dump and the sound
    // log report frames too.
    EXPECT_EQ(platform.director().frameCount(), 90u);
}

TEST_F(AutomationRunner, NamedObjectsAreTappedAtTheirCentre) {
    inspector.centres["btn_play"] = {360, 1000};
    ASSERT_EQ(runText("tap @btn_play\n"), Status::Finished) << error;
    EXPECT_EQ(touches, (std::vector<std::string>{"B0@360,1000 f0", "E0@360,1000 f0"}));

    // Without this the two touches of the first run would still be in the list and the emptiness
    // check below would fail.
    touches.clear();
    EXPECT_EQ(runText("wait 0.1\n# comment\ntap @nope\ntap 1 1\n"), Status::Failed);
    EXPECT_EQ(error, "test.txt:3: no visible UI object named 'nope'");
    EXPECT_EQ(exitStatus, 2);
    EXPECT_TRUE(touches.empty()) << "nothing after the failing line runs";
}

TEST_F(AutomationRunner, ABadLineStopsTheRunNamingItsLine) {
    struct Case {
        const char* script;
        const char* error;
        // Frames the lines before the bad one use up. It shows that a script is checked as it runs
        // and not as a whole beforehand.
        int framesBefore;
    };
    const Case cases[] = {
        {"jump\n", "test.txt:1: unknown command 'jump'", 0},
        {"wait 0.1\n\n\ntap 1\nwait 5\n", "test.txt:4: tap takes X Y", 6},
        {"# header\r\nwait 0.05\r\nkey home\r\n", "test.txt:3: unknown key 'home'", 3},
        {"screenshot a.png\n", "test.txt:1: screenshot a.png: screenshots need a backend", 0},
    };
    for (const Case& c : cases) {
        // The platform is shared by all the cases, so frames are measured as a difference.
        const int before = platform.framesRun();
        EXPECT_EQ(runText(c.script), Status::Failed) << c.script;
        // Searching backwards from position 0 can match at the start only, so this is a prefix
        // test. It leaves room for more text after the expected part.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(platform.framesRun() - before, c.framesBefore) << c.script;
    }
}

TEST_F(AutomationRunner, LifecycleKeysAndQuit) {
    // The object is handed to nothing, yet the counts below depend on it, so it has to be alive
    // while the script runs.
    CountingApp app;
    int backs = 0;
    engine::KeyListener keys;
    // The comparison adds 1 for the back key and 0 for other keys.
    keys.onPressed = [&](engine::KeyCode k, engine::InputEvent&) { backs += k == engine::KeyCode::Back; };
    platform.director().events().addKeyListener(keys, scene.get());

    // The 0.5 s wait falls between background and foreground, so its 30 frames do not run. The 0.1
    // s after the return gives the 6 frames expected, and quit ends the run before the 9 s wait.
    ASSERT_EQ(runText("key back\nbackground\nwait 0.5\nbackground\nforeground\nwait 0.1\nquit\nwait 9\n"),
              Status::Finished);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(app.backgrounds, 2) << "each background command reaches the application";
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_EQ(platform.framesRun(), 6) << "no frames run while in the background; quit ends it";
}

TEST_F(AutomationRunner, DumpsHoldTheSceneTheUiAndTheFieldsScenesAdd) {
    // Field values are JSON text, so a string has to bring its own quotes. Two of them are traps:
    // "broken" does not parse and must become null without spoiling the rest of the document, and
    // "scene" collides with a built-in member and must not replace it.
    automation::addDumpFields(
        [](automation::DumpFields& f) {
            f["board"] = "[[0,1],[1,0]]";
            f["score"] = "120";
            f["broken"] = "{not json";
            f["scene"] = "\"impostor\"";
        },
        scene.get());
    const std::string path = platform.writableDir() + "/state.json";
    // A temporary file stands in for the output stream, so that the dump without a path can be
    // read back. It disappears when closed.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(runText("wait 0.1\ndump " + path + "\ndump\n", out), Status::Finished) << error;

    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(ss.str().c_str());
    ASSERT_FALSE(doc.HasParseError()) << ss.str();
    EXPECT_STREQ(doc["scene"].GetString(), "TestScene");
    // The wait of 0.1 s before the dump is 6 frames.
    EXPECT_EQ(doc["frame"].GetUint64(), 6u);
    EXPECT_FLOAT_EQ(static_cast<float>(doc["visible"]["height"].GetDouble()), 1280);
    EXPECT_STREQ(doc["ui"]["name"].GetString(), "root");
    EXPECT_STREQ(doc["windows"][0].GetString(), "pause");
    EXPECT_FALSE(doc.HasMember("extra")) << "only the inspector's ui and windows are taken";
    // Row 1, column 0 of [[0,1],[1,0]]. Reaching it by index shows that the field was inserted as
    // JSON and not as a quoted string.
    EXPECT_EQ(doc["board"][1][0].GetInt(), 1);
    EXPECT_EQ(doc["score"].GetInt(), 120);
    EXPECT_TRUE(doc["broken"].IsNull()) << "a field that is not JSON is null";

    // The dump without a file went to the output stream, one line.
    std::rewind(out);
    char line[4096] = {};
    // fgets stops at the first newline, so the parse below succeeds only if the whole dump is on a
    // single line that fits the buffer.
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    std::fclose(out);
    rapidjson::Document printed;
    printed.Parse(line);
    ASSERT_FALSE(printed.HasParseError()) << line;
    EXPECT_EQ(printed["score"].GetInt(), 120);

    // The fields go with the scene that added them.
    platform.director().runScene(engine::Scene::create());
    // The fixture's own reference would otherwise keep the old scene alive after the director has
    // moved on.
    scene = nullptr;
    // With no inspector "ui" is null, while "windows" is still an array, so a reader can go
    // through it without a check.
    doc.Parse(automation::buildStateDump(nullptr).c_str());
    EXPECT_FALSE(doc.HasMember("score"));
    EXPECT_TRUE(doc["ui"].IsNull());
    EXPECT_TRUE(doc["windows"].IsArray());
}

TEST_F(AutomationRunner, ADumpToAnUnwritableFileFails) {
    EXPECT_EQ(runText("dump /nonexistent-folder/x/state.json\n"), Status::Failed);
    EXPECT_EQ(error.rfind("test.txt:1: dump /nonexistent-folder/x/state.json: cannot write", 0), 0u) << error;
}

TEST(AutomationLineSource, ADescriptorGivesLinesAsTheyArrive) {
    // The test holds both ends of the pipe and so decides exactly when bytes arrive and when the
    // input ends.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    automation::DescriptorSource source("stdin", fds[0]);
    std::string line;
    // ASSERT_EQ returns from the lambda only, not from the test, and needs a function returning
    // void.
    auto say = [&](const std::string& s) { ASSERT_EQ(write(fds[1], s.data(), s.size()), static_cast<ssize_t>(s.size())); };

    // Nothing has been written yet, so next must return at once; a blocking read would hang the
    // test here.
    EXPECT_EQ(source.next(line), automation::LineSource::Result::Pending);
    // One full line and the start of another arrive together. The source has to keep "tap 3" until
    // " 4" and the line end come, then give "tap 3 4" without the carriage return.
    say("wait 1\ntap 3");
    EXPECT_EQ(source.next(line), automation::LineSource::Result::Line);
    EXPECT_EQ(line, "wait 1");
    EXPECT_EQ(source.next(line), automation::LineSource::Result::Pending) << "half a line is not a line";
    say(" 4\r\n");
    EXPECT_EQ(source.next(line), automation::LineSource::Result::Line);
    EXPECT_EQ(line, "tap 3 4");
    // Closing the write end marks the end of input. The unfinished "quit" is given out first, and
    // End follows on the next call.
    say("quit");
    close(fds[1]);
    EXPECT_EQ(source.next(line), automation::LineSource::Result::Line) << "a last line without newline";
    EXPECT_EQ(line, "quit");
    EXPECT_EQ(source.next(line), automation::LineSource::Result::End);
    close(fds[0]);
}

TEST(AutomationLineSource, AQueueGivesItsLinesInOrderAndWaitsForMore) {
    automation::QueueSource source("java");
    std::string line;
    // Unlike a closed pipe, a queue with nothing in it may still be filled, so it reports Pending
    // both before the first push and after the last line is taken.
    EXPECT_EQ(source.next(line), automation::LineSource::Result::Pending);
    source.push("wait 1");
    source.push("dump");
    EXPECT_EQ(source.next(line), automation::LineSource::Result::Line);
    EXPECT_EQ(line, "wait 1");
    EXPECT_EQ(source.next(line), automation::LineSource::Result::Line);
    EXPECT_EQ(line, "dump");
    EXPECT_EQ(source.next(line), automation::LineSource::Result::Pending) << "an empty queue is not the end";
    EXPECT_EQ(source.name(), "java");
}

TEST_F(AutomationRunner, TheRunnerIdlesWhileItsInputIsPending) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    automation::DescriptorSource source("stdin", fds[0]);
    automation::DirectorTarget target(&inspector);
    ScriptRunner runner(source, target);
    // The runner is stepped by hand here, so the results runOnHeadless would act on can be seen
    // one at a time.
    EXPECT_EQ(runner.step(), Status::Idle);
    ASSERT_EQ(write(fds[1], "wait 0.05\n", 10), 10);
    // 0.05 s is 3 frames, asked for one per step. No frame is really run between the steps, so the
    // runner counts its own requests and does not watch the clock.
    EXPECT_EQ(runner.step(), Status::RunFrame);
    EXPECT_EQ(runner.step(), Status::RunFrame);
    EXPECT_EQ(runner.step(), Status::RunFrame);
    EXPECT_EQ(runner.step(), Status::Idle) << "three frames, then waiting for the next line";
    // With the write end open the runner was Idle; closing it turns the same empty input into
    // Finished.
    close(fds[1]);
    EXPECT_EQ(runner.step(), Status::Finished);
    close(fds[0]);
}

TEST(AutomationFileSource, AMissingScriptIsAnError) {
    std::string error;
    // Failure is a null result plus text in the error argument, so a caller has to test the
    // pointer before use.
    EXPECT_EQ(automation::TextSource::fromFile("/nonexistent/script.txt", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/script.txt: cannot open the script"), std::string::npos) << error;
}

}  // namespace

namespace {

// The UI toolkit's own inspector behind "tap @name" and the dump.
TEST(AutomationUiInspector, NamedUiObjectsAreFoundTappedAndDumped) {
    headless::HeadlessPlatform platform;
    auto scene = engine::Scene::create();
    platform.director().runScene(scene);
    auto root = ui::Root::create(scene.get());
    ASSERT_NE(root, nullptr);
    auto button = ui::Object::create();
    button->setName("btn_start");
    // Position plus half the size gives the centre checked below: 100 + 80 / 2 = 140 and 200 + 40
    // / 2 = 220.
    button->setPosition(100, 200);
    button->setSize(80, 40);
    int clicks = 0;
    button->addClickListener([&clicks] { ++clicks; });
    root->addChild(button);

    auto inspector = automation::makeUiInspector();
    std::optional<engine::Vec2> centre = inspector->findCenter("btn_start");
    ASSERT_TRUE(centre.has_value());
    EXPECT_FLOAT_EQ(centre->x, 140);
    EXPECT_FLOAT_EQ(centre->y, 220);
    EXPECT_FALSE(inspector->findCenter("btn_missing").has_value());

    // The wait puts 3 frames between the taps, and both must count as separate clicks.
    automation::TextSource source("ui.txt", "tap @btn_start\nwait 0.05\ntap @btn_start\n");
    automation::DirectorTarget target(inspector.get());
    ScriptRunner runner(source, target);
    ASSERT_EQ(automation::runOnHeadless(platform, runner), Status::Finished) << runner.error();
    EXPECT_EQ(clicks, 2);

    rapidjson::Document doc;
    doc.Parse(automation::buildStateDump(inspector.get()).c_str());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc["ui"].IsObject());
    // Looks for the name with its JSON quotes anywhere in the text, so the test does not depend on
    // how deep the button sits in the tree.
    EXPECT_NE(automation::buildStateDump(inspector.get()).find("\"btn_start\""), std::string::npos);
    EXPECT_TRUE(doc["windows"].IsArray());
}

}  // namespace

namespace {

// A scene's own command: its touches arrive with the frames it asked for,
// its error fails the line, and a word nobody handles is unknown.
TEST_F(AutomationRunner, SceneCommandsSendTheTouchesTheSceneAnswersWith) {
    std::vector<std::vector<std::string>> heard;
    engine::addSceneCommand(
        platform.director().events(), "place",
        [&](engine::SceneCommand& c) {
            // The arguments come without the command's own word: "place 1 6 3" arrives as 1, 6 and
            // 3.
            heard.push_back(c.args);
            if (c.args.size() != 3) {
                c.error = "takes SLOT ROW COL";
                return;
            }
            using P = engine::TouchPhase;
            // The last number is how many frames to run before that touch. Delays of 0, 1, 2 and 0
            // add up to frames 0, 1, 3 and 3, and the 0.05 s wait that follows brings the tap to
            // frame 6.
            c.touches = {{P::Began, {100, 1200}, 0}, {P::Moved, {100, 1150}, 1}, {P::Moved, {200, 700}, 2},
                         {P::Ended, {200, 700}, 0}};
        },
        scene.get());
    ASSERT_EQ(runText("place 1 6 3\nwait 0.05\ntap 5 5\n"), Status::Finished) << error;
    EXPECT_EQ(touches, (std::vector<std::string>{"B0@100,1200 f0", "M0@100,1150 f1", "M0@200,700 f3",
                                                 "E0@200,700 f3", "B0@5,5 f6", "E0@5,5 f6"}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (std::vector<std::string>{"1", "6", "3"}));

    // One argument instead of three makes the handler set its error, which comes back behind the
    // line number and the command's word.
    EXPECT_EQ(runText("wait 0.1\nplace 1\n"), Status::Failed);
    EXPECT_EQ(error, "test.txt:2: place: takes SLOT ROW COL");
    EXPECT_EQ(runText("shoot 3\n"), Status::Failed);
    EXPECT_EQ(error, "test.txt:1: unknown command 'shoot'");

    // The command goes with the scene that added it.
    platform.director().runScene(engine::Scene::create());
    // A frame is run and the fixture's reference dropped before the word is tried again, so the
    // old scene is not held here any longer.
    platform.frame();
    scene = nullptr;
    EXPECT_EQ(runText("place 1 6 3\n"), Status::Failed);
    EXPECT_EQ(error, "test.txt:1: unknown command 'place'");
}

// A scene command that answers a question: its line goes to the output
// stream in order with the dumps, as one line, and a failed or silent
// command writes nothing.
TEST_F(AutomationRunner, ASceneCommandsAnswerIsOneLineOfTheOutput) {
    engine::addSceneCommand(
        platform.director().events(), "ask",
        [&](engine::SceneCommand& c) {
            if (c.args.empty()) {
                // Error and answer are both set on purpose, to show that the error wins and the
                // answer is dropped.
                c.error = "takes a question";
                c.answer = "not written";
                return;
            }
            if (c.args[0] == "silent") return;
            c.answer = "answer to " + c.args[0];
            // Each line break character becomes one space, so "\r\n" leaves two spaces between
            // "second" and "third".
            if (c.args[0] == "lines") c.answer = "first\nsecond\r\nthird";
            if (c.args[0] == "tap") c.touches = {{engine::TouchPhase::Began, {10, 20}, 0},
                                                 {engine::TouchPhase::Ended, {10, 20}, 0}};
        },
        scene.get());
    auto output = [this](const std::string& text, Status want) {
        std::FILE* out = std::tmpfile();
        // ASSERT_NE cannot be used in a lambda that returns a value, so the check is followed by
        // an early return.
        EXPECT_NE(out, nullptr);
        if (!out) return std::vector<std::string>{};
        EXPECT_EQ(runText(text, out), want) << error;
        std::rewind(out);
        std::vector<std::string> lines;
        // Large because a dump is a single long line: fgets would split a longer one into two
        // entries and upset the line count. Being static keeps it off the stack.
        static char line[1 << 16];
        while (std::fgets(line, sizeof line, out)) lines.emplace_back(line);
        std::fclose(out);
        return lines;
    };

    const std::vector<std::string> lines =
        output("ask one\ndump\nask silent\nask lines\nask tap\n", Status::Finished);
    // Five commands give four lines, because "ask silent" writes nothing at all, not an empty
    // line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "answer to one\n");
    EXPECT_EQ(lines[1].rfind("{", 0), 0u) << "the dump came between the answers";
    EXPECT_EQ(lines[2], "first second  third\n") << "line breaks became spaces";
    EXPECT_EQ(lines[3], "answer to tap\n");
    EXPECT_EQ(touches, (std::vector<std::string>{"B0@10,20 f0", "E0@10,20 f0"})) << "an answer can come with touches";

    EXPECT_TRUE(output("ask\n", Status::Failed).empty()) << "a failed command answers nothing";
    EXPECT_EQ(error, "test.txt:1: ask: takes a question");
}

TEST_F(AutomationRunner, SeedReseedsTheSharedGenerator) {
    ASSERT_EQ(runText("seed 99\n"), Status::Finished) << error;
    const long first = engine::Random::shared().lrand48();
    // Moves the generator away from the first sequence, so the final comparison can hold only if
    // the second run really seeds it again. The check that the two draws differ rules out a
    // generator that returns a constant.
    engine::Random::shared().seed(5);
    const long other = engine::Random::shared().lrand48();
    ASSERT_EQ(runText("seed 99\n"), Status::Finished) << error;
    EXPECT_EQ(engine::Random::shared().lrand48(), first);
    EXPECT_NE(first, other);
}

// What a recorder writes is a script whose run gives the same touches at
// the same frames.
TEST_F(AutomationRunner, ARecordingReplaysTheSameTouchesAtTheSameFrames) {
    const std::string path = platform.writableDir() + "/rec.txt";
    std::string error2;
    {
        // The recorder lives in its own block so that it is destroyed, and the file complete,
        // before the text is read back.
        auto rec = automation::ScriptRecorder::open(path, 42, error2);
        ASSERT_TRUE(rec) << error2;
        using P = engine::TouchPhase;
        // The first argument is an absolute frame, and the gaps between calls become waits: 77
        // frames are 77 / 60 = 1.283333 s and the single frame up to 78 is 0.01666667 s. The
        // digits written must be enough for the replay to round back to the same frame.
        rec->touch(0, P::Began, 0, {361.5f, 1210});
        rec->touch(77, P::Moved, 0, {361.5f, 1180.25f});
        rec->touch(77, P::Cancelled, 0, {1, 1});  // left to the replay's background
        rec->touch(78, P::Ended, 0, {300, 700});
        rec->key(90, engine::KeyCode::Back);
        rec->background(100);
        rec->foreground(1000);
        // A tiny negative coordinate is written as plain 0, as the "down 3 0 5" below shows.
        rec->touch(1200, P::Began, 3, {-0.001f, 5});
        // Ten frames after the last touch, hence the closing wait of 0.1666667 s before quit.
        rec->finish(1210);
        rec->touch(1220, P::Ended, 3, {1, 1});  // after the end: not written
    }
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    EXPECT_NE(text.find("\nseed 42\ndown 0 361.5 1210\nwait 1.283333\nmove 0 361.5 1180.25\nwait 0.01666667\n"
                        "up 0 300 700\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("key back\n"), std::string::npos);
    EXPECT_NE(text.find("down 3 0 5\nwait 0.1666667\nquit\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("up 3"), std::string::npos);

    // Nothing in this test stops the animation on background, so the 900 frames between frames 100
    // and 1000 are run again and the last touch lands on 1200.
    ASSERT_EQ(runText(text), Status::Finished) << error;
    EXPECT_EQ(touches, (std::vector<std::string>{"B0@361.5,1210 f0", "M0@361.5,1180.25 f77", "E0@300,700 f78",
                                                 "B3@0,5 f1200"}));
    EXPECT_EQ(platform.framesRun(), 1210) << "the replay ends on the recording's last frame";
    // This matches the first number after seeding with 42 only if nothing draws from the shared
    // generator during the replay.
    const long replayed = engine::Random::shared().lrand48();
    engine::Random::shared().seed(42);
    EXPECT_EQ(replayed, engine::Random::shared().lrand48()) << "seeded as recorded";
}

TEST_F(AutomationRunner, DumpsListTheSoundsSinceThePreviousDump) {
    // A silent engine that refuses an empty file name with -1 and accepts the rest, so both
    // outcomes can be logged without a sound device.
    class Quiet : public engine::AudioEngine {
    public:
        int play2d(const std::string& file, bool, float, const engine::AudioProfile*) override {
            return file.empty() ? -1 : 1;
        }
        void stop(int) override {}
        void pause(int) override {}
        void resume(int) override {}
        void stopAll() override {}
        void preload(const std::string&) override {}
        void uncache(const std::string&) override {}
    };
    // The log wraps the real engine and is installed in its place, so calls made through the
    // director pass through it. Ownership moves inwards: the director takes the log, and the log
    // takes the engine.
    platform.director().setAudio(std::make_unique<automation::SoundLog>(std::make_unique<Quiet>()));
    // One frame is run first, so the logged frame is 1 and cannot be mistaken for an unset 0.
    platform.frame();
    platform.director().audio().play2d("sound/sfx_drop.mp3", false, 1, nullptr);
    platform.director().audio().play2d("", false, 1, nullptr);
    rapidjson::Document doc;
    doc.Parse(automation::buildStateDump(nullptr).c_str());
    ASSERT_TRUE(doc["sounds"].IsArray());
    ASSERT_EQ(doc["sounds"].Size(), 2u);
    EXPECT_STREQ(doc["sounds"][0]["file"].GetString(), "sound/sfx_drop.mp3");
    EXPECT_EQ(doc["sounds"][0]["frame"].GetUint64(), 1u);
    EXPECT_FALSE(doc["sounds"][0]["refused"].GetBool());
    EXPECT_TRUE(doc["sounds"][1]["refused"].GetBool());
    // Building a dump empties the list of sounds, so the second dump has none although nothing
    // else has changed.
    doc.Parse(automation::buildStateDump(nullptr).c_str());
    EXPECT_EQ(doc["sounds"].Size(), 0u) << "only the sounds since the previous dump";
    EXPECT_TRUE(doc["animations"].IsArray());
}

}  // namespace
