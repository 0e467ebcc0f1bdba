// ui::MovieClip: frames (pictures of a movie clip item of a package) of which
// one is shown, chosen by number. While playing it steps through the frames
// at the item's interval, looping (on the scheduler, bound to the clip: a
// removed clip stops stepping and goes on when it is shown again); the
// game's cell view keeps it stopped and picks the frame itself.
// Lifetime rules: holds its frame textures. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/texture.h"
#include "platform/ui/object.h"

namespace ui {

class MovieClip : public Object {
public:
    static Ref<MovieClip> create();
    bool isTouchTarget() const override { return false; }
    // A clip of the movie clip item at this address, sized to its first
    // frame; null (and an error) when the item is missing or broken.
    static Ref<MovieClip> createFromUrl(const std::string& url);

    // Loads the frames of a movie clip item; false (and an error) on failure.
    bool setUrl(const std::string& url);
    const std::string& url() const { return url_; }
    void setFrames(std::vector<Ref<engine::Texture>> frames, float interval);

    int frameCount() const { return static_cast<int>(frames_.size()); }
    int frame() const { return frame_; }
    // Frames out of range are clamped into 0..frameCount-1 (a warning is
    // logged); a clip without frames shows nothing.
    void setFrame(int f);
    bool playing() const { return playing_; }
    void setPlaying(bool p);
    float interval() const { return interval_; }
    // At least 1/240 s.
    void setInterval(float seconds);

    // Icon = the frame number in decimal.
    void setIcon(const std::string& icon) override;
    void applyFrameGear(int frame) override { setFrame(frame); }
    std::string icon() const override;
    void setColor(Color3B c) override { tint_ = c; }
    Color3B color() const override { return tint_; }

protected:
    MovieClip();
    void onEnterStage() override;
    void drawContent(engine::DrawList& list, const engine::Mat4& world, uint8_t opacity,
                     Color3B color, bool grayed) override;

private:
    void step(float dt);
    void scheduleStep();
    std::string url_;
    std::vector<Ref<engine::Texture>> frames_;
    int frame_ = 0;
    bool playing_ = false;
    float interval_ = 0.1f, elapsed_ = 0;
    Color3B tint_;
};

}  // namespace ui
