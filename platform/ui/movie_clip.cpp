// MovieClip: frame textures of a movie clip item; playing steps them on the
// scheduler (bound to the clip, so it stops with it).
#include "platform/ui/movie_clip.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/graph.h"
#include "platform/ui/image.h"
#include "platform/ui/package.h"

namespace ui {
namespace {
// A frame lasts at least this long (a broken interval cannot spin the loop).
constexpr float kMinInterval = 1.0f / 240;
}  // namespace

MovieClip::MovieClip() : Object(Kind::MovieClip) {}

Ref<MovieClip> MovieClip::create() { return Ref<MovieClip>(new MovieClip()); }

// The size is set only here: setUrl on its own leaves the clip's size alone. An item with no
// frames still gives a clip, with its size left unset.
Ref<MovieClip> MovieClip::createFromUrl(const std::string& url) {
    Ref<MovieClip> m = create();
    if (!m->setUrl(url)) return nullptr;
    if (!m->frames_.empty())
        m->setSize(static_cast<float>(m->frames_[0]->width()), static_cast<float>(m->frames_[0]->height()));
    return m;
}

// Works all or nothing: the textures are gathered in a local list, so a wrong item or a failed
// frame returns with the old address, frames and interval still in place.
bool MovieClip::setUrl(const std::string& url) {
    const PackageItem* item = Package::itemByUrl(url);
    if (!item || item->type != ItemType::MovieClip) {
        PT_LOGE("ui", "movie clip \"%s\": \"%s\" is not a movie clip item of an added package",
                name().c_str(), url.c_str());
        return false;
    }
    std::vector<Ref<engine::Texture>> frames;
    frames.reserve(item->frames.size());
    for (const auto& f : item->frames) {
        Ref<engine::Texture> t = engine::Director::instance().textures().get(f);
        if (!t) {
            PT_LOGE("ui", "movie clip %s: cannot load frame \"%s\"", url.c_str(), f.c_str());
            return false;
        }
        frames.push_back(t);
    }
    url_ = url;
    setFrames(std::move(frames), item->interval);
    return true;
}

void MovieClip::setFrames(std::vector<Ref<engine::Texture>> frames, float interval) {
    frames_ = std::move(frames);
    // Zero or negative falls back to 0.1 s, while a tiny positive value is raised to 1/240 s. step
    // relies on the interval being above zero.
    interval_ = interval > 0 ? std::max(interval, kMinInterval) : 0.1f;
    // The current frame number is kept when it still fits: frame 7 becomes 4 when only 5 frames
    // arrive. The inner max keeps the upper bound at 0 for an empty list, as clamp needs low <=
    // high.
    frame_ = std::clamp(frame_, 0, std::max(0, frameCount() - 1));
}

void MovieClip::setFrame(int f) {
    // Before the frames are loaded the number is only remembered, and setFrames clamps it later,
    // so a frame may be chosen ahead of setUrl.
    if (frames_.empty()) {
        frame_ = std::max(0, f);
        return;
    }
    if (f < 0 || f >= frameCount()) {
        PT_LOGW("ui", "movie clip \"%s\": frame %d out of 0..%d", name().c_str(), f, frameCount() - 1);
        f = std::clamp(f, 0, frameCount() - 1);
    }
    frame_ = f;
}

void MovieClip::setPlaying(bool p) {
    // Setting the same state again must not restart the time already gathered for the current
    // frame.
    if (p == playing_) return;
    playing_ = p;
    elapsed_ = 0;
    if (p) scheduleStep();
    else engine::Director::instance().scheduler().unschedule(displayNode(), "ui.movieclip");
}

void MovieClip::scheduleStep() {
    // The timer is bound to the clip: it never runs after the clip is gone.
    engine::Director::instance().scheduler().schedule(
        displayNode(), "ui.movieclip", [this](float dt) { step(dt); }, 0,
        engine::Scheduler::kRepeatForever, 0);
}

// The isScheduled test matters because setPlaying(true) may have started the timer before the clip
// came on stage.
void MovieClip::onEnterStage() {
    // Removal from a parent cancels the clip's timer; a playing clip shown
    // again goes on playing.
    if (playing_ && !engine::Director::instance().scheduler().isScheduled(displayNode(), "ui.movieclip"))
        scheduleStep();
}

// Unlike setFrames, zero or less gives 1/240 s here, not 0.1 s.
void MovieClip::setInterval(float seconds) { interval_ = std::max(seconds, kMinInterval); }

void MovieClip::step(float dt) {
    // With no frames the modulo below would divide by zero. Returning before the time is added
    // also means no backlog builds up while there is nothing to step.
    if (frames_.size() < 2) return;
    elapsed_ += dt;
    // A long tick may pass several frames: at interval 0.1, a dt of 0.25 steps two frames and
    // carries 0.05 over to the next tick.
    while (elapsed_ >= interval_) {
        elapsed_ -= interval_;
        frame_ = (frame_ + 1) % frameCount();
    }
}

void MovieClip::setIcon(const std::string& icon) {
    char* end = nullptr;
    const long f = std::strtol(icon.c_str(), &end, 10);
    // strtol leaves end at the terminator for an empty string too, hence the separate test. "3a"
    // is refused, while "-2" parses and is clamped to 0 by setFrame.
    if (icon.empty() || *end != '\0') {
        PT_LOGW("ui", "movie clip \"%s\": frame \"%s\" is not a number", name().c_str(), icon.c_str());
        return;
    }
    setFrame(static_cast<int>(f));
}

std::string MovieClip::icon() const { return std::to_string(frame_); }

void MovieClip::drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                            Color3B color, bool grayed) {
    // Also covers a clip without frames, where frame 0 is not below a count of 0.
    if (frame_ < 0 || frame_ >= frameCount()) return;
    const Color4B c = shadeColor({tint_.r, tint_.g, tint_.b, 255}, opacity, color, grayed);
    drawTexturedRect(list, world, frames_[frame_].get(), Rect(0, 0, width(), height()), c, grayed);
}

}  // namespace ui
