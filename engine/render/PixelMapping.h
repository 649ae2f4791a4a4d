// How world points (design units, y up) land on the frame's pixels (origin top-left): the view's
// scale and viewport plus the y flip. One value shared by the SDL painter and the stencil mask so
// both agree on every pixel.
#pragma once
#include "engine/scene/GLView.h"
#include "engine/base/Types.h"

namespace engine::render {

struct PixelMapping {
    float scaleX = 1, scaleY = 1;
    float offsetX = 0, offsetY = 0;  // viewport origin, pixels from the bottom-left
    float frameHeight = 0;

    static PixelMapping fromView(const GLView& view) {
        PixelMapping m;
        m.scaleX = view.getScaleX();
        m.scaleY = view.getScaleY();
        m.offsetX = view.getViewPortRect().origin.x;
        m.offsetY = view.getViewPortRect().origin.y;
        m.frameHeight = view.getFrameSize().height;
        return m;
    }
    // Same formula as GLView::worldToWindow, inlined for the hot loop.
    Vec2 toPixels(const Vec2& world) const {
        return Vec2(world.x * scaleX + offsetX, frameHeight - (world.y * scaleY + offsetY));
    }
};

// An integer rectangle of pixels, origin top-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

}  // namespace engine::render
