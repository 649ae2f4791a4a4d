/*
 * Draws each list into one frame-sized texture, frame_, then shows that texture in a window or
 * reads it back for a PNG. Scene drawing goes through renderFrame, which checks the view's size,
 * makes or reuses frame_ and hands the list to the painter. Because present and capture share
 * frame_, a capture also changes what presentLastFrame shows next. Painter, uploader and frame_
 * depend on the same SDL_Renderer, which fixes the order of teardown.
 */
#include "engine/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdio>

#include "engine/media/DrawList.h"
#include "engine/scene/GLView.h"
#include "engine/base/Log.h"
#include "engine/sdl/Overlay.h"
#include "engine/sdl/SdlPainter.h"
#include "engine/sdl/SdlTextures.h"

namespace engine::sdl {

namespace {
// A frame larger than this is a broken view, not a screen.
constexpr int kMaxFrameSide = 16384;
}  // namespace

// Rows are packed without padding: in a frame 100 wide, pixel (3, 2) starts at byte (2 * 100 + 3)
// * 4 = 812. A point outside the frame reads as transparent black instead of running past the
// buffer.
Color4B RenderedFrame::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    const Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | flags);
    if (!r) {
        log("SdlRenderer: no accelerated renderer (%s); using the software one", SDL_GetError());
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | flags);
    }
    if (!r) {
        log("SdlRenderer: could not create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r, &info);
    if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
        log("SdlRenderer: renderer '%s' has no render targets; clips and captures need them", info.name);
        SDL_DestroyRenderer(r);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> out(new SdlRenderer(r, window, nullptr));
    // Vsync is a request SDL may not grant, so the flag comes from what the renderer reports, not
    // from the argument.
    out->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    log("SdlRenderer: using '%s'%s", info.name, out->vsync_ ? " with vsync" : "");
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless() {
    // The surface only anchors the renderer; every frame is drawn into a render target.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("SdlRenderer: could not create a surface: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        log("SdlRenderer: could not create a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr, surface));
}

// Only a window renderer has its uploader release pixels. The painter keeps a reference to the
// uploader, so textures_ must be built first; the member order in the class, not this list,
// decides that.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface)
    : renderer_(renderer),
      window_(window),
      surface_(surface),
      textures_(std::make_unique<TextureUploader>(renderer, window != nullptr)),
      painter_(std::make_unique<SdlPainter>(renderer, *textures_)) {}

// Tears down users before what they use: painter, frame target, uploader, renderer, and last the
// surface the software renderer draws on. Destroying the renderer earlier would leave frame_
// dangling, as SDL frees a renderer's textures with it.
SdlRenderer::~SdlRenderer() {
    painter_.reset();
    if (frame_) SDL_DestroyTexture(frame_);
    textures_.reset();  // the generation dies before its textures do
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool SdlRenderer::frameSizeOf(const GLView& view, int& width, int& height) const {
    const Size& s = view.getFrameSize();
    // Written as a negated range so that a NaN side, which fails each of these comparisons, is
    // refused too. Sides are rounded after the check: 1279.6 becomes 1280.
    if (!(s.width >= 1 && s.height >= 1 && s.width <= kMaxFrameSide && s.height <= kMaxFrameSide)) {
        log("SdlRenderer: frame size %gx%g cannot be drawn", double(s.width), double(s.height));
        return false;
    }
    width = int(std::lround(s.width));
    height = int(std::lround(s.height));
    return true;
}

bool SdlRenderer::ensureFrameTarget(int width, int height) {
    if (frame_ && frameWidth_ == width && frameHeight_ == height) return true;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    // A failed creation leaves frame_ null and the size at 0x0, so the next call tries again.
    frameWidth_ = frame_ ? width : 0;
    frameHeight_ = frame_ ? height : 0;
    if (!frame_) {
        log("SdlRenderer: could not create a %dx%d frame target: %s", width, height, SDL_GetError());
        return false;
    }
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
    return true;
}

bool SdlRenderer::renderFrame(const DrawList& list, const GLView& view) {
    int w = 0, h = 0;
    if (!frameSizeOf(view, w, h) || !ensureFrameTarget(w, h)) return false;
    painter_->paint(list, render::PixelMapping::fromView(view), frame_, w, h);
    return SDL_RenderFlush(renderer_) == 0;
}

bool SdlRenderer::renderToFrame(const DrawList& list, const GLView& view, RenderedFrame& out) {
    if (!renderFrame(list, view)) return false;
    out.width = frameWidth_;
    out.height = frameHeight_;
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    // SDL reads from the current target, so frame_ is bound for the readback and unbound again on
    // success and failure alike. Rows are out.width * 4 bytes apart, the packed layout pixel()
    // expects.
    SDL_SetRenderTarget(renderer_, frame_);
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
        log("SdlRenderer: could not read the frame back: %s", SDL_GetError());
        return false;
    }
    // The screen is opaque; blending leaves the target's alpha a hair under 255 here and there.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

// Clearing first means a missing frame_ gives black rather than leftover contents. The frame is
// copied with blending off, since its alpha may be under 255, and is stretched to the whole
// window.
void SdlRenderer::showFrameTarget() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (frame_) {
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    // The overlay is laid out in output pixels, which can differ from the frame's size, so it gets
    // a mapping of its own with the output height.
    int ow = 0, oh = 0;
    if (overlay_ && SDL_GetRendererOutputSize(renderer_, &ow, &oh) == 0 && ow > 0 && oh > 0) {
        DrawList list;
        overlay_->build(list, ow, oh);
        render::PixelMapping identity;
        identity.frameHeight = float(oh);
        painter_->paintOver(list.commands(), identity, ow, oh);
    }
    SDL_RenderPresent(renderer_);
}

// A failed draw still presents: a refused frame size leaves the previous picture in frame_, while
// a target that could not be made shows black. The overlay, if set, is drawn over either.
void SdlRenderer::present(const DrawList& list, const GLView& view) {
    if (!window_) return;
    renderFrame(list, view);
    showFrameTarget();
}

void SdlRenderer::presentLastFrame() {
    if (window_) showFrameTarget();
}

void SdlRenderer::prepareTexture(Texture2D& texture) {
    if (window_) textures_->get(&texture);
}

bool SdlRenderer::capture(const DrawList& list, const GLView& view, const std::string& path) {
    if (failNextCapture_) {
        failNextCapture_ = false;
        log("SdlRenderer: capture to '%s' failed (failure injected)", path.c_str());
        return false;
    }
    RenderedFrame frame;
    if (!renderToFrame(list, view, frame)) {
        log("SdlRenderer: capture to '%s' failed: the frame could not be drawn", path.c_str());
        return false;
    }
    return writePng(frame, path);
}

bool SdlRenderer::writePng(const RenderedFrame& frame, const std::string& path) {
    if (path.empty() || frame.width <= 0 || frame.height <= 0 ||
        frame.rgba.size() != size_t(frame.width) * size_t(frame.height) * 4) {
        log("SdlRenderer: capture to '%s' failed: nothing to write", path.c_str());
        return false;
    }
    // The surface borrows the frame's pixels instead of copying them, hence the cast; it must not
    // outlive `frame`.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(frame.rgba.data()), frame.width,
                                                              frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("SdlRenderer: capture to '%s' failed: %s", path.c_str(), SDL_GetError());
        return false;
    }
    const std::string temporary = path + ".part";
    const bool saved = IMG_SavePNG(surface, temporary.c_str()) == 0;
    // Copied before the cleanup below, whose own SDL calls could replace the error text.
    const std::string error = saved ? "" : IMG_GetError();
    SDL_FreeSurface(surface);
    if (!saved) {
        std::remove(temporary.c_str());
        log("SdlRenderer: capture to '%s' failed: %s", path.c_str(), error.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        log("SdlRenderer: capture to '%s' failed: could not move the picture into place", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine::sdl
