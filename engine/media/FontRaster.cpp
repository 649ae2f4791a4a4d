/*
 * Composes text in memory: SDL_ttf renders a line, and its pixels are laid one by one over those
 * already on the canvas. Text and whole layers go through the same blend step, which also does the
 * clipping, while the blur works on alpha alone and leaves colours as they are.
 */
#include "FontRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

TextCanvas::TextCanvas(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(size_t(width_) * size_t(height_) * 4, 0) {}

// Colours are weighted by alpha and divided by the resulting alpha, because they are stored
// unmultiplied. White at alpha 128 over opaque black gives 128 per channel and alpha 255. Leaving
// early at alpha 0 also keeps outA from being 0 in the division.
void TextCanvas::blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 0 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* d = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    const float sa = a / 255.0f, da = d[3] / 255.0f;
    const float outA = sa + da * (1 - sa);
    auto mix = [&](uint8_t s, uint8_t dst) { return uint8_t(std::clamp((s * sa + dst * da * (1 - sa)) / outA, 0.0f, 255.0f) + 0.5f); };
    d[0] = mix(r, d[0]);
    d[1] = mix(g, d[1]);
    d[2] = mix(b, d[2]);
    d[3] = uint8_t(std::min(255.0f, outA * 255.0f + 0.5f));
}

bool TextCanvas::drawText(TTF_Font* font, const std::string& text, int x, int y, const Color4B& color) {
    if (!font || text.empty()) return false;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (!rendered) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return false;
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int row = 0; row < rgba->h; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= height_) continue;
        // Rows are stepped by pitch, since a surface may pad them beyond four bytes per pixel.
        const uint8_t* p = src + size_t(row) * size_t(rgba->pitch);
        for (int col = 0; col < rgba->w; ++col, p += 4) {
            // The text was rendered opaque, so the colour's own alpha is applied here: coverage
            // 128 with alpha 128 gives 64.
            const uint8_t a = uint8_t(unsigned(p[3]) * color.a / 255);
            blend(x + col, ty, p[0], p[1], p[2], a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

void TextCanvas::drawOver(const TextCanvas& layer) {
    if (layer.width_ != width_ || layer.height_ != height_) return;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint8_t* s = &layer.pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
            blend(x, y, s[0], s[1], s[2], s[3]);
        }
}

void TextCanvas::blurAlpha(int radius) {
    if (radius <= 0 || pixels_.empty()) return;
    std::vector<uint8_t> alpha(size_t(width_) * size_t(height_));
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = pixels_[i * 4 + 3];
    std::vector<uint8_t> pass(alpha.size());
    // Horizontal then vertical box filter.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            unsigned sum = 0;
            // Positions past the edge repeat the edge pixel, so the divisor stays 2 * radius + 1.
            // With radius 1 a row of 0 0 255 0 0 becomes 0 85 85 85 0.
            for (int k = -radius; k <= radius; ++k) sum += alpha[size_t(y) * size_t(width_) + size_t(std::clamp(x + k, 0, width_ - 1))];
            pass[size_t(y) * size_t(width_) + size_t(x)] = uint8_t(sum / unsigned(2 * radius + 1));
        }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            unsigned sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += pass[size_t(std::clamp(y + k, 0, height_ - 1)) * size_t(width_) + size_t(x)];
            pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4 + 3] = uint8_t(sum / unsigned(2 * radius + 1));
        }
}

}  // namespace engine
