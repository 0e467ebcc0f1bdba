// Sound files decoded whole, once, into the mixer's format (effect_mixer.h:
// 44.1 kHz, 16-bit, stereo): MP3 through libmpg123, WAV through SDL, other
// rates and channel counts converted by SDL. MP3 files keep their encoder's
// note of the delay and padding it added, and the decoder drops both, so a
// decoded effect starts with its first sound, not with ~50 ms of silence.
#pragma once

#include <optional>
#include <string>

#include "platform/backends/sdl/effect_mixer.h"

namespace sdl {

// The samples of the file at `path`; nullopt with the reason in `error` for a
// file that cannot be read, is neither WAV nor MPEG audio, or holds no sound.
std::optional<Samples> decodeSound(const std::string& path, std::string& error);

}  // namespace sdl
