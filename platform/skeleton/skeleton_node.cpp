// The skeleton node: loading, tracks and completion, posing and drawing.
#include "platform/skeleton/skeleton_node.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/render.h"

namespace skeleton {
namespace {
constexpr const char* kTag = "skeleton";
// The same tolerance as the scheduler's: an animation of 0.5 s completes on
// the 30th frame of 1/60 s even though the summed frame times fall a hair short.
constexpr double kTimeEpsilon = 1e-5;
// Poses are sampled a hair late so a key placed on a frame boundary (a region
// swap at 0.4 s) shows on that frame despite float rounding of the track time.
constexpr double kSampleEpsilon = 1e-6;
}  // namespace

// --- Creation ---

engine::Ref<SkeletonNode> SkeletonNode::create(const std::string& jsonFile,
                                               const std::string& atlasFile, float scale) {
    engine::Ref<SkeletonNode> node(new SkeletonNode);
    node->load(jsonFile, atlasFile, scale);
    return node;
}

void SkeletonNode::load(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    jsonFile_ = jsonFile;
    atlasFile_ = atlasFile;
    if (!std::isfinite(scale)) {
        PT_LOGE(kTag, "%s: scale is not a number; drawing at 1", jsonFile.c_str());
        scale = 1;
    }
    scale_ = scale;
    data_ = SkeletonData::load(jsonFile);
    atlas_ = Atlas::load(atlasFile);
    if (data_ && data_->hasBounds()) {
        const engine::Rect b = data_->bounds();
        setContentSize({b.size.width * scale_, b.size.height * scale_});
    }
    bindRegions();
}

// Resolves every region the skeleton can show and reports, once per part and
// region, those the atlas lacks (the part then draws nothing there).
void SkeletonNode::bindRegions() {
    if (!data_) return;
    const auto& names = data_->regionNames();
    regions_.assign(names.size(), nullptr);
    if (!atlas_) return;  // the atlas's own error says enough
    for (size_t i = 0; i < names.size(); ++i) regions_[i] = atlas_->region(names[i]);

    std::set<std::pair<int, int>> reported;
    auto check = [&](int part, int region) {
        if (region < 0 || regions_[size_t(region)] || !reported.insert({part, region}).second)
            return;
        PT_LOGE(kTag, "%s: part \"%s\" needs region \"%s\", which atlas %s does not have; "
                "the part draws nothing there",
                jsonFile_.c_str(), data_->parts()[size_t(part)].name.c_str(),
                names[size_t(region)].c_str(), atlasFile_.c_str());
    };
    for (const Skin& skin : data_->skins()) {
        for (size_t p = 0; p < skin.regions.size(); ++p) check(int(p), skin.regions[p]);
    }
    for (const Animation& a : data_->animations()) {
        for (const PartTimeline& tl : a.timelines) {
            for (const StepKey& k : tl.region) check(tl.part, k.value);
        }
    }
}

// --- Skins ---

bool SkeletonNode::setSkin(const std::string& name) {
    const std::vector<Skin>* skins = data_ ? &data_->skins() : nullptr;
    if (skins) {
        for (size_t i = 0; i < skins->size(); ++i) {
            if ((*skins)[i].name == name) {
                skin_ = i;
                poseDirty_ = true;
                return true;
            }
        }
    } else if (name == kDefaultSkin) {
        return true;
    }
    PT_LOGE(kTag, "%s: no skin \"%s\"; keeping skin \"%s\"", jsonFile_.c_str(), name.c_str(),
            skin().c_str());
    return false;
}

const std::string& SkeletonNode::skin() const {
    static const std::string kDefault = kDefaultSkin;
    return data_ ? data_->skins()[skin_].name : kDefault;
}

std::vector<std::string> SkeletonNode::skinNames() const {
    if (!data_) return {kDefaultSkin};
    std::vector<std::string> out;
    for (const Skin& s : data_->skins()) out.push_back(s.name);
    return out;
}

// --- Animations and tracks ---

bool SkeletonNode::hasAnimation(const std::string& name) const {
    return data_ && data_->findAnimation(name);
}

float SkeletonNode::animationDuration(const std::string& name) const {
    const Animation* a = data_ ? data_->findAnimation(name) : nullptr;
    return a ? a->duration : 0;
}

std::vector<std::string> SkeletonNode::animationNames() const {
    std::vector<std::string> out;
    if (data_) {
        for (const Animation& a : data_->animations()) out.push_back(a.name);
    }
    return out;
}

void SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    const Animation* a = data_ ? data_->findAnimation(name) : nullptr;
    if (!a) {
        if (data_) {
            PT_LOGE(kTag, "%s: no animation \"%s\" (track %d); it completes at once",
                    jsonFile_.c_str(), name.c_str(), track);
        } else {
            PT_LOGE(kTag, "%s: skeleton not loaded; animation \"%s\" (track %d) completes at once",
                    jsonFile_.c_str(), name.c_str(), track);
        }
    }
    tracks_[track] = Track{a, name, loop, 0, false, nextSerial_++};
    poseDirty_ = true;
    ensureTicking();
}

void SkeletonNode::clearTrack(int track) {
    if (tracks_.erase(track)) poseDirty_ = true;
}

void SkeletonNode::clearTracks() {
    tracks_.clear();
    poseDirty_ = true;
}

std::string SkeletonNode::animationOn(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? "" : it->second.name;
}

bool SkeletonNode::isComplete(int track) const {
    auto it = tracks_.find(track);
    return it != tracks_.end() && it->second.complete;
}

float SkeletonNode::trackTime(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? 0 : float(it->second.time);
}

void SkeletonNode::ensureTicking() {
    // Scheduling again while already scheduled would re-queue the update and
    // skip it for the rest of a frame in progress, so schedule only once.
    if (ticking_) return;
    scheduleUpdate();
    ticking_ = true;
}

void SkeletonNode::update(float dt) {
    if (tracks_.empty()) return;
    engine::Ref<SkeletonNode> keep(this);  // a listener may drop the last reference
    struct Done {
        int track;
        std::string name;
        uint64_t serial;
    };
    std::vector<Done> done;
    for (auto& [index, t] : tracks_) {
        if (t.complete) continue;
        t.time += dt;
        if (t.loop && t.animation) continue;  // a loop never completes
        const double length = t.animation ? t.animation->duration : 0;
        if (t.time + kTimeEpsilon >= length) {
            t.complete = true;
            done.push_back({index, t.name, t.serial});
        }
    }
    poseDirty_ = true;

    for (const Done& d : done) {
        // An earlier listener may have cleared or replaced this track, or
        // cleaned the skeleton up (which clears every track): then stay quiet.
        auto it = tracks_.find(d.track);
        if (it == tracks_.end() || it->second.serial != d.serial) continue;
        if (!listener_) break;
        CompletionListener fn = listener_;  // the listener may replace itself
        fn(d.track, d.name);
    }
}

void SkeletonNode::cleanup() {
    tracks_.clear();
    ticking_ = false;  // the base cleanup cancels the update
    poseDirty_ = true;
    engine::Node::cleanup();
}

// --- Pose ---

float SkeletonNode::sampleTime(const Track& t) const {
    const double length = t.animation ? t.animation->duration : 0;
    if (t.complete) return float(length);
    const double time = t.time + kSampleEpsilon;
    if (t.loop) return length > 0 ? float(std::fmod(time, length)) : 0.0f;
    return float(std::min(time, length));
}

void SkeletonNode::ensurePose() const {
    if (!poseDirty_) return;
    poseDirty_ = false;
    if (!data_) {
        pose_.clear();
        return;
    }
    data_->setupPose(data_->skins()[skin_], pose_);
    for (const auto& [index, t] : tracks_) {
        if (t.animation) data_->apply(*t.animation, sampleTime(t), pose_);
    }
}

std::vector<std::string> SkeletonNode::partNames() const {
    std::vector<std::string> out;
    if (data_) {
        for (const PartSetup& p : data_->parts()) out.push_back(p.name);
    }
    return out;
}

std::optional<SkeletonNode::PartPose> SkeletonNode::partPose(const std::string& part) const {
    const int i = data_ ? data_->findPart(part) : -1;
    if (i < 0) return std::nullopt;
    ensurePose();
    const Pose& p = pose_[size_t(i)];
    PartPose out{p.x, p.y, p.rotation, p.scaleX, p.scaleY, p.alpha, p.color, "", p.visible};
    if (p.region >= 0) out.region = data_->regionNames()[size_t(p.region)];
    return out;
}

// --- Drawing ---

void SkeletonNode::draw(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                        engine::Color3B color) {
    if (!data_ || !atlas_ || !atlas_->page()) return;
    ensurePose();
    engine::Texture* page = atlas_->page();
    const float pageW = float(page->width()), pageH = float(page->height());

    // With bounds, the content box (0,0)-(content size) covers them, which puts
    // the skeleton's origin at -bounds.origin (scaled).
    engine::Vec2 origin;
    if (data_->hasBounds()) origin = data_->bounds().origin * -scale_;
    const engine::Mat4 root = world * engine::Mat4::translation(origin.x, origin.y, 0) *
                              engine::Mat4::scale(scale_, scale_, 1);

    const auto& parts = data_->parts();
    partWorld_.resize(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const Pose& p = pose_[i];
        const engine::Mat4 local = engine::Mat4::translation(p.x, p.y, 0) *
                                   engine::Mat4::rotationZ(-engine::degToRad(p.rotation)) *
                                   engine::Mat4::scale(p.scaleX, p.scaleY, 1);
        const int parent = parts[i].parent;
        partWorld_[i] = (parent >= 0 ? partWorld_[size_t(parent)] : root) * local;

        if (!p.visible || p.region < 0) continue;
        const AtlasRegion* r = regions_[size_t(p.region)];
        const auto alpha = uint8_t(std::lround(p.alpha * float(opacity)));
        if (!r || alpha == 0) continue;
        const float cx = r->offsetX, cy = -r->offsetY;  // atlas offsets are y down
        const float hw = r->width * 0.5f, hh = r->height * 0.5f;
        const engine::Mat4& m = partWorld_[i];
        const engine::Vec2 corners[4] = {
            m.transformPoint(engine::Vec2{cx - hw, cy - hh}),
            m.transformPoint(engine::Vec2{cx + hw, cy - hh}),
            m.transformPoint(engine::Vec2{cx + hw, cy + hh}),
            m.transformPoint(engine::Vec2{cx - hw, cy + hh}),
        };
        const float u0 = r->x / pageW, u1 = (r->x + r->width) / pageW;
        const float v0 = r->y / pageH, v1 = (r->y + r->height) / pageH;
        const engine::Vec2 uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        const engine::Color4B tint{
            uint8_t(unsigned(p.color.r) * color.r / 255), uint8_t(unsigned(p.color.g) * color.g / 255),
            uint8_t(unsigned(p.color.b) * color.b / 255), alpha};
        list.addQuad(corners, uvs, tint, page, parts[i].blend);
    }
}

}  // namespace skeleton
