// The desktop mixer's arithmetic: the playing effects (voices) summed into
// one interleaved 16-bit stereo buffer at their volumes, clamped to the
// 16-bit range. No device and no locking here: the audio callback in
// mixer_audio.cpp calls mixVoices with the device locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sdl {

// The format everything is mixed in and every sound is decoded to: 44.1 kHz,
// two interleaved channels, signed 16-bit samples in the machine's byte order.
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
using Samples = std::vector<int16_t>;

// A volume of 1 as a gain: samples are scaled by gain / kUnityGain.
constexpr int32_t kUnityGain = 1 << 15;

// The gain for a volume in 0..1; out-of-range volumes are clamped, NaN and
// infinities count as 1.
int32_t gainOf(float volume);

// One effect on one channel. `sound` is not owned and must outlive the voice
// (the engine stops a sound's voices before it frees the sound).
struct Voice {
    const Samples* sound = nullptr;  // null: the channel is free
    size_t position = 0;             // the next sample (not frame) to mix
    int32_t gain = kUnityGain;
    bool loop = false;
    bool paused = false;
    bool finished = false;  // a non-looping sound that has played to its end
};

// Writes `count` samples (count / kMixChannels frames) to `out`: the sum of
// every voice that has a sound and is neither paused nor finished. Voices
// advance by what they gave; a looping voice wraps to its start, a
// non-looping one is marked finished at its end. Silence when none plays.
void mixVoices(std::vector<Voice>& voices, int16_t* out, size_t count);

// Scales `count` interleaved samples from their full level down to silence,
// in a straight line from the first frame to the last: a sound cut off after
// this buffer ends at zero instead of with a step (a click).
void fadeOut(int16_t* out, size_t count);

}  // namespace sdl
