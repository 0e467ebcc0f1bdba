// The JSON state dump of the running game, written by a script's "dump" and
// by --dump-state:
//
//   {"scene": "<running scene's name or type>", "frame": N, "time": seconds,
//    "visible": {"width": W, "height": H},
//    "ui": {...UI tree...}, "windows": [...],
//    "animations": [{"file": "good/good.json", "animation": "animation",
//                    "track": 0, "playing": true}, ...],
//    ...fields the running scene adds...}
//
// Scenes add their own fields through the engine's event dispatcher, so game
// code needs no automation header: while a dump is built the custom event
// "automation_dump" is dispatched with a pointer to a
// std::map<std::string, std::string> (DumpFields) as user data; a listener
// sets field name -> JSON value text, e.g. fields["score"] = "120". Bind the
// listener to the scene (its owner) so it goes with it. A field whose text is
// not valid JSON is logged and dumped as null; a field may not replace the
// names above. "animations" lists the skeletal animations in the running
// scene that are visible (with every parent) and have an animation on a
// track; "playing" is false once a non-looping one holds its last pose.
// With a SoundLog as the director's audio (sound_log.h) the dump also has
// "sounds", the sounds started since the previous dump.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/engine/events.h"

namespace automation {

class Inspector;

inline constexpr const char* kDumpEvent = "automation_dump";
using DumpFields = std::map<std::string, std::string>;

// Registers a function that adds fields to every dump while owner lives.
engine::ListenerId addDumpFields(std::function<void(DumpFields&)> fn,
                                 const engine::RefCounted* owner);

// The dump as compact JSON (no inspector: "ui" is null, "windows" empty).
std::string buildStateDump(Inspector* inspector);

}  // namespace automation
