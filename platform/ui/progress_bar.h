// ui::ProgressBar: a component showing value between min and max. Its child
// "bar" fills horizontally: its width is the full width it was built with
// times (value - min) / (max - min), clamped to 0..1. A "title" text child,
// when present, shows the percentage ("42%").
// Main thread only.
#pragma once

#include "platform/ui/component.h"

namespace ui {

class ProgressBar : public Component {
public:
    static Ref<ProgressBar> create();

    float min() const { return min_; }
    float max() const { return max_; }
    float value() const { return value_; }
    void setMin(float v);
    void setMax(float v);
    void setValue(float v);
    // (value - min) / (max - min) clamped to 0..1; 0 when max <= min.
    float ratio() const;

    // The full width of the bar child (taken when the child first appears).
    float barFullWidth() const { return barFull_; }
    // Re-reads the bar child and its full width (after building).
    void refreshBar();

    std::string text() const override;

protected:
    ProgressBar();

private:
    // Sizes the bar child to the ratio and writes the title. Not named
    // update: that is the node's per-frame hook, which a bar does not use.
    void fitBar();

    float min_ = 0, max_ = 100, value_ = 0;
    float barFull_ = -1;
};

}  // namespace ui
