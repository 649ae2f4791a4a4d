/*
 * Draws antialias-ready vector shapes into a buffer of packed 32-bit pixels. The shape helpers
 * describe an outline as a signed distance, negative inside and positive outside, and pass it to
 * fillShape with a box that bounds the work. Later calls paint over earlier ones, so layered
 * shapes such as the glossy buttons depend on their order. Colours carry straight alpha, not
 * premultiplied, and blend does the compositing for whole pictures too. The number generator and
 * the name hash at the end give repeatable results from the same input.
 */
#include "Image.h"

namespace artgen {

namespace {

// Red goes in the lowest byte and alpha in the highest, so r, g, b, a = 1, 2, 3, 255 gives
// 0xFF030201. The function unpack and the alpha test in isOpaque rely on this layout.
uint32_t pack(Color c) {
    return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) |
           (static_cast<uint32_t>(c.b) << 16) | (static_cast<uint32_t>(c.a) << 24);
}

Color unpack(uint32_t v) {
    return Color{static_cast<uint8_t>(v & 0xff), static_cast<uint8_t>((v >> 8) & 0xff),
                 static_cast<uint8_t>((v >> 16) & 0xff), static_cast<uint8_t>(v >> 24)};
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

}  // namespace

Color mix(Color a, Color b, float t) {
    // Gradients may pass a position slightly beyond their ends; the clamp holds them at the end
    // colours.
    t = std::clamp(t, 0.0f, 1.0f);
    return Color{toByte(a.r + (b.r - a.r) * t), toByte(a.g + (b.g - a.g) * t),
                 toByte(a.b + (b.b - a.b) * t), toByte(a.a + (b.a - a.a) * t)};
}

Color lighter(Color c, float amount) {
    // White borrows the alpha of c, so the mix changes the colour but not the transparency. A
    // channel of 100 lightened by 0.25 becomes 139.
    Color white = rgb(255, 255, 255, c.a);
    return mix(c, white, amount);
}

Color darker(Color c, float amount) {
    Color black = rgb(0, 0, 0, c.a);
    return mix(c, black, amount);
}

Color withAlpha(Color c, int alpha) {
    c.a = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    return c;
}

Image::Image(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0u) {}

Color Image::at(int x, int y) const {
    // Reads outside the picture give transparent black, which drawRotated relies on when it
    // samples past an edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color{0, 0, 0, 0};
    return unpack(pixels_[static_cast<size_t>(y) * width_ + x]);
}

// Replaces the pixel together with its alpha, whereas blend composites over it.
void Image::set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = pack(c);
}

// Source-over compositing with straight alpha. The coverage scales the colour's own alpha and
// should lie between 0 and 1.
void Image::blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float sa = c.a / 255.0f * coverage;
    // This return also protects the divisions below: once sa is positive, outA is positive too.
    if (sa <= 0.0f) return;
    uint32_t& slot = pixels_[static_cast<size_t>(y) * width_ + x];
    const Color d = unpack(slot);
    const float da = d.a / 255.0f;
    const float outA = sa + da * (1.0f - sa);
    const float keep = da * (1.0f - sa);
    Color out;
    // Dividing by outA undoes the alpha weighting. Opaque white at coverage 0.5 over an empty
    // pixel stays 255 with alpha 128, instead of turning grey.
    out.r = toByte((c.r * sa + d.r * keep) / outA);
    out.g = toByte((c.g * sa + d.g * keep) / outA);
    out.b = toByte((c.b * sa + d.b * keep) / outA);
    out.a = toByte(outA * 255.0f);
    slot = pack(out);
}

void Image::clear(Color c) { std::fill(pixels_.begin(), pixels_.end(), pack(c)); }

bool Image::isOpaque() const {
    return std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t v) { return (v >> 24) == 0xff; });
}

// The point x, y is where the top left corner of src lands. It may be negative, since blend drops
// pixels that fall outside.
void Image::draw(const Image& src, int x, int y, float opacity) {
    for (int sy = 0; sy < src.height(); ++sy) {
        for (int sx = 0; sx < src.width(); ++sx) {
            const Color c = src.at(sx, sy);
            if (c.a) blend(x + sx, y + sy, c, opacity);
        }
    }
}

// Walks over the target pixels and looks up the source for each, so rotation leaves no holes. With
// y downwards, a positive angle turns the picture clockwise.
void Image::drawRotated(const Image& src, Vec2 centre, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    // Half the diagonal reaches the corners at whatever angle, so one square bounds every
    // rotation.
    const float half = 0.5f * std::hypot(static_cast<float>(src.width()), static_cast<float>(src.height()));
    const int x0 = std::max(0, static_cast<int>(centre.x - half) - 1), x1 = std::min(width_, static_cast<int>(centre.x + half) + 2);
    const int y0 = std::max(0, static_cast<int>(centre.y - half) - 1), y1 = std::min(height_, static_cast<int>(centre.y + half) + 2);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Back-map the pixel centre into the source picture.
            const float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
            // The rotation is inverted here, and the final -0.5 turns a pixel centre into an
            // index. Unrotated, with a source 4 wide and centre.x = 2, x = 0 gives dx = -1.5 and
            // sx = 0.
            const float sx = dx * c + dy * s + src.width() * 0.5f - 0.5f;
            const float sy = -dx * s + dy * c + src.height() * 0.5f - 0.5f;
            // A plain cast would round -0.3 up to 0; floor gives -1, which keeps fx and fy between
            // 0 and 1.
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            const float fx = sx - ix, fy = sy - iy;
            // An index of -1 is let through because its right or lower neighbour may be a real
            // pixel; that blend gives the soft border.
            if (ix < -1 || iy < -1 || ix >= src.width() || iy >= src.height()) continue;
            float acc[4] = {0, 0, 0, 0};
            const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            const Color taps[4] = {src.at(ix, iy), src.at(ix + 1, iy), src.at(ix, iy + 1), src.at(ix + 1, iy + 1)};
            for (int k = 0; k < 4; ++k) {
                // Weighting colours by alpha keeps transparent black neighbours from darkening the
                // edge. One opaque tap of 200 with weight 0.25 beside three empty ones gives 50 /
                // 0.25 = 200, drawn at coverage 0.25.
                const float a = taps[k].a / 255.0f * weights[k];
                acc[0] += taps[k].r * a;
                acc[1] += taps[k].g * a;
                acc[2] += taps[k].b * a;
                acc[3] += a;
            }
            if (acc[3] <= 0.001f) continue;
            blend(x, y, Color{toByte(acc[0] / acc[3]), toByte(acc[1] / acc[3]), toByte(acc[2] / acc[3]), 255}, acc[3]);
        }
    }
}

float sdCircle(Vec2 p, Vec2 centre, float radius) { return length(p - centre) - radius; }

float sdRoundBox(Vec2 p, Box box, float radius) {
    const float cx = (box.x0 + box.x1) * 0.5f, cy = (box.y0 + box.y1) * 0.5f;
    const float hx = (box.x1 - box.x0) * 0.5f, hy = (box.y1 - box.y0) * 0.5f;
    // A radius larger than half the shorter side is cut down to it, which gives a pill shape.
    radius = std::min({radius, hx, hy});
    const float qx = std::fabs(p.x - cx) - hx + radius;
    const float qy = std::fabs(p.y - cy) - hy + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The first term measures outside the inner box, the second inside it. For a box 100 by 40
    // with radius 10, a point 10 to the right of its middle edge has qx = 20 and qy = -10, so the
    // result is 20 + 0 - 10 = 10.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float sdSegment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = dot(ba, ba);
    // Clamping h to the segment's ends makes the caps round. A segment of zero length becomes a
    // circle around a.
    const float h = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return length(pa - ba * h) - halfWidth;
}

float sdEllipse(Vec2 p, Vec2 centre, float rx, float ry) {
    // Scaled circle distance, corrected by the local stretch; close enough for
    // the gentle ellipses of shadows and token bases.
    const float dx = (p.x - centre.x) / rx, dy = (p.y - centre.y) / ry;
    const float k = std::sqrt(dx * dx + dy * dy);
    // At the centre k is zero and the division below would fail, so the depth to the nearest side
    // is returned directly.
    if (k == 0.0f) return -std::min(rx, ry);
    const float grad = std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry)) / k;
    return (k - 1.0f) / std::max(grad, 1e-6f);
}

// Needs at least one point because v[0] is read unchecked; fillPolygon turns away lists shorter
// than three.
float sdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = dot(p - v[0], p - v[0]);
    bool inside = false;
    // Here j trails i by one and starts at the last point, so the closing edge is covered without
    // repeating the first point.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const float len2 = dot(e, e);
        const float h = len2 > 0 ? std::clamp(dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
        const Vec2 b = w - e * h;
        d = std::min(d, dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // The sign flips when a ray from p crosses this edge. One comparison includes equality and
        // the other does not, so a corner at the ray's height is not counted twice. The winding
        // direction does not matter.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

void fillCircle(Image& img, Vec2 c, float r, Color color) {
    img.fillShape({c.x - r, c.y - r, c.x + r, c.y + r},
                  [=](float x, float y) { return sdCircle({x, y}, c, r); }, color);
}

void fillEllipse(Image& img, Vec2 c, float rx, float ry, Color color) {
    img.fillShape({c.x - rx, c.y - ry, c.x + rx, c.y + ry},
                  [=](float x, float y) { return sdEllipse({x, y}, c, rx, ry); }, color);
}

void ring(Image& img, Vec2 c, float r, float width, Color color) {
    // The radius runs to the middle of the band: r = 10 and width = 4 cover 8 to 12.
    const float outer = r + width * 0.5f;
    img.fillShape({c.x - outer, c.y - outer, c.x + outer, c.y + outer},
                  [=](float x, float y) { return std::fabs(sdCircle({x, y}, c, r)) - width * 0.5f; },
                  color);
}

void fillRoundRect(Image& img, Box box, float radius, Color color) {
    img.fillShape(box, [=](float x, float y) { return sdRoundBox({x, y}, box, radius); }, color);
}

void strokeRoundRect(Image& img, Box box, float radius, float width, Color color) {
    // Insetting the centre line by half the width keeps the stroke inside the box, unlike ring,
    // which spreads to both sides of its radius. The corner radius shrinks by the same amount to
    // keep the outer corners at the requested radius.
    const Box mid{box.x0 + width * 0.5f, box.y0 + width * 0.5f, box.x1 - width * 0.5f,
                  box.y1 - width * 0.5f};
    const float r = std::max(0.0f, radius - width * 0.5f);
    img.fillShape(box, [=](float x, float y) {
        return std::fabs(sdRoundBox({x, y}, mid, r)) - width * 0.5f;
    }, color);
}

void gradientRoundRect(Image& img, Box box, float radius, Color top, Color bottom) {
    // The minimum of 1 avoids dividing by zero for a box without height.
    const float h = std::max(1.0f, box.y1 - box.y0);
    img.fillShape(box, [=](float x, float y) { return sdRoundBox({x, y}, box, radius); },
                  [=](float, float y) { return mix(top, bottom, (y - box.y0) / h); });
}

void line(Image& img, Vec2 a, Vec2 b, float width, Color color) {
    const float hw = width * 0.5f;
    img.fillShape({std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hw, std::max(a.x, b.x) + hw,
                   std::max(a.y, b.y) + hw},
                  [=](float x, float y) { return sdSegment({x, y}, a, b, hw); }, color);
}

void polyline(Image& img, const std::vector<Vec2>& pts, float width, Color color) {
    if (pts.size() < 2) return;
    // One shape for the whole line, so joints are not blended twice.
    Box box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const Vec2& p : pts) {
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    }
    const float hw = width * 0.5f;
    box = {box.x0 - hw, box.y0 - hw, box.x1 + hw, box.y1 + hw};
    img.fillShape(box, [&](float x, float y) {
        float d = 1e9f;
        // The smallest distance over all segments is their union, and each segment's round ends
        // form the joints.
        for (size_t i = 1; i < pts.size(); ++i) d = std::min(d, sdSegment({x, y}, pts[i - 1], pts[i], hw));
        return d;
    }, color);
}

void fillPolygon(Image& img, const std::vector<Vec2>& pts, Color color) {
    if (pts.size() < 3) return;
    Box box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const Vec2& p : pts) {
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    }
    img.fillShape(box, [&](float x, float y) { return sdPolygon({x, y}, pts); }, color);
}

std::vector<Vec2> starPoints(Vec2 c, float outer, float inner, int spikes, float turnDegrees) {
    std::vector<Vec2> pts;
    const float turn = turnDegrees * 3.14159265f / 180.0f;
    for (int i = 0; i < spikes * 2; ++i) {
        // Subtracting a quarter turn puts the first spike straight up, as y grows downwards. Five
        // spikes give ten points, 36 degrees apart, alternating between the outer and inner
        // radius.
        const float a = turn + i * 3.14159265f / spikes - 3.14159265f / 2;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

std::vector<Vec2> regularPolygon(Vec2 c, float radius, int sides, float turnDegrees) {
    std::vector<Vec2> pts;
    const float turn = turnDegrees * 3.14159265f / 180.0f;
    for (int i = 0; i < sides; ++i) {
        // The radius reaches the corners, not the sides. Four sides without a turn stand on a
        // corner; a turn of 45 degrees makes the top flat.
        const float a = turn + i * 2 * 3.14159265f / sides - 3.14159265f / 2;
        pts.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    return pts;
}

void glossyRoundRect(Image& img, Box box, float radius, Color base) {
    // For a box 100 high the rim is 6: the body is inset by 6, and the sheen runs from 9 to 45.6
    // below the top. The dark base must be painted first, since the rim is just what the body
    // leaves uncovered.
    const float rim = std::max(2.0f, (box.y1 - box.y0) * 0.06f);
    fillRoundRect(img, box, radius, darker(base, 0.45f));
    const Box body{box.x0 + rim, box.y0 + rim, box.x1 - rim, box.y1 - rim};
    gradientRoundRect(img, body, radius - rim, lighter(base, 0.25f), darker(base, 0.15f));
    const Box sheen{body.x0 + rim, body.y0 + rim * 0.5f, body.x1 - rim, body.y0 + (body.y1 - body.y0) * 0.45f};
    gradientRoundRect(img, sheen, radius - rim * 1.5f, withAlpha(rgb(255, 255, 255), 110),
                      withAlpha(rgb(255, 255, 255), 20));
}

void glossyCircle(Image& img, Vec2 c, float r, Color base) {
    // Needs r above 2, so that inner stays positive for the gradient's division and the highlight.
    const float rim = std::max(2.0f, r * 0.08f);
    fillCircle(img, c, r, darker(base, 0.45f));
    const float inner = r - rim;
    img.fillShape({c.x - inner, c.y - inner, c.x + inner, c.y + inner},
                  [=](float x, float y) { return sdCircle({x, y}, c, inner); },
                  [=](float, float y) {
                      return mix(lighter(base, 0.25f), darker(base, 0.15f), (y - (c.y - inner)) / (2 * inner));
                  });
    fillEllipse(img, {c.x, c.y - inner * 0.45f}, inner * 0.7f, inner * 0.4f, withAlpha(rgb(255, 255, 255), 70));
}

uint32_t Random::next() {
    // splitmix64: tiny, fast and the same on every machine.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

// Values close to the top of the 32-bit range round up to 1 as floats, so hi itself can occur.
float Random::uniform(float lo, float hi) { return lo + (hi - lo) * (next() / 4294967296.0f); }

// Both ends are included: range(1, 6) takes the remainder by 6 and adds 1. The value hi must not
// be below lo, as hi = lo - 1 would divide by zero.
int Random::range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }

uint64_t hashName(const std::string& text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    // Reading bytes as unsigned keeps those above 127 from being sign-extended, so the hash does
    // not depend on whether char is signed. An empty text returns the starting value.
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace artgen
