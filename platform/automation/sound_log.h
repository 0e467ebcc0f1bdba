// The sounds the game started, for the state dump: an audio engine in front
// of the backend's that notes every play2d (file, frame, whether it was
// refused) and hands them on. Each dump's "sounds" field lists the sounds
// started since the previous dump and empties the list, so an outside
// program hears what a player would between two of its looks.
//
//   "sounds": [{"file": "sound/sfx_drop.mp3", "frame": 212, "refused": false}, ...]
//
// Owns the wrapped engine. Install it as the director's audio; the dump
// field goes with it. At most kLimit sounds are kept between dumps (the
// oldest go first). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio.h"

namespace automation {

class SoundLog : public engine::AudioEngine {
public:
    static constexpr size_t kLimit = 256;
    struct Entry {
        std::string file;
        uint64_t frame = 0;
        bool refused = false;
    };

    explicit SoundLog(std::unique_ptr<engine::AudioEngine> inner);
    ~SoundLog() override;

    int play2d(const std::string& file, bool loop, float volume, const engine::AudioProfile* profile) override;
    void stop(int id) override { inner_->stop(id); }
    void pause(int id) override { inner_->pause(id); }
    void resume(int id) override { inner_->resume(id); }
    void stopAll() override { inner_->stopAll(); }
    void preload(const std::string& file) override { inner_->preload(file); }
    void uncache(const std::string& file) override { inner_->uncache(file); }

    // The sounds since the last take, as a JSON array; the list empties.
    std::string takeJson();
    const std::vector<Entry>& pending() const { return state_->entries; }

private:
    struct State {
        std::vector<Entry> entries;
    };
    std::unique_ptr<engine::AudioEngine> inner_;
    std::shared_ptr<State> state_;  // shared with the dump listener, which outlives nothing
};

}  // namespace automation
