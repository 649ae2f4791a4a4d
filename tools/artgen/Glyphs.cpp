// Simple vector symbols for icon buttons, drawn in a square of side size.
#include <cmath>

#include "Recipes.h"

namespace artgen {

namespace {

constexpr float kPi = 3.14159265f;

// Turns offsets measured in fractions of the side s into picture points around the centre c.
// Negative y goes towards the top, so c = (50, 50), s = 100 and offset (0, -0.45) give (50, 5).
// Keeping offsets within 0.5 either way keeps a symbol inside its square.
Vec2 at(Vec2 c, float s, float x, float y) { return {c.x + x * s, c.y + y * s}; }

void gear(Image& img, Vec2 c, float s, Color col) {
    std::vector<Vec2> teeth;
    const int n = 8;
    for (int i = 0; i < n * 4; ++i) {
        const float a = i * 2 * kPi / (n * 4);
        // The 32 points are 11.25 degrees apart. Out of each four, the first two lie on the outer
        // radius and the other two on the inner one, which gives eight blunt teeth with flat
        // valleys between them.
        const float r = (i % 4 < 2 ? 0.46f : 0.34f) * s;
        teeth.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    fillPolygon(img, teeth, col);
    // The hub is a dark overlay with alpha 90, not a hole, so it has to come after the teeth;
    // painted first, it would lie under the polygon.
    img.fillShape({c.x - s, c.y - s, c.x + s, c.y + s},
                  [=](float x, float y) { return sdCircle({x, y}, c, 0.14f * s); },
                  [](float, float) { return rgb(0, 0, 0, 90); });
}

void house(Image& img, Vec2 c, float s, Color col) {
    fillPolygon(img, {at(c, s, 0, -0.45f), at(c, s, 0.48f, 0.02f), at(c, s, -0.48f, 0.02f)}, col);
    // The walls start at -0.05, above the roof's lower edge at 0.02. This overlap keeps a seam
    // from showing between the two shapes.
    fillRoundRect(img, {c.x - 0.32f * s, c.y - 0.05f * s, c.x + 0.32f * s, c.y + 0.42f * s}, 0.04f * s, col);
    fillRoundRect(img, {c.x - 0.09f * s, c.y + 0.12f * s, c.x + 0.09f * s, c.y + 0.42f * s}, 0.03f * s,
                  rgb(0, 0, 0, 110));
}

void speaker(Image& img, Vec2 c, float s, Color col, bool waves) {
    fillRoundRect(img, {c.x - 0.42f * s, c.y - 0.14f * s, c.x - 0.2f * s, c.y + 0.14f * s}, 0.03f * s, col);
    fillPolygon(img, {at(c, s, -0.24f, -0.14f), at(c, s, 0.04f, -0.38f), at(c, s, 0.04f, 0.38f), at(c, s, -0.24f, 0.14f)},
                col);
    if (!waves) return;
    for (int k = 0; k < 2; ++k) {
        // The two arcs have radii of 0.2 and 0.36 of s, both centred on the wide end of the cone.
        const float r = (0.2f + 0.16f * k) * s;
        const Vec2 o = at(c, s, 0.04f, 0);
        img.fillShape({o.x, o.y - r - s * 0.05f, o.x + r + s * 0.05f, o.y + r + s * 0.05f}, [=](float x, float y) {
            const float d = std::fabs(sdCircle({x, y}, o, r)) - 0.035f * s;
            const float a = std::atan2(y - o.y, x - o.x);
            // Taking the absolute circle distance leaves a band 0.07 of s thick. Points more than
            // 0.8 radians (about 46 degrees) from the rightward axis get a large positive
            // distance, which counts as far outside, so only the right-hand arc remains. That is
            // why the box can start at o.x.
            return std::fabs(a) < 0.8f ? d : 1e3f;
        }, col);
    }
}

// The width is a fraction of s, not pixels, so the strokes keep their proportions when a caller
// passes a smaller side.
void cross(Image& img, Vec2 c, float s, Color col, float width = 0.14f) {
    line(img, at(c, s, -0.3f, -0.3f), at(c, s, 0.3f, 0.3f), width * s, col);
    line(img, at(c, s, 0.3f, -0.3f), at(c, s, -0.3f, 0.3f), width * s, col);
}

void person(Image& img, Vec2 c, float s, Color col) {
    fillCircle(img, at(c, s, -0.1f, -0.18f), 0.17f * s, col);
    img.fillShape({c.x - 0.5f * s, c.y, c.x + 0.3f * s, c.y + 0.45f * s}, [=](float x, float y) {
        return std::max(sdEllipse({x, y}, at(c, s, -0.1f, 0.36f), 0.34f * s, 0.3f * s), c.y + 0.4f * s - y);
    }, col);
}

}  // namespace

// An inner radius of 0.45 times the outer one sets how deep the notches between the five spikes
// are.
void drawStar(Image& img, Vec2 centre, float radius, Color color) {
    fillPolygon(img, starPoints(centre, radius, radius * 0.45f, 5), color);
}

// Picks the symbol by exact, case-sensitive name. A name that matches no branch leaves the picture
// untouched and reports nothing, so a misspelt name shows up only as an empty icon.
void drawGlyph(Image& img, const std::string& glyph, Vec2 c, float s, Color col) {
    const float w = 0.12f * s;
    if (glyph == "gear") {
        gear(img, c, s, col);
    } else if (glyph == "home") {
        house(img, c, s, col);
    } else if (glyph == "sound") {
        speaker(img, c, s, col, true);
    } else if (glyph == "soundoff") {
        speaker(img, c, s, col, false);
        // The cross gets half the side, so its width factor of 0.24 comes to 0.12 of the full
        // side. With s = 100 its centre lines run from 15 to 45 right of the centre, clear of the
        // cone that ends at 4.
        cross(img, at(c, s, 0.3f, 0), s * 0.5f, col, 0.24f);
    } else if (glyph == "music" || glyph == "musicoff") {
        fillEllipse(img, at(c, s, -0.2f, 0.28f), 0.15f * s, 0.11f * s, col);
        fillEllipse(img, at(c, s, 0.24f, 0.2f), 0.15f * s, 0.11f * s, col);
        // Each stem stands just inside the right rim of its note head: the first head ends at
        // -0.05 and its stem is centred on -0.07.
        line(img, at(c, s, -0.07f, 0.28f), at(c, s, -0.07f, -0.32f), 0.07f * s, col);
        line(img, at(c, s, 0.37f, 0.2f), at(c, s, 0.37f, -0.4f), 0.07f * s, col);
        line(img, at(c, s, -0.07f, -0.3f), at(c, s, 0.37f, -0.4f), 0.12f * s, col);
        // The slash ignores col and is always red. It comes last so that it lies over the notes.
        if (glyph == "musicoff") line(img, at(c, s, -0.42f, -0.42f), at(c, s, 0.42f, 0.42f), 0.09f * s, rgb(200, 30, 30));
    } else if (glyph == "share") {
        const Vec2 a = at(c, s, 0.25f, -0.28f), b = at(c, s, -0.25f, 0), d = at(c, s, 0.25f, 0.28f);
        line(img, a, b, 0.07f * s, col);
        line(img, d, b, 0.07f * s, col);
        // The discs follow the lines so that they cover the line ends.
        for (Vec2 p : {a, b, d}) fillCircle(img, p, 0.13f * s, col);
    } else if (glyph == "retry") {
        const float r = 0.3f * s;
        img.fillShape({c.x - s, c.y - s, c.x + s, c.y + s}, [=](float x, float y) {
            // With y growing downwards, negative angles are in the upper half. The gap from -1.2
            // to -0.3 therefore opens at the upper right, about 69 to 17 degrees above the
            // horizontal.
            const float a = std::atan2(y - c.y, x - c.x);
            const float d = std::fabs(sdCircle({x, y}, c, r)) - 0.06f * s;
            return (a > -1.2f && a < -0.3f) ? 1e3f : d;
        }, col);
        const Vec2 tip{c.x + r * std::cos(-0.3f), c.y + r * std::sin(-0.3f)};
        fillPolygon(img, {{tip.x - 0.16f * s, tip.y - 0.02f * s}, {tip.x + 0.16f * s, tip.y - 0.02f * s},
                          {tip.x, tip.y + 0.18f * s}}, col);
    } else if (glyph == "menu") {
        // Bars 0.12 of s thick at a pitch of 0.22 leave gaps of 0.1.
        for (int i = -1; i <= 1; ++i) line(img, at(c, s, -0.3f, 0.22f * i), at(c, s, 0.3f, 0.22f * i), w, col);
    } else if (glyph == "back") {
        fillPolygon(img, {at(c, s, -0.38f, 0), at(c, s, 0.02f, -0.34f), at(c, s, 0.02f, 0.34f)}, col);
        // The shaft begins at -0.05, inside the head that ends at 0.02, so the two join without a
        // gap.
        fillRoundRect(img, {c.x - 0.05f * s, c.y - 0.12f * s, c.x + 0.38f * s, c.y + 0.12f * s}, 0.03f * s, col);
    } else if (glyph == "check") {
        polyline(img, {at(c, s, -0.32f, 0.02f), at(c, s, -0.08f, 0.26f), at(c, s, 0.34f, -0.26f)}, 0.15f * s, col);
    } else if (glyph == "cross") {
        cross(img, c, s, col, 0.15f);
    } else if (glyph == "removeperson" || glyph == "addperson") {
        person(img, at(c, s, -0.05f, 0), s, col);
        line(img, at(c, s, 0.16f, -0.05f), at(c, s, 0.46f, -0.05f), 0.1f * s, col);
        // The upright is centred on (0.31, -0.05), the middle of the bar above, which turns the
        // minus into an even plus.
        if (glyph == "addperson") line(img, at(c, s, 0.31f, -0.2f), at(c, s, 0.31f, 0.1f), 0.1f * s, col);
    } else if (glyph == "ladder") {
        line(img, at(c, s, -0.2f, -0.42f), at(c, s, -0.2f, 0.42f), 0.08f * s, col);
        line(img, at(c, s, 0.2f, -0.42f), at(c, s, 0.2f, 0.42f), 0.08f * s, col);
        for (int i = 0; i < 4; ++i) {
            // Rungs fall at -0.3, -0.1, 0.1 and 0.3, inside the rails that run from -0.42 to 0.42.
            const float y = -0.3f + 0.2f * i;
            line(img, at(c, s, -0.2f, y), at(c, s, 0.2f, y), 0.06f * s, col);
        }
        polyline(img, {at(c, s, -0.45f, 0.35f), at(c, s, -0.3f, 0.1f), at(c, s, -0.45f, -0.1f), at(c, s, -0.3f, -0.3f)},
                 0.08f * s, rgb(60, 200, 80));
    } else if (glyph == "dice") {
        drawDiceFace(img, {c.x - 0.36f * s, c.y - 0.36f * s, c.x + 0.36f * s, c.y + 0.36f * s}, col, 5);
    } else if (glyph == "star") {
        drawStar(img, c, 0.45f * s, col);
    } else if (glyph == "heart") {
        fillCircle(img, at(c, s, -0.17f, -0.1f), 0.2f * s, col);
        fillCircle(img, at(c, s, 0.17f, -0.1f), 0.2f * s, col);
        // The triangle's top corners at 0.36 nearly meet the circles' outlines, which are about
        // 0.35 from the axis at that height, so the sides run on smoothly.
        fillPolygon(img, {at(c, s, -0.36f, -0.02f), at(c, s, 0.36f, -0.02f), at(c, s, 0, 0.4f)}, col);
    } else if (glyph == "globe") {
        ring(img, c, 0.38f * s, 0.07f * s, col);
        img.fillShape({c.x - s, c.y - s, c.x + s, c.y + s}, [=](float x, float y) {
            // The absolute distance turns the ellipse into an outline 0.07 of s thick, the same as
            // the ring, which it meets at top and bottom.
            return std::fabs(sdEllipse({x, y}, c, 0.16f * s, 0.38f * s)) - 0.035f * s;
        }, col);
        line(img, at(c, s, -0.38f, 0), at(c, s, 0.38f, 0), 0.06f * s, col);
    } else if (glyph == "grid") {
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                // Tiles start at -0.36 and 0.04 and are 0.32 wide, so they end at -0.04 and 0.36:
                // a gap of 0.08, centred on c.
                const float x = -0.36f + 0.4f * i, y = -0.36f + 0.4f * j;
                fillRoundRect(img, {c.x + x * s, c.y + y * s, c.x + (x + 0.32f) * s, c.y + (y + 0.32f) * s}, 0.06f * s, col);
            }
        }
    } else if (glyph == "plus" || glyph == "minus") {
        line(img, at(c, s, -0.3f, 0), at(c, s, 0.3f, 0), 0.16f * s, col);
        if (glyph == "plus") line(img, at(c, s, 0, -0.3f), at(c, s, 0, 0.3f), 0.16f * s, col);
    } else if (glyph == "play") {
        fillPolygon(img, {at(c, s, -0.2f, -0.3f), at(c, s, 0.32f, 0), at(c, s, -0.2f, 0.3f)}, col);
    }
}

}  // namespace artgen
