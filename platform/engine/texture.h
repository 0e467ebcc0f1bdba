// Textures: RGBA8 images kept in memory, loaded from files (PNG and the other
// formats of stb_image) or made from pixels, and the cache that shares them by
// file. A renderer uploads a texture when it first draws it (or when the
// director hands it a preloaded one) and again when its version changes; it
// drops its copy once the texture is destroyed.
//
// Preloading: TextureCache::preload decodes files on worker threads while the
// game goes on (those held back for the first frame at most two images ahead
// of the frames, so the decoded and the uploaded copies of every picture
// never all live at once); the director
// moves finished decodes into the cache on the main thread at every frame, and a get() of a file still being decoded
// waits for it instead of decoding it again (one whose decode has not begun
// is decoded at once by the get()). Files the first frame does not show can
// be held back until the director has drawn that frame, so their decoding
// does not slow the window's creation and the first frame on a machine with
// few cores. Everything else: main thread only.
//
// Image files are read through the FileUtils that found them (the cache's,
// or the running director's for a texture decoded again), so a backend whose
// assets are not plain files (a Java app's packaged assets) serves images
// too; decoding threads read through it as well.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/ref.h"

namespace engine {

class FileUtils;

class Texture : public RefCounted {
public:
    // A texture of w x h pixels, RGBA8, rows from the top (the pixels may be empty
    // for a texture that only carries a size).
    static Ref<Texture> create(int w, int h, std::vector<uint8_t> rgba);
    // White pixels whose alpha is `coverage` (w x h bytes, rows from the top):
    // text. The texture keeps the coverage, a quarter of the pixels' size, so
    // the pixels can go once a renderer holds its copy and be made again.
    static Ref<Texture> createFromCoverage(int w, int h, std::vector<uint8_t> coverage);
    // Decodes an image file (absolute path); null when it cannot be read.
    static Ref<Texture> load(const std::string& path);
    // The same, reading the file through `files` (a path it gave).
    static Ref<Texture> load(const FileUtils& files, const std::string& path);
    // Decodes an image held in memory; null when it is not an image.
    static Ref<Texture> decode(const uint8_t* data, size_t size);

    int width() const { return w_; }
    int height() const { return h_; }
    // The pixels; made again from the coverage, or decoded again (from the
    // file's bytes when the texture keeps them, else from the file), when
    // they were released.
    const std::vector<uint8_t>& pixels() const;
    // Replaces the pixels (same or new size) and bumps the version.
    void setPixels(int w, int h, std::vector<uint8_t> rgba);
    // The image file the pixels came from ("" for pixels made in memory).
    const std::string& source() const { return source_; }
    // Frees the pixels of a texture loaded from a file or made from coverage
    // once a renderer holds its own copy; pixels() makes them again if anyone
    // asks. Other textures made in memory keep theirs.
    void releasePixels();
    bool pixelsReleased() const { return released_; }
    uint64_t serial() const { return serial_; }
    uint32_t version() const { return version_; }
    // Sample filtering: smooth (default) or nearest.
    void setSmooth(bool smooth) { smooth_ = smooth; }
    bool smooth() const { return smooth_; }

private:
    friend class TextureCache;
    Texture() = default;
    static Ref<Texture> fromFile(const FileUtils* files, const std::string& path);
    int w_ = 0, h_ = 0;
    mutable std::vector<uint8_t> pixels_;
    mutable bool released_ = false;
    std::vector<uint8_t> packed_;    // the image file's bytes, for a texture decoded when first drawn
    std::vector<uint8_t> coverage_;  // the alpha of a white texture (createFromCoverage)
    std::string source_;
    uint64_t serial_ = 0;
    uint32_t version_ = 1;
    bool smooth_ = true;
};

class TextureCache {
public:
    explicit TextureCache(FileUtils& files);
    // Waits for the decodes still running; those not begun are dropped.
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // The texture of an image file (found through the search paths), loaded once;
    // null (and an error in the log) when the file is missing or not an image.
    // A name is resolved to its file once: later changes of the search paths do
    // not move a name already loaded.
    Ref<Texture> get(const std::string& file);
    enum class Start {
        Now,             // decoding begins at once
        AfterFirstFrame  // when startHeldBack() is called (the director does, after its first frame)
    };
    enum class Decode {
        AtOnce,      // the workers decode; frames hand the pixels to the renderer
        OnFirstDraw  // the workers only read the file and its header: the picture is
                     // decoded when a renderer first asks for its pixels (about 2 ms
                     // for a dialog's panel), and until then only the file's bytes
                     // are held. For pictures a session may never show, which would
                     // otherwise sit in the renderer's memory all session.
    };
    // Decodes the files (names as for get()) on worker threads; names loaded,
    // pending or not found are left out (a missing one is reported by the
    // get() that asks for it).
    void preload(const std::vector<std::string>& files, Start start = Start::Now,
                 Decode decode = Decode::AtOnce);
    // Starts the decodes held back by preload(..., AfterFirstFrame).
    void startHeldBack();
    // Whether get() should load the file, without decoding it: it is loaded
    // or decoded already, or it is there and its header is that of an image
    // of a known size. (Damage past the header shows only when decoded.)
    bool readable(const std::string& file);
    // Moves up to `limit` finished decodes into the cache, in the order they
    // were asked for, and appends the textures made with their pixels to
    // `made` (not those left to decode on first draw). Main thread.
    void collectPreloaded(std::vector<Ref<Texture>>& made, size_t limit = SIZE_MAX);
    // Files asked for by preload() and not in the cache yet.
    size_t pendingCount() const { return pending_.size(); }
    // Of those, the ones decoded by a worker and waiting for a frame (or a
    // get()) to take them in: never more than two a batch held back for the
    // first frame.
    size_t decodedWaiting() const;
    // Drops textures that nothing else holds.
    void removeUnused();
    void clear();
    size_t size() const { return cache_.size(); }

private:
    struct Batch;
    void startThreads(Batch& batch);
    Ref<Texture> adopt(const std::string& file, const std::string& path, Batch& batch, size_t job);

    FileUtils& files_;
    std::vector<std::shared_ptr<Batch>> batches_;
    std::unordered_map<std::string, std::pair<Batch*, size_t>> pending_;  // name -> its decode
    std::unordered_map<std::string, Ref<Texture>> cache_;   // by full path
    std::unordered_map<std::string, Texture*> byName_;       // by the name asked for
};

}  // namespace engine
