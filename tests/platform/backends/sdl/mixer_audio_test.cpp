// The SDL_mixer audio engine on SDL's dummy audio driver (a real mixer with
// no sound card): ids, refusals, profiles, pause/resume/stop, the cache.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <SDL2/SDL_mixer.h>

#include "platform/backends/sdl/mixer_audio.h"
#include "tests/platform/backends/sdl/gl_test_support.h"

namespace fs = std::filesystem;

namespace {

// A mono 16-bit WAV of `seconds` of a 440 Hz tone.
void writeWav(const fs::path& file, double seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * ((i / 25) % 2 ? 1 : -1))));
}

class SdlMixerAudio : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    SdlMixerAudio() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("pt-audio-" + std::to_string(rd()));
        fs::create_directories(dir);
        writeWav(dir / "long.wav", 5.0);
        writeWav(dir / "other.wav", 5.0);
        std::ofstream(dir / "notes.txt") << "not a sound";
    }
    ~SdlMixerAudio() override {
        audio.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void start(int channels = 32) {
        const fs::path base = dir;
        audio = sdl::MixerAudio::create(
            [base](const std::string& f) {
                fs::path p = fs::path(f).is_absolute() ? fs::path(f) : base / f;
                return fs::exists(p) ? p.string() : std::string();
            },
            channels);
        ASSERT_TRUE(audio->hasDevice()) << "the dummy driver should open: " << log.all();
    }

    sdltest::LogCapture log;
    fs::path dir;
    std::unique_ptr<sdl::MixerAudio> audio;
};

TEST_F(SdlMixerAudio, EveryPlayGetsANewIdAndTheRefusalsGetMinusOne) {
    start();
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
    const Case refusals[] = {
        {"", nullptr},
        {"missing.wav", "sound \"missing.wav\" not found"},
        {"notes.txt", "cannot decode"},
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
    const engine::AudioProfile two{"clear", 2};
    const engine::AudioProfile one{"drop", 1};
    const int a = audio->play2d("long.wav", false, 1, &two);
    const int b = audio->play2d("other.wav", false, 1, &two);
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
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
    start(2);
    EXPECT_GE(audio->play2d("long.wav", true, 1, nullptr), 0);
    EXPECT_GE(audio->play2d("long.wav", true, 1, nullptr), 0);
    EXPECT_EQ(audio->play2d("long.wav", true, 1, nullptr), -1);
}

TEST_F(SdlMixerAudio, PreloadCachesAndUncacheStopsAndFrees) {
    start();
    audio->preload("long.wav");
    audio->preload("long.wav");
    audio->preload("missing.wav");
    EXPECT_EQ(audio->cachedSounds(), 1u);
    const int a = audio->play2d("long.wav", true, 1, nullptr);
    const int b = audio->play2d(( dir / "long.wav").string(), true, 1, nullptr);
    EXPECT_EQ(audio->cachedSounds(), 1u) << "the same file by either name is one sound";
    const int c = audio->play2d("other.wav", true, 1, nullptr);
    EXPECT_EQ(audio->cachedSounds(), 2u) << "playing caches too";
    audio->uncache("long.wav");
    EXPECT_FALSE(audio->isPlaying(a)) << "its sounds stop before it is freed";
    EXPECT_FALSE(audio->isPlaying(b));
    EXPECT_TRUE(audio->isPlaying(c));
    EXPECT_EQ(audio->cachedSounds(), 1u);
    EXPECT_GE(audio->play2d("long.wav", false, 1, nullptr), 0) << "and it loads again when needed";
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
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    ASSERT_EQ(format, AUDIO_S16SYS);
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(PT_ASSETS_DIR) / "sound")) {
        if (entry.path().extension() != ".mp3") continue;
        Mix_Chunk* chunk = Mix_LoadWAV(entry.path().string().c_str());
        ASSERT_NE(chunk, nullptr) << entry.path() << ": " << Mix_GetError();
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t count = chunk->alen / sizeof(int16_t);
        size_t first = count;
        for (size_t i = 0; i < count; ++i)
            if (std::abs(samples[i]) > 327) {  // 1% of full scale
                first = i;
                break;
            }
        Mix_FreeChunk(chunk);
        ASSERT_LT(first, count) << entry.path() << " is silent";
        const double ms = 1000.0 * static_cast<double>(first / channels) / rate;
        EXPECT_LT(ms, 5.0) << entry.path().filename() << " starts after " << ms << " ms of silence";
        ++checked;
    }
    EXPECT_GE(checked, 19) << "every sound of the game";
}

TEST(SdlMixerAudioWithoutDevice, EveryPlayIsRefusedAndNothingBreaks) {
    sdltest::LogCapture log;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = sdl::MixerAudio::create([](const std::string& f) { return f; });
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_TRUE(log.hasError("no audio")) << log.all();
    EXPECT_EQ(audio->play2d("x.wav", false, 1, nullptr), -1);
    audio->preload("x.wav");
    audio->uncache("x.wav");
    audio->stop(0);
    audio->stopAll();
}

}  // namespace
