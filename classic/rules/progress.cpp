// The classic progress bar's rules.
#include "classic/rules/progress.h"

#include <algorithm>
#include <limits>

#include "data/tools.h"

namespace classic {

ProgressGain addProgress(ProgressState& s, bool twoBoxes, int points) {
    // Saturating: a bar restored with an absurd count must not overflow.
    const int64_t sum = static_cast<int64_t>(s.progress) + points;
    s.progress = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
    const float f = static_cast<float>(s.progress) / static_cast<float>(maxProgress(s.stage));
    ProgressGain gain;
    auto ready = [](BoxImpl& box, float f, float mark) {
        if (f < mark || box.state != BoxImpl::kLocked) return false;
        box.state = BoxImpl::kReady;
        return true;
    };
    if (twoBoxes) {
        gain.firstReady = ready(s.firstBox, f, kFirstMark);
        gain.secondReady = ready(s.secondBox, f, kSecondMark);
    } else {
        gain.firstReady = ready(s.firstBox, f, kSingleMark);
    }
    gain.full = f >= 1.0f;
    return gain;
}

void nextStage(ProgressState& s) {
    s.stage = Tools::saturate(int64_t{s.stage} + 1);  // a restored stage may be at the limit
    s.firstBox.reset(false);
    s.secondBox.reset(false);
    s.progress = 0;
}

}  // namespace classic
