// Interface sounds: the global switch, volume and default click sound.
#include "platform/ui/sounds.h"

#include "platform/engine/director.h"
#include "platform/ui/package.h"

namespace ui {
namespace {
struct Settings {
    bool enabled = true;
    float volume = 1.0f;
    std::string defaultClick;
};
// The static lives inside the function, so it is built on first use, even for a call made while
// other globals are still being initialised.
Settings& settings() {
    static Settings s;
    return s;
}
}  // namespace

void setInterfaceSoundsEnabled(bool on) { settings().enabled = on; }
bool interfaceSoundsEnabled() { return settings().enabled; }
// Clamped to 0..1: -0.5 is stored as 0 and 3 as 1. Only the stored value changes;
// playInterfaceSound reads it when a sound starts.
void setInterfaceSoundVolume(float v) { settings().volume = v < 0 ? 0 : v > 1 ? 1 : v; }
float interfaceSoundVolume() { return settings().volume; }
void setDefaultClickSound(const std::string& sound) { settings().defaultClick = sound; }
const std::string& defaultClickSound() { return settings().defaultClick; }

// An item address that finds no item gives an empty string, which playInterfaceSound turns into
// -1.
std::string soundFileOf(const std::string& sound) {
    if (sound.rfind("ui://", 0) != 0) return sound;
    const PackageItem* item = Package::itemByUrl(sound);
    return item ? item->file : std::string();
}

int playInterfaceSound(const std::string& sound) {
    if (!settings().enabled) return -1;
    const std::string file = soundFileOf(sound);
    engine::Director* d = engine::Director::current();
    if (file.empty() || !d) return -1;
    return d->audio().play2d(file, false, settings().volume, nullptr);
}

}  // namespace ui
