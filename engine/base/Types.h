// Plain value types of the engine: points, sizes, rectangles, colours and 2-D affine transforms.
// Coordinates are y-up, origin bottom-left, in design units unless a function says pixels.
#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

// A point or an offset with float coordinates. Comparison is exact, without tolerance, so results
// of different calculations may differ in the last bit and compare unequal.
struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    // For (3, 4) this is sqrt(9 + 16) = 5. The squares overflow to infinity once a component
    // passes about 1.8e19.
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    static const Vec2 ZERO;
};

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    Size operator*(float s) const { return {width * s, height * s}; }
    static const Size ZERO;
};

// An origin corner plus a size. Rect(10, 20, 30, 40) spans x 10 to 40 and y 20 to 60, with its
// middle at (25, 40). The getters do not reorder edges: a negative width puts getMaxX below
// getMinX, and containsPoint is then false for any point.
struct Rect {
    Vec2 origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    // All four edges belong to the rectangle, so a point on the border shared by two neighbours is
    // in both, and a zero-size rectangle contains its own origin.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Two rectangles are apart when one ends before the other begins on either axis; otherwise
    // they meet. Touching edges count as meeting.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    static const Rect ZERO;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    Color3B() = default;
    Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, GRAY;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Color4B() = default;
    Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Not explicit, so a Color3B can be passed where a Color4B is expected and becomes opaque.
    Color4B(const Color3B& c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static const Color4B WHITE, BLACK;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    Color4F() = default;
    Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0..255 to 0..1, so 255 gives exactly 1 and 128 about 0.502. The float divisor matters:
    // an integer division would give 0 for anything below 255.
    Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
};

// Column form: x' = a*x + c*y + tx ; y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity, which leaves points where they are.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `first`: (this * first)(p) == this(first(p)).
    AffineTransform concat(const AffineTransform& first) const {
        // Order matters. Scaling by 2 after a shift of 10 gives tx = 2 * 10 = 20, while the shift
        // after the scaling gives tx = 10. The separate result lets a caller assign it back to
        // either operand.
        AffineTransform r;
        r.a = a * first.a + c * first.b;
        r.b = b * first.a + d * first.b;
        r.c = a * first.c + c * first.d;
        r.d = b * first.c + d * first.d;
        r.tx = a * first.tx + c * first.ty + tx;
        r.ty = b * first.tx + d * first.ty + ty;
        return r;
    }
    float determinant() const { return a * d - b * c; }
    // Inverse; a singular transform (a scale-0 node) gives false and leaves `out` untouched.
    bool invert(AffineTransform& out) const {
        const float det = determinant();
        // A uniform scale s has determinant s * s, so scales below about 1e-6 count as singular.
        // NaN fails the first comparison and is caught by isfinite.
        if (std::fabs(det) < 1e-12f || !std::isfinite(det)) return false;
        const float id = 1.0f / det;
        // Pass a separate object as `out`, since the lines below still read this transform after
        // the first write.
        out.a = d * id;
        out.b = -b * id;
        out.c = -c * id;
        out.d = a * id;
        // The shift is undone in the inverse's own scale: with scale 2 and tx 10, id is 0.25, a
        // becomes 0.5 and tx becomes -20 * 0.25 = -5, so 16 maps back to 3.
        out.tx = (c * ty - d * tx) * id;
        out.ty = (b * tx - a * ty) * id;
        return true;
    }
    Rect applyRect(const Rect& r) const;
    static const AffineTransform IDENTITY;
};

}  // namespace engine
