// Summing the voices into the device buffer.
#include "platform/backends/sdl/effect_mixer.h"

#include <algorithm>
#include <cmath>

namespace sdl {

int32_t gainOf(float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    return static_cast<int32_t>(std::lround(v * kUnityGain));
}

namespace {

// Adds what `voice` has for the next `count` samples to `sum`.
void addVoice(Voice& voice, int32_t* sum, size_t count) {
    const Samples& sound = *voice.sound;
    size_t done = 0;
    while (done < count) {
        if (voice.position >= sound.size()) {
            if (!voice.loop || sound.empty()) {
                voice.finished = true;
                return;
            }
            voice.position = 0;
        }
        const size_t n = std::min(count - done, sound.size() - voice.position);
        const int16_t* in = sound.data() + voice.position;
        if (voice.gain == kUnityGain) {
            for (size_t i = 0; i < n; ++i) sum[done + i] += in[i];
        } else {
            for (size_t i = 0; i < n; ++i) sum[done + i] += (in[i] * voice.gain) / kUnityGain;
        }
        done += n;
        voice.position += n;
    }
    // A sound that ends exactly here is finished now, not one buffer later.
    if (!voice.loop && voice.position >= sound.size()) voice.finished = true;
}

}  // namespace

void mixVoices(std::vector<Voice>& voices, int16_t* out, size_t count) {
    // Summed in blocks on the stack: the audio thread must not allocate.
    constexpr size_t kBlock = 1024;
    int32_t sum[kBlock];
    for (size_t start = 0; start < count; start += kBlock) {
        const size_t n = std::min(kBlock, count - start);
        std::fill(sum, sum + n, 0);
        for (Voice& v : voices)
            if (v.sound && !v.paused && !v.finished) addVoice(v, sum, n);
        for (size_t i = 0; i < n; ++i)
            out[start + i] = static_cast<int16_t>(std::clamp<int32_t>(sum[i], INT16_MIN, INT16_MAX));
    }
}

void fadeOut(int16_t* out, size_t count) {
    const size_t frames = count / kMixChannels;
    if (frames == 0) return;
    // Frame f keeps (frames - 1 - f) / (frames - 1) of its level: the first
    // whole, the last none.
    const size_t last = std::max<size_t>(frames - 1, 1);
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < kMixChannels; ++c) {
            int16_t& s = out[f * kMixChannels + c];
            s = static_cast<int16_t>(static_cast<int64_t>(s) * static_cast<int64_t>(frames - 1 - f) /
                                     static_cast<int64_t>(last));
        }
}

}  // namespace sdl
