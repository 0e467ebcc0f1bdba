// ProgressBar: the "bar" child's width follows the value.
#include "platform/ui/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace ui {

// Keeps a range and a value, and each setter resizes the "bar" child and rewrites the title from
// one clamped ratio.
ProgressBar::ProgressBar() : Component(Kind::ProgressBar) {}

Ref<ProgressBar> ProgressBar::create() { return Ref<ProgressBar>(new ProgressBar()); }

void ProgressBar::setMin(float v) {
    min_ = v;
    fitBar();
}

void ProgressBar::setMax(float v) {
    max_ = v;
    fitBar();
}

void ProgressBar::setValue(float v) {
    value_ = v;
    fitBar();
}

float ProgressBar::ratio() const {
    if (max_ <= min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void ProgressBar::refreshBar() {
    if (Object* bar = child("bar")) barFull_ = bar->width();
    fitBar();
}

void ProgressBar::fitBar() {
    Object* bar = child("bar");
    // A negative barFull_ means no width is known yet. It must be read before the resize below,
    // which overwrites the child's width.
    if (bar && barFull_ < 0) barFull_ = bar->width();
    if (bar) bar->setSize(barFull_ * ratio(), bar->height());
    if (Object* title = child("title")) title->setText(text());
}

std::string ProgressBar::text() const {
    // Rounds to the nearest percent: 64 in a range of 0 to 150 gives 0.427, shown as "43%".
    return std::to_string(static_cast<int>(std::lround(ratio() * 100))) + "%";
}

}  // namespace ui
