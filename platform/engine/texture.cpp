// Texture decoding (stb_image) and the file cache.
#include "platform/engine/texture.h"

#include <atomic>

#include "platform/engine/files.h"
#include "platform/engine/log.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {
namespace {
uint64_t nextSerial() {
    static std::atomic<uint64_t> serial{1};
    return serial++;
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

Ref<Texture> Texture::decode(const uint8_t* data, size_t size) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) return nullptr;
    std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return create(w, h, std::move(rgba));
}

Ref<Texture> Texture::load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return nullptr;
    std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    Ref<Texture> t = create(w, h, std::move(rgba));
    t->source_ = path;
    return t;
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (released_) {
        released_ = false;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(source_.c_str(), &w, &h, &n, 4);
        if (px && w == w_ && h == h_) {
            pixels_.assign(px, px + static_cast<size_t>(w) * h * 4);
        } else {
            PT_LOGE("texture", "cannot decode %s again; its pixels are gone", source_.c_str());
        }
        if (px) stbi_image_free(px);
    }
    return pixels_;
}

void Texture::releasePixels() {
    if (source_.empty() || released_) return;
    std::vector<uint8_t>().swap(pixels_);
    released_ = true;
}

void Texture::setPixels(int w, int h, std::vector<uint8_t> rgba) {
    w_ = w;
    h_ = h;
    pixels_ = std::move(rgba);
    released_ = false;
    source_.clear();
    ++version_;
}

Ref<Texture> TextureCache::get(const std::string& file) {
    // A name asked for before is answered without asking the file system again.
    if (auto it = byName_.find(file); it != byName_.end()) return Ref<Texture>(it->second);
    std::string path = files_.fullPathFor(file);
    if (path.empty()) {
        PT_LOGE("texture", "image not found: %s", file.c_str());
        return nullptr;
    }
    if (auto it = cache_.find(path); it != cache_.end()) {
        byName_[file] = it->second.get();
        return it->second;
    }
    Ref<Texture> t = Texture::load(path);
    if (!t) {
        PT_LOGE("texture", "cannot decode image: %s", path.c_str());
        return nullptr;
    }
    cache_[path] = t;
    byName_[file] = t.get();
    return t;
}

void TextureCache::removeUnused() {
    std::erase_if(cache_, [this](const auto& kv) {
        if (kv.second->refCount() != 1) return false;
        std::erase_if(byName_, [&](const auto& n) { return n.second == kv.second.get(); });
        return true;
    });
}

}  // namespace engine
