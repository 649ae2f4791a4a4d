/*
 * Maps keys to retained textures: full paths for pictures from files, the caller's own keys for
 * pictures made in memory. Both file loaders try the name as a key, resolve it to a full path,
 * skip paths that failed before, decode, and pass the result to cache(), which takes a reference
 * and tells the uploader. Returned pointers are borrowed, so a caller that keeps one past its
 * removal must retain it.
 */
#include "TextureCache.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/FileUtils.h"
#include "Image.h"
#include "engine/base/Log.h"
#include "Texture2D.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    // Never destroyed: textures may hold backend handles that must not be freed after the
    // backend has shut down at exit.
    static TextureCache* instance = new TextureCache();
    return instance;
}

std::string TextureCache::keyFor(const std::string& fileOrKey) const {
    // An exact key wins over a file of the same name. An unresolved name comes back unchanged, so
    // the caller's find simply misses.
    if (textures_.count(fileOrKey)) return fileOrKey;
    const std::string full = FileUtils::getInstance().fullPathForFilename(fileOrKey);
    return full.empty() ? fileOrKey : full;
}

void TextureCache::cache(const std::string& key, Texture2D* texture) {
    // Textures arrive autoreleased; this reference keeps them alive afterwards. The assignment
    // below releases nothing, so callers make sure the key is free first.
    texture->retain();
    textures_[key] = texture;
    if (uploader_) uploader_(texture);
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (file.empty()) {
        log("TextureCache: no picture file name given");
        return nullptr;
    }
    // A picture made in memory is found by its key, so Sprite::create(key) shows it.
    auto byKey = textures_.find(file);
    if (byKey != textures_.end()) return byKey->second;
    const std::string full = FileUtils::getInstance().fullPathForFilename(file);
    if (full.empty()) {
        // insert().second is true only the first time, which limits the log to one line a name.
        // The name is still resolved again on the next request.
        if (failed_.insert(file).second) log("TextureCache: picture %s not found", file.c_str());
        return nullptr;
    }
    auto it = textures_.find(full);
    if (it != textures_.end()) return it->second;
    // A file that failed to decode is not decoded again on every request.
    if (failed_.count(full)) return nullptr;

    Image image;
    Texture2D* texture = nullptr;
    if (decodeImageFile(full, image))
        texture = Texture2D::createWithPixels(image.width, image.height, std::move(image.pixels), file);
    if (!texture) {
        failed_.insert(full);
        log("TextureCache: picture %s cannot be decoded", file.c_str());
        return nullptr;
    }
    texture->setSourceFile(full);
    cache(full, texture);
    return texture;
}

size_t TextureCache::addImages(const std::vector<std::string>& files) {
    struct Pending {
        std::string file, full;
        Image image;
        bool decoded = false;
    };
    std::vector<Pending> pending;
    std::vector<std::string> queued;
    for (const std::string& file : files) {
        if (file.empty() || textures_.count(file)) continue;
        const std::string full = FileUtils::getInstance().fullPathForFilename(file);
        if (full.empty()) {
            if (failed_.insert(file).second) log("TextureCache: picture %s not found", file.c_str());
            continue;
        }
        if (textures_.count(full) || failed_.count(full)) continue;
        // Two names can resolve to one path, which must be decoded and cached only once.
        if (std::find(queued.begin(), queued.end(), full) != queued.end()) continue;
        queued.push_back(full);
        pending.push_back({file, full, {}, false});
    }
    // Decoding is the slow part and touches nothing shared; textures are made here, in order.
    std::atomic<size_t> next{0};
    // Each fetch of next claims one index, so no two threads write the same Pending. The vector
    // must not change size until the joins, as workers write into its elements.
    auto work = [&] {
        for (size_t i = next++; i < pending.size(); i = next++) pending[i].decoded = decodeImageFile(pending[i].full, pending[i].image);
    };
    // hardware_concurrency may return 0, hence the floor of 1. The calling thread works too: with
    // 8 threads allowed and 3 pictures, t takes 1 and 2, giving two workers plus this thread.
    const size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads && t < pending.size(); ++t)
        workers.emplace_back([&work] {
            work();
            endDecoderThread();
        });
    work();
    for (std::thread& w : workers) w.join();
    for (Pending& p : pending) {
        Texture2D* texture =
            p.decoded ? Texture2D::createWithPixels(p.image.width, p.image.height, std::move(p.image.pixels), p.file) : nullptr;
        if (!texture) {
            failed_.insert(p.full);
            log("TextureCache: picture %s cannot be decoded", p.file.c_str());
            continue;
        }
        texture->setSourceFile(p.full);
        cache(p.full, texture);
    }
    // Counts names, not new textures: pictures cached earlier count, and one listed twice counts
    // twice.
    return size_t(std::count_if(files.begin(), files.end(),
                                [this](const std::string& f) { return !f.empty() && getTextureForKey(f); }));
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (key.empty()) {
        log("TextureCache: an image needs a key to be cached");
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithPixels(image.width, image.height, image.pixels, key);
    if (!texture) {
        log("TextureCache: image for key %s has no usable pixels", key.c_str());
        return nullptr;
    }
    // Runs only once the new texture exists, so an unusable image leaves the old entry in place.
    removeTextureForKey(key);
    cache(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (const auto& [key, t] : textures_)
        if (t == texture) return key;
    return "";
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second != texture) continue;
        textures_.erase(it);
        texture->release();
        return;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(keyFor(key));
    if (it == textures_.end()) return;
    Texture2D* texture = it->second;
    textures_.erase(it);
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference. A texture just loaded still has its
        // autorelease pending and is kept.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
    // Nothing else clears the failures, so a file that would not decode is tried again only after
    // this.
    failed_.clear();
}

}  // namespace engine
