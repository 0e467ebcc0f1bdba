// SkeletonNode: plays a skeletal animation in the scene. It is an engine
// node, so it is positioned, rotated, scaled, anchored, faded, coloured and
// added with a z-order like any other; it draws its parts as textured quads
// from its atlas.
//
// Content: a skeleton file ("name.json", see SkeletonData) and an atlas
// ("name.atlas", see Atlas), both found through the engine's search paths,
// drawn at a scale. When the file gives "bounds", the content size is the
// bounds times the scale, so the anchor point works on that box; otherwise the
// content size is zero and the skeleton's origin sits on the node's position.
//
// Playing: named animations on numbered tracks; several tracks play at once
// and, where they key the same channel of a part, the higher track wins. A
// track's time advances with the engine's per-frame update, so the headless
// manual clock drives it. A non-looping animation completes exactly once, on
// the first frame its time reaches its length, and then holds its last pose;
// a looping animation never completes. Replacing or clearing a track reports
// nothing for the animation it dropped.
//
// Bad files never stall the game: create() always returns a node. When a file
// is missing or malformed the fault is logged (file, object, fault) and the
// node draws what it can (nothing without its atlas). Asking for an animation
// the skeleton does not have (or any animation of a skeleton that did not
// load) logs an error naming the file and the animation, and that animation
// completes at once: its completion listener runs on the next frame, looping
// or not. So a flow that waits for a completion (a countdown, a clear effect)
// always goes on.
//
// Lifetime: the completion listener is called from the engine's frame on the
// main thread, possibly while other nodes update; it may remove or release
// the skeleton, replace tracks or set another listener. Cleanup (removal from
// the parent, by default) stops every track and the update: a removed
// skeleton never calls its listener again, not even for another animation
// that completed in the same frame. Playing again after cleanup starts afresh.
// Must not touch: backends; the listener must not be called off the main thread.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/node.h"
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

class SkeletonNode : public engine::Node {
public:
    using CompletionListener = std::function<void(int track, const std::string& animation)>;

    // A part's current state (skeleton units, relative to its parent part).
    struct PartPose {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
        engine::Color3B color;
        std::string region;  // "" when it shows none
        bool visible = true;
    };

    // Never null; see the header comment for missing or malformed files.
    static engine::Ref<SkeletonNode> create(const std::string& jsonFile,
                                            const std::string& atlasFile, float scale = 1.0f);

    // Whether the skeleton file and the atlas loaded.
    bool isLoaded() const { return data_ && atlas_; }
    const std::string& jsonFile() const { return jsonFile_; }
    const std::string& atlasFile() const { return atlasFile_; }
    float skeletonScale() const { return scale_; }

    // --- Skins ---
    // Chooses the regions the parts show; false (and an error) for an unknown
    // skin, which leaves the current one. "default" always exists.
    bool setSkin(const std::string& name);
    const std::string& skin() const;
    std::vector<std::string> skinNames() const;

    // --- Animations ---
    bool hasAnimation(const std::string& name) const;
    // Length in seconds; 0 for an unknown animation (which completes at once).
    float animationDuration(const std::string& name) const;
    std::vector<std::string> animationNames() const;

    // Plays `name` on `track` from its start, replacing what the track played.
    void setAnimation(int track, const std::string& name, bool loop);
    // Stops a track (or all); the pose falls back to the setup pose.
    void clearTrack(int track);
    void clearTracks();
    // The animation on the track ("" when none); a completed non-looping
    // animation stays named while it holds its last pose.
    std::string animationOn(int track) const;
    bool isComplete(int track) const;
    // Seconds the track has played (0 when the track is empty).
    float trackTime(int track) const;

    // One listener for every track; setting it again replaces it.
    void setCompletionListener(CompletionListener listener) { listener_ = std::move(listener); }

    // --- Pose ---
    std::vector<std::string> partNames() const;
    // The part's pose at the current time; nothing for an unknown part.
    std::optional<PartPose> partPose(const std::string& part) const;

    // --- Node ---
    void update(float dt) override;
    void draw(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
              engine::Color3B color) override;
    void cleanup() override;

protected:
    SkeletonNode() = default;

private:
    struct Track {
        const Animation* animation = nullptr;  // null: unknown, completes at once
        std::string name;
        bool loop = false;
        double time = 0;
        bool complete = false;
        uint64_t serial = 0;  // tells a replaced entry from its successor
    };

    void load(const std::string& jsonFile, const std::string& atlasFile, float scale);
    void bindRegions();
    void ensureTicking();
    void ensurePose() const;
    float sampleTime(const Track& t) const;

    std::string jsonFile_, atlasFile_;
    float scale_ = 1;
    engine::Ref<SkeletonData> data_;
    engine::Ref<Atlas> atlas_;
    std::vector<const AtlasRegion*> regions_;  // by region index; null: missing
    size_t skin_ = 0;

    std::map<int, Track> tracks_;
    uint64_t nextSerial_ = 1;
    bool ticking_ = false;
    CompletionListener listener_;

    mutable std::vector<Pose> pose_;
    mutable bool poseDirty_ = true;
    std::vector<engine::Mat4> partWorld_;  // scratch for draw()
};

}  // namespace skeleton
