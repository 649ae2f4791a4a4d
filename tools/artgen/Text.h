// Captions drawn with the game's own font (DejaVu). One TextPainter per worker
// thread: fonts are opened lazily and kept, since a font object must not be
// shared between threads.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "Image.h"

struct _TTF_Font;

namespace artgen {

struct TextStyle {
    float size = 24;
    bool bold = true;
    Color color = rgb(255, 255, 255);
    Color colorBottom = rgb(0, 0, 0, 0);  // alpha 0: no gradient
    float outline = 0;
    Color outlineColor = rgb(0, 0, 0);
    bool shadow = false;
};

class TextPainter {
public:
    TextPainter(std::string regularFont, std::string boldFont);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Draws text (lines split at '\n', each centred on the block) so that the
    // block's anchor point (0..1 of its width and height) lands on at. The
    // font shrinks until the block fits maxWidth x maxHeight (0: no limit).
    // Returns false when a font cannot be opened.
    bool draw(Image& img, const std::string& text, Vec2 at, Vec2 anchor, TextStyle style, float maxWidth = 0,
              float maxHeight = 0);
    // Block size of text in pixels at the style's size.
    Vec2 measure(const std::string& text, const TextStyle& style);
    // A font file could not be opened: some text is missing from the pictures.
    bool failed() const { return failed_; }

private:
    _TTF_Font* font(int size, bool bold, int outline);

    std::string regularPath_;
    std::string boldPath_;
    std::map<std::tuple<int, bool, int>, _TTF_Font*> fonts_;
    bool failed_ = false;
};

}  // namespace artgen
