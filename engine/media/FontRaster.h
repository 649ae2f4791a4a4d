// A straight-alpha RGBA canvas that labels rasterise their lines into with SDL_ttf.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class TextCanvas {
public:
    TextCanvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Draws `text` in `color` with its top-left corner at (x, y) (pixels, y down), over what is
    // there; parts outside the canvas are dropped. False when SDL_ttf cannot render it.
    bool drawText(TTF_Font* font, const std::string& text, int x, int y, const Color4B& color);
    // Puts `layer` (same size) over this canvas.
    void drawOver(const TextCanvas& layer);
    // Softens the alpha with a box blur of `radius` pixels (the glow's halo).
    void blurAlpha(int radius);

private:
    void blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
