// Which frame pixels a clip's stencil covers, kept as runs per row. The stencil's triangles are
// rasterised on the CPU at pixel centres with the rule ClippingNode uses for hits: with an alpha
// threshold below 1 a pixel counts when texel alpha times vertex alpha is above it, otherwise
// every pixel the triangles touch counts. The SDL painter turns the mask into the rectangles of a
// clip's content area that must be restored to what was under them.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/media/DrawList.h"
#include "engine/render/PixelMapping.h"

namespace engine::render {

class StencilMask {
public:
    void build(const std::vector<DrawCommand>& stencil, const PixelMapping& map, int frameWidth, int frameHeight,
               float alphaThreshold);

    // Whether pixel (x, y) is covered.
    bool covers(int x, int y) const;
    // The covered pixels lie inside these bounds (empty when nothing is covered).
    const PixelRect& bounds() const { return bounds_; }

    // The parts of `area` where clipped content must not show: outside the stencil, or inside it
    // when inverted. Rows with the same runs merge into one rectangle. Appends to `out`.
    void hiddenRects(const PixelRect& area, bool inverted, std::vector<PixelRect>& out) const;

private:
    using Span = std::pair<int, int>;  // covered columns [first, second)
    void rowRuns(int y, const PixelRect& area, bool inverted, std::vector<Span>& runs) const;

    PixelRect bounds_;
    std::vector<uint32_t> rowStart_;  // bounds_.h + 1 offsets into spans_
    std::vector<Span> spans_;
};

}  // namespace engine::render
