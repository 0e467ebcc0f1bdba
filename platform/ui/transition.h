// ui::Transition: keyframed properties of a component's children (or of the
// component itself) over time, played forwards or in reverse, with hooks on
// named labels and a completion callback.
//
// Tracks: one property of one target (a direct child by name, or the owner
// when the target is empty) with keys at times in seconds; values between
// keys are interpolated with the ease of the later key. Visible switches at
// each key. Labels are named time points: a label's hook runs when playback
// passes it, in both directions (a label at the start time of the playback
// runs as it starts), in time order, before the completion callback.
//
// Lifetime rules: owned by its component. Playback runs on the engine
// scheduler bound to the owner, so a removed or destroyed component never
// calls back; stop() ends playback at once. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ease.h"
#include "platform/ui/types.h"

namespace ui {

class Component;

class Transition : public engine::RefCounted {
public:
    enum class Property { Position, Scale, Rotation, Alpha, Visible, Color };

    struct Key {
        float time = 0;
        // Position: (x, y); Scale: (sx, sy); Rotation / Alpha: value.x;
        // Visible: value.x != 0; Color: r, g, b in value.x, value.y, z.
        float value[3] = {0, 0, 0};
        engine::Ease ease = engine::Ease::None;  // ease of the segment ending here
    };
    struct Track {
        std::string target;  // child name; "" = the owner itself
        Property property = Property::Position;
        std::vector<Key> keys;  // sorted by time
    };

    static Ref<Transition> create(const std::string& name);

    const std::string& name() const { return name_; }
    Component* owner() const { return owner_.get(); }
    // The time of the last key or label.
    float duration() const;

    // --- Building (package files do this) ---
    void addTrack(Track track);
    void addLabel(const std::string& label, float time);
    const std::vector<Track>& tracks() const { return tracks_; }
    // -1 when there is no such label.
    float labelTime(const std::string& label) const;
    std::vector<std::string> labels() const;

    // --- Playback ---
    // Plays from the start to the end, `times` times in a row (0 or less:
    // until stopped), after `delay` seconds. onComplete runs once at the end.
    // Playing again while playing restarts (the earlier onComplete is dropped).
    void play(std::function<void()> onComplete = {}, int times = 1, float delay = 0);
    // Plays from the end back to the start.
    void playReverse(std::function<void()> onComplete = {}, int times = 1, float delay = 0);
    // Ends playback. setToEnd puts every track at the end of the playback's
    // direction; callComplete runs the pending completion callback.
    void stop(bool setToEnd = true, bool callComplete = false);
    bool isPlaying() const { return playing_; }
    bool isReversed() const { return reversed_; }
    // Current playback time in seconds (0..duration).
    float time() const { return time_; }

    // The hook of a label (replaces an earlier one); empty fn removes it.
    void setHook(const std::string& label, std::function<void()> fn);
    void clearHooks();

    // Puts every track at time t without playing (no hooks run).
    void applyAt(float t);

private:
    Transition() = default;
    friend class Component;
    void setOwner(Component* c) { owner_ = c; }
    void start(bool reverse, std::function<void()> onComplete, int times, float delay);
    void tick(float dt);
    void passLabels(float from, float to, bool includeFrom);
    void finish();

    std::string name_;
    std::vector<Track> tracks_;
    struct Label {
        std::string name;
        float time;
        std::function<void()> hook;
    };
    std::vector<Label> labels_;
    Weak<Component> owner_;

    bool playing_ = false, reversed_ = false;
    float time_ = 0, delay_ = 0;
    int timesLeft_ = 0;
    uint64_t run_ = 0;  // playback generation, to drop stale ticks
    std::function<void()> onComplete_;
};

}  // namespace ui
