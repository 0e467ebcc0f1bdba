// VoiceAudio: ids, profiles and voices over a SoundOutput.
#include "platform/backends/voices/voice_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace voices {
namespace {
// Plays sounds as numbered voices on an output that may be absent, and refuses a play before it
// uses up an id. A play first forgets finished voices, then checks the profile and voice limits,
// then turns the name into a path, loads it and starts the voice. The voice map is the shared
// record: stop, pause and resume look an id up there and ignore unknown ones. Voices enter it only
// after play2d has found an output, which is why those calls use the output without a null check.
constexpr const char* kTag = "audio";
}

VoiceAudio::VoiceAudio(std::unique_ptr<SoundOutput> output, Resolver resolver, int voices)
    : output_(std::move(output)), resolver_(std::move(resolver)), maxVoices_(std::max(1, voices)) {
    if (!output_ || !output_->available()) PT_LOGE(kTag, "no audio: the platform offers no sound output");
}

VoiceAudio::~VoiceAudio() {
    // A moved-from engine has no output left, and its destructor must then do nothing.
    if (!output_) return;
    stopAll();
    for (const auto& [path, ok] : loaded_)
        if (ok) output_->unload(path);
}

std::string VoiceAudio::resolve(const std::string& file) {
    if (file.empty()) return {};
    std::string path = resolver_ ? resolver_(file) : file;
    if (!path.empty()) return path;
    if (arriving_ && arriving_()) {
        if (notHereYet_.insert(file).second)
            PT_LOGI(kTag, "sound \"%s\" has not arrived yet; skipped until it has", file.c_str());
    } else {
        PT_LOGE(kTag, "sound \"%s\" not found", file.c_str());
    }
    return path;
}

bool VoiceAudio::ensureLoaded(const std::string& path) {
    if (loaded_.count(path)) return true;
    if (!output_->load(path)) {
        PT_LOGE(kTag, "%s: cannot read the sound", path.c_str());
        return false;
    }
    loaded_[path] = true;
    return true;
}

void VoiceAudio::sweep() {
    for (auto it = voices_.begin(); it != voices_.end();)
        it = output_->active(it->first) ? std::next(it) : voices_.erase(it);
}

int VoiceAudio::play2d(const std::string& file, bool loop, float volume, const engine::AudioProfile* profile) {
    if (!output_ || !output_->available() || file.empty()) return -1;
    // Finished voices go first, or they would count against both limits below.
    sweep();
    if (profile) {
        // With maxInstances 2 and two voices of that name in the map, 2 >= 2 refuses the third.
        const auto playing = std::count_if(voices_.begin(), voices_.end(),
                                           [&](const auto& v) { return v.second.profile == profile->name; });
        if (playing >= profile->maxInstances) return -1;
    }
    if (static_cast<int>(voices_.size()) >= maxVoices_) {
        PT_LOGW(kTag, "%s: no free voice (%d in use)", file.c_str(), maxVoices_);
        return -1;
    }
    const std::string path = resolve(file);
    if (path.empty() || !ensureLoaded(path)) return -1;
    // clamp would let NaN through, so a volume that is not finite becomes 1; 1.5 also ends at 1,
    // and -0.2 at 0.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    const int id = nextId_++;
    voices_[id] = Voice{path, profile ? profile->name : std::string(), false};
    output_->start(id, path, loop, v);
    return id;
}

void VoiceAudio::stop(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    output_->stop(id);
    voices_.erase(it);
}

void VoiceAudio::pause(int id) {
    auto it = voices_.find(id);
    // A second pause, or one for a voice that has ended, does not reach the output.
    if (it == voices_.end() || it->second.paused || !output_->active(id)) return;
    output_->pause(id);
    it->second.paused = true;
}

void VoiceAudio::resume(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end() || !it->second.paused) return;
    output_->resume(id);
    it->second.paused = false;
}

void VoiceAudio::stopAll() {
    for (const auto& [id, v] : voices_) output_->stop(id);
    voices_.clear();
}

void VoiceAudio::preload(const std::string& file) {
    if (!output_ || !output_->available()) return;
    const std::string path = resolve(file);
    if (!path.empty()) ensureLoaded(path);
}

void VoiceAudio::uncache(const std::string& file) {
    if (!output_ || file.empty()) return;
    // The resolver is called directly, since resolve() would log an error for a file that is
    // merely absent.
    const std::string path = resolver_ ? resolver_(file) : file;
    if (path.empty()) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.path == path) {
            output_->stop(it->first);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    if (loaded_.erase(path)) output_->unload(path);
}

bool VoiceAudio::isPlaying(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return false;
    if (output_->active(id)) return true;
    voices_.erase(it);
    return false;
}

bool VoiceAudio::isPaused(int id) { return isPlaying(id) && voices_[id].paused; }

}  // namespace voices
