/*
 * Turns a stencil's triangles into a pixel mask and works out which pixels a clip must hide.
 * build() maps the vertices to frame pixels, marks covered centres in a temporary byte grid, then
 * packs the grid into column runs per row, indexed by rowStart_. covers() and hiddenRects() read
 * those runs, so they answer for the latest build().
 */
#include "engine/render/StencilMask.h"

#include <algorithm>
#include <cmath>

#include "engine/media/Texture2D.h"

namespace engine::render {

namespace {

struct PixelTriangle {
    Vec2 p[3];
    const Vertex* v[3];
    const Texture2D* texture;
};

bool finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Float to a pixel index clamped to [lo, hi] without an out-of-range conversion.
int clampToInt(float value, int lo, int hi) {
    // The negated tests send NaN to lo, and out-of-range values return before the cast, which
    // would be undefined for them.
    if (!(value > float(lo))) return lo;
    if (!(value < float(hi))) return hi;
    return int(value);
}

// Reads one texel without blending; coordinates outside 0 to 1 use the edge texel. With width 4, u
// 0.6 gives floor(2.4), column 2. Without a texture or enough pixel bytes the alpha counts as
// opaque.
float sampleAlpha(const Texture2D* texture, float u, float v) {
    if (!texture) return 1.0f;
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const std::vector<uint8_t>& pixels = texture->getPixels();
    if (w <= 0 || h <= 0 || pixels.size() < size_t(w) * size_t(h) * 4) return 1.0f;
    const int x = clampToInt(std::floor(u * float(w)), 0, w - 1);
    const int y = clampToInt(std::floor(v * float(h)), 0, h - 1);
    return float(pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]) / 255.0f;
}

// The triangles keep pointers into the commands' vertices, so the commands must outlive `out`. One
// or two leftover vertices are ignored, and a triangle with a non-finite corner is dropped before
// it can upset the bounds.
void collectTriangles(const std::vector<DrawCommand>& commands, const PixelMapping& map,
                      std::vector<PixelTriangle>& out) {
    for (const DrawCommand& c : commands) {
        if (c.kind != DrawCommand::Kind::Triangles) continue;  // a clip inside a stencil counts whole
        for (size_t i = 0; i + 2 < c.vertices.size(); i += 3) {
            PixelTriangle t;
            t.texture = c.texture;
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                t.v[k] = &c.vertices[i + size_t(k)];
                t.p[k] = map.toPixels(t.v[k]->pos);
                ok = ok && finite(t.p[k]);
            }
            if (ok) out.push_back(t);
        }
    }
}

// Twice the signed area of a, b and the point: zero on the line through a and b, with opposite
// signs on its two sides.
float edge(const Vec2& a, const Vec2& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Marks the covered pixels of one triangle in `coverage` (laid over `bounds`).
void rasterise(const PixelTriangle& t, const PixelRect& bounds, float alphaThreshold, std::vector<uint8_t>& coverage) {
    const float area = edge(t.p[0], t.p[1], t.p[2].x, t.p[2].y);
    if (std::fabs(area) < 1e-6f) return;
    // Dividing by the signed area makes the weights positive inside for either winding, so
    // mirrored triangles still cover their pixels.
    const float inv = 1.0f / area;
    const float minX = std::min({t.p[0].x, t.p[1].x, t.p[2].x}), maxX = std::max({t.p[0].x, t.p[1].x, t.p[2].x});
    const float minY = std::min({t.p[0].y, t.p[1].y, t.p[2].y}), maxY = std::max({t.p[0].y, t.p[1].y, t.p[2].y});
    // Pixel x has its centre at x + 0.5, hence the half-pixel shift. Floor and ceil may take in a
    // column too many, which the weight test rejects: minX 2.3 starts at column 1, whose centre
    // 1.5 is outside.
    const int x0 = clampToInt(std::floor(minX - 0.5f), bounds.x, bounds.x + bounds.w - 1);
    const int x1 = clampToInt(std::ceil(maxX - 0.5f), bounds.x, bounds.x + bounds.w - 1);
    const int y0 = clampToInt(std::floor(minY - 0.5f), bounds.y, bounds.y + bounds.h - 1);
    const int y1 = clampToInt(std::ceil(maxY - 0.5f), bounds.y, bounds.y + bounds.h - 1);
    const bool alphaTest = alphaThreshold < 1.0f;
    // Barycentric weights are linear in x: step them along each row.
    const float dw0 = -(t.p[2].y - t.p[1].y) * inv, dw1 = -(t.p[0].y - t.p[2].y) * inv;
    // The small negative tolerance keeps centres that rounding puts just outside an edge, so
    // triangles sharing an edge leave no gap along it.
    const float eps = -1e-4f;
    for (int y = y0; y <= y1; ++y) {
        const float cy = float(y) + 0.5f, cx = float(x0) + 0.5f;
        float w0 = edge(t.p[1], t.p[2], cx, cy) * inv;
        float w1 = edge(t.p[2], t.p[0], cx, cy) * inv;
        uint8_t* row = &coverage[size_t(y - bounds.y) * size_t(bounds.w) + size_t(x0 - bounds.x)];
        for (int x = x0; x <= x1; ++x, ++row, w0 += dw0, w1 += dw1) {
            const float w2 = 1.0f - w0 - w1;
            if (w0 < eps || w1 < eps || w2 < eps || *row) continue;
            if (alphaTest) {
                const Vertex &a = *t.v[0], &b = *t.v[1], &c = *t.v[2];
                const float u = w0 * a.u + w1 * b.u + w2 * c.u, v = w0 * a.v + w1 * b.v + w2 * c.v;
                const float vertexAlpha = (w0 * a.color.a + w1 * b.color.a + w2 * c.color.a) / 255.0f;
                if (!(sampleAlpha(t.texture, u, v) * vertexAlpha > alphaThreshold)) continue;
            }
            *row = 1;
        }
    }
}

}  // namespace

void StencilMask::build(const std::vector<DrawCommand>& stencil, const PixelMapping& map, int frameWidth,
                        int frameHeight, float alphaThreshold) {
    bounds_ = PixelRect();
    rowStart_.assign(1, 0);
    spans_.clear();
    if (frameWidth <= 0 || frameHeight <= 0) return;

    std::vector<PixelTriangle> triangles;
    collectTriangles(stencil, map, triangles);
    if (triangles.empty()) return;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const PixelTriangle& t : triangles) {
        for (const Vec2& p : t.p) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    }
    // The far edges are exclusive, so they may equal the frame size: x from 2.3 to 5.6 becomes
    // columns 2 to 5, width 4. A stencil wholly off the frame collapses to an empty area.
    const int x0 = clampToInt(std::floor(minX), 0, frameWidth), x1 = clampToInt(std::ceil(maxX), 0, frameWidth);
    const int y0 = clampToInt(std::floor(minY), 0, frameHeight), y1 = clampToInt(std::ceil(maxY), 0, frameHeight);
    const PixelRect area{x0, y0, x1 - x0, y1 - y0};
    if (area.empty()) return;

    std::vector<uint8_t> coverage(size_t(area.w) * size_t(area.h), 0);
    for (const PixelTriangle& t : triangles) rasterise(t, area, alphaThreshold, coverage);

    bounds_ = area;
    // Row y owns spans_ from rowStart_[y] up to rowStart_[y + 1]; the extra entry closes the last
    // row, and an uncovered row has two equal offsets.
    rowStart_.assign(size_t(area.h) + 1, 0);
    for (int y = 0; y < area.h; ++y) {
        const uint8_t* row = &coverage[size_t(y) * size_t(area.w)];
        for (int x = 0; x < area.w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < area.w && row[x]) ++x;
            spans_.emplace_back(area.x + start, area.x + x);
        }
        rowStart_[size_t(y) + 1] = uint32_t(spans_.size());
    }
}

bool StencilMask::covers(int x, int y) const {
    if (y < bounds_.y || y >= bounds_.y + bounds_.h) return false;
    const size_t row = size_t(y - bounds_.y);
    for (uint32_t i = rowStart_[row]; i < rowStart_[row + 1]; ++i)
        if (x >= spans_[i].first && x < spans_[i].second) return true;
    return false;
}

// Gives one row's hidden columns. With a covered span [3, 6) and an area of columns 0 to 9, the
// normal case yields the gaps [0, 3) and [6, 10), the inverted case [3, 6). A row outside the
// bounds is hidden whole normally and yields nothing when inverted.
void StencilMask::rowRuns(int y, const PixelRect& area, bool inverted, std::vector<Span>& runs) const {
    runs.clear();
    const int left = area.x, right = area.x + area.w;
    int cursor = left;  // complement: the next column not yet accounted for
    if (y >= bounds_.y && y < bounds_.y + bounds_.h) {
        const size_t row = size_t(y - bounds_.y);
        for (uint32_t i = rowStart_[row]; i < rowStart_[row + 1]; ++i) {
            const int a = std::max(spans_[i].first, left), b = std::min(spans_[i].second, right);
            if (a >= b) continue;
            if (inverted) {
                runs.emplace_back(a, b);
            } else {
                if (a > cursor) runs.emplace_back(cursor, a);
                cursor = b;
            }
        }
    }
    if (!inverted && cursor < right) runs.emplace_back(cursor, right);
}

void StencilMask::hiddenRects(const PixelRect& area, bool inverted, std::vector<PixelRect>& out) const {
    if (area.empty()) return;
    std::vector<Span> previous, runs;
    // Growth starts at the current end, so rectangles the caller already had in `out` keep their
    // height.
    size_t open = out.size();  // rectangles of the previous row, still growing
    for (int y = area.y; y < area.y + area.h; ++y) {
        rowRuns(y, area, inverted, runs);
        if (y > area.y && runs == previous) {
            for (size_t i = open; i < out.size(); ++i) ++out[i].h;
            continue;
        }
        open = out.size();
        for (const Span& s : runs) out.push_back(PixelRect{s.first, y, s.second - s.first, 1});
        previous.swap(runs);
    }
}

}  // namespace engine::render
