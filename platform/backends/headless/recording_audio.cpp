// RecordingAudio bookkeeping.
#include "platform/backends/headless/recording_audio.h"

namespace headless {

// Keeps the books in three containers: plays_ gets a row for each play2d call, refused or not,
// log_ gets a text line for the control and cache requests, and playing_ holds the sounds that are
// live now. A start that is let through takes the next id and an entry in playing_; stop, stopAll
// and finish remove entries, while pause and resume only flip a flag in them.
int RecordingAudio::play2d(const std::string& file, bool loop, float volume,
                           const engine::AudioProfile* profile) {
    int id = -1;
    std::string prof = profile ? profile->name : "";
    bool refused = file.empty();
    if (!refused && profile) {
        int n = 0;
        // Paused sounds count too, since they stay in playing_. With maxInstances 2, a third start
        // under the same profile name is refused until an entry leaves.
        for (auto& [_, a] : playing_) n += a.profile == prof ? 1 : 0;
        refused = n >= profile->maxInstances;
    }
    if (!refused) {
        id = nextId_++;
        playing_[id] = Active{prof, false};
    }
    plays_.push_back({file, loop, volume, prof, id});
    return id;
}

void RecordingAudio::stop(int id) {
    log_.push_back("stop " + std::to_string(id));
    playing_.erase(id);
}
void RecordingAudio::pause(int id) {
    log_.push_back("pause " + std::to_string(id));
    if (auto it = playing_.find(id); it != playing_.end()) it->second.paused = true;
}
void RecordingAudio::resume(int id) {
    log_.push_back("resume " + std::to_string(id));
    if (auto it = playing_.find(id); it != playing_.end()) it->second.paused = false;
}
void RecordingAudio::stopAll() {
    log_.push_back("stopAll");
    playing_.clear();
}
void RecordingAudio::preload(const std::string& file) { log_.push_back("preload " + file); }
void RecordingAudio::uncache(const std::string& file) { log_.push_back("uncache " + file); }
// Writes no log line, so the log shows only what the caller asked for.
void RecordingAudio::finish(int id) { playing_.erase(id); }

bool RecordingAudio::isPaused(int id) const {
    auto it = playing_.find(id);
    return it != playing_.end() && it->second.paused;
}

std::vector<std::string> RecordingAudio::playedFiles() const {
    std::vector<std::string> out;
    for (auto& p : plays_)
        if (p.id >= 0) out.push_back(p.file);
    return out;
}

// Only the history goes: live sounds stay in playing_ and nextId_ keeps counting, so no id is
// given twice.
void RecordingAudio::clear() {
    plays_.clear();
    log_.clear();
}

}  // namespace headless
