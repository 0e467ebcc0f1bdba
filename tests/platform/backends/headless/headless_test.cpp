// The headless backend: the manual clock, injected input, the simulated
// restart through the store, the writable folder, seeding and recorded audio.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backends/headless/headless_platform.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite.h"

using namespace engine;
using headless::HeadlessPlatform;

namespace {

// Zero and negative times run nothing, a sliver of time still runs one whole frame, and 0.1 s
// gives 0.1 * 60 = 6. The platform's own counter and the director's must grow by the same amount.
TEST(HeadlessClock, AdvanceRunsWholeFramesOfASixtiethOfASecond) {
    struct Case {
        double seconds;
        int frames;
    };
    const Case cases[] = {{0, 0}, {-1, 0}, {0.001, 1}, {1.0 / 60, 1}, {0.1, 6}, {0.5, 30}, {2, 120}};
    HeadlessPlatform platform;
    platform.director().runScene(Scene::create());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // One platform serves all the rows and its counters keep growing, so each row compares
        // differences rather than totals.
        const int before = platform.framesRun();
        const uint64_t directorBefore = platform.director().frameCount();
        platform.advance(c.seconds);
        EXPECT_EQ(platform.framesRun() - before, c.frames);
        EXPECT_EQ(platform.director().frameCount() - directorBefore, static_cast<uint64_t>(c.frames));
    }
    // The renderer is called once for each frame run, over all the rows together: 0 + 0 + 1 + 1 +
    // 6 + 30 + 120 = 158.
    EXPECT_EQ(platform.renderer().frames, platform.framesRun());
}

// Frames asked for while the loop is stopped are dropped, not saved up. advance(1) would be 60
// frames and frame() one more, yet after the restart a single frame() brings the count to 1.
TEST(HeadlessClock, NoFramesRunWhileTheLoopIsStopped) {
    HeadlessPlatform platform;
    auto scene = Scene::create();
    platform.director().runScene(scene);
    int calls = 0;
    // A delay of 0 means the next frame, not at once, so the callback also shows whether scheduled
    // work slips through while the loop is stopped.
    scene->scheduleOnce([&] { ++calls; }, 0);
    platform.director().stopAnimation();
    platform.advance(1);
    platform.frame();
    EXPECT_EQ(platform.framesRun(), 0);
    EXPECT_EQ(calls, 0);
    platform.director().startAnimation();
    platform.frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(platform.framesRun(), 1);
}

TEST(HeadlessClock, RendererSeesEachFramesDrawList) {
    HeadlessPlatform platform;
    auto scene = Scene::create();
    platform.director().runScene(scene);
    scene->addChild(ColorLayer::create(Color4B{}, Size{10, 10}));
    scene->addChild(ColorLayer::create(Color4B{}, Size{10, 10}));
    platform.frame();
    // Each layer is a rectangle of two triangles, so two layers make 4. They reach the renderer
    // merged into a single draw command.
    EXPECT_EQ(platform.renderer().lastTriangles, 4u);
    EXPECT_EQ(platform.renderer().lastCommands, 1u);
}

struct InputCase {
    const char* name;
    Size frame;
    Vec2 screen, world;
};

// Screen points are measured from the top left in units that make the width 720, not in device
// pixels; world points count up from the bottom. A 1080x1920 frame has a scale of 1.5 and shows
// 1920 / 1.5 = 1280 units of height, so y 200 becomes 1280 - 200 = 1080. At 1080x2340 the height
// is 1560, so the top edge lies at 1560.
TEST(HeadlessInput, TouchesArriveInWorldUnitsWithTheirScreenPosition) {
    const InputCase cases[] = {
        {"design-sized", {720, 1280}, {100, 200}, {100, 1080}},
        {"9:16 phone", {1080, 1920}, {100, 200}, {100, 1080}},
        {"tall phone: more height shows", {1080, 2340}, {0, 0}, {0, 1560}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessPlatform::Options o;
        o.frameSize = c.frame;
        HeadlessPlatform platform(std::move(o));
        auto scene = Scene::create();
        platform.director().runScene(scene);
        std::vector<Touch> began, ended;
        TouchListener l;
        l.onBegan = [&](const Touch& t, InputEvent&) {
            began.push_back(t);
            return true;
        };
        l.onEnded = [&](const Touch& t, InputEvent&) { ended.push_back(t); };
        platform.director().events().addTouchListener(l, scene.get());
        // One tap delivers both the began and the ended event before it returns; the test runs no
        // frame itself.
        platform.tap(c.screen, 4);
        // The counts are asserted first because the checks below index into both lists.
        ASSERT_EQ(began.size(), 1u);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(began[0].id, 4);
        EXPECT_EQ(began[0].location, c.world);
        // The raw point travels along unchanged beside the converted one.
        EXPECT_EQ(began[0].screenLocation, c.screen);
        EXPECT_EQ(ended[0].location, c.world);
    }
}

// 0.05 s is three frames, so each step covers a third of the way: 20 across and 100 down. The
// moves are (20, 200), (40, 300) and (60, 400). There is no move at the starting point, and the
// touch ends where the last move left it.
TEST(HeadlessInput, DragMovesOnceAFrameAndEndsOnItsEndPoint) {
    HeadlessPlatform platform;
    auto scene = Scene::create();
    platform.director().runScene(scene);
    std::vector<Vec2> moves;
    std::vector<int> frameOfMove;
    Vec2 end;
    TouchListener l;
    l.onBegan = [](const Touch&, InputEvent&) { return true; };
    l.onMoved = [&](const Touch& t, InputEvent&) {
        moves.push_back(t.screenLocation);
        // The first move already reads 1 here, so a frame has been counted by the time its move is
        // delivered.
        frameOfMove.push_back(platform.framesRun());
    };
    l.onEnded = [&](const Touch& t, InputEvent&) { end = t.screenLocation; };
    platform.director().events().addTouchListener(l, scene.get());
    platform.drag({0, 100}, {60, 400}, 0.05);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(frameOfMove, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(moves[0], (Vec2{20, 200}));
    EXPECT_EQ(moves[2], (Vec2{60, 400}));
    EXPECT_EQ(end, (Vec2{60, 400}));
}

// A single key() call sends the press and then the release. Both listeners write to one list so
// that their order is checked too, and "?" would show up for any key other than Back.
TEST(HeadlessInput, KeyPressesAndReleases) {
    HeadlessPlatform platform;
    auto scene = Scene::create();
    platform.director().runScene(scene);
    std::vector<std::string> got;
    KeyListener k;
    k.onPressed = [&](KeyCode c, InputEvent&) { got.push_back(c == KeyCode::Back ? "back down" : "?"); };
    k.onReleased = [&](KeyCode c, InputEvent&) { got.push_back(c == KeyCode::Back ? "back up" : "?"); };
    platform.director().events().addKeyListener(k, scene.get());
    platform.key(KeyCode::Back);
    EXPECT_EQ(got, (std::vector<std::string>{"back down", "back up"}));
}

// A restart is played by taking the store out of the first platform before it is destroyed and
// handing it to the second through its options. Without takeStore() the values would have no owner
// to outlive the inner block.
TEST(HeadlessRestart, StoreCarriesOverToTheNextPlatform) {
    std::unique_ptr<KeyValueStore> kept;
    {
        HeadlessPlatform first;
        first.store().setInt("bestScore", 1234);
        first.store().setString("firstBox", "1,0");
        // The name is used for a string and a bool at once. Values are kept apart by type, so this
        // write must not replace "1,0".
        first.store().setBool("firstBox", true);
        kept = first.takeStore();
    }
    HeadlessPlatform::Options o;
    o.store = std::move(kept);
    // The options own the store through a unique_ptr, so they can only be moved into the platform,
    // not copied.
    HeadlessPlatform second(std::move(o));
    EXPECT_EQ(second.store().getInt("bestScore", 0), 1234);
    EXPECT_EQ(second.store().getString("firstBox", ""), "1,0");
    EXPECT_TRUE(second.store().getBool("firstBox", false));
    ASSERT_NE(second.memoryStore(), nullptr);
}

// Batches nest, and only the outermost commit makes writes last. Two begins and one commit leave
// the batch open, so the 99 and the removal of "board" are both lost, and the next platform reads
// 10 and "old" again.
TEST(HeadlessRestart, ABatchOpenWhenTheAppDiesLeavesThePreviousValues) {
    std::unique_ptr<KeyValueStore> kept;
    {
        HeadlessPlatform first;
        KeyValueStore& s = first.store();
        s.setInt("score", 10);
        s.setString("board", "old");
        s.beginBatch();  // a save point under way ...
        s.beginBatch();
        s.setInt("score", 99);
        s.remove("board");
        s.commitBatch();  // ... with only its inner part done
        kept = first.takeStore();  // killed here
    }
    HeadlessPlatform::Options o;
    o.store = std::move(kept);
    HeadlessPlatform second(std::move(o));
    KeyValueStore& s = second.store();
    EXPECT_EQ(s.getInt("score", 0), 10);
    EXPECT_EQ(s.getString("board", ""), "old");
    // The restarted app's writes are durable at once: no batch is left open.
    const int before = second.memoryStore()->committedWrites();
    s.setInt("score", 11);
    // A write outside a batch counts as one committed write straight away; a batch still open from
    // before would hold it back and leave the count as it was.
    EXPECT_EQ(second.memoryStore()->committedWrites(), before + 1);
    EXPECT_EQ(s.getInt("score", 0), 11);
}

// Without a folder in the options, the platform makes an empty one of its own and deletes it when
// it is destroyed.
TEST(HeadlessFiles, WritableFolderIsFreshAndGoesWithThePlatform) {
    std::string dir;
    {
        HeadlessPlatform platform;
        // The path is copied into a string outside the block because it is checked once the
        // platform is gone.
        dir = platform.writableDir();
        const std::string& writable = platform.director().files().writablePath();
        ASSERT_FALSE(writable.empty());
        // The closing slash is part of the contract: callers, like the lines below, append a file
        // name directly to the path.
        EXPECT_EQ(writable.back(), '/');
        EXPECT_TRUE(std::filesystem::is_directory(dir));
        EXPECT_TRUE(std::filesystem::is_empty(dir));
        EXPECT_TRUE(platform.director().files().writeFile("record.bin", "abc"));
        EXPECT_EQ(platform.director().files().readText(writable + "record.bin"), "abc");
        EXPECT_TRUE(platform.director().files().removeFile(writable + "record.bin"));
        // Removing a file that is no longer there reports false.
        EXPECT_FALSE(platform.director().files().removeFile(writable + "record.bin"));
        // This file is left behind on purpose, so the clean-up has to delete a folder that is not
        // empty.
        EXPECT_TRUE(platform.director().files().writeFile("left.bin", "x"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));

    // A folder given by the caller is the caller's: it stays.
    const std::string mine = (std::filesystem::temp_directory_path() / "pt-headless-test-given").string();
    std::filesystem::create_directories(mine);
    {
        HeadlessPlatform::Options o;
        // The path is given without a closing slash, and the platform adds it for writablePath().
        o.writableDir = mine;
        HeadlessPlatform platform(std::move(o));
        EXPECT_EQ(platform.director().files().writablePath(), mine + "/");
    }
    EXPECT_TRUE(std::filesystem::is_directory(mine));
    // The platform leaves a given folder alone, so the test has to delete it.
    std::filesystem::remove_all(mine);
}

// The same name exists in both the current directory and the writable folder. Writing and removing
// by the bare name may affect only the second; the copy in the current directory shows whether a
// relative name was resolved against the wrong place.
TEST(HeadlessFiles, RelativeNamesToWriteAndRemoveMeanTheWritableFolder) {
    HeadlessPlatform platform;
    FileUtils& files = platform.director().files();
    // A file of the same name where the program runs must not be touched.
    const std::string name = "pt-headless-remove-check.bin";
    const auto outside = std::filesystem::current_path() / name;
    // This guards a real file of that name, which opening with "wb" would empty and the end of the
    // test would delete.
    ASSERT_FALSE(std::filesystem::exists(outside));
    {
        std::FILE* f = std::fopen(outside.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    ASSERT_TRUE(files.writeFile(name, "data"));
    EXPECT_TRUE(std::filesystem::exists(files.writablePath() + name));
    EXPECT_TRUE(files.removeFile(name));
    EXPECT_FALSE(std::filesystem::exists(files.writablePath() + name));
    EXPECT_TRUE(std::filesystem::exists(outside));
    std::filesystem::remove(outside);
    // Only files are removed, never a folder.
    std::filesystem::create_directory(files.writablePath() + "folder");
    // The folder is empty, which matters: std::filesystem::remove would delete an empty folder, so
    // removeFile() needs its own check that the path is a file.
    EXPECT_FALSE(files.removeFile(files.writablePath() + "folder"));
    EXPECT_TRUE(std::filesystem::is_directory(files.writablePath() + "folder"));
}

// With default options there is exactly one search path, and bare names are looked up in it. The
// README.md in the assets folder serves as the known file, so the test depends on it being there.
TEST(HeadlessFiles, AssetsFolderIsTheSearchPath) {
    HeadlessPlatform platform;
    const auto& paths = platform.director().files().searchPaths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], headless::defaultAssetsDir());
    EXPECT_TRUE(platform.director().files().exists("README.md"));
    EXPECT_FALSE(platform.director().files().exists("no such file"));
}

// The generator is shared by the whole process, and building a platform with a seed resets it.
// Equal seeds therefore replay the same 60 values, as long as the draws are made in the same
// order.
TEST(HeadlessRandom, SeedReplaysTheSameDraws) {
    auto draws = [](uint64_t seed) {
        HeadlessPlatform::Options o;
        o.seed = seed;
        HeadlessPlatform platform(std::move(o));
        std::vector<long> out;
        Random& r = Random::shared();
        for (int i = 0; i < 20; ++i) {
            out.push_back(r.uniformInt(0, 6));
            out.push_back(r.lrand48());
            // Scaling by 1e9 turns the fraction into a whole number that fits the list and still
            // compares about nine decimals.
            out.push_back(static_cast<long>(r.real() * 1e9));
        }
        return out;
    };
    EXPECT_EQ(draws(7), draws(7));
    EXPECT_NE(draws(7), draws(8));
    // The range checks below run without a chosen seed, so they must hold for whatever is drawn.
    HeadlessPlatform platform;
    Random& r = Random::shared();
    for (int i = 0; i < 1000; ++i) {
        const double x = r.real();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        // Both ends belong to the range here, while real() can return 0 but never 1.
        const int k = r.uniformInt(-2, 2);
        ASSERT_GE(k, -2);
        ASSERT_LE(k, 2);
        ASSERT_GE(r.lrand48(), 0);
        ASSERT_LT(r.lrand48(), 1L << 31);
    }
    // When the bounds are the wrong way round, the first one is returned.
    EXPECT_EQ(r.uniformInt(5, 3), 5);
}

TEST(HeadlessAudio, ProfilesLimitInstancesUntilASoundEnds) {
    HeadlessPlatform platform;
    AudioEngine& audio = platform.director().audio();
    headless::RecordingAudio& rec = platform.audio();
    // Sounds are started through the engine's interface and inspected through the recorder, which
    // works only because both are the same object.
    EXPECT_EQ(&audio, &rec);
    const AudioProfile clear{"clear", 2};
    const int a = audio.play2d("sound/a.mp3", false, 1, &clear);
    const int b = audio.play2d("sound/b.mp3", false, 0.5f, &clear);
    const int refused = audio.play2d("sound/c.mp3", false, 1, &clear);
    const int free = audio.play2d("sound/d.mp3", true, 1, nullptr);  // no profile: no limit
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(refused, -1);
    EXPECT_GE(free, 0);
    // An empty file name is refused even without a profile.
    EXPECT_EQ(audio.play2d("", false, 1, nullptr), -1);
    // Ending one sound frees its place, so the c.mp3 that was refused before can now play.
    rec.finish(a);
    EXPECT_FALSE(rec.isPlaying(a));
    EXPECT_GE(audio.play2d("sound/c.mp3", false, 1, &clear), 0);
    // Refused requests are left out, so c.mp3 appears once, after d.mp3, for its second attempt.
    EXPECT_EQ(rec.playedFiles(),
              (std::vector<std::string>{"sound/a.mp3", "sound/b.mp3", "sound/d.mp3", "sound/c.mp3"}));
    // This list also counts the refusals: a, b, c refused, d, the empty name and c again make six.
    // The looping d.mp3 is therefore at index 3, not 2.
    ASSERT_EQ(rec.plays().size(), 6u);
    EXPECT_FLOAT_EQ(rec.plays()[1].volume, 0.5f);
    EXPECT_TRUE(rec.plays()[3].loop);
    EXPECT_EQ(rec.plays()[0].profile, "clear");

    audio.pause(free);
    EXPECT_TRUE(rec.isPaused(free));
    audio.resume(free);
    EXPECT_FALSE(rec.isPaused(free));
    audio.stop(b);
    EXPECT_FALSE(rec.isPlaying(b));
    audio.stopAll();
    EXPECT_FALSE(rec.isPlaying(free));
    audio.preload("sound/x.mp3");
    // The log holds the control calls in order. Starting a sound adds nothing to it, and neither
    // does finish(), which stands for a sound ending by itself.
    EXPECT_EQ(rec.log(), (std::vector<std::string>{"pause " + std::to_string(free),
                                                   "resume " + std::to_string(free),
                                                   "stop " + std::to_string(b), "stopAll",
                                                   "preload sound/x.mp3"}));
}

// An application that records what the platform asks of it.
class RecordingApp : public Application {
public:
    void initContextAttributes() override { calls.push_back("attributes"); }
    bool onStart() override {
        calls.push_back("start");
        return true;
    }
    void onBackground() override { calls.push_back("background"); }
    void onForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

// Constructing the application is enough to make it the current instance, before the platform has
// seen it. start() asks for the context attributes first and calls onStart() after that; the exact
// list also shows that starting alone sends no foreground event.
TEST(HeadlessApplication, StartsAndMovesAnAppLikeADevice) {
    HeadlessPlatform platform;
    RecordingApp app;
    EXPECT_EQ(Application::instance(), &app);
    EXPECT_TRUE(platform.start(app));
    platform.background(app);
    platform.foreground(app);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attributes", "start", "background", "foreground"}));
}

}  // namespace
