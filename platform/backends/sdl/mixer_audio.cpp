// The audio device, its callback and the channels' bookkeeping.
#include "platform/backends/sdl/mixer_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/backends/sdl/sound_decoder.h"
#include "platform/engine/log.h"

namespace sdl {
namespace {
constexpr const char* kTag = "audio";
constexpr int kBufferFrames = 1024;
// A device quit() left open (0: none). The process was to end; should it go
// on and open audio again, that device is closed first, as it would have been.
uint32_t g_leftOpen = 0;
}  // namespace

// Holds the device lock: the callback does not run meanwhile. A no-op without
// a device.
class MixerAudio::Lock {
public:
    explicit Lock(const MixerAudio& a) : device_(a.device_) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

std::unique_ptr<MixerAudio> MixerAudio::create(Resolver resolver, int channels) {
    std::unique_ptr<MixerAudio> a(new MixerAudio);
    a->resolver_ = std::move(resolver);
    if (g_leftOpen) {
        SDL_CloseAudioDevice(g_leftOpen);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_leftOpen = 0;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PT_LOGE(kTag, "no audio: SDL audio does not start: %s", SDL_GetError());
        return a;
    }
    a->subsystem_ = true;
    const size_t count = static_cast<size_t>(std::max(1, channels));
    a->channels_.resize(count);
    a->voices_.resize(count);
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = kMixChannels;
    want.samples = kBufferFrames;
    want.callback = &MixerAudio::callback;
    want.userdata = a.get();
    // No format changes allowed: SDL converts our 44.1 kHz 16-bit stereo to
    // whatever the hardware takes, so the sounds are decoded to one format.
    SDL_AudioSpec have{};
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (a->device_ == 0) {
        PT_LOGE(kTag, "no audio: cannot open the audio device: %s", SDL_GetError());
        a->channels_.clear();
        a->voices_.clear();
        return a;
    }
    SDL_PauseAudioDevice(a->device_, 0);
    return a;
}

MixerAudio::~MixerAudio() {
    // Closing the device stops the callback before the sounds go; a paused
    // device calls it no more either.
    if (device_ && !leftOpen_) SDL_CloseAudioDevice(device_);
    voices_.clear();
    cache_.clear();
    if (subsystem_ && !leftOpen_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::quit() {
    if (!device_ || quitting_) return;
    quitting_ = true;
    bool heard = false;
    {
        Lock lock(*this);
        for (size_t c = 0; c < channels_.size(); ++c) heard = heard || (active(c) && !voices_[c].paused);
        if (heard) fade_ = 1;
    }
    if (!heard) {
        SDL_PauseAudioDevice(device_, 1);  // returns once no callback runs
        leftOpen_ = true;
        g_leftOpen = device_;
        return;
    }
    // One buffer (23 ms) is the most the callback takes to come; a device
    // that has stopped calling it is not waited for long.
    for (int waited = 0; fade_.load() != 2 && waited < 200; ++waited) SDL_Delay(1);
}

void MixerAudio::callback(void* self, uint8_t* stream, int bytes) {
    auto* a = static_cast<MixerAudio*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t count = static_cast<size_t>(bytes) / sizeof(int16_t);
    if (a->fade_.load() == 2) {
        std::fill(out, out + count, int16_t{0});
        return;
    }
    mixVoices(a->voices_, out, count);
    if (a->fade_.load() == 1) {
        fadeOut(out, count);
        for (Voice& v : a->voices_) v.finished = true;
        a->fade_ = 2;
    }
}

// Resolves the name, then decodes the file unless it is cached under that path. The resolved path
// also goes back to the caller for its log lines. Voices keep the returned pointer, so the entry
// must stay in the cache while one uses it.
const Samples* MixerAudio::load(const std::string& file, std::string& path) {
    path = file.empty() ? "" : resolver_ ? resolver_(file) : file;
    if (path.empty()) {
        PT_LOGE(kTag, "sound \"%s\" not found", file.c_str());
        return nullptr;
    }
    auto it = cache_.find(path);
    if (it != cache_.end()) return &it->second;
    std::string error;
    std::optional<Samples> samples = decodeSound(path, error);
    if (!samples) {
        PT_LOGE(kTag, "%s: cannot decode the sound: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return &cache_.emplace(path, std::move(*samples)).first->second;
}

// A channel whose sound has played out keeps its id but counts as free, so nothing has to tidy up
// after the callback. Callers hold the lock, because the callback sets `finished`.
bool MixerAudio::active(size_t channel) const {
    return channels_[channel].id >= 0 && !voices_[channel].finished;
}

// Gives -1 for an id that is negative, unknown or played out, which makes stop, pause and resume
// harmless on old ids. Call it with the lock held.
int MixerAudio::channelOf(int id) const {
    if (id < 0) return -1;
    for (size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].id == id) return active(c) ? static_cast<int>(c) : -1;
    return -1;
}

void MixerAudio::clearChannel(size_t channel) {
    channels_[channel] = Channel{};
    voices_[channel] = Voice{};
}

int MixerAudio::play2d(const std::string& file, bool loop, float volume,
                       const engine::AudioProfile* profile) {
    if (!device_ || quitting_ || file.empty()) return -1;
    if (profile) {
        Lock lock(*this);
        int playing = 0;
        for (size_t c = 0; c < channels_.size(); ++c)
            if (channels_[c].profile == profile->name && active(c)) ++playing;
        if (playing >= profile->maxInstances) return -1;
    }
    // Decoded without the lock: the callback keeps mixing meanwhile. Only
    // this thread starts sounds, so the count above still holds.
    std::string path;
    const Samples* sound = load(file, path);
    if (!sound) return -1;
    Lock lock(*this);
    size_t c = 0;
    while (c < channels_.size() && active(c)) ++c;
    if (c == channels_.size()) {
        PT_LOGW(kTag, "%s: no free channel (%zu in use)", path.c_str(), channels_.size());
        return -1;
    }
    channels_[c] = Channel{nextId_++, profile ? profile->name : ""};
    voices_[c] = Voice{sound, 0, gainOf(volume), loop, false, false};
    return channels_[c].id;
}

void MixerAudio::stop(int id) {
    Lock lock(*this);
    const int c = channelOf(id);
    if (c >= 0) clearChannel(static_cast<size_t>(c));
}

void MixerAudio::pause(int id) {
    Lock lock(*this);
    const int c = channelOf(id);
    if (c >= 0) voices_[static_cast<size_t>(c)].paused = true;
}

void MixerAudio::resume(int id) {
    Lock lock(*this);
    const int c = channelOf(id);
    if (c >= 0) voices_[static_cast<size_t>(c)].paused = false;
}

// Frees the channels only; the decoded sounds stay cached.
void MixerAudio::stopAll() {
    Lock lock(*this);
    for (size_t c = 0; c < channels_.size(); ++c) clearChannel(c);
}

void MixerAudio::preload(const std::string& file) {
    if (!device_ || file.empty()) return;
    std::string path;
    load(file, path);
}

void MixerAudio::uncache(const std::string& file) {
    if (!device_ || file.empty()) return;
    const std::string path = resolver_ ? resolver_(file) : file;
    // load never caches an empty path, so a name that does not resolve finds nothing here.
    auto it = cache_.find(path);
    if (it == cache_.end()) return;
    {
        // A sound must not be freed while the callback still mixes it.
        Lock lock(*this);
        // Paused and finished voices are cleared as well, since they still point at the sound
        // about to be erased.
        for (size_t c = 0; c < voices_.size(); ++c)
            if (voices_[c].sound == &it->second) clearChannel(c);
    }
    cache_.erase(it);
}

// True for a paused sound too, as it still holds its channel.
bool MixerAudio::isPlaying(int id) const {
    Lock lock(*this);
    return channelOf(id) >= 0;
}

bool MixerAudio::isPaused(int id) const {
    Lock lock(*this);
    const int c = channelOf(id);
    return c >= 0 && voices_[static_cast<size_t>(c)].paused;
}

}  // namespace sdl
