// SkeletonData: the parsed content of one ".json" skeleton file in our own
// format (documented in assets/README.md): parts in drawing order with their
// setup pose, skins, and named animations that key the parts over time.
//
// Owns: immutable data once parsed; any number of skeleton nodes may share it.
// Must not touch: the scene graph or the clock (SkeletonNode plays the data).
// Faults: text that is not JSON, a root that is not an object, a missing or
// wrong "format" tag or a missing "parts" array reject the file (null). Any
// smaller fault (a bad part, skin entry, channel or key) is logged with the
// file, the object and what is wrong, and only that piece is left out.
// Unknown fields are logged as warnings (they are usually typos).
// Lifetime: reference counted. Main thread only (it reads through the engine).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/render.h"
#include "platform/skeleton/keyframes.h"

namespace skeleton {

// The value of "format" every skeleton file starts with.
inline constexpr const char* kSkeletonFormat = "pt-skeleton 1";
// The skin every skeleton has: the regions the parts name themselves.
inline constexpr const char* kDefaultSkin = "default";

// The state of one part at one moment, in skeleton units (y up, degrees
// clockwise), relative to its parent part (or to the skeleton's origin).
struct Pose {
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float alpha = 1;  // 0..1
    engine::Color3B color;
    int region = -1;  // index into SkeletonData::regionNames(), -1 shows nothing
    bool visible = true;
};

struct PartSetup {
    std::string name;
    int parent = -1;  // an earlier part whose transform this part's sits in
    Pose pose;        // pose.region: the region of the default skin
    engine::Blend blend = engine::Blend::Alpha;
};

struct Skin {
    std::string name;
    std::vector<int> regions;  // per part: the region shown, -1 none
};

// The keyed channels of one part in one animation (empty: not keyed).
struct PartTimeline {
    int part = 0;
    std::vector<FloatKey> x, y, rotation, scaleX, scaleY, alpha;
    std::vector<ColorKey> color;
    std::vector<StepKey> region, visible;
};

struct Animation {
    std::string name;
    float duration = 0;  // the explicit "duration", else the latest key time
    std::vector<PartTimeline> timelines;
};

class SkeletonData : public engine::RefCounted {
public:
    // Reads `file` through the engine's search paths; null, with an error,
    // when it cannot be read or is rejected.
    static engine::Ref<SkeletonData> load(const std::string& file);
    // Parses skeleton text; `file` names it in messages.
    static engine::Ref<SkeletonData> parse(const std::string& text, const std::string& file);

    const std::string& file() const { return file_; }
    const std::vector<PartSetup>& parts() const { return parts_; }
    int findPart(const std::string& name) const;  // -1 when absent
    // Every region name the file uses (parts, skins, region keys).
    const std::vector<std::string>& regionNames() const { return regionNames_; }

    // The skins; the first is always "default".
    const std::vector<Skin>& skins() const { return skins_; }
    const Skin* findSkin(const std::string& name) const;

    // Animations in file order.
    const std::vector<Animation>& animations() const { return animations_; }
    const Animation* findAnimation(const std::string& name) const;

    // The skeleton's box in skeleton units (lower-left corner and size), when
    // the file gives "bounds"; a node's content size comes from it.
    bool hasBounds() const { return hasBounds_; }
    engine::Rect bounds() const { return bounds_; }

    // Sets `pose` to the setup pose with the skin's regions.
    void setupPose(const Skin& skin, std::vector<Pose>& pose) const;
    // Writes the channels `animation` keys at `time` over `pose`.
    void apply(const Animation& animation, float time, std::vector<Pose>& pose) const;

private:
    friend class SkeletonParser;
    SkeletonData() = default;
    int internRegion(const std::string& name);

    std::string file_;
    std::vector<PartSetup> parts_;
    std::vector<std::string> regionNames_;
    std::vector<Skin> skins_;
    std::vector<Animation> animations_;
    bool hasBounds_ = false;
    engine::Rect bounds_;
};

}  // namespace skeleton
