// The desktop audio engine: engine::AudioEngine on SDL2_mixer.
//
// Effects play on mixer channels (32 by default). Every accepted play gets a
// new id (0, 1, 2, ...); -1 means refused: no audio device, an empty or
// missing file, a file SDL_mixer cannot decode, a profile at its instance
// limit, or every channel busy. A profile counts the instances of its name
// still playing (paused ones included). Decoded sounds are cached by full
// path: play2d and preload fill the cache, uncache frees the sound after
// stopping whatever plays it. Music (Mix_Music) is not used: the game plays
// only effects.
//
// Files are found through the resolver given at creation (the engine's
// FileUtils search paths in the program). Owns the audio device and the
// decoded sounds; closes the device on destruction. Main thread only; the
// mixer's own thread is never called back into.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio.h"

struct Mix_Chunk;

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

    bool hasDevice() const { return open_; }
    bool isPlaying(int id) const;  // paused sounds count as playing
    bool isPaused(int id) const;
    size_t cachedSounds() const { return cache_.size(); }
    int channelCount() const { return static_cast<int>(channels_.size()); }

private:
    struct Channel {
        int id = -1;  // the play on this channel, -1 when free
        Mix_Chunk* chunk = nullptr;
        std::string profile;
        bool paused = false;
    };
    MixerAudio() = default;
    Mix_Chunk* load(const std::string& file, std::string& path);
    // The channel of a play still going, or -1.
    int channelOf(int id) const;
    bool active(int channel) const;

    Resolver resolver_;
    bool open_ = false;
    bool subsystem_ = false;
    std::vector<Channel> channels_;
    std::map<std::string, Mix_Chunk*> cache_;  // by full path
    int nextId_ = 0;
};

}  // namespace sdl
