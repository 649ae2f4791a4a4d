/*
 * Paints a list of draw commands through an SDL_Renderer. paint() and paintOver() store the
 * mapping, size and target, then drawRange() walks the commands: triangles go to addTriangles(),
 * which copies whole quads at once or adds to a pending batch, and clips go to drawClip(), which
 * calls drawRange() again for their content. The batch is drawn late, so flush() has to run before
 * anything that draws directly, copies pixels or switches the target, or the painting order would
 * change. Masks and snapshot textures are kept between calls, while the mapping and size are set
 * anew by each.
 */
#include "engine/sdl/SdlPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/media/Texture2D.h"
#include "engine/sdl/SdlTextures.h"

namespace engine::sdl {

namespace {

using render::PixelRect;

constexpr size_t kMaskCacheSize = 16;
// Beyond this many pixels off the frame a vertex is a runaway transform (a huge scale); the
// software rasteriser's fixed point would overflow on it, so such triangles are dropped.
constexpr float kMaxCoordinate = 1.0e5f;

// Premultiplied gets here only when the renderer refused the custom mode; addTriangles() has then
// asked for a straight texture and straight colours, which is what the standard blend expects.
SDL_BlendMode sdlBlend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha:
        case BlendMode::Premultiplied: return SDL_BLENDMODE_BLEND;
    }
    return SDL_BLENDMODE_BLEND;
}

// A NaN or infinite coordinate fails as well as a distant one. The drawing methods then drop the
// whole triangle or quad, while drawClip() just leaves the vertex out of its bounds.
bool usable(const Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < kMaxCoordinate &&
           std::fabs(p.y) < kMaxCoordinate;
}

// Premultiplied vertex colour back to straight colour, to pair with an unpremultiplied texture.
SDL_Color straightColor(const Color4B& c) {
    // Alpha 0 would divide by zero and 255 changes nothing. Otherwise c.a / 2 rounds to nearest:
    // 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap at 255 covers colours brighter than
    // their alpha.
    if (c.a == 0 || c.a == 255) return SDL_Color{c.r, c.g, c.b, c.a};
    auto un = [&](uint8_t v) { return uint8_t(std::min(255, (int(v) * 255 + c.a / 2) / c.a)); };
    return SDL_Color{un(c.r), un(c.g), un(c.b), c.a};
}

// Whether the picture runs across the triangle transposed: u follows the screen's y and not its
// x (a mirror combined with a quarter turn). SDL's software renderer draws two such triangles that
// make an upright rectangle as a plain copy, which cannot transpose, so they must not look like one.
bool transposed(const SDL_Vertex v[3]) {
    // Solves the triangle's affine map for how u changes per pixel in x and in y. Corners (0,0),
    // (10,0), (0,10) with u 0, 0, 1 give det 100, uPerX 0 and uPerY 0.1, so the answer is true.
    // Only u is examined, so a plain quarter turn counts as well.
    const float dx1 = v[1].position.x - v[0].position.x, dy1 = v[1].position.y - v[0].position.y;
    const float dx2 = v[2].position.x - v[0].position.x, dy2 = v[2].position.y - v[0].position.y;
    const float det = dx1 * dy2 - dx2 * dy1;
    if (std::fabs(det) < 1e-6f) return false;
    const float du1 = v[1].tex_coord.x - v[0].tex_coord.x, du2 = v[2].tex_coord.x - v[0].tex_coord.x;
    const float uPerX = (du1 * dy2 - du2 * dy1) / det, uPerY = (dx1 * du2 - dx2 * du1) / det;
    return uPerY != 0.0f && std::fabs(uPerX) <= 1e-4f * std::fabs(uPerY);
}

// Mixes raw bytes in one at a time, so order counts. value() must only get types without padding,
// whose stray bytes could make equal values hash differently; 0.0 and -0.0 differ too, which costs
// at most an extra mask build.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <typename T> void value(const T& v) { bytes(&v, sizeof v); }
};

// Everything the mask depends on. With an alpha test the texture's pixels matter too: a few
// sampled alphas catch a different picture that reused a freed texture's address.
uint64_t maskKey(const DrawCommand& clip, const render::PixelMapping& map, int width, int height) {
    // clip.inverted is not part of the key: the mask is the same either way, and drawClip() passes
    // the flag to hiddenRects(). Any further input given to the mask's build() has to be hashed
    // here too, or maskFor() would hand back a stale mask.
    Hasher k;
    k.value(width), k.value(height), k.value(map.scaleX), k.value(map.scaleY), k.value(map.offsetX),
        k.value(map.offsetY), k.value(map.frameHeight), k.value(clip.alphaThreshold);
    const bool alphaTest = clip.alphaThreshold < 1.0f;
    if (!clip.stencil) return k.h;
    for (const DrawCommand& c : *clip.stencil) {
        if (c.kind != DrawCommand::Kind::Triangles) continue;
        k.value(c.vertices.size());
        for (const Vertex& v : c.vertices) {
            k.value(v.pos.x), k.value(v.pos.y);
            if (alphaTest) k.value(v.color.a), k.value(v.u), k.value(v.v);
        }
        if (!alphaTest) continue;
        const Texture2D* t = c.texture;
        k.value(t);
        if (!t) continue;
        k.value(t->getVersion()), k.value(t->getPixelsWide()), k.value(t->getPixelsHigh());
        const std::vector<uint8_t>& px = t->getPixels();
        // A 256 x 256 picture has 65536 pixels, so a step of 1024 and 64 samples; below 128 pixels
        // the step is 1 and every alpha is hashed.
        const size_t count = px.size() / 4, step = std::max<size_t>(1, count / 64);
        for (size_t i = 0; i < count; i += step) k.value(px[i * 4 + 3]);
    }
    return k.h;
}

// Float pixel coordinate to an index clamped to [lo, hi], with no out-of-range conversion.
int clampToInt(float value, int lo, int hi) {
    // The comparisons are negated so that NaN, which fails them all, lands on lo. A value such as
    // 1e30 returns hi before the cast, which would be undefined for it.
    if (!(value > float(lo))) return lo;
    if (!(value < float(hi))) return hi;
    return int(value);
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, TextureUploader& textures) : renderer_(renderer), textures_(textures) {
    // GPU renderers blend premultiplied pixels exactly; SDL's software renderer has only the
    // standard modes, so there the picture and colour are unpremultiplied and alpha-blended.
    premultipliedBlend_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                     SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                     SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    hasPremultipliedBlend_ = SDL_SetRenderDrawBlendMode(renderer_, premultipliedBlend_) == 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    copyRectangles_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlPainter::~SdlPainter() { destroySnapshots(); }

void SdlPainter::destroySnapshots() {
    for (SDL_Texture* t : snapshots_) SDL_DestroyTexture(t);
    snapshots_.clear();
}

void SdlPainter::paint(const DrawList& list, const render::PixelMapping& map, SDL_Texture* target, int width,
                       int height) {
    map_ = map;
    width_ = width;
    height_ = height;
    target_ = target;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawRange(list.commands(), 0, list.commands().size(), 0);
    flush();
}

void SdlPainter::paintOver(const std::vector<DrawCommand>& commands, const render::PixelMapping& map, int width,
                           int height) {
    map_ = map;
    width_ = width;
    height_ = height;
    target_ = SDL_GetRenderTarget(renderer_);
    drawRange(commands, 0, commands.size(), 0);
    flush();
}

// `depth` counts the enclosing clips that hold a snapshot, and so is the index of the first
// snapshot free for use. `end` is exclusive; when drawClip() recurses it is the clip's own
// EndClip.
void SdlPainter::drawRange(const std::vector<DrawCommand>& commands, size_t begin, size_t end, int depth) {
    for (size_t i = begin; i < end;) {
        const DrawCommand& c = commands[i];
        switch (c.kind) {
            case DrawCommand::Kind::Triangles:
                addTriangles(c);
                ++i;
                break;
            case DrawCommand::Kind::BeginClip: i = drawClip(commands, i, depth); break;
            case DrawCommand::Kind::EndClip: ++i; break;  // unmatched: nothing to close
        }
    }
}

size_t SdlPainter::drawClip(const std::vector<DrawCommand>& commands, size_t begin, int depth) {
    // Find the matching end and the pixels the content can touch.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    size_t end = commands.size();
    // For Begin, triangle, Begin, triangle, End, End from index 0, `open` goes 1, 2, 1, 0: end is
    // 5 and next is 6. Triangles inside nested clips widen the bounds too, as they may be drawn.
    // With no matching end the clip runs to the end of the list.
    int open = 1;
    for (size_t j = begin + 1; j < commands.size(); ++j) {
        const DrawCommand& c = commands[j];
        if (c.kind == DrawCommand::Kind::BeginClip) ++open;
        if (c.kind == DrawCommand::Kind::EndClip && --open == 0) {
            end = j;
            break;
        }
        if (c.kind != DrawCommand::Kind::Triangles) continue;
        for (const Vertex& v : c.vertices) {
            const Vec2 p = map_.toPixels(v.pos);
            if (!usable(p)) continue;
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    }
    const size_t next = end < commands.size() ? end + 1 : end;
    // One pixel of margin: linear filtering may reach past a triangle's edge.
    const int x0 = clampToInt(std::floor(minX) - 1, 0, width_), x1 = clampToInt(std::ceil(maxX) + 1, 0, width_);
    // With no usable vertex the bounds are still inside out, so x0 becomes width_ and x1 becomes
    // 0; that negative size is what the empty() test below has to catch.
    const int y0 = clampToInt(std::floor(minY) - 1, 0, height_), y1 = clampToInt(std::ceil(maxY) + 1, 0, height_);
    const PixelRect area{x0, y0, x1 - x0, y1 - y0};
    if (area.empty()) return next;

    const DrawCommand& clip = commands[begin];
    std::vector<PixelRect> hidden;
    // The rectangles are copied out into `hidden` at once, since a nested clip's maskFor() may
    // move or rebuild the mask returned here.
    maskFor(clip).hiddenRects(area, clip.inverted, hidden);
    // Nothing is hidden, so no snapshot is needed, and `depth` stays as it is because none was
    // taken.
    if (hidden.empty()) {
        drawRange(commands, begin + 1, end, depth);
        return next;
    }
    if (hidden.size() == 1 && hidden[0] == area) return next;
    if (!target_) {
        if (!loggedWindowClip_) log("SdlRenderer: a clip drawn straight onto the window is not clipped");
        loggedWindowClip_ = true;
        drawRange(commands, begin + 1, end, depth);
        return next;
    }

    // Triangles queued before the clip must be in the target before it is copied, or the restore
    // would wipe them from the hidden pixels.
    flush();
    SDL_Texture* snapshot = snapshotTexture(depth);
    if (!snapshot) {
        drawRange(commands, begin + 1, end, depth);
        return next;
    }
    const SDL_Rect areaRect{area.x, area.y, area.w, area.h};
    SDL_SetRenderTarget(renderer_, snapshot);
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, target_, &areaRect, &areaRect);
    SDL_SetRenderTarget(renderer_, target_);

    // A nested clip takes the next snapshot, since this one must survive until the restore. The
    // flush after it matters as much: content still queued would otherwise land on top of the
    // restored pixels.
    drawRange(commands, begin + 1, end, depth + 1);
    flush();

    SDL_SetTextureBlendMode(snapshot, SDL_BLENDMODE_NONE);
    for (const PixelRect& r : hidden) {
        const SDL_Rect rect{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer_, snapshot, &rect, &rect);
    }
    return next;
}

// Returns the cached mask for the clip, building it on a miss. The reference holds only until the
// next call, which may grow the vector or reuse the slot.
const render::StencilMask& SdlPainter::maskFor(const DrawCommand& clip) {
    const uint64_t key = maskKey(clip, map_, width_, height_);
    ++useCounter_;
    for (CachedMask& m : masks_) {
        if (m.key == key) {
            m.lastUse = useCounter_;
            return m.mask;
        }
    }
    if (masks_.size() < kMaskCacheSize) {
        masks_.emplace_back();
    } else {
        auto oldest = std::min_element(masks_.begin(), masks_.end(),
                                       [](const CachedMask& a, const CachedMask& b) { return a.lastUse < b.lastUse; });
        // Moves the least recently used entry to the back, so both branches leave the slot to fill
        // at back().
        std::iter_swap(oldest, masks_.end() - 1);
    }
    CachedMask& slot = masks_.back();
    slot.key = key;
    slot.lastUse = useCounter_;
    static const std::vector<DrawCommand> kNoStencil;
    slot.mask.build(clip.stencil ? *clip.stencil : kNoStencil, map_, width_, height_, clip.alphaThreshold);
    ++maskBuilds_;
    return slot.mask;
}

SDL_Texture* SdlPainter::snapshotTexture(int depth) {
    if (snapshotWidth_ != width_ || snapshotHeight_ != height_) {
        destroySnapshots();
        snapshotWidth_ = width_;
        snapshotHeight_ = height_;
    }
    while (int(snapshots_.size()) <= depth) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!t) {
            log("SdlRenderer: no render target for a clip (%dx%d): %s; drawn unclipped", width_, height_,
                SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        snapshots_.push_back(t);
    }
    return snapshots_[size_t(depth)];
}

void SdlPainter::addTriangles(const DrawCommand& command) {
    const bool premultiplied = command.blend == BlendMode::Premultiplied && !hasPremultipliedBlend_;
    SDL_Texture* texture = nullptr;
    if (command.texture) {
        texture = textures_.get(command.texture, premultiplied);
        if (!texture) return;  // the upload failure is logged once
    }
    const SDL_BlendMode blend =
        command.blend == BlendMode::Premultiplied && hasPremultipliedBlend_ ? premultipliedBlend_ : sdlBlend(command.blend);
    const Vertex* vs = command.vertices.data();
    const size_t count = command.vertices.size();
    size_t done = 0;
    // copyQuad() returns true when it has dealt with the quad, and false before drawing anything,
    // so the quad can still join the batch in its proper place. With copies off, `done` stays 0
    // and everything is batched below.
    if (copyRectangles_ && command.blend != BlendMode::Premultiplied) {
        // Quad by quad (a scale-9 picture is nine in one command); the rest go as triangles.
        for (; done + 6 <= count; done += 6)
            if (!copyQuad(vs + done, texture, blend)) batchTriangles(vs + done, 6, texture, blend, false);
    }
    batchTriangles(vs + done, count - done, texture, blend, premultiplied);
}

void SdlPainter::batchTriangles(const Vertex* vs, size_t count, SDL_Texture* texture, SDL_BlendMode blend,
                                bool straighten) {
    if (count < 3) return;
    if (!batch_.empty() && (texture != batchTexture_ || blend != batchBlend_)) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    for (size_t i = 0; i + 2 < count; i += 3) {
        SDL_Vertex out[3];
        bool ok = true;
        for (size_t k = 0; k < 3 && ok; ++k) {
            const Vertex& v = vs[i + k];
            const Vec2 p = map_.toPixels(v.pos);
            ok = usable(p);
            const SDL_Color color =
                straighten ? straightColor(v.color) : SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
            out[k] = SDL_Vertex{SDL_FPoint{p.x, p.y}, color, SDL_FPoint{v.u, v.v}};
        }
        if (!ok) continue;
        // A 1/1024 pixel nudge keeps it from passing for a rectangle; nothing visible moves.
        if (texture && transposed(out)) out[2].position.x += 1.0f / 1024;
        batch_.insert(batch_.end(), out, out + 3);
    }
}

bool SdlPainter::copyQuad(const Vertex* v, SDL_Texture* texture, SDL_BlendMode blend) {
    // DrawList::addQuad's layout: bottom-left, bottom-right, top-left, top-left, bottom-right, top-right.
    if (!(v[2].pos == v[3].pos) || !(v[1].pos == v[4].pos)) return false;
    const Vertex &bl = v[0], &br = v[1], &tl = v[2], &tr = v[5];
    for (int k = 0; k < 6; ++k)
        if (!(v[k].color == bl.color) || v[k].u < 0 || v[k].u > 1 || v[k].v < 0 || v[k].v > 1) return false;
    // u may change only along the top and bottom edges, v only along the sides; a transposed
    // picture fails here and goes as triangles.
    if (texture && (bl.u != tl.u || br.u != tr.u || bl.v != br.v || tl.v != tr.v)) return false;
    const Vec2 pbl = map_.toPixels(bl.pos), pbr = map_.toPixels(br.pos), ptl = map_.toPixels(tl.pos),
               ptr = map_.toPixels(tr.pos);
    if (!usable(pbl) || !usable(pbr) || !usable(ptl) || !usable(ptr)) return true;  // dropped, as triangles are
    // The picture's right (growing u) and down (growing v) directions on screen.
    Vec2 right = ptr - ptl, down = pbl - ptl;
    // Flipping the vectors makes them follow the picture and not the quad's corners. For a
    // left-right mirror `right` points left, giving 180 or -180 degrees, and `mirrored` below
    // comes out true: half a turn plus a vertical flip is that mirror.
    if (texture && tr.u < tl.u) right = right * -1;
    if (texture && bl.v < tl.v) down = down * -1;
    const float w = right.length(), h = down.length();
    const Vec2 diagonal = (pbl + ptr) - (pbr + ptl);  // zero for a parallelogram
    // A copy can only draw a rectangle. The first test rejects corners off a right angle (a cosine
    // beyond 0.001), the second shapes that miss being a parallelogram by more than 0.01 pixel.
    if (std::fabs(right.x * down.x + right.y * down.y) > 1e-3f * w * h || diagonal.length() > 1e-2f) return false;
    if (w < 1e-3f || h < 1e-3f) return true;  // nothing to see

    double angle = std::atan2(double(right.y), double(right.x)) * 180.0 / M_PI;
    const double quarter = std::round(angle / 90.0) * 90.0;
    if (std::fabs(angle - quarter) < 1e-3) angle = quarter;  // SDL turns exact quarters without resampling
    const double rad = angle * M_PI / 180.0;
    // Compares the picture's down direction with where a turn by `angle` alone would take it,
    // (-sin, cos); a negative dot product means the picture is reflected as well.
    const bool mirrored = down.x * float(-std::sin(rad)) + down.y * float(std::cos(rad)) < 0;
    const bool upright = angle == 0.0 || angle == 180.0 || angle == -180.0;
    // Upright rectangles round each edge, so pieces that share an edge (a scale-9 picture's,
    // a row of panels) share the pixel column too, with neither a gap nor an overlap.
    const int x0 = int(std::lround(std::min(pbl.x, ptr.x))), x1 = int(std::lround(std::max(pbl.x, ptr.x)));
    const int y0 = int(std::lround(std::min(pbl.y, ptr.y))), y1 = int(std::lround(std::max(pbl.y, ptr.y)));

    if (!texture) {
        const bool quarterTurn = angle == 90.0 || angle == -90.0;
        if (!upright && !quarterTurn) return false;  // a turned flat quad stays triangles
        if (x1 <= x0 || y1 <= y0) return true;
        flush();
        const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
        SDL_SetRenderDrawBlendMode(renderer_, blend);
        SDL_SetRenderDrawColor(renderer_, bl.color.r, bl.color.g, bl.color.b, bl.color.a);
        SDL_RenderFillRect(renderer_, &rect);
        return true;
    }

    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const float u0 = std::min(tl.u, tr.u), u1 = std::max(tl.u, tr.u), v0 = std::min(tl.v, bl.v), v1 = std::max(tl.v, bl.v);
    // u from 0.25 to 0.5 on a texture 64 wide gives x 16 and width 16. A source under half a texel
    // rounds to nothing and goes to the triangles.
    const SDL_Rect src{int(std::lround(u0 * float(tw))), int(std::lround(v0 * float(th))),
                       int(std::lround((u1 - u0) * float(tw))), int(std::lround((v1 - v0) * float(th)))};
    if (src.w <= 0 || src.h <= 0) return false;

    // Queued triangles belong under this picture. The blend mode set next is stored in the texture
    // itself, which is why flush() sets it again for its own batch.
    flush();
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, bl.color.r, bl.color.g, bl.color.b);
    SDL_SetTextureAlphaMod(texture, bl.color.a);
    const SDL_RendererFlip flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    int rc = 0;
    if (upright) {
        if (x1 <= x0 || y1 <= y0) return true;
        const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        rc = SDL_RenderCopyEx(renderer_, texture, &src, &dst, angle, nullptr, flip);
    } else {
        const Vec2 centre = (pbl + ptr) * 0.5f;
        const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
        rc = SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, flip);
    }
    if (rc != 0 && !loggedDrawError_) {
        log("SdlRenderer: drawing a picture failed: %s", SDL_GetError());
        loggedDrawError_ = true;
    }
    // True even after a failed draw: the quad is not tried again as triangles.
    return true;
}

void SdlPainter::flush() {
    if (batch_.empty()) return;
    if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
    else SDL_SetRenderDrawBlendMode(renderer_, batchBlend_);
    if (SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), int(batch_.size()), nullptr, 0) != 0 &&
        !loggedDrawError_) {
        log("SdlRenderer: drawing triangles failed: %s", SDL_GetError());
        loggedDrawError_ = true;
    }
    // Cleared after a failure as well, so a batch that could not be drawn is lost and not sent
    // again.
    batch_.clear();
}

}  // namespace engine::sdl
