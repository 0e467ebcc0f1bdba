// The desktop audio engine: engine::AudioEngine on SDL2's audio device, with
// our own effect mixer (effect_mixer.h) and decoder (sound_decoder.h).
//
// Effects play on channels (32 by default) that the device's callback mixes
// at 44.1 kHz, 16-bit stereo, 1024 frames a buffer, so a play is heard within
// one buffer (about 23 ms). Every accepted play gets a new id (0, 1, 2, ...);
// -1 means refused: no audio device, an empty or missing file, a file that
// cannot be decoded (MP3 and WAV are), a profile at its instance limit, or
// every channel busy. A sound that has played to its end (not looping) frees
// its channel. A profile counts the instances of its name still playing
// (paused ones included). Decoded sounds are cached by full path: play2d and
// preload fill the cache, uncache frees the sound after stopping whatever
// plays it. There is no music: the game plays only effects.
//
// Files are found through the resolver given at creation (the engine's
// FileUtils search paths in the program). Owns the audio device and the
// decoded sounds; closes the device on destruction (SDL then waits for two
// buffers to drain, about 46 ms), unless quit() left it for the process's
// exit. Main thread only; what the callback reads is changed only with the
// device locked.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl/effect_mixer.h"
#include "platform/engine/audio.h"

namespace sdl {

class MixerAudio : public engine::AudioEngine {
public:
    // Full path of a sound file, "" when there is none.
    using Resolver = std::function<std::string(const std::string& file)>;

    // Opens the default audio device; a missing device is logged and the
    // engine then refuses every play. Never null.
    static std::unique_ptr<MixerAudio> create(Resolver resolver, int channels = 32);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    int play2d(const std::string& file, bool loop, float volume,
               const engine::AudioProfile* profile) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void stopAll() override;
    void preload(const std::string& file) override;
    void uncache(const std::string& file) override;

    // The program is ending. A sound still heard fades out over the next
    // buffer, which is then played to its end when the device closes; with
    // nothing to hear, the device is paused now and left for the process's
    // exit to close, without waiting for silence to drain. Plays are refused
    // from here on.
    void quit();

    bool hasDevice() const { return device_ != 0; }
    bool isPlaying(int id) const;  // paused sounds count as playing
    bool isPaused(int id) const;
    size_t cachedSounds() const { return cache_.size(); }
    int channelCount() const { return static_cast<int>(voices_.size()); }

private:
    // What the main thread alone knows of a channel; voices_ holds what the
    // callback mixes, at the same index.
    struct Channel {
        int id = -1;  // the play on this channel, -1 when free
        std::string profile;
    };
    class Lock;
    MixerAudio() = default;
    static void callback(void* self, uint8_t* stream, int bytes);
    const Samples* load(const std::string& file, std::string& path);
    // The channel of a play still going, or -1. The device must be locked.
    int channelOf(int id) const;
    bool active(size_t channel) const;
    void clearChannel(size_t channel);  // the channel free, its voice silent

    Resolver resolver_;
    bool subsystem_ = false;
    uint32_t device_ = 0;  // SDL_AudioDeviceID, 0 when there is none
    std::vector<Channel> channels_;
    std::vector<Voice> voices_;  // shared with the callback
    // By full path; map nodes stay put, so voices point into them.
    std::map<std::string, Samples> cache_;
    int nextId_ = 0;
    // quit(): 1 while the callback is asked to fade out, 2 once it has.
    std::atomic<int> fade_{0};
    bool quitting_ = false;
    bool leftOpen_ = false;  // paused, never closed: the process is ending
};

}  // namespace sdl
