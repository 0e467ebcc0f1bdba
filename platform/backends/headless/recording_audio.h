// An audio engine that plays nothing and records every request, for tests.
// It honours profiles: a sound started under a profile counts as playing until
// it is stopped or finish() is called, and a start beyond the profile's limit
// is refused with -1, as a real device would refuse it. Empty file names are
// refused too.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/audio.h"

namespace headless {

class RecordingAudio : public engine::AudioEngine {
public:
    struct Play {
        std::string file;
        bool loop;
        float volume;
        std::string profile;
        int id;  // -1 when refused
    };

    int play2d(const std::string& file, bool loop, float volume,
               const engine::AudioProfile* profile) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void stopAll() override;
    void preload(const std::string& file) override;
    void uncache(const std::string& file) override;

    // Ends a sound as if it had played to its end.
    void finish(int id);
    bool isPlaying(int id) const { return playing_.count(id) != 0; }
    bool isPaused(int id) const;

    const std::vector<Play>& plays() const { return plays_; }
    // Files started (refusals left out), in order.
    std::vector<std::string> playedFiles() const;
    const std::vector<std::string>& log() const { return log_; }
    void clear();

private:
    struct Active {
        std::string profile;
        bool paused = false;
    };
    std::vector<Play> plays_;
    std::vector<std::string> log_;  // "stop 3", "preload f", ...
    std::map<int, Active> playing_;
    int nextId_ = 0;
};

}  // namespace headless
