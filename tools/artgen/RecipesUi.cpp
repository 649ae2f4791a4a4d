// Panels, plates, buttons, icon buttons and captions: the pieces of every
// screen. A button always carries its caption, so a screenshot says what it does.
#include <cmath>
#include <sstream>

#include "Palette.h"
#include "Recipes.h"

namespace artgen {

namespace {

// Paints the reusable pieces of the interface, such as panels, buttons, round icons, captions,
// ribbons and selection marks. Each recipe reads colours, sizes and texts from its manifest item,
// falls back to defaults for those left out, and paints in layers from back to front. Colours go
// through one shared lookup that accepts a player number or a palette name. The panel and button
// painters take plain values instead of an item, so other recipes can use them too. Layout numbers
// in the panel recipe depend on those in the shared panel painter and must change with them.
Box whole(const Image& img, float inset = 0) {
    return {inset, inset, img.width() - inset, img.height() - inset};
}

// A negative outline width asks for the usual one, a twelfth of the size but at least 1: size 30
// gives 2.5. Zero is a real value and means no outline, which the panel and plate texts use.
TextStyle captionStyle(float size, Color color = rgb(255, 255, 255), Color outline = rgb(40, 30, 30),
                       float outlineWidth = -1) {
    TextStyle s;
    s.size = size;
    s.color = color;
    s.outlineColor = outline;
    s.outline = outlineWidth >= 0 ? outlineWidth : std::max(1.0f, size / 12);
    return s;
}

void panel(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const Color fill = colourArg(item, "fill", palette::kCream);
    const Color border = colourArg(item, "border", palette::kBrown);
    // The presence of the argument selects this mode, and its value is the panel's size, written
    // like "600x400". This branch returns early, so the coin art and the "texty" setting apply to
    // the plain panel alone.
    if (item.args.count("veil")) {
        // A window-sized picture: the screen behind dimmed, and the panel of the given size in
        // its middle, with the text under its title.
        const std::string size = item.arg("veil");
        // Without an "x" the first part is the whole string, and npos + 1 wraps to 0 for the
        // second, so a single number gives a square. Text that does not start with a number makes
        // std::stof throw.
        const float w = std::stof(size.substr(0, size.find('x'))), h = std::stof(size.substr(size.find('x') + 1));
        fillRoundRect(img, whole(img), 0, rgb(0, 0, 0, 150));
        const Box box{(img.width() - w) / 2, (img.height() - h) / 2, (img.width() + w) / 2, (img.height() + h) / 2};
        drawPanel(img, box, fill, border, item.arg("title"), ctx, item.floatArg("radius", -1));
        // Repeats the title band's geometry from drawPanel: 15 down to the band (its rim of 9 plus
        // 6), the band's height, then 24 of air. A panel 400 high gives 15 + 60 + 24 = 99; one 300
        // high gives 15 + 48 + 24 = 87.
        const float bandBottom = 15 + std::min(60.0f, h * 0.16f) + 24;
        ctx.text.draw(img, item.arg("text"), {img.width() * 0.5f, box.y0 + bandBottom}, {0.5f, 0.0f},
                      captionStyle(30, palette::kAccent, rgb(255, 255, 255), 0), w * 0.84f, h * 0.8f - bandBottom);
        return;
    }
    // A radius of -1 leaves the choice to drawPanel, which derives one from the height.
    drawPanel(img, whole(img), fill, border, item.arg("title"), ctx, item.floatArg("radius", -1));
    if (item.arg("art") == "coins") {
        // A heap of coins filling the panel's middle, between its text and its lower rows.
        const float w = static_cast<float>(img.width()), cx = w / 2, base = img.height() * item.floatArg("arty", 0.66f);
        const float r = w * 0.05f;
        // The rows hold 6, 5, 4, 3 and 2 coins from the bottom up. Subtracting (count - 1) / 2
        // centres each row, and the steps of 1.7 r across and 1.25 r up are less than a coin's
        // width, so the coins overlap like a heap.
        for (int row = 0; row < 5; ++row) {
            const int count = 6 - row;
            for (int k = 0; k < count; ++k) {
                const float x = cx + (k - (count - 1) / 2.0f) * r * 1.7f;
                drawCoin(img, {x, base - row * r * 1.25f}, r, 0);
            }
        }
        // The large coin comes last so that it lies in front of the top row.
        drawCoin(img, {cx, base - 5 * r * 1.25f - r * 0.3f}, r * 1.5f, 0.1f);
        for (const Vec2 spark : {Vec2{cx - r * 4.2f, base - r * 5}, Vec2{cx + r * 4.4f, base - r * 2.6f}})
            fillPolygon(img, starPoints(spark, r * 0.9f, r * 0.22f, 4), rgb(255, 240, 170));
    }
    const std::string text = item.arg("text");
    if (!text.empty()) {
        // Below the title band when there is one (see drawPanel).
        const float bandBottom = 15 + std::min(60.0f, img.height() * 0.16f) + 24;
        const float top = item.arg("title").empty() ? 0.1f : bandBottom / img.height();
        // The item can move the text down but not up into the title. In a panel 600 high with a
        // title, top is 99 / 600 = 0.165: a "texty" of 0.1 is raised to that, while 0.3 is kept.
        // The text's height limit shrinks with y so that it ends by 90% of the panel.
        const float y = std::max(item.floatArg("texty", 0.0f), top);
        ctx.text.draw(img, text, {img.width() * 0.5f, img.height() * y}, {0.5f, 0.0f},
                      captionStyle(30, palette::kAccent, rgb(255, 255, 255), 0), img.width() * 0.84f,
                      img.height() * (0.9f - y));
    }
}

void plate(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const Color fill = colourArg(item, "fill", palette::kCream);
    const float radius = item.floatArg("radius", 16);
    fillRoundRect(img, whole(img), radius, fill);
    if (item.args.count("footer")) {
        // A darker strip along the bottom, for a light caption the screen writes there.
        const Box box = whole(img);
        const float top = img.height() * (1 - item.floatArg("footerheight", 0.3f));
        const Color footer = colourArg(item, "footer", palette::kBrown);
        // The larger of two distances is the overlap of two shapes, here the rounded plate and
        // everything below top. The strip therefore follows the plate's round lower corners. With
        // a height of 100 and the default share, top is 70, and a point at y = 60 gets at least 10
        // and stays outside.
        img.fillShape(box, [=](float x, float y) { return std::max(sdRoundBox({x, y}, box, radius), top - y); }, footer);
    }
    if (item.args.count("border")) {
        // The border comes after the footer so that it stays whole along the bottom. Its default
        // width is 5% of the height but at least 2.
        const float width = item.floatArg("borderwidth", std::max(2.0f, img.height() * 0.05f));
        strokeRoundRect(img, whole(img), radius, width, colourArg(item, "border", palette::kBrown));
    }
    const std::string text = item.arg("text");
    if (!text.empty()) {
        const float size = item.floatArg("textsize", img.height() * 0.36f);
        ctx.text.draw(img, text, {img.width() * 0.5f, img.height() * item.floatArg("texty", 0.5f)}, {0.5f, 0.5f},
                      captionStyle(size, colourArg(item, "textcolour", rgb(255, 255, 255)), rgb(0, 0, 0), 0),
                      img.width() * 0.9f, img.height() * 0.9f);
    }
}

void button(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float h = static_cast<float>(img.height());
    // The item can move the caption aside, for instance to leave room for something at one end.
    // drawButton then narrows the text to suit the new place.
    const Vec2 at{img.width() * item.floatArg("textx", 0.5f), h * item.floatArg("texty", 0.5f)};
    drawButton(img, whole(img, 1), colourArg(item, "colour", palette::kAccent), item.arg("caption"),
               item.arg("subcaption"), at, item.floatArg("textsize", 0), ctx);
    if (item.args.count("strip")) {
        // A cream strip across the lower part, for a coloured line the screen writes there.
        const float w = static_cast<float>(img.width()), top = h * item.floatArg("strip", 0.6f);
        // Drawn over the finished button, the strip ends 7 units above the lower edge, and half
        // its height is the corner radius. For a height of 100 and the default 0.6 it runs from 60
        // to 93 with a radius of 16.5.
        fillRoundRect(img, {w * 0.12f, top, w * 0.88f, h - 7}, (h - 7 - top) / 2, rgb(255, 250, 238));
    }
}

void icon(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float s = static_cast<float>(std::min(img.width(), img.height()));
    const Vec2 c{img.width() * 0.5f, img.height() * 0.5f};
    glossyCircle(img, c, s * 0.48f, colourArg(item, "colour", palette::kAccent));
    const std::string glyph = item.arg("glyph", "none");
    const std::string caption = item.arg("caption");
    const Color white = rgb(255, 255, 255);
    // There are three layouts: a caption alone when no glyph is named, a large glyph alone when
    // the caption is empty, and otherwise a smaller glyph above the caption.
    if (glyph == "none") {
        ctx.text.draw(img, caption, c, {0.5f, 0.5f}, captionStyle(item.floatArg("textsize", s * 0.26f)), s * 0.8f, s * 0.7f);
        return;
    }
    if (caption.empty()) {
        drawGlyph(img, glyph, c, s * 0.62f, white);
        return;
    }
    // A caption that would shrink on one line takes two; small icons keep a readable size.
    const TextStyle style = captionStyle(std::max(s * 0.19f, 14.0f));
    std::string text = caption;
    const size_t space = text.find(' ');
    // The first space alone becomes a line break, so "PLAY WITH FRIENDS" splits into "PLAY" and
    // "WITH FRIENDS". A caption without a space stays on one line and is shrunk by the width limit
    // below. A break already in the caption also counts as two lines.
    if (space != std::string::npos && ctx.text.measure(text, style).x > s * 0.8f) text[space] = '\n';
    const bool twoLines = text.find('\n') != std::string::npos;
    drawGlyph(img, glyph, {c.x, c.y - s * (twoLines ? 0.17f : 0.1f)}, s * (twoLines ? 0.4f : 0.46f), white);
    // No wider than the circle where the caption sits, less a little air on each side.
    const float dy = s * (twoLines ? 0.22f : 0.26f), r = s * 0.48f;
    // This is the circle's width at the caption's height, by Pythagoras, less 8. With s = 100 and
    // two lines, r = 48 and dy = 22 give 2 x 42.7 - 8, about 77, which is tighter than the other
    // limit of 86. The inner maximum keeps the square root from a negative number.
    const float chord = 2 * std::sqrt(std::max(0.0f, r * r - dy * dy)) - 8;
    ctx.text.draw(img, text, {c.x, c.y + dy}, {0.5f, 0.5f}, style, std::min(s * 0.86f, chord),
                  s * (twoLines ? 0.42f : 0.26f));
}

void label(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    TextStyle s = captionStyle(item.floatArg("size", img.height() * 0.7f), colourArg(item, "colour", rgb(255, 255, 255)),
                               colourArg(item, "outline", rgb(40, 30, 30)));
    // Replaces the outline that captionStyle worked out with a heavier one, a tenth of the size
    // and at least 2, since a label has no plate of its own behind it.
    s.outline = std::max(2.0f, s.size / 10);
    s.shadow = true;
    ctx.text.draw(img, item.arg("text"), {img.width() * 0.5f, img.height() * 0.5f}, {0.5f, 0.5f}, s,
                  img.width() - 4.0f, img.height() - 2.0f);
}

void dim(Image& img, const ManifestItem& item, RecipeContext&) {
    img.clear(rgb(0, 0, 0, item.intArg("alpha", 160)));
}

// A banner; with top= (a share of the height) it hangs in the picture's lower part, so that
// a title placed above a panel reaches down over the panel's edge.
void ribbon(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width());
    // From here on h is the height left below y0, and all the shapes scale with it. A picture 200
    // high with top = 0.4 starts the banner at 80 and gives it 120.
    const float y0 = img.height() * item.floatArg("top", 0.0f), h = img.height() - y0;
    const Color c = colourArg(item, "colour", palette::kAccent);
    // The darker tails go on first, with a notch cut into each end. The notches reach inwards to
    // 0.3 h, exactly where the front piece begins, so the front covers the join.
    fillPolygon(img, {{0, y0 + h * 0.15f}, {w, y0 + h * 0.15f}, {w - h * 0.3f, y0 + h * 0.5f}, {w, y0 + h * 0.85f},
                      {0, y0 + h * 0.85f}, {h * 0.3f, y0 + h * 0.5f}}, darker(c, 0.35f));
    glossyRoundRect(img, {h * 0.3f, y0, w - h * 0.3f, y0 + h}, h * 0.2f, c);
    ctx.text.draw(img, item.arg("caption"), {w * 0.5f, y0 + h * 0.5f}, {0.5f, 0.5f}, captionStyle(h * 0.45f), w - h, h);
}

void divider(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const Color white = rgb(255, 255, 255, 220);
    line(img, {10, h / 2}, {w * 0.36f, h / 2}, 4, white);
    line(img, {w * 0.64f, h / 2}, {w - 10, h / 2}, 4, white);
    // The lines leave a gap from 36% to 64% of the width. The caption is limited to 25%, so it
    // cannot touch them.
    ctx.text.draw(img, item.arg("caption"), {w / 2, h / 2}, {0.5f, 0.5f}, captionStyle(h * 0.6f), w * 0.25f, h);
}

void badge(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float s = static_cast<float>(std::min(img.width(), img.height()));
    const Vec2 c{img.width() * 0.5f, img.height() * 0.5f};
    // The white disc is slightly larger than the coloured one and remains visible as a rim.
    fillCircle(img, c, s * 0.49f, rgb(255, 255, 255));
    glossyCircle(img, c, s * 0.43f, colourArg(item, "colour", palette::kAccent));
    if (!item.arg("text").empty()) {
        ctx.text.draw(img, item.arg("text"), c, {0.5f, 0.5f}, captionStyle(s * 0.42f), s * 0.8f, s * 0.8f);
    }
}

void dot(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(std::min(img.width(), img.height()));
    glossyCircle(img, {img.width() * 0.5f, img.height() * 0.5f}, s * 0.46f, colourArg(item, "colour", palette::kAccent));
}

void star(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(std::min(img.width(), img.height()));
    const Vec2 c{img.width() * 0.5f, img.height() * 0.53f};
    const Color col = colourArg(item, "colour", palette::kGold);
    // Three stars on top of one another: a dark one that shows as an edge, the main colour, and a
    // small light one shifted up and left as a highlight.
    drawStar(img, c, s * 0.5f, darker(col, 0.4f));
    drawStar(img, c, s * 0.42f, col);
    drawStar(img, {c.x - s * 0.04f, c.y - s * 0.05f}, s * 0.2f, lighter(col, 0.45f));
}

void bar(Image& img, const ManifestItem& item, RecipeContext&) {
    const float h = static_cast<float>(img.height());
    fillRoundRect(img, whole(img), h / 2, rgb(40, 30, 30, 200));
    // Insetting the box by 3 and reducing the radius by 3 keeps the dark edge equally wide round
    // the ends: a height of 30 gives radii of 15 and 12.
    glossyRoundRect(img, whole(img, 3), h / 2 - 3, colourArg(item, "colour", palette::kAccent));
}

void checkbox(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    fillRoundRect(img, whole(img, 1), s * 0.2f, rgb(255, 255, 255));
    strokeRoundRect(img, whole(img, 1), s * 0.2f, s * 0.1f, palette::kBrown);
    if (item.intArg("checked")) drawGlyph(img, "check", {s / 2, s / 2}, s * 0.85f, rgb(40, 170, 60));
}

void tick(Image& img, const ManifestItem&, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    glossyCircle(img, {s / 2, s / 2}, s * 0.48f, rgb(50, 175, 60));
    drawGlyph(img, "check", {s / 2, s / 2}, s * 0.75f, rgb(255, 255, 255));
}

void arrow(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const Color col = colourArg(item, "colour", palette::kAccent);
    std::vector<Vec2> pts;
    // Any direction other than "down", including none, gives an arrow with a shaft pointing right.
    // The downward one is a plain triangle.
    if (item.arg("direction") == "down") {
        pts = {{w * 0.12f, h * 0.28f}, {w * 0.88f, h * 0.28f}, {w * 0.5f, h * 0.8f}};
    } else {
        pts = {{0, h * 0.3f}, {w * 0.55f, h * 0.3f}, {w * 0.55f, 0}, {w, h * 0.5f}, {w * 0.55f, h}, {w * 0.55f, h * 0.7f},
               {0, h * 0.7f}};
    }
    std::vector<Vec2> shadow = pts;
    // The shadow is the same outline moved 2 units down. It must be painted before the arrow, or
    // it would darken it.
    for (Vec2& p : shadow) p = p + Vec2{0, 2};
    fillPolygon(img, shadow, rgb(0, 0, 0, 120));
    fillPolygon(img, pts, col);
}

// A colour chooser tile; the chosen one is lit, ringed and ticked.
void colourTile(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    const Color c = palette::player(item.intArg("colour"));
    const bool selected = item.intArg("selected") != 0;
    if (selected) fillRoundRect(img, whole(img), s * 0.24f, rgb(255, 240, 120));
    // A chosen tile is inset by 6 instead of 3, so the yellow base painted just before shows as a
    // ring round it.
    glossyRoundRect(img, whole(img, selected ? 6.0f : 3.0f), s * 0.2f, c);
    if (selected) {
        fillCircle(img, {s * 0.5f, s * 0.5f}, s * 0.24f, rgb(255, 255, 255, 230));
        drawGlyph(img, "check", {s * 0.5f, s * 0.5f}, s * 0.38f, darker(c, 0.2f));
    }
}

// Player-count button: the count in large figures with a row of little people.
void countButton(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float s = static_cast<float>(img.width());
    const bool selected = item.intArg("selected") != 0;
    const int count = item.intArg("count", 2);
    if (selected) fillRoundRect(img, whole(img), s * 0.22f, rgb(255, 230, 90));
    // As with the colour tiles, a larger inset for the chosen button lets the yellow base show as
    // a border, and the button itself also turns from violet to orange.
    glossyRoundRect(img, whole(img, selected ? 5.0f : 2.0f), s * 0.2f, selected ? rgb(240, 130, 30) : rgb(110, 90, 160));
    ctx.text.draw(img, std::to_string(count), {s * 0.5f, s * 0.42f}, {0.5f, 0.5f}, captionStyle(s * 0.5f), s * 0.8f, s * 0.6f);
    ctx.text.draw(img, "PLAYERS", {s * 0.5f, s * 0.8f}, {0.5f, 0.5f}, captionStyle(s * 0.15f), s * 0.8f, s * 0.2f);
}

void selectRing(Image& img, const ManifestItem&, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    img.fillShape({0, 0, w, h}, [=](float x, float y) {
        // The absolute distance to the ellipse, less 5% of the width, leaves a band along the
        // outline. The middle stays unpainted, so what lies under the ring can be seen through it.
        return std::fabs(sdEllipse({x, y}, {w / 2, h / 2}, w * 0.44f, h * 0.44f)) - w * 0.05f;
    }, rgb(255, 220, 40));
    drawGlyph(img, "check", {w * 0.8f, h * 0.82f}, w * 0.34f, rgb(40, 170, 60));
}

}  // namespace

// An empty or absent value gives the fallback, digits alone name a player, and anything else is
// looked up as a palette name. "3" means player 3, while "-1" contains a sign and is treated as a
// name. An unknown name quietly gives the fallback, so a misspelt colour shows up only in the
// picture.
Color colourArg(const ManifestItem& item, const std::string& key, Color fallback) {
    Color c = fallback;
    const std::string value = item.arg(key);
    if (value.empty()) return fallback;
    if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
        return palette::player(std::atoi(value.c_str()));
    }
    return palette::named(value, c) ? c : fallback;
}

void drawPanel(Image& img, Box box, Color fill, Color border, const std::string& title, RecipeContext& ctx,
               float radius) {
    const float h = box.y1 - box.y0;
    const float rim = 9;
    // A negative radius means 12% of the height, at most 34: a height of 200 gives 24. A radius
    // passed in is raised to at least 15, because the inner shapes use radius - 9 and radius - 13
    // and need something left.
    radius = radius < 0 ? std::min(34.0f, h * 0.12f) : std::max(radius, rim + 6);
    // The shadow lies inside the given box, and the frame gives up 4 units on the right and 8 at
    // the bottom for it. The visible panel is therefore a little smaller than the box.
    fillRoundRect(img, {box.x0 + 4, box.y0 + 8, box.x1, box.y1}, radius, rgb(0, 0, 0, 70));
    const Box frame{box.x0, box.y0, box.x1 - 4, box.y1 - 8};
    fillRoundRect(img, frame, radius, border);
    const Box inner{frame.x0 + rim, frame.y0 + rim, frame.x1 - rim, frame.y1 - rim};
    gradientRoundRect(img, inner, radius - rim, lighter(fill, 0.3f), fill);
    strokeRoundRect(img, {inner.x0 + 6, inner.y0 + 6, inner.x1 - 6, inner.y1 - 6}, radius - rim - 4, 2,
                    withAlpha(border, 90));
    if (title.empty()) return;
    // The band takes 16% of the height, at most 60, and starts 15 below the box's top. The panel
    // recipe repeats these numbers to place its text under the title.
    const float band = std::min(60.0f, h * 0.16f);
    const Box head{inner.x0 + 24, inner.y0 + 6, inner.x1 - 24, inner.y0 + 6 + band};
    glossyRoundRect(img, head, band * 0.45f, palette::kAccent);
    TextStyle s;
    s.size = band * 0.56f;
    s.outline = 2;
    s.outlineColor = darker(palette::kAccent, 0.55f);
    ctx.text.draw(img, title, {(head.x0 + head.x1) / 2, (head.y0 + head.y1) / 2}, {0.5f, 0.5f}, s,
                  head.x1 - head.x0 - 20, band);
}

void drawButton(Image& img, Box box, Color base, const std::string& caption, const std::string& subcaption,
                Vec2 captionAt, float textSize, RecipeContext& ctx) {
    const float h = box.y1 - box.y0, w = box.x1 - box.x0;
    glossyRoundRect(img, box, h * 0.38f, base);
    // Without a caption the function stops here, so a subcaption given alone is not drawn.
    if (caption.empty()) return;
    const bool two = !subcaption.empty();
    TextStyle s;
    // A text size of zero or less asks for one taken from the height: for a button 100 high, 46
    // with one line and 38 with two.
    s.size = textSize > 0 ? textSize : h * (two ? 0.38f : 0.46f);
    s.outline = std::max(1.5f, s.size / 12);
    s.outlineColor = darker(base, 0.6f);
    // The text is centred on captionAt, so the nearer side limits it: twice that distance, less
    // 0.4 h for the round ends. In a box from 0 to 300 that is 80 high, with the caption at x =
    // 180, this gives 2 x 120 - 32 = 208.
    const float room = 2 * std::min(captionAt.x - box.x0, box.x1 - captionAt.x) - h * 0.4f;
    // With two lines the heights are fixed at 36% and 74% of the button, and captionAt.y is
    // ignored; its x still applies to both.
    ctx.text.draw(img, caption, {captionAt.x, two ? box.y0 + h * 0.36f : captionAt.y}, {0.5f, 0.5f}, s,
                  std::min(room, w - h * 0.4f), h * (two ? 0.5f : 0.8f));
    if (two) {
        // The copy keeps the outline colour, and the smaller letters then get a thinner outline.
        TextStyle sub = s;
        sub.size = h * 0.22f;
        sub.outline = 1;
        ctx.text.draw(img, subcaption, {captionAt.x, box.y0 + h * 0.74f}, {0.5f, 0.5f}, sub, w - h * 0.4f, h * 0.3f);
    }
}

// Keys are the names an item's recipe is found by, so renaming one here breaks the items that use
// it. The recipes are private to this unit, whereas colourArg, drawPanel and drawButton stand
// outside the unnamed namespace because other recipes call them; dailyBonus, for one, uses
// drawPanel.
void addUiRecipes(RecipeTable& t) {
    t["panel"] = panel;
    t["plate"] = plate;
    t["button"] = button;
    t["icon"] = icon;
    t["label"] = label;
    t["dim"] = dim;
    t["ribbon"] = ribbon;
    t["divider"] = divider;
    t["badge"] = badge;
    t["dot"] = dot;
    t["star"] = star;
    t["bar"] = bar;
    t["checkbox"] = checkbox;
    t["tick"] = tick;
    t["arrow"] = arrow;
    t["colourtile"] = colourTile;
    t["countbutton"] = countButton;
    t["selectring"] = selectRing;
}

}  // namespace artgen
