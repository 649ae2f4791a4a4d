// Turns a DrawList into SDL_Renderer calls. Triangles go through SDL_RenderGeometry in batches of
// one texture and blend mode; on SDL's software renderer, whose textured triangles are slow, a
// sprite's quad that is a plain rectangle (turned, scaled or mirrored) is drawn as one rotated copy. SDL_Renderer has no stencil, so a clip is done as a restore: the
// part of the target its content can touch is copied aside, the content is drawn, and then the
// pixels the stencil hides (a mask rasterised on the CPU, cached while the stencil stays the same)
// are copied back. Every renderer can do that, the software one included, and nested clips just
// restore inside the outer clip's content.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/media/DrawList.h"
#include "engine/render/PixelMapping.h"
#include "engine/render/StencilMask.h"

namespace engine::sdl {

class TextureUploader;

class SdlPainter {
public:
    SdlPainter(SDL_Renderer* renderer, TextureUploader& textures);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Clears `target` (a frame-sized render target) to opaque black and draws the list into it.
    void paint(const DrawList& list, const render::PixelMapping& map, SDL_Texture* target, int width, int height);
    // Draws the commands over whatever the current render target holds (the overlay on the
    // window); clips are drawn unclipped there, as nothing can be copied back from a window.
    void paintOver(const std::vector<DrawCommand>& commands, const render::PixelMapping& map, int width, int height);

    // Whether rectangles go as rotated copies (on by default on the software renderer only); tests
    // turn it off to check the triangle path the window's GPU renderer takes.
    void setRectangleCopies(bool on) { copyRectangles_ = on; }
    bool rectangleCopies() const { return copyRectangles_; }

    // Clip masks rasterised so far (tests check that an unchanged stencil is not redone).
    uint64_t maskBuilds() const { return maskBuilds_; }

private:
    struct CachedMask {
        uint64_t key = 0;
        uint64_t lastUse = 0;
        render::StencilMask mask;
    };

    void drawRange(const std::vector<DrawCommand>& commands, size_t begin, size_t end, int depth);
    // Returns the index after the clip's matching end.
    size_t drawClip(const std::vector<DrawCommand>& commands, size_t begin, int depth);
    void addTriangles(const DrawCommand& command);
    // Queues triangles for SDL_RenderGeometry; `straighten` unpremultiplies their colours.
    void batchTriangles(const Vertex* vertices, size_t count, SDL_Texture* texture, SDL_BlendMode blend,
                        bool straighten);
    // Six vertices of a quad as one rotated copy; false when they are not a plain rectangle.
    bool copyQuad(const Vertex* vertices, SDL_Texture* texture, SDL_BlendMode blend);
    void flush();
    const render::StencilMask& maskFor(const DrawCommand& clip);
    SDL_Texture* snapshotTexture(int depth);
    void destroySnapshots();

    SDL_Renderer* renderer_;
    TextureUploader& textures_;
    render::PixelMapping map_;
    int width_ = 0, height_ = 0;
    SDL_Texture* target_ = nullptr;  // null while painting over a window

    std::vector<SDL_Vertex> batch_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    SDL_BlendMode premultipliedBlend_ = SDL_BLENDMODE_BLEND;
    bool hasPremultipliedBlend_ = false;
    bool copyRectangles_ = false;  // the software renderer: its rotated copies beat its triangles
    bool loggedDrawError_ = false, loggedWindowClip_ = false;

    std::vector<SDL_Texture*> snapshots_;  // one per clip nesting depth, frame-sized
    int snapshotWidth_ = 0, snapshotHeight_ = 0;
    std::vector<CachedMask> masks_;
    uint64_t useCounter_ = 0, maskBuilds_ = 0;
};

}  // namespace engine::sdl
