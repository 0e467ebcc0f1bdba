// The desktop audio engine on SDL's dummy audio driver (a real device
// callback with no sound card): ids, refusals, profiles, pause/resume/stop,
// the cache, sounds that end; the decoder on the game's own files; the
// mixer's arithmetic on small buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/backends/sdl/effect_mixer.h"
#include "platform/backends/sdl/mixer_audio.h"
#include "platform/backends/sdl/sound_decoder.h"
#include "tests/platform/backends/sdl/gl_test_support.h"

namespace fs = std::filesystem;

namespace {

// A 16-bit WAV of `seconds` of a square wave near 440 Hz (period 50 samples
// at 22050 Hz); a stereo file has the wave inverted on its right channel.
void writeWav(const fs::path& file, double seconds, uint32_t rate = 22050, uint16_t channels = 1) {
    // A frame is one sample for each channel. The product is cut to a whole number, so 0.05 s at
    // 22050 Hz is 1102 frames.
    const uint32_t frames = static_cast<uint32_t>(rate * seconds);
    const uint32_t bytes = frames * channels * 2;
    std::ofstream out(file, std::ios::binary);
    // Numbers are written as they lie in memory. WAV wants the low byte first, so this needs a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data header make 36, plus the samples.
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    // Format 1 is plain PCM.
    u16(1);
    u16(channels);
    u32(rate);
    // Bytes per second, then below it bytes per frame; both must agree with the rate, the channels
    // and the 16 bits.
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out << "data";
    u32(bytes);
    for (uint32_t i = 0; i < frames; ++i) {
        // The sign changes every 25 frames whatever the rate, so the tone is higher at higher
        // rates. The wave starts at -8000, with no quiet lead-in, which the tests of the start of
        // a sound need.
        const int16_t v = static_cast<int16_t>(8000 * ((i / 25) % 2 ? 1 : -1));
        u16(static_cast<uint16_t>(v));
        if (channels == 2) u16(static_cast<uint16_t>(static_cast<int16_t>(-v)));
    }
}

// Each test gets its own directory of sound files and its own log capture. The engine is made only
// when the test calls start().
class SdlMixerAudio : public ::testing::Test {
protected:
    // SDL reads the variable when it opens the audio, so it must be set before the first engine is
    // made.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    SdlMixerAudio() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("pt-audio-" + std::to_string(rd()));
        fs::create_directories(dir);
        // Five seconds is far longer than a test's checks take, so a sound that is not looped does
        // not end in the middle of them.
        writeWav(dir / "long.wav", 5.0);
        writeWav(dir / "other.wav", 5.0);
        std::ofstream(dir / "notes.txt") << "not a sound";
        // Opening the stream is enough to leave a file of no bytes.
        std::ofstream(dir / "empty.mp3");
    }
    ~SdlMixerAudio() override {
        // The engine goes first, so it is gone before the files it was playing from are removed.
        audio.reset();
        // With an error code a failed removal does not throw, which in a destructor would end the
        // program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Separate from the constructor so that a test can choose the number of channels and write
    // more files first.
    void start(int channels = 32) {
        // The lookup gets its own copy of the path and so does not depend on the fixture.
        const fs::path base = dir;
        audio = sdl::MixerAudio::create(
            [base](const std::string& f) {
                fs::path p = fs::path(f).is_absolute() ? fs::path(f) : base / f;
                // An empty result is how the lookup says that there is no such file.
                return fs::exists(p) ? p.string() : std::string();
            },
            channels);
        // Without a device every play is refused, and the tests would fail for the wrong reason.
        // The assertion leaves only this function, not the test that called it.
        ASSERT_TRUE(audio->hasDevice()) << "the dummy driver should open: " << log.all();
    }

    // Declared before the engine, so it is already listening when the engine is made.
    sdltest::LogCapture log;
    fs::path dir;
    std::unique_ptr<sdl::MixerAudio> audio;
};

TEST_F(SdlMixerAudio, EveryPlayGetsANewIdAndTheRefusalsGetMinusOne) {
    start();
    // The same file is played twice at once: an id stands for one playing, not for a sound.
    const int a = audio->play2d("long.wav", false, 1.0f, nullptr);
    const int b = audio->play2d("long.wav", true, 0.5f, nullptr);
    EXPECT_GE(a, 0);
    EXPECT_GT(b, a);
    EXPECT_TRUE(audio->isPlaying(a));
    EXPECT_TRUE(audio->isPlaying(b));

    struct Case {
        const char* file;
        const char* logged;
    };
    // A null entry means that the log is not checked for that name.
    const Case refusals[] = {
        {"", nullptr},
        {"missing.wav", "sound \"missing.wav\" not found"},
        {"notes.txt", "cannot decode"},
        {"empty.mp3", "cannot decode"},
    };
    for (const Case& c : refusals) {
        EXPECT_EQ(audio->play2d(c.file, false, 1.0f, nullptr), -1) << c.file;
        if (c.logged) {
            EXPECT_TRUE(log.hasError(c.logged)) << log.all();
        }
    }
    EXPECT_GT(audio->play2d("other.wav", false, 1.0f, nullptr), b) << "ids keep growing after refusals";
}

TEST_F(SdlMixerAudio, ProfilesLimitTheirPlayingInstances) {
    start();
    // A profile's name and the number of its sounds that may play at once.
    const engine::AudioProfile two{"clear", 2};
    const engine::AudioProfile one{"drop", 1};
    const int a = audio->play2d("long.wav", false, 1, &two);
    const int b = audio->play2d("other.wav", false, 1, &two);
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    // The two that fill the profile are different files, so the limit counts by profile and not by
    // sound.
    EXPECT_EQ(audio->play2d("long.wav", false, 1, &two), -1) << "third instance of a 2-profile";
    EXPECT_GE(audio->play2d("long.wav", false, 1, &one), 0) << "another profile has its own count";
    EXPECT_GE(audio->play2d("long.wav", false, 1, nullptr), 0) << "no profile, no limit";

    audio->pause(a);
    EXPECT_EQ(audio->play2d("long.wav", false, 1, &two), -1) << "a paused instance still counts";
    audio->stop(a);
    EXPECT_FALSE(audio->isPlaying(a));
    EXPECT_GE(audio->play2d("long.wav", false, 1, &two), 0) << "stopping one frees a place";
}

TEST_F(SdlMixerAudio, PauseResumeAndStopActOnTheirIdOnly) {
    start();
    const int a = audio->play2d("long.wav", true, 1, nullptr);
    const int b = audio->play2d("long.wav", true, 1, nullptr);
    audio->pause(a);
    EXPECT_TRUE(audio->isPaused(a));
    EXPECT_FALSE(audio->isPaused(b));
    audio->resume(a);
    EXPECT_FALSE(audio->isPaused(a));
    audio->stop(b);
    EXPECT_TRUE(audio->isPlaying(a));
    EXPECT_FALSE(audio->isPlaying(b));
    // The last of these was a real id until it was stopped, so an old id must be as harmless as
    // one never given out.
    for (int unknown : {-1, 12345, b}) {  // nothing happens for ids not playing
        audio->stop(unknown);
        audio->pause(unknown);
        audio->resume(unknown);
    }
    EXPECT_TRUE(audio->isPlaying(a));
    audio->stopAll();
    EXPECT_FALSE(audio->isPlaying(a));
}

TEST_F(SdlMixerAudio, ChannelsRunOutAndAreRefused) {
    // Both channels are taken by loops, which do not end and free one before the third play.
    start(2);
    EXPECT_GE(audio->play2d("long.wav", true, 1, nullptr), 0);
    EXPECT_GE(audio->play2d("long.wav", true, 1, nullptr), 0);
    EXPECT_EQ(audio->play2d("long.wav", true, 1, nullptr), -1);
}

TEST_F(SdlMixerAudio, PreloadCachesAndUncacheStopsAndFrees) {
    start();
    audio->preload("long.wav");
    audio->preload("long.wav");
    // A file that is not found leaves no entry behind, so the count below stays at one.
    audio->preload("missing.wav");
    EXPECT_EQ(audio->cachedSounds(), 1u);
    const int a = audio->play2d("long.wav", true, 1, nullptr);
    // The lookup turns the short name and the full path into the same path.
    const int b = audio->play2d(( dir / "long.wav").string(), true, 1, nullptr);
    EXPECT_EQ(audio->cachedSounds(), 1u) << "the same file by either name is one sound";
    const int c = audio->play2d("other.wav", true, 1, nullptr);
    EXPECT_EQ(audio->cachedSounds(), 2u) << "playing caches too";
    // A voice only points to its samples, so freeing them while it plays would leave the mixer
    // reading freed memory. Both playings must stop, also the one started by the full path.
    audio->uncache("long.wav");
    EXPECT_FALSE(audio->isPlaying(a)) << "its sounds stop before it is freed";
    EXPECT_FALSE(audio->isPlaying(b));
    EXPECT_TRUE(audio->isPlaying(c));
    EXPECT_EQ(audio->cachedSounds(), 1u);
    EXPECT_GE(audio->play2d("long.wav", false, 1, nullptr), 0) << "and it loads again when needed";
}

// A sound that has played to its end frees its channel and its profile's
// place by itself; a looping one goes on past its length. (The dummy driver
// takes the mixed buffers at the device's real rate.)
TEST_F(SdlMixerAudio, ASoundThatEndsFreesItsChannelWhileALoopGoesOn) {
    using namespace std::chrono_literals;
    writeWav(dir / "short.wav", 0.05);
    // Two channels, one for each sound below, so the last play can only succeed on a channel that
    // was given back.
    start(2);
    const engine::AudioProfile one{"click", 1};
    const int once = audio->play2d("short.wav", false, 1, &one);
    const int looped = audio->play2d("short.wav", true, 1, nullptr);
    ASSERT_GE(once, 0);
    ASSERT_GE(looped, 0);
    EXPECT_EQ(audio->play2d("short.wav", false, 1, &one), -1) << "its profile is full while it plays";
    // The sound ends on the audio device's time and not on this thread's, so the test asks again
    // and again, with a limit that keeps a failure from hanging the run.
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (audio->isPlaying(once) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(audio->isPlaying(once)) << "a 50 ms sound still plays after 5 s";
    EXPECT_FALSE(audio->isPaused(once));
    EXPECT_TRUE(audio->isPlaying(looped)) << "a loop has no end";
    const int again = audio->play2d("short.wav", false, 1, &one);
    // The profile allows one sound, so this play needs the profile's place as well as the channel.
    // A refusal would be -1 and fail the comparison.
    EXPECT_GT(again, looped) << "the ended sound's channel (one of two) and profile place are free";
}

// WAV files of any rate and channel count are converted to the mix format at
// load: the same duration, no delay, a mono file on both channels, stereo
// kept apart.
TEST_F(SdlMixerAudio, WavFilesOfOtherFormatsAreConvertedOnLoad) {
    struct Case {
        uint32_t rate;
        uint16_t channels;
    };
    // Rates below, at and above the mix rate, so conversion is tried in both directions.
    const Case cases[] = {{22050, 1}, {44100, 1}, {44100, 2}, {48000, 2}, {11025, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channel(s)");
        const fs::path file = dir / "format.wav";
        writeWav(file, 1.0, c.rate, c.channels);
        std::string error;
        const std::optional<sdl::Samples> sound = sdl::decodeSound(file.string(), error);
        ASSERT_TRUE(sound.has_value()) << error;
        // The size counts single samples, left and right in turn, so it is divided by the channels
        // to get frames.
        const double frames = static_cast<double>(sound->size()) / sdl::kMixChannels;
        EXPECT_NEAR(frames, sdl::kMixRate, sdl::kMixRate / 100.0) << "one second long";
        int peak = 0;
        // firstLoud starts at the size, so a sound that is never loud fails the check for an early
        // start.
        size_t unlike = 0, firstLoud = sound->size();
        for (size_t i = 0; i + 1 < sound->size(); i += 2) {
            const int left = (*sound)[i], right = (*sound)[i + 1];
            peak = std::max(peak, std::abs(left));
            // Half the wave's height of 8000 counts as loud, and i / 2 turns the sample's index
            // into a frame.
            if (std::abs(left) > 4000) firstLoud = std::min(firstLoud, i / 2);
            const int expectedRight = c.channels == 1 ? left : -left;
            // Up to 2 apart is allowed for rounding in the conversion.
            if (std::abs(right - expectedRight) > 2) ++unlike;
        }
        EXPECT_EQ(unlike, 0u) << (c.channels == 1 ? "mono goes to both sides" : "left and right stay apart");
        EXPECT_GT(peak, 7000) << "the tone survives the conversion";
        EXPECT_LT(firstLoud, static_cast<size_t>(sdl::kMixRate / 1000)) << "heard within 1 ms";
        if (c.rate == 44100 && c.channels == 2) {
            // Exact values, unlike the checks above: nothing is converted here, so the first frame
            // must be the one that writeWav() wrote.
            EXPECT_EQ((*sound)[0], -8000);
            EXPECT_EQ((*sound)[1], 8000) << "the mix format itself is taken as it is";
        }
    }
}

TEST_F(SdlMixerAudio, TheGamesMp3EffectsDecode) {
    start();
    const fs::path drop = fs::path(PT_ASSETS_DIR) / "sound" / "sfx_drop.mp3";
    ASSERT_TRUE(fs::exists(drop)) << drop;
    EXPECT_GE(audio->play2d(drop.string(), false, 1, nullptr), 0) << log.all();
}

// Every effect starts within 5 ms of its file's start as the game's mixer
// decodes it, so the drop and the click come with the action. (MP3 encoders
// delay their input by a frame or two; the files carry the encoder's note of
// that delay, which this decoder honours. Losing the note would start every
// sound about 50 ms late.)
TEST_F(SdlMixerAudio, EveryEffectStartsAtOnce) {
    start();
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(PT_ASSETS_DIR) / "sound")) {
        if (entry.path().extension() != ".mp3") continue;
        std::string error;
        const std::optional<sdl::Samples> sound = sdl::decodeSound(entry.path().string(), error);
        ASSERT_TRUE(sound.has_value()) << entry.path() << ": " << error;
        const size_t count = sound->size();
        // The count stands for "nothing found", which the assertion below reports as a silent
        // file.
        size_t first = count;
        for (size_t i = 0; i < count; ++i)
            if (std::abs((*sound)[i]) > 327) {  // 1% of full scale
                first = i;
                break;
            }
        ASSERT_LT(first, count) << entry.path() << " is silent";
        // The whole-number division turns a sample's index into its frame. At 44100 Hz, frame 220
        // is at 4.99 ms and passes, while frame 221 is at 5.01 ms and fails.
        const double ms = 1000.0 * static_cast<double>(first / sdl::kMixChannels) / sdl::kMixRate;
        EXPECT_LT(ms, 5.0) << entry.path().filename() << " starts after " << ms << " ms of silence";
        ++checked;
    }
    // Without this the test would pass on an empty directory, having checked nothing.
    EXPECT_GE(checked, 19) << "every sound of the game";
}

TEST(SdlMixerAudioWithoutDevice, EveryPlayIsRefusedAndNothingBreaks) {
    sdltest::LogCapture log;
    // No driver has this name, so opening the device fails, yet create() must still return an
    // engine that can be called.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = sdl::MixerAudio::create([](const std::string& f) { return f; });
    // Set back at once, because the variable belongs to the whole program and later tests need the
    // dummy driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_TRUE(log.hasError("no audio")) << log.all();
    EXPECT_EQ(audio->play2d("x.wav", false, 1, nullptr), -1);
    // These have no result to check; they only have to return when there is no device.
    audio->preload("x.wav");
    audio->uncache("x.wav");
    audio->stop(0);
    audio->stopAll();
}

// Quitting: a sound still heard fades out and ends, and nothing plays after.
TEST_F(SdlMixerAudio, QuitEndsWhatPlaysAndRefusesNewPlays) {
    start();
    const int playing = audio->play2d("long.wav", true, 1, nullptr);
    const int paused = audio->play2d("other.wav", false, 1, nullptr);
    ASSERT_GE(playing, 0);
    audio->pause(paused);
    audio->quit();
    EXPECT_FALSE(audio->isPlaying(playing)) << "the loop faded out and ended";
    EXPECT_EQ(audio->play2d("long.wav", false, 1, nullptr), -1) << "no play once quitting";
    audio->quit();  // twice is harmless
}

TEST_F(SdlMixerAudio, QuitWithNothingHeardLeavesTheDevicePaused) {
    start();
    const int paused = audio->play2d("long.wav", false, 1, nullptr);
    audio->pause(paused);
    audio->quit();
    EXPECT_EQ(audio->play2d("long.wav", false, 1, nullptr), -1);
    audio.reset();  // the device left for the exit: the sounds go, nothing breaks
    start();        // a program that goes on after all opens a device again
    EXPECT_GE(audio->play2d("long.wav", false, 1, nullptr), 0);
}

// A full-level sound cut off by the last buffer ends at zero in even steps
// (cut without the fade, it would step from 30000 to 0: a click).
TEST(SdlEffectMixer, TheFadeOutEndsTheBufferAtSilenceWithoutAStep) {
    const sdl::Samples level(2 * 4096, 30000);
    std::vector<sdl::Voice> voices(1);
    voices[0].sound = &level;
    std::vector<int16_t> out(2 * 1024);
    sdl::mixVoices(voices, out.data(), out.size());
    sdl::fadeOut(out.data(), out.size());
    EXPECT_EQ(out[0], 30000);
    EXPECT_EQ(out[1], 30000);
    EXPECT_EQ(out[out.size() - 2], 0);
    EXPECT_EQ(out[out.size() - 1], 0);
    int largestStep = 0;
    for (size_t i = 2; i < out.size(); ++i) largestStep = std::max(largestStep, std::abs(out[i] - out[i - 2]));
    EXPECT_LE(largestStep, 30000 / 1023 + 1);
}

// The mixer's arithmetic on buffers of a few frames: sums, volume, clamping,
// ends, loops and pauses.
TEST(SdlEffectMixer, MixesTheVoicesIntoTheBuffer) {
    // Left and right samples take turns, so four numbers are two frames.
    const sdl::Samples loud{30000, -30000, 30000, -30000};
    const sdl::Samples ramp{1000, 2000, 3000, 4000};
    const sdl::Samples frame{10, 20};
    using V = sdl::Voice;
    struct Case {
        const char* what;
        std::vector<sdl::Voice> voices;
        std::vector<int16_t> out;          // its size is the buffer's
        // A voice is finished in the same call that uses up its last sample, even when the sound
        // fills the buffer exactly.
        std::vector<bool> finishedAfter;   // per voice
        // Counted in samples, not frames. A loop that stops exactly at its end stays at 2 and does
        // not show 0: it wraps only when another sample is needed.
        std::vector<size_t> positionAfter;  // per voice
    };
    // Two samples of 30000 add up to 60000, which does not fit in 16 bits: the sum stays at 32767,
    // where wrapping would give -5536, a loud crack.
    const Case cases[] = {
        {"no voice is silence", {}, {0, 0, 0, 0}, {}, {}},
        {"a free channel is silence", {sdl::Voice{}}, {0, 0}, {false}, {0}},
        {"one sound at full volume", {V{.sound = &ramp}}, {1000, 2000, 3000, 4000}, {true}, {4}},
        {"the sum of two", {V{.sound = &ramp}, V{.sound = &frame}}, {1010, 2020, 3000, 4000}, {true, true}, {4, 2}},
        {"two loud sounds clamp instead of wrapping",
         {V{.sound = &loud}, V{.sound = &loud}}, {32767, -32768, 32767, -32768}, {true, true}, {4, 4}},
        {"half volume", {V{.sound = &ramp, .gain = sdl::gainOf(0.5f)}}, {500, 1000, 1500, 2000}, {true}, {4}},
        {"volume 0", {V{.sound = &ramp, .gain = sdl::gainOf(0.0f)}}, {0, 0, 0, 0}, {true}, {4}},
        {"a short sound ends in silence", {V{.sound = &frame}}, {10, 20, 0, 0, 0, 0}, {true}, {2}},
        {"a loop wraps to its start", {V{.sound = &frame, .loop = true}}, {10, 20, 10, 20, 10, 20}, {false}, {2}},
        {"a sound longer than the buffer is not finished", {V{.sound = &ramp}}, {1000, 2000}, {false}, {2}},
        {"and goes on where it stopped", {V{.sound = &ramp, .position = 2}}, {3000, 4000, 0, 0}, {true}, {4}},
        {"a paused voice gives nothing and keeps its place", {V{.sound = &ramp, .paused = true}}, {0, 0}, {false}, {0}},
        {"a finished voice gives nothing", {V{.sound = &ramp, .finished = true}}, {0, 0}, {true}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Mixing moves the voices on, and the table is constant, so each case works on a copy.
        std::vector<sdl::Voice> voices = c.voices;
        // Filled with a value that no case expects, so samples the mixer left untouched would
        // show. Silence has to be written too.
        std::vector<int16_t> out(c.out.size(), 12345);
        sdl::mixVoices(voices, out.data(), out.size());
        EXPECT_EQ(out, c.out);
        for (size_t i = 0; i < voices.size(); ++i) {
            EXPECT_EQ(voices[i].finished, c.finishedAfter[i]) << "voice " << i;
            EXPECT_EQ(voices[i].position, c.positionAfter[i]) << "voice " << i;
        }
    }
}

TEST(SdlEffectMixer, VolumesAreClampedToZeroToOne) {
    // A NaN counts as full volume. It needs its own answer, since it compares false with every
    // limit and has no integer value.
    const std::pair<float, int32_t> cases[] = {
        {1.0f, sdl::kUnityGain}, {0.25f, sdl::kUnityGain / 4}, {-1.0f, 0}, {7.0f, sdl::kUnityGain},
        {std::nanf(""), sdl::kUnityGain}, {INFINITY, sdl::kUnityGain},
    };
    for (const auto& [volume, gain] : cases) EXPECT_EQ(sdl::gainOf(volume), gain) << volume;
}

// A device buffer is larger than the mixer's block: a loop of 7 frames stays
// in step across blocks and buffers.
TEST(SdlEffectMixer, ALoopStaysInStepAcrossBlocksAndBuffers) {
    sdl::Samples sound;
    // Fourteen different values, so a slip of even one sample is seen.
    for (int i = 0; i < 14; ++i) sound.push_back(static_cast<int16_t>(100 * (i + 1)));
    std::vector<sdl::Voice> voices(1);
    voices[0].sound = &sound;
    voices[0].loop = true;
    // The buffer holds 4096 samples, which is not a multiple of 14: 4096 = 292 * 14 + 8, so the
    // second buffer has to start at sample 8 of the loop.
    std::vector<int16_t> out(2 * 2048);
    size_t mixed = 0, wrong = 0;
    for (int buffer = 0; buffer < 3; ++buffer) {
        sdl::mixVoices(voices, out.data(), out.size());
        // `mixed` is not reset between buffers, so the expected sample follows from everything
        // mixed so far.
        for (size_t i = 0; i < out.size(); ++i, ++mixed)
            if (out[i] != sound[mixed % sound.size()]) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
