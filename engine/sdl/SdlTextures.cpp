/*
 * Keeps SDL copies of a Texture2D's pixels, reached through a Handle stored in the texture itself.
 * get() finds or makes the handle, checks its generation and version, and only then creates or
 * refills the SDL texture. The set of live generations lets a handle released late tell whether
 * its SDL textures still exist.
 */
#include "engine/sdl/SdlTextures.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/media/Texture2D.h"

namespace engine::sdl {

namespace {

// Never freed: textures released during static destruction still ask it.
std::unordered_set<uint64_t>& liveGenerations() {
    static auto* live = new std::unordered_set<uint64_t>();
    return *live;
}

// Ids start at 1, so a Handle's default generation of 0 never counts as alive.
uint64_t nextGeneration() {
    static uint64_t counter = 0;
    return ++counter;
}

struct Upload {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t version = 0;  // 0: nothing uploaded yet
    bool failed = false;
};

// What a Texture2D's backendHandle points at.
struct Handle {
    uint64_t generation = 0;
    Upload straight, fromPremultiplied;

    void dropTextures() {
        // SDL frees a renderer's textures with the renderer, so pointers from a dead generation
        // are only forgotten; destroying them would be a double free.
        const bool alive = TextureUploader::isAlive(generation);
        for (Upload* u : {&straight, &fromPremultiplied}) {
            if (u->texture && alive) SDL_DestroyTexture(u->texture);
            *u = Upload();
        }
    }
};

void releaseHandle(void* opaque) {
    auto* handle = static_cast<Handle*>(opaque);
    handle->dropTextures();
    delete handle;
}

// Divides colour by alpha with rounding: colour 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128.
// Alpha 0 is skipped to avoid dividing by zero, and a colour above its alpha is capped at 255.
std::vector<uint8_t> unpremultiplied(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out(rgba);
    for (size_t i = 0; i + 3 < out.size(); i += 4) {
        const unsigned a = out[i + 3];
        if (a == 0 || a == 255) continue;
        for (size_t k = 0; k < 3; ++k) out[i + k] = uint8_t(std::min(255u, (out[i + k] * 255u + a / 2) / a));
    }
    return out;
}

}  // namespace

TextureUploader::TextureUploader(SDL_Renderer* renderer, bool releasePixels)
    : renderer_(renderer), releasePixels_(releasePixels), generation_(nextGeneration()) {
    liveGenerations().insert(generation_);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        scaleMode_ = SDL_ScaleModeNearest;
}

// Must run before SDL_DestroyRenderer: a generation still marked live would let handles destroy
// textures that are already gone.
TextureUploader::~TextureUploader() { liveGenerations().erase(generation_); }

bool TextureUploader::isAlive(uint64_t generation) { return liveGenerations().count(generation) != 0; }

SDL_Texture* TextureUploader::get(Texture2D* texture, bool fromPremultiplied) {
    if (!texture) return nullptr;
    auto* handle = static_cast<Handle*>(texture->backendHandle);
    if (!handle) {
        handle = new Handle();
        handle->generation = generation_;
        texture->backendHandle = handle;
        texture->backendRelease = releaseHandle;
    } else if (handle->generation != generation_) {
        // Made by another renderer (maybe gone): start over on this one.
        handle->dropTextures();
        // Changed only after dropTextures, which needs the old generation to decide whether the
        // textures can be destroyed.
        handle->generation = generation_;
    }
    Upload& up = fromPremultiplied ? handle->fromPremultiplied : handle->straight;
    const uint64_t version = texture->getVersion();
    // A version that failed is remembered too, so it returns null without another try or log line
    // until the version changes.
    if (up.version == version) return up.failed ? nullptr : up.texture;

    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (up.texture && (up.width != w || up.height != h)) {
        SDL_DestroyTexture(up.texture);
        up.texture = nullptr;
    }
    if (!up.texture) {
        up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (up.texture) SDL_SetTextureScaleMode(up.texture, scaleMode_);
        up.width = w;
        up.height = h;
    }
    up.version = version;
    if (!fromPremultiplied) texture->backendVersion = version;
    int rc = -1;
    const std::vector<uint8_t>& pixels = texture->getPixels();  // decoded again if released
    if (up.texture && pixels.size() == size_t(w) * size_t(h) * 4) {
        if (fromPremultiplied) {
            const std::vector<uint8_t> straight = unpremultiplied(pixels);
            rc = SDL_UpdateTexture(up.texture, nullptr, straight.data(), w * 4);
        } else {
            rc = SDL_UpdateTexture(up.texture, nullptr, pixels.data(), w * 4);
        }
    } else if (up.texture) {
        // Replaces whatever older error SDL holds, so the log below names this cause.
        SDL_SetError("no pixels");
    }
    up.failed = rc != 0;
    if (up.failed) {
        log("SdlRenderer: could not upload texture '%s' (%dx%d): %s", texture->getName().c_str(), w, h,
            SDL_GetError());
        return nullptr;
    }
    ++uploads_;
    uploadedBytes_ += uint64_t(w) * uint64_t(h) * 4;
    // Reached only after a successful upload, so a failed one does not drop the pixels here.
    if (releasePixels_) texture->releasePixels();
    return up.texture;
}

}  // namespace engine::sdl
