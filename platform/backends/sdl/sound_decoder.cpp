// MP3 and WAV decoding into the mixer's format.
#include "platform/backends/sdl/sound_decoder.h"

#include <SDL2/SDL.h>
#include <mpg123.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace sdl {
namespace {

// Interleaved 16-bit samples (or any SDL format) at `rate` and `channels`,
// converted to the mix format.
std::optional<Samples> toMixFormat(const Uint8* data, size_t bytes, SDL_AudioFormat format,
                                   int channels, int rate, std::string& error) {
    if (format == AUDIO_S16SYS && channels == kMixChannels && rate == kMixRate) {
        Samples out(bytes / sizeof(int16_t));
        std::memcpy(out.data(), data, out.size() * sizeof(int16_t));
        return out;
    }
    // One conversion of the whole buffer: SDL_AudioCVT keeps the full length
    // (a streaming SDL_AudioStream holds back the resampler's last ~512 input
    // frames even when flushed). It converts in place, in a buffer len_mult
    // times the input.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                          kMixChannels, kMixRate) < 0) {
        error = std::string("cannot convert the samples: ") + SDL_GetError();
        return std::nullopt;
    }
    Samples out((bytes * static_cast<size_t>(cvt.len_mult) + 1) / sizeof(int16_t));
    std::memcpy(out.data(), data, bytes);
    cvt.buf = reinterpret_cast<Uint8*>(out.data());
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
        error = std::string("cannot convert the samples: ") + SDL_GetError();
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
    return out;
}

std::optional<Samples> decodeWav(const std::string& path, std::string& error) {
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &bytes)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    auto out = toMixFormat(data, bytes, wav.format, wav.channels, wav.freq, error);
    SDL_FreeWAV(data);
    return out;
}

std::optional<Samples> decodeMpeg(const std::string& path, std::string& error) {
#if MPG123_API_VERSION < 46
    // Older libraries need the one-time set-up (a no-op from API 46 on).
    static const int init = mpg123_init();
    (void)init;
#endif
    int code = MPG123_OK;
    // Closes the file (when one is open) and frees the handle on every way out.
    auto release = [](mpg123_handle* h) {
        mpg123_close(h);
        mpg123_delete(h);
    };
    std::unique_ptr<mpg123_handle, decltype(release)> mh(mpg123_new(nullptr, &code), release);
    if (!mh) {
        error = mpg123_plain_strerror(code);
        return std::nullopt;
    }
    // Gapless: drop the encoder's delay and padding the file notes. Quiet: the
    // library prints nothing of its own; failures come back here.
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // The file's own rate and channels, always 16-bit: SDL converts the rest
    // (mpg123's own resampler is coarser).
    mpg123_format_none(mh.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh.get(), path.c_str()) != MPG123_OK) {
        error = mpg123_strerror(mh.get());
        return std::nullopt;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK) {
        error = mpg123_strerror(mh.get());
        return std::nullopt;
    }
    std::vector<Uint8> pcm;
    unsigned char buffer[16384];
    for (;;) {
        size_t got = 0;
        code = mpg123_read(mh.get(), buffer, sizeof buffer, &got);
        pcm.insert(pcm.end(), buffer, buffer + got);
        if (code == MPG123_DONE) break;
        if (code == MPG123_NEW_FORMAT) {
            long r = 0;
            int c = 0, e = 0;
            mpg123_getformat(mh.get(), &r, &c, &e);
            if (r != rate || c != channels) {
                error = "the stream changes its format midway";
                        return std::nullopt;
            }
        } else if (code != MPG123_OK) {
            error = mpg123_strerror(mh.get());
                return std::nullopt;
        }
    }
    return toMixFormat(pcm.data(), pcm.size(), AUDIO_S16SYS, channels, static_cast<int>(rate),
                       error);
}

}  // namespace

std::optional<Samples> decodeSound(const std::string& path, std::string& error) {
    char head[12] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::string("cannot open the file: ") + std::strerror(errno);
        return std::nullopt;
    }
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    const bool wav = got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
                     std::memcmp(head + 8, "WAVE", 4) == 0;
    std::optional<Samples> samples = wav ? decodeWav(path, error) : decodeMpeg(path, error);
    if (samples && samples->size() < static_cast<size_t>(kMixChannels)) {
        error = "no samples";
        return std::nullopt;
    }
    // Whole frames only, so the mixer never splits a left and right pair.
    if (samples) samples->resize(samples->size() - samples->size() % kMixChannels);
    return samples;
}

}  // namespace sdl
