// SlotAudio: the one object through which the game plays sound. It keeps the
// player's two switches (music, sound effects) in the engine's key-value store
// under the booleans "m_bPlayMusic" and "m_bPlayEffect" (both on for a fresh
// install), plays short effects, keeps at most one music track, and maps the
// names of sound items of a UI package to their files.
//
// Owns: the switches, the registered sounds and the per-name profiles below,
// and the process-wide globals beside it (playingEffectsMap, currentMusic*).
// Must not touch: any other store key. Plays through the engine's
// AudioEngine only; the UI toolkit's interface (click) sounds follow the
// effects switch.
// Lifetime: created on the first shared() (after the scene's UI root exists:
// creating it switches the toolkit's click sounds), destroyed at process exit;
// destroyShared() drops it and resets the globals, so the next shared() reads
// the store again (tests use it to simulate a restart).
// A refused start (id -1) never replaces the id of a sound still recorded
// under the same name, so stopSound can always stop what is playing.
// Main thread only.
#pragma once

#include <map>
#include <string>

#include "platform/engine/audio.h"

class SlotAudio {
public:
    static SlotAudio* shared();
    static void destroyShared();

    bool musicOn = true;    // "m_bPlayMusic"
    bool effectsOn = true;  // "m_bPlayEffect"
    std::map<std::string, std::string> registeredSounds;          // name -> file
    std::map<std::string, engine::AudioProfile> soundProfiles;     // name -> one instance at a time

    // Plays the file (volume 1, no profile) when effects are on and records its
    // id under the file name; returns the id (-1 when refused or switched off).
    int playSound(const std::string& file, bool loop);
    void setSoundOn(bool on);
    void setMusicOn(bool on);

    void playMusic(const std::string& name, bool loop);
    void pauseMusic();
    void resumeMusic();
    void stopMusic();

    // Registers the file of the UI package item "ui://<packageName>/<name>"
    // under name; an unknown item changes nothing.
    void registerSounds(const std::string& name, const std::string& packageName);
    void load(const std::string& name);
    void unload(const std::string& name);
    // Plays the registered file under that name's own profile, so a second
    // start while one is playing is refused by the audio engine.
    int playSoundIsolate(const std::string& name, bool loop);
    void stopSound(const std::string& name);

    // The file registered under name ("" when none).
    std::string fileOf(const std::string& name) const;

private:
    SlotAudio();
    void remember(const std::string& name, int id);
};

// Process-wide state beside the player (reset by SlotAudio::destroyShared()).
extern std::map<std::string, int> playingEffectsMap;  // name -> audio id of its latest playing
extern int currentMusicId;                            // -1: no track
extern std::string currentMusicName;
extern bool currentMusicLoop;
