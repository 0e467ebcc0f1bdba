// Drops the game's process-wide state (data store object, sound player, host
// registries, UI packages) so that the next test starts
// like a fresh process. Call it before building a platform and after tearing
// one down.
#pragma once

#include "audio/slot_audio.h"
#include "data/data_util.h"
#include "host/callbacks.h"
#include "platform/ui/package.h"

namespace testsupport {

inline void resetGameSingletons() {
    DataUtil::destroyInstance();
    SlotAudio::destroyShared();
    host::resetRegistries();
    ui::Package::removeAll();
}

}  // namespace testsupport
