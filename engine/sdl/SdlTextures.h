// Uploads Texture2D pixels into one SDL_Renderer's textures, lazily on first draw and again when
// the texture's version changes. The handle kept in the Texture2D remembers which renderer made
// it (a generation id), so a texture that outlives its renderer is neither drawn with nor freed
// through a dead SDL_Renderer; the next renderer simply uploads it again.
// A window's uploader frees a picture's pixels once the renderer holds them; a texture that must
// be made again (a new renderer after a lost device) decodes its file again for it.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace engine {
class Texture2D;
}

namespace engine::sdl {

class TextureUploader {
public:
    // Pictures are filtered linearly, except on SDL's software renderer, where nearest sampling
    // keeps rotated copies fast (captures and headless runs only).
    // `releasePixels`: drop the pixels of textures decoded from a file after each upload.
    explicit TextureUploader(SDL_Renderer* renderer, bool releasePixels = false);
    // Marks the generation dead; the SDL_Renderer frees its own textures when it is destroyed.
    ~TextureUploader();
    TextureUploader(const TextureUploader&) = delete;
    TextureUploader& operator=(const TextureUploader&) = delete;

    // The SDL texture holding `texture`'s current pixels; null when the upload failed (logged
    // once per version). `fromPremultiplied` asks for a copy with the colour divided by alpha,
    // so that pictures stored premultiplied blend correctly with SDL's straight-alpha modes.
    SDL_Texture* get(Texture2D* texture, bool fromPremultiplied = false);

    uint64_t generation() const { return generation_; }
    // How many times pixels were sent to the renderer (tests check lazy re-uploads).
    uint64_t uploadCount() const { return uploads_; }
    // The bytes of pixels those uploads sent (what the renderer holds, less re-uploads).
    uint64_t uploadedBytes() const { return uploadedBytes_; }

    // Whether a renderer of this generation still lives.
    static bool isAlive(uint64_t generation);

private:
    SDL_Renderer* renderer_;
    SDL_ScaleMode scaleMode_ = SDL_ScaleModeLinear;
    bool releasePixels_;
    uint64_t generation_;
    uint64_t uploads_ = 0;
    uint64_t uploadedBytes_ = 0;
};

}  // namespace engine::sdl
