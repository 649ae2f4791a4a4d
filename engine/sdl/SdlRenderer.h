// The SDL2 backend's FrameRenderer. A window renderer draws each frame into a frame-sized render
// target and shows it (with the overlay on top); a headless renderer only captures, with SDL's
// software renderer, so it needs no video driver. Both capture by drawing the list off-screen at
// the view's frame size and writing a PNG.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/base/Types.h"

namespace engine {
class DrawList;
class Texture2D;
class GLView;
}  // namespace engine

namespace engine::sdl {

class Overlay;
class SdlPainter;
class TextureUploader;

// A rendered frame's pixels, RGBA8 from the top row.
struct RenderedFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Color4B pixel(int x, int y) const;
};

class SdlRenderer : public FrameRenderer {
public:
    // Draws into `window` (not owned) with an accelerated renderer when there is one, else SDL's
    // software one; null and a log line when neither can be made or render targets are missing.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync = true);
    // Captures only (presentsFrames() is false): a software renderer, no display needed.
    static std::unique_ptr<SdlRenderer> createHeadless();
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    bool presentsFrames() const override { return window_ != nullptr; }
    void present(const DrawList& list, const GLView& view) override;
    bool capture(const DrawList& list, const GLView& view, const std::string& path) override;
    // A window renderer uploads the texture now and frees its pixels (they come back from the
    // file when needed); a headless one keeps them, as its painter draws from them.
    void prepareTexture(Texture2D& texture) override;

    // Draws the list into the frame target and waits for the drawing to finish (benchmarks).
    bool renderFrame(const DrawList& list, const GLView& view);
    // renderFrame, then reads the pixels back (tests).
    bool renderToFrame(const DrawList& list, const GLView& view, RenderedFrame& out);
    // Shows the last drawn frame again, with the overlay (a window exposed while the game is paused).
    void presentLastFrame();

    // The next capture fails as a full disk would: false and a log line (tests of the game's
    // screen-capture failure path).
    void failNextCapture() { failNextCapture_ = true; }
    // Drawn on top of every presented frame, not into captures; null for none.
    void setOverlay(Overlay* overlay) { overlay_ = overlay; }

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    bool hasVsync() const { return vsync_; }
    const TextureUploader& textures() const { return *textures_; }
    SdlPainter& painter() { return *painter_; }

    // Writes RGBA pixels as an opaque PNG through a temporary file, so a failed write never leaves
    // a broken picture under `path`; false and a log line on failure.
    static bool writePng(const RenderedFrame& frame, const std::string& path);

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface);
    bool ensureFrameTarget(int width, int height);
    bool frameSizeOf(const GLView& view, int& width, int& height) const;
    void showFrameTarget();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* window_ = nullptr;     // null when headless
    SDL_Surface* surface_ = nullptr;   // the software renderer's own surface when headless
    std::unique_ptr<TextureUploader> textures_;
    std::unique_ptr<SdlPainter> painter_;
    SDL_Texture* frame_ = nullptr;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool vsync_ = false;
    bool failNextCapture_ = false;
    Overlay* overlay_ = nullptr;
};

}  // namespace engine::sdl
