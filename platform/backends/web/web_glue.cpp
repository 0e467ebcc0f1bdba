// The C++ side of web_glue.js: localStorage as the store's medium and Web
// Audio as the sound output. Only in the emscripten build.
#include <cstdlib>
#include <cstring>

#include "platform/backends/web/browser_store.h"
#include "platform/backends/web/web_audio_output.h"

extern "C" {
// The returned text belongs to the caller, and take() releases it with std::free, so the glue has
// to allocate it with the matching malloc.
char* pt_store_read(const char* key, int* length);
int pt_store_write(const char* key, const char* text);
char* pt_store_set_aside(const char* key);
int pt_audio_available();
int pt_audio_load(const char* path);
void pt_audio_unload(const char* path);
void pt_audio_start(int id, const char* path, int loop, float volume);
void pt_audio_stop(int id);
void pt_audio_pause(int id);
void pt_audio_resume(int id);
int pt_audio_active(int id);
}

namespace web {
namespace {

constexpr const char* kStoreKey = "puzzletessra.store";

// Copies the glue's text and frees the original, so each pointer may be passed here once. Null
// gives nullopt, which stays distinct from a present but empty text.
std::optional<std::string> take(char* text, size_t length) {
    if (!text) return std::nullopt;
    std::string s(text, length);
    std::free(text);
    return s;
}
// The length is worked out before the other overload can test for null, so strlen needs its own
// guard here.
std::optional<std::string> take(char* text) { return take(text, text ? std::strlen(text) : 0); }

class LocalStorage : public StoreMedium {
public:
    std::optional<std::string> read() override {
        // Starts at 0 so the cast below reads a defined value even if the glue leaves it unset.
        int length = 0;
        char* text = pt_store_read(kStoreKey, &length);
        return take(text, static_cast<size_t>(length));
    }
    Write write(const std::string& text) override {
        // The glue's codes: 1 is done, 2 is yielded, and any other number, 0 included, counts as
        // refused.
        switch (pt_store_write(kStoreKey, text.c_str())) {
            case 1: return Write::Done;
            case 2: return Write::Yielded;
            default: return Write::Refused;
        }
    }
    // A null from the glue becomes "", so callers cannot tell it from an empty result.
    std::string setAside() override { return take(pt_store_set_aside(kStoreKey)).value_or(""); }
};

// Holds no state: voices are known to the glue by the caller's ids, and flags cross the C boundary
// as ints.
class WebAudioOutput : public voices::SoundOutput {
public:
    bool available() override { return pt_audio_available() != 0; }
    bool load(const std::string& path) override { return pt_audio_load(path.c_str()) != 0; }
    void unload(const std::string& path) override { pt_audio_unload(path.c_str()); }
    void start(int id, const std::string& path, bool loop, float volume) override {
        pt_audio_start(id, path.c_str(), loop ? 1 : 0, volume);
    }
    void stop(int id) override { pt_audio_stop(id); }
    void pause(int id) override { pt_audio_pause(id); }
    void resume(int id) override { pt_audio_resume(id); }
    bool active(int id) override { return pt_audio_active(id) != 0; }
};

}  // namespace

// LocalStorage and WebAudioOutput are local to this file, so other code gets them through these
// two factories, as interfaces it owns.
std::unique_ptr<StoreMedium> makeLocalStorageMedium() { return std::make_unique<LocalStorage>(); }
std::unique_ptr<voices::SoundOutput> makeWebAudioOutput() { return std::make_unique<WebAudioOutput>(); }

}  // namespace web
