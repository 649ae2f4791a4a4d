// An RGBA picture in memory and the anti-aliased shapes the recipes draw on it.
// Shapes are signed-distance functions: a pixel is covered by how far its
// centre lies inside the edge, which gives smooth edges without supersampling.
// Coordinates are picture pixels, origin top left, y down.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr Color rgb(int r, int g, int b, int a = 255) {
    return Color{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                 static_cast<uint8_t>(a)};
}
Color mix(Color a, Color b, float t);  // t = 0 gives a, 1 gives b
Color lighter(Color c, float amount);  // towards white
Color darker(Color c, float amount);   // towards black
Color withAlpha(Color c, int alpha);

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }

struct Box {
    float x0, y0, x1, y1;
};

class Image {
public:
    Image(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    Color at(int x, int y) const;
    void set(int x, int y, Color c);
    // Source-over blend of c, its alpha scaled by coverage (0..1).
    void blend(int x, int y, Color c, float coverage);
    void clear(Color c);
    bool isOpaque() const;

    // Fills the shape sdf (negative inside) within box, painting each covered
    // pixel with paint(x, y). Keeps shape code short without a class per shape.
    template <class Sdf, class Paint>
    void fillShape(Box box, Sdf sdf, Paint paint) {
        const int x0 = std::max(0, static_cast<int>(std::floor(box.x0)) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(box.y0)) - 1);
        const int x1 = std::min(width_, static_cast<int>(std::ceil(box.x1)) + 1);
        const int y1 = std::min(height_, static_cast<int>(std::ceil(box.y1)) + 1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float d = sdf(x + 0.5f, y + 0.5f);
                const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (coverage > 0.0f) blend(x, y, paint(x + 0.5f, y + 0.5f), coverage);
            }
        }
    }
    template <class Sdf>
    void fillShape(Box box, Sdf sdf, Color c) {
        fillShape(box, sdf, [c](float, float) { return c; });
    }

    // Copies src over this picture with its top-left corner at (x, y).
    void draw(const Image& src, int x, int y, float opacity = 1.0f);
    // Draws src centred at centre, turned clockwise by radians (bilinear).
    void drawRotated(const Image& src, Vec2 centre, float radians);

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;  // RGBA, one uint32 per pixel, r in the low byte
};

// Signed distances of the basic shapes (negative inside).
float sdCircle(Vec2 p, Vec2 centre, float radius);
float sdRoundBox(Vec2 p, Box box, float radius);
float sdSegment(Vec2 p, Vec2 a, Vec2 b, float halfWidth);
float sdEllipse(Vec2 p, Vec2 centre, float rx, float ry);
float sdPolygon(Vec2 p, const std::vector<Vec2>& points);

// The shapes recipes use most, filled with one colour.
void fillCircle(Image& img, Vec2 c, float r, Color color);
void fillEllipse(Image& img, Vec2 c, float rx, float ry, Color color);
void ring(Image& img, Vec2 c, float r, float width, Color color);
void fillRoundRect(Image& img, Box box, float radius, Color color);
void strokeRoundRect(Image& img, Box box, float radius, float width, Color color);
// Vertical gradient from top to bottom colour inside a rounded box.
void gradientRoundRect(Image& img, Box box, float radius, Color top, Color bottom);
void line(Image& img, Vec2 a, Vec2 b, float width, Color color);
void polyline(Image& img, const std::vector<Vec2>& points, float width, Color color);
void fillPolygon(Image& img, const std::vector<Vec2>& points, Color color);
// Points of a star with n spikes; the first spike points up.
std::vector<Vec2> starPoints(Vec2 c, float outer, float inner, int spikes, float turnDegrees = 0);
std::vector<Vec2> regularPolygon(Vec2 c, float radius, int sides, float turnDegrees = 0);

// A glossy raised button face: gradient body, darker rim, light top sheen.
void glossyRoundRect(Image& img, Box box, float radius, Color base);
void glossyCircle(Image& img, Vec2 c, float r, Color base);

// Deterministic pseudo-random numbers: the same seed gives the same picture.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint32_t next();
    float uniform(float lo, float hi);  // in [lo, hi)
    int range(int lo, int hi);          // in [lo, hi]
private:
    uint64_t state_;
};
uint64_t hashName(const std::string& text);

}  // namespace artgen
