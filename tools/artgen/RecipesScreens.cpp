// Pictures that belong to one screen each: backgrounds, the home titles and
// game buttons, the spin wheel, statistics cards, rules pages, loading frames.
#include <cmath>
#include <sstream>

#include "Palette.h"
#include "Recipes.h"

namespace artgen {

namespace {

// Paints the pictures that are tied to particular screens: full backgrounds, animated titles and
// loading frames, the prize wheel with its frame and lights, score cards and rules pages. A
// picture starts from a manifest item whose arguments choose the variant, and a recipe function
// paints straight into the image it is handed. Sizes mostly come from the image's own width and
// height, while some positions are fixed units that the screens rely on. Animated pictures are
// painted one frame at a time from a frame number, with no state kept between calls. The function
// at the end enters the recipes in a table by name.
constexpr float kPi = 3.14159265f;

// Turns the 1-based frame number into a share of the animation: frame 3 of 8 gives 2 / 8 = 0.25.
// The last frame stops one step short of 1, so a motion with a period of 1 runs on smoothly into
// frame 1. A frame count of zero or less is treated as 1, which avoids a division by zero.
float phaseOf(const ManifestItem& item) {
    return (item.intArg("frame", 1) - 1) / static_cast<float>(std::max(1, item.intArg("frames", 1)));
}

// The outline grows with the letters but never falls below 2: size 150 gives about 13.6, size 20
// gives 2. It is worked out once from the size passed in, so a caller that changes the size later
// has to set the outline again, as title does.
TextStyle bigText(float size, Color color, Color outline) {
    TextStyle s;
    s.size = size;
    s.color = color;
    s.outline = std::max(2.0f, size / 11);
    s.outlineColor = outline;
    s.shadow = true;
    return s;
}

// ------------------------------------------------------------ backgrounds

void scatterTokens(Image& img, uint64_t seed, int count, float alpha) {
    // The generator starts from the caller's seed and is read in a fixed order (x, y, size, then
    // colour for each token). Adding or reordering a draw shifts all the tokens that follow and so
    // changes the finished background.
    Random rnd(seed);
    for (int i = 0; i < count; ++i) {
        const float x = rnd.uniform(0, static_cast<float>(img.width()));
        const float y = rnd.uniform(0, static_cast<float>(img.height()));
        const float s = rnd.uniform(24, 44);
        // Each token is painted on its own small image first, so that alpha fades it as one piece.
        // Faded part by part on the background, its overlapping shapes would show through one
        // another.
        Image piece(static_cast<int>(s), static_cast<int>(s * 1.4f));
        drawToken(piece, {s / 2, s * 1.4f * 0.78f}, s, s * 1.4f, palette::player(rnd.range(1, 4)));
        // The random point is the piece's top left corner and may lie anywhere up to the right and
        // bottom edges, so pieces can run over those two sides.
        img.draw(piece, static_cast<int>(x), static_cast<int>(y), alpha);
    }
}

void backdrop(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const std::string theme = item.arg("theme");
    // The theme is matched in three ways: "snakes" anywhere in it picks green over blue, the exact
    // word "splash" picks the opening picture, and a leading "home" picks scattered tokens. A
    // theme such as "home-snakes" therefore gets both the green colours and the home layout.
    const bool snakes = theme.find("snakes") != std::string::npos;
    const Color top = snakes ? rgb(40, 140, 70) : rgb(40, 60, 170);
    const Color bottom = snakes ? rgb(10, 60, 30) : rgb(20, 20, 80);
    // Rows of one colour each (a lighter band across the middle): the big
    // pictures stay quick to decode.
    const Color middle = lighter(top, 0.18f);
    // The shape function returns -1 for all points, which counts as inside, so the whole picture
    // is filled. The colour depends on y alone: t = 0.2 is halfway from top to middle, and t = 0.7
    // is halfway from middle to bottom. Both branches give the middle colour at t = 0.4, so no
    // seam shows there.
    img.fillShape({0, 0, w, h}, [](float, float) { return -1.0f; }, [=](float, float y) {
        const float t = y / h;
        return t < 0.4f ? mix(top, middle, t / 0.4f) : mix(middle, bottom, (t - 0.4f) / 0.6f);
    });
    // The splash picture is complete in itself and returns before the weave, which would otherwise
    // be laid over its title and tokens.
    if (theme == "splash") {
        scatterTokens(img, 11, 14, 0.35f);
        ctx.text.draw(img, item.arg("title"), {w / 2, h * 0.28f}, {0.5f, 0.5f},
                      [] {
                          TextStyle s = bigText(150, rgb(255, 230, 90), rgb(110, 40, 10));
                          s.colorBottom = rgb(250, 150, 30);
                          return s;
                      }(),
                      w * 0.9f);
        ctx.text.draw(img, item.arg("subtitle"), {w / 2, h * 0.39f}, {0.5f, 0.5f}, bigText(46, rgb(255, 255, 255), rgb(60, 20, 90)),
                      w * 0.9f);
        const float s = 70;
        // Subtracting 1.5 centres the four tokens: they stand at -135, -45, 45 and 135 units from
        // the middle, one for each player colour.
        for (int k = 0; k < 4; ++k) {
            drawToken(img, {w / 2 + (k - 1.5f) * 90, h * 0.52f}, s, s * 1.4f, palette::player(k + 1));
        }
        return;
    }
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix "home".
    if (theme.rfind("home", 0) == 0) {
        scatterTokens(img, snakes ? 23 : 29, 22, 0.18f);
        return;
    }
    // Behind boards and setup screens: a quiet diagonal weave.
    img.fillShape({0, 0, w, h}, [](float, float) { return -1.0f; }, [=](float x, float y) {
        // Points with the same x + y share a band 60 units wide, which makes the stripes diagonal.
        // At (100, 50) the sum 150 falls in band 2, which is even and faintly white; at (100, 100)
        // the sum 200 falls in band 3 and stays as it was.
        const bool band = static_cast<int>(std::floor((x + y) / 60)) % 2 == 0;
        return rgb(255, 255, 255, band ? 12 : 0);
    });
}

// ------------------------------------------------------------ loading

void loadingDots(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    // Frame 1 lights the first dot and frame 4 the last. A higher frame number matches no dot, so
    // all four are drawn small and pale.
    const int lit = item.intArg("frame", 1) - 1;
    for (int k = 0; k < 4; ++k) {
        const Vec2 c{w * (0.2f + 0.2f * k), h / 2};
        fillCircle(img, c, h * (k == lit ? 0.4f : 0.26f), k == lit ? palette::kGold : rgb(255, 255, 255, 180));
    }
}

void loadingText(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float h = static_cast<float>(img.height());
    // The clamp comes before the cast to an unsigned size: a frame of 0 would otherwise turn -1
    // into an enormous string length. Frames 1 to 4 give zero to three dots, and later frames stay
    // at three.
    const std::string dots(static_cast<size_t>(std::clamp(item.intArg("frame", 1) - 1, 0, 3)), '.');
    // The text is anchored at its left end, so the word keeps its starting point while dots are
    // added behind it.
    ctx.text.draw(img, "Loading" + dots, {img.width() * 0.18f, h / 2}, {0, 0.5f}, bigText(h * 0.6f, rgb(255, 255, 255), palette::kDark),
                  img.width() * 0.8f, h);
}

// Draws a faint full ring and over it a comet-like tail that ends in a bright dot. The frame
// number is not read, so one item gives one still position.
void spinner(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    const Vec2 c{s / 2, s / 2};
    const Color col = colourArg(item, "colour", palette::kGold);
    ring(img, c, s * 0.4f, s * 0.1f, rgb(255, 255, 255, 50));
    // Taking the absolute distance to a circle and subtracting half a thickness turns the circle
    // into a band. With s = 100 the circle has radius 40 and the band runs from 35 to 45.
    img.fillShape({0, 0, s, s}, [=](float x, float y) { return std::fabs(sdCircle({x, y}, c, s * 0.4f)) - s * 0.05f; },
                  [=](float x, float y) {
                      const float a = std::atan2(y - c.y, x - c.x);
                      // Angles from -pi to pi are mapped to 0 to 1 and used as opacity. As y grows
                      // downwards, the tail starts clear at the left, passes over the top and
                      // round clockwise, and is solid when it reaches the left again. The dot
                      // drawn afterwards sits on that jump and hides it.
                      const float t = (a + kPi) / (2 * kPi);
                      return withAlpha(col, static_cast<int>(255 * t));
                  });
    fillCircle(img, {c.x - s * 0.4f, c.y}, s * 0.06f, lighter(col, 0.4f));
}

void networkWave(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    const Vec2 base{s / 2, s * 0.72f};
    // While the phase runs from 0 to 1 the count of lit arcs goes through 0, 1, 2, 3 three times.
    // A phase of 0.5 gives 6, and 6 % 4 = 2, so the two inner arcs are white and the outer one is
    // pale.
    const int lit = static_cast<int>(phaseOf(item) * 4 * 3) % 4;
    for (int k = 0; k < 3; ++k) {
        const float r = s * (0.16f + 0.14f * k);
        const Color col = k < lit ? rgb(255, 255, 255) : rgb(255, 255, 255, 70);
        img.fillShape({0, 0, s, s}, [=](float x, float y) {
            const float a = std::atan2(y - base.y, x - base.x);
            const float d = std::fabs(sdCircle({x, y}, base, r)) - s * 0.035f;
            // Upward angles are negative here because y grows downwards. Points outside a wedge of
            // about 100 degrees round straight up get a large distance, which puts them outside
            // the shape and cuts the ring down to an arc.
            return (a < -kPi * 0.78f || a > -kPi * 0.22f) ? 1e3f : d;
        }, col);
    }
    fillCircle(img, base, s * 0.055f, rgb(255, 255, 255));
    // The red disc, the white bar and the small white dot together make a warning mark in the
    // upper right corner.
    glossyCircle(img, {s * 0.78f, s * 0.28f}, s * 0.12f, rgb(220, 40, 40));
    fillRoundRect(img, {s * 0.765f, s * 0.2f, s * 0.795f, s * 0.3f}, 2, rgb(255, 255, 255));
    fillCircle(img, {s * 0.78f, s * 0.335f}, s * 0.02f, rgb(255, 255, 255));
}

// ------------------------------------------------------------ home screen

// The game's name in big letters, one player colour a letter, bobbing and
// swept by a gleam as the frames advance.
void title(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const float phase = phaseOf(item);
    // Any game other than "snakes" gets the single line LUDO. The two-line name also needs smaller
    // letters and its own line heights below.
    const bool snakes = item.arg("game") == "snakes";
    const std::vector<std::string> lines = snakes ? std::vector<std::string>{"SNAKES", "& LADDERS"}
                                                  : std::vector<std::string>{"LUDO"};
    const float size = snakes ? h * 0.36f : h * 0.7f;
    int letterIndex = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::string& word = lines[li];
        TextStyle s = bigText(size * (li == 1 ? 0.8f : 1.0f), rgb(255, 255, 255), rgb(60, 20, 10));
        const float lineWidth = ctx.text.measure(word, s).x;
        // A line wider than the picture less 20 is shrunk to fit, and a narrower one is never
        // enlarged. With 480 units of room and a line measuring 600, the scale is 0.8.
        const float scale = std::min(1.0f, (w - 20) / std::max(1.0f, lineWidth));
        s.size = std::floor(s.size * scale);
        // The outline is set again for the reduced size. The line must then be measured afresh for
        // centring, because both the size and the outline have changed since the first
        // measurement.
        s.outline = std::max(2.0f, s.size / 11);
        float x = (w - ctx.text.measure(word, s).x) / 2;
        const float baseY = snakes ? h * (0.3f + 0.42f * li) : h * 0.5f;
        for (char ch : word) {
            const std::string letter(1, ch);
            // Twice the outline is taken off the measured width, so the step to the next letter
            // leaves the outlines out and they overlap a little. With the full width the letters
            // would stand too far apart.
            const float lw = ctx.text.measure(letter, s).x - 2 * s.outline;
            // A space moves the pen on but uses up no colour. The letter index runs on from one
            // line to the next, so the "&" after the six letters of SNAKES has index 6 and takes
            // player colour 3.
            if (ch != ' ') {
                TextStyle ls = s;
                ls.color = lighter(palette::player(letterIndex % 4 + 1), 0.25f);
                ls.colorBottom = darker(palette::player(letterIndex % 4 + 1), 0.15f);
                // The wave goes through one full turn as the phase runs from 0 to 1, so the last
                // frame leads back into the first. Each letter is 0.9 radians ahead of the one
                // before it, which sends the movement along the word; the swing is 3% of the
                // height either way.
                const float bob = std::sin(2 * kPi * phase + letterIndex * 0.9f) * h * 0.03f;
                ctx.text.draw(img, letter, {x + lw / 2 + s.outline, baseY + bob}, {0.5f, 0.5f}, ls);
                ++letterIndex;
            }
            x += lw;
        }
    }
    const Vec2 gleam{w * (0.1f + 0.8f * phase), h * 0.25f};
    fillPolygon(img, starPoints(gleam, h * 0.12f, h * 0.025f, 4, 45 * phase), rgb(255, 255, 230, 235));
}

// All parts are placed relative to c and scaled by s. The order matters: the screen has to cover
// the casing, and the eyes and mouth have to come after the screen.
void drawMonitor(Image& img, Vec2 c, float s) {
    fillRoundRect(img, {c.x - s * 0.5f, c.y - s * 0.38f, c.x + s * 0.5f, c.y + s * 0.26f}, s * 0.08f, rgb(50, 50, 70));
    fillRoundRect(img, {c.x - s * 0.43f, c.y - s * 0.31f, c.x + s * 0.43f, c.y + s * 0.19f}, s * 0.05f, rgb(120, 200, 255));
    fillRoundRect(img, {c.x - s * 0.08f, c.y + s * 0.26f, c.x + s * 0.08f, c.y + s * 0.38f}, 2, rgb(50, 50, 70));
    fillRoundRect(img, {c.x - s * 0.28f, c.y + s * 0.36f, c.x + s * 0.28f, c.y + s * 0.44f}, 4, rgb(50, 50, 70));
    for (float sx : {-1.0f, 1.0f}) fillCircle(img, {c.x + sx * s * 0.16f, c.y - s * 0.08f}, s * 0.07f, rgb(30, 60, 120));
    line(img, {c.x - s * 0.14f, c.y + s * 0.08f}, {c.x + s * 0.14f, c.y + s * 0.08f}, s * 0.04f, rgb(30, 60, 120));
}

// The three ways to play: a big button with a picture and its caption; a
// light runs round its rim as the frames advance.
void gameType(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const std::string kind = item.arg("kind");
    // Any kind other than "computer" or "local" falls through to the online look. The same
    // fallback is used for the picture and for the caption, so the three choices have to be
    // changed together.
    const Color base = kind == "computer" ? rgb(40, 120, 220) : kind == "local" ? rgb(240, 130, 30) : rgb(200, 50, 60);
    const Box box{4, 4, w - 4, h - 4};
    glossyRoundRect(img, box, 34, base);
    const Vec2 art{w / 2, h * 0.4f};
    if (kind == "computer") {
        drawMonitor(img, {art.x - w * 0.12f, art.y}, w * 0.42f);
        // The die has a fixed size of 48 units, whereas the monitor beside it scales with the
        // button's width.
        Image die(48, 48);
        drawDiceFace(die, {2, 2, 46, 46}, rgb(255, 255, 255), 6);
        img.draw(die, static_cast<int>(art.x + w * 0.1f), static_cast<int>(art.y - 4));
    } else if (kind == "local") {
        for (int k = 0; k < 3; ++k) {
            // The middle token is raised by 4% of the height, so the three stand in a slight arch.
            drawToken(img, {art.x + (k - 1) * w * 0.22f, art.y + h * 0.18f - (k == 1 ? h * 0.04f : 0)}, w * 0.2f, w * 0.28f,
                      palette::player(k + 1));
        }
    } else {
        drawGlyph(img, "globe", art, w * 0.5f, rgb(255, 255, 255));
        for (int k = 0; k < 4; ++k) {
            // Starting at 45 degrees and stepping by 90 puts the four player dots on the diagonals
            // of the globe.
            const float a = k * kPi / 2 + kPi / 4;
            fillCircle(img, {art.x + std::cos(a) * w * 0.28f, art.y + std::sin(a) * w * 0.28f}, w * 0.05f,
                       palette::player(k + 1));
        }
    }
    const std::string caption = kind == "computer" ? "VS COMPUTER" : kind == "local" ? "PASS & PLAY" : "PLAY ONLINE";
    TextStyle s = bigText(h * 0.13f, rgb(255, 255, 255), darker(base, 0.6f));
    ctx.text.draw(img, caption, {w / 2, h * 0.8f}, {0.5f, 0.5f}, s, w * 0.88f, h * 0.2f);
    // The running light.
    const float t = phaseOf(item) * 2 * kPi;
    // The star follows an ellipse 10 units inside the picture, starting at the middle of the right
    // side and going clockwise, as y grows downwards. The clamp that follows keeps its centre at
    // least 14 units from the edges: at phase 0 the x of w - 10 becomes w - 14.
    const Vec2 spot{w / 2 + std::cos(t) * (w / 2 - 10), h / 2 + std::sin(t) * (h / 2 - 10)};
    fillPolygon(img, starPoints({std::clamp(spot.x, 14.0f, w - 14), std::clamp(spot.y, 14.0f, h - 14)}, 16, 4, 4),
                rgb(255, 255, 220, 240));
}

void media(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    // Frame 2 is the bright one, with a lighter red and a gold star. All other frame numbers give
    // the plain camera, so two frames are enough for a blink.
    const bool lit = item.intArg("frame", 1) == 2;
    fillRoundRect(img, {w * 0.05f, h * 0.15f, w * 0.72f, h * 0.85f}, h * 0.14f, rgb(40, 40, 60));
    fillRoundRect(img, {w * 0.09f, h * 0.22f, w * 0.68f, h * 0.78f}, h * 0.1f, lit ? rgb(250, 80, 70) : rgb(220, 50, 50));
    fillPolygon(img, {{w * 0.72f, h * 0.42f}, {w * 0.96f, h * 0.22f}, {w * 0.96f, h * 0.78f}, {w * 0.72f, h * 0.58f}},
                rgb(40, 40, 60));
    drawGlyph(img, "play", {w * 0.39f, h * 0.5f}, h * 0.6f, rgb(255, 255, 255));
    if (lit) fillPolygon(img, starPoints({w * 0.86f, h * 0.16f}, h * 0.16f, h * 0.04f, 4), palette::kGold);
}

const int kPrizes[16] = {50, 200, 150, 100, 50, 1000, 100, 300, 50, 200, 150, 100, 50, 500, 100, 300};

// Sector k (1..16) of the wheel is centred (k - 1) x 22.5 degrees clockwise
// from the top, so turning the wheel by n steps brings sector 17 - n under
// the pointer.
void drawWheel(Image& img, Vec2 c, float r, RecipeContext* ctx, int sectors) {
    // Colours repeat every four sectors, so the sector count should be a multiple of four. With 16
    // or 8 the last sector differs from the first; with 9 two red ones would meet at the top.
    const Color colours[4] = {rgb(230, 60, 60), rgb(250, 190, 40), rgb(60, 150, 230), rgb(70, 180, 80)};
    fillCircle(img, c, r, rgb(90, 40, 20));
    const float step = 2 * kPi / sectors;
    for (int k = 0; k < sectors; ++k) {
        const float mid = -kPi / 2 + k * step;
        std::vector<Vec2> slice = {c};
        // The rim of a slice is made of eight short straight pieces between nine points. For 16
        // sectors each piece spans about 2.8 degrees, which looks round. The slices stop 6 units
        // short of r, leaving the brown disc visible as an edge.
        for (int i = 0; i <= 8; ++i) {
            const float a = mid - step / 2 + step * i / 8;
            slice.push_back({c.x + (r - 6) * std::cos(a), c.y + (r - 6) * std::sin(a)});
        }
        // Prizes of 500 and more stand out in purple instead of the repeating colours. This also
        // holds on the wheel without text, where entry 5 marks the sixth slice.
        fillPolygon(img, slice, kPrizes[k % 16] >= 500 ? rgb(150, 60, 200) : colours[k % 4]);
        line(img, c, {c.x + (r - 6) * std::cos(mid - step / 2), c.y + (r - 6) * std::sin(mid - step / 2)}, 2,
             rgb(255, 255, 255, 200));
        // A null context means a wheel without numbers. The text painter is reached only through
        // this pointer, so the check must stay ahead of the lettering.
        if (!ctx) continue;
        // Each prize runs across its sector near the rim, its top outwards: the middle of the
        // wheel stays clear for the spin button and the arrow beside it.
        const float across = 2 * kPi * r * 0.82f / sectors;
        // The text gets its own upright image, sized to the sector's arc length at 82% of the
        // radius. For r = 300 and 16 sectors the arc is about 96.6 units, giving an image of 88 by
        // 48 that stays within its slice.
        Image textImg(static_cast<int>(across * 0.92f), static_cast<int>(r * 0.16f));
        TextStyle s = bigText(r * 0.13f, rgb(255, 255, 255), rgb(60, 30, 20));
        s.shadow = false;
        ctx->text.draw(textImg, std::to_string(kPrizes[k % 16]), {textImg.width() / 2.0f, textImg.height() / 2.0f}, {0.5f, 0.5f},
                       s, textImg.width() - 4.0f, textImg.height() - 2.0f);
        const Vec2 at{c.x + r * 0.8f * std::cos(mid), c.y + r * 0.8f * std::sin(mid)};
        // The extra quarter turn makes the tops of the figures point outwards. The top sector has
        // mid = -pi / 2, so its text is not turned at all; the one at the far right is turned by
        // 90 degrees.
        img.drawRotated(textImg, at, mid + kPi / 2);
    }
    // The hub comes after all slices and lines so that it covers the point where they meet.
    fillCircle(img, c, r * 0.26f, rgb(90, 40, 20));
    fillCircle(img, c, r * 0.22f, palette::kGold);
}

void wheel(Image& img, const ManifestItem&, RecipeContext& ctx) {
    const float s = static_cast<float>(img.width());
    drawWheel(img, {s / 2, s / 2}, s / 2 - 1, &ctx, 16);
}

// Ring, rim and stand around the wheel; the ring's centre is where the
// wheel sits, 43 units below the frame's own centre.
void wheelFrame(Image& img, const ManifestItem&, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    // The offset of 43 and the ring radius of 291 are repeated in wheelLights. A change to either
    // must be made in both places, or the bulbs leave the ring.
    const Vec2 c{w / 2, h / 2 + 43};
    // The stand hangs below the ring: the frame is drawn over the wheel.
    // A wooden post, lit from the left, on a rounded plinth with a gold trim.
    const float postTop = c.y + 290, baseTop = h - 62;
    // The whole post is drawn dark first, and the lighter polygon then covers its left part. The
    // post begins near the ring's lower edge, and the ring is drawn later to cover the joint.
    fillPolygon(img, {{c.x - 64, postTop}, {c.x + 64, postTop}, {c.x + 150, baseTop + 6}, {c.x - 150, baseTop + 6}},
                rgb(105, 45, 18));
    fillPolygon(img, {{c.x - 64, postTop}, {c.x, postTop}, {c.x - 20, baseTop + 6}, {c.x - 150, baseTop + 6}},
                rgb(150, 72, 32));
    fillRoundRect(img, {c.x - 226, baseTop + 6, c.x + 226, h - 2}, 22, rgb(0, 0, 0, 70));
    glossyRoundRect(img, {c.x - 220, baseTop, c.x + 220, h - 8}, 22, rgb(160, 80, 35));
    strokeRoundRect(img, {c.x - 220, baseTop, c.x + 220, h - 8}, 22, 4, palette::kGold);
    for (float x : {-150.0f, 0.0f, 150.0f}) fillCircle(img, {c.x + x, (baseTop + h - 8) / 2}, 7, palette::kGold);
    ring(img, c, 291, 26, rgb(120, 50, 20));
    ring(img, c, 291, 16, palette::kGold);
    ring(img, c, 281, 3, rgb(255, 240, 180));
}

void wheelLights(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const Vec2 c{w / 2, h / 2 + 43};
    const int phase = item.intArg("phase", 1);
    for (int k = 0; k < 24; ++k) {
        const float a = k * 2 * kPi / 24;
        const Vec2 p{c.x + 291 * std::cos(a), c.y + 291 * std::sin(a)};
        // Phase 1 draws all 24 bulbs in a pale resting colour. Phase 2 lights the even ones and
        // phase 3 the odd ones, and in both the remaining bulbs are not drawn at all. Showing
        // phases 2 and 3 in turn makes the lights seem to run.
        const bool lit = phase == 1 ? false : (k % 2 == phase - 2);
        if (phase == 1) {
            fillCircle(img, p, 7, rgb(255, 250, 230, 200));
        } else if (lit) {
            fillCircle(img, p, 12, rgb(255, 240, 150, 90));
            fillCircle(img, p, 7, rgb(255, 255, 210));
        }
    }
}

void pointer(Image& img, const ManifestItem&, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const std::vector<Vec2> shape = {{w * 0.5f, h - 1}, {w * 0.05f, h * 0.3f}, {w * 0.5f, h * 0.02f}, {w * 0.95f, h * 0.3f}};
    fillPolygon(img, shape, rgb(120, 20, 20));
    std::vector<Vec2> inner;
    // Each corner moves 15% of the way towards a point near the middle, which leaves a dark border
    // round the red. For h = 100 the tip moves from 99 to 99 - 59 x 0.15, about 90.
    for (Vec2 p : shape) inner.push_back(p + (Vec2{w * 0.5f, h * 0.4f} - p) * 0.15f);
    fillPolygon(img, inner, rgb(230, 50, 50));
    fillCircle(img, {w * 0.5f, h * 0.3f}, w * 0.16f, palette::kGold);
}

void miniSpinner(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    const Vec2 c{s / 2, s / 2};
    // The small spinner comes in separate pictures that share one square and one centre, so they
    // line up when stacked. Part 1 is a wheel of eight slices without numbers, part 2 the arrow,
    // part 3 a red hub, and any other number a yellow hub.
    switch (item.intArg("part", 1)) {
        case 1:
            ring(img, c, s * 0.44f, s * 0.08f, palette::kGold);
            drawWheel(img, c, s * 0.4f, nullptr, 8);
            break;
        case 2:
            fillPolygon(img, {{c.x, s * 0.2f}, {c.x - s * 0.09f, s * 0.02f}, {c.x + s * 0.09f, s * 0.02f}}, rgb(220, 30, 30));
            break;
        default:
            fillCircle(img, c, s * 0.11f, rgb(90, 40, 20));
            fillCircle(img, c, s * 0.08f, item.intArg("part") == 3 ? rgb(255, 80, 60) : rgb(255, 240, 120));
            break;
    }
}

// ------------------------------------------------------------ statistics and results

void slot(Image& img, Vec2 c, float w, float h) {
    fillRoundRect(img, {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2}, h / 2, rgb(255, 255, 255));
    strokeRoundRect(img, {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2}, h / 2, 2, palette::kTan);
}

// A card of win/lose counts; the counts themselves are labels the popup
// places at fixed points, so the card draws the slots under them.
void statCard(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const bool ludo = item.arg("game") == "ludo";
    fillRoundRect(img, {0, 0, w, h}, 24, palette::kTan);
    fillRoundRect(img, {4, 4, w - 4, h - 4}, 20, rgb(255, 250, 238));
    TextStyle head = bigText(30, palette::kAccent, rgb(255, 255, 255));
    head.shadow = false;
    ctx.text.draw(img, ludo ? "LUDO" : "SNAKES & LADDERS", {24, 30}, {0, 0.5f}, head, w * 0.6f);
    TextStyle col;
    col.size = 22;
    col.color = palette::kBrown;
    // The screen writes the counters at fixed offsets from the card's centre; the card is tall
    // enough to keep its last row clear of the border.
    const float mid = h / 2, headingY = mid + (ludo ? -8 : 15);
    ctx.text.draw(img, "WIN", {288, headingY}, {0.5f, 0.5f}, col);
    ctx.text.draw(img, "LOSE", {423, headingY}, {0.5f, 0.5f}, col);
    const std::vector<std::pair<std::string, float>> rows =
        ludo ? std::vector<std::pair<std::string, float>>{{"Vs Computer", mid + 33}, {"Online", mid + 77}}
             : std::vector<std::pair<std::string, float>>{{"Vs Computer", mid + 60}};
    for (const auto& [name, y] : rows) {
        ctx.text.draw(img, name, {24, y}, {0, 0.5f}, col, 200);
        // The slots share the x values 288 and 423 with the WIN and LOSE headings. They are fixed
        // units, not shares of the width, because the counters land there. Ludo's rows are 44
        // apart and a slot is 38 high, which leaves a gap of 6.
        slot(img, {288, y}, 100, 38);
        slot(img, {423, y}, 100, 38);
    }
}

void scoreBox(Image& img, const ManifestItem&, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    fillRoundRect(img, {0, 0, w, h}, 24, palette::kTan);
    fillRoundRect(img, {4, 4, w - 4, h - 4}, 20, rgb(255, 250, 238));
    TextStyle s;
    s.size = 24;
    s.color = palette::kBrown;
    // Heading and slot use the same share of the width, 0.23 or 0.73, so each heading stays
    // centred over its slot at any picture size.
    ctx.text.draw(img, "WINS", {w * 0.23f, h * 0.3f}, {0.5f, 0.5f}, s);
    ctx.text.draw(img, "LOSSES", {w * 0.73f, h * 0.3f}, {0.5f, 0.5f}, s);
    slot(img, {w * 0.23f, h * 0.75f}, 130, 42);
    slot(img, {w * 0.73f, h * 0.75f}, 130, 42);
}

void videoRow(Image& img, const ManifestItem&, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    fillRoundRect(img, {0, 0, w, h}, 26, palette::kTan);
    gradientRoundRect(img, {4, 4, w - 4, h - 4}, 22, rgb(255, 250, 238), rgb(255, 236, 200));
    TextStyle s = bigText(30, palette::kAccent, rgb(255, 255, 255));
    s.shadow = false;
    // Both lines are centred at x = 175 and limited to a width of 200, so they keep between 75 and
    // 275 whatever the picture's width.
    ctx.text.draw(img, "FREE COINS", {175, h * 0.36f}, {0.5f, 0.5f}, s, 200);
    TextStyle t;
    t.size = 20;
    t.color = palette::kBrown;
    ctx.text.draw(img, "watch a video", {175, h * 0.68f}, {0.5f, 0.5f}, t, 200);
}

void dailyBonus(Image& img, const ManifestItem&, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    drawPanel(img, {0, 0, w, h}, palette::kCream, palette::kBrown, "DAILY BONUS", ctx);
    // The day count is written at (70, 410) from the bottom left: a badge there.
    const Vec2 badge{70, h - 410};
    glossyCircle(img, badge, 56, rgb(240, 130, 30));
    fillCircle(img, badge, 44, rgb(255, 246, 226));
    TextStyle s;
    s.size = 20;
    s.color = palette::kBrown;
    // The message shares the badge's height and is centred 40 units right of the middle, which
    // makes room for the badge on the left.
    ctx.text.draw(img, "Come back\ntomorrow for more!", {w / 2 + 40, h - 410}, {0.5f, 0.5f}, s, w * 0.55f);
}

// Row bands and dividers of the pass-and-play panels, matching the rows the
// screen places at fixed heights.
void rowLines(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    // Row heights are given in the screen's units, which grow upwards, and centre is the height
    // that falls on the picture's middle. With h = 400 and centre 550, "600,500" gives y = 150 and
    // 250. An entry that is not a number makes std::stof throw.
    const float centre = item.floatArg("centre", 550);
    std::vector<float> rows;
    std::stringstream in(item.arg("rows"));
    std::string part;
    while (std::getline(in, part, ',')) rows.push_back(h / 2 - (std::stof(part) - centre));
    // The first gap stands for all of them, so the rows should be listed from the top down and
    // evenly spaced. A gap of 100 gives bands of 88, while a gap of 200 is held to 150. A single
    // row uses the picture's height as its spacing.
    const float spacing = rows.size() > 1 ? rows[1] - rows[0] : h;
    const float band = std::min(spacing * 0.88f, 150.0f);
    for (float y : rows) fillRoundRect(img, {10, y - band / 2, w - 10, y + band / 2}, 18, rgb(255, 255, 255, 150));
    for (size_t i = 1; i < rows.size(); ++i) {
        // The divider lies halfway between two neighbouring rows. The loop starts at 1, so a
        // single row or an empty list gets none.
        const float y = (rows[i - 1] + rows[i]) / 2;
        line(img, {30, y}, {w - 30, y}, 2.5f, withAlpha(palette::kTan, 220));
        if (item.intArg("or")) {
            fillCircle(img, {w / 2, y}, 24, palette::kAccent);
            TextStyle s;
            s.size = 22;
            ctx.text.draw(img, "OR", {w / 2, y}, {0.5f, 0.5f}, s);
        }
    }
}

void timeBox(Image& img, const ManifestItem&, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    fillRoundRect(img, {0, 0, w, h}, h / 2, palette::kGold);
    // The radius shrinks by the same 4 units as the box, which keeps the gold border equally wide
    // round the curved ends.
    fillRoundRect(img, {4, 4, w - 4, h - 4}, h / 2 - 4, rgb(255, 250, 238));
    const Vec2 c{h * 0.55f, h / 2};
    ring(img, c, h * 0.3f, 4, palette::kBrown);
    line(img, c, {c.x, c.y - h * 0.2f}, 3, palette::kBrown);
    line(img, c, {c.x + h * 0.14f, c.y}, 3, palette::kBrown);
}

// ------------------------------------------------------------ rules

std::string wrap(TextPainter& text, const std::string& paragraph, const TextStyle& style, float width) {
    std::string out, lineText;
    std::stringstream words(paragraph);
    std::string word;
    while (words >> word) {
        const std::string trial = lineText.empty() ? word : lineText + " " + word;
        // The check for an empty line keeps a word that is wider than the limit from producing a
        // blank line before it. Such a word gets a line of its own and is not split.
        if (!lineText.empty() && text.measure(trial, style).x > width) {
            out += lineText + "\n";
            lineText = word;
        } else {
            lineText = trial;
        }
    }
    return out + lineText;
}

void rulesPage(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const int page = item.intArg("page", 1);
    // Pages count from 1. A number out of range is reported through ctx.error, and the function
    // returns before anything is painted or the page list is indexed.
    if (page < 1 || page > static_cast<int>(ctx.rulePages.size())) {
        ctx.error = "no rules page " + std::to_string(page);
        return;
    }
    std::stringstream in(ctx.rulePages[page - 1]);
    std::string heading, body, lineText;
    // The first line of a page is its heading and the rest is the body. The body's lines are
    // wrapped one by one, so the breaks in the text survive. They are wrapped to w - 50 but drawn
    // with room for w - 40, which leaves some slack.
    std::getline(in, heading);
    TextStyle s;
    s.size = 23;
    s.bold = false;
    s.color = rgb(70, 45, 30);
    while (std::getline(in, lineText)) body += (body.empty() ? "" : "\n") + wrap(ctx.text, lineText, s, w - 50);
    fillRoundRect(img, {0, 0, w, h}, 22, palette::kTan);
    fillRoundRect(img, {4, 4, w - 4, h - 4}, 18, rgb(255, 252, 242));
    // Every page's heading in one size: the largest up to 28 at which the longest one fits.
    TextStyle head = bigText(28, palette::kAccent, rgb(255, 255, 255));
    head.shadow = false;
    // Holds the smallest ratio of room to heading width over all pages, so the pages match
    // whichever one is being drawn. With 470 units of room and a longest heading of 587.5, the
    // ratio is 0.8 and the size becomes 22.4.
    float fit = 1;
    for (const std::string& other : ctx.rulePages) {
        // When a page has no line break, find returns npos and substr takes the whole page as the
        // heading.
        const std::string otherHeading = other.substr(0, other.find('\n'));
        const float width = ctx.text.measure(otherHeading, head).x;
        if (width > w - 30) fit = std::min(fit, (w - 30) / width);
    }
    head.size *= fit;
    ctx.text.draw(img, heading, {w / 2, 36}, {0.5f, 0.5f}, head, w - 30);
    line(img, {30, 64}, {w - 30, 64}, 2, palette::kTan);
    // The body hangs from y = 82 and may be h - 130 high, so it ends at h - 48 at the latest and
    // stays clear of the page number centred at h - 24.
    ctx.text.draw(img, body, {w / 2, 82}, {0.5f, 0}, s, w - 40, h - 130);
    TextStyle foot;
    foot.size = 18;
    foot.color = palette::kTan;
    ctx.text.draw(img, std::to_string(page) + " / " + std::to_string(ctx.rulePages.size()), {w / 2, h - 24}, {0.5f, 0.5f}, foot);
}

}  // namespace

// This is the way in to the functions above, which have no linkage outside their unnamed
// namespace. A new recipe needs its entry here, under the name that the table is searched for.
// Assigning to a key that is already present replaces the earlier recipe without notice, so names
// must also differ from those in addUiRecipes.
void addScreenRecipes(RecipeTable& t) {
    t["backdrop"] = backdrop;
    t["loadingdots"] = loadingDots;
    t["loadingtext"] = loadingText;
    t["spinner"] = spinner;
    t["networkwave"] = networkWave;
    t["title"] = title;
    t["gametype"] = gameType;
    t["media"] = media;
    t["wheel"] = wheel;
    t["wheelframe"] = wheelFrame;
    t["wheellights"] = wheelLights;
    t["pointer"] = pointer;
    t["minispinner"] = miniSpinner;
    t["statcard"] = statCard;
    t["scorebox"] = scoreBox;
    t["videorow"] = videoRow;
    t["dailybonus"] = dailyBonus;
    t["rowlines"] = rowLines;
    t["timebox"] = timeBox;
    t["rules"] = rulesPage;
}

}  // namespace artgen
