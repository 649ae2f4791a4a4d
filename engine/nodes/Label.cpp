/*
 * Lays text out into lines, then paints them with their effects into one texture that is drawn as
 * a single quad. Setters that can change the size run relayout at once, so the content size is
 * right without drawing; text colour and alignment just set rasterDirty_. Drawing goes through
 * getTexture, which runs rasterize while that flag is set, so several changes between two frames
 * cost one picture. Both passes share lines_, lineWidths_, lineHeight_ and padding(), and the room
 * relayout reserves for effects must match what rasterize takes up.
 */
#include "Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/media/DrawList.h"
#include "engine/media/Font.h"
#include "engine/media/FontLayout.h"
#include "engine/media/FontRaster.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Sizes beyond any screen's need are held to a bound, so a bad value cannot ask SDL_ttf for a
// font of millions of pixels.
constexpr float kMaxFontSize = 512;

// The negated test also catches NaN, for which the comparison is false. The result is 1 to 512:
// 0.4 gives 1, 12.5 gives 13 and 9000 gives 512.
int pixelSizeOf(float fontSize) {
    if (!(fontSize > 1)) return 1;
    return int(std::lround(std::min(fontSize, kMaxFontSize)));
}

float measureWith(TTF_Font* font, const std::string& text) {
    if (!font || text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return float(w);
}

Label* createLabel(const std::string& text, const std::string& fontPath, float fontSize, const Size& dimensions,
                   TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new Label();
    if (!label->initWithFontPath(text, fontPath, fontSize, dimensions, hAlign, vAlign)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

}  // namespace

Label* Label::create() { return createAutoreleased<Label>(); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createLabel(text, resolveFontFile(fontFile), fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createLabel(text, resolveSystemFont(fontName), fontSize, dimensions, hAlign, vAlign);
}

bool Label::init() {
    return initWithFontPath("", resolveSystemFont(""), 12, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
}

bool Label::initWithFontPath(const std::string& text, const std::string& fontPath, float fontSize,
                             const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // Tried before any member is set, so a label that fails here keeps its defaults.
    if (!getFont(fontPath, pixelSizeOf(fontSize))) {
        log("Label: no font can be opened; label not made");
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    fontPath_ = fontPath;
    fontSize_ = fontSize;
    dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    relayout();
    return true;
}

void Label::describe(NodeDescription& out) const {
    out.hasText = true;
    out.text = text_;
}

// ---------------------------------------------------------------------------------------------
// Setters: each one lays the text out again and marks the picture stale.

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTTFFont(const std::string& fontFile) {
    const std::string path = resolveFontFile(fontFile);
    // The new font is opened at the current size first; when that fails, the label keeps the font
    // and layout it has.
    if (path.empty() || path == fontPath_ || !getFont(path, pixelSizeOf(fontSize_))) return;
    fontPath_ = path;
    relayout();
}

void Label::setSystemFontName(const std::string& fontName) {
    const std::string path = resolveSystemFont(fontName);
    if (path.empty() || path == fontPath_ || !getFont(path, pixelSizeOf(fontSize_))) return;
    fontPath_ = path;
    relayout();
}

void Label::setFontSize(float size) {
    if (!(size > 0) || size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    rasterDirty_ = true;
}

void Label::enableOutline(const Color4B& color, int width) {
    outlineColor_ = color;
    // The width feeds padding() and so the picture's size, hence the bounds; 0 or less turns the
    // outline off.
    outlineWidth_ = std::clamp(width, 0, 64);
    relayout();
}

void Label::enableGlow(const Color4B& color) {
    glow_ = true;
    glowColor_ = color;
    relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = Size(std::clamp(offset.width, -64.0f, 64.0f), std::clamp(offset.height, -64.0f, 64.0f));
    relayout();
}

void Label::enableBold() {
    bold_ = true;
    relayout();
}

void Label::enableUnderline() {
    underline_ = true;
    relayout();
}

void Label::disableEffect() {
    outlineWidth_ = 0;
    glow_ = shadow_ = bold_ = underline_ = false;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlign) { setAlignment(hAlign, vAlign_); }

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    if (hAlign == hAlign_ && vAlign == vAlign_) return;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    rasterDirty_ = true;
}

void Label::setDimensions(float width, float height) {
    // NaN and infinity become 0, which means the side is not fixed, so they cannot reach the
    // rounding to int in rasterize.
    const Size d(std::isfinite(width) ? std::max(0.0f, width) : 0.0f, std::isfinite(height) ? std::max(0.0f, height) : 0.0f);
    if (d == dimensions_) return;
    dimensions_ = d;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    const float w = std::isfinite(width) ? std::max(0.0f, width) : 0.0f;
    if (w == maxLineWidth_) return;
    maxLineWidth_ = w;
    relayout();
}

// ---------------------------------------------------------------------------------------------
// Layout

int Label::glowRadius() const { return glow_ ? std::max(2, pixelSizeOf(fontSize_) / 10) : 0; }

// The glow needs twice its radius: the halo's letters are grown by the radius and then blurred by
// it again. Outline and glow overlap, so the larger one counts, not the sum. At font size 40 the
// glow radius is 40 / 10 = 4, which gives 8 a side, with or without a 3 unit outline.
int Label::padding() const { return std::max(outlineWidth_, glowRadius() * 2); }

void Label::relayout() {
    rasterDirty_ = true;
    const int style = (bold_ ? kFontBold : 0) | (underline_ ? kFontUnderline : 0);
    // rasterize asks for the same size and style; if the two differed, the widths measured here
    // would not fit the letters drawn there.
    TTF_Font* font = getFont(fontPath_, pixelSizeOf(fontSize_), 0, style);
    lineHeight_ = font ? float(TTF_FontLineSkip(font)) : 0;

    const float pad = float(padding());
    const float shadowX = shadow_ ? std::fabs(shadowOffset_.width) : 0, shadowY = shadow_ ? std::fabs(shadowOffset_.height) : 0;
    const float box = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    // The effects take their room out of the box before wrapping: a box of 100 with padding 8 and
    // a shadow 2 across leaves 100 - 16 - 2 = 82 for the letters. The floor of 1 keeps a box
    // narrower than its effects from ending at 0, the value passed for no wrapping.
    const float wrapWidth = box > 0 ? std::max(1.0f, box - 2 * pad - shadowX) : 0;
    lines_ = breakLines(text_, wrapWidth, [font](const std::string& s) { return measureWith(font, s); });
    lineWidths_.clear();
    float widest = 0;
    for (const std::string& line : lines_) {
        lineWidths_.push_back(measureWith(font, line));
        widest = std::max(widest, lineWidths_.back());
    }
    const bool empty = lines_.empty();
    const float textWidth = empty ? 0 : widest + 2 * pad + shadowX;
    const float textHeight = empty ? 0 : lineHeight_ * float(lines_.size()) + 2 * pad + shadowY;
    setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : std::ceil(textWidth),
                        dimensions_.height > 0 ? dimensions_.height : std::ceil(textHeight)));
}

// ---------------------------------------------------------------------------------------------
// Rasterising

void Label::rasterize() {
    // Cleared ahead of the early return below, so a label with nothing to show is not tried again
    // at every draw.
    rasterDirty_ = false;
    ++rasterCount_;
    const Size& size = getContentSize();
    const int width = std::min(kMaxLabelSide, int(std::ceil(size.width)));
    const int height = std::min(kMaxLabelSide, int(std::ceil(size.height)));
    if (lines_.empty() || width <= 0 || height <= 0) {
        texture_.reset();
        textureHeight_ = 0;
        return;
    }
    if (width < int(std::ceil(size.width)) || height < int(std::ceil(size.height)))
        log("Label: text of %.0fx%.0f units is cut to %dx%d pixels", size.width, size.height, width, height);

    const int style = (bold_ ? kFontBold : 0) | (underline_ ? kFontUnderline : 0);
    const int pixelSize = pixelSizeOf(fontSize_);
    TTF_Font* fill = getFont(fontPath_, pixelSize, 0, style);
    TTF_Font* outline = outlineWidth_ > 0 ? getFont(fontPath_, pixelSize, outlineWidth_, style) : nullptr;
    TTF_Font* halo = glow_ ? getFont(fontPath_, pixelSize, glowRadius(), style) : nullptr;

    const int pad = padding();
    const int shadowX = shadow_ ? int(std::lround(shadowOffset_.width)) : 0;
    const int shadowY = shadow_ ? -int(std::lround(shadowOffset_.height)) : 0;  // pixels run down
    // The same sum as in relayout, so the block is placed together with its effects. In a box 100
    // high, a block of 46 starts at 27 for CENTER and at 54 for BOTTOM; a block taller than the
    // box gets a negative top, above the box.
    const int blockHeight = int(std::ceil(lineHeight_ * float(lines_.size()))) + 2 * pad + std::abs(shadowY);
    int top = 0;
    if (vAlign_ == TextVAlignment::CENTER) top = (int(std::ceil(size.height)) - blockHeight) / 2;
    if (vAlign_ == TextVAlignment::BOTTOM) top = int(std::ceil(size.height)) - blockHeight;
    // The letters sit where the shadow leaves room for itself.
    const int originX = pad + std::max(0, -shadowX), originY = top + pad + std::max(0, -shadowY);
    const float room = size.width - 2 * float(pad) - float(std::abs(shadowX));

    TextCanvas canvas(width, height), glowLayer(glow_ ? width : 0, glow_ ? height : 0);
    // First pass: what lies behind the letters. The letters wait for the second loop, so no line's
    // shadow, outline or glow can cover a neighbour's letters.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        // A blank line is skipped but keeps its height, because y comes from the index i.
        if (line.empty()) continue;
        float offset = 0;
        if (hAlign_ == TextHAlignment::CENTER) offset = (room - lineWidths_[i]) / 2;
        if (hAlign_ == TextHAlignment::RIGHT) offset = room - lineWidths_[i];
        const int x = originX + int(std::lround(offset));
        const int y = originY + int(std::lround(lineHeight_ * float(i)));
        if (shadow_) {
            // Text drawn with the outline font is larger by outlineWidth_ on each side, so it
            // starts that much further up and left to stay centred on the letters. The shadow uses
            // the same font, so that it matches the outlined shape.
            if (outline) canvas.drawText(outline, line, x + shadowX - outlineWidth_, y + shadowY - outlineWidth_, shadowColor_);
            else canvas.drawText(fill, line, x + shadowX, y + shadowY, shadowColor_);
        }
        if (halo) glowLayer.drawText(halo, line, x - glowRadius(), y - glowRadius(), glowColor_);
        if (outline) canvas.drawText(outline, line, x - outlineWidth_, y - outlineWidth_, outlineColor_);
    }
    if (glow_) {
        // Every pixel of the halo takes the glow colour, so the blur does not darken its edge.
        std::vector<uint8_t>& px = glowLayer.pixels();
        for (size_t p = 0; p + 3 < px.size(); p += 4) {
            px[p] = glowColor_.r;
            px[p + 1] = glowColor_.g;
            px[p + 2] = glowColor_.b;
        }
        glowLayer.blurAlpha(glowRadius());
        canvas.drawOver(glowLayer);
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].empty()) continue;
        // These offsets must be the ones of the first loop, or the letters slide off their outline
        // and shadow.
        float offset = 0;
        if (hAlign_ == TextHAlignment::CENTER) offset = (room - lineWidths_[i]) / 2;
        if (hAlign_ == TextHAlignment::RIGHT) offset = room - lineWidths_[i];
        canvas.drawText(fill, lines_[i], originX + int(std::lround(offset)), originY + int(std::lround(lineHeight_ * float(i))),
                        textColor_);
    }

    if (texture_) texture_->updatePixels(width, height, std::move(canvas.pixels()));
    else texture_ = Texture2D::createWithPixels(width, height, std::move(canvas.pixels()), "label");
    textureHeight_ = height;
}

Texture2D* Label::getTexture() {
    if (rasterDirty_) rasterize();
    return texture_.get();
}

void Label::draw(DrawList& list, const AffineTransform& t) {
    Texture2D* texture = getTexture();
    if (!texture) return;
    // The picture covers the box from its top-left corner (all of it unless cut at kMaxLabelSide).
    const Size& size = getContentSize();
    // The quad takes the picture's own size, not the content size, so the letters are not
    // stretched. A box 40.5 high has a picture of 41 and a bottom of -0.5; one of 3000 is cut to
    // 2048, which leaves the quad's bottom at 952.
    const float w = float(texture->getPixelsWide()), h = float(textureHeight_);
    const float bottom = size.height - h;
    const Vec2 corners[4] = {t.apply({0, bottom}), t.apply({w, bottom}), t.apply({0, size.height}), t.apply({w, size.height})};
    const Color3B& c = getDisplayedColor();
    list.addQuad(texture, corners, Color4B(c.r, c.g, c.b, getDisplayedOpacity()), 0, 0, 1, 1);
}

}  // namespace engine
