// The one texture cache: pictures decoded once and shared by every sprite that shows them.
// Reached through TextureCache::getInstance(); main thread only. Loads are synchronous and decode
// the file for real (headless too), so sizes are true and screenshots have pixels.
// A missing or undecodable picture gives null and one log line per file, not one per request, so
// a looping animation with a missing frame does not flood the log.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;
struct Image;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a picture file (resolved through FileUtils' search paths), cached by its full
    // path; the texture is named after `file` as given, which is what the scene dump reports.
    // A key of addImage(image, key) is looked up first, so pictures made in memory load by key.
    Texture2D* addImage(const std::string& file);
    // A texture made from decoded pixels (photos from base64 text), cached under `key`. A new image
    // under a key already cached replaces that entry (a player's photo changes under the same key);
    // sprites still showing the old texture keep it alive. Null for an empty key or image.
    // Loads many pictures at once, as a splash screen preloads: the files are decoded on worker
    // threads and the cache is filled on this thread in the given order before it returns.
    // Missing or broken files are logged and skipped; returns how many of them are cached.
    size_t addImages(const std::vector<std::string>& files);
    Texture2D* addImage(const Image& image, const std::string& key);

    // By the key of addImage(image, key), a file name as given, or a full path; null when not cached.
    Texture2D* getTextureForKey(const std::string& key) const;
    // The key a cached texture is stored under, or "" when it is not cached.
    std::string getKeyForTexture(const Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that nothing but the cache holds any more.
    void removeUnusedTextures();
    // Drops every texture and forgets which files failed to load (tests start from here).
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    // Told of every texture the cache makes from then on, once it is cached (null: nobody). The
    // director hands each to its renderer, so the window uploads pictures while they load (the
    // splash preload) rather than at their first draw.
    void setUploader(std::function<void(Texture2D*)> uploader) { uploader_ = std::move(uploader); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& fileOrKey) const;
    void cache(const std::string& key, Texture2D* texture);

    std::map<std::string, Texture2D*> textures_;  // each retained by the cache
    std::set<std::string> failed_;                // names and paths already logged as unloadable
    std::function<void(Texture2D*)> uploader_;
};

}  // namespace engine
