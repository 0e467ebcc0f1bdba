// SDL_mixer audio engine.
#include "platform/backends/sdl/mixer_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace sdl {
namespace {
constexpr const char* kTag = "audio";
}

std::unique_ptr<MixerAudio> MixerAudio::create(Resolver resolver, int channels) {
    std::unique_ptr<MixerAudio> a(new MixerAudio);
    a->resolver_ = std::move(resolver);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PT_LOGE(kTag, "no audio: SDL audio does not start: %s", SDL_GetError());
        return a;
    }
    a->subsystem_ = true;
    const int formats = Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (!(formats & MIX_INIT_MP3)) PT_LOGW(kTag, "MP3 decoding is not available: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        PT_LOGE(kTag, "no audio: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        return a;
    }
    a->open_ = true;
    const int got = Mix_AllocateChannels(std::max(1, channels));
    a->channels_.resize(static_cast<size_t>(got));
    return a;
}

MixerAudio::~MixerAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : cache_) Mix_FreeChunk(chunk);
        cache_.clear();
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::load(const std::string& file, std::string& path) {
    path = file.empty() ? "" : resolver_ ? resolver_(file) : file;
    if (path.empty()) {
        PT_LOGE(kTag, "sound \"%s\" not found", file.c_str());
        return nullptr;
    }
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second;
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    if (!stream) {
        PT_LOGE(kTag, "%s: cannot open the sound: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    // We close the file ourselves: SDL_mixer does not when it cannot tell
    // the format.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 0);
    SDL_RWclose(stream);
    if (!chunk) {
        PT_LOGE(kTag, "%s: cannot decode the sound: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    cache_[path] = chunk;
    return chunk;
}

bool MixerAudio::active(int channel) const {
    return channels_[static_cast<size_t>(channel)].id >= 0 && Mix_Playing(channel) != 0;
}

int MixerAudio::channelOf(int id) const {
    if (id < 0) return -1;
    for (size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].id == id) return active(static_cast<int>(c)) ? static_cast<int>(c) : -1;
    return -1;
}

int MixerAudio::play2d(const std::string& file, bool loop, float volume,
                       const engine::AudioProfile* profile) {
    if (!open_ || file.empty()) return -1;
    if (profile) {
        int playing = 0;
        for (size_t c = 0; c < channels_.size(); ++c)
            if (channels_[c].profile == profile->name && active(static_cast<int>(c))) ++playing;
        if (playing >= profile->maxInstances) return -1;
    }
    std::string path;
    Mix_Chunk* chunk = load(file, path);
    if (!chunk) return -1;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) {
        PT_LOGW(kTag, "%s: no free channel (%zu in use)", path.c_str(), channels_.size());
        if (channel >= 0) Mix_HaltChannel(channel);
        return -1;
    }
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    Channel& ch = channels_[static_cast<size_t>(channel)];
    ch.id = nextId_++;
    ch.chunk = chunk;
    ch.profile = profile ? profile->name : "";
    ch.paused = false;
    return ch.id;
}

void MixerAudio::stop(int id) {
    const int c = channelOf(id);
    if (c < 0) return;
    Mix_HaltChannel(c);
    channels_[static_cast<size_t>(c)] = Channel{};
}

void MixerAudio::pause(int id) {
    const int c = channelOf(id);
    if (c < 0) return;
    Mix_Pause(c);
    channels_[static_cast<size_t>(c)].paused = true;
}

void MixerAudio::resume(int id) {
    const int c = channelOf(id);
    if (c < 0) return;
    Mix_Resume(c);
    channels_[static_cast<size_t>(c)].paused = false;
}

void MixerAudio::stopAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channels_.begin(), channels_.end(), Channel{});
}

void MixerAudio::preload(const std::string& file) {
    if (!open_ || file.empty()) return;
    std::string path;
    load(file, path);
}

void MixerAudio::uncache(const std::string& file) {
    if (!open_ || file.empty()) return;
    const std::string path = resolver_ ? resolver_(file) : file;
    auto it = cache_.find(path);
    if (it == cache_.end()) return;
    // A chunk must not be freed while a channel still mixes it.
    for (size_t c = 0; c < channels_.size(); ++c) {
        if (channels_[c].chunk == it->second) {
            Mix_HaltChannel(static_cast<int>(c));
            channels_[c] = Channel{};
        }
    }
    Mix_FreeChunk(it->second);
    cache_.erase(it);
}

bool MixerAudio::isPlaying(int id) const { return channelOf(id) >= 0; }

bool MixerAudio::isPaused(int id) const {
    const int c = channelOf(id);
    return c >= 0 && channels_[static_cast<size_t>(c)].paused;
}

}  // namespace sdl
