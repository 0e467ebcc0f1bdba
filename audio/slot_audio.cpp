/*
 * Turns the game's sound requests into calls on the director's audio engine, gated by two stored
 * switches. Effects are started by file path or by registered name, and their ids go into one map
 * under whichever string the caller used. Music is held as an id, a name and a loop flag, so a
 * track requested while music is off can start later. Names must be registered before music or
 * isolated effects can find their file.
 */
#include "audio/slot_audio.h"

#include <memory>

#include "platform/engine/director.h"
#include "platform/ui/package.h"
#include "platform/ui/sounds.h"

std::map<std::string, int> playingEffectsMap;
int currentMusicId = -1;
std::string currentMusicName;
bool currentMusicLoop = false;

namespace {

constexpr const char* kMusicKey = "m_bPlayMusic";
constexpr const char* kEffectKey = "m_bPlayEffect";

std::unique_ptr<SlotAudio>& instance() {
    static std::unique_ptr<SlotAudio> p;
    return p;
}

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }
engine::KeyValueStore& store() { return engine::Director::instance().store(); }

}  // namespace

SlotAudio* SlotAudio::shared() {
    auto& p = instance();
    // Plain new, because std::make_unique cannot reach the private constructor.
    if (!p) p.reset(new SlotAudio());
    return p.get();
}

void SlotAudio::destroyShared() {
    instance().reset();
    playingEffectsMap.clear();
    currentMusicId = -1;
    currentMusicName.clear();
    currentMusicLoop = false;
}

SlotAudio::SlotAudio() {
    musicOn = store().getBool(kMusicKey, true);
    effectsOn = store().getBool(kEffectKey, true);
    ui::setInterfaceSoundsEnabled(effectsOn);
}

void SlotAudio::remember(const std::string& name, int id) {
    auto it = playingEffectsMap.find(name);
    // With id 7 recorded, a refused start (-1) leaves 7 in place; with no entry, or an entry of
    // -1, the -1 is written.
    if (id < 0 && it != playingEffectsMap.end() && it->second >= 0) return;  // keep what plays
    playingEffectsMap[name] = id;
}

int SlotAudio::playSound(const std::string& file, bool loop) {
    if (!effectsOn) return -1;
    int id = audio().play2d(file, loop, 1.0f, nullptr);
    remember(file, id);
    return id;
}

void SlotAudio::setSoundOn(bool on) {
    // Gates later starts only: effects already playing are not stopped here.
    effectsOn = on;
    store().setBool(kEffectKey, on);
    ui::setInterfaceSoundsEnabled(on);
}

void SlotAudio::setMusicOn(bool on) {
    // Set before resumeMusic(), which returns at once while the switch is off.
    musicOn = on;
    store().setBool(kMusicKey, on);
    if (on)
        resumeMusic();
    else
        pauseMusic();
}

void SlotAudio::playMusic(const std::string& name, bool loop) {
    if (currentMusicId != -1) {
        // Also taken when that track is paused: it stays paused, and the new loop value is
        // ignored.
        if (name == currentMusicName) return;  // the same track keeps playing
        audio().stop(currentMusicId);
        // A fresh copy of the new track's file.
        if (!fileOf(name).empty()) audio().uncache(fileOf(name));
        load(name);
    }
    // With music off nothing starts, yet name and loop are still recorded below, so resumeMusic()
    // can start the track once the switch is on.
    int id = musicOn ? audio().play2d(fileOf(name), loop, 1.0f, nullptr) : -1;
    currentMusicLoop = loop;
    currentMusicId = id;
    currentMusicName = name;
}

void SlotAudio::pauseMusic() {
    if (currentMusicId != -1) audio().pause(currentMusicId);
}

void SlotAudio::resumeMusic() {
    if (!musicOn) return;
    if (currentMusicId != -1)
        audio().resume(currentMusicId);
    else
        playMusic(currentMusicName, currentMusicLoop);
}

void SlotAudio::stopMusic() {
    if (currentMusicId == -1) return;
    audio().stop(currentMusicId);
    // Name and loop stay, so a later resumeMusic() plays the same track anew.
    currentMusicId = -1;
}

void SlotAudio::registerSounds(const std::string& name, const std::string& packageName) {
    const std::string url = "ui://" + packageName + "/" + name;
    if (const ui::PackageItem* item = ui::Package::itemByUrl(url)) registeredSounds[name] = item->file;
}

void SlotAudio::load(const std::string& name) {
    std::string file = fileOf(name);
    if (!file.empty()) audio().preload(file);
}

void SlotAudio::unload(const std::string& name) {
    // Looked up before the erase below, after which the name resolves to no file.
    std::string file = fileOf(name);
    if (!file.empty()) audio().uncache(file);
    registeredSounds.erase(name);
}

int SlotAudio::playSoundIsolate(const std::string& name, bool loop) {
    if (!effectsOn) return -1;
    auto it = soundProfiles.find(name);
    if (it == soundProfiles.end()) {
        engine::AudioProfile profile;
        profile.name = name;
        profile.maxInstances = 1;
        it = soundProfiles.emplace(name, profile).first;
    }
    // The profile's address stays valid as other names are added, since std::map never moves its
    // elements.
    int id = audio().play2d(fileOf(name), loop, 1.0f, &it->second);
    remember(name, id);
    return id;
}

void SlotAudio::stopSound(const std::string& name) {
    // The key must be the string the sound was started with: the file for playSound(), the
    // registered name for playSoundIsolate().
    auto it = playingEffectsMap.find(name);
    if (it == playingEffectsMap.end()) return;
    audio().stop(it->second);
    playingEffectsMap.erase(it);
}

std::string SlotAudio::fileOf(const std::string& name) const {
    auto it = registeredSounds.find(name);
    return it == registeredSounds.end() ? std::string() : it->second;
}
