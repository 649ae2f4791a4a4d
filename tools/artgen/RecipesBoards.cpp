// The boards, drawn from the same geometry tables the game moves its tokens
// on, so every place a token can stand is a drawn square of its picture.
#include <algorithm>
#include <cmath>

#include "../board_geometry.h"
#include "BoardPicture.h"
#include "Palette.h"
#include "Recipes.h"

namespace artgen {

namespace bg = board_geometry;

namespace {

// Paints the pictures of the four boards and the marks laid over the 4, 5 and 6 colour ones, and
// registers the painters by recipe name. A Mapper built from the picture's size and a board's
// scale turns points of the geometry tables into pixels, and a mark builds the same Mapper as its
// board so that the two line up. The 5 and 6 colour boards share one painter, fed by a StarBoard
// of pointers into their tables. Painting runs from back to front, so the order of the drawing
// calls decides what stays visible.
constexpr float kPi = 3.14159265f;

// Turns design coordinates into picture pixels. Positions go through the call operator and lengths
// through scaled(); mixing the two would add the picture's offset to a length or leave a position
// unscaled.
struct Mapper {
    BoardPictureMap map;
    float lift = 0;  // design units the drawing is moved up from the token places
    Vec2 operator()(bg::BoardPoint p) const {
        float x = 0, y = 0;
        map.toPixel(p.x, p.y + lift, x, y);
        return {x, y};
    }
    // The scale counts design units per picture pixel, hence the division: at a scale of 2, 640
    // units become 320 pixels. The lift plays no part, since it moves places and not sizes.
    float scaled(float designUnits) const { return designUnits / map.scale; }
};

Mapper mapperFor(const Image& img, float scale, float lift = 0) {
    return Mapper{BoardPictureMap{static_cast<float>(img.width()), static_cast<float>(img.height()), scale}, lift};
}

// The 4-colour board's places are centred 10 units below the picture's
// centre. Its squares are drawn centred on the picture instead: the boards
// against the computer and online turn the picture about its centre, and only
// a centred grid stays under the tokens at every quarter turn. A token's base
// (where its place is) then sits a little below its square's middle, which
// centres the upright token on the square.
Mapper board4Mapper(const Image& img) {
    return mapperFor(img, bg::board4::kPictureScale, bg::kPicture.y - bg::board4::kCentre.y);
}

// A square of the track turned along the direction of travel.
void square(Image& img, Vec2 c, float side, float angle, Color fill) {
    // Each pixel is turned back by the angle into the square's own frame, where an upright box can
    // be measured. The bound reaches a full side from the centre, more than the half diagonal of
    // about 0.71 side, so no turn clips a corner.
    const float h = side / 2;
    const float cs = std::cos(-angle), sn = std::sin(-angle);
    auto local = [=](float x, float y) {
        const float dx = x - c.x, dy = y - c.y;
        return Vec2{dx * cs - dy * sn, dx * sn + dy * cs};
    };
    const Box bound{c.x - side, c.y - side, c.x + side, c.y + side};
    img.fillShape(bound, [=](float x, float y) { return sdRoundBox(local(x, y), {-h, -h, h, h}, side * 0.14f); },
                  palette::kSquareLine);
    // The fill is a smaller box over the dark one, and what stays uncovered is the outline. A side
    // of 40 gives a line of 2 pixels; below a side of 30 the line stays at 1.5 so that it does not
    // fade away.
    const float in = h - std::max(1.5f, side * 0.05f);
    img.fillShape(bound, [=](float x, float y) { return sdRoundBox(local(x, y), {-in, -in, in, in}, side * 0.12f); }, fill);
}

void safeStar(Image& img, Vec2 c, float side) {
    fillPolygon(img, starPoints(c, side * 0.36f, side * 0.16f, 5), palette::kSafeStar);
}

// Averages the points after mapping, so the result is in pixels and already includes the lift. n
// must be above 0 because the sum is divided by it.
Vec2 centroid(const bg::BoardPoint* pts, int n, const Mapper& m) {
    Vec2 sum;
    for (int i = 0; i < n; ++i) sum = sum + m(pts[i]);
    return sum * (1.0f / n);
}

void boardCloth(Image& img) {
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    // The frame is the 7 pixel band left uncovered by the cloth. Pixels outside the rounded
    // corners are not painted here and keep what the image held.
    fillRoundRect(img, {0, 0, w, h}, 26, palette::kBoardFrame);
    fillRoundRect(img, {7, 7, w - 7, h - 7}, 20, palette::kBoardCloth);
}

// ------------------------------------------------------------ 4 colours

Box base4Box(int c, const Mapper& m) {
    // The board is 15 cells across 640 design units, and a base reaches 3 cells, or 128 units, to
    // each side of its spots' centre, which makes it 6 by 6 cells.
    const Vec2 centre = centroid(bg::board4::kBase[c], 4, m);
    const float half = m.scaled(3 * 640.0f / 15);
    return {centre.x - half, centre.y - half, centre.x + half, centre.y + half};
}

void drawBoard4(Image& img) {
    namespace b4 = bg::board4;
    const Mapper m = board4Mapper(img);
    boardCloth(img);
    const float cell = m.scaled(640.0f / 15);
    for (int c = 0; c < b4::kColours; ++c) {
        // Colours count from 0 in the geometry tables but from 1 in the palette, where 0 is the
        // neutral grey, so c + 1 recurs wherever a player's colour is looked up.
        const Color col = palette::player(c + 1);
        const Box box = base4Box(c, m);
        fillRoundRect(img, box, 14, darker(col, 0.25f));
        fillRoundRect(img, {box.x0 + 4, box.y0 + 4, box.x1 - 4, box.y1 - 4}, 12, col);
        fillRoundRect(img, {box.x0 + cell * 0.75f, box.y0 + cell * 0.75f, box.x1 - cell * 0.75f, box.y1 - cell * 0.75f}, 16,
                      palette::kTrackSquare);
        for (const bg::BoardPoint& p : b4::kBase[c]) {
            fillCircle(img, m(p), cell * 0.62f, darker(col, 0.2f));
            fillCircle(img, m(p), cell * 0.5f, lighter(col, 0.55f));
        }
    }
    // Squares are numbered from 1, as in kStartSquare and kSafeSquares, while kTrack is indexed
    // from 0. Square 1 is therefore kTrack[0].
    for (int s = 1; s <= b4::kTrackLength; ++s) {
        Color fill = palette::kTrackSquare;
        for (int c = 0; c < b4::kColours; ++c) {
            if (b4::kStartSquare[c] == s) fill = palette::player(c + 1);
        }
        const Vec2 p = m(b4::kTrack[s - 1]);
        // One pixel less than the cell leaves a thin gap of cloth between neighbouring squares.
        square(img, p, cell - 1, 0, fill);
        for (int safe : b4::kSafeSquares) {
            if (safe == s) safeStar(img, p, cell);
        }
    }
    for (int c = 0; c < b4::kColours; ++c) {
        for (const bg::BoardPoint& p : b4::kHomeColumn[c]) square(img, m(p), cell - 1, 0, palette::player(c + 1));
    }
    // Centre: one triangle per colour, pointing at the middle, holding its finishing spots.
    const Vec2 mid = m(b4::kCentre);
    // The middle is 3 by 3 cells, so it reaches one and a half cells from the centre.
    const float half = cell * 1.5f;
    const Vec2 bl{mid.x - half, mid.y + half}, br{mid.x + half, mid.y + half};
    const Vec2 tl{mid.x - half, mid.y - half}, tr{mid.x + half, mid.y - half};
    fillRoundRect(img, {tl.x - 1, tl.y - 1, br.x + 1, br.y + 1}, 3, palette::kSquareLine);
    // The order of the pairs ties a colour to its side and has to agree with the side from which
    // that colour's home column arrives. Picture y grows downwards, so bl and br, with half added
    // to y, are the bottom corners.
    const Vec2 corners[4][2] = {{bl, br}, {tl, bl}, {tr, tl}, {br, tr}};  // colours 1..4: bottom, left, top, right
    for (int c = 0; c < 4; ++c) fillPolygon(img, {corners[c][0], corners[c][1], mid}, palette::player(c + 1));
    fillCircle(img, mid, cell * 0.28f, rgb(255, 255, 255, 200));
}

void board4(Image& img, const ManifestItem&, RecipeContext&) { drawBoard4(img); }

// A faint fill with four strokes around it that fade outwards. They lie at -4, 0, 4 and 8 pixels
// from the box with alpha 240, 185, 130 and 75; being 7 wide at steps of 4, they overlap into one
// soft glow. The radius grows with the box to keep the corners parallel, and must be at least 4,
// because the first stroke shrinks it by that much.
void glowBox(Image& img, Box box, float radius, Color col) {
    fillRoundRect(img, box, radius, withAlpha(col, 70));
    for (int k = 0; k < 4; ++k) {
        const float grow = 4.0f * k - 4.0f;
        strokeRoundRect(img, {box.x0 - grow, box.y0 - grow, box.x1 + grow, box.y1 + grow}, radius + grow, 7,
                        withAlpha(col, 240 - 55 * k));
    }
}

void removedCross(Image& img, Vec2 c, float size, RecipeContext& ctx) {
    drawGlyph(img, "cross", c, size, rgb(255, 255, 255, 230));
    TextStyle st;
    st.size = size * 0.22f;
    st.outline = 2;
    ctx.text.draw(img, "OUT", {c.x, c.y + size * 0.45f}, {0.5f, 0.5f}, st, size, size * 0.3f);
}

void board4Mark(Image& img, const ManifestItem& item, RecipeContext& ctx) {
    // A missing colour counts as 1 and one out of range is clamped, so the tables below are
    // indexed with 0 to 3.
    const int c = std::clamp(item.intArg("colour", 1), 1, 4) - 1;
    const Mapper m = board4Mapper(img);
    // The same mapper and box as in drawBoard4 make the mark cover the base exactly, provided the
    // overlay has the board picture's size.
    const Box box = base4Box(c, m);
    if (item.arg("mode") == "removed") {
        fillRoundRect(img, box, 14, rgb(15, 15, 25, 205));
        // Raised 14 pixels above the middle to leave room for the word under the cross.
        removedCross(img, {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2 - 14}, (box.x1 - box.x0) * 0.55f, ctx);
    } else {
        // Without the removed mode, the mark lights up both the colour's base and its start
        // square.
        glowBox(img, box, 14, rgb(255, 255, 200));
        const float cell = m.scaled(640.0f / 15);
        const Vec2 start = m(bg::board4::kTrack[bg::board4::kStartSquare[c] - 1]);
        glowBox(img, {start.x - cell / 2, start.y - cell / 2, start.x + cell / 2, start.y + cell / 2}, 6, rgb(255, 255, 200));
    }
}

// ------------------------------------------------------------ 5 and 6 colours

struct StarBoard {
    int colours;
    int trackLength;
    float scale;
    const bg::BoardPoint* track;
    const bg::BoardPoint (*home)[5];
    const bg::BoardPoint (*finish)[4];
    const bg::BoardPoint (*base)[4];
};

StarBoard starBoard(int colours) {
    // A count other than 5 selects the 6 colour board.
    if (colours == 5) {
        namespace b = bg::board5;
        return {b::kColours, b::kTrackLength, b::kPictureScale, b::kTrack, b::kHomeColumn, b::kFinish, b::kBase};
    }
    namespace b = bg::board6;
    return {b::kColours, b::kTrackLength, b::kPictureScale, b::kTrack, b::kHomeColumn, b::kFinish, b::kBase};
}

struct BaseCircle {
    Vec2 centre;
    float radius;
};

// Round the four spots and the tokens standing on them: a token rises well above its spot and
// stands only a little below it, so the circle sits a little higher than the spots' centre.
BaseCircle baseCircle(const StarBoard& b, int c, const Mapper& m) {
    const Vec2 spots = centroid(b.base[c], 4, m);
    float r = 0;
    for (int k = 0; k < 4; ++k) r = std::max(r, length(m(b.base[c][k]) - spots));
    // The radius is measured from the spots' centre before the circle is moved up. A spot straight
    // below that centre keeps 34 - 14 = 20 design units to the edge, and one straight above keeps
    // 34 + 14 = 48, the room a standing token needs.
    return {{spots.x, spots.y - m.scaled(14)}, r + m.scaled(34)};
}

// The smallest convex polygon around the points (Andrew's monotone chain).
std::vector<Vec2> convexHull(std::vector<Vec2> pts) {
    // Fewer than three points are returned as they are, which also keeps pts.size() - 1 from
    // wrapping round on an empty list.
    if (pts.size() < 3) return pts;
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    // The two chains together hold at most twice as many points as came in, so writing by index
    // stays in bounds.
    std::vector<Vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second chain walks back from the last point. Its lower limit of k + 1 keeps it from
    // removing points of the finished first chain. Both chains drop points where the turn is zero,
    // so duplicates and points in a straight run vanish.
    for (size_t i = pts.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The second chain ends on the point the first began with, so that repeat is cut off. Points
    // all on one line leave just two, which callers must expect.
    hull.resize(k - 1);
    return hull;
}

float squareSide(const StarBoard& b, const Mapper& m) {
    // The closest pair of neighbours on the closed track sets the size, the modulo adding the step
    // from the last square to the first. A gap of 40 pixels gives a side of 37.6, so squares do
    // not touch their neighbours along a lane.
    float gap = 1e9f;
    for (int i = 0; i < b.trackLength; ++i) {
        gap = std::min(gap, length(m(b.track[(i + 1) % b.trackLength]) - m(b.track[i])));
    }
    return gap * 0.94f;
}

void drawStarBoard(Image& img, const StarBoard& b) {
    const Mapper m = mapperFor(img, b.scale);
    boardCloth(img);
    const float side = squareSide(b, m);
    for (int c = 0; c < b.colours; ++c) {
        const Color col = palette::player(c + 1);
        const BaseCircle base = baseCircle(b, c, m);
        fillCircle(img, base.centre, base.radius, darker(col, 0.25f));
        fillCircle(img, base.centre, base.radius - 4, col);
        fillCircle(img, base.centre, base.radius - side * 0.45f, palette::kTrackSquare);
        for (int k = 0; k < 4; ++k) {
            fillCircle(img, m(b.base[c][k]), side * 0.55f, darker(col, 0.2f));
            fillCircle(img, m(b.base[c][k]), side * 0.45f, lighter(col, 0.55f));
        }
    }
    // Centre: a disc cut into one slice per colour around its finishing spots.
    Vec2 centre;
    for (int c = 0; c < b.colours; ++c) centre = centre + centroid(b.finish[c], 4, m);
    centre = centre * (1.0f / b.colours);
    // The disc must reach past the farthest finishing spot, and the angles record the direction in
    // which each colour's spots lie. The slices are cut from those directions.
    float radius = 0;
    std::vector<float> angles;
    for (int c = 0; c < b.colours; ++c) {
        for (int k = 0; k < 4; ++k) radius = std::max(radius, length(m(b.finish[c][k]) - centre));
        const Vec2 d = centroid(b.finish[c], 4, m) - centre;
        angles.push_back(std::atan2(d.y, d.x));
    }
    radius += side * 0.6f;
    fillCircle(img, centre, radius + 3, palette::kSquareLine);
    for (int c = 0; c < b.colours; ++c) {
        // The direction halfway between two others, taking the shorter way round. From 170 to -170
        // degrees the raw difference is -340; a full turn makes it 20, and the result is 180
        // instead of 0.
        auto between = [&](float a, float b2) {
            float d = b2 - a;
            while (d <= -kPi) d += 2 * kPi;
            while (d > kPi) d -= 2 * kPi;
            return a + d / 2;
        };
        const float from = between(angles[(c + b.colours - 1) % b.colours], angles[c]);
        // A slice runs from halfway to the previous colour to halfway to the next. With neighbours
        // at 150, -138 and -66 degrees, from is 186 and to is -102, which a full turn lifts to
        // 258, giving a slice of 72 degrees. This needs colours that follow one another in rising
        // angle; in falling order a slice would sweep the rest of the disc.
        float to = between(angles[c], angles[(c + 1) % b.colours]);
        while (to < from) to += 2 * kPi;
        std::vector<Vec2> slice = {centre};
        for (int k = 0; k <= 24; ++k) {
            const float a = from + (to - from) * k / 24;
            slice.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
        }
        fillPolygon(img, slice, palette::player(c + 1));
    }
    fillCircle(img, centre, side * 0.5f, rgb(255, 255, 255, 200));

    // Each arm of the star is one strip under its squares, and every square of an arm is turned
    // along the arm, so the track reads as straight lanes with no loose diamonds between them.
    std::vector<std::vector<Vec2>> arms(static_cast<size_t>(b.colours));
    std::vector<float> turn(static_cast<size_t>(b.trackLength));
    for (int s = 1; s <= b.trackLength; ++s) {
        const Vec2 p = m(b.track[s - 1]);
        int best = 0;
        float bestGap = 1e9f;
        for (int c = 0; c < b.colours; ++c) {
            const Vec2 inner = m(b.home[c][4]), outer = m(b.home[c][0]);
            // The home column is prolonged outwards by 1.6 times its length, so that track squares
            // beyond its outer end are also measured against their own arm. With a half width of
            // 0, sdSegment gives the plain distance to that line, and on a tie the lower colour
            // wins.
            const Vec2 far = outer + (outer - inner) * 1.6f;
            const float gap = sdSegment(p, inner, far, 0);
            if (gap < bestGap) {
                bestGap = gap;
                best = c;
            }
        }
        const Vec2 axis = m(b.home[best][4]) - m(b.home[best][0]);
        turn[static_cast<size_t>(s - 1)] = std::atan2(axis.y, axis.x);
        arms[static_cast<size_t>(best)].push_back(p);
    }
    for (int c = 0; c < b.colours; ++c) {
        // The colour's home squares are added and the hull taken again, so the strip lies under
        // the column as well as the track. A result with fewer than three points has no area and
        // is skipped.
        std::vector<Vec2> strip = convexHull(arms[static_cast<size_t>(c)]);
        for (int t = 0; t < 5; ++t) strip.push_back(m(b.home[c][t]));
        strip = convexHull(strip);
        if (strip.size() < 3) continue;
        const Color lane = rgb(184, 140, 100);
        fillPolygon(img, strip, lane);
        for (size_t k = 0; k < strip.size(); ++k) line(img, strip[k], strip[(k + 1) % strip.size()], side * 1.2f, lane);
    }
    for (int s = 1; s <= b.trackLength; ++s) {
        // Start squares come every 13 squares: 1 belongs to colour 1, 14 to colour 2, 27 to colour
        // 3. starMark finds the same places as track[13 * c], so the two must change together.
        const int owner = (s - 1) % 13 == 0 ? (s - 1) / 13 + 1 : 0;
        const Vec2 p = m(b.track[s - 1]);
        square(img, p, side, turn[static_cast<size_t>(s - 1)], owner ? palette::player(owner) : palette::kTrackSquare);
        if (bg::starIsSafe(s)) safeStar(img, p, side);
    }
    for (int c = 0; c < b.colours; ++c) {
        for (int t = 0; t < 5; ++t) {
            // A home square is turned along the line between its neighbours. The ends have one
            // neighbour and use themselves for the other: square 0 looks from 0 to 1, square 2
            // from 1 to 3, square 4 from 3 to 4.
            const Vec2 a = m(b.home[c][std::max(0, t - 1)]), z = m(b.home[c][std::min(4, t + 1)]);
            square(img, m(b.home[c][t]), side, std::atan2(z.y - a.y, z.x - a.x), palette::player(c + 1));
        }
    }
}

void board5(Image& img, const ManifestItem&, RecipeContext&) { drawStarBoard(img, starBoard(5)); }
void board6(Image& img, const ManifestItem&, RecipeContext&) { drawStarBoard(img, starBoard(6)); }

// Builds the same StarBoard, mapper and base circle as the board's painter, so the overlay falls
// on the drawn base when both pictures have the same size.
void starMark(Image& img, const ManifestItem& item, RecipeContext& ctx, int colours) {
    const StarBoard b = starBoard(colours);
    const Mapper m = mapperFor(img, b.scale);
    const int c = std::clamp(item.intArg("colour", 1), 1, colours) - 1;
    const BaseCircle base = baseCircle(b, c, m);
    if (item.arg("mode") == "removed") {
        fillCircle(img, base.centre, base.radius + 2, rgb(15, 15, 25, 205));
        removedCross(img, {base.centre.x, base.centre.y - 10}, base.radius * 1.1f, ctx);
        return;
    }
    fillCircle(img, base.centre, base.radius, rgb(255, 255, 200, 70));
    for (int k = 0; k < 4; ++k) ring(img, base.centre, base.radius + 5 * k, 7, rgb(255, 255, 200, 240 - 55 * k));
    const float side = squareSide(b, m);
    const Vec2 start = m(b.track[13 * c]);
    ring(img, start, side * 0.75f, 6, rgb(255, 255, 200, 240));
}

void board5Mark(Image& img, const ManifestItem& item, RecipeContext& ctx) { starMark(img, item, ctx, 5); }
void board6Mark(Image& img, const ManifestItem& item, RecipeContext& ctx) { starMark(img, item, ctx, 6); }

// ------------------------------------------------------------ Snakes & Ladders

float cellEdge(const float* centres, int i, bool upper) {
    // An edge lies halfway to the next centre, so adjoining cells share it. The outermost cells
    // have no neighbour on one side and reach half the nearest gap outwards: centres at 30 and 94
    // put the first cell's edges at -2 and 62. i must be 0 to 9 and centres must hold ten values.
    if (upper) return i == 9 ? centres[9] + (centres[9] - centres[8]) / 2 : (centres[i] + centres[i + 1]) / 2;
    return i == 0 ? centres[0] - (centres[1] - centres[0]) / 2 : (centres[i - 1] + centres[i]) / 2;
}

// A curve that leaves p1 at t = 0 and arrives at p2 at t = 1, with p0 and p3 shaping its slope
// there. Consecutive pieces therefore join smoothly at the path's points.
Vec2 catmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

void drawLadder(Image& img, Vec2 foot, Vec2 top, float width) {
    const Vec2 d = top - foot;
    const float len = length(d);
    // A vector of half the ladder's width at right angles to it. Foot and top must differ, because
    // the direction is divided by the length.
    const Vec2 across = Vec2{-d.y / len, d.x / len} * (width / 2);
    const Color wood = rgb(150, 90, 40), light = rgb(205, 150, 90);
    // The count is the number of gaps: at width 24 a ladder 220 pixels long gets 10 gaps and 9
    // rungs. Rungs are drawn first so that the rails cover their ends.
    const int rungs = std::max(2, static_cast<int>(len / (width * 0.9f)));
    for (int i = 1; i < rungs; ++i) {
        const Vec2 p = foot + d * (static_cast<float>(i) / rungs);
        line(img, p - across, p + across, width * 0.2f, wood);
    }
    for (float side : {-1.0f, 1.0f}) {
        line(img, foot + across * side, top + across * side, width * 0.3f, darker(wood, 0.3f));
        line(img, foot + across * side, top + across * side, width * 0.16f, light);
    }
}

// Takes the path from head to tail and needs at least two points. The body is a row of discs along
// a smooth curve, and the head is laid over its first sample.
void drawSnake(Image& img, const std::vector<Vec2>& path, Color body, float headRadius) {
    std::vector<Vec2> samples;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        // At either end of the path the missing neighbour is replaced by the end point itself.
        const Vec2 p0 = path[i == 0 ? 0 : i - 1], p1 = path[i], p2 = path[i + 1];
        const Vec2 p3 = path[i + 2 < path.size() ? i + 2 : i + 1];
        // About one sample per 2 pixels, and at least 4. The loop stops short of p2 because the
        // next piece begins there; the tail's own point is added after the loops.
        const int steps = std::max(4, static_cast<int>(length(p2 - p1) / 2));
        for (int k = 0; k < steps; ++k) samples.push_back(catmullRom(p0, p1, p2, p3, static_cast<float>(k) / steps));
    }
    samples.push_back(path.back());
    const size_t n = samples.size();
    // The first pass lays down the whole dark outline and the second the body over it. In a single
    // pass, the rim of each disc would cut across the one before it.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = n; i-- > 0;) {
            const float t = static_cast<float>(i) / (n - 1);
            // The radius shrinks from 0.75 to 0.2 of the head's, for a head of 15 from 11.25 to 3
            // pixels. Drawing from the tail forwards leaves the thicker discs on top.
            const float r = headRadius * (0.75f - 0.55f * t);
            const bool stripe = (i / 7) % 2 == 0;
            if (pass == 0) fillCircle(img, samples[i], r + 1.5f, darker(body, 0.5f));
            else fillCircle(img, samples[i], r, stripe ? body : lighter(body, 0.35f));
        }
    }
    const Vec2 head = samples[0];
    // Looking 8 samples along the body gives a steadier direction than the next sample would. It
    // points from the head into the body, so subtracting back below moves the eyes, pupils and
    // tongue forwards.
    const Vec2 dir = samples[std::min<size_t>(8, n - 1)] - head;
    const float len = std::max(1.0f, length(dir));
    const Vec2 back{dir.x / len, dir.y / len}, side{-back.y, back.x};
    fillEllipse(img, head, headRadius, headRadius * 0.85f, darker(body, 0.5f));
    fillEllipse(img, head, headRadius - 1.5f, headRadius * 0.85f - 1.5f, body);
    for (float s : {-1.0f, 1.0f}) {
        const Vec2 eye = head + side * (headRadius * 0.45f * s) - back * (headRadius * 0.15f);
        fillCircle(img, eye, headRadius * 0.25f, rgb(255, 255, 255));
        fillCircle(img, eye - back * 1.0f, headRadius * 0.12f, rgb(20, 20, 20));
    }
    const Vec2 tongue = head - back * (headRadius * 1.5f);
    line(img, head - back * headRadius * 0.8f, tongue, 2, rgb(220, 30, 40));
}

void snakeBoard(Image& img, const ManifestItem&, RecipeContext& ctx) {
    namespace sn = bg::snakes;
    const Mapper m = mapperFor(img, sn::kPictureScale);
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    // The grid only: the margins stay transparent so the panels above and below show.
    const Vec2 lo = m({cellEdge(sn::kColumnX, 0, false), cellEdge(sn::kRowY, 0, false)});
    const Vec2 hi = m({cellEdge(sn::kColumnX, 9, true), cellEdge(sn::kRowY, 9, true)});
    // Row 0 is at the bottom of the picture, so hi supplies the top and lo the bottom. The frame
    // is clamped to the picture where its border would run over the edge.
    const Box frame{std::max(0.0f, lo.x - 6), std::max(0.0f, hi.y - 8), std::min(w, hi.x + 6), std::min(h, lo.y + 8)};
    fillRoundRect(img, frame, 14, palette::kBoardFrame);
    const Color tints[5] = {rgb(255, 236, 150), rgb(190, 235, 170), rgb(175, 215, 250), rgb(250, 200, 215),
                            rgb(255, 210, 160)};
    for (int s = 1; s <= sn::kSquares; ++s) {
        // The numbering turns at the end of each row: square 10 is in column 9 and square 11 sits
        // right above it, while square 20 is back in column 0.
        const int row = (s - 1) / 10, inRow = (s - 1) % 10, column = row % 2 == 0 ? inRow : 9 - inRow;
        const Vec2 a = m({cellEdge(sn::kColumnX, column, false), cellEdge(sn::kRowY, row, true)});
        const Vec2 z = m({cellEdge(sn::kColumnX, column, true), cellEdge(sn::kRowY, row, false)});
        // One step sideways moves the tint by 1 and one row up by 3, modulo 5, so squares that
        // share an edge never get the same tint.
        const Color tint = tints[(row * 3 + column) % 5];
        fillRoundRect(img, {a.x + 1, a.y + 1, z.x - 1, z.y - 1}, 6, (row + column) % 2 ? tint : lighter(tint, 0.45f));
    }
    for (const sn::Ladder& l : sn::kLadders) drawLadder(img, m(l.footPoint), m(l.topPoint), 24);
    const Color bodies[6] = {rgb(60, 170, 60), rgb(200, 60, 50), rgb(130, 70, 190), rgb(230, 140, 30), rgb(40, 140, 170),
                             rgb(90, 150, 40)};
    for (size_t k = 0; k < std::size(sn::kSnakes); ++k) {
        const sn::Snake& s = sn::kSnakes[k];
        std::vector<Vec2> path = {m(sn::squareCentre(s.head))};
        for (int i = 0; i < s.pointCount; ++i) path.push_back(m(s.points[i]));
        path.push_back(m(sn::squareCentre(s.tail)));
        // Bodies are indexed by snake, so a seventh entry in kSnakes would need a seventh colour
        // here.
        drawSnake(img, path, bodies[k], 15);
    }
    // The frame's rim over the outer squares' edges, all the way round.
    strokeRoundRect(img, frame, 14, 6, palette::kBoardFrame);

    // Numbers go over the snakes and ladders, on a light rim, so that every square can be read.
    TextStyle number;
    number.size = 17;
    number.color = rgb(70, 50, 40);
    number.outline = 2.5f;
    number.outlineColor = rgb(255, 250, 235);
    for (int s = 1; s <= sn::kSquares; ++s) {
        const int row = (s - 1) / 10, inRow = (s - 1) % 10, column = row % 2 == 0 ? inRow : 9 - inRow;
        const Vec2 a = m({cellEdge(sn::kColumnX, column, false), cellEdge(sn::kRowY, row, true)});
        // Where the frame was clamped, an outer cell can begin outside the picture. With a.x at -4
        // and the frame at 0, the number starts at 8 instead of 1 and stays clear of the rim.
        ctx.text.draw(img, std::to_string(s), {std::max(a.x, frame.x0 + 3) + 5, std::max(a.y, frame.y0 + 3) + 3}, {0, 0},
                      number);
    }
    TextStyle big;
    big.size = 14;
    big.outline = 2;
    big.color = rgb(255, 255, 255);
    big.outlineColor = rgb(200, 60, 40);
    // The tokens wait on the lower half of square 1, so its word sits above them, right of the 1.
    const Vec2 first = m(sn::squareCentre(1)), last = m(sn::squareCentre(100));
    ctx.text.draw(img, "START", {first.x + 8, first.y - 15}, {0.5f, 0.5f}, big, 44);
    drawStar(img, last, 20, palette::kGold);
    ctx.text.draw(img, "HOME", {last.x, last.y + 24}, {0.5f, 0.5f}, big, 60);
}

}  // namespace

// The keys are the recipe names that manifest lines use, so renaming one means changing those
// lines too. An entry already in the table under the same key is replaced.
void addBoardRecipes(RecipeTable& t) {
    t["board4"] = board4;
    t["board4mark"] = board4Mark;
    t["board5"] = board5;
    t["board5mark"] = board5Mark;
    t["board6"] = board6;
    t["board6mark"] = board6Mark;
    t["snakeboard"] = snakeBoard;
}

}  // namespace artgen
