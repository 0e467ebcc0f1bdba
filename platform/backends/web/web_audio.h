// The browser's audio engine: engine::AudioEngine over Web Audio.
//
// The same rules as the desktop mixer: every accepted play gets a new id (0,
// 1, 2, ...); -1 means refused: no audio output, an empty or missing file, a
// profile at its instance limit, or every voice (32 by default) busy. A
// profile counts the instances of its name still playing (paused ones
// included). preload starts decoding a file; uncache stops whatever plays it
// and frees the decoded sound.
//
// The output is an interface: in the page it is the JavaScript glue
// (web_glue.js), which decodes the MP3s with the browser's decodeAudioData
// and plays them on an AudioContext that the page resumes on the first
// touch, as browsers require; sounds asked for before that are not heard
// (they count as finished). The tests give a fake. Main thread only.
//
// The page fetches the sounds last, while the game may already play: a
// sound asked for before its file has arrived is skipped (-1), with one
// info line per file, never an error; once it is there it plays.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/audio.h"

namespace web {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Whether sound can be made at all (an AudioContext exists).
    virtual bool available() = 0;
    // Starts decoding a file of the page's file system; false when it cannot
    // be read. Loading a file twice is harmless.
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

// Web Audio through the page's glue (only in the emscripten build).
std::unique_ptr<SoundOutput> makeWebAudioOutput();

class WebAudio : public engine::AudioEngine {
public:
    // Full path of a sound file, "" when there is none.
    using Resolver = std::function<std::string(const std::string& file)>;

    WebAudio(std::unique_ptr<SoundOutput> output, Resolver resolver, int voices = 32);
    // Leaves nothing behind on the output: every voice stopped, every sound
    // unloaded (a game that stops inside an app that goes on).
    ~WebAudio() override;
    WebAudio(WebAudio&&) = default;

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

}  // namespace web
