// An audio engine for a platform that only plays sounds by voice: the
// engine::AudioEngine's bookkeeping (ids, refusals, profiles and their
// instance limits, the voice limit, preload and uncache) over a SoundOutput
// that loads, starts, stops and reports voices. The browser's output is Web
// Audio (../web/web_audio_output.h), an embedding app's its Game.Sound
// (../../hosts/jni/java_sound.h); the tests give a fake.
//
// The rules are the desktop mixer's: every accepted play gets a new id (0,
// 1, 2, ...); -1 means refused: no output, an empty or missing file, a
// profile at its instance limit, or every voice (32 by default) busy. A
// profile counts the instances of its name still playing (paused ones
// included). preload starts loading a file; uncache stops whatever plays it
// and frees the loaded sound. An output may take its time to load (the
// browser decodes, and plays nothing before the page's first touch); a voice
// it has let go counts as finished. Main thread only.
//
// An output may also still be fetching its files (the page fetches the
// sounds last, while the game may already play): a sound asked for before
// its file has arrived is skipped (-1), with one info line per file, never
// an error; once it is there it plays.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/audio.h"

namespace voices {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Whether sound can be made at all (the browser's AudioContext exists,
    // the app gave a Sound).
    virtual bool available() = 0;
    // Starts loading a file (a full path); false when it cannot be read.
    // Loading a file twice is harmless.
    virtual bool load(const std::string& path) = 0;
    virtual void unload(const std::string& path) = 0;
    // Plays a loaded file as voice `id` (once decoded, if it is not yet).
    virtual void start(int id, const std::string& path, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    // Whether voice `id` is still playing, paused or waiting for its sound.
    virtual bool active(int id) = 0;
};

class VoiceAudio : public engine::AudioEngine {
public:
    // Full path of a sound file, "" when there is none.
    using Resolver = std::function<std::string(const std::string& file)>;

    VoiceAudio(std::unique_ptr<SoundOutput> output, Resolver resolver, int voices = 32);
    // Leaves nothing behind on the output: every voice stopped, every sound
    // unloaded (a game that stops inside an app that goes on).
    ~VoiceAudio() override;
    VoiceAudio(VoiceAudio&&) = default;

    int play2d(const std::string& file, bool loop, float volume,
               const engine::AudioProfile* profile) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void stopAll() override;
    void preload(const std::string& file) override;
    void uncache(const std::string& file) override;

    // Whether sound files are still on their way (see above); none by default.
    void setArriving(std::function<bool()> arriving) { arriving_ = std::move(arriving); }

    bool isPlaying(int id);  // paused sounds count as playing
    bool isPaused(int id);
    size_t cachedSounds() const { return loaded_.size(); }

private:
    struct Voice {
        std::string path;
        std::string profile;
        bool paused = false;
    };
    // Forgets voices that have finished.
    void sweep();
    std::string resolve(const std::string& file);
    bool ensureLoaded(const std::string& path);

    std::unique_ptr<SoundOutput> output_;
    Resolver resolver_;
    int maxVoices_;
    std::map<int, Voice> voices_;  // by id, the ones not known to be finished
    std::map<std::string, bool> loaded_;  // by full path
    std::function<bool()> arriving_;
    std::set<std::string> notHereYet_;  // sounds skipped while still on their way (logged once)
    int nextId_ = 0;
};

}  // namespace voices
