// A text label drawn with a TrueType font. Its content size is measured with the real font as soon
// as the text or style changes (headless too); the picture is rasterised only when the label is
// drawn, and kept until the text or style changes. The text is always shown as it is: it is never
// used as a format. Anchor (0.5, 0.5) by default.
//
// Size: without dimensions the label is as wide as its longest line and as tall as its lines,
// plus room for the outline, glow and shadow (sizes in design units, a font size being the
// font's pixel height at one pixel a unit). setWidth wraps the lines at that width (between
// words; a word wider than the width is cut); setDimensions fixes the box, a height of 0 meaning
// "as tall as the lines". Alignment places the lines inside the box.
//
// Colours: setTextColor colours the letters only; the node colour and opacity (setColor,
// setOpacity, fades, tints) multiply the whole picture, outline, glow and shadow included. So
// "black with a white glow" is setTextColor(black) plus enableGlow(white), not setColor(black).
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/media/Texture2D.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // An empty label in the bundled font at size 12.
    static Label* create();
    // A font file not found is logged once and the bundled font stands in; null only when no font
    // at all can be opened.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // A system font name is shown in "<name>.ttf" when the game ships that file, else in the
    // bundled font ("Helvetica", "", ...).
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    bool init() override;
    bool initWithFontPath(const std::string& text, const std::string& fontPath, float fontSize, const Size& dimensions,
                          TextHAlignment hAlign, TextVAlignment vAlign);

    const char* getClassName() const override { return "Label"; }
    void describe(NodeDescription& out) const override;

    // Text and font -------------------------------------------------------------------------------
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTTFFont(const std::string& fontFile);
    void setSystemFontName(const std::string& fontName);
    // The full path of the font in use.
    const std::string& getFontPath() const { return fontPath_; }
    void setFontSize(float size);
    void setSystemFontSize(float size) { setFontSize(size); }
    float getFontSize() const { return fontSize_; }

    // Colour and effects ----------------------------------------------------------------------------
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    // An outline of `width` units drawn behind the letters (the label grows by it on every side).
    void enableOutline(const Color4B& color, int width = 1);
    // A soft halo of the colour around the letters.
    void enableGlow(const Color4B& color);
    // A copy of the letters in `color` moved by `offset` (x right, y up).
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2));
    void enableBold();
    void enableUnderline();
    // Removes every effect above.
    void disableEffect();
    int getOutlineSize() const { return outlineWidth_; }
    bool isGlowEnabled() const { return glow_; }
    bool isShadowEnabled() const { return shadow_; }
    bool isBold() const { return bold_; }
    bool isUnderlined() const { return underline_; }

    // Layout --------------------------------------------------------------------------------------
    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign, vAlign_); }
    void setVerticalAlignment(TextVAlignment vAlign) { setAlignment(hAlign_, vAlign); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    // Wrap width; 0 for none.
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    float getWidth() const { return dimensions_.width; }
    void setHeight(float height) { setDimensions(dimensions_.width, height); }
    float getHeight() const { return dimensions_.height; }
    void setDimensions(float width, float height);
    // Wraps at `width` like setWidth, but the label stays as wide as its longest line.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    const Size& getDimensions() const { return dimensions_; }
    // The distance between two lines' baselines, in units.
    float getLineHeight() const { return lineHeight_; }
    // The lines as laid out (after "\n" and wrapping).
    const std::vector<std::string>& getLines() const { return lines_; }
    int getStringNumLines() const { return int(lines_.size()); }

    // Drawing -------------------------------------------------------------------------------------
    // The rasterised picture, made now if needed; null for an empty label.
    Texture2D* getTexture();
    // Times the picture was made (tests check that an unchanged label is not redone).
    int getRasterCount() const { return rasterCount_; }
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    // Measures the text with the current font and style and sets the content size.
    void relayout();
    void rasterize();
    int glowRadius() const;
    int padding() const;

    std::string text_;
    std::string fontPath_;
    float fontSize_ = 12;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_ = Color4B::BLACK;
    int outlineWidth_ = 0;
    bool glow_ = false;
    Color4B glowColor_ = Color4B::WHITE;
    bool shadow_ = false;
    Color4B shadowColor_ = Color4B(0, 0, 0, 128);
    Size shadowOffset_ = Size(2, -2);
    bool bold_ = false, underline_ = false;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Size dimensions_;
    float maxLineWidth_ = 0;

    std::vector<std::string> lines_;
    std::vector<float> lineWidths_;
    float lineHeight_ = 0;
    bool rasterDirty_ = true;
    RefPtr<Texture2D> texture_;
    int textureHeight_ = 0;  // the picture may be cut at kMaxLabelSide
    int rasterCount_ = 0;
};

// Pictures of labels are cut at this many pixels a side (a runaway text must not exhaust memory).
constexpr int kMaxLabelSide = 2048;

}  // namespace engine
