// The classic progress bar's state and its store entries.
#include "classic/box_progress.h"

#include "data/stored_number.h"

// The rule function works on its own ProgressState, so the fields are copied in and the changed
// ones copied back. The stage is not copied back: a full bar stays on its stage until the caller
// runs nextStage(). twoBoxes is passed as it stands, so it must already match progressInterval.
classic::ProgressGain BoxProgress::add(int points) {
    classic::ProgressState bar{progress, progressInterval, firstBox, secondBox};
    const classic::ProgressGain gain = classic::addProgress(bar, twoBoxes, points);
    progress = bar.progress;
    firstBox = bar.firstBox;
    secondBox = bar.secondBox;
    return gain;
}

// All four values come back here, the stage included. twoBoxes still describes the old stage
// afterwards; refreshStage() derives it from the new progressInterval.
void BoxProgress::nextStage() {
    classic::ProgressState bar{progress, progressInterval, firstBox, secondBox};
    classic::nextStage(bar);
    progressInterval = bar.stage;
    firstBox = bar.firstBox;
    secondBox = bar.secondBox;
    progress = bar.progress;
}

void BoxProgress::load(engine::KeyValueStore& store) {
    progressInterval = data_numbers::readCount(store, "proInterval", 1, 1);
    progress = data_numbers::readCount(store, "pro", 0);
    totalBoxes = data_numbers::readCount(store, "totalBox", 0);
    firstBox.formatData(store.getString("firstBox", ""));
    secondBox.formatData(store.getString("secondBox", ""));
    leftBox.accumulating = true;
    leftBox.formatData(store.getString("leftBox", ""));
    firstBoxGuide = store.getBool("firstBox", true);
}

void BoxProgress::save(engine::KeyValueStore& store) const {
    store.setInt("proInterval", progressInterval);
    store.setInt("pro", progress);
    store.setInt("totalBox", totalBoxes);
    store.setString("firstBox", firstBox.getFormatData());
    store.setString("secondBox", secondBox.getFormatData());
    store.setString("leftBox", leftBox.getFormatData());
}

// Only the guide flag goes to the store here. The fresh bar, boxes and pile count are in memory
// until save() writes them.
void BoxProgress::reset(engine::KeyValueStore& store) {
    firstBox.reset(false);
    secondBox.reset(false);
    leftBox.reset(false);
    totalBoxes = 0;
    progressInterval = 1;
    progress = 0;
    firstBoxGuide = true;
    store.setBool("firstBox", true);
}

// Sets the field and the store entry together because save() leaves the flag out.
void BoxProgress::guideDone(engine::KeyValueStore& store) {
    firstBoxGuide = false;
    store.setBool("firstBox", false);
}
