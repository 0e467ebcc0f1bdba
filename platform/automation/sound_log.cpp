// Noting the sounds the game starts.
#include "platform/automation/sound_log.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/automation/state_dump.h"
#include "platform/engine/director.h"

namespace automation {

namespace {
// Wraps another audio engine and keeps a record of each play2d in a State shared with a listener
// for the dump event. When a dump is built, the listener writes the entries into its "sounds"
// field and clears them. takeJson drains the same list on request, so an entry goes to whichever
// of the two asks first.
std::string toJson(const std::vector<SoundLog::Entry>& entries) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartArray();
    for (const SoundLog::Entry& e : entries) {
        w.StartObject();
        w.Key("file");
        w.String(e.file.c_str(), static_cast<rapidjson::SizeType>(e.file.size()));
        w.Key("frame");
        w.Uint64(e.frame);
        w.Key("refused");
        w.Bool(e.refused);
        w.EndObject();
    }
    w.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}
}  // namespace

SoundLog::SoundLog(std::unique_ptr<engine::AudioEngine> inner)
    : inner_(std::move(inner)), state_(std::make_shared<State>()) {
    if (engine::Director* d = engine::Director::current()) {
        // Registered without an owner, the listener may outlast this object. The weak reference
        // lets it notice that.
        std::weak_ptr<State> weak = state_;
        d->events().addCustomListener(kDumpEvent, [weak](void* data) {
            auto state = weak.lock();
            if (!state || !data) return;
            (*static_cast<DumpFields*>(data))["sounds"] = toJson(state->entries);
            state->entries.clear();
        });
    }
}

SoundLog::~SoundLog() = default;  // the listener finds the state gone and does nothing

int SoundLog::play2d(const std::string& file, bool loop, float volume, const engine::AudioProfile* profile) {
    // The wrapped engine runs first because its id decides the refused flag: a negative id is
    // noted as refused and still returned to the caller.
    const int id = inner_->play2d(file, loop, volume, profile);
    engine::Director* d = engine::Director::current();
    auto& entries = state_->entries;
    // Making room before the push holds the list at 256 entries at most, in the order they were
    // played.
    if (entries.size() >= kLimit) entries.erase(entries.begin());
    entries.push_back({file, d ? d->frameCount() : 0, id < 0});
    return id;
}

std::string SoundLog::takeJson() {
    std::string json = toJson(state_->entries);
    state_->entries.clear();
    return json;
}

}  // namespace automation
