// Texture decoding (stb_image) and the file cache.
#include "platform/engine/texture.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "platform/engine/cpus.h"
#include "platform/engine/director.h"
#include "platform/engine/files.h"
#include "platform/engine/log.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {
namespace {
// The bytes of the file at path, read through files (from disk without them).
bool readBytes(const FileUtils* files, const std::string& path, std::vector<uint8_t>& bytes) {
    if (files) {
        const std::optional<std::string> text = files->readText(path);
        if (!text) return false;
        bytes.assign(text->begin(), text->end());
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Decodes an image file's bytes; true with w x h RGBA8 pixels in rgba.
bool decodeBytes(const std::vector<uint8_t>& bytes, int& w, int& h, std::vector<uint8_t>& rgba) {
    if (bytes.empty()) return false;
    int n = 0;
    unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) return false;
    rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return true;
}

uint64_t nextSerial() {
    static std::atomic<uint64_t> serial{1};
    return serial++;
}

// Decodes the image at path, read through files (from disk without them);
// true with w x h RGBA8 pixels in rgba.
bool decodeImage(const FileUtils* files, const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> bytes;
    return readBytes(files, path, bytes) && decodeBytes(bytes, w, h, rgba);
}
}  // namespace

Ref<Texture> Texture::create(int w, int h, std::vector<uint8_t> rgba) {
    Ref<Texture> t(new Texture);
    t->serial_ = nextSerial();
    t->w_ = w;
    t->h_ = h;
    t->pixels_ = std::move(rgba);
    return t;
}

namespace {
std::vector<uint8_t> whiteWithAlpha(const std::vector<uint8_t>& coverage) {
    std::vector<uint8_t> rgba(coverage.size() * 4, 255);
    for (size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    return rgba;
}
}  // namespace

Ref<Texture> Texture::createFromCoverage(int w, int h, std::vector<uint8_t> coverage) {
    Ref<Texture> t = create(w, h, whiteWithAlpha(coverage));
    t->coverage_ = std::move(coverage);
    return t;
}

Ref<Texture> Texture::decode(const uint8_t* data, size_t size) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) return nullptr;
    std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return create(w, h, std::move(rgba));
}

Ref<Texture> Texture::fromFile(const FileUtils* files, const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!decodeImage(files, path, w, h, rgba)) return nullptr;
    Ref<Texture> t = create(w, h, std::move(rgba));
    t->source_ = path;
    return t;
}

Ref<Texture> Texture::load(const std::string& path) { return fromFile(nullptr, path); }

Ref<Texture> Texture::load(const FileUtils& files, const std::string& path) { return fromFile(&files, path); }

const std::vector<uint8_t>& Texture::pixels() const {
    if (released_ && !coverage_.empty()) {
        released_ = false;
        pixels_ = whiteWithAlpha(coverage_);
    } else if (released_) {
        released_ = false;
        // From the file's bytes kept since the preload, else the file itself
        // through the files that found it, as the first decode was.
        Director* director = Director::current();
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        const bool decoded = packed_.empty()
                                 ? decodeImage(director ? &director->files() : nullptr, source_, w, h, rgba)
                                 : decodeBytes(packed_, w, h, rgba);
        if (decoded && w == w_ && h == h_) {
            pixels_ = std::move(rgba);
        } else {
            PT_LOGE("texture", "cannot decode %s again; its pixels are gone", source_.c_str());
        }
    }
    return pixels_;
}

void Texture::releasePixels() {
    if ((source_.empty() && coverage_.empty()) || released_) return;
    std::vector<uint8_t>().swap(pixels_);
    released_ = true;
}

void Texture::setPixels(int w, int h, std::vector<uint8_t> rgba) {
    w_ = w;
    h_ = h;
    pixels_ = std::move(rgba);
    released_ = false;
    source_.clear();
    std::vector<uint8_t>().swap(packed_);
    std::vector<uint8_t>().swap(coverage_);
    ++version_;
}

// --- Preloading ---

// One preload() call: its files, decoded by a few threads of its own. A job
// is claimed once, by a worker or by a get() that needs it before a worker
// got to it.
struct TextureCache::Batch {
    struct Job {
        std::string file, path;
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;  // the pixels, or the file's bytes when `packed`
        bool ok = false;
        bool done = false;     // under `m`
        bool counted = false;  // under `m`: decoded by a worker, in `waiting`
        bool adopted = false;  // main thread
    };
    std::vector<Job> jobs;
    std::unique_ptr<std::atomic<bool>[]> claimed;  // one per job
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::thread> threads;
    const FileUtils* files = nullptr;  // reads the images; outlives the batch
    std::atomic<bool> stopping{false};  // the cache goes: no new decodes
    bool heldBack = false;  // main thread
    bool packed = false;    // Decode::OnFirstDraw: jobs only read their files
    // Images decoded by workers and waiting for the main thread, and those
    // being decoded (under `m`). In a batch held back for the first frame a
    // worker begins a decode only while fewer than kAhead are either: the
    // main thread takes a few a frame and the renderer frees each once
    // uploaded, so workers running far ahead would hold every picture twice
    // at once (decoded, and uploaded) and raise the process's peak memory for
    // a load the loading screen hides anyway. A batch started at once runs
    // free: it decodes what the first frame needs while the window is made.
    static constexpr size_t kAhead = 2;
    bool paced = false;  // held back: decodes kAhead ahead of the frames
    size_t waiting = 0, decoding = 0;

    bool claim(size_t i) { return !claimed[i].exchange(true); }
    void decode(size_t i, bool byWorker) {
        Job& j = jobs[i];
        if (packed) {
            int n = 0;
            j.ok = readBytes(files, j.path, j.rgba) &&
                   stbi_info_from_memory(j.rgba.data(), static_cast<int>(j.rgba.size()), &j.w, &j.h, &n) != 0 &&
                   j.w > 0 && j.h > 0;
        } else {
            j.ok = decodeImage(files, j.path, j.w, j.h, j.rgba);
        }
        std::lock_guard<std::mutex> lock(m);
        j.done = true;
        j.counted = byWorker;
        if (byWorker) {
            --decoding;
            ++waiting;
        }
        cv.notify_all();
    }
    // Main thread: the job's pixels have been taken.
    void taken(size_t i) {
        std::lock_guard<std::mutex> lock(m);
        if (!jobs[i].counted) return;
        jobs[i].counted = false;
        --waiting;
        cv.notify_all();
    }
    void work() {
        for (size_t i = 0; i < jobs.size() && !stopping; ++i) {
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [&] { return !paced || waiting + decoding < kAhead || stopping; });
                if (stopping || !claim(i)) continue;
                ++decoding;
            }
            decode(i, true);
        }
    }
    // The job's pixels, decoded here if no worker has begun it.
    void need(size_t i) {
        if (claim(i)) {
            decode(i, false);
            return;
        }
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return jobs[i].done; });
    }
    bool finished(size_t i) {
        std::lock_guard<std::mutex> lock(m);
        return jobs[i].done;
    }
    // Ends the threads, letting them finish only the decodes they began.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(m);
            stopping = true;
        }
        cv.notify_all();
        join();
    }
    void join() {
        for (auto& t : threads)
            if (t.joinable()) t.join();
    }
};

TextureCache::TextureCache(FileUtils& files) : files_(files) {}

TextureCache::~TextureCache() {
    for (auto& b : batches_) b->stop();
}

void TextureCache::clear() {
    for (auto& b : batches_) b->stop();
    batches_.clear();
    pending_.clear();
    byName_.clear();
    cache_.clear();
}

void TextureCache::preload(const std::vector<std::string>& files, Start start, Decode decode) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads (std::thread throws there): get()
    // decodes each file when it is first asked for.
    (void)files;
    (void)start;
    (void)decode;
    return;
#endif
    auto batch = std::make_shared<Batch>();
    batch->files = &files_;
    batch->packed = decode == Decode::OnFirstDraw;
    // A file is decoded once, however many names or lists ask for it (the
    // loading and the classic screen share their background).
    std::unordered_set<std::string> paths;
    for (const auto& [name, job] : pending_) paths.insert(job.first->jobs[job.second].path);
    for (const std::string& file : files) {
        if (byName_.count(file) || pending_.count(file)) continue;
        std::string path = files_.fullPathFor(file);
        if (path.empty() || cache_.count(path) || !paths.insert(path).second) continue;
        Batch::Job job;
        job.file = file;
        job.path = std::move(path);
        batch->jobs.push_back(std::move(job));
    }
    if (batch->jobs.empty()) return;
    // Jobs never move once the threads run.
    batch->claimed.reset(new std::atomic<bool>[batch->jobs.size()]());
    for (size_t i = 0; i < batch->jobs.size(); ++i) pending_[batch->jobs[i].file] = {batch.get(), i};
    batch->heldBack = start == Start::AfterFirstFrame;
    batch->paced = batch->heldBack;
    if (!batch->heldBack) startThreads(*batch);
    batches_.push_back(std::move(batch));
}

void TextureCache::startThreads(Batch& batch) {
    // One CPU is left to the main thread (on two, one worker: a second would
    // take turns with the main thread making the window and the first frame),
    // and two at most: each decode holds the file's inflated data and the
    // image at once, so more threads raise the peak memory more than they
    // shorten a load the loading screen hides anyway.
    const size_t cores = static_cast<size_t>(std::max(2, allowedCpus()));
    const size_t threads = std::min<size_t>({batch.jobs.size(), cores - 1, 2});
    for (size_t t = 0; t < threads; ++t) batch.threads.emplace_back([b = &batch] { b->work(); });
}

void TextureCache::startHeldBack() {
    for (auto& b : batches_) {
        if (!b->heldBack) continue;
        b->heldBack = false;
        startThreads(*b);
    }
}

Ref<Texture> TextureCache::adopt(const std::string& file, const std::string& path, Batch& batch,
                                 size_t i) {
    Batch::Job& j = batch.jobs[i];
    j.adopted = true;
    batch.taken(i);
    pending_.erase(file);
    if (auto it = cache_.find(path); it != cache_.end()) {  // loaded under another name meanwhile
        byName_[file] = it->second.get();
        return it->second;
    }
    if (!j.ok) {
        PT_LOGE("texture", "cannot decode image: %s", path.c_str());
        return nullptr;
    }
    Ref<Texture> t;
    if (batch.packed) {
        t = Texture::create(j.w, j.h, {});
        t->packed_ = std::move(j.rgba);
        t->released_ = true;
    } else {
        t = Texture::create(j.w, j.h, std::move(j.rgba));
    }
    t->source_ = path;
    cache_[path] = t;
    byName_[file] = t.get();
    return t;
}

size_t TextureCache::decodedWaiting() const {
    size_t n = 0;
    for (const auto& b : batches_) {
        std::lock_guard<std::mutex> lock(b->m);
        n += b->waiting;
    }
    return n;
}

void TextureCache::collectPreloaded(std::vector<Ref<Texture>>& made, size_t limit) {
    size_t taken = 0;
    for (auto& b : batches_) {
        for (size_t i = 0; i < b->jobs.size() && taken < limit; ++i) {
            Batch::Job& j = b->jobs[i];
            if (j.adopted) continue;
            if (!b->finished(i)) break;  // in order: the rest of this batch waits
            const std::string file = j.file, path = j.path;
            if (Ref<Texture> t = adopt(file, path, *b, i); t && !b->packed) made.push_back(t);
            ++taken;
        }
    }
    // Batches whose every file is adopted have ended their threads' work.
    std::erase_if(batches_, [](const std::shared_ptr<Batch>& b) {
        if (!std::all_of(b->jobs.begin(), b->jobs.end(), [](const Batch::Job& j) { return j.adopted; }))
            return false;
        b->join();
        return true;
    });
}

// --- The cache ---

Ref<Texture> TextureCache::get(const std::string& file) {
    // A name asked for before is answered without asking the file system again.
    if (auto it = byName_.find(file); it != byName_.end()) return Ref<Texture>(it->second);
    if (auto it = pending_.find(file); it != pending_.end()) {
        auto [batch, i] = it->second;
        batch->need(i);
        const std::string path = batch->jobs[i].path;
        return adopt(file, path, *batch, i);
    }
    std::string path = files_.fullPathFor(file);
    if (path.empty()) {
        PT_LOGE("texture", "image not found: %s", file.c_str());
        return nullptr;
    }
    if (auto it = cache_.find(path); it != cache_.end()) {
        byName_[file] = it->second.get();
        return it->second;
    }
    Ref<Texture> t = Texture::load(files_, path);
    if (!t) {
        PT_LOGE("texture", "cannot decode image: %s", path.c_str());
        return nullptr;
    }
    cache_[path] = t;
    byName_[file] = t.get();
    return t;
}

bool TextureCache::readable(const std::string& file) {
    if (auto it = byName_.find(file); it != byName_.end()) return true;
    std::string path;
    if (auto it = pending_.find(file); it != pending_.end()) {
        auto [batch, i] = it->second;
        if (batch->finished(i)) return batch->jobs[i].ok;
        path = batch->jobs[i].path;
    } else {
        path = files_.fullPathFor(file);
    }
    if (path.empty()) return false;
    if (cache_.count(path)) return true;
    const std::optional<std::string> bytes = files_.readText(path);
    if (!bytes || bytes->empty()) return false;
    int w = 0, h = 0, n = 0;
    return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()),
                                 &w, &h, &n) != 0 &&
           w > 0 && h > 0;
}

void TextureCache::removeUnused() {
    std::erase_if(cache_, [this](const auto& kv) {
        if (kv.second->refCount() != 1) return false;
        std::erase_if(byName_, [&](const auto& n) { return n.second == kv.second.get(); });
        return true;
    });
}

}  // namespace engine
