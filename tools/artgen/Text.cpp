/*
 * Draws text of one or more lines into an Image with SDL_ttf. TextPainter::draw first lowers the
 * size until measure reports that the block fits, then renders each line up to three times, as
 * shadow, outline and fill, and blends the coverage in the wanted colour. Both methods get their
 * fonts from font(), which opens each combination of size, weight and outline once and keeps it
 * until the painter is destroyed. Two global locks cover opening and closing fonts and creating
 * and freeing surfaces.
 */
#include "Text.h"

#include <SDL_ttf.h>

#include <sstream>
#include <vector>

namespace artgen {

namespace {

// All fonts share FreeType's library object, whose face creation and
// destruction are not thread-safe; glyph rendering on separate faces is.
std::mutex g_fontMutex;

// Empty text still gives one empty line, so it measures one line high. A newline at the very end
// adds no line, but one in the middle does: "a\n\nb" gives three.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line, '\n')) lines.push_back(line);
    if (lines.empty()) lines.push_back("");
    return lines;
}

// SDL keeps one shared cache of pixel formats for all surfaces; creating and
// freeing surfaces from several threads goes through this lock so that no
// tool has to trust SDL's own spinlock.
std::mutex g_surfaceMutex;

// Returns a surface in ARGB8888, which paintSurface relies on, or null on failure; the caller
// hands it back through release. White is only a placeholder, since just the alpha is used later.
SDL_Surface* render(TTF_Font* font, const std::string& line) {
    std::lock_guard<std::mutex> lock(g_surfaceMutex);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = converted;
    }
    return s;
}

void release(SDL_Surface* s) {
    std::lock_guard<std::mutex> lock(g_surfaceMutex);
    SDL_FreeSurface(s);
}

// Paints the glyph coverage of an ARGB8888 surface in one colour (or the style's gradient).
void paintSurface(Image& img, SDL_Surface* s, int left, int top, float blockTop, float blockHeight,
                  const TextStyle& style, Color solid, bool useGradient) {
    for (int y = 0; y < s->h; ++y) {
        // Rows are pitch bytes apart, which may be more than the width in pixels, so each row's
        // address is worked out from pitch.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        Color c = solid;
        // The blend follows the position in the whole block, so the gradient runs on across lines:
        // with a block 50 high starting at 100, row 125 is half way.
        if (useGradient) c = mix(style.color, style.colorBottom, (top + y - blockTop) / std::max(1.0f, blockHeight));
        for (int x = 0; x < s->w; ++x) {
            const uint32_t alpha = row[x] >> 24;
            if (alpha) img.blend(left + x, top + y, c, alpha / 255.0f);
        }
    }
}

}  // namespace

TextPainter::TextPainter(std::string regularFont, std::string boldFont)
    : regularPath_(std::move(regularFont)), boldPath_(std::move(boldFont)) {}

// The fonts must be closed while SDL_ttf is still running, so a painter has to go before TTF_Quit.
TextPainter::~TextPainter() {
    std::lock_guard<std::mutex> lock(g_fontMutex);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

// The outline is part of the key because TTF_SetFontOutline changes the font object itself. The
// lock covers opening but not the lookup in fonts_, so one painter must not be used by two threads
// at once.
TTF_Font* TextPainter::font(int size, bool bold, int outline) {
    const auto key = std::make_tuple(size, bold, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::lock_guard<std::mutex> lock(g_fontMutex);
    TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), size);
    if (!f) {
        // A failure is remembered in failed_ but not cached, so the next request tries to open the
        // file again.
        failed_ = true;
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(f, outline);
    fonts_[key] = f;
    return f;
}

// Returns {0, 0} when the font cannot be opened, which draw takes as its signal to give up. The
// outline is added on both sides: two lines with a skip of 40 and an outline of 3 are 86 high.
Vec2 TextPainter::measure(const std::string& text, const TextStyle& style) {
    TTF_Font* f = font(static_cast<int>(style.size), style.bold, 0);
    if (!f) return {0, 0};
    const std::vector<std::string> lines = splitLines(text);
    int widest = 0;
    for (const std::string& line : lines) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    }
    const float outline = 2 * style.outline;
    return {widest + outline, static_cast<float>(TTF_FontLineSkip(f) * static_cast<int>(lines.size())) + outline};
}

// The anchor is the fraction of the block that is placed on at: {0.5, 0} hangs it from its top
// centre. A limit of zero or less means no limit. Returns false if a font could not be opened.
bool TextPainter::draw(Image& img, const std::string& text, Vec2 at, Vec2 anchor, TextStyle style, float maxWidth,
                       float maxHeight) {
    for (int attempt = 0; attempt < 24; ++attempt) {
        const Vec2 m = measure(text, style);
        if (m.x == 0 && m.y == 0) return false;
        float shrink = 1.0f;
        if (maxWidth > 0 && m.x > maxWidth) shrink = std::min(shrink, maxWidth / m.x);
        if (maxHeight > 0 && m.y > maxHeight) shrink = std::min(shrink, maxHeight / m.y);
        if (shrink >= 1.0f || style.size <= 6) break;
        // Rounding down makes the size drop in every round: size 40 with text 300 wide and a limit
        // of 200 goes to 26. The loop then measures again, as width does not scale exactly with
        // size, and ends at size 6 even if the text is still too large.
        const float next = std::floor(style.size * shrink);
        style.size = std::max(6.0f, next < style.size ? next : style.size - 1);
        style.outline = std::min(style.outline, std::max(1.0f, style.size / 10));
    }
    TTF_Font* fill = font(static_cast<int>(style.size), style.bold, 0);
    // Rounds to whole pixels, so 2.5 becomes 3 and anything below 0.5 means no outline font at
    // all.
    const int outlinePx = static_cast<int>(style.outline + 0.5f);
    TTF_Font* edge = outlinePx > 0 ? font(static_cast<int>(style.size), style.bold, outlinePx) : nullptr;
    if (!fill || (outlinePx > 0 && !edge)) return false;

    const Vec2 block = measure(text, style);
    const float left = at.x - anchor.x * block.x;
    const float top = at.y - anchor.y * block.y;
    const int skip = TTF_FontLineSkip(fill);
    const bool gradient = style.colorBottom.a > 0;
    const std::vector<std::string> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        // An empty line draws nothing but keeps its place, because ly is computed from the index
        // i.
        if (lines[i].empty()) continue;
        int w = 0, h = 0;
        TTF_SizeUTF8(fill, lines[i].c_str(), &w, &h);
        const int lx = static_cast<int>(std::lround(left + (block.x - w) / 2));
        const int ly = static_cast<int>(std::lround(top + outlinePx + static_cast<float>(i) * skip));
        if (style.shadow) {
            if (SDL_Surface* sh = render(edge ? edge : fill, lines[i])) {
                // A surface from the outlined font is larger by outlinePx on every side, so it is
                // moved back by that much to line up with the fill. The extra 2 and 3 are the
                // shadow's offset.
                paintSurface(img, sh, lx - outlinePx + 2, ly - outlinePx + 3, top, block.y, style, rgb(0, 0, 0, 110), false);
                release(sh);
            }
        }
        if (edge) {
            if (SDL_Surface* e = render(edge, lines[i])) {
                paintSurface(img, e, lx - outlinePx, ly - outlinePx, top, block.y, style, style.outlineColor, false);
                release(e);
            }
        }
        if (SDL_Surface* f = render(fill, lines[i])) {
            paintSurface(img, f, lx, ly, top, block.y, style, style.color, gradient);
            release(f);
        }
    }
    return true;
}

}  // namespace artgen
