// The voice bookkeeping's ids, refusals and profiles over a fake output.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/voices/voice_audio.h"
#include "platform/engine/log.h"

namespace {

// The state sits outside the output object, so a test can read it after the audio object is gone
// and change it in mid-run.
struct Speaker {
    bool available = true;
    std::set<std::string> files{"/a/sfx_drop.mp3", "/a/sfx_score.mp3"};
    std::set<std::string> loaded;
    std::map<int, std::string> voices;  // playing or paused
    std::set<int> paused;
    int loads = 0;
};

class FakeOutput : public voices::SoundOutput {
public:
    explicit FakeOutput(Speaker& s) : s_(s) {}
    bool available() override { return s_.available; }
    // A path not in `files` fails before anything is counted, so `loads` holds successful reads
    // only.
    bool load(const std::string& path) override {
        if (!s_.files.count(path)) return false;
        ++s_.loads;
        s_.loaded.insert(path);
        return true;
    }
    void unload(const std::string& path) override { s_.loaded.erase(path); }
    // The loop flag and the volume are dropped. A voice stays active until stop() or until a test
    // erases it from `voices`.
    void start(int id, const std::string& path, bool, float) override { s_.voices[id] = path; }
    void stop(int id) override { s_.voices.erase(id); }
    // Pausing leaves the voice in `voices`, so active() stays true for it. The profile test needs
    // this: a paused sound still takes up its instance.
    void pause(int id) override { s_.paused.insert(id); }
    void resume(int id) override { s_.paused.erase(id); }
    bool active(int id) override { return s_.voices.count(id) != 0; }

private:
    Speaker& s_;
};

class VoiceAudioTest : public ::testing::Test {
protected:
    void SetUp() override { engine::log::setSink([](engine::log::Level, const std::string&, const std::string&) {}); }
    void TearDown() override { engine::log::setSink({}); }
    // An empty string from the resolver means not found. "gone.mp3" does resolve, to
    // "/a/gone.mp3", but is not in `files`, so it is refused later, by load(). The two names thus
    // cover two different refusals.
    voices::VoiceAudio make(int voices = 32) {
        return voices::VoiceAudio(std::make_unique<FakeOutput>(speaker), [](const std::string& f) {
            return f == "missing.mp3" ? std::string() : "/a/" + f;
        }, voices);
    }
    Speaker speaker;
};

TEST_F(VoiceAudioTest, AcceptedPlaysGetNewIdsAndRefusalsMinusOne) {
    auto audio = make();
    EXPECT_EQ(audio.play2d("sfx_drop.mp3", false, 1, nullptr), 0);
    EXPECT_EQ(audio.play2d("sfx_drop.mp3", false, 1, nullptr), 1);
    EXPECT_EQ(speaker.loads, 1) << "a sound is read once";
    struct Case {
        const char* file;
        const char* why;
    } refused[] = {{"", "an empty name"}, {"missing.mp3", "a file not found"}, {"gone.mp3", "a file that cannot be read"}};
    for (const Case& c : refused) EXPECT_EQ(audio.play2d(c.file, false, 1, nullptr), -1) << c.why;
    EXPECT_EQ(audio.play2d("sfx_score.mp3", true, 0.5f, nullptr), 2) << "ids go on after refusals";

    // The flag has to change before make(), so that the second object finds no output from its
    // start. preload() and stopAll() have no result to compare; they only have to return.
    speaker.available = false;
    auto silent = make();
    EXPECT_EQ(silent.play2d("sfx_drop.mp3", false, 1, nullptr), -1) << "no sound output";
    silent.preload("sfx_drop.mp3");
    silent.stopAll();
}

TEST_F(VoiceAudioTest, AProfileRefusesASecondInstanceUntilTheFirstEnds) {
    auto audio = make();
    const engine::AudioProfile once{"sfx_drop", 1};
    const int first = audio.play2d("sfx_drop.mp3", false, 1, &once);
    ASSERT_GE(first, 0);
    EXPECT_EQ(audio.play2d("sfx_drop.mp3", false, 1, &once), -1);
    EXPECT_GE(audio.play2d("sfx_drop.mp3", false, 1, nullptr), 0) << "without the profile it plays";
    audio.pause(first);
    EXPECT_TRUE(audio.isPaused(first));
    EXPECT_EQ(audio.play2d("sfx_drop.mp3", false, 1, &once), -1) << "a paused instance still counts";
    audio.resume(first);
    EXPECT_FALSE(audio.isPaused(first));
    // Nothing tells the audio object about this, so it can learn that the voice ended only by
    // asking active().
    speaker.voices.erase(first);  // it finished playing
    EXPECT_FALSE(audio.isPlaying(first));
    // The voice started without the profile is still active here, so this play shows that such
    // voices do not count against the profile.
    EXPECT_GE(audio.play2d("sfx_drop.mp3", false, 1, &once), 0);
}

TEST_F(VoiceAudioTest, VoicesAreLimitedAndUncacheStopsWhatPlaysTheFile) {
    auto audio = make(2);
    const int a = audio.play2d("sfx_drop.mp3", true, 1, nullptr);
    const int b = audio.play2d("sfx_score.mp3", true, 1, nullptr);
    EXPECT_EQ(audio.play2d("sfx_drop.mp3", false, 1, nullptr), -1) << "every voice busy";
    // Both voices loop and neither has ended, so the one that stops does so because of its file.
    // The other file keeps its voice and its place in the cache.
    audio.uncache("sfx_drop.mp3");
    EXPECT_FALSE(audio.isPlaying(a));
    EXPECT_TRUE(audio.isPlaying(b));
    EXPECT_FALSE(speaker.loaded.count("/a/sfx_drop.mp3"));
    EXPECT_EQ(audio.cachedSounds(), 1u);
    audio.stop(b);
    audio.stop(b);  // twice is harmless
    EXPECT_TRUE(speaker.voices.empty());
    audio.play2d("sfx_drop.mp3", false, 1, nullptr);
    audio.play2d("sfx_score.mp3", false, 1, nullptr);
    audio.stopAll();
    EXPECT_TRUE(speaker.voices.empty());
}

TEST_F(VoiceAudioTest, AnEngineThatGoesLeavesNothingPlayingOrLoaded) {
    {
        // The inner block ends the audio object's life, while `speaker` belongs to the fixture and
        // can still be read below.
        auto audio = make();
        ASSERT_GE(audio.play2d("sfx_drop.mp3", true, 1, nullptr), 0);
        ASSERT_GE(audio.play2d("sfx_score.mp3", false, 1, nullptr), 0);
        audio.preload("sfx_drop.mp3");
        // Without two live voices here, the empty sets checked after the block would prove
        // nothing.
        ASSERT_EQ(speaker.voices.size(), 2u);
    }
    EXPECT_TRUE(speaker.voices.empty()) << "a looping sound would play on after the game";
    EXPECT_TRUE(speaker.loaded.empty());
}

}  // namespace

// The page fetches the sounds last: one asked for before its file is there
// is skipped with one info line (never an error), and plays once it came;
// after everything arrived a missing sound is an error again.
TEST(VoiceAudioArriving, SkipsSoundsNotHereYetLoggingOnceThenPlaysThem) {
    std::vector<std::pair<engine::log::Level, std::string>> lines;
    engine::log::setSink([&](engine::log::Level l, const std::string&, const std::string& m) { lines.emplace_back(l, m); });
    Speaker speaker;
    speaker.files = {};
    bool arriving = true;
    // The resolver looks at `files` on each call, so a file added later is found without telling
    // the audio object.
    voices::VoiceAudio audio(std::make_unique<FakeOutput>(speaker), [&](const std::string& f) {
        return speaker.files.count("/a/" + f) ? "/a/" + f : std::string();
    });
    audio.setArriving([&] { return arriving; });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(audio.play2d("sfx_drop.mp3", false, 1, nullptr), -1);
    // Three plays and this preload ask for one sound, the next play for another: five requests,
    // two lines.
    audio.preload("sfx_drop.mp3");
    EXPECT_EQ(audio.play2d("sfx_score.mp3", false, 1, nullptr), -1);
    ASSERT_EQ(lines.size(), 2u) << "one line per sound not here yet";
    for (const auto& [level, text] : lines) {
        EXPECT_EQ(level, engine::log::Level::Info) << text;
        EXPECT_NE(text.find("has not arrived yet"), std::string::npos) << text;
    }
    speaker.files = {"/a/sfx_drop.mp3"};
    arriving = false;
    // The four refused plays used up no id, so the first accepted one gets 0.
    EXPECT_EQ(audio.play2d("sfx_drop.mp3", false, 1, nullptr), 0) << "the sound plays once its file is there";
    EXPECT_EQ(speaker.voices.at(0), "/a/sfx_drop.mp3");
    lines.clear();
    // This sound already had its info line while files were arriving. That must not silence the
    // error now.
    EXPECT_EQ(audio.play2d("sfx_score.mp3", false, 1, nullptr), -1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, engine::log::Level::Error) << "everything arrived: a missing sound is an error";
    // The sink refers to the local `lines`, so it is taken out before that vector goes.
    engine::log::setSink({});
}
