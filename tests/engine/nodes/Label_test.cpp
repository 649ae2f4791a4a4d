/*
 * Checks text labels from measuring to drawing: how text is sized and broken into lines, what the
 * picture made from it contains, and what reaches the draw list. Many tests build labels through
 * make with a real font file and compare them with one another instead of with fixed numbers, so
 * they depend little on exact font metrics. Pixel checks read the texture's alpha, while drawing
 * checks visit a label into a DrawList and count its commands. The Director is a singleton shared
 * between tests, so the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/media/DrawList.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Font.h"
#include "engine/media/FontLayout.h"
#include "engine/nodes/Label.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }
    // Records a failure but goes on when no label comes back, because the fatal ASSERT macros
    // cannot be used in a function that returns a value.
    static Label* make(const std::string& text, float size = 32) {
        Label* l = Label::createWithTTF(text, "ARLRDBD.ttf", size);
        EXPECT_NE(l, nullptr);
        return l;
    }
    // Leftmost and rightmost columns holding a pixel of at least this much alpha.
    static std::pair<int, int> inkColumns(Texture2D* t, uint8_t alpha = 128) {
        // Starting from the width and -1 means the first inked pixel replaces both. A picture
        // without ink returns left greater than right.
        int left = t->getPixelsWide(), right = -1;
        const auto& px = t->getPixels();
        for (int y = 0; y < t->getPixelsHigh(); ++y)
            for (int x = 0; x < t->getPixelsWide(); ++x)
                if (px[(size_t(y) * size_t(t->getPixelsWide()) + size_t(x)) * 4 + 3] >= alpha) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }
    static size_t inkPixels(Texture2D* t) {
        size_t n = 0;
        // Pixels are four bytes with alpha last, so the walk starts at byte 3. Each comparison
        // adds 0 or 1 to the count.
        for (size_t i = 3; i < t->getPixels().size(); i += 4) n += t->getPixels()[i] >= 128;
        return n;
    }
    static bool hasPixel(Texture2D* t, uint8_t r, uint8_t g, uint8_t b) {
        const auto& px = t->getPixels();
        // Testing i + 3 against the size keeps the loop out of an empty buffer without an unsigned
        // subtraction that would wrap. Full alpha is required, so half-covered letter edges do not
        // count as a match.
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (px[i + 3] == 255 && px[i] == r && px[i + 1] == g && px[i + 2] == b) return true;
        return false;
    }
};

TEST_F(LabelTest, SizeIsMeasuredWithTheRealFont) {
    Label* shortText = make("Player");
    Label* longText = make("Player 1 wins the game");
    Label* bigFont = make("Player", 64);
    EXPECT_GT(shortText->getContentSize().width, 40);
    EXPECT_GT(longText->getContentSize().width, shortText->getContentSize().width * 2);
    // Twice the font size should give roughly twice the extent; 1.6 leaves room for rounding in
    // the glyph metrics.
    EXPECT_GT(bigFont->getContentSize().width, shortText->getContentSize().width * 1.6f);
    EXPECT_GT(bigFont->getContentSize().height, shortText->getContentSize().height * 1.6f);
    EXPECT_FLOAT_EQ(shortText->getContentSize().height, shortText->getLineHeight());
    // Proportional, as drawn: "iiii" is narrower than "WWWW".
    EXPECT_LT(make("iiii")->getContentSize().width, make("WWWW")->getContentSize().width);
    EXPECT_STREQ(shortText->getClassName(), "Label");
}

TEST_F(LabelTest, LineBreaksAndWrapWidthMakeMoreLines) {
    const char* text = "By continuing I agree that my data may be stored and processed";
    Label* oneLine = make(text, 26);
    Label* wrapped = make(text, 26);
    wrapped->setWidth(300);
    EXPECT_EQ(oneLine->getStringNumLines(), 1);
    EXPECT_GE(wrapped->getStringNumLines(), 3);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 300);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().height, wrapped->getLineHeight() * float(wrapped->getStringNumLines()));
    // Measures every wrapped line again as a label of its own. The size must be the same 26, or
    // the widths could not be compared with the 300 limit.
    for (const std::string& line : wrapped->getLines()) EXPECT_LE(make(line, 26)->getContentSize().width, 300) << line;

    Label* narrow = make(text, 26);
    // A maximum line width breaks the text at the same places as a fixed width, but it is an upper
    // limit: the label may come out narrower than 300, where setWidth gives exactly 300.
    narrow->setMaxLineWidth(300);
    EXPECT_EQ(narrow->getLines(), wrapped->getLines());
    EXPECT_LE(narrow->getContentSize().width, 300);
    EXPECT_EQ(narrow->getContentSize().height, wrapped->getContentSize().height);

    Label* twoLines = make("5 COINS\nRewarded");
    EXPECT_EQ(twoLines->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(twoLines->getContentSize().height, 2 * twoLines->getLineHeight());
    // The widest line sets the width, here "Rewarded" and not "5 COINS".
    EXPECT_FLOAT_EQ(twoLines->getContentSize().width, make("Rewarded")->getContentSize().width);

    // A fixed box keeps its size whatever the text.
    Label* boxed = Label::createWithTTF("x", "ARLRDBD.ttf", 20, Size(200, 90), TextHAlignment::CENTER, TextVAlignment::CENTER);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->getContentSize(), Size(200, 90));
}

TEST_F(LabelTest, BreakLinesTable) {
    // Counts one unit per byte, so the widths in the table are byte counts and the expected lines
    // do not depend on a font.
    const TextMeasure bytes = [](const std::string& s) { return float(s.size()); };
    struct Case { const char* text; float width; std::vector<std::string> lines; };
    // Width 0 turns wrapping off and leaves just the explicit breaks. The limit is inclusive: "one
    // two" is 7 bytes and fits in 7, while adding " three" would make 13. A word that is too long
    // is cut, so ten letters at width 4 give 4, 4 and 2. Empty text has no lines, yet a trailing
    // break adds an empty one.
    const Case cases[] = {
        {"", 10, {}},
        {"no wrap at all", 0, {"no wrap at all"}},
        {"a\nb", 0, {"a", "b"}},
        {"ends with break\n", 0, {"ends with break", ""}},
        {"one two three", 7, {"one two", "three"}},
        {"one   two", 4, {"one", "two"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"Dis\r\nConnect", 0, {"Dis", "Connect"}},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 4, {"\xc3\xa9\xc3\xa9", "\xc3\xa9"}},  // never inside a character
        {"x", 0.5f, {"x"}},  // a character wider than the width still shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(breakLines(c.text, c.width, bytes), c.lines);
    }
}

TEST_F(LabelTest, OutlineGlowAndShadowMakeRoomAroundTheLetters) {
    const float plainW = make("Coins")->getContentSize().width;
    const float plainH = make("Coins")->getContentSize().height;
    Label* outlined = make("Coins");
    outlined->enableOutline(Color4B(226, 56, 1, 255), 3);
    // An outline of 3 is added on both sides, so each dimension grows by 2 * 3 = 6.
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, plainW + 6);
    EXPECT_FLOAT_EQ(outlined->getContentSize().height, plainH + 6);
    Label* shadowed = make("Coins");
    shadowed->enableShadow(Color4B(0, 0, 0, 128), Size(2, -2));
    // The shadow is shifted to one side, so an offset of 2 adds 2 to the width and not 4.
    EXPECT_FLOAT_EQ(shadowed->getContentSize().width, plainW + 2);
    Label* glowing = make("Coins");
    glowing->enableGlow(Color4B::WHITE);
    EXPECT_GT(glowing->getContentSize().width, plainW);
    // Bold thickens a regular face (the bundled face is bold already).
    Label* regular = Label::createWithTTF("Coins", kFallbackFontPath, 32);
    Label* bold = Label::createWithTTF("Coins", kFallbackFontPath, 32);
    // Fatal on purpose, since both pointers are dereferenced below.
    ASSERT_TRUE(regular && bold);
    bold->enableBold();
    // Asks for over ten percent more ink, so that a few changed edge pixels cannot pass for bold.
    EXPECT_GT(inkPixels(bold->getTexture()), inkPixels(regular->getTexture()) * 1.1);
    bold->enableUnderline();
    // One call has to clear both bold and underline and also bring the size back to that of the
    // untouched label.
    bold->disableEffect();
    EXPECT_FALSE(bold->isBold() || bold->isUnderlined());
    EXPECT_EQ(bold->getContentSize(), regular->getContentSize());
}

TEST_F(LabelTest, UnderlineIsOneUnbrokenLineUnderTheWholeText) {
    // Longest run of inked pixels in any row: letters and the gap between words break it up.
    auto longestRow = [](Texture2D* t) {
        int best = 0;
        const int w = t->getPixelsWide();
        for (int y = 0; y < t->getPixelsHigh(); ++y)
            for (int x = 0, run = 0; x < w; ++x) {
                // The run is declared in the inner loop, so it starts at 0 on each row and ink at
                // the end of one row cannot join the start of the next.
                run = t->getPixels()[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] >= 128 ? run + 1 : 0;
                best = std::max(best, run);
            }
        return best;
    };
    Label* plain = make("Coins here");
    Label* underlined = make("Coins here");
    underlined->enableUnderline();
    EXPECT_TRUE(underlined->isUnderlined());
    const auto ink = inkColumns(underlined->getTexture());
    EXPECT_LT(longestRow(plain->getTexture()), (ink.second - ink.first) / 2);
    // The column numbers are inclusive, so the difference is one less than the inked width:
    // columns 5 to 104 are 100 pixels, compared with 99. That leaves one pixel of slack.
    EXPECT_GE(longestRow(underlined->getTexture()), ink.second - ink.first);
}

TEST_F(LabelTest, SystemFontsAndMissingFontsUseTheBundledFont) {
    // Capturing starts before any font is looked up, so the check for an empty log covers all the
    // system font lookups.
    LogCapture log;
    const std::string bundled = resolveSystemFont("");
    ASSERT_FALSE(bundled.empty());
    for (const char* name : {"Helvetica", "", "../ARLRDBD.ttf"}) {
        Label* l = Label::createWithSystemFont("*******", name, 50);
        ASSERT_NE(l, nullptr) << name;
        EXPECT_EQ(l->getFontPath(), bundled) << name;
    }
    // A system font the game ships under its own name is used as such.
    const std::string arial = FileUtils::getInstance().fullPathForFilename("Arial.ttf");
    ASSERT_FALSE(arial.empty());
    EXPECT_EQ(Label::createWithSystemFont("x", "Arial", 20)->getFontPath(), arial);
    // Has to come before the missing file is requested: falling back from a system font name is
    // silent, while a missing font file is logged.
    EXPECT_TRUE(log.lines().empty());

    Label* missing = Label::createWithTTF("text", "NoSuchFont.ttf", 30);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getFontPath(), bundled);
    // Asks for the same missing file a second time. The count below must still be 1, so a label
    // rebuilt often does not fill the log.
    Label::createWithTTF("again", "NoSuchFont.ttf", 30);
    size_t mentions = 0;
    for (const std::string& line : log.lines()) mentions += line.find("NoSuchFont.ttf") != std::string::npos;
    EXPECT_EQ(mentions, 1u);
}

TEST_F(LabelTest, TextIsShownAsItIsNeverAsAFormat) {
    // The escapes put a single backslash and plain quotes in the string. The percent sequences
    // would change or read stray arguments if the text were ever passed as a printf format.
    const std::string text = "100% %s %d %n \\ \"name\"";
    Label* l = make(text);
    EXPECT_EQ(l->getString(), text);
    NodeDescription d;
    l->describe(d);
    EXPECT_TRUE(d.hasText);
    EXPECT_EQ(d.text, text);
    // The description presents a label as text, not as a textured node, although getTexture does
    // return a picture.
    EXPECT_FALSE(d.hasTexture);
    EXPECT_NE(l->getTexture(), nullptr);
}

// Text from other players and the cloud: broken bytes, huge sizes and runaway lengths.
TEST_F(LabelTest, HostileTextAndSizesAreShownSafely) {
    // 0xff and 0xfe cannot occur in UTF-8, and the sequences begun by 0xc3 and 0xe2 are cut short.
    // The label must still measure and draw something.
    Label* broken = make("\xff\xfe\xc3 name \xe2\x82");
    EXPECT_GT(broken->getContentSize().width, 0);
    EXPECT_NE(broken->getTexture(), nullptr);

    Label* huge = make("W", 1e9f);
    // A single line at a requested size of a billion must stay within 1024 units, which holds only
    // if the size is limited before measuring.
    EXPECT_LE(huge->getContentSize().height, 2 * 512);
    Label* zero = make("W", 0);
    EXPECT_GT(zero->getContentSize().width, 0);

    LogCapture log;
    // 3000 wide letters on one line go far past the largest picture side. The picture is cut to
    // fit and a message is logged, and the label still draws with one command.
    Label* runaway = make(std::string(3000, 'W'), 40);
    Texture2D* t = runaway->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_LE(t->getPixelsWide(), kMaxLabelSide);
    EXPECT_TRUE(log.contains("cut"));
    DrawList list;
    runaway->visit(list, AffineTransform::IDENTITY);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(LabelTest, PictureIsMadeOnlyWhenDrawnAndRedoneOnlyAfterAChange) {
    Label* l = make("Next Video : 00:10:00");
    // Creating the label and changing its text do not make a picture, so text replaced before the
    // next frame costs no rasterising.
    EXPECT_EQ(l->getRasterCount(), 0);
    l->setString("Next Video : 00:09:59");
    EXPECT_EQ(l->getRasterCount(), 0);
    DrawList list;
    l->visit(list, AffineTransform::IDENTITY);
    l->visit(list, AffineTransform::IDENTITY);
    EXPECT_EQ(l->getRasterCount(), 1);
    // The list is not cleared between visits, so it holds two commands although the picture was
    // made once.
    ASSERT_EQ(list.size(), 2u);
    // Widths can be fractional, so the texture takes the next whole pixel up.
    EXPECT_EQ(list.commands()[0].texture->getPixelsWide(), int(std::ceil(l->getContentSize().width)));
    l->setString("Next Video : 00:09:59");  // same text: nothing to redo
    l->visit(list, AffineTransform::IDENTITY);
    EXPECT_EQ(l->getRasterCount(), 1);
    // The text colour is part of the pixels, so changing it forces a new picture, unlike the node
    // colour.
    l->setTextColor(Color4B(229, 100, 79, 255));
    l->visit(list, AffineTransform::IDENTITY);
    EXPECT_EQ(l->getRasterCount(), 2);
}

TEST_F(LabelTest, LettersOutlineAndNodeColourLandWhereTheyShould) {
    Label* l = make("HOME", 48);
    l->setTextColor(Color4B(229, 100, 79, 255));
    l->enableOutline(Color4B(255, 255, 255, 255), 3);
    // Makes the picture without a visit. This is the one raster counted at the end of the test.
    Texture2D* t = l->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(hasPixel(t, 229, 100, 79));
    EXPECT_TRUE(hasPixel(t, 255, 255, 255));
    // The node colour tints the whole picture at draw time, not the pixels.
    l->setColor(Color3B(0, 0, 255));
    l->setOpacity(100);
    DrawList list;
    l->visit(list, AffineTransform::IDENTITY);
    ASSERT_EQ(list.size(), 1u);
    // Node colour and opacity travel in the vertices: blue with alpha 100.
    EXPECT_EQ(list.commands()[0].vertices[0].color, Color4B(0, 0, 255, 100));
    EXPECT_EQ(l->getRasterCount(), 1);
}

TEST_F(LabelTest, AlignmentPlacesLinesInsideTheBox) {
    auto inkFor = [](TextHAlignment align) {
        Label* l = Label::createWithTTF("ab", "ARLRDBD.ttf", 30, Size(300, 0), align, TextVAlignment::TOP);
        return inkColumns(l->getTexture());
    };
    const auto left = inkFor(TextHAlignment::LEFT), centre = inkFor(TextHAlignment::CENTER), right = inkFor(TextHAlignment::RIGHT);
    EXPECT_LT(left.first, 10);
    // The midpoint of the outermost ink columns should be half of 300. The tolerance of 6 covers
    // the blank margins that glyphs carry on either side.
    EXPECT_NEAR((centre.first + centre.second) / 2.0, 150, 6);
    EXPECT_GT(right.second, 290);

    // Vertically in a fixed box: the ink moves from the top rows to the bottom rows.
    auto inkRowsFor = [](TextVAlignment align) {
        Label* l = Label::createWithTTF("ab", "ARLRDBD.ttf", 30, Size(100, 200), TextHAlignment::LEFT, align);
        Texture2D* t = l->getTexture();
        int top = t->getPixelsHigh(), bottom = -1;
        for (int y = 0; y < t->getPixelsHigh(); ++y)
            for (int x = 0; x < t->getPixelsWide(); ++x)
                if (t->getPixels()[(size_t(y) * size_t(t->getPixelsWide()) + size_t(x)) * 4 + 3] >= 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return std::make_pair(top, bottom);
    };
    // One line at size 30 should fit in 40 rows, so in a box 200 high its ink ends before row 40
    // at the top and starts after row 160 at the bottom.
    EXPECT_LT(inkRowsFor(TextVAlignment::TOP).second, 40);
    EXPECT_NEAR((inkRowsFor(TextVAlignment::CENTER).first + inkRowsFor(TextVAlignment::CENTER).second) / 2.0, 100, 10);
    EXPECT_GT(inkRowsFor(TextVAlignment::BOTTOM).first, 160);
}

TEST_F(LabelTest, EmptyLabelHasNoSizeAndDrawsNothing) {
    Label* l = Label::create();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    DrawList list;
    l->visit(list, AffineTransform::IDENTITY);
    EXPECT_EQ(list.size(), 0u);
    l->setString("shown");
    EXPECT_GT(l->getContentSize().width, 0);
    // Clearing the text must take the size back to zero and not keep that of "shown".
    l->setString("");
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
}

}  // namespace
