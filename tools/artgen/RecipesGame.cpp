// Game pieces: tokens, dice and their rolling frames, crowns, coins, the glow
// frames that shine behind buttons, and the per-colour panels of the boards.
#include <cmath>

#include "Palette.h"
#include "Recipes.h"

namespace artgen {

namespace {

// Turns and phases below are fractions of a full circle, so they are multiplied by 2 * kPi to
// become radians before std::cos or std::sin sees them.
constexpr float kPi = 3.14159265f;

// Turns p about the origin. With y growing downwards in these pictures a positive angle looks
// clockwise; drawDie passes the negated angle to undo a turn.
Vec2 rotate(Vec2 p, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Pip positions on a face, in units of the face's half size.
std::vector<Vec2> pips(int face) {
    // Faces 1 to 5 have their own layout and anything else falls to the six-pip default, so an
    // out-of-range face still draws a die.
    const float a = 0.5f;
    switch (face) {
        case 1: return {{0, 0}};
        case 2: return {{-a, -a}, {a, a}};
        case 3: return {{-a, -a}, {0, 0}, {a, a}};
        case 4: return {{-a, -a}, {a, -a}, {-a, a}, {a, a}};
        case 5: return {{-a, -a}, {a, -a}, {0, 0}, {-a, a}, {a, a}};
        default: return {{-a, -a}, {a, -a}, {-a, 0}, {a, 0}, {-a, a}, {a, a}};
    }
}

// A die centred at c with half size h, turned by angle and squashed across.
void drawDie(Image& img, Vec2 c, float h, float angle, float squash, Color body, int face, float opacity) {
    // The pips take the colour that contrasts with the body, judged by the sum of the channels:
    // white gives 765 and gets dark pips, while rgb(250, 195, 30) gives 475 and gets white ones.
    const Color pip = body.r + body.g + body.b > 600 ? rgb(40, 40, 50) : rgb(255, 255, 255);
    // Maps a picture point back into the die's own upright frame, so the shapes below can be plain
    // boxes and circles around the origin. The turn is undone before the stretch, which makes the
    // squash follow the die's own x axis, not the picture's. With squash 0.65 and h 10, a point
    // 6.5 along that axis maps to the edge at 10. The squash must not be zero.
    auto local = [=](float x, float y) {
        Vec2 p = rotate(Vec2{x - c.x, y - c.y}, -angle);
        p.x /= squash;
        return p;
    };
    // A turned square's corner lies at most 1.414 h from the centre, so 1.5 h holds the die at
    // every angle.
    const Box bound{c.x - h * 1.5f, c.y - h * 1.5f, c.x + h * 1.5f, c.y + h * 1.5f};
    const Color edge = withAlpha(darker(body, 0.45f), static_cast<int>(255 * opacity));
    // Dividing by squash in local() makes distances up to 1 / squash too steep; multiplying by it
    // again keeps them to at most one unit per pixel, which the edge needs to stay even. The
    // full-size dark box is painted first and the body at 0.88 of its size leaves a rim of it
    // showing.
    img.fillShape(bound, [=](float x, float y) { return sdRoundBox(local(x, y), {-h, -h, h, h}, h * 0.28f) * squash; }, edge);
    const float in = h * 0.88f;
    img.fillShape(bound, [=](float x, float y) { return sdRoundBox(local(x, y), {-in, -in, in, in}, h * 0.24f) * squash; },
                  [=](float x, float y) {
                      // The shade is taken from the local y, 0 at the die's top and 1 at its
                      // bottom, so the light side turns with the die.
                      const Vec2 p = local(x, y);
                      return withAlpha(mix(lighter(body, 0.35f), darker(body, 0.1f), (p.y + in) / (2 * in)),
                                       static_cast<int>(255 * opacity));
                  });
    for (Vec2 q : pips(face)) {
        // Pips are placed relative to the inner body, so neighbours in a column of the six are
        // 0.44 h apart. With a radius of 0.17 h that leaves a gap of 0.1 h; a radius of 0.22 h or
        // more would make them touch.
        const Vec2 centre = q * in;
        img.fillShape(bound, [=](float x, float y) { return (length(local(x, y) - centre) - h * 0.17f) * squash; },
                      withAlpha(pip, static_cast<int>(255 * opacity)));
    }
}

void token(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    // A slim pawn with clear sides: one on a square at the window's edge (the star boards'
    // arm ends, the first Snakes waiting spot at 70 %) stays inside the window.
    drawToken(img, {w / 2, h * 0.78f}, w * 0.7f, h, palette::player(item.intArg("colour")));
}

void shadow(Image& img, const ManifestItem&, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    img.fillShape({0, 0, w, h}, [=](float x, float y) { return sdEllipse({x, y}, {w / 2, h / 2}, w * 0.48f, h * 0.44f); },
                  [=](float x, float y) {
                      // Distance from the centre scaled so that the picture's edge is 1 in both
                      // directions. Opacity stays at 120 out to 0.2 and then falls evenly; at the
                      // shape's side rim, 0.96, it is still 28, so the shadow ends in a faint
                      // edge.
                      const float d = std::hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2));
                      return rgb(0, 0, 0, static_cast<int>(120 * std::clamp(1.2f - d, 0.0f, 1.0f)));
                  });
}

void sparkle(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    const int frame = item.intArg("frame", 1);
    // Size and turn depend on the frame number alone: frame 1 gives 0.4 of the width and a turn of
    // 15, frame 2 gives 0.5 and 30.
    const float size = s * (0.3f + 0.1f * frame);
    const Vec2 c{s / 2, s / 2};
    fillPolygon(img, starPoints(c, size * 0.95f, size * 0.2f, 4, frame * 15.0f), rgb(255, 240, 150, 235));
    fillCircle(img, c, size * 0.22f, rgb(255, 255, 255));
}

void dice(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    drawDie(img, {s / 2, s / 2}, s * 0.45f, 0, 1, colourArg(item, "colour", rgb(255, 255, 255)), item.intArg("face", 1), 1);
}

// A die tumbling: it turns a quarter turn more each frame and shows a
// different face, with a faint trail of the previous position.
void diceRoll(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    const int frame = item.intArg("frame", 1);
    const Color body = colourArg(item, "colour", rgb(255, 255, 255));
    // Each frame adds 0.7 radians, about 40 degrees.
    const float angle = frame * 0.7f;
    // Stays between 0.65 and 1, well clear of the zero that drawDie could not divide by. Frame 1
    // gives about 0.81.
    const float squash = 0.65f + 0.35f * std::fabs(std::cos(frame * 1.1f));
    // Neighbouring entries differ, and so do the last and the first, so the face changes at every
    // step, even when the list wraps. Frames count from 1: frame 1 shows the 3 and frame 10 shows
    // it again.
    const int faces[9] = {3, 5, 2, 6, 1, 4, 6, 2, 5};
    // The trail goes down first so that the solid die covers it. It is half a radian behind,
    // slightly smaller and offset to the lower left, with its face taken five entries further on
    // in the list.
    drawDie(img, {s / 2 - 3, s / 2 + 2}, s * 0.36f, angle - 0.5f, squash, body, faces[(frame + 4) % 9], 0.3f);
    drawDie(img, {s / 2, s / 2}, s * 0.38f, angle, squash, body, faces[(frame - 1) % 9], 1);
}

void crown(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const int place = item.intArg("place", 1);
    const Color metals[6] = {rgb(250, 195, 30), rgb(200, 205, 215), rgb(210, 130, 60),
                             rgb(120, 170, 230), rgb(230, 120, 190), rgb(140, 200, 120)};
    // The metal and the label below use the same wrapped index, so both lists must keep six
    // entries. Places count from 1, and place 7 would come out as gold with "1ST" again.
    const Color metal = metals[(place - 1) % 6];
    const std::vector<Vec2> shape = {{w * 0.08f, h * 0.86f}, {w * 0.04f, h * 0.2f}, {w * 0.3f, h * 0.5f},
                                     {w * 0.5f, h * 0.06f}, {w * 0.7f, h * 0.5f}, {w * 0.96f, h * 0.2f},
                                     {w * 0.92f, h * 0.86f}};
    std::vector<Vec2> outline = shape;
    fillPolygon(img, outline, darker(metal, 0.5f));
    std::vector<Vec2> inner;
    // Moves each corner 8 % of the way towards a point near the middle, which leaves the dark
    // outline visible as a rim. The lower left corner goes from 0.08 w to about 0.114 w.
    for (Vec2 p : shape) inner.push_back(p + (Vec2{w * 0.5f, h * 0.55f} - p) * 0.08f);
    fillPolygon(img, inner, metal);
    // The comparison with 0.5f is exact because x is that same literal from the list. The middle
    // spike is taller, so its ball sits higher.
    for (float x : {0.04f, 0.5f, 0.96f}) fillCircle(img, {w * x, x == 0.5f ? h * 0.08f : h * 0.2f}, w * 0.06f, lighter(metal, 0.3f));
    // The band covers the crown's lower edge and carries the label, so it comes after the body and
    // before the text.
    glossyRoundRect(img, {w * 0.1f, h * 0.6f, w * 0.9f, h * 0.95f}, h * 0.08f, darker(metal, 0.15f));
    static const char* names[] = {"1ST", "2ND", "3RD", "4TH", "5TH", "6TH"};
    TextStyle s;
    s.size = h * 0.28f;
    s.outline = 2;
    s.outlineColor = darker(metal, 0.6f);
    ctx.text.draw(img, names[(place - 1) % 6], {w / 2, h * 0.78f}, {0.5f, 0.5f}, s, w * 0.7f, h * 0.32f);
}

// The place badge of a result row; the row writes its number in the middle.
void rankBadge(Image& img, const ManifestItem&, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const Color red = rgb(226, 56, 1);
    // The fifth point lies inwards of the outer end and cuts the ribbon's notch. The ribbon runs
    // on to 0.3 w, beneath the plate that starts at 0.16 w, so both ribbons must be painted before
    // the plate.
    fillPolygon(img, {{0, h * 0.2f}, {w * 0.3f, h * 0.2f}, {w * 0.3f, h * 0.8f}, {0, h * 0.8f}, {w * 0.1f, h * 0.5f}},
                darker(red, 0.3f));
    fillPolygon(img, {{w, h * 0.2f}, {w * 0.7f, h * 0.2f}, {w * 0.7f, h * 0.8f}, {w, h * 0.8f}, {w * 0.9f, h * 0.5f}},
                darker(red, 0.3f));
    glossyRoundRect(img, {w * 0.16f, h * 0.1f, w * 0.84f, h * 0.9f}, h * 0.2f, rgb(250, 190, 40));
    fillCircle(img, {w / 2, h / 2}, h * 0.36f, red);
}

void rays(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    const Vec2 c{s / 2, s / 2};
    const Color col = colourArg(item, "colour", palette::kGold);
    const int spokes = item.intArg("spokes", 12);
    img.fillShape({0, 0, s, s}, [=](float x, float y) { return sdCircle({x, y}, c, s / 2); }, [=](float x, float y) {
        const float a = std::atan2(y - c.y, x - c.x);
        const float r = length(Vec2{x, y} - c) / (s / 2);
        // One bright peak per spoke around the circle. The count has to be whole, or the pattern
        // would not meet where atan2 jumps from pi to -pi.
        const float spoke = 0.5f + 0.5f * std::cos(a * spokes);
        const float glow = std::clamp(1.0f - r, 0.0f, 1.0f);
        // Squaring narrows the spokes, and the 0.25 keeps some light between them. Halfway out the
        // opacity is 115 on a spoke and 28 between two.
        return withAlpha(lighter(col, 0.3f * glow), static_cast<int>(230 * glow * (0.25f + 0.75f * spoke * spoke)));
    });
}

// Glow behind small buttons: soft light with turning rays, one step a frame.
void shine(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    const Vec2 c{s / 2, s / 2};
    // Frame 1 is phase 0 and the last frame stops one step short of 1, so a loop does not show the
    // same picture twice in a row. The cast keeps the division from being a whole-number one.
    const float phase = (item.intArg("frame", 1) - 1) / static_cast<float>(item.intArg("frames", 26));
    // One cycle turns the light by an eighth of a circle, exactly one spoke of the eight below, so
    // the end meets the start. The 8 here and the 8 in the spoke formula must change together.
    const float turn = phase * 2 * kPi / 8;
    // Brightness is 1 at the start of the cycle, 0.6 halfway through, and back at 1 when it
    // repeats.
    const float pulse = 0.8f + 0.2f * std::cos(phase * 2 * kPi);
    img.fillShape({0, 0, s, s}, [=](float x, float y) { return sdCircle({x, y}, c, s / 2); }, [=](float x, float y) {
        const float a = std::atan2(y - c.y, x - c.x) + turn;
        const float r = length(Vec2{x, y} - c) / (s / 2);
        // The cube makes the rays thin: a value of 0.5 between peak and gap drops to 0.125.
        const float spoke = std::pow(0.5f + 0.5f * std::cos(a * 8), 3.0f);
        const float glow = std::clamp(1.0f - r, 0.0f, 1.0f);
        return rgb(255, 235, 150, static_cast<int>(190 * pulse * glow * (0.35f + 0.65f * spoke)));
    });
}

// Glow behind wide buttons: an oval light with a sparkle that sweeps across.
void shineWide(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const Vec2 c{w / 2, h / 2};
    const float phase = (item.intArg("frame", 1) - 1) / static_cast<float>(item.intArg("frames", 41));
    img.fillShape({0, 0, w, h}, [=](float x, float y) { return sdEllipse({x, y}, c, w / 2, h / 2); }, [=](float x, float y) {
        const float r = std::hypot((x - c.x) / (w / 2), (y - c.y) / (h / 2));
        const float glow = std::clamp(1.0f - r, 0.0f, 1.0f);
        // The squared falloff keeps the light near the middle: 170 at the centre, but 42 halfway
        // to the rim.
        return rgb(255, 240, 170, static_cast<int>(170 * glow * glow));
    });
    // Runs from 0.12 w towards 0.88 w. With 41 frames the last one has phase 40 / 41 and stands at
    // about 0.86 w.
    const Vec2 spark{w * (0.12f + 0.76f * phase), h * (0.3f + 0.4f * std::sin(phase * 2 * kPi))};
    // Over a whole cycle the star turns by 90, which brings a four-pointed star back to its first
    // look.
    fillPolygon(img, starPoints(spark, h * 0.22f, h * 0.05f, 4, phase * 90), rgb(255, 255, 230, 220));
}

void coin(Image& img, const ManifestItem& item, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    // A fraction of a full turn, as drawCoin expects. With 12 frames, frame 4 is a quarter turn
    // and shows the coin edge-on, while frame 7 looks like frame 1.
    const float turn = (item.intArg("frame", 1) - 1) / static_cast<float>(item.intArg("frames", 12));
    drawCoin(img, {s / 2, s / 2}, s * 0.46f, turn);
}

void coinPile(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const float phase = (item.intArg("frame", 1) - 1) / static_cast<float>(item.intArg("frames", 18));
    // Each frame is drawn by a separate call, so the fixed seed is what keeps the pile still while
    // the big coin turns. Adding, removing or reordering draws from rnd would rearrange the coins.
    Random rnd(7);
    // The pile sits low in its picture: it rests on the edge of the panel below it and stays
    // clear of the top bar above.
    for (int i = 0; i < 14; ++i) {
        const float x = rnd.uniform(w * 0.18f, w * 0.82f);
        // The lowest centre plus the coin's radius is 0.84 + 0.15 = 0.99 of the height, so no coin
        // is cut off at the foot.
        const float y = rnd.uniform(h * 0.68f, h * 0.84f);
        drawCoin(img, {x, y}, h * 0.15f, 0);
    }
    drawCoin(img, {w * 0.5f, h * 0.6f}, h * 0.25f, phase);
    const Vec2 spark{w * (0.2f + 0.6f * phase), h * 0.62f};
    fillPolygon(img, starPoints(spark, h * 0.16f, h * 0.04f, 4), rgb(255, 255, 230, 230));
}

void particle(Image& img, const ManifestItem&, RecipeContext&) {
    const float s = static_cast<float>(img.width());
    const Vec2 c{s / 2, s / 2};
    img.fillShape({0, 0, s, s}, [=](float x, float y) { return sdCircle({x, y}, c, s / 2); }, [=](float x, float y) {
        const float r = length(Vec2{x, y} - c) / (s / 2);
        // Squared falloff: half the radius out, the opacity is 63 instead of 127.
        return rgb(255, 255, 255, static_cast<int>(255 * std::pow(std::clamp(1 - r, 0.0f, 1.0f), 2.0f)));
    });
    fillPolygon(img, starPoints(c, s * 0.48f, s * 0.12f, 4), rgb(255, 255, 255));
}

// The name panel of a seat beside the 4-colour and Snakes & Ladders boards;
// the dice rests on one end and the name sits on the light strip.
void playerPanel(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const Color c = palette::player(item.intArg("colour"));
    glossyRoundRect(img, {1, 1, w - 1, h - 1}, h * 0.45f, c);
    // The side margins are measured in heights, so they stay the same however wide the panel is.
    // The strip is 0.6 h high with a radius of 0.3 h, which makes its ends full half circles.
    fillRoundRect(img, {h * 0.22f, h * 0.2f, w - h * 0.22f, h * 0.8f}, h * 0.3f, withAlpha(lighter(c, 0.6f), 235));
}

void seatPlate(Image& img, const ManifestItem&, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    // Corners, border and inset are in pixels and do not scale with the picture. The highlight
    // below starts at 8 and ends at 0.32 h, so the plate must be more than 25 pixels high for it
    // to have any height.
    fillRoundRect(img, {0, 0, w, h}, 22, rgb(30, 30, 50, 215));
    strokeRoundRect(img, {0, 0, w, h}, 22, 4, palette::kGold);
    fillRoundRect(img, {8, 8, w - 8, h * 0.32f}, 14, rgb(255, 255, 255, 40));
}

void namePlate(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    const Color c = palette::player(item.intArg("colour"));
    glossyRoundRect(img, {1, 1, w - 1, h - 1}, h * 0.45f, c);
    strokeRoundRect(img, {4, 4, w - 4, h - 4}, h * 0.4f, 2, rgb(255, 255, 255, 200));
}

// Cover over the base of an online seat whose player has left.
void baseCover(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    const float s = static_cast<float>(img.width());
    const Color c = palette::player(item.intArg("colour"));
    // An opacity of 200 out of 255 lets about a fifth of the base show through.
    fillRoundRect(img, {0, 0, s, s}, 24, rgb(20, 20, 30, 200));
    strokeRoundRect(img, {0, 0, s, s}, 24, 8, c);
    drawGlyph(img, "cross", {s / 2, s * 0.42f}, s * 0.6f, withAlpha(c, 230));
    TextStyle st;
    st.size = s * 0.14f;
    st.outline = 2;
    ctx.text.draw(img, "LEFT", {s / 2, s * 0.82f}, {0.5f, 0.5f}, st, s * 0.8f, s * 0.2f);
}

void timerFace(Image& img, const ManifestItem& item, RecipeContext&) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    fillRoundRect(img, {0, 0, w, h}, 18, withAlpha(colourArg(item, "colour", palette::kAccent), 235));
}

}  // namespace

// Draws the pawn from back to front: foot, body, head, then the gloss, each part over a larger
// copy in the dark edge colour. The base is the centre of the foot, from which all other heights
// are measured.
void drawToken(Image& img, Vec2 base, float w, float h, Color c) {
    const Color edge = darker(c, 0.55f);
    fillEllipse(img, {base.x, base.y + h * 0.02f}, w * 0.47f, h * 0.15f, edge);
    fillEllipse(img, base, w * 0.43f, h * 0.12f, c);
    const std::vector<Vec2> body = {{base.x - w * 0.32f, base.y - h * 0.02f}, {base.x - w * 0.12f, base.y - h * 0.46f},
                                    {base.x + w * 0.12f, base.y - h * 0.46f}, {base.x + w * 0.32f, base.y - h * 0.02f}};
    std::vector<Vec2> rim;
    // Widens the body by 12 % about its axis and lowers it slightly, so the edge colour shows at
    // the sides and the foot but not along the top.
    for (Vec2 p : body) rim.push_back({base.x + (p.x - base.x) * 1.12f, p.y + h * 0.015f});
    fillPolygon(img, rim, edge);
    img.fillShape({base.x - w / 2, base.y - h, base.x + w / 2, base.y},
                  [&](float x, float y) { return sdPolygon({x, y}, body); },
                  [=](float x, float) { return mix(lighter(c, 0.35f), darker(c, 0.2f), (x - (base.x - w * 0.3f)) / (w * 0.6f)); });
    // The head's centre is 0.1 h above the top of the body, but its radius follows the width. The
    // two meet as long as 0.25 w is more than 0.1 h, that is, w above 0.4 h.
    const Vec2 head{base.x, base.y - h * 0.56f};
    fillCircle(img, head, w * 0.25f, edge);
    img.fillShape({head.x - w * 0.25f, head.y - w * 0.25f, head.x + w * 0.25f, head.y + w * 0.25f},
                  [=](float x, float y) { return sdCircle({x, y}, head, w * 0.21f); },
                  [=](float x, float y) {
                      // The light centre is moved up and left of the head's centre, and plain c is
                      // reached 0.3 w from it, close to the lower right rim.
                      const float d = length(Vec2{x, y} - Vec2{head.x - w * 0.07f, head.y - w * 0.07f}) / (w * 0.3f);
                      return mix(lighter(c, 0.6f), c, d);
                  });
    fillEllipse(img, {base.x - w * 0.12f, base.y - h * 0.26f}, w * 0.05f, h * 0.12f, rgb(255, 255, 255, 110));
}

void drawDiceFace(Image& img, Box box, Color body, int face) {
    // The width alone sets the size and the height merely centres it: a box 40 wide and 60 high
    // gets a 40 by 40 die in its middle.
    const float h = (box.x1 - box.x0) / 2;
    drawDie(img, {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2}, h, 0, 1, body, face, 1);
}

void drawCoin(Image& img, Vec2 c, float r, float turn) {
    // The width follows the cosine of the turn. The floor of 0.12 leaves a thin coin visible when
    // it is edge-on and keeps rx from reaching zero.
    const float squash = std::max(0.12f, std::fabs(std::cos(turn * 2 * kPi)));
    const float rx = r * squash;
    const Color gold = rgb(250, 190, 30), deep = rgb(185, 120, 10);
    // The dark disc shows as the coin's thickness and slides further right as the coin turns. For
    // r 100 and squash 0.5 it is shifted by 4 and is 58 wide from its centre against the face's
    // 50.
    fillEllipse(img, {c.x + r * 0.06f * (1 - squash) + 1, c.y}, rx + r * 0.08f, r, deep);
    img.fillShape({c.x - r, c.y - r, c.x + r, c.y + r}, [=](float x, float y) { return sdEllipse({x, y}, c, rx, r * 0.97f); },
                  [=](float x, float y) {
                      const float t = (y - (c.y - r)) / (2 * r) * 0.7f + (x - (c.x - rx)) / (2 * rx + 1) * 0.3f;
                      return mix(rgb(255, 230, 120), gold, t);
                  });
    // Ring and star are left out when the coin is nearly edge-on: a turn of 0.2 still has them at
    // squash 0.31, a turn of 0.21 does not at 0.25.
    if (squash > 0.3f) {
        img.fillShape({c.x - r, c.y - r, c.x + r, c.y + r}, [=](float x, float y) {
            // Taking the absolute distance to an ellipse and subtracting 0.05 r turns the filled
            // shape into a band on both sides of its outline.
            return std::fabs(sdEllipse({x, y}, c, rx * 0.74f, r * 0.74f)) - r * 0.05f;
        }, withAlpha(deep, 200));
        fillPolygon(img, [&] {
            std::vector<Vec2> pts = starPoints(c, r * 0.45f, r * 0.2f, 5);
            // The star is built round and then narrowed about the coin's centre by the same
            // squash, so it turns with the face.
            for (Vec2& p : pts) p.x = c.x + (p.x - c.x) * squash;
            return pts;
        }(), deep);
    }
}

// The recipes above are local to this source file, so other code reaches them through these table
// entries. Assigning to a name that is already in the table replaces its recipe.
void addGameRecipes(RecipeTable& t) {
    t["token"] = token;
    t["shadow"] = shadow;
    t["sparkle"] = sparkle;
    t["dice"] = dice;
    t["diceroll"] = diceRoll;
    t["crown"] = crown;
    t["rankbadge"] = rankBadge;
    t["rays"] = rays;
    t["shine"] = shine;
    t["shinewide"] = shineWide;
    t["coin"] = coin;
    t["coinpile"] = coinPile;
    t["particle"] = particle;
    t["playerpanel"] = playerPanel;
    t["seatplate"] = seatPlate;
    t["nameplate"] = namePlate;
    t["basecover"] = baseCover;
    t["timerface"] = timerFace;
}

}  // namespace artgen
