// The reset of the game's process-wide state (see process_state.h).
#include "app/process_state.h"

#include "audio/slot_audio.h"
#include "data/data_util.h"
#include "host/callbacks.h"
#include "particles/extend_particle_data_manager.h"
#include "platform/ui/package.h"
#include "puzzle/shape_catalogue.h"

// Empties the process-wide holders in turn and refills none; the installed AppLifecycle and its
// first-scene factory stay as they are.
void resetProcessState() {
    DataUtil::destroyInstance();
    SlotAudio::destroyShared();
    host::resetRegistries();
    // Until ShapeCatalogue::load() runs again, modes.at() throws for any index.
    ShapeCatalogue::modes.clear();
    ui::Package::removeAll();
    resetParticleDebugShowOpacity();
}
