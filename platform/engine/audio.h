// The audio engine interface: effects and music played from files by a
// backend. Ids are non-negative for a started sound and -1 when a sound is
// refused (missing or empty file, device unavailable, profile limit reached).
// Main thread only.
#pragma once

#include <string>

namespace engine {

// Limits how many instances of a sound may play at once. A start beyond the
// limit is refused (-1).
struct AudioProfile {
    std::string name;
    int maxInstances = 1;
};

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual int play2d(const std::string& file, bool loop, float volume,
                       const AudioProfile* profile) = 0;
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void stopAll() = 0;
    virtual void preload(const std::string& file) = 0;
    virtual void uncache(const std::string& file) = 0;
};

}  // namespace engine
