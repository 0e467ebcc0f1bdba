// The page's sound output for voices::VoiceAudio: Web Audio through the
// JavaScript glue (web_glue.js), which decodes the MP3s with the browser's
// decodeAudioData and plays them on an AudioContext that the page resumes on
// the first touch, as browsers require; sounds asked for before that are not
// heard (they count as finished). Only in the emscripten build.
#pragma once

#include <memory>

#include "platform/backends/voices/voice_audio.h"

namespace web {

std::unique_ptr<voices::SoundOutput> makeWebAudioOutput();

}  // namespace web
